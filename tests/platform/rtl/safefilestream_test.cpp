#include "platform/rtl/safefilestream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ctime>

#include "platform/rtl/exceptions.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/fulldisk.h"
#include "tests/fixtures/leftovers.h"

namespace rtl {
namespace {

class SafeFileStream : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
  // Every entry of the folder, hidden ones too.
  QStringList Entries() const {
    return QDir(FDir.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  QTemporaryDir FDir;
};

// Where the file system offers files without a name, the partial file has
// none until Commit (a path under /proc reaches it).
bool Unnamed(const TSafeFileStream& s) {
  return s.PartialName().startsWith(QLatin1String("/proc/self/fd/"));
}

// The file holds its earlier content until the new one is complete, then
// the new one; meanwhile the partial file has no name or a hidden one.
TEST_F(SafeFileStream, TheFileIsReplacedOnlyByACompleteContent) {
  const QString file = Path("report.csv");
  testsupport::WriteAll(file, "old");
  ::chmod(QFile::encodeName(file).constData(), 0640);
  {
    TSafeFileStream s(file);
    s.WriteBytes("new content");
    EXPECT_EQ(testsupport::ReadAll(file), "old");
    EXPECT_EQ(testsupport::ReadAll(s.PartialName()), "new content");
    if (Unnamed(s)) {
      EXPECT_EQ(Entries(), QStringList{"report.csv"});
    } else {
      ASSERT_EQ(Entries().size(), 2);
      EXPECT_TRUE(Entries()[0].startsWith(".report.csv.partial-")) << Entries()[0].toStdString();
      EXPECT_TRUE(TSafeFileStream::IsPartialName(s.PartialName()));
    }
    EXPECT_FALSE(TSafeFileStream::IsPartialName(file));
    s.Commit();
  }
  EXPECT_EQ(testsupport::ReadAll(file), "new content");
  EXPECT_EQ(Entries(), QStringList{"report.csv"});
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its access rights";
}

// A stream dropped, discarded or stopped by a full disk leaves the file as
// it was and no partial file; a partial file left by a killed process is
// in nobody's way.
TEST_F(SafeFileStream, AnUnfinishedWriteLeavesTheFileAsItWas) {
  const QString file = Path("report.pdf");
  testsupport::WriteAll(Path(".report.pdf.partial-killed"), "left by a killed process");
  for (bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "an earlier file" : "no earlier file");
    if (existed) testsupport::WriteAll(file, "old");
    { TSafeFileStream(file).WriteBytes("dropped"); }
    {
      TSafeFileStream s(file);
      s.WriteBytes("discarded");
      s.Discard();
      EXPECT_THROW(s.Commit(), EWriteError) << "a discarded stream takes no place";
    }
    try {
      testsupport::TFullDiskStream s(file, 5);
      s.WriteBytes("more than five bytes");
      FAIL() << "the full disk was not noticed";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Cannot write file \"%1\": the disk is full").arg(file));
    }
    EXPECT_EQ(testsupport::ReadAll(file), existed ? QByteArray("old") : QByteArray("<missing>"));
    QStringList expected{".report.pdf.partial-killed"};
    if (existed) expected << "report.pdf";
    EXPECT_EQ(Entries(), expected);
    QFile::remove(file);
  }
}

// A process killed while it writes, before or after the partial file got
// its hidden name: the file is the earlier one; a partial file without a
// name leaves nothing behind.
TEST_F(SafeFileStream, AKilledWriterLeavesTheEarlierFileAndNoPartialFile) {
  const QString file = Path("report.ods");
  testsupport::WriteAll(file, "earlier");
  bool unnamed = false;
  {
    TSafeFileStream probe(file);
    unnamed = Unnamed(probe);
  }
  testsupport::RunKilled([&] {
    TSafeFileStream s(file);
    s.WriteBytes(QByteArray(1 << 20, 'x'));
    testsupport::Crash();
  });
  EXPECT_EQ(testsupport::ReadAll(file), "earlier");
  if (unnamed) {
    EXPECT_EQ(Entries(), QStringList{"report.ods"});
  }
  // And the next write goes through all the same.
  TSafeFileStream s(file);
  s.WriteBytes("new");
  s.Commit();
  EXPECT_EQ(testsupport::ReadAll(file), "new");
}

// Streams that see every folder as one without unnamed files, as on FAT
// file systems and some network folders, while it lives.
class TNamedPartialsOnly {
 public:
  TNamedPartialsOnly() : FOld(TSafeFileStream::SetUnnamedFiles(false)) {}
  ~TNamedPartialsOnly() { TSafeFileStream::SetUnnamedFiles(FOld); }
  TNamedPartialsOnly(const TNamedPartialsOnly&) = delete;
  TNamedPartialsOnly& operator=(const TNamedPartialsOnly&) = delete;

 private:
  bool FOld;
};

// A process that has ended: its number names no running process.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Writes `file` in a process killed before Commit; answers the hidden
// partial file it left (empty when it left none).
QString KilledWriterLeftover(const QString& folder, const QString& file) {
  const pid_t child = testsupport::RunKilled([&] {
    TSafeFileStream s(file);
    s.WriteBytes(QByteArray(1 << 16, 'x'));
    testsupport::Crash();
  });
  const QStringList left =
      QDir(folder).entryList({QStringLiteral(".*.partial-*")}, QDir::Files | QDir::Hidden);
  if (left.isEmpty()) return QString();
  EXPECT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(left[0].startsWith(
      QStringLiteral(".%1.partial-%2-").arg(QFileInfo(file).fileName()).arg(child)))
      << left[0].toStdString();
  return QDir(folder).filePath(left[0]);
}

// Where partial files need names, a writer killed before Commit leaves
// one; the next stream made in the folder removes it once it has lain a
// minute, and the file keeps its earlier content throughout.
void ExpectLeftoverOfAKilledWriterRemoved(const QString& folder) {
  const QString file = QDir(folder).filePath(QStringLiteral("report.ods"));
  testsupport::WriteAll(file, "earlier");
  const QString leftover = KilledWriterLeftover(folder, file);
  ASSERT_FALSE(leftover.isEmpty());
  EXPECT_EQ(testsupport::ReadAll(file), "earlier");
  {
    TSafeFileStream fresh(QDir(folder).filePath(QStringLiteral("other.csv")));
    EXPECT_TRUE(QFile::exists(leftover)) << "a partial file of a minute ago may be in use";
  }
  testsupport::SetTimesBack(leftover, 120);
  TSafeFileStream s(file);
  EXPECT_FALSE(QFile::exists(leftover));
  s.WriteBytes("new");
  s.Commit();
  EXPECT_EQ(testsupport::ReadAll(file), "new");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            QStringList{"report.ods"});
}

TEST_F(SafeFileStream, ALeftoverOfAKilledWriterGoesAtTheNextWrite) {
  TNamedPartialsOnly named;
  ExpectLeftoverOfAKilledWriterRemoved(FDir.path());
}

// Only the program's own partial files of writers that are gone, or that
// lay untouched for a day, are removed; files of any other name or kind
// stay, however old.
TEST_F(SafeFileStream, OnlyLeftoversAreRemoved) {
  const QString ended = QString::number(EndedProcess());
  const QString running = QString::number(::getpid());
  const struct {
    QString Name;
    time_t Age;
    bool Removed;
  } files[] = {
      {".report.ods.partial-" + ended + "-a1B2c3", 120, true},
      {".report.ods.partial-" + ended + "-a1B2c4", 0, false},           // may be in use
      {".report.ods.partial-" + running + "-a1B2c5", 120, false},       // its writer runs
      {".report.ods.partial-" + running + "-a1B2c6", 2 * 86400, true},  // untouched a day
      {"report.ods.partial-" + ended + "-a1B2c7", 2 * 86400, false},    // not hidden
      {".report.ods.partial-a1B2c8", 2 * 86400, false},                 // no writer's number
      {".report.ods.partial-" + ended + "-a1B2", 2 * 86400, false},
      {".report.ods.partial-" + ended + "-a1B2c9.bak", 2 * 86400, false},
      {".partial-" + ended + "-a1B2d0", 2 * 86400, false},
      {".notes.partial-x" + ended + "-a1B2d1", 2 * 86400, false},
  };
  for (const auto& f : files) {
    testsupport::WriteAll(FDir.filePath(f.Name), "x");
    testsupport::SetTimesBack(FDir.filePath(f.Name), f.Age);
  }
  // A folder, a link and another user's file of a leftover's name stay.
  const QString folder = FDir.filePath(".a.csv.partial-" + ended + "-a1B2d2");
  ASSERT_TRUE(QDir().mkdir(folder));
  testsupport::SetTimesBack(folder, 2 * 86400);
  testsupport::WriteAll(Path("mine.txt"), "mine");
  const QString link = FDir.filePath(".b.csv.partial-" + ended + "-a1B2d3");
  ASSERT_EQ(::symlink(QFile::encodeName(Path("mine.txt")).constData(),
                      QFile::encodeName(link).constData()),
            0);
  testsupport::SetTimesBack(link, 2 * 86400);
  testsupport::SetTimesBack(Path("mine.txt"), 2 * 86400);
  const QString others = FDir.filePath(".c.csv.partial-" + ended + "-a1B2d4");
  testsupport::WriteAll(others, "theirs");
  const bool owned = ::chown(QFile::encodeName(others).constData(), 12345, 12345) == 0;
  testsupport::SetTimesBack(others, 2 * 86400);

  TSafeFileStream::RemoveLeftovers(FDir.path());
  for (const auto& f : files)
    EXPECT_EQ(QFileInfo::exists(FDir.filePath(f.Name)), !f.Removed) << f.Name.toStdString();
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(testsupport::ReadAll(Path("mine.txt")), "mine");
  if (owned) {
    EXPECT_TRUE(QFileInfo::exists(others));
  }
}

// A FAT file system image mounted in a folder of its own: by the kernel
// where it has FAT, else through FUSE; the tests are skipped, saying why,
// where neither can be had. Unmounted however the test ends.
class SafeFileStreamOnFat : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FImage = FDir.filePath(QStringLiteral("fat.img"));
    FMount = FDir.filePath(QStringLiteral("mnt"));
    ASSERT_TRUE(QDir().mkdir(FMount));
    QString why;
    const QString mkfs = Tool("mkfs.vfat");
    if (mkfs.isEmpty()) GTEST_SKIP() << "mkfs.vfat (dosfstools) is not installed";
    if (!Run(mkfs, {QStringLiteral("-C"), FImage, QStringLiteral("8192")}, why))
      GTEST_SKIP() << "cannot make a FAT image: " << why.toStdString();
    if (Run(QStringLiteral("mount"),
            {QStringLiteral("-o"), QStringLiteral("loop"), QStringLiteral("-t"),
             QStringLiteral("vfat"), FImage, FMount},
            why)) {
      FMounted = Mounted::Kernel;
      return;
    }
    const QString kernelWhy = why;
    const QString fuse = Tool("fusefat");
    if (!fuse.isEmpty() &&
        Run(fuse, {QStringLiteral("-o"), QStringLiteral("rw+"), FImage, FMount}, why)) {
      FMounted = Mounted::Fuse;
      return;
    }
    GTEST_SKIP() << "cannot mount a FAT image: the kernel says " << kernelWhy.toStdString()
                 << (fuse.isEmpty() ? std::string("; fusefat is not installed")
                                    : "; fusefat says " + why.toStdString());
  }
  void TearDown() override {
    QString why;
    if (FMounted == Mounted::Fuse) {
      for (const char* tool : {"fusermount", "fusermount3"})
        if (!Tool(tool).isEmpty() && Run(Tool(tool), {QStringLiteral("-u"), FMount}, why)) {
          FMounted = Mounted::No;
          break;
        }
    }
    if (FMounted != Mounted::No) {
      EXPECT_TRUE(Run(QStringLiteral("umount"), {FMount}, why)) << why.toStdString();
    }
  }
  static QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
  }
  // Runs a program to its end; false with what it said when it failed.
  static bool Run(const QString& program, const QStringList& arguments, QString& why) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(30000)) {
      why = p.errorString();
      return false;
    }
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      why = QStringLiteral("it did not end");
      return false;
    }
    why = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  enum class Mounted { No, Kernel, Fuse };
  QTemporaryDir FDir;
  QString FImage, FMount;
  Mounted FMounted = Mounted::No;
};

// FAT offers no unnamed files: a killed writer leaves a named partial file,
// and the next write in the folder removes it.
TEST_F(SafeFileStreamOnFat, ALeftoverOfAKilledWriterGoesAtTheNextWrite) {
  {
    TSafeFileStream probe(QDir(FMount).filePath(QStringLiteral("probe.txt")));
    EXPECT_FALSE(Unnamed(probe)) << "FAT made a file without a name";
  }
  ExpectLeftoverOfAKilledWriterRemoved(FMount);
}

TEST_F(SafeFileStream, AFileThatCannotBeMadeSaysWhy) {
  QDir(FDir.path()).mkdir(QStringLiteral("folder"));
  const struct {
    QString file;
    const char* reason;
  } cases[] = {
      {Path("missing/report.ods"), "the folder does not exist"},
      {Path("folder"), "it is a folder"},
      {QStringLiteral("/proc/self/report.ods"), "access is denied"},
      {QString(), "the folder does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    try {
      TSafeFileStream s(c.file);
      FAIL() << "made " << s.PartialName().toStdString();
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\": %2")
                                 .arg(c.file, QString::fromLatin1(c.reason)));
    }
  }
  EXPECT_EQ(Entries(), QStringList());
}

}  // namespace
}  // namespace rtl
