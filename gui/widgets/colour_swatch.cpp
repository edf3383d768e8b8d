/*
 * Paints the current colour inside the "Col_F" frame picture and dims the whole swatch when it is
 * disabled. A left-button release inside the swatch emits `clicked`. `chooseColour` asks the test
 * hook when one is set, and otherwise the standard colour dialog.
 */
#include "gui/widgets/colour_swatch.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include "gui/skin.h"

namespace qmtr::gui {

namespace {
constexpr QSize kFrameSize(30, 20);
constexpr QRect kHollow(3, 3, 24, 14);
constexpr double kDisabledOpacity = 0.3;
}  // namespace

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  resize(kFrameSize);
}

void ColourSwatch::setColour(const QColor& colour) {
  // An unchanged colour skips the repaint and the accessible update.
  if (colour_ == colour) return;
  colour_ = colour;
  // The accessible description is the colour's "#rrggbb" name.
  setAccessibleDescription(colour.name());
  update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
  // The colour is filled first and the frame drawn over it, so the frame covers the colour's rim.
  painter.fillRect(kHollow, colour_);
  painter.drawPixmap(QRect(QPoint(0, 0), kFrameSize), Skin::picture(QStringLiteral("Col_F"), kFrameSize));
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // There is no press tracking: a left-button release inside counts even if the press started
  // elsewhere.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

std::function<std::optional<QColor>(const QColor&)>& ColourSwatch::testHook() {
  static std::function<std::optional<QColor>(const QColor&)> hook;
  return hook;
}

std::optional<QColor> ColourSwatch::chooseColour(QWidget* parent, const QColor& initial, const QString& title) {
  // The hook receives the starting colour and its answer is returned unchanged.
  if (testHook()) return testHook()(initial);
  const QColor chosen = QColorDialog::getColor(initial, parent, title);
  // `QColorDialog::getColor` returns an invalid colour when cancelled.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

}  // namespace qmtr::gui
