#pragma once
// The lighting: which LEDs the mouse drives, the effect and which effects the
// user may pick, its step, the ten colours, breathing, and the controller's
// own LED block.

#include <array>
#include <cstdint>
#include <vector>

#include "core/image/configuration_image.h"
#include "core/image/interface_type.h"
#include "core/model/dpi_settings.h"
#include "core/settings/lighting_encoding.h"

namespace qmtr::model {

struct Breathing {
  int lower = 0;  // each 0..65535
  int upper = 0;
  int lowerTime = 0;
  int upperTime = 0;
  friend bool operator==(const Breathing&, const Breathing&) = default;
};

// Image 1016..1018 (the block's checksum follows from them).
struct ControllerLed {
  int step = 0;                // 0..255: a step index for MCULED, one-hot for SPIT LEDs
  bool fullBrightness = true;  // the control byte's top bit
  int chain = 0;               // the control byte's low seven bits (chain length / LED numbers)
  int breathStep = 0;          // 0..255
  friend bool operator==(const ControllerLed&, const ControllerLed&) = default;
};

struct LightingSettings {
  image::LedType type = image::LedType::RGB;
  int mode = 0;                   // 1..modeCount(type); 0 when the byte selects none
  std::vector<int> offeredModes;  // the modes the user may pick, ascending
  int stepTime = 0;               // 0..255
  std::array<shell::Rgb, settings::kLightingColours> colours{};
  Breathing breathing;
  ControllerLed controller;
  OptionPatterns options;  // the lighting-owned option fields
  friend bool operator==(const LightingSettings&, const LightingSettings&) = default;
};

LightingSettings decodeLighting(const image::ImageBytes& image, image::InterfaceType interfaceType);
void encodeLighting(const LightingSettings& lighting, image::InterfaceType interfaceType,
                    const LightingSettings& was, image::ImageBytes& image);

}  // namespace qmtr::model
