#pragma once
// The wire format: 8-byte feature reports (command frames 0x40, data frames
// and answers 0x41) and the mouse's status input reports (0x42).

#include <array>
#include <cstddef>
#include <cstdint>

namespace qmtr::device {

inline constexpr std::uint8_t kCommandReportId = 0x40;
inline constexpr std::uint8_t kDataReportId = 0x41;
inline constexpr std::uint8_t kStatusReportId = 0x42;

inline constexpr std::size_t kFeatureReportLength = 8;
inline constexpr std::size_t kPayloadLength = 7;       // data bytes per data frame or answer
inline constexpr std::size_t kSectionPieceLength = 3;  // image bytes per command-5 frame
inline constexpr std::size_t kStatusByteIndex = 3;

using Frame = std::array<std::uint8_t, kFeatureReportLength>;
using Payload = std::array<std::uint8_t, kPayloadLength>;

enum class Command : std::uint8_t {
  WriteXData = 1,
  ReadXData = 2,
  WriteImageBytes = 5,  // sub-code 0: 1..3 bytes, sub-code 1: four bytes
  ReadImageShort = 6,
  WriteImageRange = 7,
  ReadImageRange = 9,
  DeviceInfo = 13,
  Reconnect = 14,
};

inline constexpr std::uint8_t kWriteBytesSubCode = 0;
inline constexpr std::uint8_t kWriteQuadSubCode = 1;

// Ranges travel in pieces of k bytes; every piece but the last is full.
constexpr std::size_t pieceCount(std::size_t count, std::size_t k) {
  return count / k + (count % k > 0 ? 1 : 0);
}

constexpr std::size_t pieceLength(std::size_t count, std::size_t k, std::size_t index) {
  const bool last = index + 1 == pieceCount(count, k);
  return last && count % k > 0 ? count % k : k;
}

constexpr std::uint8_t highByte(unsigned value) { return static_cast<std::uint8_t>((value >> 8) & 0xFFu); }
constexpr std::uint8_t lowByte(unsigned value) { return static_cast<std::uint8_t>(value & 0xFFu); }

static_assert(pieceCount(7, 7) == 1 && pieceCount(8, 7) == 2 && pieceCount(0, 7) == 0);
static_assert(pieceCount(164, 3) == 55 && pieceLength(164, 3, 54) == 2);
static_assert(pieceCount(2048, 7) == 293 && pieceLength(2048, 7, 292) == 4);

}  // namespace qmtr::device
