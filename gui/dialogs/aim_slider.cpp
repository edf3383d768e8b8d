/*
 * Draws and drives a snapping slider: the skin's ruler stretched across the widget in three
 * slices, an accent fill up to the thumb, and the skin's thumb at the current stop. Values run
 * from 0 to (stops-1)*kSliderUnit in steps of kSliderUnit, one per stop. The widget's size follows
 * the stop count and spacing. A left press starts a drag, each move snaps x to a stop through
 * follow(), and the release snaps once more and reports released.
 */
#include "gui/dialogs/aim_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gui/widgets/slider_ruler.h"
#include "gui/skin.h"

namespace qmtr::gui {

namespace {
constexpr QSize kThumbSize(20, 20);
constexpr int kRulerHeight = 8;
constexpr int kRulerEnd = 4;  // the ruler picture's ends keep their shape when it stretches
const QColor kAccent(56, 189, 248);
}  // namespace


// At least two stops, so (stops-1) is never zero and the ruler always has a length.
AimSlider::AimSlider(int stops, QWidget* parent) : QWidget(parent), stops_(std::max(2, stops)) {
  setObjectName(QStringLiteral("slider_AIMDPI"));
  setCursor(Qt::PointingHandCursor);
  resize(sizeHint());
}

void AimSlider::setSpacing(int spacing) {
  // Spacing is at least 4 px; the resize keeps the width equal to sizeHint after each change.
  spacing_ = std::max(4, spacing);
  resize(sizeHint());
  update();
}

void AimSlider::setValue(int value) {
  // Clamped into range only; painting divides by kSliderUnit, so a value between stops is drawn at
  // the stop below.
  value_ = std::clamp(value, 0, (stops_ - 1) * kSliderUnit);
  update();
}

// Stops begin half a thumb in, so stop 0's thumb touches the left edge; with spacing 20, stop 3 is
// at 10 + 60 = 70.
int AimSlider::stopX(int stop) const { return kThumbSize.width() / 2 + stop * spacing_; }

// Fifteen stops 20 px apart give 14*20 + 20 = 300 by 20, so the last thumb touches the right edge.
QSize AimSlider::sizeHint() const { return {(stops_ - 1) * spacing_ + kThumbSize.width(), kThumbSize.height()}; }

int AimSlider::valueAt(int x) const {
  // Snapped to the nearest stop: stop i takes the half-spacings either side of it.
  return rulerStepValue(x - kThumbSize.width() / 2, stops_ - 1, spacing_, -(spacing_ / 2));
}

void AimSlider::follow(int x) {
  const int value = valueAt(x);
  // moved fires only on a real change, so a drag within one stop's band reports nothing.
  if (value == value_) return;
  setValue(value);
  if (moved) moved(value_);
}

void AimSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPixmap ruler = Skin::picture(QStringLiteral("Slider_Ruler"), QSize(240, kRulerHeight));
  const int top = (height() - kRulerHeight) / 2;
  // Each end slice is 4 px, or half the picture's width if that is smaller, so the slices never
  // overlap.
  const int end = std::min(kRulerEnd, ruler.width() / 2);
  // Three slices: the ends as drawn, the middle stretched.
  painter.drawPixmap(QRect(0, top, end, kRulerHeight), ruler, QRect(0, 0, end, ruler.height()));
  painter.drawPixmap(QRect(end, top, width() - 2 * end, kRulerHeight), ruler,
                     QRect(end, 0, ruler.width() - 2 * end, ruler.height()));
  painter.drawPixmap(QRect(width() - end, top, end, kRulerHeight), ruler,
                     QRect(ruler.width() - end, 0, end, ruler.height()));
  const int thumbX = stopX(value_ / kSliderUnit);
  QColor fill = kAccent;
  fill.setAlpha(170);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  // The fill starts 1 px in and is thumbX wide, ending about at the thumb's centre.
  painter.drawRoundedRect(QRectF(1, top + 1, thumbX, kRulerHeight - 2), 3, 3);
  painter.drawPixmap(QRect(QPoint(thumbX - kThumbSize.width() / 2, (height() - kThumbSize.height()) / 2), kThumbSize),
                     Skin::picture(QStringLiteral("Slider_Thumb"), kThumbSize));
}

void AimSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  follow(event->position().toPoint().x());
}

void AimSlider::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) follow(event->position().toPoint().x());
}

void AimSlider::mouseReleaseEvent(QMouseEvent* event) {
  // A release of another button, or one without a press here, is ignored, so released only ends a
  // drag begun on the slider.
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  follow(event->position().toPoint().x());
  if (released) released(value_);
}

}  // namespace qmtr::gui
