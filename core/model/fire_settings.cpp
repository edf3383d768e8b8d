/*
 * Reads and writes the fire keys' repeat counts and intervals inside the identity block, whose
 * place depends on the interface type. identityBlockRegion picks the region. Decoding returns
 * defaults and encoding does nothing when a type has no region. Decoding goes through
 * keys::fireKeysInIdentity, while encoding writes each key's three bytes itself, starting two
 * bytes into the block.
 */
#include "core/model/fire_settings.h"

namespace qmtr::model {

namespace {
// In the identity block, after its two leading bytes: repeat - 1, interval high, interval low, per key.
constexpr std::size_t kFirstFireKey = 2;
// Each key stores repeat minus one, then the interval's high and low bytes; repeat 3 with interval
// 300 writes 02 01 2C.
constexpr std::size_t kFireKeyBytes = 3;
}  // namespace

const image::Region* identityBlockRegion(image::InterfaceType type) {
  if (type == image::InterfaceType::I2C) return &image::kIdentityI2C;
  if (type == image::InterfaceType::RV914) return &image::kIdentityRV914;
  return nullptr;
}

FireKeys decodeFireKeys(const image::ImageBytes& image, image::InterfaceType type) {
  FireKeys fireKeys{};
  const auto* region = identityBlockRegion(type);
  if (region == nullptr) return fireKeys;
  const auto decoded = keys::fireKeysInIdentity(std::span(image).subspan(region->offset, region->size));
  for (std::size_t k = 0; k < fireKeys.size(); ++k) fireKeys[k] = {decoded[k].repeat, decoded[k].interval};
  return fireKeys;
}

void encodeFireKeys(const FireKeys& fireKeys, image::InterfaceType type, image::ImageBytes& image) {
  const auto* region = identityBlockRegion(type);
  if (region == nullptr) return;
  for (std::size_t k = 0; k < fireKeys.size(); ++k) {
    const auto at = region->offset + kFirstFireKey + kFireKeyBytes * k;
    image[at] = static_cast<std::uint8_t>(fireKeys[k].repeat - 1);
    image[at + 1] = static_cast<std::uint8_t>(fireKeys[k].interval >> 8 & 0xFF);
    image[at + 2] = static_cast<std::uint8_t>(fireKeys[k].interval & 0xFF);
  }
}

}  // namespace qmtr::model
