/*
 * Moves lighting settings between a configuration image and LightingSettings. These are the LED
 * type and selected mode, the offered-mode mask, step time, the lighting colours, four 16-bit
 * breathing values, the controller LED block and the lighting-owned option fields. encodeLighting
 * is given the previously decoded settings as was. It rewrites the mode byte, mode mask and
 * controller block only when those parts differ, so bytes the model cannot rebuild survive an
 * encode that leaves them unchanged. After a controller change it recomputes the checksum held in
 * the last byte of the controller LED block.
 */
#include "core/model/lighting_settings.h"

#include "core/image/checksum.h"

namespace qmtr::model {

namespace {

using namespace settings;

// Listed in the same order as breathField's members; each offset holds the high byte of a
// big-endian pair.
constexpr std::size_t kBreathOffsets[] = {lighting_offset::kBreathLower, lighting_offset::kBreathUpper,
                                          lighting_offset::kBreathLowerTime, lighting_offset::kBreathUpperTime};

// Maps index 0..3 onto lower, upper, lowerTime and upperTime so that one loop serves all four.
int* breathField(Breathing& breathing, std::size_t i) {
  int* const fields[] = {&breathing.lower, &breathing.upper, &breathing.lowerTime, &breathing.upperTime};
  return fields[i];
}

// A fixed-size view of the controller LED block; encodeLighting stores the checksum in its last
// byte.
std::span<std::uint8_t, image::kControllerLedBlock.size> controllerBlock(image::ImageBytes& image) {
  return std::span(image).subspan<image::kControllerLedBlock.offset, image::kControllerLedBlock.size>();
}

}  // namespace

LightingSettings decodeLighting(const image::ImageBytes& image, image::InterfaceType interfaceType) {
  LightingSettings lighting;
  // LED type and selected mode are both read from this one byte.
  const auto typeAndMode = image[lighting_offset::kTypeAndMode];
  lighting.type = decodeLedType(typeAndMode, interfaceType, image::LedType::RGB);
  lighting.mode = decodeSelectedMode(lighting.type, typeAndMode);
  const auto ticks = decodeModeMask(lighting.type, image[lighting_offset::kModeMask]);
  for (int mode = 1; mode <= modeCount(lighting.type); ++mode) {
    // offeredModes lists the ticked modes, 1-based and in increasing order.
    if (ticks[static_cast<std::size_t>(mode - 1)]) lighting.offeredModes.push_back(mode);
  }
  lighting.stepTime = image[lighting_offset::kStepTime];
  for (int n = 1; n <= kLightingColours; ++n) {
    const auto offset = lightingColourOffset(n);
    lighting.colours[static_cast<std::size_t>(n - 1)] = {image[offset], image[offset + 1], image[offset + 2]};
  }
  for (std::size_t i = 0; i < std::size(kBreathOffsets); ++i) {
    *breathField(lighting.breathing, i) = image[kBreathOffsets[i]] << 8 | image[kBreathOffsets[i] + 1];
  }
  const auto control = image[lighting_offset::kControllerControl];
  lighting.controller.step = image[lighting_offset::kControllerStep];
  lighting.controller.fullBrightness = (control & kFullBrightnessBit) != 0;
  // The chain is the control byte without the full-brightness bit.
  lighting.controller.chain = control & ~kFullBrightnessBit & 0xFF;
  lighting.controller.breathStep = image[lighting_offset::kSpitBreathStep];
  lighting.options = decodeOptions(image, OptionOwner::Lighting);
  return lighting;
}

void encodeLighting(const LightingSettings& lighting, image::InterfaceType interfaceType, const LightingSettings& was,
                    image::ImageBytes& image) {
  // Left alone when neither type nor mode changed, so a decoded byte is kept. Mode is 1-based,
  // while engineerModeByte takes it 0-based.
  if (lighting.type != was.type || lighting.mode != was.mode) {
    // A byte naming no mode is only kept, never made: the mode picks the byte.
    image[lighting_offset::kTypeAndMode] = engineerModeByte(lighting.type, lighting.mode - 1);
  }
  if (lighting.type != was.type || lighting.offeredModes != was.offeredModes) {
    ModeTicks ticks{};
    // at() throws for a mode outside the tick array, such as 0.
    for (const int mode : lighting.offeredModes) ticks.at(static_cast<std::size_t>(mode - 1)) = true;
    image[lighting_offset::kModeMask] = encodeModeMask(lighting.type, ticks);
  }
  image[lighting_offset::kStepTime] = static_cast<std::uint8_t>(lighting.stepTime);
  for (int n = 1; n <= kLightingColours; ++n) {
    const auto offset = lightingColourOffset(n);
    const auto& colour = lighting.colours[static_cast<std::size_t>(n - 1)];
    image[offset] = colour.red;
    image[offset + 1] = colour.green;
    image[offset + 2] = colour.blue;
  }
  auto breathing = lighting.breathing;
  for (std::size_t i = 0; i < std::size(kBreathOffsets); ++i) {
    const int value = *breathField(breathing, i);
    image[kBreathOffsets[i]] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
    image[kBreathOffsets[i] + 1] = static_cast<std::uint8_t>(value & 0xFF);
  }
  // The checksum is computed only after the three controller bytes are written, so it reflects the
  // new values.
  if (lighting.controller != was.controller) {
    image[lighting_offset::kControllerStep] = static_cast<std::uint8_t>(lighting.controller.step);
    image[lighting_offset::kControllerControl] =
        static_cast<std::uint8_t>((lighting.controller.fullBrightness ? kFullBrightnessBit : 0) |
                                  (lighting.controller.chain & 0x7F));
    image[lighting_offset::kSpitBreathStep] = static_cast<std::uint8_t>(lighting.controller.breathStep);
    auto block = controllerBlock(image);
    block.back() = controllerLedChecksum(block);
  }
  encodeOptions(lighting.options, OptionOwner::Lighting, image);
  (void)interfaceType;
}

}  // namespace qmtr::model
