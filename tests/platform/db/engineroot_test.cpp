// The embedded engine's root folder of the program's own: found from the
// client library's place, laid out with the installed files and the bounded
// sort memory, and in force: a large sort does not grow the process.
#include "platform/db/engineroot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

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
    QTemporaryDir dir;
    Touch(dir.filePath(QString::fromLatin1(c.Library)));
    QString expected;
    if (*c.Root) {
      const QString root = dir.filePath(QString::fromLatin1(c.Root));
      Touch(root + QStringLiteral("/firebird.conf"));
      Touch(root + QStringLiteral("/plugins/libEngine12.so"));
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
  qunsetenv("FIREBIRD");
  db::fb::EnsureEngineRoot(installed, folder);
  const QByteArray set = qgetenv("FIREBIRD");
  // Set once only: a later call, or a root the user chose, stays.
  db::fb::EnsureEngineRoot(installed, dir.filePath(QStringLiteral("other")));
  const QByteArray after = qgetenv("FIREBIRD");
  if (saved.isNull())
    qunsetenv("FIREBIRD");
  else
    qputenv("FIREBIRD", saved);

  EXPECT_EQ(QFile::decodeName(set), folder);
  EXPECT_EQ(after, set);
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
  EXPECT_FALSE(text.contains("64M")) << text.constData();
  EXPECT_TRUE(text.contains(QByteArray("\nTempCacheLimit = ") + db::fb::kEngineSortMemory + '\n'))
      << text.constData();
}

// The peak resident memory of the process since the last reset, in MiB.
double PeakMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// About 40 MiB of rows sorted by the engine, which the installed setting
// (64 MiB) would hold in memory: the process grows by far less.
TEST(EngineRoot, ALargeSortDoesNotGrowTheProcess) {
  QTemporaryDir dir;
  db::TFDConnection con;
  con.Params.SetDriverID(QStringLiteral("FB"));
  con.Params.SetDatabase(dir.filePath(QStringLiteral("sort.fb")));
  con.Params.SetUserName(QStringLiteral("sysdba"));
  con.Params.SetPassword(QStringLiteral("masterkey"));
  con.Params.SetValues(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
  con.Params.SetValues(QStringLiteral("ForcedWrites"), QStringLiteral("No"));
  con.LoginPrompt = false;
  con.Open();
  db::ExecuteScript(con, QStringLiteral(R"(
    create table WIDE (ID integer not null, PAD char(500));
    set term ^ ;
    execute block as
      declare i integer = 0;
    begin
      while (i < 80000) do
      begin
        insert into WIDE values (:i, lpad(:i, 500, '0'));
        i = i + 1;
      end
    end^
    set term ; ^
  )"));
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  ASSERT_TRUE(refs.open(QIODevice::WriteOnly));
  refs.write("5");  // the peak from now on
  refs.close();
  const double before = PeakMiB();
  db::TFDQuery q;
  q.SetConnection(&con);
  q.SQL.SetText(QStringLiteral("select ID, PAD from WIDE order by PAD desc"));
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("ID"))->AsInteger(), 79999);
  const double grown = PeakMiB() - before;
  q.Close();
  con.Close();
  EXPECT_LT(grown, 24) << "MiB while sorting";
}

}  // namespace
