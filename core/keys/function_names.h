#pragma once
// The options find the buttons they change by the name a button goes by,
// compared with the current language's name of the function.

#include <string>
#include <string_view>

#include "core/keys/code_parameters.h"
#include "core/keys/key_function_code.h"
#include "core/keys/profile_tables.h"

namespace qmtr::shell {
class LanguageTable;
}

namespace qmtr::keys {

struct FunctionNames {
  explicit FunctionNames(const shell::LanguageTable& table);

  const shell::LanguageTable* language;

  std::string middle, backward, forward, dpiLoop, dpiUp, dpiDown;
  std::string profile[3];  // "Office Mode", "Game Mode", "Profile 3"
  std::string aim, ledMode, gameMode;
  std::string gunPresets[7];

  // The name of a combination function (not the gun).
  const std::string& of(ComboFunction function) const;
  // "Fire Macro1" ... "Fire Macro10" or a gun preset.
  bool isFireMacro(std::string_view name) const;
};

// Rewrites the code of every button of both profiles for which `change`
// returns a new code; true when any button was found.
template <typename Change>
bool rewriteNamedButtons(image::ConfigurationImage& image, const ButtonNameTable& names, Change change) {
  bool found = false;
  for (int profile = 1; profile <= kProfileCount; ++profile) {
    for (int button = 1; button <= kButtonsPerProfile; ++button) {
      const auto& name = names[static_cast<std::size_t>(profile - 1)][static_cast<std::size_t>(button - 1)];
      if (const auto code = change(profile, name, buttonCode(image, profile, button))) {
        storeButtonCode(image, profile, button, *code);
        found = true;
      }
    }
  }
  return found;
}

// Whether a profile has a button of that name.
bool profileHas(const ButtonNameTable& names, int profile, std::string_view name);

}  // namespace qmtr::keys
