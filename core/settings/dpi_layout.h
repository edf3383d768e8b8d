#pragma once
// Where the DPI levels live in the image.

#include <cstddef>
#include <cstdint>

namespace qmtr::settings {

inline constexpr int kDpiLevels = 8;

namespace dpi_offset {
inline constexpr std::size_t kLevelCount = 43;      // levels in use minus one, 0..7
inline constexpr std::size_t kFirstValuePair = 44;  // levels 1-2, 3-4, 5-6, 7-8: odd level in the low nibble
inline constexpr std::size_t kFirstColour = 87;     // level n at 87 + 3(n-1): red, green, blue
inline constexpr std::size_t kCurrentLevel = 166;   // level n stored as n-1
}  // namespace dpi_offset

constexpr std::size_t dpiValueByteOffset(int level) {
  return dpi_offset::kFirstValuePair + static_cast<std::size_t>((level - 1) / 2);
}
constexpr bool dpiLevelInLowNibble(int level) { return level % 2 == 1; }
constexpr int dpiPartnerLevel(int level) { return dpiLevelInLowNibble(level) ? level + 1 : level - 1; }
constexpr std::size_t dpiColourOffset(int level) {
  return dpi_offset::kFirstColour + 3 * static_cast<std::size_t>(level - 1);
}
// The byte of a level pair: each level's index in its own nibble.
constexpr std::uint8_t dpiValueByte(int level, int index, int partnerIndex) {
  const auto low = dpiLevelInLowNibble(level) ? index : partnerIndex;
  const auto high = dpiLevelInLowNibble(level) ? partnerIndex : index;
  return static_cast<std::uint8_t>((low & 0x0F) | (high & 0x0F) << 4);
}

static_assert(dpiValueByteOffset(3) == 45 && dpiValueByteOffset(8) == 47);
static_assert(dpiColourOffset(8) == 108);
static_assert(dpiValueByte(3, 4, 10) == 0xA4);

}  // namespace qmtr::settings
