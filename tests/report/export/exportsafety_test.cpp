// Exports that cannot finish, in every format, driven through the prepared
// pages' export loop: onto a disk that fills up part way, stopped by the
// user at several pages, and into places where no file can be made. The
// chosen file is then the one it was before (never a part of the new one),
// no partial file is left beside it, the user is told why with the file's
// name, and the next export goes through.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/messageboxes.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/report/engine/preparedpages.h"
#include "tests/report/export/exportformats.h"

namespace rpt {
namespace {

using testing::kFormats;
using testing::kTransportFormats;
using testing::TExportFormat;
using testing::TFullDiskTransport;

class ExportSafety : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rptStartLibrary();
  }
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid() && Config.isValid());
    FOldRegistry = qgetenv("KORVI_REGISTRY");
    const QString registry = Config.filePath("registry");
    testsupport::WriteAll(registry,
                          "[HKEY_CLASSES_ROOT\\Excel.Application\\CurVer]\n"
                          "@=Excel.Application.16\n");
    qputenv("KORVI_REGISTRY", QFile::encodeName(registry));
    Record();
    Report = std::make_unique<TrptReport>(nullptr);
    Template = std::make_unique<testsupport::PreparedPagesTemplate>(Report.get());
    Pages = std::make_unique<TrptPreviewPages>(Report.get());
    Template->Fill(Pages.get(), 6, 3);
  }
  void TearDown() override { qputenv("KORVI_REGISTRY", FOldRegistry); }

  // Exports into `file` (a name in the folder) with a fresh filter.
  bool Export(const TExportFormat& format, const QString& file,
              TrptCustomIOTransport* transport = nullptr) {
    std::unique_ptr<TrptCustomExportFilter> filter(format.make());
    filter->SetFileName(file);
    filter->SetIOTransport(transport);
    Messages.clear();
    return Pages->Export(filter.get());
  }
  QString Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
  // Every entry of the folder, hidden ones too.
  QStringList Entries() const {
    return QDir(Dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir Dir;
  QTemporaryDir Config;
  std::unique_ptr<TrptReport> Report;
  std::unique_ptr<testsupport::PreparedPagesTemplate> Template;
  std::unique_ptr<TrptPreviewPages> Pages;

 private:
  QByteArray FOldRegistry;
};

// The disk fills up at the start, part way and near the end: one
// message says so, the earlier file stays, nothing else is left; the next
// export onto a good disk replaces the file.
TEST_F(ExportSafety, AFullDiskEndsTheExportAndKeepsTheEarlierFile) {
  for (int f = 0; f < kTransportFormats; ++f) {
    const TExportFormat& format = kFormats[f];
    const QString file = Path(format.file);
    ASSERT_TRUE(Export(format, file)) << format.name;
    const rtl::Int64 size = QFileInfo(file).size();
    for (rtl::Int64 budget : {rtl::Int64(0), size / 3, size - 10}) {
      SCOPED_TRACE(::testing::Message() << format.name << ", " << budget << " bytes");
      testsupport::WriteAll(file, "earlier");
      TFullDiskTransport disk(budget);
      EXPECT_FALSE(Export(format, file, &disk));
      ASSERT_EQ(Messages.size(), 1);
      EXPECT_TRUE(Messages[0].contains(
          QStringLiteral("\nCannot write file \"%1\": the disk is full").arg(file)))
          << Messages[0].toStdString();
      EXPECT_EQ(testsupport::ReadAll(file), "earlier");
      EXPECT_EQ(Entries(), QStringList{format.file});
    }
    EXPECT_TRUE(Export(format, file)) << format.name << Messages.join(u'\n').toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    const QByteArray written = testsupport::ReadAll(file);
    EXPECT_GT(written.size(), 200) << format.name;
    if (format.file == QLatin1String("report.pdf")) {
      EXPECT_TRUE(written.endsWith("%%EOF\r\n"));
    }
    EXPECT_EQ(Entries(), QStringList{format.file});
    QFile::remove(file);
  }
}

// Cancel on the first, a middle and the last page: no file under the name
// but the earlier one, and the user is told that the file was not written.
TEST_F(ExportSafety, CancelLeavesTheEarlierFileAndSaysSo) {
  for (const TExportFormat& format : kFormats) {
    const QString file = Path(format.file);
    for (int page : {1, 3, 6}) {
      SCOPED_TRACE(::testing::Message() << format.name << ", page " << page);
      testsupport::WriteAll(file, "earlier");
      Report->OnProgress = [page](TrptReport* report, TrptProgressType, int progress) {
        if (progress == page) report->SetTerminated(true);
      };
      EXPECT_FALSE(Export(format, file));
      Report->OnProgress = nullptr;
      EXPECT_EQ(Messages,
                QStringList{QStringLiteral("Export cancelled; \"%1\" was not written.").arg(file)});
      EXPECT_EQ(testsupport::ReadAll(file), "earlier");
      EXPECT_EQ(Entries(), QStringList{format.file});
    }
    QFile::remove(file);
  }
}

// No file can be made under a missing folder, over a folder, or in a
// folder of the system's: the message names the file and says why.
TEST_F(ExportSafety, AFileThatCannotBeMadeIsTold) {
  for (const TExportFormat& format : kFormats) {
    const QString name = QString::fromLatin1(format.file);
    QDir(Dir.path()).mkdir(QStringLiteral("taken-") + name);
    const struct {
      QString file;
      const char* reason;
    } cases[] = {
        {Dir.filePath(QStringLiteral("missing/") + name), "the folder does not exist"},
        {Dir.filePath(QStringLiteral("taken-") + name), "it is a folder"},
        {QStringLiteral("/proc/self/") + name, "access is denied"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << format.name << ", " << c.file.toStdString());
      EXPECT_FALSE(Export(format, c.file));
      ASSERT_EQ(Messages.size(), 1);
      EXPECT_TRUE(Messages[0].contains(QStringLiteral("Cannot create file \"%1\": %2")
                                           .arg(c.file, QString::fromLatin1(c.reason))))
          << Messages[0].toStdString();
    }
  }
}

// A process killed while it writes the file: the file is the earlier one,
// no partial file stays beside it (its partial file had no name yet), and
// the next export of the name goes through all the same.
TEST_F(ExportSafety, AKilledExportLeavesTheEarlierFile) {
  for (int f = 0; f < kTransportFormats; ++f) {
    const TExportFormat& format = kFormats[f];
    const QString name = QString::fromLatin1(format.file);
    const QString file = Path(format.file);
    SCOPED_TRACE(format.name);
    testsupport::WriteAll(file, "earlier");
    QProcess child;
    child.start(QStringLiteral(KORVI_EXPORT_CHILD),
                {QString::fromLatin1(format.name), file, QStringLiteral("300")});
    ASSERT_TRUE(child.waitForStarted(-1));
    QByteArray said;
    while (!said.contains("writing") && child.state() == QProcess::Running) {
      child.waitForReadyRead(-1);
      said += child.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("writing")) << child.readAllStandardError().toStdString();
    child.kill();
    child.waitForFinished(-1);
    EXPECT_EQ(testsupport::ReadAll(file), "earlier");
    EXPECT_EQ(Entries(), QStringList{name});

    EXPECT_TRUE(Export(format, file)) << Messages.join(u'\n').toStdString();
    EXPECT_NE(testsupport::ReadAll(file), "earlier");
    EXPECT_EQ(Entries(), QStringList{name});
    QFile::remove(file);
  }
}

// The spreadsheet program writes its own file, onto a small file system of
// its own (a tmpfs the export's process mounts in a namespace of its own)
// that fills up at the start, part way and near the end: the export fails
// saying the disk is full, the earlier file stays and nothing else is left.
TEST_F(ExportSafety, AFullDiskEndsTheSpreadsheetExportAndKeepsTheEarlierFile) {
  const TExportFormat& format = kFormats[kTransportFormats];
  ASSERT_TRUE(Export(format, Path(format.file))) << Messages.join(u'\n').toStdString();
  const rtl::Int64 size = QFileInfo(Path(format.file)).size();
  QFile::remove(Path(format.file));
  if (QProcess::execute(QStringLiteral("unshare"),
                        {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
    GTEST_SKIP() << "the system makes no user namespace to mount a small file system in";
  const QString disk = Path("disk");
  ASSERT_TRUE(QDir().mkpath(disk));
  const QString file = disk + QStringLiteral("/") + QString::fromLatin1(format.file);
  // The earlier file takes one page of the file system; the rest is free.
  const rtl::Int64 page = 4096;
  for (rtl::Int64 spare : {rtl::Int64(0), size / 3 / page, (size - 1) / page}) {
    SCOPED_TRACE(::testing::Message() << spare * page << " bytes free for " << size);
    QProcess child;
    child.start(
        QStringLiteral("unshare"),
        {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mount -t tmpfs -o size=$1 tmpfs \"$2\" || exit 97\n"
                        "printf earlier > \"$2/$4\" || exit 98\n"
                        "\"$3\" XLSX \"$2/$4\"\n"
                        "echo \"exit=$?\"\n"
                        "printf earlier | cmp -s - \"$2/$4\" && echo kept || echo replaced\n"
                        "ls -A \"$2\""),
         QStringLiteral("sh"), QString::number((spare + 1) * page), disk,
         QStringLiteral(KORVI_EXPORT_CHILD), QString::fromLatin1(format.file)});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    ASSERT_EQ(child.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(
        QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
        (QStringList{QStringLiteral("exit=1"), QStringLiteral("kept"),
                     QString::fromLatin1(format.file)}));
    EXPECT_TRUE(
        errors.contains(QStringLiteral("Cannot write file \"%1\": the disk is full").arg(file)))
        << errors.toStdString();
  }
}

// The spreadsheet program writes its own file: killed as soon as anything
// gets a name in the folder, it leaves the earlier file or the whole new
// one. Only over an earlier file may its hidden partial file stay beside
// it (named the moment before it takes the file's place); with no earlier
// file the whole file takes its name in one step.
TEST_F(ExportSafety, AKilledSpreadsheetExportLeavesTheEarlierOrTheWholeFile) {
  const TExportFormat& format = kFormats[kTransportFormats];
  const QString file = Path(format.file);
  for (bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "no earlier file");
    for (const QString& entry : Entries()) QFile::remove(Dir.filePath(entry));
    if (earlier) testsupport::WriteAll(file, "earlier");
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(Dir.path()).constData(), IN_CREATE), 0);
    QProcess child;
    child.start(QStringLiteral(KORVI_EXPORT_CHILD), {QString::fromLatin1(format.name), file});
    ASSERT_TRUE(child.waitForStarted(-1));
    bool named = false;
    while (!named && !child.waitForFinished(0)) {
      pollfd ready{watch, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      alignas(inotify_event) char events[4096];
      const ssize_t n = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0) named = true;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    ::close(watch);
    child.kill();
    child.waitForFinished(-1);
    const QByteArray content = testsupport::ReadAll(file);
    if (content != (earlier ? QByteArray("earlier") : QByteArray())) {
      EXPECT_TRUE(content.startsWith("PK\x03\x04") && content.contains("PK\x05\x06"))
          << "a part of the new file";
    }
    for (const QString& entry : Entries())
      EXPECT_TRUE(entry == format.file || (earlier && entry.startsWith(".report.xlsx.partial-")))
          << entry.toStdString();
    EXPECT_TRUE(Export(format, file)) << Messages.join(u'\n').toStdString();
    EXPECT_TRUE(testsupport::ReadAll(file).startsWith("PK\x03\x04"));
  }
}

}  // namespace
}  // namespace rpt
