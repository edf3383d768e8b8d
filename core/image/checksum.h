#pragma once
// The checksum rule shared by the four sections and the controller-LED
// settings: (sum of every byte but the last, modulo 256) XOR 0x5A, kept in
// the last byte.

#include <cstdint>
#include <numeric>
#include <span>

namespace qmtr::image {

inline constexpr std::uint8_t kChecksumKey = 0x5A;

constexpr std::uint8_t computeChecksum(std::span<const std::uint8_t> section) {
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < section.size(); ++i) sum += section[i];
  return static_cast<std::uint8_t>((sum & 0xFFu) ^ kChecksumKey);
}

constexpr bool checksumValid(std::span<const std::uint8_t> section) {
  return !section.empty() && section.back() == computeChecksum(section);
}

constexpr void storeChecksum(std::span<std::uint8_t> section) {
  if (!section.empty()) section.back() = computeChecksum(section);
}

}  // namespace qmtr::image
