#pragma once
// The engineer page's profile options, decided from what the mouse holds:
// the colour, flags and offset of the profile-switch keys, the bits that tie
// a button to a mode-switch combination, the combo key time, and the current
// profile with its colour. The buttons concerned are found by the names
// their functions go by, so the names are decoded with the options.

#include <cstdint>
#include <optional>

#include "core/device/connection.h"
#include "core/keys/combo_options.h"
#include "core/keys/function_names.h"
#include "core/keys/key_option_state.h"
#include "core/keys/profile_tables.h"
#include "core/shell/layout_config.h"

namespace qmtr::shell {
class LanguageTable;
}

namespace qmtr::engineer {

struct ProfileOptionsView {
  // Decodes from the working copy; `activeProfile` is the profile the mouse runs (1 or 2).
  ProfileOptionsView(const image::ConfigurationImage& image, image::InterfaceType type, int activeProfile,
                     const shell::LanguageTable& language);

  keys::FunctionNames functions;
  keys::ButtonNameTable names;
  keys::KeyOptionState state;
  int profileItem = 0;        // the current profile, 0..2
  int profileColourItem = 0;  // its colour choice, 0..10
  int buttonEffectItem = 0;   // byte 167's choice
};

// A change of the profile-switch keys; what is not given stays.
struct ProfileSwitchChange {
  std::optional<int> colourItem = std::nullopt;  // 0..10, 10 the fixed colour
  int colourSwitch = 0;           // 1..3 for one profile switch, 0 for all three
  std::optional<bool> returnToZero = std::nullopt;
  std::optional<bool> adjustXY = std::nullopt;
  std::optional<bool> changeColour = std::nullopt;
  std::optional<std::uint8_t> offset = std::nullopt;
};

// Rewrites every profile-switch key of both profiles and sends both tables once.
keys::OptionOutcome changeProfileSwitches(device::Connection& connection, ProfileOptionsView& view,
                                          const ProfileSwitchChange& change);

// Ties `function`'s buttons to combination bit `bit` (0 or a single bit);
// the other functions keep the bits the mouse holds. BadArgument for any other byte.
keys::OptionOutcome setCombinationBit(device::Connection& connection, ProfileOptionsView& view,
                                      keys::ComboFunction function, std::uint8_t bit);

// Makes profile `profile` (1..3) current with colour choice `colourItem`
// (its present colour when none is given), through the single-byte writes of
// bytes 167..170 and 164.
keys::OptionOutcome setCurrentProfile(device::Connection& connection, ProfileOptionsView& view,
                                      const shell::GeneralSettings& general, int profile,
                                      std::optional<int> colourItem);

}  // namespace qmtr::engineer
