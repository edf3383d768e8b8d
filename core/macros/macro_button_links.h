#pragma once
// Where the stored macros meet the button tables. Re-pointing buttons after
// a deletion and writing both tables belong to the button assignment; this
// file hands it the directory in its terms and adds the one table write the
// addition needs.

#include <vector>

#include "core/device/connection.h"
#include "core/keys/key_function_name.h"
#include "core/macros/macro_directory.h"

namespace qmtr::macros {

// The fifteen directory entries as button naming reads them.
std::vector<keys::StoredMacroName> storedMacroNames(const MacroDirectory& directory);

// What naming needs to find the stored macro a button plays.
keys::KeyNamingInputs macroNaming(const device::Connection& connection, const MacroDirectory& directory);

// Everything that names a button's code as the copy holds it: the stored
// macros, the fire keys of the identity block and the language's names.
keys::KeyNamingInputs buttonNaming(device::Connection& connection, const shell::LanguageTable& language);

// The write "Add to Mouse" makes before the macro block: both profile
// checksums recomputed and the 98 bytes of the two profile sections sent to
// image 192, nothing read back.
device::LinkResult sendProfileTables(device::Connection& connection);

}  // namespace qmtr::macros
