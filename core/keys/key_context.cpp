/*
 * Builds the per-image context that the key operations share: the naming inputs, the key options
 * decoded from the button codes, and the parameters that new codes are made with.
 * codeParametersFor needs both the naming from imageNaming and the state from decodeKeyOptions,
 * and it names the shown profile's buttons with that naming.
 */
#include "core/keys/key_context.h"

#include "core/fire/game_mode.h"
#include "core/image/image_layout.h"
#include "core/keys/combo_options.h"
#include "core/keys/profile_switch_parameters.h"
#include "core/macros/macro_button_links.h"
#include "core/macros/macro_directory.h"

namespace qmtr::keys {

namespace {
// 170 is a position in the whole image; subtracting the user section's start turns it into an
// index into image.user.
constexpr std::size_t kOffsetByte = 170;  // the profile-switch offset in the user section
}  // namespace

KeyNamingInputs imageNaming(const image::ConfigurationImage& image, image::InterfaceType interfaceType,
                            const shell::LanguageTable& language) {
  KeyNamingInputs naming;
  // Only the address is stored, so the language table must outlive the returned inputs.
  naming.language = &language;
  naming.interfaceType = interfaceType;
  naming.fireKeys = fireKeysInIdentity(image.identity);
  naming.macros = macros::storedMacroNames(macros::BuildMacroDirectory(image.macroBuffer));
  return naming;
}

KeyOptionState decodeKeyOptions(image::ConfigurationImage& image, const ButtonNameTable& names,
                                const FunctionNames& functions, int aimProfile) {
  KeyOptionState state;
  decodeLedModeSwitch(image, state, names, functions);
  fire::decodeGameModeSwitch(image, state, names, functions);
  fire::decodeFireFunctions(image, state, names, functions);
  // The offset is placed in state.code before decodeProfileSwitchControls is handed that same
  // object.
  state.code.offset = image.user[kOffsetByte - image::kUserSection.offset];
  decodeProfileSwitchControls(image, state.code);
  decodeAimKey(image, state, aimProfile, names, functions);
  return state;
}

CodeParameters codeParametersFor(const image::ConfigurationImage& image, const KeyOptionState& state,
                                 const KeyNamingInputs& naming, int shownProfile, bool gunDisplay) {
  auto parameters = CollectCodeParameters(state.code);
  parameters.aimStep = state.aimStep;
  parameters.interfaceType = naming.interfaceType;
  parameters.gunDisplay = gunDisplay;
  parameters.fireKeys = naming.fireKeys;
  for (int button = 1; button <= kButtonsPerProfile; ++button) {
    const auto name = KeyFunctionName(buttonCode(image, shownProfile, button), naming);
    // Only buttons whose name reports a fire-key continuation change the parameters. fireKey is
    // 1-based, so fire key 1 sets element 0, and if several buttons name the same fire key, the
    // last button checked wins.
    if (name.fireContinue) {
      parameters.fireKeys[static_cast<std::size_t>(name.fireContinue->fireKey - 1)].continues =
          name.fireContinue->ticked;
    }
  }
  return parameters;
}

}  // namespace qmtr::keys
