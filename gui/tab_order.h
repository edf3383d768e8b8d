#pragma once
// Tab moves through a window's controls as a reader would: the command
// column first, top to bottom, then the rest row by row, left to right. The
// widgets are placed from the layout, not created in that order, so the
// chain is built from where they stand.

class QWidget;

namespace qmtr::gui {

// Widgets left of `columnRight` form the first column.
void orderTabsByReading(QWidget* window, int columnRight);

}  // namespace qmtr::gui
