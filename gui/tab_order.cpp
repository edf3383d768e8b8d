/*
 * Collects the window's own widgets that take Tab focus and sorts them by a place key: column
 * first, then 12-pixel row band, then x. It then chains their tab order in that sorted order.
 */
#include "gui/tab_order.h"

#include <QWidget>
#include <algorithm>
#include <tuple>
#include <vector>

namespace qmtr::gui {

namespace {
// Controls whose tops are this close stand on one row.
constexpr int kRowTolerance = 12;
}  // namespace

void orderTabsByReading(QWidget* window, int columnRight) {
  std::vector<QWidget*> chain;
  for (QWidget* each : window->findChildren<QWidget*>()) {
    // Skips widgets that belong to another top-level window, such as an open dialog.
    if ((each->focusPolicy() & Qt::TabFocus) != 0 && each->window() == window) chain.push_back(each);
  }
  const auto placeOf = [window, columnRight](const QWidget* widget) {
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    const bool column = at.x() < columnRight;
    // For example, with `columnRight` 200, a widget at (300, 125) gets the key (1, 10, 300); tops
    // 120 to 131 share band 10.
    return std::make_tuple(column ? 0 : 1, at.y() / kRowTolerance, at.x());
  };
  // The stable sort keeps `findChildren` order for widgets with equal keys.
  std::ranges::stable_sort(chain, [&](const QWidget* a, const QWidget* b) { return placeOf(a) < placeOf(b); });
  // Links each widget to the next, so Tab follows the sorted order.
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace qmtr::gui
