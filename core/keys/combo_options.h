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

// IB_ComboKey1Click ... IB_ComboKey8Click: option 1..8 with profile `shown` on the key page.
OptionOutcome IB_ComboKeyClick(device::Connection& connection, KeyOptionState& state, int option, int shown,
                               const ButtonNameTable& names, const FunctionNames& functions);

// cb_ChangeLEDModeFunChange: 0 none, 1 right + backward switches the LED mode.
OptionOutcome cb_ChangeLEDModeFunChange(device::Connection& connection, KeyOptionState& state, int item,
                                        const ButtonNameTable& names, const FunctionNames& functions);
// TLRefreshLEDModeFun: the LED-mode switch item and option 1's tick from the image.
void TLRefreshLEDModeFun(const image::ConfigurationImage& image, KeyOptionState& state,
                         const ButtonNameTable& names, const FunctionNames& functions);

// TLRefreshComboEn: every selector's bit into the buttons of its function.
OptionOutcome TLRefreshComboEn(device::Connection& connection, const KeyOptionState& state,
                               const ButtonNameTable& names, const FunctionNames& functions);

// SettingAIMKey: the key page's AIM slider was released at `sliderValue`.
OptionOutcome SettingAIMKey(device::Connection& connection, KeyOptionState& state, int sliderValue,
                            const ButtonNameTable& names, const FunctionNames& functions);
// cb_AIMChange: the engineer page's AIM selector took `item` (0..14).
OptionOutcome cb_AIMChange(device::Connection& connection, KeyOptionState& state, int item,
                           const ButtonNameTable& names, const FunctionNames& functions);
// The AIM slider and label for a step (1..15), from the DPI value table.
AimDisplay aimDisplay(int step, const shell::LanguageTable& language);
// RefreshAIMKey: the AIM key of the current profile (1 or 2; 0 for none) on the key page.
AimDisplay RefreshAIMKey(const image::ConfigurationImage& image, KeyOptionState& state, int currentProfile,
                         const ButtonNameTable& names, const FunctionNames& functions);
// TLRefreshAIMKey: cb_AIM from the AIM keys, the current profile's last one deciding.
void TLRefreshAIMKey(const image::ConfigurationImage& image, KeyOptionState& state, int currentProfile,
                     const ButtonNameTable& names, const FunctionNames& functions);

// cb_Profile1ColorChange ... 3: profile switch `profile` (1..3) takes colour item `item`.
OptionOutcome cb_ProfileColorChange(device::Connection& connection, KeyOptionState& state, int profile, int item,
                                    const ButtonNameTable& names, const FunctionNames& functions);
// cb_RTZChange (also cb_AXY, cb_CC and the offset): all three switches again.
OptionOutcome cb_RTZChange(device::Connection& connection, const KeyOptionState& state,
                           const ButtonNameTable& names, const FunctionNames& functions);

// cb_ProfileChange: the current profile p (0..2), its colour item and the
// button effect, as single-byte writes of 167, 168, 169, 170 and 164.
struct ProfileChoice {
  int profile = 0;            // cb_Profile
  int colourItem = 0;         // cb_ProfileColor
  int buttonEffectItem = 0;   // cb_BtnEFT
  bool buttonEffect = false;  // "BE_Enable"
  bool gunDisplay = false;    // "GD_Enable"
  std::uint8_t offset = 0;    // edt_OffSet
};
OptionOutcome cb_ProfileChange(device::Connection& connection, const ProfileChoice& choice);

// cb_ComboKeyTimeChange: item 0 "2s", 1 "3s" (bit 3 of byte 7).
OptionOutcome cb_ComboKeyTimeChange(device::Connection& connection, int item);
int comboKeyTimeItem(const image::ConfigurationImage& image);

// cb_SOSTypeChange: which of the fire-key row and the colour options show.
struct SosTypeVisibility {
  bool rowOptions = true;  // lbl_SOSLB, cb_SOSLB, lbl_SOSStartIndex, ..., cb_SOSNumber
  bool colour = false;     // lbl_SOSColor, cb_SOSColor
};
SosTypeVisibility cb_SOSTypeChange(int item);

}  // namespace qmtr::keys
