#pragma once
// Fixed English names of keyboard usages, whatever the window's language:
// they caption keyboard codes ("Ctrl+Shift+A") and match the names the
// keyboard capture gives the same keys.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qmtr::keys {

// KeyUsageName: empty for a usage that has no name.
std::string_view KeyUsageName(std::uint8_t usage);

// The usage a name stands for (case-insensitive), for typed key combinations.
std::optional<std::uint8_t> usageForKeyName(std::string_view name);

}  // namespace qmtr::keys
