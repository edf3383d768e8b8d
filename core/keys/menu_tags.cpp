/*
 * Maps the key menu's leaf tags to their control names and caption keys, and to the four-byte code
 * each one assigns to a button. kEntries serves the lookups by tag and by name. CodeForMenuTag
 * first tries kFixedCodes, whose codes never depend on the settings. It then builds the codes that
 * take something from CodeParameters: a combination bit, the aim step, the profile colours and
 * offset, or a fire key's repeat and interval. CodeTextForMenuTag is the same lookup rendered as
 * text.
 */
#include "core/keys/menu_tags.h"

#include <algorithm>
#include <array>

namespace qmtr::keys {

namespace {

// Entries are in ascending tag order, which menuTagEntries hands to its callers as is, so a new
// entry must be inserted at its place. Tags in the media, browser and fire ranges appear as plain
// numbers.
constexpr std::array kEntries{
    MenuTagEntry{tag::kLeft, "Key_Left", "Str210"},
    MenuTagEntry{tag::kRight, "Key_Right", "Str211"},
    MenuTagEntry{tag::kMiddle, "Key_Middle", "Str212"},
    MenuTagEntry{tag::kBackward, "Key_B4", "Str213"},
    MenuTagEntry{tag::kForward, "Key_B5", "Str214"},
    MenuTagEntry{tag::kAim, "Key_AIM", "Str260"},
    MenuTagEntry{tag::kLedMode, "Key_LEDMode", "Str261"},
    MenuTagEntry{tag::kLedSwitch, "Key_LEDSwitch", "Str262"},
    MenuTagEntry{tag::kButtonEffect, "Key_BtnEFT", "Str263"},
    MenuTagEntry{tag::kReportRate, "Key_ReportRate", "Str264"},
    MenuTagEntry{tag::kFireMacroKey, "Key_FireMacroKey", "Str265"},
    MenuTagEntry{tag::kFireMacroOff, "Key_FireMacroOff", "Str266"},
    MenuTagEntry{tag::kKeyOff, "Key_KeyOff", "Str277"},
    MenuTagEntry{1100, "Key_PlayPause", "Str270"},
    MenuTagEntry{1101, "Key_Stop", "Str271"},
    MenuTagEntry{1102, "Key_PreviousTrack", "Str272"},
    MenuTagEntry{1103, "Key_NextTrack", "Str273"},
    MenuTagEntry{1104, "Key_VolumePlus", "Str274"},
    MenuTagEntry{1105, "Key_VolumeMinus", "Str275"},
    MenuTagEntry{1106, "Key_Mute", "Str276"},
    MenuTagEntry{1200, "Key_WWWHome", "Str280"},
    MenuTagEntry{1201, "Key_WWWSearch", "Str281"},
    MenuTagEntry{1202, "Key_WWWBack", "Str282"},
    MenuTagEntry{1203, "Key_WWWForward", "Str283"},
    MenuTagEntry{1204, "Key_WWWStop", "Str284"},
    MenuTagEntry{1205, "Key_WWWRefresh", "Str285"},
    MenuTagEntry{1206, "Key_WWWFavorites", "Str286"},
    MenuTagEntry{tag::kComputer, "Key_Computer", "Str290"},
    MenuTagEntry{tag::kCalculator, "Key_Calculator", "Str291"},
    MenuTagEntry{tag::kEMail, "Key_EMail", "Str292"},
    MenuTagEntry{tag::kDesktop, "Key_Desktop", "Str293"},
    MenuTagEntry{tag::kDpiLoop, "Key_CPI", "Str221"},
    MenuTagEntry{tag::kDpiUp, "Key_CPII", "Str222"},
    MenuTagEntry{tag::kDpiDown, "Key_CPID", "Str223"},
    MenuTagEntry{2100, "Key_Fire1", "Str231"},
    MenuTagEntry{2101, "Key_Fire2", "Str232"},
    MenuTagEntry{2102, "Key_Fire3", "Str233"},
    MenuTagEntry{tag::kPowerDown, "Key_PowerDown", "Str241"},
    MenuTagEntry{tag::kSleep, "Key_Sleep", "Str242"},
    MenuTagEntry{tag::kWakeUp, "Key_WakeUp", "Str243"},
    MenuTagEntry{tag::kProfile1, "Key_Profile1", "Str251"},
    MenuTagEntry{tag::kProfile2, "Key_Profile2", "Str252"},
    MenuTagEntry{tag::kProfile3, "Key_Profile3", "Str253"},
    MenuTagEntry{tag::kProfileLoop, "Key_Profile", "Str254"},
    MenuTagEntry{tag::kAdjustXYFn, "Key_AdjustXYFn", "Str268"},
    MenuTagEntry{tag::kAdjustXYSwitch, "Key_AdjustXYSwitch", "Str269"},
};

// Codes that take nothing from the settings.
struct FixedCode {
  int tag;
  KeyFunctionCode code;
};

// CodeForMenuTag searches this table before its switch, so a tag listed here never reaches the
// switch. kNone and kKeyOff both give the key-off code. kLedSwitch and kButtonEffect share a type
// and differ only in B1 (0 or 1), as do kAdjustXYFn and kAdjustXYSwitch.
constexpr std::array kFixedCodes{
    FixedCode{tag::kNone, kKeyOffCode},
    FixedCode{tag::kLeft, kLeftKeyCode},
    FixedCode{tag::kRight, makeCode(type::kMouseButton, mouse_button::kRight, 0, 0)},
    FixedCode{tag::kLedMode, makeCode(type::kLedMode, 0, 0, 0)},
    FixedCode{tag::kLedSwitch, makeCode(type::kLedSwitch, 0, 0, 0)},
    FixedCode{tag::kButtonEffect, makeCode(type::kLedSwitch, 1, 0, 0)},
    FixedCode{tag::kReportRate, makeCode(type::kReportRate, 0, 0, 0)},
    FixedCode{tag::kFireMacroOff, makeCode(type::kFireMacro, fire_macro::kOff, 0, 0)},
    FixedCode{tag::kKeyOff, kKeyOffCode},
    FixedCode{1100, makeCode(type::kConsumer, 0x00, 0xCD, 0)},
    FixedCode{1101, makeCode(type::kConsumer, 0x00, 0xB7, 0)},
    FixedCode{1102, makeCode(type::kConsumer, 0x00, 0xB6, 0)},
    FixedCode{1103, makeCode(type::kConsumer, 0x00, 0xB5, 0)},
    FixedCode{1104, makeCode(type::kConsumer, 0x00, 0xE9, 0)},
    FixedCode{1105, makeCode(type::kConsumer, 0x00, 0xEA, 0)},
    FixedCode{1106, makeCode(type::kConsumer, 0x00, 0xE2, 0)},
    FixedCode{1200, makeCode(type::kConsumer, 0x02, 0x23, 0)},
    FixedCode{1201, makeCode(type::kConsumer, 0x02, 0x21, 0)},
    FixedCode{1202, makeCode(type::kConsumer, 0x02, 0x24, 0)},
    FixedCode{1203, makeCode(type::kConsumer, 0x02, 0x25, 0)},
    FixedCode{1204, makeCode(type::kConsumer, 0x02, 0x26, 0)},
    FixedCode{1205, makeCode(type::kConsumer, 0x02, 0x27, 0)},
    FixedCode{1206, makeCode(type::kConsumer, 0x02, 0x2A, 0)},
    FixedCode{tag::kComputer, makeCode(type::kConsumer, 0x01, 0x94, 0)},
    FixedCode{tag::kCalculator, makeCode(type::kConsumer, 0x01, 0x92, 0)},
    FixedCode{tag::kEMail, makeCode(type::kConsumer, 0x01, 0x8A, 0)},
    FixedCode{tag::kDesktop, makeCode(type::kKeyboard, modifier::kWin, 0x07, 0)},  // Win + D
    FixedCode{tag::kPowerDown, makeCode(type::kPower, 1, 0, 0)},
    FixedCode{tag::kSleep, makeCode(type::kPower, 2, 0, 0)},
    FixedCode{tag::kWakeUp, makeCode(type::kPower, 3, 0, 0)},
    FixedCode{tag::kProfileLoop, makeCode(type::kProfileSwitch, profile_switch::kCycle, 0, 0)},
    FixedCode{tag::kAdjustXYFn, makeCode(type::kAdjustXY, 0, 0, 0)},
    FixedCode{tag::kAdjustXYSwitch, makeCode(type::kAdjustXY, 1, 0, 0)},
};

// The fire macro key's fixed code.
constexpr KeyFunctionCode kFireMacroKeyCode = makeCode(type::kMacro, 0x01, 0x30, kMacroFireMarker);

// Lowers ASCII A–Z only; every other byte, including non-ASCII, compares unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// Builds the switch to profile index 0–2 in one of three forms. From a combination slot, it is the
// extended form: flags added to B1, the profile's colour item in B2 and the offset in B3.
// Otherwise, with the gun display on, it is the gun-display form. Otherwise it is the plain form
// with B2 and B3 zero. The combination-slot check comes first, so it wins over the gun display.
KeyFunctionCode profileSwitchCode(int index, const CodeParameters& p) {
  const auto plain = makeCode(type::kProfileSwitch, static_cast<std::uint8_t>(profile_switch::kProfileBase + index), 0, 0);
  if (p.fromCombinationSlot) {
    // Offsets are one byte, so the offset's high part in B2 is always zero.
    return makeCode(type::kProfileSwitch,
                    static_cast<std::uint8_t>(profile_switch::kProfileBase + index + p.profileFlags),
                    p.profileColours[static_cast<std::size_t>(index)], p.offset);
  }
  // Only profiles 1 and 2 (index 0 and 1) have a gun-display form; index 2 falls through to the
  // plain code. B2 carries the fixed colour nibble in its high half.
  if (p.gunDisplay && index < 2) {
    return makeCode(type::kProfileSwitch, static_cast<std::uint8_t>(profile_switch::kGunDisplayBase + index),
                    profile_switch::kFixedColourNibble << 4, p.offset);
  }
  return plain;
}

}  // namespace

std::span<const MenuTagEntry> menuTagEntries() { return kEntries; }

// Linear search; the returned pointer points into the static table and stays valid for the
// program's lifetime.
const MenuTagEntry* findMenuTag(int tag) {
  const auto found = std::ranges::find(kEntries, tag, &MenuTagEntry::tag);
  return found == kEntries.end() ? nullptr : &*found;
}

// Each entry is tried both without and with its prefix, so "cpii", "Key_CPII" and "KEY_cpii" all
// find Key_CPII; the first match in table order wins. substr relies on every control name starting
// with the four-character "Key_".
const MenuTagEntry* findMenuTagByName(std::string_view name) {
  constexpr std::string_view kPrefix = "Key_";
  for (const auto& entry : kEntries) {
    const auto bare = entry.control.substr(kPrefix.size());
    if (equalsIgnoringCase(name, bare) || equalsIgnoringCase(name, entry.control)) return &entry;
  }
  return nullptr;
}

// The repeat is clamped to 1..kMaximumRepeat, stored zero-based above kRepeatBase, and the
// continue flag is added. For example, repeat 3 with continues set gives kRepeatBase + 2 +
// kContinue, and a repeat of 0 or less is written as if it were 1.
std::uint8_t fireKeyRepeatByte(const FireKeySetting& setting) {
  const int repeat = std::clamp(setting.repeat, 1, fire_key::kMaximumRepeat);
  return static_cast<std::uint8_t>(fire_key::kRepeatBase + (repeat - 1) + (setting.continues ? fire_key::kContinue : 0));
}

// Lookup order is fixed codes first, then the tag-specific cases of the switch, then the fire-key
// range. A tag matched by none of these yields nullopt.
std::optional<KeyFunctionCode> CodeForMenuTag(int tag, const CodeParameters& p) {
  if (const auto fixed = std::ranges::find(kFixedCodes, tag, &FixedCode::tag); fixed != kFixedCodes.end()) {
    return fixed->code;
  }
  switch (tag) {
    case tag::kMiddle:
      // Mouse buttons and DPI keys carry their combination bit, from p.combinationBit for that
      // function, in B3.
      return makeCode(type::kMouseButton, mouse_button::kMiddle, 0, p.combinationBit(ComboFunction::Middle));
    case tag::kBackward:
      return makeCode(type::kMouseButton, mouse_button::kBackward, 0, p.combinationBit(ComboFunction::Backward));
    case tag::kForward:
      return makeCode(type::kMouseButton, mouse_button::kForward, 0, p.combinationBit(ComboFunction::Forward));
    case tag::kDpiLoop:
      return makeCode(type::kDpi, dpi_key::kLoop, 0, p.combinationBit(ComboFunction::DpiLoop));
    case tag::kDpiUp:
      return makeCode(type::kDpi, dpi_key::kUp, 0, p.combinationBit(ComboFunction::DpiUp));
    case tag::kDpiDown:
      return makeCode(type::kDpi, dpi_key::kDown, 0, p.combinationBit(ComboFunction::DpiDown));
    case tag::kAim:
      // The aim step is clamped to 1..15 and stored as 0..14 in B1: a step of 0 or below gives 0,
      // and a step of 20 gives 14.
      return makeCode(type::kAim, static_cast<std::uint8_t>(std::clamp(p.aimStep, 1, 15) - 1), 0, 0);
    case tag::kFireMacroKey:
      // Only these controllers play macros; for others no code exists.
      if (!image::hasImage(p.interfaceType)) return std::nullopt;
      return kFireMacroKeyCode;
    case tag::kProfile1:
    case tag::kProfile2:
    case tag::kProfile3:
      return profileSwitchCode(tag - tag::kProfile1, p);
    default:
      break;
  }
  // Fire1..Fire3 index fireKeys 0..2. The interval is clamped to 0..0xFFFF and split high byte
  // first over B2 and B3: 300 gives B2 0x01 and B3 0x2C.
  if (tag >= tag::kFire1 && tag <= tag::kFire3) {
    const auto& fire = p.fireKeys[static_cast<std::size_t>(tag - tag::kFire1)];
    const auto interval = static_cast<unsigned>(std::clamp(fire.interval, 0, 0xFFFF));
    return makeCode(type::kFireKey, fireKeyRepeatByte(fire), static_cast<std::uint8_t>(interval >> 8),
                    static_cast<std::uint8_t>(interval & 0xFF));
  }
  return std::nullopt;
}

// An empty string stands for no code, so this form cannot tell an unknown tag from a fire macro
// key on an interface without an image.
std::string CodeTextForMenuTag(int tag, const CodeParameters& parameters) {
  const auto code = CodeForMenuTag(tag, parameters);
  return code ? code->text() : std::string();
}

}  // namespace qmtr::keys
