#pragma once
// The key options the combination options, the AIM key and the game-mode
// switch read and set, held as plain values. The key page and the engineer
// page show them after every operation.

#include <array>
#include <cstdint>
#include <string>

#include "core/keys/code_parameters.h"

namespace qmtr::keys {

inline constexpr int kComboOptionCount = 8;
inline constexpr int kGameModeItemCount = 7;  // game-mode switch choices 0..6
inline constexpr int kAimStepCount = 15;

struct KeyOptionState {
  CodeOptionControls code;  // combination slots, colours, flags, offset
  int gunComboItem = 0;     // the gun slot's function
  int ledModeSwitchItem = 0;  // 0 none, 1 right + backward
  int gameModeItem = 0;       // 0..6
  bool gunKeysSwitch = false;  // gun keys switch with game mode
  bool gunSwitchReentry = false;  // set while a page option changes the box
  std::array<bool, kComboOptionCount> comboTicks{};  // combination options 1..8, on or off

  int aimStep = 1;           // the AIM DPI step the key page holds, 1..15
  int aimItem = 0;           // AIM DPI value index
  int aimItemFromImage = 0;  // the same, as last taken from the image

  // The gun combination byte decoded from the codes, for new gun codes.
  std::uint8_t gunCombinationByte = 0;
  // decodeFireFunctions's decoded texts, middle ... DPI -, then gun: "00", "08", "02".
  std::array<std::string, kComboFunctionCount> decodedCombination{"00", "00", "00", "00", "00", "00", "00"};

  std::uint8_t gunComboBit() const { return combinationBitForItem(gunComboItem); }
};

// An AIM step and the text of its DPI value.
struct AimDisplay {
  int step = 1;
  std::string label;    // the DPI value table's text of the step
};

}  // namespace qmtr::keys
