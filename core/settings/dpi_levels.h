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
  bool enabled = false;   // slider, selection image and colour label take clicks
  int sliderValue = 0;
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
  int levelCountIndex = 0;        // `cb_CPISteps`
  int currentLevelItems = 1;      // `cb_CurrentCPI` lists "CPI1" ... "CPI<n>"
  int currentLevelIndex = 0;      // `cb_CurrentCPI`; -1 none
  std::optional<bool> coloursShown;  // swatches and colour labels; unset: left as they were

  const DpiLevelState& level(int n) const { return levels.at(static_cast<std::size_t>(n - 1)); }
  DpiLevelState& level(int n) { return levels.at(static_cast<std::size_t>(n - 1)); }
  // `cb_CPI<n>`: the level's index, or -1 when it names no value.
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
  // `RefreshCurrentDPIStatus` after the mouse's own DPI button: shows the level the copy now holds.
  void showCurrentLevelFromImage();

  // `cb_CPIStepsChange` with index k (0..7): k+1 levels on the operator tab; writes byte 43.
  device::LinkResult cb_CPIStepsChange(int k);
  // `DPILevel_OnClick` on the label of level n: enables the first unused or
  // disables the last used level; always rewrites byte 43.
  device::LinkResult DPILevel_OnClick(int n);
  // `CurrentDPI_OnClick` on the selection image of level n; writes byte 166.
  device::LinkResult CurrentDPI_OnClick(int n);
  // `cb_CurrentCPIChange` with index j.
  device::LinkResult cb_CurrentCPIChange(int j);
  // `cb_CPI<n>Change` with index i (0..14): the level's byte, then `ReapplyCurrentDpiLevel`.
  device::LinkResult cb_CPIChange(int n, int i);
  // `slider_DPI<n>Change` while dragging: value text only.
  void slider_DPIChange(int n, int sliderValue);
  // `slider_DPI<n>MouseUp`: a release after a drag takes the dragged value;
  // a plain click at x pixels of a slider `width` wide jumps to that step.
  device::LinkResult slider_DPIMouseUp(int n, int clickX, int width);
  // `lbl_DPI<n>ColClick` once the colour dialog returned OK (cancel does nothing):
  // each changed part through its edit, then all three bytes together.
  device::LinkResult lbl_DPIColClick(int n, shell::Rgb colour);
  // `edt_CPI<n><R|G|B>Change`: values above 255 become 255.
  device::LinkResult edt_CPIColourChange(int n, ColourComponent component, long long value);
  // `ReapplyCurrentDpiLevel`: byte 166 away from and back to the current level,
  // so the mouse applies a changed value of that level.
  device::LinkResult ReapplyCurrentDpiLevel();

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
