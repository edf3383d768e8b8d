/*
 * Converts between UTF-16 LE bytes and UTF-8 text. decodeUtf16Le reads two-byte units, joins
 * surrogate pairs into code points and writes each code point as UTF-8. encodeUtf16Le reads code
 * points with the strict nextCodePoint and writes units, splitting code points from 0x10000 up
 * into a surrogate pair. codePointCount needs no decoding: it counts the bytes that are not UTF-8
 * continuation bytes.
 */
#include "core/shell/utf16_text.h"

namespace qmtr::shell {
namespace {

constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateEnd = 0xE000;
constexpr char32_t kSupplementaryFirst = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isHighSurrogate(char32_t unit) { return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst; }
bool isLowSurrogate(char32_t unit) { return unit >= kLowSurrogateFirst && unit < kSurrogateEnd; }

void appendUtf8(std::string& out, char32_t cp) {
  // Each part is cut to its low eight bits before it is stored.
  auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(static_cast<unsigned char>(byte))); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < kSupplementaryFirst) {
    // The three-byte form covers up to 0xFFFF: U+20AC gives E2 82 AC.
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

void appendUtf16Le(std::vector<std::uint8_t>& out, char32_t unit) {
  // Writes the low byte first; callers pass only units below 0x10000.
  out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

// Reads one code point from valid UTF-8 at `pos`, advancing it; nullopt on
// malformed, overlong or surrogate sequences.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
  // Expects pos inside text; pos moves only when a code point is returned.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07u, minimum = kSupplementaryFirst;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is refused.
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3Fu);
  }
  // The minimum rejects overlong forms: C0 80 would give 0, which is below 0x80. Values above
  // 0x10FFFF and the surrogate range D800..DFFF are refused as well.
  if (cp < minimum || cp > kLastCodePoint || (cp >= kHighSurrogateFirst && cp < kSurrogateEnd)) {
    return std::nullopt;
  }
  pos += length;
  return cp;
}

}  // namespace

std::optional<std::string> decodeUtf16Le(std::span<const std::uint8_t> bytes) {
  // The byte-order mark is recognised only at the very start.
  if (bytes.size() >= 2 && bytes[0] == kUtf16LeBom[0] && bytes[1] == kUtf16LeBom[1]) {
    bytes = bytes.subspan(2);
  }
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const char32_t unit = bytes[i] | (static_cast<char32_t>(bytes[i + 1]) << 8);
    if (isLowSurrogate(unit)) return std::nullopt;
    if (!isHighSurrogate(unit)) {
      appendUtf8(out, unit);
      continue;
    }
    // A high surrogate needs two more bytes, and they must hold a low surrogate.
    if (i + 3 >= bytes.size()) return std::nullopt;
    const char32_t low = bytes[i + 2] | (static_cast<char32_t>(bytes[i + 3]) << 8);
    if (!isLowSurrogate(low)) return std::nullopt;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step of 2 skips the low
    // unit.
    appendUtf8(out, kSupplementaryFirst + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
    i += 2;
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> encodeUtf16Le(std::string_view utf8, bool withBom) {
  std::vector<std::uint8_t> out;
  // Each UTF-8 byte yields at most two UTF-16 bytes, so twice the length plus the mark never needs
  // to grow.
  out.reserve(utf8.size() * 2 + 2);
  if (withBom) out.assign(std::begin(kUtf16LeBom), std::end(kUtf16LeBom));
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto cp = nextCodePoint(utf8, pos);
    if (!cp) return std::nullopt;
    if (*cp < kSupplementaryFirst) {
      appendUtf16Le(out, *cp);
    } else {
      const char32_t offset = *cp - kSupplementaryFirst;
      // U+1F600 has offset 0xF600 and is written as D83D, then DE00.
      appendUtf16Le(out, kHighSurrogateFirst + (offset >> 10));
      appendUtf16Le(out, kLowSurrogateFirst + (offset & 0x3FF));
    }
  }
  return out;
}

std::size_t codePointCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) {
    // On "é" (C3 A9) only C3 counts, giving 1.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace qmtr::shell
