/*
 * Draws a skinned tick picture with a caption beside it as one widget, and turns a left press and
 * release inside it into `clicked`. The owner sets position through `place` and looks through
 * `setCaptionStyle`. Each setter that changes size or position runs `relayout`, which sizes the
 * widget to the union of picture and caption and remembers where each lands inside it. Painting,
 * the hover colour and click tracking then use only that remembered geometry and the three flags.
 */
#include "gui/dialogs/tick_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/skin.h"

namespace qmtr::gui {

namespace {
// The skin picture is both requested and drawn at this size.
constexpr QSize kTickSize(18, 18);
}

TickBox::TickBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);  // the dialogs keep the keyboard on their input
}

void TickBox::setTicked(bool ticked) {
  // An unchanged state skips the repaint.
  if (ticked_ == ticked) return;
  ticked_ = ticked;
  update();
}

void TickBox::setCaption(const QString& caption) {
  caption_ = caption;
  setAccessibleName(caption.trimmed());
  relayout();
}

void TickBox::setCaptionStyle(const QFont& font, const QColor& colour, const QColor& hoverColour) {
  font_ = font;
  colour_ = colour;
  hoverColour_ = hoverColour;
  relayout();
}

void TickBox::place(QPoint picture, QPoint captionOffset, int captionWidth) {
  picture_ = picture;
  captionOffset_ = captionOffset;
  captionWidth_ = captionWidth;
  relayout();
}

// Gives the picture in parent coordinates by adding the widget's position back to the picture's
// inner offset.
QRect TickBox::pictureRect() const { return QRect(pos() + pictureInWidget_, kTickSize); }

void TickBox::relayout() {
  const QFontMetrics metrics(font_);
  // A width of 0 fits the caption: its advance plus 4 pixels of slack. A positive width is used as
  // given, and paintEvent elides any text that does not fit.
  const int textWidth = captionWidth_ > 0 ? captionWidth_ : metrics.horizontalAdvance(caption_) + 4;
  // The caption is centred on the picture's middle line, moved by the offset.
  const int textHeight = metrics.height();
  const QRect picture(picture_, kTickSize);
  QRect caption(picture_.x() + captionOffset_.x(),
                picture.center().y() - textHeight / 2 + captionOffset_.y(), textWidth, textHeight);
  // The widget covers picture and caption together, so a negative offset moves its origin.
  // Example: a picture at (10,10) with caption offset (-30,0) gives a union left of -20, so the
  // picture sits at x 30 inside the widget.
  const QRect whole = picture.united(caption);
  pictureInWidget_ = picture.topLeft() - whole.topLeft();
  captionInWidget_ = caption.translated(-whole.topLeft());
  setGeometry(whole);
  update();
}

void TickBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(QRect(pictureInWidget_, kTickSize),
                     Skin::picture(ticked_ ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"), kTickSize));
  if (caption_.isEmpty()) return;
  painter.setFont(font_);
  painter.setPen(hovered_ ? hoverColour_ : colour_);
  const QString shown = painter.fontMetrics().elidedText(caption_, Qt::ElideRight, captionInWidget_.width());
  painter.drawText(captionInWidget_, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void TickBox::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void TickBox::leaveEvent(QEvent*) {
  hovered_ = false;
  pressed_ = false;
  update();
}

void TickBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void TickBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  // A click needs both the left press and the release inside the widget. leaveEvent cancels a
  // pending press, and the tick itself is not changed here.
  if (rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace qmtr::gui
