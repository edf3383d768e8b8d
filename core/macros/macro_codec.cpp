/*
 * Converts between event lines and macro bytes. Encoding joins each line's bytes after the header
 * line, optionally inside a repeat wrapper, and ends with the end byte. Decoding walks the bytes
 * with eventLength and turns events back into lines. It derives the header's delay mode from the
 * first four delays and the release mode from the repeat code. viewMacro decodes for display and
 * skips macros of one byte or less.
 */
#include "core/macros/macro_codec.h"

#include <algorithm>
#include <array>

#include "core/keys/key_usage_names.h"
#include "core/macros/macro_bytes.h"

namespace qmtr::macros {

namespace {

// The header reflects the first four delays of a macro.
constexpr std::size_t kDelaysForHeader = 4;

DelayMode delayModeFrom(const std::array<std::uint16_t, kDelaysForHeader>& delays) {
  // Slots past the delays seen stay 0. Delays of 50 and 50 give {50, 50, 0, 0}, which is neither
  // all zero nor all equal, so the mode is RealTime; a macro with no delay is NoDelay.
  if (std::ranges::all_of(delays, [](std::uint16_t delay) { return delay == 0; })) {
    return {DelayModeKind::NoDelay};
  }
  if (std::ranges::all_of(delays, [&](std::uint16_t delay) { return delay == delays[0]; })) {
    return {DelayModeKind::DelayTime, delays[0]};
  }
  return {DelayModeKind::RealTime};
}

}  // namespace

std::vector<std::uint8_t> EncodeMacroLines(const EventLines& lines, const ReleaseMode& release) {
  std::vector<std::uint8_t> bytes;
  const auto code = repeatCode(release);
  // With a repeat code the result is FD, the code, the events, FC, then the end byte: two 2-byte
  // events make 8 bytes.
  if (code) bytes.insert(bytes.end(), {event::kRepeatStart, *code});
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto eventBytes = lineBytes(lines[i]);
    bytes.insert(bytes.end(), eventBytes.begin(), eventBytes.end());
  }
  if (code) bytes.push_back(event::kRepeatEnd);
  bytes.push_back(event::kEnd);
  return bytes;
}

DecodedMacro DecodeMacroBytes(std::span<const std::uint8_t> bytes) {
  DecodedMacro decoded;
  std::array<std::uint16_t, kDelaysForHeader> delays{};
  std::size_t delaysSeen = 0;
  std::optional<std::uint8_t> repeat;
  EventLines events;

  // The end byte itself is not visited.
  const auto limit = bytes.empty() ? 0 : bytes.size() - 1;
  std::size_t offset = 0;
  while (offset < limit) {
    const auto first = bytes[offset];
    const auto length = eventLength(first);
    // An event that would run into the last byte counts as cut short and stops the walk, as does
    // an unknown byte or an early end byte.
    if (!length || first == event::kEnd || offset + *length > limit) break;
    switch (first) {
      case event::kModifierDown:
      case event::kModifierUp:
        if (auto line = modifierLine(first == event::kModifierDown, bytes[offset + 1])) {
          events.push_back(std::move(*line));
        }
        break;
      case event::kKeyDown:
      case event::kKeyUp: {
        const auto usage = bytes[offset + 1];
        events.push_back(keyLine(first == event::kKeyDown, keys::KeyUsageName(usage), usage));
        break;
      }
      case event::kMove:
        events.push_back(moveLine(static_cast<std::int8_t>(bytes[offset + 1]),
                                  static_cast<std::int8_t>(bytes[offset + 2])));
        break;
      case event::kDelay: {
        // The high byte comes first: in {0xFE, 0x01, 0xF4, 0x00} the limit is 3 and the delay ends
        // exactly there, so it is read as 500.
        const auto delay = static_cast<std::uint16_t>(bytes[offset + 1] << 8 | bytes[offset + 2]);
        events.push_back(delayLine(delay));
        if (delaysSeen < kDelaysForHeader) delays[delaysSeen++] = delay;
        break;
      }
      case event::kRepeatStart:
        // The repeat code only sets the release mode; neither wrapper byte becomes a line.
        repeat = bytes[offset + 1];
        break;
      case event::kRepeatEnd:
        break;
      default:
        if (auto line = buttonLine(first)) events.push_back(std::move(*line));
        break;
    }
    offset += *length;
  }

  decoded.delayMode = delayModeFrom(delays);
  decoded.lines.reserve(events.size() + 1);
  decoded.lines.push_back(headerLine(decoded.delayMode));
  std::ranges::move(events, std::back_inserter(decoded.lines));
  // Without a repeat code the mode is Continue.
  decoded.releaseMode = repeat ? releaseModeForRepeatCode(*repeat) : ReleaseMode{ReleaseKind::Continue};
  return decoded;
}

MacroView viewMacro(std::span<const std::uint8_t> bytes) {
  MacroView view;
  // An empty span or a lone end byte gives no lines and leaves both modes unset.
  if (bytes.size() <= 1) return view;
  auto decoded = DecodeMacroBytes(bytes);
  view.lines = std::move(decoded.lines);
  view.delayMode = decoded.delayMode;
  view.releaseMode = decoded.releaseMode;
  return view;
}

}  // namespace qmtr::macros
