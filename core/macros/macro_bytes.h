#pragma once
// The byte form every macro takes: in the PC library, in the mouse's macro
// area, in export files and in the gun presets. An event's first byte says
// what it is and how many bytes it spans; a byte that is no event code ends
// the macro wherever it stands.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace qmtr::macros {

namespace event {
inline constexpr std::uint8_t kEnd = 0x00;
inline constexpr std::uint8_t kModifierDown = 0x81;
inline constexpr std::uint8_t kModifierUp = 0x01;
inline constexpr std::uint8_t kKeyDown = 0x82;
inline constexpr std::uint8_t kKeyUp = 0x02;
inline constexpr std::uint8_t kButtonDownBase = 0xA0;  // + button bit
inline constexpr std::uint8_t kButtonUpBase = 0x20;    // + button bit
inline constexpr std::uint8_t kMove = 0x04;
inline constexpr std::uint8_t kDelay = 0xFE;
inline constexpr std::uint8_t kRepeatStart = 0xFD;
inline constexpr std::uint8_t kRepeatEnd = 0xFC;
}  // namespace event

// The byte after a modifier event: one bit per event.
namespace modifier_bit {
inline constexpr std::uint8_t kCtrl = 0x01;
inline constexpr std::uint8_t kShift = 0x02;
inline constexpr std::uint8_t kAlt = 0x04;
inline constexpr std::uint8_t kLeftWindows = 0x08;
inline constexpr std::uint8_t kRightWindows = 0x80;
}  // namespace modifier_bit

namespace button_bit {
inline constexpr std::uint8_t kLeft = 0x01;
inline constexpr std::uint8_t kRight = 0x02;
inline constexpr std::uint8_t kMiddle = 0x04;
inline constexpr std::uint8_t kForward = 0x08;
inline constexpr std::uint8_t kBackward = 0x10;
}  // namespace button_bit

inline constexpr std::size_t kDelayEventLength = 3;
inline constexpr std::size_t kMoveEventLength = 3;
inline constexpr std::uint16_t kMaximumDelay = 0xFFFF;

// A library record's body, and the longest macro anything may hold.
inline constexpr std::size_t kMacroBodySize = 256;

bool isButtonDown(std::uint8_t byte);
bool isButtonUp(std::uint8_t byte);
bool isModifierBit(std::uint8_t bit);

// How many bytes the event starting with `firstByte` spans; nothing when the
// byte is no event code (such a byte ends a macro). The end byte spans 1.
std::optional<std::size_t> eventLength(std::uint8_t firstByte);

// `MeasureMacro`: the number of bytes up to and including the end byte. A byte
// that is no event code counts as the end byte. Nothing when the walk passes
// `limit` (or the end of `body`) before an end byte.
std::optional<std::size_t> MeasureMacro(std::span<const std::uint8_t> body,
                                        std::size_t limit = kMacroBodySize);

}  // namespace qmtr::macros
