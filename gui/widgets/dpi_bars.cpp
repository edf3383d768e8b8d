/*
 * Draws a row of "Bar1" step bars, lighting bars 0 to `index_` and dimming the rest. A left-button
 * release picks the bar under the pointer and emits `chosen` with its index. `setBars` sizes the
 * widget to exactly span the bars.
 */
#include "gui/widgets/dpi_bars.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gui/skin.h"

namespace qmtr::gui {

namespace {
constexpr double kDisabledOpacity = 0.3;
}

DpiBars::DpiBars(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void DpiBars::setBars(int count, int spacing) {
  // A negative count becomes 0 and a spacing below 1 becomes 1; the spacing never reaches zero, so
  // the division in `mouseReleaseEvent` is always valid.
  count_ = std::max(0, count);
  spacing_ = std::max(1, spacing);
  // For example, 5 bars with spacing 20 make the widget 4 × 20 + 12 = 92 wide; 0 bars make it 0
  // wide.
  resize(count_ > 0 ? (count_ - 1) * spacing_ + kBarSize.width() : 0, kBarSize.height());
  update();
}

void DpiBars::setValueIndex(int index) {
  if (index_ == index) return;
  index_ = index;
  update();
}

QRect DpiBars::barRect(int k) const { return {QPoint(k * spacing_, 0), kBarSize}; }

void DpiBars::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
  const QPixmap lit = Skin::picture(QStringLiteral("Bar1_E"), kBarSize);
  const QPixmap dim = Skin::picture(QStringLiteral("Bar1_D"), kBarSize);
  // Index −1 lights none, and an index at or past the last bar lights them all.
  for (int k = 0; k < count_; ++k) painter.drawPixmap(barRect(k), k <= index_ ? lit : dim);
}

void DpiBars::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  // A click between two bars belongs to the bar on its left.
  const int k = std::clamp(event->position().toPoint().x() / spacing_, 0, count_ - 1);
  emit chosen(k);
}

}  // namespace qmtr::gui
