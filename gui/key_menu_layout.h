#pragma once
// Where the key menu's panels and rows stand on the page. The menu's
// structure (panels, rows, what opens what) comes from core; the pixels are
// the window's own.

#include <QString>
#include <cstddef>

#include "core/keys/key_menu.h"

namespace qmtr::gui {

inline constexpr int kMenuRowHeight = 24;
inline constexpr int kMenuRowFirstTop = 1;  // under the one-pixel border
inline constexpr int kMenuPanelBorder = 2;  // a panel is 24 per row + 2 high
inline constexpr int kSubPanelGap = 2;      // a sub-panel opens 2 pixels right of its row

constexpr int menuRowTop(std::size_t row) { return kMenuRowFirstTop + kMenuRowHeight * static_cast<int>(row); }
constexpr int menuPanelHeight(std::size_t rows) { return kMenuRowHeight * static_cast<int>(rows) + kMenuPanelBorder; }

// The panel's object name ("Pnl_Main", the macro list "LB_Name"), which the
// window tests find it by.
QString menuPanelObjectName(keys::MenuPanel panel);

struct MenuRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const MenuRect&, const MenuRect&) = default;
};
struct MenuSize {
  int width = 0;
  int height = 0;
};

// Where the main panel opens beside the clicked label of the key page.
MenuRect placeMainPanel(const MenuRect& label, MenuSize panel, MenuSize window);
// Where a sub-panel opens beside its row (`row` within `parent`). It opens
// to the right unless it, and the widest panel that can still open from it
// (`deeperWidth`), would run past the window's right edge; then to the left.
MenuRect placeSubPanel(const MenuRect& parent, const MenuRect& row, MenuSize panel, MenuSize window,
                       int deeperWidth = 0);

}  // namespace qmtr::gui
