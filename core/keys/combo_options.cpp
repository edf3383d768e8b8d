/*
 * Option handlers change button codes in the connection's image, then send them. Buttons are
 * located by name through rewriteNamedButtons, and each handler either sends the profile tables,
 * sends vendor data with the tables, or writes single image bytes, returning an OptionOutcome. The
 * decode functions read the same codes back into KeyOptionState. Later handlers rely on that
 * state: setAimIndex falls back on the item decodeAimIndex recorded, and the game-mode handlers
 * read ledModeSwitchItem and gameModeItem. When connection.suppressEdits() is set, most handlers
 * still change the image or state but send nothing.
 */
#include "core/keys/combo_options.h"

#include <algorithm>

#include "core/fire/game_mode.h"
#include "core/image/checksum.h"
#include "core/shell/language_table.h"

namespace qmtr::keys {

namespace {

constexpr int kLedModeOption = 1;
constexpr int kGunOption = 8;
constexpr std::uint8_t kLedModeBackwardBit = 0x02;
constexpr std::size_t kComboKeyTimeByte = 7;
constexpr int kComboKeyTimeBit = 3;
constexpr std::size_t kButtonEffectByte = 167;
constexpr std::size_t kModeByte1 = 168;
constexpr std::size_t kModeByte2 = 169;
constexpr std::size_t kModeByte3 = 170;
constexpr std::uint8_t kGameModeByte1 = 15;
constexpr std::uint8_t kGunDisplayEffect = 4;
constexpr int kGameProfile = 1;

// The function option k (2..7) needs, and its game-mode item.
constexpr ComboFunction kOptionFunctions[] = {ComboFunction::Middle, ComboFunction::DpiLoop, ComboFunction::DpiUp,
                                              ComboFunction::DpiDown, ComboFunction::Backward, ComboFunction::Forward};

// Reports the option as acted even when edits are suppressed; only then does it skip sending and
// leave wrote false.
OptionOutcome tablesWritten(device::Connection& connection) {
  OptionOutcome outcome;
  outcome.acted = true;
  if (connection.suppressEdits()) return outcome;
  outcome.link = WriteProfileTables(connection);
  outcome.wrote = true;
  return outcome;
}

OptionOutcome fromGameMode(const fire::GameModeOutcome& result) { return {true, result.wrote, result.link, {}}; }

// B1 is the profile base plus the switch index (0..2) plus the flag bits, B2 the colour nibble of
// that switch's own selector, and B3 the one-byte offset.
KeyFunctionCode profileSwitchCode(int index, const KeyOptionState& state) {
  const auto& c = state.code;
  const auto flags = CollectCodeParameters(c).profileFlags;
  // The extended form: the offset is one byte, so its high part in B2 is zero.
  return makeCode(type::kProfileSwitch, static_cast<std::uint8_t>(profile_switch::kProfileBase + index + flags),
                  colourNibbleForItem(c.profileColourItems[static_cast<std::size_t>(index)]), c.offset);
}

// onlyIndex -1 rewrites all three profile switches, 0..2 only that one; buttons with empty names
// never match, even if a function name is empty.
bool rewriteProfileSwitches(image::ConfigurationImage& image, const KeyOptionState& state,
                            const ButtonNameTable& names, const FunctionNames& functions, int onlyIndex) {
  return rewriteNamedButtons(image, names, [&](int, const std::string& name, KeyFunctionCode)
                                               -> std::optional<KeyFunctionCode> {
    for (int index = 0; index < 3; ++index) {
      if ((onlyIndex < 0 || onlyIndex == index) && !name.empty() && name == functions.profile[index]) {
        return profileSwitchCode(index, state);
      }
    }
    return std::nullopt;
  });
}

device::LinkResult writeByte(device::Connection& connection, std::size_t offset, std::uint8_t value) {
  const std::array<std::uint8_t, 1> bytes{value};
  return connection.transport().WriteImageByte(offset, bytes);
}

// Every button named as the AIM function, in both profiles, is replaced by an AIM code whose B1 is
// the zero-based step; true when at least one was found.
bool setAimKeys(image::ConfigurationImage& image, const ButtonNameTable& names, const FunctionNames& functions,
                int index) {
  return rewriteNamedButtons(image, names, [&](int, const std::string& name, KeyFunctionCode)
                                               -> std::optional<KeyFunctionCode> {
    if (name.empty() || name != functions.aim) return std::nullopt;
    return makeCode(type::kAim, static_cast<std::uint8_t>(index), 0, 0);
  });
}

}  // namespace

OptionOutcome toggleComboOption(device::Connection& connection, KeyOptionState& state, int option, int shown,
                               const ButtonNameTable& names, const FunctionNames& functions) {
  // Option 1 flips the LED-mode switch, but only when the shown profile has a button named as the
  // backward function; otherwise nothing is done.
  if (option == kLedModeOption) {
    if (!profileHas(names, shown, functions.backward)) return {};
    return setLedModeSwitch(connection, state, state.ledModeSwitchItem == 1 ? 0 : 1, names, functions);
  }
  if (option == kGunOption) {
    // The shown profile is clamped to 1..2 just for this lookup, but only profile 2 with a
    // fire-macro button goes on.
    const auto& shownNames = names[static_cast<std::size_t>(std::clamp(shown, 1, 2) - 1)];
    const bool hasGun = std::ranges::any_of(shownNames, [&](const auto& name) { return functions.isFireMacro(name); });
    if (shown != 2 || !hasGun) return {};
    // The box's own handler must not run while the option changes it.
    state.gunSwitchReentry = true;
    state.gunKeysSwitch = !state.gunKeysSwitch;
    state.comboTicks[kGunOption - 1] = state.gunKeysSwitch;
    // With the gun keys on, the fire macros of profile 2 carry the bit of the current game-mode
    // item in B3; with them off B3 becomes 0.
    const auto bit = state.gunKeysSwitch ? fire::gameModeBit(state.gameModeItem) : std::uint8_t{0};
    rewriteNamedButtons(connection.image(), names, [&](int profile, const std::string& name, KeyFunctionCode code)
                                                       -> std::optional<KeyFunctionCode> {
      if (profile != 2 || !functions.isFireMacro(name)) return std::nullopt;
      code.bytes[3] = bit;
      return code;
    });
    const auto written = fire::writeVendorAndTables(connection);
    state.gunSwitchReentry = false;
    return fromGameMode(written);
  }
  // Options outside 1..8 return an empty outcome with acted false.
  if (option < 2 || option > 7) return {};
  const auto function = kOptionFunctions[option - 2];
  if (!profileHas(names, shown, functions.of(function))) return {};
  const int item = option - 1;
  // Choosing the item already set turns the game mode off: option 4 (DpiUp, item 3) with
  // gameModeItem 3 sends 0, otherwise 3.
  const int chosen = state.gameModeItem == item ? 0 : item;
  return fromGameMode(fire::setGameModeSwitch(connection, state, chosen, names, functions));
}

OptionOutcome setLedModeSwitch(device::Connection& connection, KeyOptionState& state, int item,
                                        const ButtonNameTable& names, const FunctionNames& functions) {
  // Any item other than 1 is taken as 0, and tick 0 mirrors it.
  state.ledModeSwitchItem = item == 1 ? 1 : 0;
  state.comboTicks[0] = state.ledModeSwitchItem == 1;
  auto& image = connection.image();
  std::uint8_t backwardBit = 0;
  if (state.ledModeSwitchItem == 1) {
    // Both game-mode switches with the right button use slot 2 as well.
    if (state.gameModeItem == 5 || state.gameModeItem == 6) {
      state.gameModeItem = 0;
      // Ticks 1..6 belong to options 2..7, the game-mode options, so they are cleared along with
      // the item.
      for (int option = 1; option <= 6; ++option) state.comboTicks[static_cast<std::size_t>(option)] = false;
    }
    storeCombinationSlot(image, kLedModeSlot, makeCode(type::kLedMode, 0, 0, 0));
    backwardBit = kLedModeBackwardBit;
  } else {
    storeCombinationSlot(image, kLedModeSlot, kKeyOffCode);
  }
  // Backward-named buttons in both profiles get a fresh mouse-backward code, so any earlier B1..B3
  // is replaced; B3 is 0x02 while the switch is on and 0 when it is off.
  rewriteNamedButtons(image, names, [&](int, const std::string& name, KeyFunctionCode)
                                        -> std::optional<KeyFunctionCode> {
    if (name.empty() || name != functions.backward) return std::nullopt;
    return makeCode(type::kMouseButton, mouse_button::kBackward, 0, backwardBit);
  });
  return fromGameMode(fire::writeVendorAndTables(connection));
}

void decodeLedModeSwitch(const image::ConfigurationImage& image, KeyOptionState& state,
                         const ButtonNameTable& names, const FunctionNames& functions) {
  KeyNamingInputs inputs;
  inputs.language = functions.language;
  // The slot counts as LED mode when the name of its code equals the LED-mode function's name; an
  // empty function name never matches.
  const bool slotIsLedMode = KeyFunctionName(combinationSlotCode(image, kLedModeSlot), inputs).text == functions.ledMode &&
                             !functions.ledMode.empty();
  bool backwardTied = false;
  for (int profile = 1; profile <= kProfileCount; ++profile) {
    for (int button = 1; button <= kButtonsPerProfile; ++button) {
      const auto& name = names[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)];
      // Any backward-named button in either profile with B3 0x02 is enough.
      if (!name.empty() && name == functions.backward && buttonCode(image, profile, button).b3() == kLedModeBackwardBit) {
        backwardTied = true;
      }
    }
  }
  // Item 1 needs both the slot and a tied backward button; either alone decodes as off.
  state.ledModeSwitchItem = backwardTied && slotIsLedMode ? 1 : 0;
  state.comboTicks[0] = state.ledModeSwitchItem == 1;
}

OptionOutcome writeCombinationBits(device::Connection& connection, const KeyOptionState& state,
                               const ButtonNameTable& names, const FunctionNames& functions) {
  const auto bits = CollectCodeParameters(state.code).combinationBits;
  struct Target {
    ComboFunction function;
    std::uint8_t type;
    std::uint8_t b1;
  };
  constexpr Target kTargets[] = {
      {ComboFunction::Middle, type::kMouseButton, mouse_button::kMiddle},
      {ComboFunction::Backward, type::kMouseButton, mouse_button::kBackward},
      {ComboFunction::Forward, type::kMouseButton, mouse_button::kForward},
      {ComboFunction::DpiLoop, type::kDpi, dpi_key::kLoop},
      {ComboFunction::DpiUp, type::kDpi, dpi_key::kUp},
      {ComboFunction::DpiDown, type::kDpi, dpi_key::kDown},
  };
  // Each named button is compared with the targets in order, and the first match gets a new code
  // with that function's bit in B3; fire macros keep their code and only B3 changes.
  rewriteNamedButtons(connection.image(), names, [&](int, const std::string& name, KeyFunctionCode code)
                                                     -> std::optional<KeyFunctionCode> {
    if (name.empty()) return std::nullopt;
    for (const auto& target : kTargets) {
      if (name == functions.of(target.function)) {
        return makeCode(target.type, target.b1, 0, bits[static_cast<std::size_t>(target.function)]);
      }
    }
    if (!functions.isFireMacro(name)) return std::nullopt;
    code.bytes[3] = state.gunComboBit();
    return code;
  });
  // Reported as acted even when no button matched any target.
  return tablesWritten(connection);
}

AimDisplay aimDisplay(int step, const shell::LanguageTable& language) {
  step = std::clamp(step, 1, kAimStepCount);
  // The text key follows from the step: step 1 reads "Str300", step 2 "Str301".
  return {step, std::string(language.text("Str" + std::to_string(299 + step)))};
}

OptionOutcome setAimKeyStep(device::Connection& connection, KeyOptionState& state, int step,
                            const ButtonNameTable& names, const FunctionNames& functions) {
  state.aimStep = std::clamp(step, 1, kAimStepCount);
  const bool found = setAimKeys(connection.image(), names, functions, state.aimStep - 1);
  if (found) return tablesWritten(connection);
  OptionOutcome outcome;
  // With no AIM button the step resets to 1 and the page is asked to show the message; while edits
  // are suppressed the clamped step stays and nothing is reported.
  if (!connection.suppressEdits()) {
    state.aimStep = 1;
    state.aimItem = 0;
    outcome.message = std::string(kSelectAimKeyMessageKey);
  }
  return outcome;
}

OptionOutcome setAimIndex(device::Connection& connection, KeyOptionState& state, int item,
                           const ButtonNameTable& names, const FunctionNames& functions) {
  state.aimItem = std::clamp(item, 0, kAimStepCount - 1);
  if (setAimKeys(connection.image(), names, functions, state.aimItem)) {
    state.aimStep = state.aimItem + 1;
    return tablesWritten(connection);
  }
  OptionOutcome outcome;
  if (!connection.suppressEdits()) {
    // On failure the index goes back to what decodeAimIndex last read from the image, unless edits
    // are suppressed; in both cases the step follows the index.
    state.aimItem = state.aimItemFromImage;
    outcome.message = std::string(kSelectAimKeyEngineerMessage);
  }
  state.aimStep = state.aimItem + 1;
  return outcome;
}

AimDisplay decodeAimKey(const image::ConfigurationImage& image, KeyOptionState& state, int currentProfile,
                         const ButtonNameTable& names, const FunctionNames& functions) {
  int step = 1;
  // Only profiles 1 and 2 are read; for any other profile the step stays 1.
  if (currentProfile == 1 || currentProfile == 2) {
    for (int button = 1; button <= kButtonsPerProfile; ++button) {
      const auto& name = names[static_cast<std::size_t>(currentProfile - 1)][static_cast<std::size_t>(button - 1)];
      const auto b1 = buttonCode(image, currentProfile, button).b1();
      // The last AIM-named button with B1 below the step count decides: B1 4 gives step 5; larger
      // B1 values are skipped.
      if (!name.empty() && name == functions.aim && b1 < kAimStepCount) step = b1 + 1;
    }
  }
  state.aimStep = step;
  return aimDisplay(step, *functions.language);
}

void decodeAimIndex(const image::ConfigurationImage& image, KeyOptionState& state, int currentProfile,
                     const ButtonNameTable& names, const FunctionNames& functions) {
  // Profiles 1 and 2 are read, then the current profile once more, so its last AIM button wins;
  // profile values other than 1 or 2 are skipped. If no AIM button is found, aimItem keeps its
  // value.
  for (const int profile : {1, 2, currentProfile}) {
    if (profile != 1 && profile != 2) continue;
    for (int button = 1; button <= kButtonsPerProfile; ++button) {
      const auto& name = names[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)];
      if (!name.empty() && name == functions.aim) state.aimItem = buttonCode(image, profile, button).b1();
    }
  }
  // Kept so that setAimIndex can fall back to it when no AIM key is found.
  state.aimItemFromImage = state.aimItem;
}

OptionOutcome setProfileSwitchColour(device::Connection& connection, KeyOptionState& state, int profile, int item,
                                    const ButtonNameTable& names, const FunctionNames& functions) {
  // A profile outside 1..3 leaves everything unchanged and reports acted false.
  if (profile < 1 || profile > 3) return {};
  state.code.profileColourItems[static_cast<std::size_t>(profile - 1)] = item;
  rewriteProfileSwitches(connection.image(), state, names, functions, profile - 1);
  return tablesWritten(connection);
}

OptionOutcome writeProfileSwitchFlags(device::Connection& connection, const KeyOptionState& state,
                           const ButtonNameTable& names, const FunctionNames& functions) {
  // Unlike most handlers here, suppressed edits change nothing and report acted false.
  if (connection.suppressEdits()) return {};
  rewriteProfileSwitches(connection.image(), state, names, functions, -1);
  return tablesWritten(connection);
}

OptionOutcome writeProfileChoice(device::Connection& connection, const ProfileChoice& choice) {
  if (connection.suppressEdits()) return {};
  const auto b = static_cast<std::uint8_t>(choice.buttonEffectItem);
  // Without the button effect the effect byte is 0; in profile 1 with the gun display also on,
  // item 2 becomes 2 + 4 = 6.
  std::uint8_t effect = choice.buttonEffect ? b : 0;
  std::uint8_t byte1 = 0;
  std::uint8_t byte3 = 0;
  if (choice.profile == kGameProfile) {
    if (choice.buttonEffect && choice.gunDisplay) effect = static_cast<std::uint8_t>(b + kGunDisplayEffect);
    byte1 = kGameModeByte1;
    byte3 = choice.offset;
  }
  std::uint8_t mode = static_cast<std::uint8_t>(choice.profile);
  // Item 0 adds no nibble: profile 1 with colour item 3 gives 1 + 0x30 = 0x31, and item 10 adds
  // the fixed-colour nibble.
  if (choice.colourItem >= 1 && choice.colourItem < kProfileColourItemCount) {
    mode = static_cast<std::uint8_t>(mode + colourNibbleForItem(choice.colourItem));
  }
  auto& user = connection.image().user;
  OptionOutcome outcome{true, true, {}, {}};
  for (const auto& [offset, value] : {std::pair{kButtonEffectByte, effect}, std::pair{kModeByte1, byte1},
                                      std::pair{kModeByte2, std::uint8_t{0}}, std::pair{kModeByte3, byte3},
                                      std::pair{image::offset::kModeAndProfile, mode}}) {
    // The user section is stored from its own start, so each image offset is moved down by the
    // section's offset before indexing.
    user[offset - image::kUserSection.offset] = value;
    // Copied in: clang before 16 cannot capture a structured binding.
    outcome.link.andThen([&connection, at = offset, byte = value] { return writeByte(connection, at, byte); });
  }
  return outcome;
}

int comboKeyTimeItem(const image::ConfigurationImage& image) {
  // Reads bit 3 of vendor byte 7 as item 0 or 1.
  return (image.vendor[kComboKeyTimeByte] >> kComboKeyTimeBit) & 1;
}

OptionOutcome setComboKeyTime(device::Connection& connection, int item) {
  if (connection.suppressEdits()) return {};
  auto& byte = connection.image().vendor[kComboKeyTimeByte];
  constexpr auto kBit = static_cast<std::uint8_t>(1u << kComboKeyTimeBit);
  // Item 1 sets the bit and any other item clears it: byte 0x01 with item 1 becomes 0x09.
  byte = item == 1 ? static_cast<std::uint8_t>(byte | kBit) : static_cast<std::uint8_t>(byte & ~kBit);
  return {true, true, writeByte(connection, kComboKeyTimeByte, byte), {}};
}

SosTypeVisibility gunTypeVisibility(int item) {
  // Item 1 shows only the colour; any other item shows only the fire-key row options.
  const bool enabled = item == 1;
  return {!enabled, enabled};
}

}  // namespace qmtr::keys
