// Creates a database file from a schema script:
//   korvi_makedb [--forced-writes=off] SCRIPT DATABASE
// --forced-writes=off makes the file's writes go through the system's cache
// instead of waiting for the disk at every commit (kept in the file).
// Every file made keeps a cache of kPageBuffers pages (2 MiB of 8 KiB
// pages), so reading a large table does not grow the engine's memory past
// that.
// An existing DATABASE is replaced; the file is written under a temporary
// name first and renamed only when the whole script ran, so a failed run
// leaves no half-made database behind.
#include <QFile>
#include <cstdio>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace {
constexpr int kPageBuffers = 256;
}

int main(int argc, char** argv) {
  bool asyncWrites = false;
  if (argc == 4 && QByteArray(argv[1]) == "--forced-writes=off") {
    asyncWrites = true;
    ++argv;
    --argc;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvi_makedb [--forced-writes=off] SCRIPT DATABASE\n");
    return 2;
  }
  const QString scriptPath = QFile::decodeName(argv[1]);
  const QString target = QFile::decodeName(argv[2]);
  QFile script(scriptPath);
  if (!script.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "korvi_makedb: cannot read %s: %s\n", argv[1],
                 qPrintable(script.errorString()));
    return 1;
  }
  const QString text = QString::fromUtf8(script.readAll());
  const QString temp = target + QStringLiteral(".new");
  QFile::remove(temp);
  try {
    db::TFDConnection connection;
    connection.Params.SetDatabase(temp);
    connection.Params.SetUserName(QStringLiteral("SYSDBA"));
    connection.Params.SetValues(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
    connection.Params.SetValues(QStringLiteral("PageSize"), QStringLiteral("8192"));
    connection.Params.SetValues(QStringLiteral("PageBuffers"), QString::number(kPageBuffers));
    if (asyncWrites) {
      connection.Params.SetValues(QStringLiteral("ForcedWrites"), QStringLiteral("No"));
    }
    connection.Open();
    db::ExecuteScript(connection, text);
    connection.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvi_makedb: %s: %s\n", argv[1], e.what());
    QFile::remove(temp);
    return 1;
  }
  QFile::remove(target);
  if (!QFile::rename(temp, target)) {
    std::fprintf(stderr, "korvi_makedb: cannot write %s\n", argv[2]);
    QFile::remove(temp);
    return 1;
  }
  return 0;
}
