#include "platform/rtl/safefilestream.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/exceptions.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/fulldisk.h"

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
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TSafeFileStream s(file);
    s.WriteBytes(QByteArray(1 << 20, 'x'));
    ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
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
