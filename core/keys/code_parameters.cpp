/*
 * Converts between the selector items the window shows and the bytes a code carries, and reads the
 * fire keys out of an identity block. CollectCodeParameters is built on the item converters and
 * overwrites only the combination bits, profile colours, flags and offset of the base it is given.
 */
#include "core/keys/code_parameters.h"

#include "core/keys/key_function_code.h"

namespace qmtr::keys {

std::array<FireKeySetting, kFireKeyCount> fireKeysInIdentity(std::span<const std::uint8_t> identity) {
  constexpr std::size_t kFirstFireKey = 2;
  constexpr std::size_t kFireKeyBytes = 3;
  std::array<FireKeySetting, kFireKeyCount> keys{};
  for (std::size_t n = 0; n < kFireKeyCount; ++n) {
    const auto at = kFirstFireKey + kFireKeyBytes * n;
    // Stops at the first key whose three bytes do not fit, and later keys keep their defaults
    // (repeat 1, interval 0); key 3 starts at byte 8, so all three need at least 11 bytes.
    if (at + 2 >= identity.size()) break;
    // Bytes 0x03, 0x01, 0xF4 give repeat 4 and interval 0x01F4, which is 500.
    keys[n].repeat = identity[at] + 1;
    keys[n].interval = identity[at + 1] << 8 | identity[at + 2];
  }
  return keys;
}

std::uint8_t combinationBitForItem(int item) {
  // Item 1 gives 0x01 and item 8 gives 0x80; item 0, negative items and items from 9 up give 0.
  if (item < 1 || item >= kComboBitItemCount) return 0;
  return static_cast<std::uint8_t>(1u << (item - 1));
}

// A zero byte returns item 0, because item 0 maps to 0; a byte such as 0x06 matches no item and
// returns -1.
int itemForCombinationBit(std::uint8_t bits) {
  for (int item = 0; item < kComboBitItemCount; ++item) {
    if (combinationBitForItem(item) == bits) return item;
  }
  return -1;
}

std::uint8_t colourNibbleForItem(int item) {
  // Item 3 gives 0x30; item 0, negative items and items above the fixed one give 0.
  if (item == kFixedColourItem) return profile_switch::kFixedColourNibble << 4;
  if (item < 0 || item >= kFixedColourItem) return 0;
  return static_cast<std::uint8_t>(item << 4);
}

CodeParameters CollectCodeParameters(const CodeOptionControls& controls, CodeParameters base) {
  for (std::size_t i = 0; i < kComboButtonFunctionCount; ++i) {
    base.combinationBits[i] = combinationBitForItem(controls.combinationItems[i]);
  }
  for (std::size_t i = 0; i < base.profileColours.size(); ++i) {
    // A sync LED shows one fixed colour whatever the profile.
    base.profileColours[i] = controls.syncLed ? colourNibbleForItem(kFixedColourItem)
                                              : colourNibbleForItem(controls.profileColourItems[i]);
  }
  base.profileFlags = static_cast<std::uint8_t>((controls.returnToZero ? profile_switch::kReturnToZero : 0) |
                                                (controls.adjustXY ? profile_switch::kAdjustXY : 0) |
                                                (controls.changeColour ? profile_switch::kChangeColour : 0));
  base.offset = controls.offset;
  return base;
}

}  // namespace qmtr::keys
