#pragma once
// Between the two forms of a macro: its event lines and its bytes. The repeat
// wrapper never shows as lines; decoding turns it into the release mode and
// encoding puts it back around the whole macro.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/macros/event_lines.h"
#include "core/macros/macro_modes.h"

namespace qmtr::macros {

// `EncodeMacroLines`: the events of lines 1.. (line 0 is the header), wrapped
// for `release`, then the end byte. The result may be longer than a record
// holds; callers refuse what does not fit, nothing is cut off here.
std::vector<std::uint8_t> EncodeMacroLines(const EventLines& lines, const ReleaseMode& release);

struct DecodedMacro {
  EventLines lines;  // header first
  DelayMode delayMode;
  // Nothing when the repeat code was above 128: the release mode stays as it was.
  std::optional<ReleaseMode> releaseMode;
};

// `DecodeMacroBytes` over a macro's `bytes`, the last of which is its end
// byte (so the count is the macro's length). A byte that is no event code,
// or an event cut short by the end, stops the walk; the lines made so far
// stay and the modes are worked out from what was seen.
DecodedMacro DecodeMacroBytes(std::span<const std::uint8_t> bytes);

// One macro as the page shows it.
struct MacroView {
  EventLines lines;  // header first; event i is line i + 1
  // Nothing: the mode controls keep what they show (an empty macro, or a
  // repeat code above 128).
  std::optional<DelayMode> delayMode;
  std::optional<ReleaseMode> releaseMode;
};

// The view of a macro of `bytes` (end byte last). An empty macro shows no
// lines and leaves the mode controls as they are.
MacroView viewMacro(std::span<const std::uint8_t> bytes);

}  // namespace qmtr::macros
