/*
 * Paints the page's background picture, moves the frameless window when the background outside the
 * logo area is dragged, and signals double-clicks on the logo or elsewhere.
 */
#include "gui/pages/page_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "gui/skin.h"

namespace qmtr::gui {

PageWidget::PageWidget(int number, QWidget* parent) : QWidget(parent), number_(number) {
  setObjectName(QStringLiteral("gbPage%1").arg(number));
  setAttribute(Qt::WA_StyledBackground, false);
}

void PageWidget::applyLanguage(const shell::LayoutSection&, const shell::LanguageTable&) {}

void PageWidget::opened(const QString&) {}

void PageWidget::setBackground(const QString& pictureName) {
  background_ = pictureName;
  update();
}

void PageWidget::paintEvent(QPaintEvent*) {
  // A page with no background picture paints nothing of its own.
  if (background_.isEmpty()) return;
  QPainter painter(this);
  painter.drawPixmap(rect(), Skin::picture(background_, size()));
}

void PageWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || kLogoArea.contains(event->position().toPoint())) return;
  // The window manager moves the window when it can; otherwise follow the mouse.
  QWindow* handle = window()->windowHandle();
  // manualDrag_ is set only when the system move cannot start; mouseMoveEvent then moves the
  // window itself, and a release ends it.
  manualDrag_ = handle == nullptr || !handle->startSystemMove();
  // The offset between the cursor and the frame's top-left keeps the spot that was grabbed under
  // the cursor while dragging.
  dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void PageWidget::mouseMoveEvent(QMouseEvent* event) {
  if (manualDrag_ && (event->buttons() & Qt::LeftButton)) {
    window()->move(event->globalPosition().toPoint() - dragOffset_);
  }
}

void PageWidget::mouseReleaseEvent(QMouseEvent*) { manualDrag_ = false; }

}  // namespace qmtr::gui

namespace qmtr::gui {

// Only left-button double-clicks signal; the logo area decides which signal.
void PageWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (kLogoArea.contains(event->position().toPoint())) {
    emit logoDoubleClicked();
  } else {
    emit backgroundDoubleClicked();
  }
}

}  // namespace qmtr::gui
