#include "core/macros/macro_button_links.h"

#include <algorithm>

#include "core/image/checksum.h"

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

device::LinkResult sendProfileTables(device::Connection& connection) {
  auto& image = connection.image();
  image::storeChecksum(image.profile1);
  image::storeChecksum(image.profile2);
  std::array<std::uint8_t, image::kBothProfiles.size> tables{};
  std::ranges::copy(image.profile1, tables.begin());
  std::ranges::copy(image.profile2, tables.begin() + image::kProfile1Section.size);
  return connection.transport().WriteImageRange(image::kBothProfiles.offset, tables);
}

}  // namespace qmtr::macros
