#include "app/programinstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>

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

// The address of the socket file `path`; false when the path is too long
// for one.
bool SocketAddress(const QByteArray& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= qsizetype(sizeof address.sun_path)) return false;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  return true;
}

// Writes all of `data` to the socket, waiting up to `milliseconds` in all
// for room; false when it could not.
bool WriteAll(int fd, const QByteArray& data, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const qint64 left = milliseconds - clock.elapsed();
      pollfd p{fd, POLLOUT, 0};
      if (left > 0 && ::poll(&p, 1, int(left)) > 0) continue;
    }
    return false;
  }
  return true;
}

// The path of the socket file named `name` in the temporary folder.
QByteArray SocketPath(const String& name) { return QFile::encodeName(QDir::temp().filePath(name)); }

}  // namespace

// The listening socket of the copy that holds the database, on the local
// socket file named after it (readable by its user only), and the
// connections of later copies while they wait for their answer.
class TInstanceServer {
 public:
  TInstanceServer(TProgramInstance& owner, const String& name)
      : FOwner(owner), FPath(SocketPath(name)) {}
  ~TInstanceServer() {
    FClients.clear();
    if (FFd < 0) return;
    FNotifier.reset();
    ::close(FFd);
    ::unlink(FPath.constData());
  }
  TInstanceServer(const TInstanceServer&) = delete;
  TInstanceServer& operator=(const TInstanceServer&) = delete;

  // Listens; false when it cannot (later copies are then still refused,
  // and show their own text).
  bool Listen() {
    sockaddr_un address;
    if (!SocketAddress(FPath, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A socket left by a copy that ended without closing it is ours now.
    ::unlink(FPath.constData());
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
      ::close(fd);
      return false;
    }
    FFd = fd;
    FNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Accept(); });
    return true;
  }

 private:
  // One later copy's connection: its request read as it arrives.
  struct TClient {
    int Fd = -1;
    QByteArray Received;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::unique_ptr<QObject> Timers;  // the retries while the window starts
    ~TClient() {
      Timers.reset();
      Notifier.reset();
      if (Fd >= 0) ::close(Fd);
    }
  };

  void Accept() {
    for (;;) {
      const int fd = ::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR) continue;
        return;
      }
      FClients.emplace_back();
      TClient* client = &FClients.back();
      client->Fd = fd;
      client->Timers = std::make_unique<QObject>();
      client->Notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(client->Notifier.get(), &QSocketNotifier::activated,
                       [this, client] { Read(client); });
    }
  }

  void Read(TClient* client) {
    char buffer[256];
    for (;;) {
      const ssize_t n = ::recv(client->Fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        client->Received.append(buffer, n);
        if (client->Received.size() > 4096) return Drop(client);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      return Drop(client);  // gone, or failed
    }
    const qsizetype end = client->Received.indexOf('\n');
    if (end < 0) return;
    client->Notifier->setEnabled(false);
    if (client->Received.left(end + 1) == kRequest)
      Reply(client);
    else
      Drop(client);
  }

  void Reply(TClient* client) {
    // Not ready yet (the windows still starting): asked again shortly.
    if (FOwner.Ready && !FOwner.Ready()) {
      QTimer::singleShot(100, client->Timers.get(), [this, client] { Reply(client); });
      return;
    }
    const String text = FOwner.OnContact ? FOwner.OnContact() : String();
    WriteAll(client->Fd, text.simplified().toUtf8() + '\n', 5000);
    Drop(client);
  }

  // Closes the connection (from the message loop, outside the handler that
  // is running).
  void Drop(TClient* client) {
    client->Notifier->setEnabled(false);
    QMetaObject::invokeMethod(
        &FContext,
        [this, client] { FClients.remove_if([client](const TClient& c) { return &c == client; }); },
        Qt::QueuedConnection);
  }

  TProgramInstance& FOwner;
  QByteArray FPath;
  int FFd = -1;
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::list<TClient> FClients;
  QObject FContext;  // the closings queued
};

TProgramInstance::TProgramInstance(const String& database)
    : FName(NameOf(database)), FLockPath(QDir::temp().filePath(FName + QStringLiteral(".lock"))) {}

TProgramInstance::~TProgramInstance() {
  FServer.reset();
  if (FLockFd < 0) return;
  // Removed while still locked; a copy that locked the removed file before
  // it went finds it no longer under its name, and locks the new file.
  ::unlink(QFile::encodeName(FLockPath).constData());
  ::close(FLockFd);
}

bool TProgramInstance::Claim() {
  if (FLockFd >= 0) return true;
  // An advisory lock the system drops with the process, however it ends:
  // nothing is written or flushed to the disk on the way to the window.
  const QByteArray path = QFile::encodeName(FLockPath);
  for (;;) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
    struct stat locked {
    }, named{};
    if (::fstat(fd, &locked) == 0 && ::stat(path.constData(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      FLockFd = fd;
      break;
    }
    ::close(fd);  // the holder's file, removed as it ended: the name's new file
  }
  FServer = std::make_unique<TInstanceServer>(*this, FName);
  FServer->Listen();
  return true;
}

String TProgramInstance::ContactRunning(int milliseconds) {
  sockaddr_un address;
  if (!SocketAddress(SocketPath(FName), address)) return String();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return String();
  struct TClose {
    int Fd;
    ~TClose() { ::close(Fd); }
  } closeAtEnd{fd};
  QElapsedTimer clock;
  clock.start();
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // A local socket whose queue is full answers "try again".
    for (;;) {
      if (errno != EAGAIN && errno != EINTR && errno != EINPROGRESS) return String();
      const qint64 left = milliseconds - clock.elapsed();
      if (left <= 0) return String();
      if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&p, 1, int(left)) <= 0 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
          return String();
        break;
      }
      ::usleep(10000);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    }
  }
  if (!WriteAll(fd, QByteArray(kRequest), int(std::max<qint64>(1, milliseconds - clock.elapsed()))))
    return String();
  QByteArray received;
  while (!received.contains('\n')) {
    const qint64 left = milliseconds - clock.elapsed();
    if (left <= 0) return String();
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return String();
    char buffer[256];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return String();
    received.append(buffer, n);
  }
  return String::fromUtf8(received.left(received.indexOf('\n'))).trimmed();
}

}  // namespace app
