/*
 * Checks path routines that only cut and join text, and disk routines that run inside a temporary
 * folder created anew for each test. The fixture supplies that folder and builds full paths in it.
 * The current folder belongs to the whole process, so the one test that changes it holds a guard
 * that puts it back. Deleting, renaming and testing for existence report failure as false, while
 * loading and saving bytes throw.
 */
#include "platform/rtl/fileutils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/exceptions.h"

using namespace rtl;

namespace {

// UTF-16 literals keep the Polish letters independent of the encoding used for narrow strings.
String S(const char16_t* text) { return QString::fromUtf16(text); }

class FileUtilsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with an unusable
  // folder.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  String Path(const char16_t* name) const { return dir.path() + u'/' + S(name); }
  QTemporaryDir dir;
};

// Restores the current folder when the test leaves.
struct CurrentDirGuard {
  // The initializer records the folder when the guard is created, so it must be declared before
  // the first SetCurrentDir. As a local of the test body it is destroyed before the fixture
  // removes its folder.
  String saved = GetCurrentDir();
  ~CurrentDirGuard() { SetCurrentDir(saved); }
};

}  // namespace

TEST(FileUtils, NameRoutinesWorkOnTheTextAlone) {
  struct Case {
    const char16_t* name;
    const char16_t* path;
    const char16_t* dir;
    const char16_t* file;
    const char16_t* ext;
  };
  // The folder form drops the final slash except for the root and after a doubled slash, where
  // "a//" stays whole. A dot counts as an extension only in the last part, and ".bashrc" is all
  // extension.
  const Case cases[] = {
      {u"/home/u/raport.lng", u"/home/u/", u"/home/u", u"raport.lng", u".lng"},
      {u"raport.tar.gz", u"", u"", u"raport.tar.gz", u".gz"},
      {u"/home/u.d/raport", u"/home/u.d/", u"/home/u.d", u"raport", u""},
      {u"/home/u/", u"/home/u/", u"/home/u", u"", u""},
      {u"/plik", u"/", u"/", u"plik", u""},
      {u"/", u"/", u"/", u"", u""},
      {u"a//b", u"a//", u"a//", u"b", u""},
      {u".bashrc", u"", u"", u".bashrc", u".bashrc"},
      {u"", u"", u"", u"", u""},
      {u"/dane/zboże.txt", u"/dane/", u"/dane", u"zboże.txt", u".txt"},
  };
  for (const Case& c : cases) {
    const String name = S(c.name);
    EXPECT_EQ(ExtractFilePath(name), S(c.path)) << name.toStdString();
    EXPECT_EQ(ExtractFileDir(name), S(c.dir)) << name.toStdString();
    EXPECT_EQ(ExtractFileName(name), S(c.file)) << name.toStdString();
    EXPECT_EQ(ExtractFileExt(name), S(c.ext)) << name.toStdString();
  }
  EXPECT_EQ(ChangeFileExt(S(u"/a/b.txt"), S(u".csv")), S(u"/a/b.csv"));
  // The dot in "a.d" belongs to the folder, so the new extension is appended to "b" and replaces
  // nothing.
  EXPECT_EQ(ChangeFileExt(S(u"/a.d/b"), S(u".csv")), S(u"/a.d/b.csv"));
  EXPECT_EQ(ChangeFileExt(S(u"b.tar.gz"), S(u"")), S(u"b.tar"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(S(u"/a")), S(u"/a/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(S(u"/a/")), S(u"/a/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(S(u"")), S(u"/"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(S(u"/a/")), S(u"/a"));
  // Just one delimiter is removed, not the whole run.
  EXPECT_EQ(ExcludeTrailingPathDelimiter(S(u"/a//")), S(u"/a/"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(S(u"/a")), S(u"/a"));
  // Positions count from 1: in "a/b" the slash is number 2.
  EXPECT_TRUE(IsPathDelimiter(S(u"a/b"), 2));
  EXPECT_FALSE(IsPathDelimiter(S(u"a/b"), 3));
  EXPECT_EQ(PathDelim, u'/');
}

TEST_F(FileUtilsTest, ExpandFileNameResolvesAgainstTheCurrentFolder) {
  CurrentDirGuard guard;
  ASSERT_TRUE(ForceDirectories(Path(u"x/y")));
  ASSERT_TRUE(SetCurrentDir(Path(u"x")));
  // The temporary folder may be reached through a link, while the current folder is reported with
  // links resolved, so the expected path is resolved too.
  const String x = QDir(Path(u"x")).canonicalPath();
  EXPECT_EQ(GetCurrentDir(), x);
  // Nothing named z.txt exists; the expansion does not need the file.
  EXPECT_EQ(ExpandFileName(S(u"y/z.txt")), x + S(u"/y/z.txt"));
  EXPECT_EQ(ExpandFileName(S(u"./y/../w.txt")), x + S(u"/w.txt"));
  EXPECT_EQ(ExpandFileName(S(u"y/")), x + S(u"/y/"));
  EXPECT_EQ(ExpandFileName(S(u"/a//b/./c/../d")), S(u"/a/b/d"));
  // Going above the root stays at the root.
  EXPECT_EQ(ExpandFileName(S(u"/../..")), S(u"/"));
  // An empty name stays empty and does not turn into the current folder.
  EXPECT_EQ(ExpandFileName(S(u"")), S(u""));
}

TEST_F(FileUtilsTest, ExistenceTestsTellFilesFromFolders) {
  const String file = Path(u"plik ż.txt");
  SaveFileBytes(file, "abc");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_TRUE(DirectoryExists(dir.path()));
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(Path(u"brak")));
  EXPECT_FALSE(FileExists(S(u"")));
  EXPECT_FALSE(DirectoryExists(S(u"")));
  // A link is followed.
  ASSERT_TRUE(QFile::link(file, Path(u"link")));
  EXPECT_TRUE(FileExists(Path(u"link")));
  ASSERT_TRUE(QFile::link(Path(u"brak"), Path(u"dangling")));
  EXPECT_FALSE(FileExists(Path(u"dangling")));
}

TEST_F(FileUtilsTest, ForceDirectoriesCreatesEveryMissingLevel) {
  EXPECT_TRUE(ForceDirectories(Path(u"a/b/c/")));
  EXPECT_TRUE(DirectoryExists(Path(u"a/b/c")));
  EXPECT_TRUE(ForceDirectories(Path(u"a/b/c")));  // already there
  EXPECT_TRUE(ForceDirectories(S(u"/")));
  SaveFileBytes(Path(u"f"), "x");
  EXPECT_FALSE(ForceDirectories(Path(u"f/g")));  // a file is in the way
  EXPECT_FALSE(ForceDirectories(Path(u"f")));
  // An empty name raises an error, unlike the failures above, which return false.
  EXPECT_THROW(ForceDirectories(S(u"")), EInOutError);
}

TEST_F(FileUtilsTest, DeleteAndRenameReportFailure) {
  const String a = Path(u"a.txt");
  const String b = Path(u"b.txt");
  SaveFileBytes(a, "A");
  SaveFileBytes(b, "B");
  EXPECT_FALSE(RenameFile(a, b));  // never replaces
  // The refused rename must also leave the target's content alone.
  EXPECT_EQ(LoadFileBytes(b), QByteArray("B"));
  EXPECT_TRUE(DeleteFile(b));
  EXPECT_FALSE(DeleteFile(b));
  EXPECT_TRUE(RenameFile(a, b));
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(LoadFileBytes(b), QByteArray("A"));
  EXPECT_FALSE(RenameFile(Path(u"brak"), Path(u"c")));
  ASSERT_TRUE(ForceDirectories(Path(u"d")));
  EXPECT_FALSE(DeleteFile(Path(u"d")));  // folders are not files
  EXPECT_TRUE(DirectoryExists(Path(u"d")));
}

TEST_F(FileUtilsTest, FileBytesRoundTripAndErrorsNameTheFile) {
  const String name = Path(u"dane.bin");
  QByteArray bytes(70000, '\0');
  // Multiplying by 7 runs through all 256 byte values, zeros and line ends included, so any text
  // translation would show. The size is above 65536, past a 64 KB block.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  SaveFileBytes(name, bytes);
  EXPECT_EQ(LoadFileBytes(name), bytes);
  // Saving nothing over 70000 bytes must leave an empty file, with no old data behind.
  SaveFileBytes(name, QByteArray());
  EXPECT_EQ(LoadFileBytes(name), QByteArray());
  try {
    LoadFileBytes(Path(u"brak.bin"));
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().contains(S(u"brak.bin"))) << e.what();
  }
  EXPECT_THROW(LoadFileBytes(dir.path()), EFOpenError);
  // The missing parent folder is not created on the way.
  EXPECT_THROW(SaveFileBytes(Path(u"brak/x.bin"), "x"), EFCreateError);
}

TEST_F(FileUtilsTest, AFailedSaveKeepsTheOldContent) {
  // A name so long that the temporary file beside it cannot be created.
  const String name = dir.path() + u'/' + String(250, QLatin1Char('n'));
  {
    // The old content is written with QFile directly, since SaveFileBytes cannot save under this
    // name. The inner scope closes the file, so "old" is on disk before the failing save.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  EXPECT_THROW(SaveFileBytes(name, "new"), EFCreateError);
  EXPECT_EQ(LoadFileBytes(name), QByteArray("old"));
}
