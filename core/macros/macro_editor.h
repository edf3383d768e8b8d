#pragma once
// The editor's changes to the event lines of the selected macro: delete an
// event (a press with its release), edit a delay, key or move, insert a
// delay, a move or recorded lines in front of or behind an event. Each
// checks that the macro still fits its record before it changes anything;
// the page then commits the lines (`CommitMacroLines`).
//
// Events are counted as the event lines count them: event i is line i + 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/macros/event_lines.h"
#include "core/macros/macro_modes.h"
#include "core/macros/macro_result.h"

namespace qmtr::macros {

enum class InsertPlace { Front, Back };

// After an insertion a macro is at most this long, so a delay or move goes
// in only while the macro is shorter than 253 bytes.
inline constexpr std::size_t kLongestMacroAfterInsert = 255;

struct EditResult {
  MacroResult result;
  std::optional<std::size_t> selected;  // the event line to select
};

// Removes an event. A press goes with the first later release of the same
// name, a release with the nearest earlier press; without one nothing is
// removed ("Macro Content Error").
EditResult DeleteMacroEvent(EventLines& lines, std::size_t event);

// Changes an event. A key chosen for a press or release line
// becomes a plain key event, even for a modifier key.
EditResult EditDelayEvent(EventLines& lines, std::size_t event, std::uint16_t milliseconds,
                          const ReleaseMode& release);
EditResult EditKeyEvent(EventLines& lines, std::size_t event, std::string_view keyName, std::uint8_t usage,
                        const ReleaseMode& release);
EditResult EditMoveEvent(EventLines& lines, std::size_t event, std::int8_t x, std::int8_t y,
                         const ReleaseMode& release);

// A delay or move event inserted before or after an event.
EditResult InsertDelayEvent(EventLines& lines, std::size_t event, InsertPlace place, std::uint16_t milliseconds,
                            const ReleaseMode& release);
EditResult InsertMoveEvent(EventLines& lines, std::size_t event, InsertPlace place, std::int8_t x, std::int8_t y,
                           const ReleaseMode& release);
// Recorded lines put in front of or behind an event, in their order; the
// last of them is selected.
EditResult InsertRecordedLines(EventLines& lines, std::size_t event, InsertPlace place, const EventLines& recorded,
                               const ReleaseMode& release);

// The value dialogs' rules. Delay: digits only, empty or 0 is 1, above
// 65535 is 65535. Axis: empty is 0, clamped to -128..127; a lone "-" is no
// value yet (the dialog stays open). Nothing for text that is no number.
std::optional<std::uint16_t> delayFromText(std::string_view text);
std::optional<std::int8_t> axisFromText(std::string_view text);

// The insert panel's options (`CB_Insert`) and what each shows.
enum class InsertOption { DelayFront, DelayBack, KeyFront, KeyBack, MoveFront, MoveBack };

struct InsertPanelLayout {
  std::string_view captionKey;    // the option's text in `CB_Insert`
  std::string_view okCaptionKey;  // `Btn_OK`
  std::string_view background;    // skin picture behind the panel
  bool delayLabel = false;        // the delay and its unit
  bool delayInput = false;        // `Edt_InsertDelay` shown
  bool delayInputEditable = false;
  bool delayModes = false;        // the three insert delay-mode options and `Btn_InsertStart`
  bool moveInputs = false;        // the two axis labels and inputs
  InsertPlace place = InsertPlace::Front;
};

InsertPanelLayout insertPanelLayout(InsertOption option);

}  // namespace qmtr::macros
