/*
 * Converts text on the command line. It reads numbers in decimal or 0x hexadecimal, optionally
 * bounded, and hex byte strings with separators. It also writes bytes back as spaced hex and
 * offset-prefixed dumps, and renders JSON either as indented "key: value" text or dumped JSON.
 * Every parser returns an empty optional rather than a partial value.
 */
#include <charconv>
#include <cstdio>

#include "cli/cli_context.h"

namespace qmtr::cli {

std::optional<unsigned long> parseNumber(std::string_view text) {
  int base = 10;
  // The size check leaves a bare "0x" in base 10, where parsing stops at 'x' and fails; "0x1F"
  // gives 31.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Requiring the parse to reach the end rejects trailing text such as "12a"; an out-of-range
  // value also fails.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<unsigned long> parseNumberIn(std::string_view text, unsigned long low, unsigned long high) {
  const auto value = parseNumber(text);
  // Both bounds are inclusive: "0x10" with a range of 0 to 15 is refused.
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    // Separators may appear anywhere: "0A:FF" gives {0x0A, 0xFF}, while "0A:ff, 3" leaves five
    // digits and is refused.
    if (c == ' ' || c == '\t' || c == ':' || c == ',') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits.push_back(c);
  }
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    unsigned value = 0;
    // The result is not checked because both characters were already verified as hex digits.
    std::from_chars(digits.data() + i, digits.data() + i + 2, value, 16);
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

std::string spacedHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  char piece[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Four characters hold " XX" and the terminator; {0x0A, 0xFF} becomes "0A FF".
    std::snprintf(piece, sizeof piece, i == 0 ? "%02X" : " %02X", bytes[i]);
    text += piece;
  }
  return text;
}

std::string hexDump(std::span<const std::uint8_t> bytes, std::size_t firstOffset) {
  std::string text;
  char offset[16];
  for (std::size_t row = 0; row < bytes.size(); row += 16) {
    // Offsets are decimal, padded to four digits: with firstOffset 256, the second row starts
    // "0272: ".
    std::snprintf(offset, sizeof offset, "%04zu: ", firstOffset + row);
    text += offset;
    text += spacedHex(bytes.subspan(row, std::min<std::size_t>(16, bytes.size() - row)));
    text += '\n';
  }
  return text;
}

// The text form of a result: "key: value" lines, nested objects indented,
// lists of objects one item a line.
std::string jsonAsText(const Json& json, const std::string& indent) {
  std::string text;
  for (const auto& [key, value] : json.items()) {
    // An array is treated as a list of objects when its first item is an object; each item then
    // goes on its own line as field=value pairs. Other arrays print on one line.
    if (value.is_object() || (value.is_array() && !value.empty() && value.front().is_object())) {
      text += indent + key + ":\n";
      if (value.is_object()) {
        text += jsonAsText(value, indent + "  ");
      } else {
        for (const auto& item : value) {
          std::string line;
          for (const auto& [field, part] : item.items()) line += " " + field + "=" + (part.is_string() ? part.get<std::string>() : jsonText(part));
          text += indent + " " + line + "\n";
        }
      }
    } else if (value.is_array()) {
      text += indent + key + ":";
      for (const auto& item : value) text += " " + (item.is_string() ? item.get<std::string>() : jsonText(item));
      text += "\n";
    } else {
      text += indent + key + ": " + (value.is_string() ? value.get<std::string>() : jsonText(value)) + "\n";
    }
  }
  return text;
}

std::string jsonText(const Json& json, int indent) {
  // Invalid UTF-8 in strings is replaced rather than throwing.
  return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qmtr::cli
