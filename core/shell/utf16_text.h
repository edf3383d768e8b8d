#pragma once
// Conversions between the UTF-16 LE bytes the language tables are stored in
// and the UTF-8 text the rest of the program works with.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qmtr::shell {

inline constexpr std::uint8_t kUtf16LeBom[2] = {0xFF, 0xFE};

// Decodes UTF-16 LE bytes into UTF-8. A leading byte-order mark FF FE is
// skipped; without it the bytes are still read as UTF-16 LE. Refuses (nullopt)
// an odd number of bytes and surrogates that do not pair up, so a damaged
// table is never half read.
std::optional<std::string> decodeUtf16Le(std::span<const std::uint8_t> bytes);

// Encodes UTF-8 text as UTF-16 LE, with the byte-order mark first when asked.
// Refuses text that is not valid UTF-8.
std::optional<std::vector<std::uint8_t>> encodeUtf16Le(std::string_view utf8, bool withBom);

// Number of Unicode code points in valid UTF-8 text (what a user counts as
// characters in a caption).
std::size_t codePointCount(std::string_view utf8);

}  // namespace qmtr::shell
