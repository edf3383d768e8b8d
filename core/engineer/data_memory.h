#pragma once
// Direct reads and writes of the controller's data memory, for an engineer
// who knows its addresses.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/device/connection.h"

namespace qmtr::engineer {

// Where the address edit starts.
inline constexpr std::uint16_t kDefaultDataAddress = 0x7241;

// Up to four hexadecimal digits; nothing for an empty or longer text.
std::optional<std::uint16_t> parseDataAddress(std::string_view text);

device::XDataAnswer readDataMemory(device::Connection& connection, std::uint16_t address);
device::LinkResult writeDataMemory(device::Connection& connection, std::uint16_t address, std::uint8_t value);

// The controller's fixed change sequence: 1 at 0x7241, 6 at 0x7242, 1 at
// 0x7243, in that order; nothing more is sent after a failed write.
device::LinkResult changeDataMemory(device::Connection& connection);

}  // namespace qmtr::engineer
