/*
 * Keeps the DPI page's state in step with the mouse's settings image and writes each change back
 * through the connection. `load` fills `state_` from the image's level count, current level, value
 * nibbles and colours. The setters check the level number (1 to kDpiLevels), update `state_` and,
 * unless writes are suppressed, write the bytes they touch. A level's value is written with its
 * partner's index in the same byte, and `reapplyCurrentLevel` then writes a neighbouring current
 * level and the chosen one again. `knownIndex` follows the image, while `shownIndex` and
 * `valueText` follow the page and differ during a drag.
 */
#include "core/settings/dpi_levels.h"

#include <algorithm>

#include "core/settings/settings_write.h"

namespace qmtr::settings {

namespace {

using device::LinkError;
using device::LinkResult;

// The count byte holds the count minus one, so 7 is the largest usable byte; any larger byte is
// treated as no count.
constexpr int kMaximumLevelCountIndex = kDpiLevels - 1;
constexpr int kColourMaximum = 255;

bool validLevel(int n) { return n >= 1 && n <= kDpiLevels; }

// Picks the level's own nibble: byte 0xA4 gives 4 for level 3 and 10 for level 4.
std::uint8_t nibbleOf(std::uint8_t byte, int level) {
  return static_cast<std::uint8_t>(dpiLevelInLowNibble(level) ? byte & 0x0F : byte >> 4);
}

// The enumerator's value is the byte's distance from the level's first colour byte;
// `setLevelColour` casts 0, 1 and 2 back to it for red, green and blue.
std::size_t componentIndex(ColourComponent component) { return static_cast<std::size_t>(component); }

}  // namespace

// Gives -1, meaning no selection, for a negative index or one at or above kDpiNoValueIndex.
int DpiState::valueComboIndex(int n) const {
  const int index = level(n).knownIndex;
  return index >= 0 && index < kDpiNoValueIndex ? index : -1;
}

DpiLevels::DpiLevels(device::Connection& connection, const DpiValueTable& values)
    : connection_(connection), values_(values) {
  // Level 1 is made visible here because `levelCountLogic` only sets levels 2 and up.
  state_.levels[0].operatorVisible = true;
}

// A level outside 1..8 is shown as 0, meaning no current level.
void DpiLevels::showDisplayedCurrentLevel(int n) { state_.displayedCurrentLevel = validLevel(n) ? n : 0; }

void DpiLevels::setLevelEnabled(int n, bool inUse) {
  auto& level = state_.level(n);
  level.inUse = inUse;
  level.enabled = inUse;
}

// `k` is the count minus one: k = 2 shows levels 1 to 3, offers three current-level items and
// selects level 3.
void DpiLevels::levelCountLogic(int k) {
  state_.levelCountIndex = k;
  showDisplayedCurrentLevel(k + 1);
  state_.currentLevelItems = k + 1;
  state_.currentLevelIndex = k;
  // Whether level n is shown as in use; nothing is written here.
  for (int n = 2; n <= kDpiLevels; ++n) {
    auto& level = state_.level(n);
    level.operatorVisible = n <= k + 1;
    level.inUse = n <= k + 1;
  }
}

void DpiLevels::load(image::LedType ledType) {
  const auto& image = connection_.image();
  const auto countByte = sectionByte(image, dpi_offset::kLevelCount);
  const auto currentByte = sectionByte(image, dpi_offset::kCurrentLevel);

  // Operator tab.
  if (countByte <= kMaximumLevelCountIndex) {
    levelCountLogic(countByte);
  } else {
    // The item count from the last usable count stays, so the check on the next line still uses
    // it.
    state_.levelCountIndex = -1;
  }
  state_.currentLevelIndex = currentByte < state_.currentLevelItems ? currentByte : -1;

  // User page: the counter changes only for a count the mouse can hold.
  for (int n = 1; n <= kDpiLevels; ++n) setLevelEnabled(n, false);
  // For an unusable count the counter keeps its previous value, and levels 1 up to it are enabled
  // again.
  if (countByte <= kMaximumLevelCountIndex) state_.levelCounter = countByte + 1;
  state_.stepValue = state_.levelCounter - 1;
  for (int n = 1; n <= state_.levelCounter; ++n) setLevelEnabled(n, true);

  for (int n = 1; n <= kDpiLevels; ++n) {
    auto& level = state_.level(n);
    const int index = nibbleOf(sectionByte(image, dpiValueByteOffset(n)), n);
    level.knownIndex = index;
    level.dragging = false;
    // A level with no value keeps the step and text it last showed.
    if (index != kDpiNoValueIndex) {
      level.shownIndex = index;
      level.valueText = std::string(values_.text(index));
    }
    const auto offset = dpiColourOffset(n);
    level.colour = {sectionByte(image, offset), sectionByte(image, offset + 1), sectionByte(image, offset + 2)};
  }
  state_.coloursShown = ledType != image::LedType::Sync;

  // The displayed level comes from the raw byte, without checking the count: byte 2 shows level 3.
  showDisplayedCurrentLevel(currentByte <= kMaximumLevelCountIndex ? currentByte + 1 : 0);
}

void DpiLevels::refreshTexts() {
  for (auto& level : state_.levels) level.valueText = std::string(values_.text(level.shownIndex));
}

void DpiLevels::showCurrentLevelFromImage() {
  const auto current = sectionByte(connection_.image(), dpi_offset::kCurrentLevel);
  if (current > kMaximumLevelCountIndex) {
    showDisplayedCurrentLevel(0);
    return;
  }
  showDisplayedCurrentLevel(current + 1);
  // The operator combo follows too: `reapplyCurrentLevel` writes its level
  // back, which would otherwise undo the level chosen on the mouse.
  if (current < state_.currentLevelItems) state_.currentLevelIndex = current;
}

// Accepts counts 1 to 8, written as 0 to 7; the state changes even while writes are suppressed.
LinkResult DpiLevels::setLevelCount(int count) {
  const int k = count - 1;
  if (k < 0 || k > kMaximumLevelCountIndex) return LinkError::BadArgument;
  levelCountLogic(k);
  if (suppressed()) return {};
  return writeSectionByte(connection_, dpi_offset::kLevelCount, static_cast<std::uint8_t>(k));
}

LinkResult DpiLevels::toggleLevel(int n) {
  if (!validLevel(n)) return LinkError::BadArgument;
  if (suppressed()) return {};
  auto& level = state_.level(n);
  // The only level in use can't be switched off.
  if (level.inUse && state_.levelCounter == 1) return {};

  // Only the level just after the last one in use can be switched on, and only the last one in use
  // switched off. With levels 1 to 3 in use, toggling 4 gives counter 4 and step 3 and shows level
  // 4. Any other toggle changes nothing, but the count is still written.
  const bool previousInUse = n > 1 && state_.level(n - 1).inUse;
  const bool nextInUse = n < kDpiLevels && state_.level(n + 1).inUse;
  if (!level.inUse && previousInUse) {
    setLevelEnabled(n, true);
    state_.stepValue = state_.levelCounter;
    ++state_.levelCounter;
    showDisplayedCurrentLevel(n);
  } else if (level.inUse && !nextInUse) {
    setLevelEnabled(n, false);
    --state_.levelCounter;
    state_.stepValue = state_.levelCounter - 1;
    // Switching off the displayed level moves the display to the level before it.
    if (state_.displayedCurrentLevel == n) showDisplayedCurrentLevel(n - 1);
  }

  // Whatever happened, the count is written again (twice, as the combo's own
  // handler also writes it).
  const auto step = static_cast<std::uint8_t>(state_.stepValue);
  if (auto result = setLevelCount(state_.stepValue + 1); !result) return result;
  // A displayed level of 0 leaves the combo at -1.
  state_.currentLevelIndex = state_.displayedCurrentLevel - 1;
  return writeSectionByte(connection_, dpi_offset::kLevelCount, step);
}

LinkResult DpiLevels::setCurrentLevel(int n) {
  // A level that is not enabled can't be made current.
  if (!validLevel(n) || !state_.level(n).enabled) return LinkError::BadArgument;
  if (suppressed()) return {};
  showDisplayedCurrentLevel(n);
  state_.currentLevelIndex = n - 1;
  return writeSectionByte(connection_, dpi_offset::kCurrentLevel, static_cast<std::uint8_t>(n - 1));
}

LinkResult DpiLevels::writeLevelValue(int n, int index) {
  // The partner keeps its index in the other nibble of the shared byte.
  const int partner = state_.level(dpiPartnerLevel(n)).knownIndex;
  state_.level(n).knownIndex = index;
  return writeSectionByte(connection_, dpiValueByteOffset(n), dpiValueByte(n, index, partner));
}

LinkResult DpiLevels::setDpiValue(int n, int i) {
  if (!validLevel(n) || i < 0 || i >= values_.count()) return LinkError::BadArgument;
  if (suppressed()) return {};
  auto& level = state_.level(n);
  level.shownIndex = i;
  level.valueText = std::string(values_.text(i));
  if (auto result = writeLevelValue(n, i); !result) return result;
  return reapplyCurrentLevel();
}

void DpiLevels::previewDpiValue(int n, int index) {
  if (!validLevel(n)) return;
  auto& level = state_.level(n);
  // Preview only: the step is clamped to the table and nothing is written; `dragging` is set only
  // when the text changes.
  level.shownIndex = std::clamp(index, 0, values_.count() - 1);
  const auto text = values_.text(level.shownIndex);
  if (level.valueText != text) {
    level.valueText = std::string(text);
    level.dragging = true;
  }
}

LinkResult DpiLevels::settleDpiValue(int n, int index) {
  if (!validLevel(n)) return LinkError::BadArgument;
  auto& level = state_.level(n);
  if (level.dragging) {
    // After a drag, the step shown wins over the index passed in.
    index = level.shownIndex;
    level.dragging = false;
  } else if (index < 0 || index >= values_.count()) {
    return LinkError::BadArgument;
  }
  // The step whose text is shown is the one written.
  level.shownIndex = index;
  level.valueText = std::string(values_.text(index));
  // Nothing is written when the image already holds this step.
  if (index == level.knownIndex) return {};
  if (auto result = writeLevelValue(n, index); !result) return result;
  return reapplyCurrentLevel();
}

LinkResult DpiLevels::setLevelColourComponent(int n, ColourComponent component, long long value) {
  if (!validLevel(n)) return LinkError::BadArgument;
  // The value is clamped with `clampToMaximum` against 255 before it becomes a byte.
  const auto byte = static_cast<std::uint8_t>(clampToMaximum(value, kColourMaximum));
  const auto offset = dpiColourOffset(n) + componentIndex(component);
  LinkResult result;
  // While suppressed, the byte goes into the image copy only, not to the mouse.
  if (suppressed()) {
    const std::array<std::uint8_t, 1> bytes{byte};
    storeSectionBytes(connection_.image(), offset, bytes);
  } else {
    result = writeSectionByte(connection_, offset, byte);
  }
  // The colour is read back from the image so the state matches the stored bytes.
  const auto& image = connection_.image();
  const auto first = dpiColourOffset(n);
  state_.level(n).colour = {sectionByte(image, first), sectionByte(image, first + 1), sectionByte(image, first + 2)};
  return result;
}

LinkResult DpiLevels::setLevelColour(int n, shell::Rgb colour) {
  if (!validLevel(n) || !state_.level(n).enabled) return LinkError::BadArgument;
  if (suppressed()) return {};
  // The dialog fills the three edits; only an edit whose text changes runs its handler.
  const std::array<std::uint8_t, 3> parts{colour.red, colour.green, colour.blue};
  const auto offset = dpiColourOffset(n);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // A component that already matches is skipped; the three bytes are then written together as
    // one block.
    if (sectionByte(connection_.image(), offset + i) == parts[i]) continue;
    if (auto result = setLevelColourComponent(n, static_cast<ColourComponent>(i), parts[i]); !result) return result;
  }
  state_.level(n).colour = colour;
  return writeSectionBytes(connection_, offset, parts);
}

LinkResult DpiLevels::reapplyCurrentLevel() {
  const int j = state_.currentLevelIndex;
  // With no current level chosen there is nothing to re-apply, and j - 1
  // would not be a level at all.
  if (j < 0 || j > kMaximumLevelCountIndex) return {};
  // Steps to a neighbouring level: j = 0 writes 1 and j = 3 writes 2.
  const auto away = static_cast<std::uint8_t>(j != 0 ? j - 1 : j + 1);
  if (auto result = writeSectionByte(connection_, dpi_offset::kCurrentLevel, away); !result) return result;
  const auto back = writeSectionByte(connection_, dpi_offset::kCurrentLevel, static_cast<std::uint8_t>(j));
  // The mouse now sits on the neighbouring level: show that, not the one meant.
  if (!back) showCurrentLevelFromImage();
  return back;
}

}  // namespace qmtr::settings
