#pragma once
// The DPI levels: how many are in use, each level's value and colour, and the
// current level, as the advanced page and the operator tab show and edit
// them. The page binds its controls to `state()` and calls one operation per
// user action; every operation writes the mouse at once.

#include <array>
#include <optional>
#include <string>

#include "core/device/connection.h"
#include "core/image/led_type.h"
#include "core/settings/dpi_layout.h"
#include "core/settings/dpi_values.h"
#include "core/settings/settings_write.h"
#include "core/shell/layout_config.h"

namespace qmtr::settings {

struct DpiLevelState {
  bool inUse = false;     // the label's in-use colour ("Color_D_Selected") or not
  bool enabled = false;   // the level's value, current-level choice and colour take edits
  int shownIndex = 0;     // the value index shown: the mouse's, or the one being chosen
  std::string valueText;
  int knownIndex = 0;     // the index the mouse holds as far as we know; 15 = no value
  bool dragging = false;  // set from the first change of a drag until the release
  bool operatorVisible = false;  // the level's controls on the operator tab
  shell::Rgb colour;      // swatch; the colour edits show its parts
};

struct DpiState {
  std::array<DpiLevelState, kDpiLevels> levels{};
  int levelCounter = 1;           // levels in use, 1..8
  int stepValue = 0;              // level counter minus one: what byte 43 gets
  int displayedCurrentLevel = 0;  // 1..8, the level whose selection image is "CbS_E"; 0 none
  int levelCountIndex = 0;        // level count minus one
  int currentLevelItems = 1;      // how many levels the current level may be chosen from
  int currentLevelIndex = 0;      // current level minus one; -1 none
  std::optional<bool> coloursShown;  // swatches and colour labels; unset: left as they were

  const DpiLevelState& level(int n) const { return levels.at(static_cast<std::size_t>(n - 1)); }
  DpiLevelState& level(int n) { return levels.at(static_cast<std::size_t>(n - 1)); }
  // Level n's value index, or -1 when it names no value.
  int valueComboIndex(int n) const;
  bool selectionImageLit(int n) const { return displayedCurrentLevel == n; }
};

class DpiLevels {
public:
  DpiLevels(device::Connection& connection, const DpiValueTable& values);

  const DpiState& state() const { return state_; }
  const DpiValueTable& values() const { return values_; }

  // Load step: every control from bytes 43..47, 87..110 and 166 of the copies.
  void load(image::LedType ledType);
  // The value texts again, after a language change.
  void refreshTexts();
  // After the mouse's own DPI button: shows the level the copy now holds.
  void showCurrentLevelFromImage();

  // Levels 1..count in use (count 1..8); writes byte 43.
  device::LinkResult setLevelCount(int count);
  // Level n joins the levels in use when it follows the last one, or leaves
  // them when it is the last one; byte 43 is rewritten either way.
  device::LinkResult toggleLevel(int n);
  // Makes level n (in use) the one the mouse runs; writes byte 166.
  device::LinkResult setCurrentLevel(int n);
  // Level n takes value index i (0..14), then `reapplyCurrentLevel`.
  device::LinkResult setDpiValue(int n, int i);
  // Value index `index` being chosen but not yet taken: its text only.
  void previewDpiValue(int n, int index);
  // Ends a choice: a previewed value wins, else `index`; the level is written
  // only when that differs from what the mouse holds.
  device::LinkResult settleDpiValue(int n, int index);
  // Level n's colour: each changed part, then all three bytes together.
  device::LinkResult setLevelColour(int n, shell::Rgb colour);
  // One part of level n's colour; values above 255 become 255.
  device::LinkResult setLevelColourComponent(int n, ColourComponent component, long long value);
  // Byte 166 away from and back to the current level, so the mouse applies a
  // changed value of that level.
  device::LinkResult reapplyCurrentLevel();

private:
  void levelCountLogic(int k);
  void showDisplayedCurrentLevel(int n);
  void setLevelEnabled(int n, bool inUse);
  device::LinkResult writeLevelValue(int n, int index);
  bool suppressed() const { return connection_.suppressEdits(); }

  device::Connection& connection_;
  const DpiValueTable& values_;
  DpiState state_;
};

}  // namespace qmtr::settings
