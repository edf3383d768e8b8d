/*
 * Converts macro names between UTF-8 text and the 16-byte big-endian UTF-16 form. Encoding goes
 * through the shell's little-endian encoder and swaps each byte pair. Decoding reads units up to
 * the first zero, joins valid surrogate pairs and writes UTF-8 by hand. checkMacroName reports the
 * first rule a name breaks, and MacroNameStrToUnicode stores only names that pass it.
 */
#include "core/macros/macro_name.h"

#include <algorithm>
#include <vector>

#include "core/shell/utf16_text.h"

namespace qmtr::macros {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// C0, DEL and C1: the code points below U+00A0 that are not printed.
bool isControlCharacter(std::uint8_t lowByte) { return lowByte < 0x20 || (lowByte >= 0x7F && lowByte < 0xA0); }

void appendUtf8(std::string& text, char32_t point) {
  const auto put = [&text](unsigned value) { text.push_back(static_cast<char>(value)); };
  // These are the UTF-8 widths: below 0x80 one byte, below 0x800 two, below 0x10000 three,
  // otherwise four; U+00E9 gives C3 A9.
  if (point < 0x80) {
    put(point);
  } else if (point < 0x800) {
    put(0xC0 | (point >> 6));
    put(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    put(0xE0 | (point >> 12));
    put(0x80 | ((point >> 6) & 0x3F));
    put(0x80 | (point & 0x3F));
  } else {
    put(0xF0 | (point >> 18));
    put(0x80 | ((point >> 12) & 0x3F));
    put(0x80 | ((point >> 6) & 0x3F));
    put(0x80 | (point & 0x3F));
  }
}

std::optional<std::vector<std::uint8_t>> utf16BigEndian(std::string_view name) {
  auto bytes = shell::encodeUtf16Le(name, false);
  if (!bytes) return std::nullopt;
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) std::swap((*bytes)[i], (*bytes)[i + 1]);
  return bytes;
}

}  // namespace

std::string DecodeMacroName(std::span<const std::uint8_t, kMacroNameSize> bytes) {
  std::array<char32_t, kMacroNameUnits> units{};
  std::size_t count = 0;
  // A full name has no terminating zero, so the loop ends after eight units without one.
  for (; count < kMacroNameUnits; ++count) {
    units[count] = static_cast<char32_t>(bytes[2 * count] << 8 | bytes[2 * count + 1]);
    if (units[count] == 0) break;
  }
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const auto unit = units[i];
    if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
      // A high unit followed by a low one joins into one code point: D83D DE00 gives 0x10000 +
      // (0x3D << 10) + 0x200 = 0x1F600.
      appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      appendUtf8(text, kReplacement);
    } else {
      appendUtf8(text, unit);
    }
  }
  return text;
}

std::optional<std::string> checkMacroName(std::string_view name) {
  if (name.empty()) return "a macro name cannot be empty";
  if (name.find('\0') != std::string_view::npos) return "a macro name cannot hold a NUL character";
  const auto bytes = utf16BigEndian(name);
  if (!bytes) return "a macro name must be valid UTF-8 text";
  // A line break or tab in a name would break every list that shows it one a line.
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    // In big-endian order the high byte comes first, so only units 0x0000..0x00FF are tested, by
    // their low byte.
    if ((*bytes)[i] == 0 && isControlCharacter((*bytes)[i + 1])) {
      return "a macro name cannot hold control characters such as line breaks or tabs";
    }
  }
  // The limit is in bytes, so a character outside the basic plane takes two of the eight units.
  if (bytes->size() > kMacroNameSize) return "a macro name has at most 8 characters";
  return std::nullopt;
}

std::optional<MacroName> MacroNameStrToUnicode(std::string_view name) {
  if (checkMacroName(name)) return std::nullopt;
  const auto bytes = utf16BigEndian(name);
  MacroName stored{};
  // The array starts zeroed, so the bytes after the name are the zero padding.
  std::ranges::copy(*bytes, stored.begin());
  return stored;
}

bool nameInUse(std::span<const std::uint8_t, kMacroNameSize> bytes) { return bytes[0] != 0 || bytes[1] != 0; }

}  // namespace qmtr::macros
