#pragma once
// The key page's options as the button codes hold them: whether right plus
// backward switches the LED mode, how the mouse switches to game mode and
// whether gun keys switch too, and the AIM step of each profile. None of
// them has a byte of its own; each is a reading of the codes and the
// combination slots, so it can never disagree with them. The combo-key time
// is the one option with a bit of its own.

#include <array>
#include <optional>
#include <string_view>

#include "core/fire/game_mode.h"
#include "core/image/configuration_image.h"
#include "core/model/button_settings.h"

namespace qmtr::model {

struct KeyOptions {
  bool ledModeSwitch = false;  // right + backward switches the LED mode
  fire::GameModeSwitch gameModeSwitch = fire::GameModeSwitch::None;
  bool gunKeysSwitch = false;  // the gun keys switch to game mode too
  // The AIM step (1..15) of each profile's AIM key, the last one deciding; none without one.
  std::array<std::optional<int>, keys::kProfileCount> aimSteps{};
  friend bool operator==(const KeyOptions&, const KeyOptions&) = default;
};

KeyOptions readKeyOptions(const ButtonSettings& buttons);

std::string_view gameModeSwitchName(fire::GameModeSwitch value);  // "none", "hold-middle", ...

// How long the buttons of a combination must be held: 2 or 3 seconds.
inline constexpr int kShortComboKeySeconds = 2;
inline constexpr int kLongComboKeySeconds = 3;
int decodeComboKeySeconds(const image::ImageBytes& image);
void encodeComboKeySeconds(int seconds, image::ImageBytes& image);

}  // namespace qmtr::model
