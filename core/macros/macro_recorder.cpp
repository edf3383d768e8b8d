#include "core/macros/macro_recorder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "core/keys/key_capture.h"

namespace qmtr::macros {

namespace {

constexpr std::size_t kButtonBytes = 1;
constexpr std::size_t kKeyBytes = 2;
constexpr std::size_t kDelayBytes = 3;
// What must stay free before a press is taken: the press, its release and
// (with delays) the delays in front of both.
constexpr std::size_t kButtonReserveWithDelays = 5;
constexpr std::size_t kButtonReserveNoDelay = 2;
constexpr std::size_t kKeyReserveWithDelays = 7;
constexpr std::size_t kKeyReserveNoDelay = 4;

struct ButtonBytes {
  std::uint8_t down;
  std::uint8_t up;
};
constexpr std::array<ButtonBytes, 5> kButtonBytesTable{
    ButtonBytes{0xA1, 0x21}, ButtonBytes{0xA2, 0x22}, ButtonBytes{0xA4, 0x24},
    ButtonBytes{0xA8, 0x28}, ButtonBytes{0xB0, 0x30}};

// The modifiers record as modifier events (bit codes), every other key as a
// key event with its keyboard usage.
struct ModifierKey {
  std::uint16_t virtualKey;
  std::uint8_t bit;
};
constexpr std::array<ModifierKey, 5> kModifierKeys{ModifierKey{keys::vk::kShift, 0x02},
                                                   ModifierKey{keys::vk::kControl, 0x01},
                                                   ModifierKey{keys::vk::kMenu, 0x04},
                                                   ModifierKey{keys::vk::kLeftWin, 0x08},
                                                   ModifierKey{keys::vk::kRightWin, 0x80}};
constexpr std::uint8_t kModifierPress = 0x81;
constexpr std::uint8_t kModifierRelease = 0x01;

std::string keyEventLine(std::uint16_t virtualKey, bool press) {
  const auto index = keys::KeyCaptureIndex(virtualKey);
  const auto name = keys::KeyCaptureName(index);
  const auto modifier = std::ranges::find(kModifierKeys, virtualKey, &ModifierKey::virtualKey);
  if (modifier == kModifierKeys.end()) return keyLine(press, name, keys::KeyCaptureToUsage(index));
  char code[8];
  std::snprintf(code, sizeof code, "%02X%02X", press ? kModifierPress : kModifierRelease, modifier->bit);
  return std::string(press ? "1 " : "2 ") + std::string(name) + " CODE:" + code;
}

}  // namespace

MacroRecorder::MacroRecorder(EventLines lines, std::size_t bytesUsed, DelayMode mode,
                             std::optional<InsertPlace> insert, std::size_t selectedEvent)
    : lines_(std::move(lines)), bytesUsed_(bytesUsed), mode_(mode), insert_(insert), insertCursor_(selectedEvent) {}

MacroRecorder MacroRecorder::replacing(DelayMode mode) { return MacroRecorder({}, 0, mode, std::nullopt, 0); }

std::optional<MacroRecorder> MacroRecorder::inserting(EventLines lines, std::size_t bytesUsed,
                                                      std::size_t selectedEvent, InsertPlace place, DelayMode mode) {
  const auto limit = mode.kind == DelayModeKind::NoDelay ? kInsertLimitNoDelay : kInsertLimitWithDelays;
  // An insert goes next to an event, so the macro must have one there.
  if (bytesUsed > limit || lines.size() < 2 || selectedEvent + 1 >= lines.size()) return std::nullopt;
  return MacroRecorder(std::move(lines), bytesUsed, mode, place, selectedEvent);
}

std::optional<std::size_t> MacroRecorder::selectedEvent() const {
  if (insert_) return insertCursor_;
  if (lines_.size() < 2) return std::nullopt;
  return lines_.size() - 2;
}

std::size_t MacroRecorder::reserve(std::size_t withDelays, std::size_t withoutDelays) const {
  return mode_.kind == DelayModeKind::NoDelay ? withoutDelays : withDelays;
}

void MacroRecorder::addHeaderIfEmpty() {
  if (lines_.empty()) lines_.push_back(headerLine(mode_));
}

void MacroRecorder::add(std::string line) {
  if (!insert_) {
    lines_.push_back(std::move(line));
    return;
  }
  const auto at = std::min(insertCursor_ + (*insert_ == InsertPlace::Back ? 2 : 1), lines_.size());
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  ++insertCursor_;
}

// No delay precedes the first event; every later one gets the pause since
// the event before it (at most 65535 ms) or the fixed delay.
void MacroRecorder::addDelayBefore(std::uint64_t atMs) {
  if (mode_.kind == DelayModeKind::NoDelay) return;
  if (previousEventAt_) {
    std::uint16_t delay = mode_.delay;
    if (mode_.kind == DelayModeKind::RealTime) {
      const auto elapsed = atMs >= *previousEventAt_ ? atMs - *previousEventAt_ : 0;
      delay = static_cast<std::uint16_t>(std::min<std::uint64_t>(elapsed, std::numeric_limits<std::uint16_t>::max()));
    }
    add(delayLine(delay));
    bytesUsed_ += kDelayBytes;
  }
  previousEventAt_ = atMs;
}

void MacroRecorder::button(RecordedButton button, bool down, std::uint64_t atMs) {
  if (button == RecordedButton::Left && leftClicksPaused_) return;
  addHeaderIfEmpty();
  const auto room = reserve(kButtonReserveWithDelays, kButtonReserveNoDelay);
  // A release still fits while the budget is not passed, so a recorded
  // press keeps its release.
  const bool refused = full_ || (down ? bytesUsed_ > kBudget - room : bytesUsed_ > kBudget);
  if (refused) {
    full_ = true;
    return;
  }
  addDelayBefore(atMs);
  const auto& bytes = kButtonBytesTable[static_cast<std::size_t>(button)];
  add(*buttonLine(down ? bytes.down : bytes.up));
  bytesUsed_ += kButtonBytes;
}

void MacroRecorder::key(std::uint16_t virtualKey, KeyTransition transition, std::uint64_t atMs) {
  if (keys::KeyCaptureIndex(virtualKey) == keys::HookKey::K255) return;
  addHeaderIfEmpty();
  const auto room = reserve(kKeyReserveWithDelays, kKeyReserveNoDelay);
  if (full_) return;
  bool press = true;
  switch (transition) {
    case KeyTransition::Repeat:
      // The held key repeating is not a new press; another key arriving while
      // one is held is.
      if (lastKey_ == virtualKey) return;
      [[fallthrough]];
    case KeyTransition::Press:
      lastKey_ = virtualKey;
      if (bytesUsed_ > kBudget - room) {
        full_ = true;
        pressRefused_ = true;
        return;
      }
      break;
    case KeyTransition::Release:
      if (pressRefused_) return;
      lastKey_ = virtualKey;
      if (bytesUsed_ > kBudget) {
        full_ = true;
        return;
      }
      press = false;
      break;
  }
  if (ended()) return;
  addDelayBefore(atMs);
  add(keyEventLine(virtualKey, press));
  bytesUsed_ += kKeyBytes;
}

}  // namespace qmtr::macros
