#include "gui/single_instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include <unistd.h>

namespace qmtr::gui {

namespace {
constexpr int kConnectTimeoutMs = 500;
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent) {
  // One per user: the socket lives in the user's runtime folder, named by uid.
  const auto digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  name_ = QStringLiteral("qmtr-mouse-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstance::askRunningInstanceToRaise() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(kRaiseRequest);
  socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen(std::function<void()> raise) {
  raise_ = std::move(raise);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name_)) {
    // A stale socket of a crashed run: nobody answered, so take its place.
    QLocalServer::removeServer(name_);
    if (!server_.listen(name_)) return false;
  }
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (raise_) raise_();
    }
  });
  return true;
}

}  // namespace qmtr::gui
