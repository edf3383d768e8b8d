/*
 * Paints a skinned slider: a groove picture stretched across the track, a lit fill up to the
 * thumb, faint ticks at each stop and a thumb picture. Values advance kUnit per stop and map
 * linearly to pixels through spacing. During a drag the thumb follows the pointer and dragged
 * reports each new value. The release hands back only the raw track x, leaving the owner to snap
 * it and set the final value.
 */
#include "gui/widgets/skin_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "gui/skin.h"

namespace qmtr::gui {

namespace {

constexpr int kGrooveHeight = 8;
constexpr int kGrooveEnd = 4;  // the groove picture's rounded ends keep their width
constexpr QColor kLit(56, 189, 248);
constexpr double kDisabledOpacity = 0.35;

}  // namespace

SkinSlider::SkinSlider(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  resize(sizeHint());
}

void SkinSlider::setRuler(int stops, int spacing, int maximum) {
  // Keeps at least two stops, a spacing of at least 1 so the pixel conversions never divide by
  // zero, and a non-negative maximum. The current value is pulled into the new range.
  stops_ = std::max(2, stops);
  spacing_ = std::max(1, spacing);
  maximum_ = std::max(0, maximum);
  value_ = std::clamp(value_, 0, maximum_);
  resize(sizeHint());
  update();
}

QSize SkinSlider::sizeHint() const { return {trackWidth() + kThumbSize, kThumbSize + 2}; }

int SkinSlider::thumbX(int value) const {
  const int lastStop = (stops_ - 1) * kUnit;
  // Values past the last stop, up to maximum, are drawn at the last stop.
  const int clamped = std::clamp(value, 0, lastStop);
  // Example: with spacing 24, a value of 2 kUnit puts the thumb 48 pixels past trackStart.
  return trackStart() + static_cast<int>(std::lround(static_cast<double>(clamped) * spacing_ / kUnit));
}

int SkinSlider::valueAt(int trackX) const {
  // This is the inverse of thumbX, rounded and clamped to 0..maximum. trackX 36 with spacing 24
  // gives 1.5 kUnit, rounded; a negative x gives 0.
  const auto value = std::lround(static_cast<double>(trackX) * kUnit / spacing_);
  return static_cast<int>(std::clamp<long>(value, 0, maximum_));
}

void SkinSlider::setValue(int value) {
  value_ = std::clamp(value, 0, maximum_);
  update();
}

void SkinSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(kDisabledOpacity);

  const QPixmap groove = Skin::picture(QStringLiteral("Slider_Ruler"), QSize(240, kGrooveHeight));
  const double scale = groove.devicePixelRatio();
  // The groove is drawn in three slices. Both rounded ends keep kGrooveEnd pixels, scaled by the
  // picture's device pixel ratio on the source side, and only the middle stretches, so the ends
  // keep their shape at any track width.
  const int sourceEnd = static_cast<int>(kGrooveEnd * scale);
  const int sourceWidth = static_cast<int>(groove.width());
  const int sourceHeight = static_cast<int>(groove.height());
  const int top = (height() - kGrooveHeight) / 2;
  // The groove starts 6 pixels before the track and ends 6 pixels after it, so a thumb at either
  // end still sits inside it.
  const int left = trackStart() - kGrooveEnd - 2;
  const int right = trackStart() + trackWidth() + kGrooveEnd + 2;
  painter.drawPixmap(QRect(left, top, kGrooveEnd, kGrooveHeight), groove, QRect(0, 0, sourceEnd, sourceHeight));
  painter.drawPixmap(QRect(left + kGrooveEnd, top, right - left - 2 * kGrooveEnd, kGrooveHeight), groove,
                     QRect(sourceEnd, 0, sourceWidth - 2 * sourceEnd, sourceHeight));
  painter.drawPixmap(QRect(right - kGrooveEnd, top, kGrooveEnd, kGrooveHeight), groove,
                     QRect(sourceWidth - sourceEnd, 0, sourceEnd, sourceHeight));

  const int thumb = thumbX(value_);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? kLit : QColor(100, 116, 139));
  // The lit fill runs from just inside the groove's left edge to the thumb's centre.
  painter.drawRoundedRect(QRectF(left + 1, top + 2, thumb - left, kGrooveHeight - 4), 2, 2);

  // The stops, as faint ticks under the groove.
  painter.setBrush(QColor(148, 163, 184, 90));
  for (int stop = 0; stop < stops_; ++stop) {
    painter.drawRect(QRectF(stopX(stop) - 0.5, top + kGrooveHeight + 1, 1, 2));
  }

  const QPixmap knob = Skin::picture(QStringLiteral("Slider_Thumb"), QSize(kThumbSize, kThumbSize));
  painter.drawPixmap(QRect(thumb - kThumbSize / 2, (height() - kThumbSize) / 2, kThumbSize, kThumbSize), knob);
}

void SkinSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragging_ = false;
  pressX_ = event->position().toPoint().x();
}

void SkinSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  const int x = event->position().toPoint().x();
  // A press with no horizontal movement is not yet a drag, so a plain click leaves the value alone
  // until release.
  if (!dragging_ && x == pressX_) return;
  dragging_ = true;
  const int value = valueAt(x - trackStart());
  // dragged fires only when the value actually changes.
  if (value == value_) return;
  value_ = value;
  update();
  emit dragged(value);
}

void SkinSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  const int trackX = event->position().toPoint().x() - trackStart();
  // The position is relative to the track start and may be negative or past the end. It is sent
  // whether or not the pointer moved, so a plain click reaches the owner too.
  emit released(trackX);
  dragging_ = false;
}

}  // namespace qmtr::gui
