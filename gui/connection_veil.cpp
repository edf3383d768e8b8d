/*
 * Paints the veil: a dark translucent fill over its whole rect and a rounded panel with a bold
 * title and wrapped text, centred in the note area. setNote and setNoteArea only store their
 * values and schedule a repaint, and paintEvent derives the panel's size from them on every paint.
 * Presses on the veil stop here; a left press starts a system move of the top-level window.
 */
#include "gui/connection_veil.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace qmtr::gui {

namespace {
const QColor kDim(2, 6, 23, 232);
const QColor kPanel(15, 23, 42);
const QColor kBorder(56, 189, 248);
const QColor kTitle(226, 232, 240);
const QColor kText(148, 163, 184);
constexpr int kPanelWidth = 460;
constexpr int kPadding = 22;
}  // namespace

ConnectionVeil::ConnectionVeil(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("Pnl_NoMouse"));
  setFocusPolicy(Qt::NoFocus);
}

void ConnectionVeil::setNote(const QString& title, const QString& text, const QFont& font) {
  title_ = title;
  text_ = text;
  font_ = font;
  // Title and text joined with a space so assistive tools read the whole note as one name.
  setAccessibleName(title + QLatin1Char(' ') + text);
  update();
}

void ConnectionVeil::setNoteArea(const QRect& area) {
  area_ = area;
  update();
}

void ConnectionVeil::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), kDim);
  const QRect area = area_.isValid() ? area_ : rect();
  QFont titleFont = font_;
  titleFont.setPointSize(font_.pointSize() + 4);
  titleFont.setBold(true);
  // At most 460 px wide, shrinking to the area less 22 px on each side: an area 400 wide gives
  // 356.
  const int width = std::min(kPanelWidth, area.width() - 2 * kPadding);
  // Measured inside a box 1000 px tall, with the same flags drawText uses below, so the measured
  // height matches the drawn text.
  const QRect textBounds = QFontMetrics(font_).boundingRect(QRect(0, 0, width - 2 * kPadding, 1000),
                                                             Qt::TextWordWrap | Qt::AlignHCenter, text_);
  const int titleHeight = QFontMetrics(titleFont).height();
  // 22 padding, title line, 10 px gap, wrapped text, 22 padding; the panel is then centred on the
  // area with these sizes.
  const int height = kPadding + titleHeight + 10 + textBounds.height() + kPadding;
  const QRect panel(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
  painter.setPen(QPen(kBorder, 1));
  painter.setBrush(kPanel);
  painter.drawRoundedRect(QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  painter.setFont(titleFont);
  painter.setPen(kTitle);
  painter.drawText(QRect(panel.left(), panel.top() + kPadding, width, titleHeight), Qt::AlignCenter, title_);
  painter.setFont(font_);
  painter.setPen(kText);
  painter.drawText(QRect(panel.left() + kPadding, panel.top() + kPadding + titleHeight + 10, width - 2 * kPadding,
                         textBounds.height()),
                   Qt::TextWordWrap | Qt::AlignHCenter, text_);
}

void ConnectionVeil::mousePressEvent(QMouseEvent* event) {
  // Accepted before the button test, so right and middle presses also end here instead of reaching
  // the parent.
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  // windowHandle() is null until the window has a native handle; then nothing moves.
  if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
}

}  // namespace qmtr::gui
