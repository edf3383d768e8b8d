#pragma once
// Keeping buttons on their macros when a stored macro is deleted: the
// macros behind it move down, so their addresses change.
//
// The macro page runs, in order:
//   auto kept = rememberMacroButtons(image, naming);        // before the deletion
//   ... delete the entry, re-pack the area, rebuild the directory ...
//   auto link = repointMacroButtons(connection, kept, newDirectory);
//   ... then WriteMacroBlock as two 328-byte halves (unless edits are suppressed).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/device/connection.h"
#include "core/keys/key_function_name.h"
#include "core/keys/profile_tables.h"

namespace qmtr::keys {

// For each of the 24 buttons (profile 1 first), the name of the stored macro it plays.
struct RememberedMacroButtons {
  std::array<std::optional<std::string>, kProfileCount * kButtonsPerProfile> names;
};

// rememberMacroButtons, run before the deletion with the directory as it still
// is. Only buttons that play a stored macro are remembered: a button whose
// other function happens to share a macro's name is left alone.
RememberedMacroButtons rememberMacroButtons(const image::ConfigurationImage& image, const KeyNamingInputs& naming);

// repointMacroButtons, run after the directory was rebuilt: each
// remembered button plays its macro at the macro's new address, or nothing
// ("00000000") when its macro is gone; then the tables are written unless
// edits are suppressed. The macro block is the caller's to write.
device::LinkResult repointMacroButtons(device::Connection& connection, const RememberedMacroButtons& remembered,
                                         const std::vector<StoredMacroName>& macros);

}  // namespace qmtr::keys
