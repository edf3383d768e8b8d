/*
 * Loads the default images and the default macro library from embedded resources and reads the
 * build's vendor, product, interface type and expected identity from default image 1. Every loader
 * returns nullopt when a resource is missing or too short rather than handing back partial data.
 */
#include "core/image/default_images.h"

#include <algorithm>

#include "resources/embedded.h"

namespace qmtr::image {
namespace {

// High byte first: bytes 12 34 give 0x1234.
std::uint16_t bigEndian16(const ImageBytes& image, std::size_t offset) {
  return static_cast<std::uint16_t>(image[offset] << 8 | image[offset + 1]);
}

}  // namespace

// n is 1-based; a resource longer than the image is cut to the image size, a shorter one refused.
std::optional<ImageBytes> DefaultImage(int n) {
  if (n < 1 || n > static_cast<int>(kDefaultImageCount)) return std::nullopt;
  const auto bytes = resources::find(kDefaultImageResourceNames[static_cast<std::size_t>(n - 1)]);
  if (!bytes || bytes->size() < kImageSize) return std::nullopt;
  ImageBytes image{};
  std::copy_n(bytes->begin(), kImageSize, image.begin());
  return image;
}

// All or nothing: one missing image gives nullopt, and an interface type without an image gives
// nullopt without any lookup.
std::optional<DefaultImages> LoadDefaultImages(InterfaceType buildInterfaceType) {
  if (!hasImage(buildInterfaceType)) return std::nullopt;
  DefaultImages images{};
  for (std::size_t i = 0; i < kDefaultImageCount; ++i) {
    auto image = DefaultImage(static_cast<int>(i + 1));
    if (!image) return std::nullopt;
    images[i] = *image;
  }
  return images;
}

BuildDescription DescribeBuild(const ImageBytes& defaultImage1) {
  BuildDescription description;
  description.vendorId = bigEndian16(defaultImage1, offset::kVendorIdHigh);
  description.productId = bigEndian16(defaultImage1, offset::kProductIdHigh);
  description.buildInterfaceType = interfaceTypeFromCode(defaultImage1[offset::kBuildInterfaceType]);
  // The expected identity is filled only for interface types with an image; otherwise it keeps its
  // default.
  if (hasImage(description.buildInterfaceType)) {
    description.expectedIdentity = IdentityPair{defaultImage1[offset::kBuildIdentityManufacturer],
                                                defaultImage1[offset::kBuildIdentityProduct]};
  }
  return description;
}

std::optional<BuildDescription> ReadBuildDescription() {
  const auto image = DefaultImage(1);
  if (!image) return std::nullopt;
  return DescribeBuild(*image);
}

// Unlike the images, the library must match its size exactly.
std::optional<std::span<const std::uint8_t>> DefaultMacroLibrary() {
  const auto bytes = resources::find(kDefaultMacroLibraryResourceName);
  if (!bytes || bytes->size() != kDefaultMacroLibrarySize) return std::nullopt;
  return bytes;
}

}  // namespace qmtr::image
