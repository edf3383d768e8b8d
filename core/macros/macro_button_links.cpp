/*
 * Adapts the macro directory and the connection's image to the key module's naming inputs, and
 * hands the profile-table write to that module's sendProfileSections. storedMacroNames lists all
 * fifteen entries, free ones included with length 0. macroNaming uses the directory it is given,
 * while buttonNaming reads the connection's image.
 */
#include "core/macros/macro_button_links.h"

#include <algorithm>

#include "core/image/checksum.h"
#include "core/keys/code_parameters.h"
#include "core/keys/key_context.h"
#include "core/keys/profile_tables.h"

namespace qmtr::macros {

std::vector<keys::StoredMacroName> storedMacroNames(const MacroDirectory& directory) {
  std::vector<keys::StoredMacroName> names;
  for (const auto& entry : directory.entries) names.push_back({entry.address, entry.length, entry.displayName()});
  return names;
}

keys::KeyNamingInputs macroNaming(const device::Connection& connection, const MacroDirectory& directory) {
  keys::KeyNamingInputs naming;
  naming.interfaceType = connection.deviceInterfaceType();
  naming.macros = storedMacroNames(directory);
  return naming;
}

keys::KeyNamingInputs buttonNaming(device::Connection& connection, const shell::LanguageTable& language) {
  return keys::imageNaming(connection.image(), connection.deviceInterfaceType(), language);
}

device::LinkResult sendProfileTables(device::Connection& connection) { return keys::sendProfileSections(connection); }

}  // namespace qmtr::macros
