/*
 * A QListWidget that shows either macro names or a macro's event lines, painted by a private
 * delegate. For events, each item also stores its line type under kTypeRole, and the delegate
 * draws an icon for that type in a square as tall as the row, in front of the text. setListStyle
 * pushes one MacroListStyle into both the delegate and a style sheet. Mouse handling is cut down
 * to press-to-select: left and right presses select the row under the pointer and emit rowClicked,
 * a right release after a right press emits panelRequested, and drags do nothing.
 */
#include "gui/widgets/macro_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "gui/widgets/layout_caption.h"

namespace qmtr::gui {

namespace {

constexpr int kNameIndent = 4;
constexpr int kEventTextIndent = 35;
// A role above Qt::UserRole carries the line type next to the display text.
constexpr int kTypeRole = Qt::UserRole + 1;

// The event icons: a clock for a delay, a key going down or coming up, and a
// cross of arrows for a pointer move; drawn so they scale with the row.
void drawEventIcon(QPainter& painter, const QRectF& square, macros::LineType type, const QColor& colour) {
  // A 20% inset on each side keeps the icon in the middle 60% of the square, e.g. a 30-pixel row
  // gives an 18-pixel box.
  const QRectF box = square.adjusted(square.width() * 0.2, square.height() * 0.2, -square.width() * 0.2,
                                     -square.height() * 0.2);
  // The pen width scales with the row, e.g. 28 pixels high gives 2.0, and rows under 14 pixels
  // keep a width of 1.
  QPen pen(colour, std::max(1.0, square.height() / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QPointF centre = box.center();
  const qreal half = box.width() / 2;
  switch (type) {
    case macros::LineType::Delay:
      painter.drawEllipse(centre, half, half);
      painter.drawLine(centre, centre + QPointF(0, -half * 0.65));
      painter.drawLine(centre, centre + QPointF(half * 0.5, 0));
      break;
    case macros::LineType::Press:
    case macros::LineType::Release: {
      const bool down = type == macros::LineType::Press;
      // A press arrow points down with its tip at the box bottom, and a release arrow points up.
      const qreal tip = down ? box.bottom() : box.top();
      const qreal tail = down ? box.top() : box.bottom();
      painter.drawLine(QPointF(centre.x(), tail), QPointF(centre.x(), tip));
      QPainterPath head;
      const qreal back = down ? tip - half * 0.8 : tip + half * 0.8;
      head.moveTo(centre.x() - half * 0.7, back);
      head.lineTo(centre.x(), tip);
      head.lineTo(centre.x() + half * 0.7, back);
      // Only the press arrowhead is closed and filled; the release head stays an open chevron.
      if (down) {
        painter.setBrush(colour);
        head.closeSubpath();
      }
      painter.drawPath(head);
      break;
    }
    case macros::LineType::Move: {
      painter.drawLine(QPointF(box.left(), centre.y()), QPointF(box.right(), centre.y()));
      painter.drawLine(QPointF(centre.x(), box.top()), QPointF(centre.x(), box.bottom()));
      // Each arrow barb is 35% of the half-width long.
      const qreal a = half * 0.35;
      for (const QPointF& direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
        const QPointF tip = centre + direction * half;
        // Swapping x and y gives the perpendicular of each axis direction, so the two barbs fan
        // out on either side of the tip.
        const QPointF side(direction.y(), direction.x());
        painter.drawLine(tip, tip - direction * a + side * a);
        painter.drawLine(tip, tip - direction * a - side * a);
      }
      break;
    }
    // Other draws nothing, so the icon square stays blank.
    case macros::LineType::Other:
      break;
  }
}

class MacroRowDelegate : public QStyledItemDelegate {
public:
  MacroRowDelegate(MacroList::Content content, const MacroListStyle& style, QObject* parent)
      : QStyledItemDelegate(parent), content_(content), style_(style) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The row fill replaces the style's own selection highlight, using the selected or background
    // colour from the list style.
    painter->fillRect(option.rect, selected ? style_.selected : style_.background);
    painter->setFont(style_.font);
    QRect textRect = option.rect.adjusted(kNameIndent, 0, -kNameIndent, 0);
    if (content_ == MacroList::Content::Events) {
      const int side = option.rect.height();
      const QRectF square(option.rect.left(), option.rect.top(), side, side);
      const auto type = static_cast<macros::LineType>(index.data(kTypeRole).toInt());
      // Selected rows draw the icon in the text colour, and other rows use a fixed colour.
      const QColor iconColour = selected ? style_.text : QColor(56, 189, 248);
      drawEventIcon(*painter, square, type, iconColour);
      // Event text starts 35 pixels in, which clears the icon square only while rows are no taller
      // than 35 pixels.
      textRect = option.rect.adjusted(kEventTextIndent, 0, -kNameIndent, 0);
    }
    painter->setPen(style_.text);
    // Text too long for the row is cut at the right with an ellipsis.
    const QString text = painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // Every row takes the style's fixed height and the view's width, which fits the uniform item
    // sizes set on the list.
    return {option.rect.width(), style_.rowHeight};
  }

  void setStyle(const MacroListStyle& style) { style_ = style; }

private:
  MacroList::Content content_;
  MacroListStyle style_;
};

}  // namespace

MacroList::MacroList(Content content, QWidget* parent) : QListWidget(parent), content_(content) {
  // The delegate keeps its own copy of the style, so setListStyle has to update the delegate as
  // well as the list.
  setItemDelegate(new MacroRowDelegate(content_, style_, this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  setFocusPolicy(Qt::StrongFocus);
  setListStyle(style_);
}

void MacroList::setListStyle(const MacroListStyle& style) {
  style_ = style;
  // The cast relies on the delegate set in the constructor still being the item delegate.
  static_cast<MacroRowDelegate*>(itemDelegate())->setStyle(style_);
  setStyleSheet(QStringLiteral("QListWidget { background: %1; border: 1px solid %2; border-radius: 4px; outline: 0; }"
                               "QListWidget:disabled { background: %3; }"
                               "QScrollBar:vertical { background: %1; width: 8px; margin: 0; }"
                               "QScrollBar::handle:vertical { background: %2; border-radius: 4px; min-height: 20px; }"
                               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
                    .arg(style_.background.name(), style_.border.name(), style_.background.darker(130).name()));
  // Re-laying out the items makes a new rowHeight apply to rows already in the list.
  doItemsLayout();
  viewport()->update();
}

void MacroList::showNames(const QStringList& names) {
  clear();
  addItems(names);
}

void MacroList::showEvents(const macros::EventLines& lines) {
  clear();
  // The loop starts at 1, so the first entry of `lines` is never shown and list row r shows
  // lines[r + 1].
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(qs(macros::MacroListItemText(lines[i])), this);
    item->setData(kTypeRole, static_cast<int>(macros::lineType(lines[i])));
  }
}

int MacroList::selectedRow() const {
  const auto chosen = selectedIndexes();
  // Single selection means at most one index; the result is -1 when nothing is selected.
  return chosen.isEmpty() ? -1 : chosen.first().row();
}

void MacroList::selectRow(int row) {
  // Any row outside the list, -1 included, clears both the selection and the current item.
  if (row < 0 || row >= count()) {
    clearSelection();
    setCurrentRow(-1, QItemSelectionModel::Clear);
    return;
  }
  setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  scrollToItem(item(row));
}

macros::LineType MacroList::eventType(int row) const {
  const QListWidgetItem* shown = item(row);
  // A row with no item reads as Other.
  return shown == nullptr ? macros::LineType::Other : static_cast<macros::LineType>(shown->data(kTypeRole).toInt());
}

void MacroList::mousePressEvent(QMouseEvent* event) {
  const QModelIndex under = indexAt(event->position().toPoint());
  // The right-press flag is set or cleared on every press and read on release; presses with other
  // buttons change nothing else.
  rightPressed_ = event->button() == Qt::RightButton;
  if (event->button() != Qt::LeftButton && !rightPressed_) return;
  // A press on empty space clears the selection and emits -1.
  selectRow(under.isValid() ? under.row() : -1);
  emit rowClicked(under.isValid() ? under.row() : -1);
}

void MacroList::mouseReleaseEvent(QMouseEvent* event) {
  // The panel is requested only for a right release that follows a right press on this list, at
  // the pointer's global position.
  if (event->button() == Qt::RightButton && rightPressed_) emit panelRequested(event->globalPosition().toPoint());
  rightPressed_ = false;
}

// A drag neither moves the selection nor starts a rubber band: the row chosen
// at the press is the one the commands work on.
void MacroList::mouseMoveEvent(QMouseEvent*) {}

// A double click counts as one more press, so it reselects the row and emits rowClicked again.
void MacroList::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

}  // namespace qmtr::gui
