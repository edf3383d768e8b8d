/*
 * Builds the engineer page's profile options from the working copy and turns edits of them into
 * writes through the keys and settings helpers. The constructor decodes the button names first,
 * because the combination, LED-mode and aim decoders all find their buttons by those names. Each
 * change function edits the view's state in place and then sends from that state. The view should
 * therefore be built from the image the mouse holds now. setCurrentProfile updates its own fields
 * only after the link succeeds.
 */
#include "core/engineer/profile_options.h"

#include <bit>

#include "core/keys/key_function_name.h"
#include "core/keys/profile_switch_parameters.h"
#include "core/settings/option_table.h"
#include "core/settings/settings_write.h"

namespace qmtr::engineer {

namespace {

// Section byte holding the profile-switch offset. The constructor reads it into state.code.offset,
// and setCurrentProfile sends it back with the profile choice.
constexpr std::size_t kOffsetByte = 170;
constexpr std::uint8_t kFixedColourNibble = 0x0F;

// Maps the mode byte's upper nibble to a colour item: 0x0F becomes the fixed-colour item, a
// smaller nibble passes through, and anything else falls back to 0. With the fixed item at 10,
// nibble 3 gives 3, 0x0F gives 10 and 0x0C gives 0.
int colourItemOfNibble(std::uint8_t nibble) {
  if (nibble == kFixedColourNibble) return keys::kFixedColourItem;
  return nibble < keys::kFixedColourItem ? nibble : 0;
}

keys::ButtonNameTable namesOf(const image::ConfigurationImage& image, image::InterfaceType type,
                              const shell::LanguageTable& language) {
  // Fire keys are taken from the identity bytes, so the names follow the fire keys the mouse
  // reports.
  keys::KeyNamingInputs naming;
  naming.language = &language;
  naming.interfaceType = type;
  naming.fireKeys = keys::fireKeysInIdentity(image.identity);
  return keys::ButtonNamesOfBothProfiles(image, naming);
}

// The bit each function's buttons carry now (the last button deciding), so a
// write for one function leaves the others as the mouse holds them.
void decodeCombinationItems(const image::ConfigurationImage& image, ProfileOptionsView& view) {
  // Profiles and buttons count from 1 for buttonCode, while the name table is indexed from 0.
  for (int profile = 1; profile <= keys::kProfileCount; ++profile) {
    for (int button = 1; button <= keys::kButtonsPerProfile; ++button) {
      const auto& name = view.names[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)];
      // A button without a name has no function to match, so its bits are ignored.
      if (name.empty()) continue;
      const auto b3 = keys::buttonCode(image, profile, button).b3();
      for (std::size_t f = 0; f < keys::kComboButtonFunctionCount; ++f) {
        if (name == view.functions.of(static_cast<keys::ComboFunction>(f))) {
          // A later button of the same function overwrites this item, and a negative item from an
          // unrecognised bit is stored as 0.
          view.state.code.combinationItems[f] = std::max(keys::itemForCombinationBit(b3), 0);
        }
      }
      // Fire-macro buttons feed the single gun item instead of the per-function array.
      if (view.functions.isFireMacro(name)) view.state.gunComboItem = std::max(keys::itemForCombinationBit(b3), 0);
    }
  }
}

}  // namespace

ProfileOptionsView::ProfileOptionsView(const image::ConfigurationImage& image, image::InterfaceType type,
                                       int activeProfile, const shell::LanguageTable& language)
    : functions(language), names(namesOf(image, type, language)) {
  state.code.offset = settings::sectionByte(image, kOffsetByte);
  keys::decodeProfileSwitchControls(image, state.code);
  // Needs names, which is initialised before state because of the members' declaration order.
  decodeCombinationItems(image, *this);
  keys::decodeLedModeSwitch(image, state, names, functions);
  keys::decodeAimIndex(image, state, activeProfile, names, functions);
  const auto mode = settings::sectionByte(image, image::offset::kModeAndProfile);
  // The low nibble is the profile, read as at most 2: mode byte 0x35 gives item 2, and 0x31 gives
  // 1.
  profileItem = std::min(mode & 0x0F, 2);
  // The upper nibble is the colour: for 0x35 it is 3, so the colour item is 3.
  profileColourItem = colourItemOfNibble(static_cast<std::uint8_t>(mode >> 4));
  const auto& effect = settings::buttonEffectField();
  // A byte that decodeOption cannot place gives a negative choice, which is shown as item 0.
  buttonEffectItem = std::max(settings::decodeOption(effect, settings::sectionByte(image, effect.offset)), 0);
}

keys::OptionOutcome changeProfileSwitches(device::Connection& connection, ProfileOptionsView& view,
                                          const ProfileSwitchChange& change) {
  auto& code = view.state.code;
  if (change.colourItem) {
    // An out-of-range colour is clamped, so -1 becomes 0 and 12 becomes the fixed colour.
    const int item = std::clamp(*change.colourItem, 0, keys::kFixedColourItem);
    for (int index = 0; index < 3; ++index) {
      // colourSwitch 0 updates all three entries, while 2 updates only index 1.
      if (change.colourSwitch == 0 || change.colourSwitch == index + 1) {
        code.profileColourItems[static_cast<std::size_t>(index)] = item;
      }
    }
  }
  if (change.returnToZero) code.returnToZero = *change.returnToZero;
  if (change.adjustXY) code.adjustXY = *change.adjustXY;
  if (change.changeColour) code.changeColour = *change.changeColour;
  if (change.offset) code.offset = *change.offset;
  // The write goes out even when the change gives nothing, resending the state as it stands.
  return keys::writeProfileSwitchFlags(connection, view.state, view.names, view.functions);
}

keys::OptionOutcome setCombinationBit(device::Connection& connection, ProfileOptionsView& view,
                                      keys::ComboFunction function, std::uint8_t bit) {
  // A byte such as 0x03 is refused before the view is touched, so a refused call leaves the state
  // unchanged; 0 unties the function.
  if (bit != 0 && !std::has_single_bit(bit)) return {false, false, device::LinkError::BadArgument, {}};
  const int item = keys::itemForCombinationBit(bit);
  // The gun has its own item, outside the per-function array.
  if (function == keys::ComboFunction::Gun) {
    view.state.gunComboItem = item;
  } else {
    view.state.code.combinationItems[static_cast<std::size_t>(function)] = item;
  }
  // Every function's bits are sent, with the others taken as decodeCombinationItems read them.
  return keys::writeCombinationBits(connection, view.state, view.names, view.functions);
}

keys::OptionOutcome setCurrentProfile(device::Connection& connection, ProfileOptionsView& view,
                                      const shell::GeneralSettings& general, int profile,
                                      std::optional<int> colourItem) {
  if (profile < 1 || profile > 3) return {false, false, device::LinkError::BadArgument, {}};
  keys::ProfileChoice choice;
  // The profile is stored 0-based, so profile 3 becomes 2.
  choice.profile = profile - 1;
  // Without a colour the present one is kept, and any given value is clamped to 0..10.
  choice.colourItem = std::clamp(colourItem.value_or(view.profileColourItem), 0, keys::kFixedColourItem);
  choice.buttonEffectItem = view.buttonEffectItem;
  choice.buttonEffect = general.buttonEffect;
  choice.gunDisplay = general.gunDisplay;
  choice.offset = view.state.code.offset;
  auto outcome = keys::writeProfileChoice(connection, choice);
  // Only a successful link updates the view, so after a failed write it still shows what the mouse
  // held.
  if (outcome.link) {
    view.profileItem = choice.profile;
    view.profileColourItem = choice.colourItem;
  }
  return outcome;
}

}  // namespace qmtr::engineer
