#pragma once
// Where the fixed-size window opens: centred on the screen's free area; on a
// screen smaller than the window (a large scale factor), with its top edge
// and its right-hand buttons (exit, minimise) on the screen, so it can always
// be moved and closed.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qmtr::gui {

QPoint placeOnScreen(QSize window, const QRect& available);

}  // namespace qmtr::gui
