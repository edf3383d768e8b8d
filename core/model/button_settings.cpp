/*
 * Turns the four-byte key function codes a mouse keeps for each button into readable functions,
 * and copies those codes between a configuration image and a ButtonSettings value. describeCode
 * switches on the code's type byte and builds a ButtonFunction. Its detail text comes from small
 * helpers for mouse buttons, key combinations and profile switches, and words() joins kind name,
 * detail and combination bit into one line. decodeButtons and encodeButtons walk the same
 * profile-by-button order and then the combination slots through the same offset functions, so an
 * encode puts each code back at the bytes it was read from. Codes that are not recognised become
 * Unknown rather than being rejected.
 */
#include "core/model/button_settings.h"

#include <array>

#include "core/keys/key_function_name.h"
#include "core/keys/key_usage_names.h"

namespace qmtr::model {

namespace {

using keys::KeyFunctionCode;
namespace type = keys::type;

// Each kind paired with the name functionKindName gives it. There is one entry for each of the
// sixteen enumerators, so no current kind reaches that function's fallback.
constexpr std::array<std::pair<FunctionKind, std::string_view>, 16> kKindNames{{
    {FunctionKind::Off, "off"},
    {FunctionKind::MouseButton, "mouse-button"},
    {FunctionKind::Keyboard, "keyboard"},
    {FunctionKind::Consumer, "consumer"},
    {FunctionKind::Power, "power"},
    {FunctionKind::Aim, "aim"},
    {FunctionKind::FireKey, "fire-key"},
    {FunctionKind::ProfileSwitch, "profile-switch"},
    {FunctionKind::LedSwitch, "led-switch"},
    {FunctionKind::Dpi, "dpi"},
    {FunctionKind::AdjustXY, "adjust-xy"},
    {FunctionKind::FireMacro, "fire-macro"},
    {FunctionKind::ReportRate, "report-rate"},
    {FunctionKind::LedMode, "led-mode"},
    {FunctionKind::Macro, "macro"},
    {FunctionKind::Unknown, "unknown"},
}};

// The value is narrowed to its low byte before keys::hexByte formats it, so 0x108 prints as 0x
// plus the digits of 0x08.
std::string hex(int value) { return "0x" + keys::hexByte(static_cast<std::uint8_t>(value)); }

// Only the five single buttons get a name; any other b1 is shown in hex after "buttons ".
std::string mouseButtonName(std::uint8_t b1) {
  switch (b1) {
    case keys::mouse_button::kLeft: return "left";
    case keys::mouse_button::kRight: return "right";
    case keys::mouse_button::kMiddle: return "middle";
    case keys::mouse_button::kBackward: return "backward";
    case keys::mouse_button::kForward: return "forward";
    default: return "buttons " + hex(b1);
  }
}

// The lambda gives keys::keyCombinationText a fallback, so a usage with no known name is shown by
// its hex value; an empty result becomes "no key".
std::string keyCombination(const KeyFunctionCode& code) {
  const auto text = keys::keyCombinationText(code, [](std::uint8_t usage) { return "usage " + hex(usage); });
  return text.empty() ? "no key" : text;
}

// Tests b1 in a fixed order: the cycle value, then the gun-display form with low nibble 0 or 1,
// then the masked profile number with its three flag bits appended, and otherwise the raw
// selector. A low nibble of 1 yields "profile 2 with gun display", which key_options matches by
// its "profile 2" prefix.
std::string profileSwitchDetail(const KeyFunctionCode& code) {
  namespace ps = keys::profile_switch;
  if (code.b1() == ps::kCycle) return "cycle";
  if ((code.b1() & 0xF0) == ps::kGunDisplayBase && (code.b1() & 0x0F) < 2) {
    return "profile " + std::to_string((code.b1() & 0x0F) + 1) + " with gun display";
  }
  const auto profile = code.b1() & ps::kProfileMask;
  // Accepts three values starting at kProfileBase and maps base, base+1 and base+2 to profiles 1,
  // 2 and 3.
  if (profile >= ps::kProfileBase && profile <= ps::kProfileBase + 2) {
    std::string text = "profile " + std::to_string(profile - ps::kProfileBase + 1);
    if ((code.b1() & ps::kReturnToZero) != 0) text += ", return to zero";
    if ((code.b1() & ps::kAdjustXY) != 0) text += ", adjust XY";
    if ((code.b1() & ps::kChangeColour) != 0) text += ", change colour";
    return text;
  }
  return "selector " + hex(code.b1());
}

}  // namespace

// Linear search over kKindNames, answering "unknown" for a value the table lacks.
std::string_view functionKindName(FunctionKind kind) {
  for (const auto& [each, name] : kKindNames) {
    if (each == kind) return name;
  }
  return "unknown";
}

// Kind Dpi, detail "up" and combination 8 become "dpi up, combination 0x08"; an empty detail adds
// no space, and no combination adds nothing.
std::string ButtonFunction::words() const {
  std::string text(functionKindName(kind));
  if (!detail.empty()) text += " " + detail;
  if (combination) text += ", combination " + hex(*combination);
  return text;
}

// b0 is the type byte, and b1..b3 mean different things for each type. A KeyOff type byte counts
// as Off only when the whole code equals kKeyOffCode, and a DPI b1 above kDown also breaks out, so
// both of these end as Unknown.
ButtonFunction describeCode(const KeyFunctionCode& code) {
  const auto b1 = code.b1();
  switch (code.b0()) {
    case type::kKeyOff:
      if (code == keys::kKeyOffCode) return {FunctionKind::Off, {}, {}};
      break;
    case type::kMouseButton:
      // Only middle, backward and forward report b3 as their combination bit; left, right and any
      // other b1 report none.
      if (b1 == keys::mouse_button::kMiddle || b1 == keys::mouse_button::kBackward ||
          b1 == keys::mouse_button::kForward) {
        return {FunctionKind::MouseButton, mouseButtonName(b1), code.b3()};
      }
      return {FunctionKind::MouseButton, mouseButtonName(b1), {}};
    case type::kKeyboard: return {FunctionKind::Keyboard, keyCombination(code), {}};
    // The consumer usage is two bytes, b1 high and b2 low, printed as 0x followed by four hex
    // digits.
    case type::kConsumer: return {FunctionKind::Consumer, "usage " + hex(b1) + keys::hexByte(code.b2()), {}};
    case type::kPower:
      // Values 1, 2 and 3 of b1 name power down, sleep and wake up; any other value is shown in
      // hex.
      return {FunctionKind::Power, b1 == 1 ? "power down" : b1 == 2 ? "sleep" : b1 == 3 ? "wake up" : hex(b1), {}};
    // b1 is zero-based, so b1 = 2 reads as "step 3".
    case type::kAim: return {FunctionKind::Aim, "step " + std::to_string(b1 + 1), {}};
    case type::kFireKey:
      // The repeat count is the masked b1 plus one, and the interval is b2:b3 big-endian; b2 =
      // 0x01 with b3 = 0x2C gives "300 ms".
      return {FunctionKind::FireKey,
              std::to_string((b1 & keys::fire_key::kRepeatMask) + 1) + " times every " +
                  std::to_string(code.b2() << 8 | code.b3()) + " ms" +
                  ((b1 & keys::fire_key::kContinue) != 0 ? ", continues" : ""),
              {}};
    case type::kProfileSwitch: return {FunctionKind::ProfileSwitch, profileSwitchDetail(code), {}};
    case type::kLedSwitch: return {FunctionKind::LedSwitch, b1 == 1 ? "button effect" : "on/off", {}};
    case type::kDpi:
      // Any b1 up to kDown that is neither kLoop nor kUp is named "down"; b3 is reported as the
      // combination bit.
      if (b1 <= keys::dpi_key::kDown) {
        return {FunctionKind::Dpi, b1 == keys::dpi_key::kLoop ? "loop" : b1 == keys::dpi_key::kUp ? "up" : "down",
                code.b3()};
      }
      break;
    case type::kAdjustXY: return {FunctionKind::AdjustXY, b1 == 1 ? "switch" : "function", {}};
    case type::kFireMacro:
      if (b1 == keys::fire_macro::kOff) return {FunctionKind::FireMacro, "off", {}};
      // The gun number is b1 under kGunMask and the variant is b2; the kKeepLeft bit adds a note,
      // and b3 is the combination bit.
      return {FunctionKind::FireMacro,
              "gun " + std::to_string(b1 & keys::fire_macro::kGunMask) + " variant " + std::to_string(code.b2()) +
                  ((b1 & keys::fire_macro::kKeepLeft) != 0 ? ", keeps left" : ""),
              code.b3()};
    case type::kReportRate: return {FunctionKind::ReportRate, {}, {}};
    case type::kLedMode: return {FunctionKind::LedMode, {}, {}};
    case type::kMacro:
      // A b3 equal to kMacroFireMarker marks the fire macro key. Otherwise b1:b2 form a big-endian
      // position, so 0x02 0x00 gives "at 512".
      if (code.b3() == keys::kMacroFireMarker) return {FunctionKind::Macro, "fire macro key", {}};
      return {FunctionKind::Macro, "at " + std::to_string(b1 << 8 | code.b2()), {}};
    default: break;
  }
  return {FunctionKind::Unknown, {}, {}};
}

// Profile, button and slot numbers are 1-based for the keys offset functions and shifted to
// 0-based array indexes. Each code is the four bytes at its offset.
ButtonSettings decodeButtons(const image::ImageBytes& image) {
  ButtonSettings buttons;
  const auto codeAt = [&image](std::size_t offset) {
    return KeyFunctionCode::fromBytes(std::span(image).subspan(offset, 4));
  };
  for (int profile = 1; profile <= keys::kProfileCount; ++profile) {
    for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
      buttons.profiles[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)] =
          codeAt(keys::buttonCodeOffset(profile, button));
    }
  }
  for (int slot = 1; slot <= keys::kCombinationSlotCount; ++slot) {
    buttons.combinationSlots[static_cast<std::size_t>(slot - 1)] = codeAt(keys::combinationSlotOffset(slot));
  }
  return buttons;
}

// Writes each stored code's four bytes back at the offsets decodeButtons reads from, and leaves
// every other image byte as it was.
void encodeButtons(const ButtonSettings& buttons, image::ImageBytes& image) {
  const auto store = [&image](std::size_t offset, const KeyFunctionCode& code) {
    std::ranges::copy(code.bytes, image.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  for (int profile = 1; profile <= keys::kProfileCount; ++profile) {
    for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
      store(keys::buttonCodeOffset(profile, button),
            buttons.profiles[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)]);
    }
  }
  for (int slot = 1; slot <= keys::kCombinationSlotCount; ++slot) {
    store(keys::combinationSlotOffset(slot), buttons.combinationSlots[static_cast<std::size_t>(slot - 1)]);
  }
}

}  // namespace qmtr::model
