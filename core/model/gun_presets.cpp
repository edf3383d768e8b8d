#include "core/model/gun_presets.h"

#include "core/model/fire_settings.h"

namespace qmtr::model {

namespace {
// In the User section: X offset k at 171 + (k - 1), Y offset k at 181 + (k - 1); preset n uses k = n.
constexpr std::size_t kFirstXOffset = 171;
constexpr std::size_t kFirstYOffset = 181;

std::size_t entryOffset(std::size_t index) {
  return image::kFireKeyPresets.offset + index * image::kFireKeyEntrySize;
}
}  // namespace

std::size_t gunPresetProgramSize(std::size_t index, image::InterfaceType type) {
  const auto first = entryOffset(index);
  const auto end = first + image::kFireKeyEntrySize;
  const auto* identity = identityBlockRegion(type);
  if (identity != nullptr && identity->offset >= first && identity->offset < end) return identity->offset - first;
  return image::kFireKeyEntrySize;
}

GunPresets decodeGunPresets(const image::ImageBytes& image, image::InterfaceType type) {
  GunPresets presets;
  for (std::size_t n = 0; n < presets.size(); ++n) {
    const auto first = image.begin() + static_cast<std::ptrdiff_t>(entryOffset(n));
    presets[n].program.assign(first, first + static_cast<std::ptrdiff_t>(gunPresetProgramSize(n, type)));
    presets[n].xOffset = static_cast<std::int8_t>(image[kFirstXOffset + n]);
    presets[n].yOffset = static_cast<std::int8_t>(image[kFirstYOffset + n]);
  }
  return presets;
}

void encodeGunPresets(const GunPresets& presets, image::InterfaceType type, image::ImageBytes& image) {
  for (std::size_t n = 0; n < presets.size(); ++n) {
    // checkSettings holds each program to its size; even so, never write over the identity block.
    const auto size = std::min(presets[n].program.size(), gunPresetProgramSize(n, type));
    std::copy_n(presets[n].program.begin(), size, image.begin() + static_cast<std::ptrdiff_t>(entryOffset(n)));
    image[kFirstXOffset + n] = static_cast<std::uint8_t>(presets[n].xOffset);
    image[kFirstYOffset + n] = static_cast<std::uint8_t>(presets[n].yOffset);
  }
}

}  // namespace qmtr::model
