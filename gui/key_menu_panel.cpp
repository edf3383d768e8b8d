/*
 * Paints the key menu's panels and rows in the shared style and turns mouse activity on a row into
 * signals. The panel re-emits them with the row's index. A panel sizes itself to its widest
 * caption, lays its rows out 24 pixels apart inside the border and starts hidden; the menu moves
 * and shows it. Both classes keep a reference to the style, so the style must outlive them.
 */
#include "gui/key_menu_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "gui/key_menu_layout.h"

namespace qmtr::gui {

namespace {
constexpr int kTextInset = 10;
constexpr int kChevronSpace = 22;
// Panels are never narrower than this, however short the captions are.
constexpr int kMinimumWidth = 150;
constexpr qreal kCornerRadius = 5.0;
}  // namespace

KeyMenuRow::KeyMenuRow(const KeyMenuRowContent& row, const KeyMenuStyle& style, QWidget* parent)
    : QWidget(parent), caption_(row.caption), category_(row.category), style_(style) {
  setObjectName(row.control);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(row.caption.trimmed());
}

void KeyMenuRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The hover fill is inset 2 pixels at the sides and 1 at top and bottom, with rounded corners,
  // so it stays clear of the panel's border.
  if (hovered_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(style_.hoverBack);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 3, 3);
  }
  const QColor ink = hovered_ ? style_.hoverText : style_.text;
  painter.setFont(style_.font);
  painter.setPen(ink);
  // The text starts 4 pixels in. Its right edge leaves 22 pixels for the chevron on a category row
  // and 10 on other rows, and longer captions are elided.
  QRect text = rect().adjusted(kTextInset - 6, 0, -(category_ ? kChevronSpace : kTextInset), 0);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(caption_, Qt::ElideRight, text.width()));
  if (category_) {
    // The chevron's tip sits 11 pixels from the right edge at mid-height. Its arms reach 3.5
    // pixels back and 4 up and down.
    const QPointF tip(width() - 11.0, height() / 2.0);
    QPainterPath chevron;
    chevron.moveTo(tip + QPointF(-3.5, -4.0));
    chevron.lineTo(tip);
    chevron.lineTo(tip + QPointF(-3.5, 4.0));
    painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
  }
}

void KeyMenuRow::setHighlighted(bool highlighted) {
  // The keyboard path calls this for every row of a panel, so unchanged rows skip the repaint.
  if (hovered_ == highlighted) return;
  hovered_ = highlighted;
  update();
}

void KeyMenuRow::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
  // Every mouse entry emits `entered`, which the menu uses to highlight the row and open its
  // sub-panel.
  emit entered();
}

void KeyMenuRow::leaveEvent(QEvent*) {
  // Leaving clears the look but emits nothing. Afterwards the keyboard's Return sees the row as no
  // longer highlighted.
  hovered_ = false;
  update();
}

// Accepting the press keeps it from the panel and the page; only the release decides the click.
void KeyMenuRow::mousePressEvent(QMouseEvent* event) { event->accept(); }

void KeyMenuRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

KeyMenuPanel::KeyMenuPanel(const QString& control, const std::vector<KeyMenuRowContent>& rows,
                           const KeyMenuStyle& style, QWidget* parent)
    : QWidget(parent), style_(style) {
  setObjectName(control);
  setFocusPolicy(Qt::ClickFocus);  // the menu keeps the keyboard while it is open
  const int width = widthFor(rows, style);
  // Example: three rows give 24×3 + 2 = 74 pixels of height.
  resize(width, menuPanelHeight(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* row = new KeyMenuRow(rows[i], style, this);
    // Rows sit 1 pixel in from each side and from the top, 24 pixels apart.
    row->setGeometry(1, menuRowTop(i), width - 2, kMenuRowHeight);
    connect(row, &KeyMenuRow::entered, this, [this, i] { emit rowEntered(i); });
    connect(row, &KeyMenuRow::clicked, this, [this, i] { emit rowClicked(i); });
    rows_.push_back(row);
  }
  hide();
}

int KeyMenuPanel::widthFor(const std::vector<KeyMenuRowContent>& rows, const KeyMenuStyle& style) {
  const QFontMetrics metrics(style.font);
  int widest = 0;
  for (const auto& row : rows) {
    // Each caption needs its advance plus 22 (a category's chevron) or 10 (the plain inset);
    // another 10 is added after. Example: a 100-pixel category caption needs 132, which is raised
    // to the 150 minimum.
    widest = std::max(widest, metrics.horizontalAdvance(row.caption) + (row.category ? kChevronSpace : kTextInset));
  }
  return std::max(kMinimumWidth, widest + kTextInset);
}

void KeyMenuPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(style_.border, 1));
  painter.setBrush(style_.background);
  // The half-pixel inset keeps the 1-pixel border stroke inside the widget's rectangle.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

}  // namespace qmtr::gui
