/*
 * Reads and writes the USB vendor and product ids, the zero-terminated product string and the
 * interface type of an image. Both ids are stored big-endian, high byte first. The interface type
 * comes from checking each known identity block's last byte for that type's own code, and
 * encodeIdentity never writes it.
 */
#include "core/model/identity_settings.h"

#include <algorithm>

namespace qmtr::model {

image::InterfaceType interfaceTypeOfImage(const image::ImageBytes& image) {
  // RV914 is tested first, so an image whose two blocks both carry their codes reads as RV914.
  if (image::interfaceTypeFromCode(image[image::kIdentityRV914.last()]) == image::InterfaceType::RV914) {
    return image::InterfaceType::RV914;
  }
  if (image::interfaceTypeFromCode(image[image::kIdentityI2C.last()]) == image::InterfaceType::I2C) {
    return image::InterfaceType::I2C;
  }
  return image::InterfaceType::None;
}

IdentitySettings decodeIdentity(const image::ImageBytes& image) {
  using namespace image::offset;
  IdentitySettings identity;
  identity.vendorId = static_cast<std::uint16_t>(image[kVendorIdHigh] << 8 | image[kVendorIdHigh + 1]);
  identity.productId = static_cast<std::uint16_t>(image[kProductIdHigh] << 8 | image[kProductIdHigh + 1]);
  // Stops at the first zero or at the region end, so a string filling all 16 bytes has no
  // terminator.
  for (std::size_t i = kUsbStringRegion.offset; i < kUsbStringRegion.end() && image[i] != 0; ++i) {
    identity.usbString.push_back(static_cast<char>(image[i]));
  }
  identity.interfaceType = interfaceTypeOfImage(image);
  return identity;
}

void encodeIdentity(const IdentitySettings& identity, image::ImageBytes& image) {
  using namespace image::offset;
  image[kVendorIdHigh] = static_cast<std::uint8_t>(identity.vendorId >> 8);
  image[kVendorIdHigh + 1] = static_cast<std::uint8_t>(identity.vendorId & 0xFF);
  image[kProductIdHigh] = static_cast<std::uint8_t>(identity.productId >> 8);
  image[kProductIdHigh + 1] = static_cast<std::uint8_t>(identity.productId & 0xFF);
  const auto first = image.begin() + static_cast<std::ptrdiff_t>(kUsbStringRegion.offset);
  // Zeroes the whole region first so a shorter string leaves zero padding instead of old bytes; a
  // longer string is cut to the region size.
  std::fill_n(first, kUsbStringRegion.size, std::uint8_t{0});
  const auto length = std::min(identity.usbString.size(), kUsbStringRegion.size);
  std::transform(identity.usbString.begin(), identity.usbString.begin() + static_cast<std::ptrdiff_t>(length), first,
                 [](char c) { return static_cast<std::uint8_t>(c); });
}

}  // namespace qmtr::model
