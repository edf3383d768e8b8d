#pragma once
// The three built-in default images and the empty PC macro library, embedded
// at build time from the annotated sources in resources/defaults. They give
// the window something to show before a mouse is read, describe the mouse
// the build is made for, and restore a mouse to a known state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/image/configuration_image.h"
#include "core/image/image_layout.h"
#include "core/image/interface_type.h"

namespace qmtr::image {

// Our default images hold no controller patch code: a restore must keep the
// mouse's own patch header and code rather than overwrite them with ours.
inline constexpr bool kDefaultImagesCarryPatchCode = false;

// The bytes a restore takes from a default image; the rest stay the mouse's.
inline constexpr Region kRestoredFromDefaultImage{
    0, kDefaultImagesCarryPatchCode ? kImageSize : kPatchHeader.offset};

inline constexpr std::size_t kDefaultImageCount = 3;
inline constexpr std::array<std::string_view, kDefaultImageCount> kDefaultImageResourceNames{
    "QMTR725x005AData_Cfg1", "QMTR725x005AData_Cfg2", "QMTR725x005AData_Cfg3"};

inline constexpr std::string_view kDefaultMacroLibraryResourceName = "PCMacroData";
// 100 records of a 16-byte name and a 256-byte body.
inline constexpr std::size_t kDefaultMacroLibrarySize = 27200;

using DefaultImages = std::array<ImageBytes, kDefaultImageCount>;

// Default image n (1, 2 or 3): the first 2048 bytes of its resource. Nothing
// for another n or when the resource is missing or short.
std::optional<ImageBytes> DefaultImage(int n);

// `LoadDefaultImages`: the three default buffers for the build's interface
// type. Only "I2C" and "RV914" builds use them; any other type gets nothing.
std::optional<DefaultImages> LoadDefaultImages(InterfaceType buildInterfaceType);

struct IdentityPair {
  std::uint8_t manufacturer = 0;
  std::uint8_t product = 0;
  bool operator==(const IdentityPair&) const = default;
};

// What default image 1 says about the mouse this build serves.
struct BuildDescription {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  InterfaceType buildInterfaceType = InterfaceType::None;  // None: no known code at 495
  std::optional<IdentityPair> expectedIdentity;            // "I2C" and "RV914" builds only
};

BuildDescription DescribeBuild(const ImageBytes& defaultImage1);

// The description of this build, from its embedded default image 1.
std::optional<BuildDescription> ReadBuildDescription();

// The empty library "PCMacroData", written out when the library file is
// missing. Nothing when the resource is missing or not exactly library-sized.
std::optional<std::span<const std::uint8_t>> DefaultMacroLibrary();

}  // namespace qmtr::image
