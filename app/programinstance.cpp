#include "app/programinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace app {

namespace {

// The same name for every spelling of the database's path.
String NameOf(const String& database) {
  const QFileInfo file(database);
  const String path =
      file.exists() ? file.canonicalFilePath() : QDir::cleanPath(file.absoluteFilePath());
  return QStringLiteral("korviqm-") +
         QString::fromLatin1(
             QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// A request and an answer are one line of UTF-8 text each.
constexpr char kRequest[] = "show\n";

}  // namespace

TProgramInstance::TProgramInstance(const String& database)
    : FName(NameOf(database)), FLock(QDir::temp().filePath(NameOf(database) + ".lock")) {
  // Only a holder that no longer runs lets go of the lock, however long
  // the holder has been running.
  FLock.setStaleLockTime(0);
}

TProgramInstance::~TProgramInstance() {
  if (FServer) FServer->close();
}

bool TProgramInstance::Claim() {
  if (!FLock.tryLock(0)) return false;
  // A socket left by a copy that ended without closing it is ours now.
  QLocalServer::removeServer(FName);
  FServer = std::make_unique<QLocalServer>();
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(FServer.get(), &QLocalServer::newConnection, [this] { Answer(); });
  // Without the socket later copies are still refused; they then show
  // their own text.
  FServer->listen(FName);
  return true;
}

void TProgramInstance::Answer() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      if (!socket->canReadLine()) return;
      if (socket->readLine() == kRequest)
        Reply(socket);
      else
        socket->disconnectFromServer();
    });
  }
}

void TProgramInstance::Reply(QLocalSocket* socket) {
  // Not ready yet (the windows still starting): asked again shortly.
  if (Ready && !Ready()) {
    QTimer::singleShot(100, socket, [this, socket] { Reply(socket); });
    return;
  }
  const String text = OnContact ? OnContact() : String();
  socket->write(text.simplified().toUtf8() + '\n');
  socket->disconnectFromServer();
}

String TProgramInstance::ContactRunning(int milliseconds) {
  QLocalSocket socket;
  socket.connectToServer(FName);
  if (!socket.waitForConnected(milliseconds)) return String();
  socket.write(kRequest);
  QElapsedTimer clock;
  clock.start();
  while (!socket.canReadLine()) {
    const qint64 left = milliseconds - clock.elapsed();
    if (left <= 0 || !socket.waitForReadyRead(int(left))) return String();
  }
  return String::fromUtf8(socket.readLine()).trimmed();
}

}  // namespace app
