#pragma once
// The engineer edits take plain hexadecimal digits of a fixed width: no
// sign, no "0x", no spaces.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qmtr::engineer {

// `minDigits`..`maxDigits` hexadecimal digits (either case); nothing otherwise.
constexpr std::optional<std::uint16_t> parseHexDigits(std::string_view text, std::size_t minDigits,
                                                      std::size_t maxDigits) {
  if (text.size() < minDigits || text.size() > maxDigits || text.empty()) return std::nullopt;
  std::uint16_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = static_cast<std::uint16_t>(value * 16 + digit);
  }
  return value;
}

}  // namespace qmtr::engineer
