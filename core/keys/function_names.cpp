/*
 * Builds, from the language table, the names the option code uses to find buttons, and answers
 * whether a button name stands for a given function or for a fire macro. The names are copied once
 * at construction, so a later language change needs a new object.
 */
#include "core/keys/function_names.h"

#include <algorithm>

#include "core/keys/key_function_name.h"
#include "core/shell/language_table.h"

namespace qmtr::keys {

FunctionNames::FunctionNames(const shell::LanguageTable& table) : language(&table) {
  const auto text = [&](std::string_view key) { return std::string(table.text(key)); };
  middle = text("Str212");
  backward = text("Str213");
  forward = text("Str214");
  dpiLoop = text("Str221");
  dpiUp = text("Str222");
  dpiDown = text("Str223");
  profile[0] = text("Str251");
  profile[1] = text("Str252");
  profile[2] = text("Str253");
  // The game mode goes by the same text as the second profile switch.
  gameMode = profile[1];
  aim = text("Str260");
  ledMode = text("Str261");
  for (int gun = 0; gun < 7; ++gun) gunPresets[gun] = text("Str60" + std::to_string(gun));
}

const std::string& FunctionNames::of(ComboFunction function) const {
  switch (function) {
    case ComboFunction::Middle: return middle;
    case ComboFunction::Backward: return backward;
    case ComboFunction::Forward: return forward;
    case ComboFunction::DpiLoop: return dpiLoop;
    case ComboFunction::DpiUp: return dpiUp;
    // DpiDown and Gun both return the DPI-down name, because the gun has no name of its own here.
    case ComboFunction::DpiDown:
    case ComboFunction::Gun: break;
  }
  return dpiDown;
}

bool FunctionNames::isFireMacro(std::string_view name) const {
  if (name.empty()) return false;
  for (int k = 1; k <= static_cast<int>(kFireMacroFileCodes); ++k) {
    // The numbered fire-macro names are tried first, then the seven gun-preset names.
    if (name == fireMacroName(k)) return true;
  }
  return std::ranges::find(gunPresets, name) != std::end(gunPresets);
}

bool profileHas(const ButtonNameTable& names, int profile, std::string_view name) {
  // Empty names and profiles outside 1..kProfileCount give false.
  if (name.empty() || profile < 1 || profile > kProfileCount) return false;
  return std::ranges::find(names[static_cast<std::size_t>(profile - 1)], name) !=
         names[static_cast<std::size_t>(profile - 1)].end();
}

}  // namespace qmtr::keys
