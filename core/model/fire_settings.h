#pragma once
// The three fire keys (a repeated click) as the mouse keeps them in its
// identity block.

#include <array>

#include "core/image/configuration_image.h"
#include "core/image/interface_type.h"
#include "core/keys/code_parameters.h"

namespace qmtr::model {

struct FireKey {
  int repeat = 1;    // 1..16
  int interval = 0;  // milliseconds, 0..65535
  friend bool operator==(const FireKey&, const FireKey&) = default;
};
using FireKeys = std::array<FireKey, keys::kFireKeyCount>;

// Where the identity block lies for a type; nothing for a type without an image.
const image::Region* identityBlockRegion(image::InterfaceType type);

FireKeys decodeFireKeys(const image::ImageBytes& image, image::InterfaceType type);
void encodeFireKeys(const FireKeys& fireKeys, image::InterfaceType type, image::ImageBytes& image);

}  // namespace qmtr::model
