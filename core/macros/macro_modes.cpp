/*
 * Maps a macro's delay and release choices to its header line, to repeat codes and back, to
 * language keys and to command-line words, and applies the input clamps. Each switch names every
 * enumerator and ends with a fallback return for values outside the enum. The parsers accept only
 * exact words and numbers inside the ranges the clamps use, so a parsed mode needs no later
 * clamping.
 */
#include "core/macros/macro_modes.h"

#include <algorithm>
#include <charconv>

namespace qmtr::macros {

// Values below 1, including 0 and negatives, become 1, and values above 65535 become 65535 before
// narrowing.
std::uint16_t clampDelayInput(long long value) {
  return static_cast<std::uint16_t>(std::clamp<long long>(value, kMinimumEditDelay, 0xFFFF));
}

std::uint8_t clampStopCountInput(long long value) {
  return static_cast<std::uint8_t>(std::clamp<long long>(value, kMinimumStopCount, kMaximumStopCount));
}

std::string headerLine(const DelayMode& mode) {
  switch (mode.kind) {
    case DelayModeKind::RealTime: return std::string(kHeaderRealTime);
    // The delay follows the two-digit prefix with no separator: a 20 ms fixed delay gives "0120".
    case DelayModeKind::DelayTime: return std::string(kHeaderDelayTime) + std::to_string(mode.delay);
    case DelayModeKind::NoDelay: return std::string(kHeaderNoDelay);
  }
  return std::string(kHeaderRealTime);
}

std::optional<std::uint8_t> repeatCode(const ReleaseMode& mode) {
  switch (mode.kind) {
    case ReleaseKind::Continue: return std::nullopt;
    case ReleaseKind::Stop: return kRepeatCodeStop;
    case ReleaseKind::StopAny: return kRepeatCodeStopAny;
    // A stored count outside 1..126 is clamped here, so the code can never be 0x7F or 0x80.
    case ReleaseKind::Count: return clampStopCountInput(mode.count);
  }
  return std::nullopt;
}

std::optional<ReleaseMode> releaseModeForRepeatCode(std::uint8_t code) {
  // Codes 0 to 0x7E are counts; 0 is below the minimum and reads as count 1.
  if (code < kRepeatCodeStopAny) {
    // The count goes through the count input, which clamps it.
    return ReleaseMode{ReleaseKind::Count, clampStopCountInput(code)};
  }
  if (code == kRepeatCodeStopAny) return ReleaseMode{ReleaseKind::StopAny};
  if (code == kRepeatCodeStop) return ReleaseMode{ReleaseKind::Stop};
  return std::nullopt;
}

std::string_view labelKey(DelayModeKind kind) {
  switch (kind) {
    case DelayModeKind::RealTime: return "Str837";
    case DelayModeKind::DelayTime: return "Str838";
    case DelayModeKind::NoDelay: return "Str839";
  }
  return {};
}

std::string_view labelKey(ReleaseKind kind) {
  switch (kind) {
    case ReleaseKind::Continue: return "Str854";
    case ReleaseKind::Stop: return "Str855";
    case ReleaseKind::StopAny: return "Str856";
    case ReleaseKind::Count: return "Str857";
  }
  return {};
}

std::string describe(const ReleaseMode& mode) {
  switch (mode.kind) {
    case ReleaseKind::Continue: return "continue";
    case ReleaseKind::Stop: return "stop";
    case ReleaseKind::StopAny: return "stop-any";
    case ReleaseKind::Count: return "count:" + std::to_string(mode.count);
  }
  return {};
}

std::string describe(const DelayMode& mode) {
  switch (mode.kind) {
    case DelayModeKind::RealTime: return "real-time";
    case DelayModeKind::DelayTime: return "delay:" + std::to_string(mode.delay);
    case DelayModeKind::NoDelay: return "none";
  }
  return {};
}

std::optional<ReleaseMode> parseReleaseMode(std::string_view text) {
  if (text == "continue") return ReleaseMode{ReleaseKind::Continue};
  if (text == "stop") return ReleaseMode{ReleaseKind::Stop};
  if (text == "stop-any") return ReleaseMode{ReleaseKind::StopAny};
  constexpr std::string_view kCountPrefix = "count:";
  if (!text.starts_with(kCountPrefix)) return std::nullopt;
  text.remove_prefix(kCountPrefix.size());
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the rest of the text and lie in 1..126, so "count:0", "count:127" and
  // "count:5x" are refused.
  if (error != std::errc() || end != text.data() + text.size() || value < kMinimumStopCount ||
      value > kMaximumStopCount) {
    return std::nullopt;
  }
  return ReleaseMode{ReleaseKind::Count, static_cast<std::uint8_t>(value)};
}

std::optional<DelayMode> parseDelayMode(std::string_view text) {
  // Modes without a fixed delay carry the minimum delay as their unused delay value.
  if (text == "recorded" || text == "real-time") return DelayMode{DelayModeKind::RealTime, kMinimumEditDelay};
  if (text == "none") return DelayMode{DelayModeKind::NoDelay, kMinimumEditDelay};
  // Either prefix is read the same way; after a match the function returns, so the second prefix
  // is never tried on what is left.
  for (const std::string_view prefix : {"fixed:", "delay:"}) {
    if (!text.starts_with(prefix)) continue;
    text.remove_prefix(prefix.size());
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < kMinimumEditDelay || value > 0xFFFF) {
      return std::nullopt;
    }
    return DelayMode{DelayModeKind::DelayTime, static_cast<std::uint16_t>(value)};
  }
  return std::nullopt;
}

}  // namespace qmtr::macros
