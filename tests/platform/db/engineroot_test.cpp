// The embedded engine's root folder of the program's own: found from the
// client library's place, laid out with the installed files and the bounded
// sort memory.
#include "platform/db/engineroot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// QFile does not create missing folders, so the path's folder is made first. The ASSERT inside
// this helper returns from the helper alone: the calling test runs on after a failed open.
void Touch(const QString& path, const QByteArray& text = QByteArray()) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

TEST(EngineRoot, FoundBesideTheClientLibraryInEachLayout) {
  const struct {
    const char* Name;
    const char* Library;  // the client library's path in the layout
    const char* Root;     // where firebird.conf and plugins/ lie ("" none)
  } cases[] = {
      {"a distribution's folders", "lib/libfbclient.so.2", "lib/firebird/3.0"},
      {"a versionless folder", "lib/libfbclient.so.2", "lib/firebird"},
      {"one install folder", "opt/fb/lib/libfbclient.so.2", "opt/fb"},
      {"none", "lib/libfbclient.so.2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh folder for each case, so that files from an earlier layout cannot answer for a later
    // one.
    QTemporaryDir dir;
    Touch(dir.filePath(QString::fromLatin1(c.Library)));
    QString expected;
    if (*c.Root) {
      const QString root = dir.filePath(QString::fromLatin1(c.Root));
      Touch(root + QStringLiteral("/firebird.conf"));
      Touch(root + QStringLiteral("/plugins/libEngine12.so"));
      // canonicalPath gives an empty string for a folder that does not exist, so it is read after
      // the files are made. With no root in the case, expected stays empty, and so must the
      // result.
      expected = QDir(root).canonicalPath();
    }
    EXPECT_EQ(db::fb::InstalledEngineRoot(dir.filePath(QString::fromLatin1(c.Library))), expected);
  }
}

TEST(EngineRoot, LinksTheInstalledFilesAndBoundsTheSortMemory) {
  QTemporaryDir dir;
  const QString installed = dir.filePath(QStringLiteral("installed"));
  Touch(installed + QStringLiteral("/firebird.conf"),
        "RemoteBindAddress = localhost\nTempCacheLimit = 64M\n#TempBlockSize = 1M\n");
  Touch(installed + QStringLiteral("/plugins/libEngine12.so"));
  Touch(installed + QStringLiteral("/firebird.msg"));
  const QString folder = dir.filePath(QStringLiteral("engine"));
  const QByteArray saved = qgetenv("FIREBIRD");
  // Without this, a value already set outside the test would count as the user's choice and the
  // first call would leave it alone.
  qunsetenv("FIREBIRD");
  db::fb::EnsureEngineRoot(installed, folder);
  const QByteArray set = qgetenv("FIREBIRD");
  // Set once only: a later call, or a root the user chose, stays.
  db::fb::EnsureEngineRoot(installed, dir.filePath(QStringLiteral("other")));
  const QByteArray after = qgetenv("FIREBIRD");
  // Put back before the first check, because a failing ASSERT leaves the test early and later
  // tests would inherit a path into a deleted folder. A null value means the variable was not set
  // at all.
  if (saved.isNull())
    qunsetenv("FIREBIRD");
  else
    qputenv("FIREBIRD", saved);

  EXPECT_EQ(QFile::decodeName(set), folder);
  EXPECT_EQ(after, set);
  // The second call must also create nothing on disk, besides leaving the variable alone.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other"))));
  for (const char* name : {"plugins", "firebird.msg"}) {
    const QFileInfo link(folder + QLatin1Char('/') + QLatin1String(name));
    EXPECT_TRUE(link.isSymLink()) << name;
    EXPECT_EQ(link.symLinkTarget(), installed + QLatin1Char('/') + QLatin1String(name));
  }
  QFile conf(folder + QStringLiteral("/firebird.conf"));
  ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
  const QByteArray text = conf.readAll();
  EXPECT_TRUE(text.contains("RemoteBindAddress = localhost\n")) << text.constData();
  EXPECT_TRUE(text.contains("#TempBlockSize = 1M\n")) << text.constData();
  // The installed limit must be gone, not just followed by a second setting.
  EXPECT_FALSE(text.contains("64M")) << text.constData();
  // The leading newline makes the setting start its own line, so one behind a # would not match.
  EXPECT_TRUE(text.contains(QByteArray("\nTempCacheLimit = ") + db::fb::kEngineSortMemory + '\n'))
      << text.constData();
}

}  // namespace
