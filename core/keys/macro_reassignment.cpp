/*
 * Keeps buttons assigned to their macros across the deletion of a stored macro by remembering
 * macro names rather than addresses. rememberMacroButtons reads every button of every profile and
 * records, by flat index, the name of each stored macro a button plays. repointMacroButtons later
 * looks each name up in the rebuilt directory, stores the matching macro code or the key-off code,
 * and writes the profile tables. The two calls share only the RememberedMacroButtons value, so the
 * first must run while the old directory still applies.
 */
#include "core/keys/macro_reassignment.h"

#include <algorithm>

#include "core/keys/key_assignment.h"

namespace qmtr::keys {

RememberedMacroButtons rememberMacroButtons(const image::ConfigurationImage& image, const KeyNamingInputs& naming) {
  RememberedMacroButtons remembered;
  for (int profile = 1; profile <= kProfileCount; ++profile) {
    for (int button = 1; button <= kButtonsPerProfile; ++button) {
      const auto code = buttonCode(image, profile, button);
      // Only macro-type codes with the base marker in B3 count; a macro code with another marker
      // in B3, such as the fire macro key's, is skipped.
      if (code.b0() != type::kMacro || code.b3() != kMacroBaseMarker) continue;
      auto name = KeyFunctionName(code, naming).text;
      // The name must also match a live directory entry (nonzero length), so a button whose name
      // text matches no stored macro is not remembered.
      const bool isMacroName = std::ranges::any_of(
          naming.macros, [&](const StoredMacroName& macro) { return macro.length != 0 && macro.name == name; });
      if (!name.empty() && isMacroName) {
        remembered.names[static_cast<std::size_t>((profile - 1) * kButtonsPerProfile + button - 1)] = std::move(name);
      }
    }
  }
  return remembered;
}

device::LinkResult repointMacroButtons(device::Connection& connection, const RememberedMacroButtons& remembered,
                                         const std::vector<StoredMacroName>& macros) {
  for (std::size_t i = 0; i < remembered.names.size(); ++i) {
    if (!remembered.names[i]) continue;
    const auto found = std::ranges::find_if(
        macros, [&](const StoredMacroName& macro) { return macro.length != 0 && macro.name == *remembered.names[i]; });
    // A name missing from the new directory (the deleted macro) turns the button into the key-off
    // code rather than leaving an address that now points elsewhere.
    const auto code = found == macros.end() ? kKeyOffCode : macroCode(found->address);
    const int profile = static_cast<int>(i) / kButtonsPerProfile + 1;
    const int button = static_cast<int>(i) % kButtonsPerProfile + 1;
    storeButtonCode(connection.image(), profile, button, code);
  }
  if (connection.suppressEdits()) return {};
  return WriteProfileTables(connection);
}

}  // namespace qmtr::keys
