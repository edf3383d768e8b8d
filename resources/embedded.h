#pragma once
// Resources built into the program, looked up by their names.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qmtr::resources {

std::optional<std::span<const std::uint8_t>> find(std::string_view name);
std::vector<std::string_view> names();

}  // namespace qmtr::resources
