#pragma once
// One instance per user session: the first start listens on a local socket
// named after the window title; a second start asks it to come to the front
// and ends.

#include <QLocalServer>
#include <QObject>
#include <functional>

namespace qmtr::gui {

class SingleInstance : public QObject {
  Q_OBJECT
public:
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);

  // True when another instance answered (it has been asked to raise itself).
  bool askRunningInstanceToRaise();
  // Starts listening; `raise` runs whenever a later start asks.
  bool listen(std::function<void()> raise);

private:
  QString name_;
  QLocalServer server_;
  std::function<void()> raise_;
};

}  // namespace qmtr::gui
