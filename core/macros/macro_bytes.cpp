/*
 * Classifies the bytes of the macro byte form. eventLength maps an event's first byte to the
 * number of bytes it spans, and MeasureMacro steps through a body with it until it meets an end
 * byte or a byte that is no event code.
 */
#include "core/macros/macro_bytes.h"

#include <algorithm>
#include <array>

namespace qmtr::macros {

namespace {

constexpr std::array kButtonBits{button_bit::kLeft, button_bit::kRight, button_bit::kMiddle,
                                 button_bit::kForward, button_bit::kBackward};
constexpr std::array kModifierBits{modifier_bit::kCtrl, modifier_bit::kShift, modifier_bit::kAlt,
                                   modifier_bit::kLeftWindows, modifier_bit::kRightWindows};

}  // namespace

bool isButtonDown(std::uint8_t byte) {
  // A button byte carries exactly one bit over its base: 0xA0 + kMiddle (0x04) gives 0xA4, while a
  // byte with two bits set, such as 0xA3, is no event.
  return std::ranges::any_of(kButtonBits, [byte](std::uint8_t bit) { return byte == event::kButtonDownBase + bit; });
}

bool isButtonUp(std::uint8_t byte) {
  return std::ranges::any_of(kButtonBits, [byte](std::uint8_t bit) { return byte == event::kButtonUpBase + bit; });
}

bool isModifierBit(std::uint8_t bit) { return std::ranges::find(kModifierBits, bit) != kModifierBits.end(); }

std::optional<std::size_t> eventLength(std::uint8_t firstByte) {
  switch (firstByte) {
    case event::kEnd:
    case event::kRepeatEnd:
      return 1;
    case event::kModifierDown:
    case event::kModifierUp:
    case event::kKeyDown:
    case event::kKeyUp:
    case event::kRepeatStart:
      return 2;
    case event::kMove:
      return kMoveEventLength;
    case event::kDelay:
      return kDelayEventLength;
    default:
      break;
  }
  if (isButtonDown(firstByte) || isButtonUp(firstByte)) return 1;
  return std::nullopt;
}

std::optional<std::size_t> MeasureMacro(std::span<const std::uint8_t> body, std::size_t limit) {
  const auto end = std::min(limit, body.size());
  std::size_t offset = 0;
  while (offset < end) {
    const auto byte = body[offset];
    const auto length = eventLength(byte);
    // An end byte and an unknown byte both end the walk and count themselves, so the result is
    // offset + 1.
    if (byte == event::kEnd || !length) return offset + 1;
    // A multi-byte event may step past `end`, and the loop then stops and reports nothing: a delay
    // code at offset 255 of a 256-byte body moves the offset to 258.
    offset += *length;
  }
  return std::nullopt;
}

}  // namespace qmtr::macros
