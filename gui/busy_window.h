#pragma once
// `TFormLoadingUI`: shown centred over the main window while the mouse is
// being talked to. The transport asks it to show itself before every piece,
// which is when the window gets to paint; user input waits until the end.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "core/device/busy_indicator.h"

namespace qmtr::gui {

class BusyWindow : public QWidget, public device::BusyIndicator {
  Q_OBJECT
public:
  explicit BusyWindow(QWidget* mainWindow);

  void showBusy() override;
  void hideBusy() override;
  bool active() const { return active_; }
  // Keeps the window up between transfers of a long operation.
  void hold(bool held);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void centreOverMainWindow();

  QWidget* mainWindow_;
  QElapsedTimer clock_;
  QTimer idle_;
  bool active_ = false;
  bool held_ = false;
};

}  // namespace qmtr::gui
