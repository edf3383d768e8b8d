#pragma once
// The two choices a macro carries besides its events. The release mode
// decides whether the events are wrapped in a repeat pair; the delay mode
// decides how a recording makes its delays and is remembered in the header
// line of the event lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmtr::macros {

enum class DelayModeKind {
  RealTime,   // `rb_RecDelay`: the pauses as they happened
  DelayTime,  // `rb_DelayTime`: one fixed delay, `Edt_Delay`
  NoDelay,    // `rb_NoDelay`
};

struct DelayMode {
  DelayModeKind kind = DelayModeKind::RealTime;
  std::uint16_t delay = 1;  // `Edt_Delay`, milliseconds 1..65535
  friend bool operator==(const DelayMode&, const DelayMode&) = default;
};

enum class ReleaseKind {
  Continue,  // `rb_ReleaseContinue`: no wrapper
  Stop,      // `rb_ReleaseStop`: FD 80 ... FC
  StopAny,   // `rb_ReleaseStopEnter`: FD 7F ... FC
  Count,     // `rb_ReleaseStopCount`: FD n ... FC, n = `Edt_StopCount`
};

struct ReleaseMode {
  ReleaseKind kind = ReleaseKind::Continue;
  std::uint8_t count = 1;  // `Edt_StopCount`, 1..126; used by Count only
  friend bool operator==(const ReleaseMode&, const ReleaseMode&) = default;
};

inline constexpr std::uint8_t kRepeatCodeStopAny = 0x7F;
inline constexpr std::uint8_t kRepeatCodeStop = 0x80;
inline constexpr std::uint8_t kMinimumStopCount = 1;
inline constexpr std::uint8_t kMaximumStopCount = 126;
inline constexpr std::uint16_t kMinimumEditDelay = 1;

// Header lines of the event lines, by delay mode.
inline constexpr std::string_view kHeaderRealTime = "10";
inline constexpr std::string_view kHeaderDelayTime = "01";  // followed by the delay
inline constexpr std::string_view kHeaderNoDelay = "00";

// The clamps the delay and count inputs apply whenever they change.
std::uint16_t clampDelayInput(long long value);      // 1..65535
std::uint8_t clampStopCountInput(long long value);   // 1..126

std::string headerLine(const DelayMode& mode);

// The repeat code of the wrapper; nothing for Continue.
std::optional<std::uint8_t> repeatCode(const ReleaseMode& mode);

// The release mode a repeat code selects; nothing for codes above 128, which
// leave the mode as it was.
std::optional<ReleaseMode> releaseModeForRepeatCode(std::uint8_t code);

// Language keys of the radio labels ("Str837" ..., "Str854" ...).
std::string_view labelKey(DelayModeKind kind);
std::string_view labelKey(ReleaseKind kind);

// The words qmtrctl uses: "continue", "stop", "stop-any", "count:N";
// "real-time", "delay:N", "none".
std::string describe(const ReleaseMode& mode);
std::string describe(const DelayMode& mode);
std::optional<ReleaseMode> parseReleaseMode(std::string_view text);
// "recorded" (or "real-time"), "fixed:MS" (or "delay:MS", 1..65535), "none".
std::optional<DelayMode> parseDelayMode(std::string_view text);

}  // namespace qmtr::macros
