/*
 * Handles the game-mode switch. The chosen item (1..6) ties the buttons of one function to one of
 * two combination slots and marks them with that slot's bit in their last code byte.
 * setGameModeSwitch and setGunKeysSwitch update the shared KeyOptionState, change the slots and
 * button codes in the copy, and then send the vendor section and both profile tables.
 * decodeFireFunctions and decodeGameModeSwitch read the same bits back into that state.
 * decodeGameModeSwitch can also rewrite fire-macro bytes in the copy so that they agree with the
 * tick it derives.
 */
#include "core/fire/game_mode.h"

#include "core/image/checksum.h"
#include "core/keys/key_function_name.h"

namespace qmtr::fire {

namespace {

using keys::ComboFunction;
using keys::KeyFunctionCode;
using keys::makeCode;

constexpr int kRightBackwardItem = 5;
constexpr int kRightForwardItem = 6;
// Index of the gun-keys tick in comboTicks.
constexpr int kGunOptionTick = 7;  // Img_ComboKey8

// The function whose buttons item k ties to the switch.
struct ItemFunction {
  int item;
  ComboFunction function;
  std::uint8_t type;
  std::uint8_t b1;
};
// Items 1..4 use the hold bit and hold slot, while items 5 and 6 use the right bit and right slot,
// as gameModeBit and gameModeSlot choose.
constexpr ItemFunction kItemFunctions[] = {
    {1, ComboFunction::Middle, keys::type::kMouseButton, keys::mouse_button::kMiddle},
    {2, ComboFunction::DpiLoop, keys::type::kDpi, keys::dpi_key::kLoop},
    {3, ComboFunction::DpiUp, keys::type::kDpi, keys::dpi_key::kUp},
    {4, ComboFunction::DpiDown, keys::type::kDpi, keys::dpi_key::kDown},
    {kRightBackwardItem, ComboFunction::Backward, keys::type::kMouseButton, keys::mouse_button::kBackward},
    {kRightForwardItem, ComboFunction::Forward, keys::type::kMouseButton, keys::mouse_button::kForward},
};

void showItemTicks(keys::KeyOptionState& state, int item) {
  // Only ticks 1..6 change. Tick 0 (LED mode) and the gun tick are left alone, and item 0 clears
  // all six.
  for (int option = 1; option <= 6; ++option) state.comboTicks[static_cast<std::size_t>(option)] = option == item;
}

bool slotIsGameSwitch(const image::ConfigurationImage& image, int slot, const shell::LanguageTable* language,
                      const keys::FunctionNames& functions) {
  keys::KeyNamingInputs inputs;
  inputs.language = language;
  // Only the language is set, so the slot code is named with the other inputs left at their
  // defaults.
  const auto name = keys::KeyFunctionName(keys::combinationSlotCode(image, slot), inputs).text;
  return !name.empty() && name == functions.gameMode;
}

}  // namespace

// Item 0 or an unknown item gives bit 0 and slot 0, which match no slot.
std::uint8_t gameModeBit(int item) {
  if (item >= 1 && item <= 4) return kHoldBit;
  if (item == kRightBackwardItem || item == kRightForwardItem) return kRightComboBit;
  return 0;
}

int gameModeSlot(int item) {
  if (item >= 1 && item <= 4) return kGameSwitchSlotHold;
  if (item == kRightBackwardItem || item == kRightForwardItem) return kGameSwitchSlotRight;
  return 0;
}

KeyFunctionCode gameModeSwitchCode(std::uint8_t offset) {
  // The switch code carries the fixed-colour nibble in the high half of b2 and the state's offset
  // in b3.
  return makeCode(keys::type::kProfileSwitch, keys::profile_switch::kGunDisplayBase + 1,
                  keys::profile_switch::kFixedColourNibble << 4, offset);
}

void setGunCombinationByte(image::ConfigurationImage& image, const keys::ButtonNameTable& names,
                           const keys::FunctionNames& functions, std::uint8_t value) {
  keys::rewriteNamedButtons(image, names, [&](int, const std::string& name, KeyFunctionCode code)
                                              -> std::optional<KeyFunctionCode> {
    if (!functions.isFireMacro(name)) return std::nullopt;
    // Only the last of the four bytes changes; the type, b1 and b2 of each fire macro stay.
    code.bytes[3] = value;
    return code;
  });
}

GameModeOutcome writeVendorAndTables(device::Connection& connection) {
  GameModeOutcome outcome;
  if (connection.suppressEdits()) return outcome;
  auto& image = connection.image();
  // The checksum is stored before the copy is taken, so the snapshot that is sent includes it.
  image::storeChecksum(image.vendor);
  const auto snapshot = image.vendor;
  outcome.link = connection.beforeSendingSections({.vendor = true, .profile1 = true, .profile2 = true});
  outcome.link.andThen([&] { return connection.transport().WriteSectionBytes(image::kVendorSection.offset, snapshot); });
  outcome.link.andThen([&] { return keys::WriteProfileTables(connection); });
  // `wrote` is set whatever the link result is. When edits are held back, the early return leaves
  // it false and the copy keeps the change.
  outcome.wrote = true;
  return outcome;
}

GameModeOutcome setGameModeSwitch(device::Connection& connection, keys::KeyOptionState& state, int item,
                                       const keys::ButtonNameTable& names, const keys::FunctionNames& functions) {
  // An out-of-range item is treated as 0, which turns the switch off.
  if (item < 0 || item >= keys::kGameModeItemCount) item = 0;
  state.gameModeItem = item;
  showItemTicks(state, item);
  // Right plus backward is the LED-mode switch's combination too.
  if ((item == kRightBackwardItem || item == kRightForwardItem) && state.ledModeSwitchItem == 1) {
    state.ledModeSwitchItem = 0;
    state.comboTicks[0] = false;
  }
  auto& image = connection.image();
  const int chosenSlot = gameModeSlot(item);
  for (const int slot : {kGameSwitchSlotRight, kGameSwitchSlotHold}) {
    // Both slots are written every time. The chosen slot gets the switch code and the other gets
    // key-off, so item 0 turns off both.
    keys::storeCombinationSlot(image, slot, slot == chosenSlot ? gameModeSwitchCode(state.code.offset) : keys::kKeyOffCode);
  }
  // Fire macros get the item's bit only while the gun-keys tick is on, and 0 otherwise.
  const auto gunByte = state.gunKeysSwitch ? gameModeBit(item) : std::uint8_t{0};
  keys::rewriteNamedButtons(image, names, [&](int, const std::string& name, KeyFunctionCode code)
                                              -> std::optional<KeyFunctionCode> {
    for (const auto& entry : kItemFunctions) {
      if (name.empty() || name != functions.of(entry.function)) continue;
      // Each of the six functions' buttons is rebuilt with b2 = 0. Only the chosen item's buttons
      // get its bit, and the rest get 0.
      return makeCode(entry.type, entry.b1, 0, entry.item == item ? gameModeBit(item) : std::uint8_t{0});
    }
    if (functions.isFireMacro(name)) {
      code.bytes[3] = gunByte;
      return code;
    }
    return std::nullopt;
  });
  return writeVendorAndTables(connection);
}

GameModeOutcome setGunKeysSwitch(device::Connection& connection, keys::KeyOptionState& state, bool ticked,
                                      const keys::ButtonNameTable& names, const keys::FunctionNames& functions) {
  // During re-entry nothing changes and nothing is sent.
  if (state.gunSwitchReentry) return {};
  state.gunKeysSwitch = ticked;
  state.comboTicks[kGunOptionTick] = ticked;
  setGunCombinationByte(connection.image(), names, functions, ticked ? gameModeBit(state.gameModeItem) : 0);
  return writeVendorAndTables(connection);
}

void decodeFireFunctions(const image::ConfigurationImage& image, keys::KeyOptionState& state,
                    const keys::ButtonNameTable& names, const keys::FunctionNames& functions) {
  // Every function's text starts at "00" and changes only when a button shows exactly its bit.
  for (auto& text : state.decodedCombination) text = "00";
  // Items of the combination lists: 4 stands for the hold bit and 2 for the right bit.
  constexpr int kHoldItem = 4;   // "0x08"
  constexpr int kRightItem = 2;  // "0x02"
  for (int profile = 1; profile <= keys::kProfileCount; ++profile) {
    for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
      const auto& name = names[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)];
      if (name.empty()) continue;
      const auto b3 = keys::buttonCode(image, profile, button).b3();
      for (const auto& entry : kItemFunctions) {
        if (name != functions.of(entry.function)) continue;
        const bool right = entry.function == ComboFunction::Backward || entry.function == ComboFunction::Forward;
        const auto bit = right ? kRightComboBit : kHoldBit;
        // A button whose last byte is anything other than its function's bit leaves that function
        // at "00".
        if (b3 != bit) continue;
        const auto index = static_cast<std::size_t>(entry.function);
        state.decodedCombination[index] = keys::hexByte(bit);
        state.code.combinationItems[index] = right ? kRightItem : kHoldItem;
      }
      if (functions.isFireMacro(name)) {
        // Fire macros of both profiles are read in order, so the last one decides the text and the
        // byte.
        state.decodedCombination[static_cast<std::size_t>(ComboFunction::Gun)] = keys::hexByte(b3);
        state.gunCombinationByte = b3;
      }
    }
  }
}

void decodeGameModeSwitch(image::ConfigurationImage& image, keys::KeyOptionState& state,
                      const keys::ButtonNameTable& names, const keys::FunctionNames& functions) {
  state.gameModeItem = 0;
  const bool rightSlotSwitches = slotIsGameSwitch(image, kGameSwitchSlotRight, functions.language, functions);
  const bool holdSlotSwitches = slotIsGameSwitch(image, kGameSwitchSlotHold, functions.language, functions);
  const bool wasTicked = state.gunKeysSwitch;
  for (int profile = 1; profile <= keys::kProfileCount; ++profile) {
    for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
      const auto& name = names[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)];
      if (name.empty()) continue;
      const auto b3 = keys::buttonCode(image, profile, button).b3();
      for (const auto& entry : kItemFunctions) {
        if (name != functions.of(entry.function)) continue;
        const bool switches = gameModeSlot(entry.item) == kGameSwitchSlotHold ? holdSlotSwitches : rightSlotSwitches;
        // A button counts only when its bit is set and its slot holds the game switch. A later
        // match replaces an earlier one.
        if (b3 == gameModeBit(entry.item) && switches) state.gameModeItem = entry.item;
      }
      if (functions.isFireMacro(name)) {
        const bool switches = b3 != 0 && (rightSlotSwitches || holdSlotSwitches);
        // Profile 1 fire macros always set the tick. On profile 2 the tick is set when the slot
        // switches and cleared when the byte is 0. A nonzero byte with no switching slot leaves
        // the tick as it was.
        if (profile == 1 || switches) {
          state.gunKeysSwitch = switches;
        } else if (b3 == 0) {
          state.gunKeysSwitch = false;
        }
      }
    }
  }
  showItemTicks(state, state.gameModeItem);
  state.comboTicks[kGunOptionTick] = state.gunKeysSwitch;
  if (state.gunKeysSwitch != wasTicked) {
    // Fire-macro bytes are made to match a changed tick in the copy only; nothing is sent here.
    setGunCombinationByte(image, names, functions, state.gunKeysSwitch ? gameModeBit(state.gameModeItem) : 0);
  }
}

}  // namespace qmtr::fire
