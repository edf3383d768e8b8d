/*
 * Turns a four-byte key function code into the caption shown for it by trying naming rules in a
 * fixed order, where the first rule that matches decides and later rules never see the code. Exact
 * codes, mouse buttons, special codes, the fire macro key, DPI, fire keys, power, profile switches
 * and the fixed media table come first. Any other code is named by its type: keyboard combination
 * text, fire macro, or stored macro. Most names are language-table keys looked up through the
 * inputs, and fire-key and profile-switch names also carry a control update for the caller to
 * apply.
 */
#include "core/keys/key_function_name.h"

#include <algorithm>
#include <array>

#include "core/keys/key_usage_names.h"
#include "core/shell/language_table.h"

namespace qmtr::keys {

namespace {

// Pairs an exact whole code with the language key used when the code matches it byte for byte.
struct NamedCode {
  KeyFunctionCode code;
  std::string_view key;
};

// Rule 6: exact codes named before the fire macro key.
constexpr std::array kSpecialCodes{
    NamedCode{makeCode(type::kLedMode, 0, 0, 0), "Str261"},
    NamedCode{makeCode(type::kLedSwitch, 0, 0, 0), "Str262"},
    NamedCode{makeCode(type::kLedSwitch, 1, 0, 0), "Str263"},
    NamedCode{makeCode(type::kReportRate, 0, 0, 0), "Str264"},
};

// Rule 7: the fire macro key and the two older spellings of it.
constexpr std::array kFireMacroKeyCodes{
    makeCode(type::kMacro, 0x07, 0x10, kMacroFireMarker),
    makeCode(type::kMacro, 0x70, 0x00, kMacroFireMarker),
    makeCode(type::kMacro, 0x01, 0x30, kMacroFireMarker),
};

// Rule 11: media, browser, application and other fixed codes.
constexpr std::array kFixedNamedCodes{
    NamedCode{makeCode(type::kConsumer, 0x00, 0xCD, 0), "Str270"},
    NamedCode{makeCode(type::kConsumer, 0x00, 0xB7, 0), "Str271"},
    NamedCode{makeCode(type::kConsumer, 0x00, 0xB6, 0), "Str272"},
    NamedCode{makeCode(type::kConsumer, 0x00, 0xB5, 0), "Str273"},
    NamedCode{makeCode(type::kConsumer, 0x00, 0xE9, 0), "Str274"},
    NamedCode{makeCode(type::kConsumer, 0x00, 0xEA, 0), "Str275"},
    NamedCode{makeCode(type::kConsumer, 0x00, 0xE2, 0), "Str276"},
    NamedCode{makeCode(type::kConsumer, 0x02, 0x23, 0), "Str280"},
    NamedCode{makeCode(type::kConsumer, 0x02, 0x21, 0), "Str281"},
    NamedCode{makeCode(type::kConsumer, 0x02, 0x24, 0), "Str282"},
    NamedCode{makeCode(type::kConsumer, 0x02, 0x25, 0), "Str283"},
    NamedCode{makeCode(type::kConsumer, 0x02, 0x26, 0), "Str284"},
    NamedCode{makeCode(type::kConsumer, 0x02, 0x27, 0), "Str285"},
    NamedCode{makeCode(type::kConsumer, 0x02, 0x2A, 0), "Str286"},
    NamedCode{makeCode(type::kConsumer, 0x01, 0x94, 0), "Str290"},
    NamedCode{makeCode(type::kConsumer, 0x01, 0x92, 0), "Str291"},
    NamedCode{makeCode(type::kConsumer, 0x01, 0x8A, 0), "Str292"},
    NamedCode{makeCode(type::kKeyboard, modifier::kWin, 0x07, 0), "Str293"},
    NamedCode{makeCode(type::kAdjustXY, 0, 0, 0), "Str268"},
    NamedCode{makeCode(type::kAdjustXY, 1, 0, 0), "Str269"},
    NamedCode{makeCode(type::kFireMacro, fire_macro::kOff, 0, 0), "Str266"},
};

// Gun presets without a fire macro file: the first six digits decide.
struct GunPrefixes {
  std::uint8_t gun;
  std::uint8_t lastVariant;
  std::string_view key;
};
// A gun preset matches when the gun bits of the second byte equal `gun` and the third byte lies in
// 1..lastVariant; for example gun 5 accepts 1 or 2 and gun 6 accepts 1..3, while a third byte of 0
// never matches.
constexpr std::array kGunPresetNames{
    GunPrefixes{0, 1, "Str600"}, GunPrefixes{1, 1, "Str601"}, GunPrefixes{2, 1, "Str602"}, GunPrefixes{3, 1, "Str603"},
    GunPrefixes{4, 1, "Str604"}, GunPrefixes{5, 2, "Str605"}, GunPrefixes{6, 3, "Str606"},
};

// With no language table every name comes back empty rather than failing, so callers can name
// codes before a table is loaded.
std::string languageText(const KeyNamingInputs& inputs, std::string_view key) {
  return inputs.language ? std::string(inputs.language->text(key)) : std::string();
}

KeyName named(const KeyNamingInputs& inputs, std::string_view key) { return {languageText(inputs, key), {}, {}}; }


// Compares only the first three bytes and ignores the fourth, so codes that differ only in their
// last byte count as the same.
bool sameFirstSixDigits(const KeyFunctionCode& a, const KeyFunctionCode& b) {
  return a.b0() == b.b0() && a.b1() == b.b1() && a.b2() == b.b2();
}

// With a fire macro file the name is "Fire Macro" plus the 1-based position of the last matching
// entry; for example, if entries at indexes 1 and 4 match, the name is "Fire Macro5", and if none
// match it is empty. The gun presets are consulted only when there is no file.
std::string fireMacroCodeName(const KeyFunctionCode& code, const KeyNamingInputs& inputs) {
  if (inputs.fireMacroFile) {
    std::string name;  // the last match wins
    for (std::size_t k = 0; k < inputs.fireMacroFile->size(); ++k) {
      if (sameFirstSixDigits(code, (*inputs.fireMacroFile)[k])) name = fireMacroName(static_cast<int>(k + 1));
    }
    return name;
  }
  const auto selector = code.b1();
  // Any bit set outside keep-left and the gun mask rules out every preset; the keep-left bit is
  // allowed but plays no part in choosing the gun.
  if ((selector & ~(fire_macro::kKeepLeft | fire_macro::kGunMask)) != 0) return {};
  const auto gun = static_cast<std::uint8_t>(selector & fire_macro::kGunMask);
  for (const auto& preset : kGunPresetNames) {
    if (preset.gun == gun && code.b2() >= 1 && code.b2() <= preset.lastVariant) {
      return languageText(inputs, preset.key);
    }
  }
  return {};
}

std::string macroCodeName(const KeyFunctionCode& code, const KeyNamingInputs& inputs) {
  // Macros are named only for interface types that have an image, and the result is empty
  // otherwise.
  if (!image::hasImage(inputs.interfaceType)) return {};
  // The second byte is the high half and the third the low half, so 0x01 and 0x30 give address
  // 0x0130. Entries with length 0 are skipped, and if several entries share the address the last
  // one wins.
  const auto address = static_cast<std::uint16_t>(code.b1() << 8 | code.b2());
  std::string name;  // the last match wins
  for (const auto& macro : inputs.macros) {
    if (macro.address == address && macro.length != 0) name = macro.name;
  }
  return name;
}

KeyName fireKeyName(const KeyFunctionCode& code, const KeyNamingInputs& inputs) {
  // Repeat is the masked low bits of the second byte plus one, and the interval joins the third
  // and fourth bytes, so 0x01 and 0x2C give 300. The first setting with both values equal names
  // the key. The continue box is reported only when settings are not being written, and no match
  // returns an empty name with no update.
  const int repeat = (code.b1() & fire_key::kRepeatMask) + 1;
  const int interval = code.b2() << 8 | code.b3();
  for (std::size_t n = 0; n < inputs.fireKeys.size(); ++n) {
    const auto& fire = inputs.fireKeys[n];
    if (fire.repeat != repeat || fire.interval != interval) continue;
    KeyName name = named(inputs, n == 0 ? "Str231" : n == 1 ? "Str232" : "Str233");
    if (!inputs.fireKeysUpdating) {
      name.fireContinue = FireContinueUpdate{static_cast<int>(n + 1), (code.b1() & fire_key::kContinue) != 0};
    }
    return name;
  }
  return {};
}

// The cycle value must equal the whole second byte. Otherwise the masked profile must lie in
// base..base+2, giving index 0..2 and profile number index+1.
KeyName profileSwitchName(const KeyFunctionCode& code, const KeyNamingInputs& inputs) {
  if (code.b1() == profile_switch::kCycle) return named(inputs, "Str254");
  const auto profile = static_cast<std::uint8_t>(code.b1() & profile_switch::kProfileMask);
  if (profile < profile_switch::kProfileBase || profile > profile_switch::kProfileBase + 2) return {};
  const int index = profile - profile_switch::kProfileBase;
  KeyName name = named(inputs, index == 0 ? "Str251" : index == 1 ? "Str252" : "Str253");
  // The high nibble of the third byte picks the colour. A value below kFixedColourItem is used as
  // the item directly, the fixed-colour nibble maps to kFixedColourItem, and any other nibble
  // leaves the colour unchanged.
  const int nibble = code.b2() >> 4;
  if (nibble < kFixedColourItem) {
    name.profileColour = ProfileColourUpdate{index + 1, nibble};
  } else if (nibble == profile_switch::kFixedColourNibble) {
    name.profileColour = ProfileColourUpdate{index + 1, kFixedColourItem};
  }
  return name;
}

}  // namespace

// Modifiers always come first, in the order Ctrl, Shift, Alt, Win, taken from bits of the second
// byte. Then come the usages in the third and fourth bytes, skipping zeros and joining every part
// with '+'. A code with no modifier and no usage gives empty text.
std::string keyCombinationText(const KeyFunctionCode& code, std::string (*unnamed)(std::uint8_t usage)) {
  static constexpr std::array<std::pair<std::uint8_t, std::string_view>, 4> kModifiers{{
      {modifier::kCtrl, "Ctrl"}, {modifier::kShift, "Shift"}, {modifier::kAlt, "Alt"}, {modifier::kWin, "Win"}}};
  std::string text;
  const auto add = [&text](std::string_view part) {
    if (!text.empty()) text += '+';
    text += part;
  };
  for (const auto& [bit, name] : kModifiers) {
    if ((code.b1() & bit) != 0) add(name);
  }
  for (const auto usage : {code.b2(), code.b3()}) {
    if (usage == 0) continue;
    const auto name = KeyUsageName(usage);
    add(name.empty() && unnamed != nullptr ? unnamed(usage) : std::string(name));
  }
  return text;
}

// No space is inserted, so 3 gives "Fire Macro3".
std::string fireMacroName(int number) { return "Fire Macro" + std::to_string(number); }

// Rule order matters: the fixed table is checked before the keyboard case, so the listed Win
// keyboard code gets its language name and not combination text.
KeyName KeyFunctionName(const KeyFunctionCode& code, const KeyNamingInputs& inputs) {
  if (code == kKeyOffCode) return named(inputs, "Str277");
  if (code == kLeftKeyCode) return named(inputs, "Str210");
  // The right button needs the exact code, while middle, backward and forward match on the first
  // two bytes whatever the last two hold.
  if (code == makeCode(type::kMouseButton, mouse_button::kRight, 0, 0)) return named(inputs, "Str211");
  if (code.b0() == type::kMouseButton) {
    if (code.b1() == mouse_button::kMiddle) return named(inputs, "Str212");
    if (code.b1() == mouse_button::kBackward) return named(inputs, "Str213");
    if (code.b1() == mouse_button::kForward) return named(inputs, "Str214");
  }
  // Every aim-type code gets the same name, whatever its other bytes.
  if (code.b0() == type::kAim) return named(inputs, "Str260");
  for (const auto& special : kSpecialCodes) {
    if (special.code == code) return named(inputs, special.key);
  }
  if (std::ranges::find(kFireMacroKeyCodes, code) != kFireMacroKeyCodes.end()) return named(inputs, "Str265");
  if (code.b0() == type::kDpi) {
    if (code.b1() == dpi_key::kLoop) return named(inputs, "Str221");
    if (code.b1() == dpi_key::kUp) return named(inputs, "Str222");
    if (code.b1() == dpi_key::kDown) return named(inputs, "Str223");
  }
  // Every fire-key code returns here, even when no setting matches, so later rules never see it.
  if (code.b0() == type::kFireKey) return fireKeyName(code, inputs);
  // Power names need a second byte of 1..3 and zero last bytes; anything else falls through.
  if (code.b0() == type::kPower && code.b2() == 0 && code.b3() == 0 && code.b1() >= 1 && code.b1() <= 3) {
    return named(inputs, code.b1() == 1 ? "Str241" : code.b1() == 2 ? "Str242" : "Str243");
  }
  if (code.b0() == type::kProfileSwitch) return profileSwitchName(code, inputs);
  for (const auto& fixed : kFixedNamedCodes) {
    if (fixed.code == code) return named(inputs, fixed.key);
  }
  switch (code.b0()) {
    case type::kKeyboard: {
      auto text = keyCombinationText(code);
      // A keyboard code with nothing to write falls back to a language name. No `unnamed` handler
      // is passed here.
      if (text.empty()) return named(inputs, "Str205");
      return {std::move(text), {}, {}};
    }
    case type::kFireMacro:
      // The fire-macro off code was already taken by the fixed table, so only other fire-macro
      // codes reach this point.
      return {fireMacroCodeName(code, inputs), {}, {}};
    case type::kMacro:
      return {macroCodeName(code, inputs), {}, {}};
    default:
      // Types no rule covers get empty text and no updates.
      return {};
  }
}

KeyName KeyFunctionName(std::string_view codeText, const KeyNamingInputs& inputs) {
  const auto code = KeyFunctionCode::fromText(codeText);
  // Text that does not parse yields an empty name, not an error.
  if (!code) return {};
  return KeyFunctionName(*code, inputs);
}

}  // namespace qmtr::keys
