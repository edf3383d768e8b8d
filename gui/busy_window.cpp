#include "gui/busy_window.h"

#include <QApplication>
#include <QPainter>

#include "gui/skin.h"

namespace qmtr::gui {

namespace {
constexpr QSize kBusySize(206, 196);
constexpr QSize kSpinnerSize(200, 192);
constexpr double kDegreesPerSecond = 300.0;
// A transfer shows the window before every piece; once no piece has come for
// this long, the transfer is over.
constexpr int kIdleHideMs = 120;
const QColor kPanel(15, 23, 42);         // the skin's card colour
const QColor kPanelBorder(56, 189, 248, 110);
}  // namespace

BusyWindow::BusyWindow(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("TFormLoadingUI"));
  // An opaque panel: without a compositor a translucent window is a black
  // square, so the panel paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kBusySize);
  clock_.start();
  idle_.setSingleShot(true);
  idle_.setInterval(kIdleHideMs);
  connect(&idle_, &QTimer::timeout, this, [this] {
    if (!held_) hideBusy();
  });
}

void BusyWindow::hold(bool held) {
  held_ = held;
  if (held) {
    showBusy();
  } else {
    hideBusy();
  }
}

void BusyWindow::centreOverMainWindow() {
  const QRect main = mainWindow_->frameGeometry();
  move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
}

void BusyWindow::showBusy() {
  if (!active_) {
    active_ = true;
    centreOverMainWindow();
    show();
    raise();
  }
  update();
  idle_.start();
  // Paint, but keep every click and key for after the transfer.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyWindow::hideBusy() {
  if (held_ || !active_) return;
  active_ = false;
  hide();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(rect(), kPanel);
  painter.setPen(QPen(kPanelBorder, 1));
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  const QPixmap spinner = Skin::picture(QStringLiteral("Busy"), kSpinnerSize);
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(static_cast<double>(clock_.elapsed()) / 1000.0 * kDegreesPerSecond);
  painter.drawPixmap(QPointF(-spinner.width() / 2.0, -spinner.height() / 2.0), spinner);
}

}  // namespace qmtr::gui
