/*
 * Derives the key page's options from button codes and combination slots, and reads or writes the
 * one combo-key time bit. readKeyOptions first checks whether each game-mode combination slot
 * names a switch to profile 2. It then scans every button of every profile for the codes
 * kSwitchFunctions lists, for backward buttons tied to the LED mode, for gun keys and for AIM
 * keys. Later matches overwrite earlier ones, so the last matching button decides each option.
 */
#include "core/model/key_options.h"

namespace qmtr::model {

namespace {

using fire::GameModeSwitch;
using keys::KeyFunctionCode;

// Vendor byte 7, bit 3: clear for two seconds, set for three.
constexpr std::size_t kComboKeyTimeByte = 7;
// When this bit is set the combo time is kLongComboKeySeconds; when it is clear it is
// kShortComboKeySeconds.
constexpr std::uint8_t kComboKeyTimeBit = 1u << 3;
// The bit a backward button carries when right + backward switches the LED mode.
constexpr std::uint8_t kLedModeBackwardBit = 0x02;
constexpr std::size_t kLedModeSlot = 1;  // slot 2

// One game-mode switch choice, paired with the type byte and b1 of the button code that gives it.
struct SwitchFunction {
  GameModeSwitch value;
  std::string_view name;
  std::uint8_t type;
  std::uint8_t b1;
};
// In the order the key page numbers them (items 1..6 of the switch).
constexpr std::array<SwitchFunction, 6> kSwitchFunctions{{
    {GameModeSwitch::HoldMiddle, "hold-middle", keys::type::kMouseButton, keys::mouse_button::kMiddle},
    {GameModeSwitch::HoldDpiLoop, "hold-dpi-loop", keys::type::kDpi, keys::dpi_key::kLoop},
    {GameModeSwitch::HoldDpiUp, "hold-dpi-up", keys::type::kDpi, keys::dpi_key::kUp},
    {GameModeSwitch::HoldDpiDown, "hold-dpi-down", keys::type::kDpi, keys::dpi_key::kDown},
    {GameModeSwitch::RightBackward, "right-backward", keys::type::kMouseButton, keys::mouse_button::kBackward},
    {GameModeSwitch::RightForward, "right-forward", keys::type::kMouseButton, keys::mouse_button::kForward},
}};

// The 1-based position in kSwitchFunctions; hold-dpi-up, at index 2, is item 3.
int itemOf(const SwitchFunction& function) {
  return static_cast<int>(&function - kSwitchFunctions.data()) + 1;
}

// A slot switches to game mode when it names profile 2, plainly or with the gun display.
bool switchesToGameMode(const KeyFunctionCode& code) {
  // Relies on profileSwitchDetail's text, where plain, flagged and gun-display switches to profile
  // 2 all begin with "profile 2".
  const auto function = describeCode(code);
  return function.kind == FunctionKind::ProfileSwitch && function.detail.starts_with("profile 2");
}

// Any fire-macro code other than kOff.
bool isGunKey(const KeyFunctionCode& code) {
  return code.b0() == keys::type::kFireMacro && code.b1() != keys::fire_macro::kOff;
}

}  // namespace

std::string_view gameModeSwitchName(GameModeSwitch value) {
  for (const auto& function : kSwitchFunctions) {
    if (function.value == value) return function.name;
  }
  return "none";
}

KeyOptions readKeyOptions(const ButtonSettings& buttons) {
  KeyOptions options;
  const auto slot = [&buttons](int number) { return buttons.combinationSlots[static_cast<std::size_t>(number - 1)]; };
  // Slot numbers are 1-based; the slot lambda subtracts one.
  const bool holdSlotSwitches = switchesToGameMode(slot(fire::kGameSwitchSlotHold));
  const bool rightSlotSwitches = switchesToGameMode(slot(fire::kGameSwitchSlotRight));
  bool backwardTied = false;
  for (std::size_t p = 0; p < buttons.profiles.size(); ++p) {
    for (const auto& code : buttons.profiles[p]) {
      for (const auto& function : kSwitchFunctions) {
        if (code.b0() != function.type || code.b1() != function.b1) continue;
        const int item = itemOf(function);
        // fire::gameModeSlot fixes which slot each item uses. The code counts only if that slot
        // switches and b3 holds exactly the item's bit.
        const bool switches = fire::gameModeSlot(item) == fire::kGameSwitchSlotHold ? holdSlotSwitches
                                                                                    : rightSlotSwitches;
        if (switches && code.b3() == fire::gameModeBit(item)) options.gameModeSwitch = function.value;
      }
      if (code.b0() == keys::type::kMouseButton && code.b1() == keys::mouse_button::kBackward &&
          code.b3() == kLedModeBackwardBit) {
        backwardTied = true;
      }
      if (isGunKey(code)) {
        // Profile 1's gun keys say what they do; a profile 2 gun key only adds a switch it has.
        const bool switches = code.b3() != 0 && (holdSlotSwitches || rightSlotSwitches);
        // In profile 1 every gun key sets the flag to whether it switches. Elsewhere a switching
        // gun key sets it, a gun key with b3 zero clears it, and one with a nonzero b3 but no
        // switching slot leaves it as it was.
        if (p == 0 || switches) {
          options.gunKeysSwitch = switches;
        } else if (code.b3() == 0) {
          options.gunKeysSwitch = false;
        }
      }
      // b1 is zero-based; a value at or above kAimStepCount is ignored.
      if (code.b0() == keys::type::kAim && code.b1() < keys::kAimStepCount) options.aimSteps[p] = code.b1() + 1;
    }
  }
  // Needs both a backward button carrying kLedModeBackwardBit and slot 2 holding an LED-mode code.
  options.ledModeSwitch = backwardTied && buttons.combinationSlots[kLedModeSlot].b0() == keys::type::kLedMode;
  return options;
}

int decodeComboKeySeconds(const image::ImageBytes& image) {
  return (image[kComboKeyTimeByte] & kComboKeyTimeBit) != 0 ? kLongComboKeySeconds : kShortComboKeySeconds;
}

void encodeComboKeySeconds(int seconds, image::ImageBytes& image) {
  auto& byte = image[kComboKeyTimeByte];
  // Any value other than kLongComboKeySeconds clears the bit, so it reads back as
  // kShortComboKeySeconds.
  byte = static_cast<std::uint8_t>(seconds == kLongComboKeySeconds ? byte | kComboKeyTimeBit
                                                                   : byte & ~kComboKeyTimeBit);
}

}  // namespace qmtr::model
