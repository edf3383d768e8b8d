/*
 * Draws a button from a skin picture family, choosing "_01", "_02" or "_03" from the selected,
 * pressed and hovered flags. The caption is elided and drawn on top in the normal or emphasised
 * style. The mouse events track a left-button press and emit `clicked` only when it is released
 * inside the button. Space, Return and Enter emit `clicked` directly. A focus ring in the selected
 * colour shows where the keyboard is.
 */
#include "gui/skin_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/skin.h"

namespace qmtr::gui {

SkinButton::SkinButton(const QString& pictureFamily, QWidget* parent)
    : QWidget(parent), family_(pictureFamily) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // The starting size is that of the family's "_01" picture.
  resize(sizeHint());
}

void SkinButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus changes only repaint, to draw or remove the focus ring.
  update();
}

void SkinButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// The "_01" picture sets the size; when it is missing, the placeholder is 140×38.
QSize SkinButton::sizeHint() const { return Skin::picture(Skin::stateName(family_, 1)).size(); }

void SkinButton::setCaption(const QString& caption) {
  caption_ = caption;
  setAccessibleName(caption);
  update();
}

void SkinButton::setSelected(bool selected) {
  // Setting the same value does not repaint.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void SkinButton::setCaptionStyle(const QFont& normalFont, const QColor& normalColour,
                                 const QFont& selectedFont, const QColor& selectedColour) {
  normalFont_ = normalFont;
  normalColour_ = normalColour;
  selectedFont_ = selectedFont;
  selectedColour_ = selectedColour;
  update();
}

void SkinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Selected or pressed shows "_03", otherwise hovered shows "_02", otherwise "_01".
  const int state = (selected_ || pressed_) ? 3 : hovered_ ? 2 : 1;
  painter.drawPixmap(rect(), Skin::picture(Skin::stateName(family_, state), size()));
  if (hasFocus()) {
    // Where the keyboard is must always be plain to see.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selectedColour_, 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
  }
  if (caption_.isEmpty()) return;
  const bool emphasised = selected_ || pressed_;
  painter.setFont(emphasised ? selectedFont_ : normalFont_);
  painter.setPen(emphasised ? selectedColour_ : normalColour_);
  // Keeps 6 px clear on each side; a 140-wide button elides the caption to 128 px.
  painter.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(caption_, Qt::ElideRight, width() - 12));
}

void SkinButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
  emit hoverStarted();
}

void SkinButton::leaveEvent(QEvent*) {
  hovered_ = false;
  // Leaving also drops a press, so a release outside the button never clicks and the picture
  // leaves "_03".
  pressed_ = false;
  update();
  emit hoverEnded();
}

void SkinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A click leaves the keyboard with no command: a Space or Return typed
  // after it must not run whatever button was focused before.
  if (!hasFocus()) window()->setFocus(Qt::MouseFocusReason);
  pressed_ = true;
  update();
}

void SkinButton::mouseReleaseEvent(QMouseEvent* event) {
  // A release with no press that started here, or one cancelled by leaving, does nothing.
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  update();
  // Dragging off the button before releasing gives no click.
  if (rect().contains(event->position().toPoint())) emit clicked();
}

void SkinButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Auto-repeated key presses are ignored, so holding the key down clicks once.
    if (!event->isAutoRepeat()) emit clicked();
    return;
  }
  // All other keys, Tab among them, get the default handling.
  QWidget::keyPressEvent(event);
}

}  // namespace qmtr::gui
