#pragma once
// The seven gun presets: each a short event program the mouse plays for a
// gun key, with the X and Y offsets it adds. A preset's colour is lighting
// colour n (the same bytes), so it is kept there and only shown here.

#include <array>
#include <cstdint>
#include <vector>

#include "core/image/configuration_image.h"
#include "core/image/interface_type.h"

namespace qmtr::model {

inline constexpr std::size_t kGunPresetCount = image::kFireKeyEntriesInImage;

struct GunPreset {
  // The entry's event bytes. On an RV914 mouse the identity block lies over
  // the back half of preset 2, so that preset holds only the bytes before it.
  std::vector<std::uint8_t> program;
  int xOffset = 0;  // -128..127
  int yOffset = 0;
  friend bool operator==(const GunPreset&, const GunPreset&) = default;
};
using GunPresets = std::array<GunPreset, kGunPresetCount>;

// How many program bytes preset `index` (from 0) holds on a mouse of `type`.
std::size_t gunPresetProgramSize(std::size_t index, image::InterfaceType type);

GunPresets decodeGunPresets(const image::ImageBytes& image, image::InterfaceType type);
void encodeGunPresets(const GunPresets& presets, image::InterfaceType type, image::ImageBytes& image);

}  // namespace qmtr::model
