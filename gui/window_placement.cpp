/*
 * Centres, then pulls the right edge onto the screen and the top edge down; a 1030-wide window on
 * 800 pixels gives x=-230.
 */
#include "gui/window_placement.h"

#include <algorithm>

namespace qmtr::gui {

QPoint placeOnScreen(QSize window, const QRect& available) {
  int x = available.left() + (available.width() - window.width()) / 2;
  int y = available.top() + (available.height() - window.height()) / 2;
  x = std::min(x, available.right() + 1 - window.width());
  if (window.width() <= available.width()) x = std::max(x, available.left());
  y = std::max(y, available.top());
  return {x, y};
}

}  // namespace qmtr::gui
