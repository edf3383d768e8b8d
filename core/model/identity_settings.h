#pragma once
// Who the mouse says it is: its USB id pair, the product string it reports,
// and how its controller reaches the sensor.

#include <cstdint>
#include <string>

#include "core/image/configuration_image.h"
#include "core/image/interface_type.h"

namespace qmtr::model {

// The product string, zero-padded (the last byte is the Vendor checksum's neighbour, not the checksum).
inline constexpr image::Region kUsbStringRegion{111, 16};

struct IdentitySettings {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  // The bytes before the first zero, one char per byte (any value 1..255).
  std::string usbString;
  // Read from the identity block the image carries; it says where that block
  // and the fire keys live, so it is never changed by a settings import.
  image::InterfaceType interfaceType = image::InterfaceType::None;

  friend bool operator==(const IdentitySettings&, const IdentitySettings&) = default;
};

// The type whose identity block holds its own type code (RV914 checked first,
// as profile files mark it); None when neither does.
image::InterfaceType interfaceTypeOfImage(const image::ImageBytes& image);

IdentitySettings decodeIdentity(const image::ImageBytes& image);
// The id pair and the product string; the interface type is not written.
void encodeIdentity(const IdentitySettings& identity, image::ImageBytes& image);

}  // namespace qmtr::model
