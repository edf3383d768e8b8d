/*
 * Names the byte ranges and single offsets of the 2048-byte configuration image that the rest of
 * the program reads and edits, and the interface codes stored in it. Regions may overlap:
 * kBothProfiles spans both profile sections, and kMacroBlock runs from 496 to 1151 across the
 * 16-byte controller LED block at 1008, which splits into the 8-byte patch header and 8 bytes of
 * LED settings. The static_asserts pin down the adjacency other code relies on.
 */
#pragma once
// Where things live in the 2048-byte configuration image. Multi-byte numbers
// in the image are big-endian.

#include <cstddef>
#include <cstdint>

namespace qmtr::image {

inline constexpr std::size_t kImageSize = 2048;

struct Region {
  std::size_t offset;
  std::size_t size;
  // end() is one past the region and last() its final byte, so kUserSection gives 192 and 191.
  constexpr std::size_t end() const { return offset + size; }
  constexpr std::size_t last() const { return offset + size - 1; }
};

inline constexpr Region kVendorSection{0, 164};
inline constexpr Region kUserSection{164, 28};
inline constexpr Region kProfile1Section{192, 49};
inline constexpr Region kProfile2Section{241, 49};
inline constexpr Region kBothProfiles{192, 98};
inline constexpr Region kIdentityI2C{290, 12};
inline constexpr Region kIdentityRV914{340, 12};
inline constexpr Region kFireKeyPresets{304, 168};
inline constexpr Region kMacroArea{496, 512};
inline constexpr Region kMacroBlock{496, 656};
inline constexpr Region kMacroBlockFirstHalf{496, 328};
inline constexpr Region kMacroBlockSecondHalf{824, 328};
inline constexpr Region kControllerLedBlock{1008, 16};
inline constexpr Region kPatchHeader{1008, 8};
inline constexpr Region kControllerLedSettings{1016, 8};
// Spans 484..495, so the two named identity bytes open it and kBuildInterfaceType at 495 is its
// last byte.
inline constexpr Region kBuildIdentity{484, 12};  // only meaningful in the built-in default images

inline constexpr std::size_t kProfileButtons = 12;
inline constexpr std::size_t kCombinationSlots = 9;
inline constexpr std::size_t kCombinationSlotsOffset = 127;
inline constexpr std::size_t kFireKeyEntrySize = 24;
// Seven entries of 24 bytes give the 168 bytes of kFireKeyPresets.
inline constexpr std::size_t kFireKeyEntriesInImage = 7;

// Single bytes other parts of the program address by name.
namespace offset {
inline constexpr std::size_t kVendorIdHigh = 0;
inline constexpr std::size_t kProductIdHigh = 2;
inline constexpr std::size_t kModeAndProfile = 164;
inline constexpr std::size_t kLedTypeAndMode = 165;
inline constexpr std::size_t kCurrentDpiLevel = 166;
inline constexpr std::size_t kBuildIdentityManufacturer = 484;
inline constexpr std::size_t kBuildIdentityProduct = 485;
inline constexpr std::size_t kBuildInterfaceType = 495;
inline constexpr std::size_t kPatchCheckHigh = 1014;
}  // namespace offset

// Interface type codes as the image and the identity block carry them.
inline constexpr std::uint8_t kInterfaceCodeI2C = 0xE0;
inline constexpr std::uint8_t kInterfaceCodeRV914 = 0x58;
inline constexpr std::uint8_t kInterfaceCodeFlash = 0xF0;

// The four checked sections run back to back from 0 to 289, and the I2C identity block starts
// right after them at 290.
static_assert(kVendorSection.end() == kUserSection.offset);
static_assert(kUserSection.end() == kProfile1Section.offset);
static_assert(kProfile1Section.end() == kProfile2Section.offset);
static_assert(kProfile2Section.end() == kIdentityI2C.offset);
static_assert(kMacroBlockFirstHalf.end() == kMacroBlockSecondHalf.offset);
static_assert(kMacroBlockSecondHalf.end() == kMacroBlock.end());
// Twelve buttons of four bytes plus one more byte make the 49-byte profile section.
static_assert(kProfile1Section.size == kProfileButtons * 4 + 1);

}  // namespace qmtr::image
