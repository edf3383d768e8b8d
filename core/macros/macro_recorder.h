#pragma once
// Turns what the user does on the keyboard and the mouse buttons into event
// lines while a macro is recorded. It is a plain state machine: every input
// source (evdev, events inside the window, a replay file) hands it events
// with the time they happened, on the one thread that owns it, and reads the
// lines back. Nothing is shared with another thread.
//
// The recording holds at most 245 counted bytes (1 per button event, 2 per
// key event, 3 per delay), so the encoded macro with its wrapper and end
// byte always fits a 256-byte library record. Once a press no longer fits,
// the recording is over and says so (`ended()`); the owner then finishes it
// exactly as after "Stop".

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/macros/event_lines.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_modes.h"

namespace qmtr::macros {

enum class RecordedButton { Left, Right, Middle, Forward, Backward };
enum class KeyTransition {
  Press,
  Release,
  Repeat,  // the system's auto-repeat, or a key pressed while another is held
};

class MacroRecorder {
public:
  static constexpr std::size_t kBudget = 245;
  // An insert recording starts only while this much is used at most.
  static constexpr std::size_t kInsertLimitNoDelay = 241;
  static constexpr std::size_t kInsertLimitWithDelays = 238;

  // A recording that replaces the macro: its lines start empty and get the
  // header of `mode` with the first event.
  static MacroRecorder replacing(DelayMode mode);
  // A recording inserted into `lines` (header first) in front of or behind
  // event `selectedEvent` (counted without the header). `bytesUsed` is what
  // the macro counts already (its encoded length less the end byte). Nothing
  // when the macro is too full to start.
  static std::optional<MacroRecorder> inserting(EventLines lines, std::size_t bytesUsed, std::size_t selectedEvent,
                                                InsertPlace place, DelayMode mode);

  // A key by its Windows virtual-key code, `atMs` on any steady millisecond clock.
  void key(std::uint16_t virtualKey, KeyTransition transition, std::uint64_t atMs);
  void button(RecordedButton button, bool down, std::uint64_t atMs);
  // While the pointer is over the page's own record, new and add buttons, a
  // left click is the user starting or stopping, not part of the macro.
  void setLeftClicksPaused(bool paused) { leftClicksPaused_ = paused; }

  // The budget is used up: nothing more is recorded.
  bool ended() const { return full_ || bytesUsed_ >= kBudget; }
  const EventLines& lines() const { return lines_; }
  std::size_t bytesUsed() const { return bytesUsed_; }
  // The event the list selects: the last one recorded (full) or the one at
  // the insert cursor (insert).
  std::optional<std::size_t> selectedEvent() const;

private:
  MacroRecorder(EventLines lines, std::size_t bytesUsed, DelayMode mode, std::optional<InsertPlace> insert,
                std::size_t selectedEvent);

  std::size_t reserve(std::size_t withDelays, std::size_t withoutDelays) const;
  void addHeaderIfEmpty();
  void addDelayBefore(std::uint64_t atMs);
  void add(std::string line);

  EventLines lines_;
  std::size_t bytesUsed_ = 0;
  DelayMode mode_;
  std::optional<InsertPlace> insert_;
  std::size_t insertCursor_ = 0;  // events before the next inserted line, less one
  std::optional<std::uint64_t> previousEventAt_;
  std::optional<std::uint16_t> lastKey_;
  bool full_ = false;
  bool pressRefused_ = false;
  bool leftClicksPaused_ = false;
};

}  // namespace qmtr::macros
