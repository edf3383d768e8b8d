/*
 * Recovers the profile-switch colour, flags and offset from codes already in the image.
 * decodeProfileSwitchControls passes every combination slot, then every button of profiles 1 and
 * 2, to take. take writes into the same controls each time, so later codes overwrite the flags and
 * offset of earlier ones.
 */
#include "core/keys/profile_switch_parameters.h"

#include <algorithm>

#include "core/keys/key_function_code.h"
#include "core/keys/profile_tables.h"

namespace qmtr::keys {

namespace {

constexpr int kProfileSwitchKinds = 3;

void take(const KeyFunctionCode& code, CodeOptionControls& controls) {
  if (code.b0() != type::kProfileSwitch) return;
  // kind is 0..2 for profiles 1..3; any other value in B1's profile bits is ignored.
  const int kind = (code.b1() & profile_switch::kProfileMask) - profile_switch::kProfileBase;
  if (kind < 0 || kind >= kProfileSwitchKinds) return;
  // The plain form (no flags, colour or offset) says nothing about them.
  if ((code.b1() & profile_switch::kFlagBits) == 0 && code.b2() == 0 && code.b3() == 0) return;
  const int nibble = code.b2() >> 4;
  controls.profileColourItems[static_cast<std::size_t>(kind)] =
      nibble == profile_switch::kFixedColourNibble ? kFixedColourItem : std::min(nibble, kFixedColourItem - 1);
  controls.returnToZero = (code.b1() & profile_switch::kReturnToZero) != 0;
  controls.adjustXY = (code.b1() & profile_switch::kAdjustXY) != 0;
  controls.changeColour = (code.b1() & profile_switch::kChangeColour) != 0;
  controls.offset = code.b3();
}

}  // namespace

void decodeProfileSwitchControls(const image::ConfigurationImage& image, CodeOptionControls& controls) {
  for (int slot = 1; slot <= kCombinationSlotCount; ++slot) take(combinationSlotCode(image, slot), controls);
  for (int profile = 1; profile <= 2; ++profile) {
    for (int button = 1; button <= kButtonsPerProfile; ++button) take(buttonCode(image, profile, button), controls);
  }
}

}  // namespace qmtr::keys
