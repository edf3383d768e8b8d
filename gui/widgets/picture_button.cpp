/*
 * Draws a skin picture chosen by family and lit state, and emits clicked when the left button is
 * released over it. ClickLabel applies the same click rule to a text caption, so a picture and its
 * caption can share one handler.
 */
#include "gui/widgets/picture_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/skin.h"

namespace qmtr::gui {

namespace {
constexpr double kDisabledOpacity = 0.3;

bool releasedInside(const QWidget& widget, const QMouseEvent& event) {
  // A click counts only when the left button comes up inside the widget, so a press dragged off
  // before release does nothing.
  return event.button() == Qt::LeftButton && widget.rect().contains(event.position().toPoint());
}
}  // namespace

PictureButton::PictureButton(const QString& family, QSize size, QWidget* parent)
    : QWidget(parent), family_(family) {
  setCursor(Qt::PointingHandCursor);
  resize(size);
}

QString PictureButton::pictureName() const { return family_ + (lit_ ? QStringLiteral("_E") : QStringLiteral("_D")); }

void PictureButton::setLit(bool lit) {
  // Repaints only on a real change.
  if (lit_ == lit) return;
  lit_ = lit;
  update();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
  // The picture is scaled to fill the whole widget, whatever size it was created at.
  painter.drawPixmap(rect(), Skin::picture(pictureName(), size()));
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  if (releasedInside(*this, *event)) emit clicked();
}

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (releasedInside(*this, *event)) emit clicked();
}

}  // namespace qmtr::gui
