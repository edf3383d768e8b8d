#pragma once
// How the mouse switches between office and game mode on its own buttons:
// holding middle or a DPI key, or right plus backward or forward. The
// choice lives in the combination bits of the buttons taking part and in
// combination slots 2 and 4; gun keys may switch too.

#include <cstdint>

#include "core/device/connection.h"
#include "core/keys/function_names.h"
#include "core/keys/key_option_state.h"

namespace qmtr::fire {

enum class GameModeSwitch { None, HoldMiddle, HoldDpiLoop, HoldDpiUp, HoldDpiDown, RightBackward, RightForward };

inline constexpr int kGameSwitchSlotHold = 4;   // holding a button
inline constexpr int kGameSwitchSlotRight = 2;  // right plus backward or forward
inline constexpr std::uint8_t kHoldBit = 0x08;
inline constexpr std::uint8_t kRightComboBit = 0x02;

// The combination bit item k gives the buttons (and the gun keys when they switch too).
std::uint8_t gameModeBit(int item);
// The slot that receives the game-mode code for item k; 0 for none.
int gameModeSlot(int item);
// The code that switches to game mode: 07 D1 F0 offset.
keys::KeyFunctionCode gameModeSwitchCode(std::uint8_t offset);

struct GameModeOutcome {
  bool wrote = false;
  device::LinkResult link;
};

// The game-mode switch (choice 0..6): the buttons' bits, the gun keys' byte
// and slots 2 and 4, then the Vendor section and both tables are written.
GameModeOutcome setGameModeSwitch(device::Connection& connection, keys::KeyOptionState& state, int item,
                                       const keys::ButtonNameTable& names, const keys::FunctionNames& functions);

// Whether gun keys switch with game mode too. Does nothing while an option
// change is setting it (the re-entry flag).
GameModeOutcome setGunKeysSwitch(device::Connection& connection, keys::KeyOptionState& state, bool ticked,
                                      const keys::ButtonNameTable& names, const keys::FunctionNames& functions);

// The gun combination byte of every fire-macro and gun button, in memory.
void setGunCombinationByte(image::ConfigurationImage& image, const keys::ButtonNameTable& names,
                           const keys::FunctionNames& functions, std::uint8_t value);

// Writes the Vendor section (fresh checksum) and both tables, unless edits are suppressed.
GameModeOutcome writeVendorAndTables(device::Connection& connection);

// The combination texts and slot functions decoded from the codes.
void decodeFireFunctions(const image::ConfigurationImage& image, keys::KeyOptionState& state,
                    const keys::ButtonNameTable& names, const keys::FunctionNames& functions);

// The game-mode choice, the gun-keys switch and the eight option states from
// the codes and the slots. A changed gun-keys switch puts its byte into the
// gun codes in memory, as setting it does while the image is loaded.
void decodeGameModeSwitch(image::ConfigurationImage& image, keys::KeyOptionState& state,
                      const keys::ButtonNameTable& names, const keys::FunctionNames& functions);

}  // namespace qmtr::fire
