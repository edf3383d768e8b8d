/*
 * Routes the engineer's data-memory reads and writes straight to the connection's transport, one
 * call per request, and parses the address text through the shared hexadecimal reader.
 */
#include "core/engineer/data_memory.h"

#include <array>

#include "core/engineer/hex_text.h"

namespace qmtr::engineer {

namespace {

struct DataByte {
  std::uint16_t address;
  std::uint8_t value;
};
constexpr std::array<DataByte, 3> kChangeSequence{{{0x7241, 1}, {0x7242, 6}, {0x7243, 1}}};

}  // namespace

std::optional<std::uint16_t> parseDataAddress(std::string_view text) {
  // One to four digits are accepted, so "7" gives 0x0007 and "7241" gives 0x7241; four hexadecimal
  // digits always fit the 16-bit result.
  return parseHexDigits(text, 1, 4);
}

device::XDataAnswer readDataMemory(device::Connection& connection, std::uint16_t address) {
  return connection.transport().ReadXData(address);
}

device::LinkResult writeDataMemory(device::Connection& connection, std::uint16_t address, std::uint8_t value) {
  return connection.transport().WriteXData(address, value);
}

device::LinkResult changeDataMemory(device::Connection& connection) {
  device::LinkResult result;
  // The array order is the send order; andThen makes each write depend on the one before.
  for (const auto& byte : kChangeSequence) {
    result.andThen([&] { return connection.transport().WriteXData(byte.address, byte.value); });
  }
  return result;
}

}  // namespace qmtr::engineer
