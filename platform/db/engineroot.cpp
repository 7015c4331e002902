/*
 * Locates the installed Firebird engine's root from its client library and mirrors it in a folder
 * of the program's own. The first function's result is the second's `installed`, and an empty one
 * stops the mirroring. FIREBIRD is set last, once the settings file is written; a failure before
 * that leaves it unset.
 */
#include "platform/db/engineroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdlib>

namespace db::fb {

QString InstalledEngineRoot(const QString& client) {
  const QDir folder = QFileInfo(QFileInfo(client).canonicalFilePath()).absoluteDir();
  // For /opt/firebird/lib/libfbclient.so the last candidate is /opt/firebird/lib/.., which
  // canonicalPath returns as /opt/firebird.
  for (const QString& candidate :
       {folder.filePath(QStringLiteral("firebird/3.0")),
        folder.filePath(QStringLiteral("firebird")), folder.filePath(QStringLiteral(".."))}) {
    const QDir root(candidate);
    if (root.exists(QStringLiteral("firebird.conf")) && root.exists(QStringLiteral("plugins")))
      return root.canonicalPath();
  }
  return QString();
}

void EnsureEngineRoot(const QString& installed, const QString& folder) {
  if (std::getenv("FIREBIRD") || installed.isEmpty()) return;
  const QDir from(installed);
  if (!QDir().mkpath(folder)) return;
  const QDir to(folder);
  const QString conf = QStringLiteral("firebird.conf");
  for (const QFileInfo& entry :
       from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    if (entry.fileName() == conf) continue;
    const QString link = to.filePath(entry.fileName());
    if (!QFileInfo(link).isSymLink()) QFile::link(entry.absoluteFilePath(), link);
  }
  QFile source(from.filePath(conf));
  if (!source.open(QIODevice::ReadOnly)) return;
  QByteArray settings;
  // A commented-out line such as "#TempCacheLimit = 64M" starts with # and is kept; a line that
  // sets the limit is dropped, so it cannot compete with the one appended below.
  for (const QByteArray& line : source.readAll().split('\n'))
    if (!line.trimmed().startsWith("TempCacheLimit")) settings += line + '\n';
  settings += QByteArray("\n# Set by the program: sorts beyond this go to temporary files.\n") +
              "TempCacheLimit = " + kEngineSortMemory + '\n';
  // Whole or not at all: another copy of the program may read it meanwhile.
  QSaveFile target(to.filePath(conf));
  if (!target.open(QIODevice::WriteOnly) || target.write(settings) != settings.size() ||
      !target.commit())
    return;
  setenv("FIREBIRD", QFile::encodeName(folder).constData(), 0);
}

}  // namespace db::fb
