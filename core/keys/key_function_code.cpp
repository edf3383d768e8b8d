/*
 * Converts between a four-byte key function code and its eight-digit hexadecimal text, with
 * hexByte as the shared two-digit formatter.
 */
#include "core/keys/key_function_code.h"

namespace qmtr::keys {

namespace {

std::optional<std::uint8_t> hexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<std::uint8_t>(digit - '0');
  if (digit >= 'A' && digit <= 'F') return static_cast<std::uint8_t>(digit - 'A' + 10);
  if (digit >= 'a' && digit <= 'f') return static_cast<std::uint8_t>(digit - 'a' + 10);
  return std::nullopt;
}

}  // namespace

std::string hexByte(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The high nibble selects the first digit: 0xA5 gives "A5".
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string KeyFunctionCode::text() const {
  std::string text;
  for (const auto byte : bytes) text += hexByte(byte);
  return text;
}

std::optional<KeyFunctionCode> KeyFunctionCode::fromText(std::string_view text) {
  // Checking the length first keeps every index read below inside the text.
  if (text.size() != 8) return std::nullopt;
  KeyFunctionCode code;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto high = hexDigit(text[2 * i]);
    const auto low = hexDigit(text[2 * i + 1]);
    if (!high || !low) return std::nullopt;
    // Digits pair up high nibble first, so "0201a400" gives the bytes 02, 01, A4, 00.
    code.bytes[i] = static_cast<std::uint8_t>(*high << 4 | *low);
  }
  return code;
}

KeyFunctionCode KeyFunctionCode::fromBytes(std::span<const std::uint8_t> fourBytes) {
  KeyFunctionCode code;
  // A span shorter than four leaves the remaining bytes at 0; bytes past the fourth are ignored.
  for (std::size_t i = 0; i < 4 && i < fourBytes.size(); ++i) code.bytes[i] = fourBytes[i];
  return code;
}

}  // namespace qmtr::keys
