#pragma once
// Everything the mouse holds, in its own terms, read from a 2048-byte image
// and written back over one. Each part lives in its own header; this one
// gathers them.
//
// `encode` writes a part only when it differs from what `base` holds, and
// fixes the checksum only of a section it changed: settings taken from an
// image and written back over it change no byte, so an unchanged round trip
// writes nothing to the mouse.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/image/configuration_image.h"
#include "core/model/button_settings.h"
#include "core/model/dpi_settings.h"
#include "core/model/fire_settings.h"
#include "core/model/gun_presets.h"
#include "core/model/identity_settings.h"
#include "core/model/key_options.h"
#include "core/model/lighting_settings.h"
#include "core/model/macro_settings.h"

namespace qmtr::model {

// What the mode switch writes beside the mode and profile byte and the
// button effect (a sensor option): the game mode's mark (user byte 168, 15
// in game mode) and its offset (170). Byte 169 is always written 0 and holds
// no setting.
struct ModeParameters {
  std::uint8_t gameModeMark = 0;
  std::uint8_t offset = 0;
  friend bool operator==(const ModeParameters&, const ModeParameters&) = default;
};
inline constexpr std::size_t kGameModeMarkOffset = 168;
inline constexpr std::size_t kGameModeOffsetOffset = 170;

struct MouseSettings {
  IdentitySettings identity;
  // Low nibble: the profile in use (0 profile 1, 1 profile 2); high nibble the mode.
  std::uint8_t modeAndProfile = 0;
  // Always decoded; absent in settings files written before it was part of
  // the form, and then the mouse keeps its own bytes.
  std::optional<ModeParameters> modeParameters;
  ButtonSettings buttons;
  int comboKeySeconds = kShortComboKeySeconds;
  DpiSettings dpi;
  SensorSettings sensor;
  LightingSettings lighting;
  FireKeys fireKeys{};
  GunPresets gunPresets{};
  std::vector<StoredMacroSettings> macros;

  // The key page's options, read from the button codes (see key_options.h).
  KeyOptions keyOptions() const { return readKeyOptions(buttons); }

  friend bool operator==(const MouseSettings&, const MouseSettings&) = default;
};

MouseSettings decode(const image::ImageBytes& image);
image::ImageBytes encode(const MouseSettings& settings, image::ImageBytes base);

// A setting `encode` cannot put over `base`, with its JSON path.
struct SettingProblem {
  std::string path;
  std::string message;
  friend bool operator==(const SettingProblem&, const SettingProblem&) = default;
};

// Values out of range, and changes this form cannot carry yet (stored
// macros, the interface type). Empty when `encode` takes everything.
std::vector<SettingProblem> checkSettings(const MouseSettings& settings);
std::vector<SettingProblem> checkEncodable(const MouseSettings& settings, const image::ImageBytes& base);

}  // namespace qmtr::model
