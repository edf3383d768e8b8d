#pragma once
// What every key operation needs besides the mouse: the functions the
// buttons of both profiles hold, named in a language, and the key options
// decoded from those codes. The key page and qmtrctl decode it the same way
// from the working copy, so the same request sends the same frames.

#include "core/image/configuration_image.h"
#include "core/keys/code_parameters.h"
#include "core/keys/function_names.h"
#include "core/keys/key_function_name.h"
#include "core/keys/key_option_state.h"
#include "core/keys/profile_tables.h"

namespace qmtr::keys {

// The naming inputs for this image: the fire keys of its identity and the
// macros its directory holds, in `language`.
KeyNamingInputs imageNaming(const image::ConfigurationImage& image, image::InterfaceType interfaceType,
                            const shell::LanguageTable& language);

// The key options as the codes hold them. The AIM step is read from the
// AIM key of `aimProfile` (1 or 2; 0: none, the step stays 1). A gun-keys
// switch the codes disagree on is put into the gun codes in memory.
KeyOptionState decodeKeyOptions(image::ConfigurationImage& image, const ButtonNameTable& names,
                                const FunctionNames& functions, int aimProfile);

// The parameters a new code is built with: the option bytes, the AIM step,
// and the fire keys, continuing as a button of `shownProfile` says.
CodeParameters codeParametersFor(const image::ConfigurationImage& image, const KeyOptionState& state,
                                 const KeyNamingInputs& naming, int shownProfile, bool gunDisplay);

}  // namespace qmtr::keys
