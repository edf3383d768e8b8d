#pragma once
// Parameters of button functions set away from the key menu: the key page's
// eight combination options, the LED-mode switch, the combination-bit
// selectors, the AIM key, the profile-switch colours and flags, the current
// profile, and the combo key time. Buttons are found by the names they go
// by: the key page passes the names from the codes, the engineer page the
// captions of its buttons.

#include <string>

#include "core/device/connection.h"
#include "core/keys/function_names.h"
#include "core/keys/key_option_state.h"
#include "core/keys/profile_tables.h"

namespace qmtr::keys {

inline constexpr std::string_view kSelectAimKeyMessageKey = "Str105";
inline constexpr std::string_view kSelectAimKeyEngineerMessage = "Please select a AIM Key in Profile1 to Profile3!";
inline constexpr int kLedModeSlot = 2;

struct OptionOutcome {
  bool acted = false;  // false: no button has the option's function; nothing changed
  bool wrote = false;
  device::LinkResult link;
  std::string message;  // a language key or a plain text the page shows, empty for none
};

// Turns combination option 1..8 on or off for the buttons of profile `shown`.
OptionOutcome toggleComboOption(device::Connection& connection, KeyOptionState& state, int option, int shown,
                               const ButtonNameTable& names, const FunctionNames& functions);

// 0 none, 1: right + backward switches the LED mode.
OptionOutcome setLedModeSwitch(device::Connection& connection, KeyOptionState& state, int item,
                                        const ButtonNameTable& names, const FunctionNames& functions);
// The LED-mode switch and option 1 as the image holds them.
void decodeLedModeSwitch(const image::ConfigurationImage& image, KeyOptionState& state,
                         const ButtonNameTable& names, const FunctionNames& functions);

// Every combination slot's bit into the buttons that hold its function.
OptionOutcome writeCombinationBits(device::Connection& connection, const KeyOptionState& state,
                               const ButtonNameTable& names, const FunctionNames& functions);

// The AIM keys take DPI step `step` (1..15, held to that range).
OptionOutcome setAimKeyStep(device::Connection& connection, KeyOptionState& state, int step,
                            const ButtonNameTable& names, const FunctionNames& functions);
// The AIM keys take DPI value index `item` (0..14).
OptionOutcome setAimIndex(device::Connection& connection, KeyOptionState& state, int item,
                           const ButtonNameTable& names, const FunctionNames& functions);
// The AIM step (1..15) and its DPI value's text, from the DPI value table.
AimDisplay aimDisplay(int step, const shell::LanguageTable& language);
// The AIM key of the current profile (1 or 2; 0 for none) as the image holds it.
AimDisplay decodeAimKey(const image::ConfigurationImage& image, KeyOptionState& state, int currentProfile,
                         const ButtonNameTable& names, const FunctionNames& functions);
// The AIM index from the AIM keys, the current profile's last one deciding.
void decodeAimIndex(const image::ConfigurationImage& image, KeyOptionState& state, int currentProfile,
                     const ButtonNameTable& names, const FunctionNames& functions);

// Profile switch `profile` (1..3) takes colour choice `item`.
OptionOutcome setProfileSwitchColour(device::Connection& connection, KeyOptionState& state, int profile, int item,
                                    const ButtonNameTable& names, const FunctionNames& functions);
// Return-to-zero, adjust-XY, change-colour and the offset: all three profile switches again.
OptionOutcome writeProfileSwitchFlags(device::Connection& connection, const KeyOptionState& state,
                           const ButtonNameTable& names, const FunctionNames& functions);

// The current profile p (0..2), its colour choice and the button effect, as
// single-byte writes of 167, 168, 169, 170 and 164.
struct ProfileChoice {
  int profile = 0;
  int colourItem = 0;         // 10: the fixed colour
  int buttonEffectItem = 0;
  bool buttonEffect = false;  // "BE_Enable"
  bool gunDisplay = false;    // "GD_Enable"
  std::uint8_t offset = 0;
};
OptionOutcome writeProfileChoice(device::Connection& connection, const ProfileChoice& choice);

// How long the combination key is held: 0 two seconds, 1 three (bit 3 of byte 7).
OptionOutcome setComboKeyTime(device::Connection& connection, int item);
int comboKeyTimeItem(const image::ConfigurationImage& image);

// Which gun-preset options a gun type has: the fire-key row ones or the colour.
struct SosTypeVisibility {
  bool rowOptions = true;  // fire-key row, start index ... number
  bool colour = false;
};
SosTypeVisibility gunTypeVisibility(int item);

}  // namespace qmtr::keys
