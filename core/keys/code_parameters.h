#pragma once
// The values a new code takes from settings kept away from the key menu:
// combination bits, profile-switch colours and flags, the offset, the AIM
// step and the fire keys. The window mirrors its controls into
// `CodeOptionControls`; `CollectCodeParameters` turns them into the bytes.

#include <array>
#include <span>
#include <cstdint>

#include "core/image/interface_type.h"

namespace qmtr::keys {

// The functions a combination bit can tie to a mode-switch combination, in
// the order of the combination slots (middle ... DPI down), then the gun slot.
enum class ComboFunction { Middle, Backward, Forward, DpiLoop, DpiUp, DpiDown, Gun };
inline constexpr std::size_t kComboFunctionCount = 7;
inline constexpr std::size_t kComboButtonFunctionCount = 6;  // all but the gun
inline constexpr int kComboBitItemCount = 9;                 // "0x00", "0x01" ... "0x80"

inline constexpr int kProfileColourItemCount = 11;  // ten colours, then the fixed colour
inline constexpr int kFixedColourItem = 10;

struct FireKeySetting {
  int repeat = 1;    // 1..16
  int interval = 0;  // milliseconds, 16 bits
  bool continues = false;
};
inline constexpr std::size_t kFireKeyCount = 3;

// The fire keys as the mouse keeps them in its identity block (bytes 2..10:
// repeat - 1, interval high, interval low, for each key). "continue" is not
// stored there; it stays false.
std::array<FireKeySetting, kFireKeyCount> fireKeysInIdentity(std::span<const std::uint8_t> identity);

// Selector item index -> combination bit (0x00, 0x01 ... 0x80); other items 0.
std::uint8_t combinationBitForItem(int item);
// Combination bit -> selector item; a byte of several bits has no item.
int itemForCombinationBit(std::uint8_t bits);
// Colour selector item -> the colour nibble in the high half of a byte.
std::uint8_t colourNibbleForItem(int item);

// Control state the code builder reads, as the window holds it.
struct CodeOptionControls {
  std::array<int, kComboButtonFunctionCount> combinationItems{};  // middle ... DPI down
  std::array<int, 3> profileColourItems{};                         // profile switches 1..3
  bool syncLed = false;
  bool returnToZero = false;
  bool adjustXY = false;
  bool changeColour = false;
  std::uint8_t offset = 0;
};

struct CodeParameters {
  std::array<std::uint8_t, kComboButtonFunctionCount> combinationBits{};
  std::array<std::uint8_t, 3> profileColours{};  // B2 high nibble of the extended form, x 16
  std::uint8_t profileFlags = 0;                 // 0x40 | 0x20 | 0x10
  std::uint8_t offset = 0;
  int aimStep = 1;  // 1..15
  std::array<FireKeySetting, kFireKeyCount> fireKeys{};
  image::InterfaceType interfaceType = image::InterfaceType::I2C;
  bool fromCombinationSlot = false;  // the menu was opened from a combination slot
  bool gunDisplay = false;           // layout setting "GD_Enable"

  std::uint8_t combinationBit(ComboFunction function) const {
    return combinationBits[static_cast<std::size_t>(function)];
  }
};

// CollectCodeParameters: the control values into the bytes above; the rest of
// `base` (AIM step, fire keys, type, flags of the menu) is kept.
CodeParameters CollectCodeParameters(const CodeOptionControls& controls, CodeParameters base = {});

}  // namespace qmtr::keys
