/*
 * Moves bytes between the raw image and its working copies. SplitImage copies each region out of
 * dataBuf, checks and repairs the four sections in their copies, splits the preset buffer into the
 * per-entry table, fills the macro buffer and then notifies imageSplit. JoinImage copies the
 * copies back into dataBuf. The key code strings are hex texts of the profile buttons and
 * combination slots, rebuilt from the copies before pages redraw.
 */
#include "core/image/configuration_image.h"

#include <algorithm>

namespace qmtr::image {

namespace {

// Where the controller-LED block starts inside macroBuffer; both views of it touch the same bytes.
constexpr std::size_t kLedBlockInMacroBuffer = kControllerLedBlock.offset - kMacroBlock.offset;

// The byte count comes from the copy's array size, not from region.
template <std::size_t N>
void copyOut(const ImageBytes& image, Region region, std::array<std::uint8_t, N>& copy) {
  static_assert(N > 0);
  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(region.offset), N, copy.begin());
}

template <std::size_t N>
void copyIn(ImageBytes& image, Region region, const std::array<std::uint8_t, N>& copy) {
  std::copy_n(copy.begin(), N, image.begin() + static_cast<std::ptrdiff_t>(region.offset));
}

}  // namespace

// Two uppercase digits per byte: bytes 0B 12 give "0B12"; an empty span gives an empty string.
std::string hexString(std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const auto byte : bytes) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0F]);
  }
  return text;
}

// Builds the strings at once so they exist for the all-zero copies before any read.
ConfigurationImage::ConfigurationImage() { rebuildKeyCodeStrings(); }

std::span<std::uint8_t, kControllerLedBlock.size> ConfigurationImage::controllerLedBlock() {
  return std::span(macroBuffer).subspan<kLedBlockInMacroBuffer, kControllerLedBlock.size>();
}

std::span<const std::uint8_t, kControllerLedBlock.size> ConfigurationImage::controllerLedBlock() const {
  return std::span(macroBuffer).subspan<kLedBlockInMacroBuffer, kControllerLedBlock.size>();
}

// Each section is checked right after its copy is filled. The table entries are filled from the
// buffer just copied, so the two agree after a split.
SectionRepairs ConfigurationImage::SplitImage(const RepairContext& context) {
  SectionRepairs repairs;
  copyOut(dataBuf, kVendorSection, vendor);
  repairs.vendor = CheckVendorSection(vendor, context);
  copyOut(dataBuf, kUserSection, user);
  repairs.user = CheckUserSection(user, context);
  copyOut(dataBuf, kProfile1Section, profile1);
  repairs.profile1 = CheckProfile1Section(profile1, context);
  copyOut(dataBuf, kProfile2Section, profile2);
  repairs.profile2 = CheckProfile2Section(profile2, context);
  copyOut(dataBuf, kIdentityI2C, identity);
  copyOut(dataBuf, kFireKeyPresets, fireKeyBuffer);
  for (std::size_t entry = 0; entry < kFireKeyEntriesInImage; ++entry) {
    std::copy_n(fireKeyBuffer.begin() + static_cast<std::ptrdiff_t>(entry * kFireKeyEntrySize),
                kFireKeyEntrySize, fireKeyTable[entry].begin());
  }
  // The controller-LED block is part of the macro block, so one copy fills both.
  copyOut(dataBuf, kMacroBlock, macroBuffer);
  imageSplit_.notify();
  return repairs;
}

// The fire-key table is not copied; it reaches dataBuf only once it has been copied into
// fireKeyBuffer.
void ConfigurationImage::JoinImage() {
  copyIn(dataBuf, kVendorSection, vendor);
  copyIn(dataBuf, kUserSection, user);
  copyIn(dataBuf, kProfile1Section, profile1);
  copyIn(dataBuf, kProfile2Section, profile2);
  copyIn(dataBuf, kIdentityI2C, identity);
  copyIn(dataBuf, kMacroBlock, macroBuffer);
  copyIn(dataBuf, kFireKeyPresets, fireKeyBuffer);
}

// Four bytes per entry: profile 2's first button lands at index kProfileButtons, and slot 2 reads
// vendor bytes kCombinationSlotsOffset + 8 to + 11.
void ConfigurationImage::rebuildKeyCodeStrings() {
  for (std::size_t button = 0; button < kProfileButtons; ++button) {
    keyCodeStrings_[button] = hexString(std::span(profile1).subspan(button * 4, 4));
    keyCodeStrings_[kProfileButtons + button] = hexString(std::span(profile2).subspan(button * 4, 4));
  }
  for (std::size_t slot = 0; slot < kCombinationSlots; ++slot) {
    keyCodeStrings_[2 * kProfileButtons + slot] =
        hexString(std::span(vendor).subspan(kCombinationSlotsOffset + slot * 4, 4));
  }
}

// The strings are rebuilt first so pages redrawing on pagesRefresh see current ones.
void ConfigurationImage::DataBufToUI() {
  rebuildKeyCodeStrings();
  pagesRefresh_.notify();
}

}  // namespace qmtr::image
