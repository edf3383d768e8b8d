/*
 * Carries out the macro page's edits on event lines and the value rules of its dialogs. Each edit
 * first checks that the event index names a line after the header. Changes and insertions are
 * built on a copy that is kept only if its encoded length fits the limit, so a refused edit leaves
 * the lines untouched, while deletion works in place. The returned selection is the event to
 * highlight next, or nothing on refusal.
 */
#include "core/macros/macro_editor.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/macros/macro_bytes.h"
#include "core/macros/macro_codec.h"

namespace qmtr::macros {

namespace {

MacroResult noEvent() { return MacroResult::quiet("No event of the macro is selected."); }
MacroResult tooLong() { return MacroResult::refusedWith(kMacroTooLongKey, kMacroTooLongText); }

bool hasEvent(const EventLines& lines, std::size_t event) { return event + 1 < lines.size(); }

std::size_t encodedLength(const EventLines& lines, const ReleaseMode& release) {
  return EncodeMacroLines(lines, release).size();
}

// The change is made on a copy and taken only when it fits.
EditResult applyIfFits(EventLines& lines, EventLines changed, const ReleaseMode& release, std::size_t limit,
                       std::size_t selected) {
  if (encodedLength(changed, release) > limit) return {tooLong(), std::nullopt};
  lines = std::move(changed);
  return {MacroResult::done(), selected};
}

// The replacement is checked against the full body size, not the stricter insert limit.
EditResult replaceLine(EventLines& lines, std::size_t event, std::string line, const ReleaseMode& release) {
  auto changed = lines;
  changed[event + 1] = std::move(line);
  return applyIfFits(lines, std::move(changed), release, kMacroBodySize, event);
}

std::size_t insertionLine(std::size_t event, InsertPlace place) {
  return place == InsertPlace::Front ? event + 1 : event + 2;
}

// With a header and three events (size 4) an item of 5 becomes 2, and a header alone gives no
// selection.
std::optional<std::size_t> clampSelection(const EventLines& lines, std::size_t item) {
  if (lines.size() <= 1) return std::nullopt;
  return std::min(item, lines.size() - 2);
}

// Only text that from_chars reads to its end passes, so a leading '+', a space or a lone '-' gives
// nothing. A number too large for long long becomes the bound of its sign, so the callers' clamps
// still apply.
std::optional<long long> parseInteger(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    return text.front() == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}

}  // namespace

// A press or release takes its partner with it. The later of the two lines is erased first so that
// the earlier index stays valid.
EditResult DeleteMacroEvent(EventLines& lines, std::size_t event) {
  if (!hasEvent(lines, event)) return {noEvent(), std::nullopt};
  const auto line = event + 1;
  const auto type = lineType(lines[line]);
  const auto contentError = EditResult{MacroResult::refused(std::string(kMacroContentErrorText)), std::nullopt};
  std::size_t selected = event == 0 ? 0 : event - 1;

  if (type == LineType::Press) {
    const auto name = lineName(lines[line]);
    std::optional<std::size_t> release;
    for (std::size_t j = line + 1; j < lines.size() && !release; ++j) {
      if (lineType(lines[j]) == LineType::Release && lineName(lines[j]) == name) release = j;
    }
    if (!release) return contentError;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*release));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
  } else if (type == LineType::Release) {
    const auto name = lineName(lines[line]);
    std::optional<std::size_t> press;
    for (std::size_t j = line - 1; j >= 1 && !press; --j) {
      if (lineType(lines[j]) == LineType::Press && lineName(lines[j]) == name) press = j;
    }
    if (!press) return contentError;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*press));
    // Example: press at event 1, release at event 3; once both go, the old event 2 is event 1 and
    // is selected.
    selected = event >= 2 ? event - 2 : 0;
  } else {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
  }
  return {MacroResult::done(), clampSelection(lines, selected)};
}

EditResult EditDelayEvent(EventLines& lines, std::size_t event, std::uint16_t milliseconds,
                          const ReleaseMode& release) {
  if (!hasEvent(lines, event) || lineType(lines[event + 1]) != LineType::Delay) return {noEvent(), std::nullopt};
  return replaceLine(lines, event, delayLine(milliseconds), release);
}

EditResult EditKeyEvent(EventLines& lines, std::size_t event, std::string_view keyName, std::uint8_t usage,
                        const ReleaseMode& release) {
  if (!hasEvent(lines, event)) return {noEvent(), std::nullopt};
  const auto type = lineType(lines[event + 1]);
  if (type != LineType::Press && type != LineType::Release) return {noEvent(), std::nullopt};
  return replaceLine(lines, event, keyLine(type == LineType::Press, keyName, usage), release);
}

EditResult EditMoveEvent(EventLines& lines, std::size_t event, std::int8_t x, std::int8_t y,
                         const ReleaseMode& release) {
  if (!hasEvent(lines, event) || lineType(lines[event + 1]) != LineType::Move) return {noEvent(), std::nullopt};
  return replaceLine(lines, event, moveLine(x, y), release);
}

EditResult InsertRecordedLines(EventLines& lines, std::size_t event, InsertPlace place, const EventLines& recorded,
                               const ReleaseMode& release) {
  if (!hasEvent(lines, event)) return {noEvent(), std::nullopt};
  auto changed = lines;
  const auto at = insertionLine(event, place);
  changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), recorded.begin(), recorded.end());
  const auto lastInserted = recorded.empty() ? event : at + recorded.size() - 2;
  return applyIfFits(lines, std::move(changed), release, kMacroBodySize, lastInserted);
}

EditResult InsertDelayEvent(EventLines& lines, std::size_t event, InsertPlace place, std::uint16_t milliseconds,
                            const ReleaseMode& release) {
  if (!hasEvent(lines, event)) return {noEvent(), std::nullopt};
  auto changed = lines;
  const auto at = insertionLine(event, place);
  changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), delayLine(milliseconds));
  // at - 1 is the inserted line's own event index.
  return applyIfFits(lines, std::move(changed), release, kLongestMacroAfterInsert, at - 1);
}

EditResult InsertMoveEvent(EventLines& lines, std::size_t event, InsertPlace place, std::int8_t x, std::int8_t y,
                           const ReleaseMode& release) {
  if (!hasEvent(lines, event)) return {noEvent(), std::nullopt};
  auto changed = lines;
  const auto at = insertionLine(event, place);
  changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), moveLine(x, y));
  return applyIfFits(lines, std::move(changed), release, kLongestMacroAfterInsert, at - 1);
}

std::optional<std::uint16_t> delayFromText(std::string_view text) {
  if (text.empty()) return kMinimumEditDelay;
  if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // Digits beyond long long parse as its maximum and clamp to 65535, and "0" clamps to 1.
  return clampDelayInput(parseInteger(text).value_or(0));
}

std::optional<std::int8_t> axisFromText(std::string_view text) {
  if (text.empty()) return 0;
  const auto value = parseInteger(text);
  if (!value) return std::nullopt;
  // "300" gives 127 and "-999" gives -128.
  return static_cast<std::int8_t>(std::clamp<long long>(*value, -128, 127));
}

// Paired options share one layout and differ only in caption key and place; unset flags stay
// false, so a delay option shows no move inputs.
InsertPanelLayout insertPanelLayout(InsertOption option) {
  InsertPanelLayout layout;
  switch (option) {
    case InsertOption::DelayFront:
    case InsertOption::DelayBack:
      layout.captionKey = option == InsertOption::DelayFront ? "Str410" : "Str411";
      layout.okCaptionKey = "Str420";
      layout.background = "InsertDelayBase";
      layout.delayLabel = layout.delayInput = layout.delayInputEditable = true;
      break;
    case InsertOption::KeyFront:
    case InsertOption::KeyBack:
      layout.captionKey = option == InsertOption::KeyFront ? "Str412" : "Str413";
      layout.okCaptionKey = "Str421";
      layout.background = "InsertKeyBase";
      layout.delayInput = layout.delayModes = true;  // read-only until "Default Delay" is chosen
      break;
    case InsertOption::MoveFront:
    case InsertOption::MoveBack:
      layout.captionKey = option == InsertOption::MoveFront ? "Str450" : "Str451";
      layout.okCaptionKey = "Str420";
      layout.background = "InsertXYBase";
      layout.moveInputs = true;
      break;
  }
  const bool front = option == InsertOption::DelayFront || option == InsertOption::KeyFront ||
                     option == InsertOption::MoveFront;
  layout.place = front ? InsertPlace::Front : InsertPlace::Back;
  return layout;
}

}  // namespace qmtr::macros
