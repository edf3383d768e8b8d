/*
 * Maps panel ids to the object names that widgets and tests use, and computes where panels open.
 * The main panel opens at the label's centre and a sub-panel beside its row. Each flips left, or
 * up, when it would run past the window.
 */
#include "gui/key_menu_layout.h"

namespace qmtr::gui {

QString menuPanelObjectName(keys::MenuPanel panel) {
  using keys::MenuPanel;
  switch (panel) {
    case MenuPanel::Main: return QStringLiteral("Pnl_Main");
    case MenuPanel::MseKey: return QStringLiteral("Pnl_MseKey");
    case MenuPanel::Special: return QStringLiteral("Pnl_Special");
    case MenuPanel::Media: return QStringLiteral("Pnl_Media");
    case MenuPanel::WWW: return QStringLiteral("Pnl_WWW");
    case MenuPanel::MyPC: return QStringLiteral("Pnl_MyPC");
    case MenuPanel::CPIKey: return QStringLiteral("Pnl_CPIKey");
    case MenuPanel::FireKey: return QStringLiteral("Pnl_FireKey");
    case MenuPanel::ACPI: return QStringLiteral("Pnl_ACPI");
    case MenuPanel::Profile: return QStringLiteral("Pnl_Profile");
    case MenuPanel::AdjustXY: return QStringLiteral("Pnl_AdjustXY");
    case MenuPanel::MacroList: return QStringLiteral("LB_Name");
    case MenuPanel::ScriptList: return QStringLiteral("LB_Script");
  }
  // Reached only for a value outside the listed enumerators, and gives an empty name.
  return {};
}

MenuRect placeMainPanel(const MenuRect& label, MenuSize panel, MenuSize window) {
  MenuRect placed{0, 0, panel.width, panel.height};
  // The panel's corner sits at the label's centre. It extends right if the label's right edge plus
  // the panel width stays inside the window; otherwise it ends at the centre. Example: label left
  // 200, width 80, panel 150, window 400: 200+80+150 = 430 ≥ 400, so left = 240 - 150 = 90.
  placed.left = label.left + label.width + panel.width < window.width ? label.left + label.width / 2
                                                                      : label.left + label.width / 2 - panel.width;
  placed.top = label.top + label.height + panel.height < window.height ? label.top + label.height / 2
                                                                       : label.top + label.height / 2 - panel.height;
  return placed;
}

MenuRect placeSubPanel(const MenuRect& parent, const MenuRect& row, MenuSize panel, MenuSize window, int deeperWidth) {
  MenuRect placed{0, 0, panel.width, panel.height};
  // Row coordinates are within the parent, so the parent's position is added. The right-hand spot
  // starts 2 pixels past the row's right edge.
  const int right = parent.left + row.left + row.width + kSubPanelGap;
  // The panel goes right only if the deepest panel it can open still fits beyond it; otherwise the
  // panel ends at the parent's left edge.
  placed.left = right + panel.width + deeperWidth <= window.width ? right : parent.left - panel.width;
  const int top = parent.top + row.top;
  // The panel opens downward from the row's top when it fits. Otherwise its bottom lines up with
  // the row's bottom edge.
  placed.top = top + panel.height < window.height ? top : parent.top + row.top + row.height - panel.height;
  return placed;
}

}  // namespace qmtr::gui
