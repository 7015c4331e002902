/*
 * Tests the path, file, folder and backup helpers, mostly on real files. Each fixture test gets
 * its own temporary folder, so short names do not clash between tests and the files are removed
 * afterwards. The fixture's helpers write a file, date it and read it back. Tests compare content
 * as well as the returned flag, which shows whether a refused operation left the files as they
 * were. UclBackups builds the numbered backup names on top of that.
 */
#include "support/uclfileutils.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>

#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/stringlist.h"
#include "support/uclerrors.h"
#include "tests/fixtures/env.h"

namespace {

using namespace support;
using namespace Qt::StringLiterals;

using testsupport::ScopedEnv;

class UclFileUtils : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a usable
  // folder.
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

  QString Path(const QString& name) const { return FDir.filePath(name); }

  // ASSERT_TRUE leaves only this helper, not the calling test, and needs a void return type.
  // Truncating lets a test rewrite a name with shorter content. The file is flushed and closed
  // when f goes out of scope.
  static void Write(const QString& name, const QByteArray& content) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(content);
  }
  // An unreadable file yields a marker instead of an empty array, so a missing file cannot pass
  // for an empty one in a comparison.
  static QByteArray Read(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Has to come after Write, since writing sets the time anew. ReadWrite opens without truncating,
  // so the content stays.
  static void SetModified(const QString& name, const QDateTime& when) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }

  QTemporaryDir FDir;
};

TEST(UclPaths, JoinsTrailingSlashesAndExtensions) {
  const struct {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* expected;
  } joins[] = {
      {u"/a/", u"/b", u"/a/b"}, {u"/a/", u"b", u"/a/b"}, {u"/a", u"/b", u"/a/b"},
      {u"/a", u"b", u"/a/b"},   {u"", u"x", u"x"},       {u"/a", u"", u"/a"},
      {u"", u"", u""},
  };
  // One slash joins two non-empty parts, whichever side brings it. An empty part adds neither text
  // nor slash, so /a joined with nothing stays /a.
  for (const auto& j : joins) {
    EXPECT_EQ(PathJoin(QString::fromUtf16(j.folder), QString::fromUtf16(j.name)),
              QString::fromUtf16(j.expected));
  }
  EXPECT_EQ(PathWithTrailingBackslash(QString()), u"/"_s);
  EXPECT_EQ(PathWithTrailingBackslash(u"/a"_s), u"/a/"_s);
  EXPECT_EQ(PathWithTrailingBackslash(u"/a/"_s), u"/a/"_s);
  EXPECT_EQ(PathWithoutTrailingBackslash(u"/a/"_s), u"/a"_s);
  EXPECT_EQ(PathWithoutTrailingBackslash(u"/a"_s), u"/a"_s);

  const struct {
    const char16_t* name;
    const char16_t* extension;
    const char16_t* expected;
  } extensions[] = {
      {u"Korvi", u"ini", u"Korvi.ini"},
      {u"Korvi.", u".ini", u"Korvi.ini"},
      {u"Korvi.INI", u"ini", u"Korvi.INI"},
      {u"Korvi.cfp", u"ini", u"Korvi.cfp.ini"},
      {u"/d.x/Korvi", u"cfp", u"/d.x/Korvi.cfp"},
      {u"", u"ini", u""},
      {u"Korvi", u"", u"Korvi"},
  };
  // The extension may come with or without its dot, and one already there counts in either case. A
  // different extension is kept and the new one added behind it, so Korvi.cfp becomes
  // Korvi.cfp.ini. An empty name stays empty instead of turning into a bare .ini.
  for (const auto& e : extensions) {
    EXPECT_EQ(PathEnsureExtension(QString::fromUtf16(e.name), QString::fromUtf16(e.extension)),
              QString::fromUtf16(e.expected));
  }

  EXPECT_TRUE(IsAbsolutePath(u"/x"_s));
  EXPECT_FALSE(IsAbsolutePath(u"x/y"_s));
  EXPECT_FALSE(IsAbsolutePath(QString()));
  // Drive letters and device names are ordinary relative names here.
  EXPECT_FALSE(IsAbsolutePath(u"C:\\x"_s));
  EXPECT_FALSE(IsAbsolutePath(u"\\\\.\\C:\\x"_s));

  // The tilde goes in front of the extension of the last path part. The dot in /d.x belongs to a
  // folder and does not count, so that name gets .~ at its end.
  EXPECT_EQ(TildeBackupName(u"/home/u/.config/Korvi.cfp"_s), u"/home/u/.config/Korvi.~cfp"_s);
  EXPECT_EQ(TildeBackupName(u"/d/Korvi"_s), u"/d/Korvi.~"_s);
  EXPECT_EQ(TildeBackupName(u"/d.x/Korvi"_s), u"/d.x/Korvi.~"_s);
  // The number is padded to three digits but not cut: 1 gives 001, and 1234 keeps all four.
  EXPECT_EQ(BackupSuffix(1), u".~001~"_s);
  EXPECT_EQ(BackupSuffix(1234), u".~1234~"_s);
}

TEST_F(UclFileUtils, FolderLocationsFollowTheEnvironment) {
  {
    const ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(Path(u"conf"_s)));
    EXPECT_EQ(AppDataFolder(), Path(u"conf"_s));
    EXPECT_EQ(SpecialFolderPath(CSIDL_APPDATA), Path(u"conf"_s));
  }
  {
    // XDG_CONFIG_DIRS is a list separated by colons, and its first entry is the one returned.
    const ScopedEnv dirs("XDG_CONFIG_DIRS", QFile::encodeName(Path(u"sys"_s)) + ":/etc/xdg");
    EXPECT_EQ(WindowsFolder(), Path(u"sys"_s));
  }
  {
    // The value ends in a slash to show the difference: TempFolder drops it, while SystemTempPath
    // ends in exactly one.
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(FDir.path()) + "/");
    EXPECT_EQ(TempFolder(), FDir.path());
    EXPECT_EQ(SystemTempPath(), FDir.path() + u'/');
  }
  EXPECT_EQ(SpecialFolderPath(12345), QString());
}

TEST(UclModules, ProgramAndLibraryFiles) {
  const QString program = ModuleFilePath();
  EXPECT_TRUE(program.endsWith(u"support_tests"_s)) << program.toStdString();
  EXPECT_TRUE(QFileInfo(program).isFile());

  // The process already uses this library, and dlopen only adds a counted reference, so releasing
  // the handle does not unload it under the running test.
  void* libc = ::dlopen("libc.so.6", RTLD_NOW);
  ASSERT_NE(libc, nullptr);
  const QString file = ModuleFilePath(libc);
  EXPECT_TRUE(file.contains(u"libc.so.6"_s)) << file.toStdString();
  ReleaseModule(libc);
  // The handle is taken by reference and cleared, which turns a second release into a call that
  // does nothing.
  EXPECT_EQ(libc, nullptr);
  ReleaseModule(libc);  // a cleared handle is left alone
}

TEST_F(UclFileUtils, ExistenceAndModificationTime) {
  const QString file = Path(u"a.txt"_s);
  Write(file, "x");
  const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10));
  SetModified(file, when);

  EXPECT_TRUE(FileExistsNotFolder(file));
  EXPECT_FALSE(FolderExists(file));
  EXPECT_TRUE(FolderExists(FDir.path()));
  EXPECT_TRUE(IsFolder(FDir.path()));
  EXPECT_FALSE(FileExistsNotFolder(FDir.path()));
  EXPECT_FALSE(FileExistsNotFolder(QString()));
  EXPECT_FALSE(FolderExists(QString()));
  EXPECT_FALSE(FileExistsNotFolder(Path(u"none"_s)));

  // A TDateTime counts days, so 1.0 / 86400 allows a difference of one second. A missing file or
  // an empty name gives 0.0 rather than an error.
  EXPECT_NEAR(FileModifiedDateTime(file), rtl::QDateTimeToDateTime(when), 1.0 / 86400);
  EXPECT_EQ(FileModifiedDateTime(Path(u"none"_s)), 0.0);
  EXPECT_EQ(FileModifiedDateTime(QString()), 0.0);

  // A link is followed.
  ASSERT_TRUE(QFile::link(file, Path(u"link"_s)));
  EXPECT_TRUE(FileExistsNotFolder(Path(u"link"_s)));
  EXPECT_NEAR(FileModifiedDateTime(Path(u"link"_s)), rtl::QDateTimeToDateTime(when), 1.0 / 86400);
}

TEST_F(UclFileUtils, CopyKeepsOrReplacesTheTarget) {
  const QString source = Path(u"s.cfp"_s);
  const QString target = Path(u"t.cfp"_s);
  Write(source, "new content");
  // A date well in the past tells a preserved time from the time of copying.
  const QDateTime when(QDate(2023, 5, 1), QTime(8, 0, 0));
  SetModified(source, when);

  EXPECT_TRUE(CopyFileTo(source, target, fcmFailIfExists));
  EXPECT_EQ(Read(target), "new content");
  EXPECT_EQ(QFileInfo(target).lastModified(), when);  // the copy keeps the time

  Write(target, "old");
  EXPECT_FALSE(CopyFileTo(source, target, fcmFailIfExists));
  EXPECT_EQ(Read(target), "old");
  EXPECT_TRUE(CopyFileTo(source, target, fcmOverwrite));
  EXPECT_EQ(Read(target), "new content");

  // A folder as target receives the file under its own name.
  ASSERT_TRUE(QDir(FDir.path()).mkdir(u"sub"_s));
  EXPECT_TRUE(CopyFileTo(source, Path(u"sub"_s), fcmFailIfExists));
  EXPECT_EQ(Read(Path(u"sub/s.cfp"_s)), "new content");

  // A failed copy must leave an existing target alone even in overwrite mode: if it were emptied
  // before the source is opened, the read below would show it.
  EXPECT_FALSE(CopyFileTo(Path(u"none"_s), target, fcmOverwrite));
  EXPECT_FALSE(CopyFileTo(Path(u"sub"_s), target, fcmOverwrite));  // a folder is no file
  EXPECT_FALSE(CopyFileTo(source, Path(u"no/such/folder/x"_s), fcmOverwrite));
  EXPECT_FALSE(CopyFileTo(QString(), target, fcmOverwrite));
  EXPECT_EQ(Read(target), "new content");
  EXPECT_EQ(Read(source), "new content");
}

TEST_F(UclFileUtils, MoveRenamesOrCopiesAndDeletes) {
  const QString source = Path(u"s"_s);
  const QString target = Path(u"t"_s);
  Write(source, "1");
  Write(target, "2");
  EXPECT_FALSE(MoveFileTo(source, target, fcmFailIfExists));
  EXPECT_EQ(Read(source), "1");
  EXPECT_EQ(Read(target), "2");

  EXPECT_TRUE(MoveFileTo(source, target, fcmOverwrite));
  EXPECT_FALSE(QFile::exists(source));
  EXPECT_EQ(Read(target), "1");

  EXPECT_TRUE(MoveFileTo(target, source, fcmFailIfExists));
  EXPECT_EQ(Read(source), "1");

  // Renaming onto a folder is impossible: the file is copied into it and
  // the source removed.
  ASSERT_TRUE(QDir(FDir.path()).mkdir(u"sub"_s));
  EXPECT_TRUE(MoveFileTo(source, Path(u"sub"_s), fcmOverwrite));
  EXPECT_FALSE(QFile::exists(source));
  EXPECT_EQ(Read(Path(u"sub/s"_s)), "1");

  EXPECT_FALSE(MoveFileTo(Path(u"none"_s), target, fcmOverwrite));
}

TEST_F(UclFileUtils, MoveAcrossFileSystemsCopies) {
  // /dev/shm is normally a memory file system apart from the temporary folder. A rename cannot
  // cross from one file system to another, so the move has to copy the content and then delete the
  // source.
  QTemporaryDir other(u"/dev/shm/korvi-support-XXXXXX"_s);
  if (!other.isValid()) {
    GTEST_SKIP() << "no second file system";
  }
  const QString source = Path(u"s"_s);
  Write(source, "across");
  const QString target = other.filePath(u"t"_s);
  EXPECT_TRUE(MoveFileTo(source, target, fcmFailIfExists));
  EXPECT_FALSE(QFile::exists(source));
  EXPECT_EQ(Read(target), "across");
}

TEST_F(UclFileUtils, DeleteOrMoveToTrash) {
  const QString file = Path(u"gone"_s);
  Write(file, "x");
  EXPECT_TRUE(DeleteFileOrRecycle(file, false));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(DeleteFileOrRecycle(file, false));

  ASSERT_TRUE(QDir().mkpath(Path(u"share"_s)));
  // The home trash lies under XDG_DATA_HOME, so pointing it into the test folder keeps the test
  // file out of the user's own trash.
  const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(Path(u"share"_s)));
  const QString kept = Path(u"kept"_s);
  Write(kept, "y");
  // Whether a trash can be used depends on the machine, so both outcomes are accepted, each with
  // its own condition: the file is gone after success and unchanged after failure.
  if (DeleteFileOrRecycle(kept, true)) {
    EXPECT_FALSE(QFile::exists(kept));
    if (QFile::exists(Path(u"share/Trash/files"_s))) {
      EXPECT_EQ(Read(Path(u"share/Trash/files/kept"_s)), "y");
    }
  } else {
    EXPECT_EQ(Read(kept), "y");  // no trash here: nothing is lost
  }

  // Folders: left alone with "files only", removed with their content without.
  ASSERT_TRUE(QDir(FDir.path()).mkpath(u"tree/inner"_s));
  Write(Path(u"tree/inner/f"_s), "z");
  EXPECT_FALSE(ShellDeleteFiles({Path(u"tree"_s)}, sdoSilent | sdoFilesOnly));
  EXPECT_TRUE(QFile::exists(Path(u"tree/inner/f"_s)));
  Write(Path(u"f1"_s), "1");
  EXPECT_TRUE(ShellDeleteFiles({Path(u"tree"_s), Path(u"f1"_s)}, sdoSilent));
  EXPECT_FALSE(QFile::exists(Path(u"tree"_s)));
  EXPECT_FALSE(QFile::exists(Path(u"f1"_s)));
  // A name that no longer exists and an empty list both count as failure.
  EXPECT_FALSE(ShellDeleteFiles({Path(u"tree"_s)}, sdoSilent));
  EXPECT_FALSE(ShellDeleteFiles({}, sdoSilent));
}

TEST_F(UclFileUtils, ForceFoldersCreatesEveryLevel) {
  try {
    // An empty name raises, whereas a path that cannot be made only returns false, as the last two
    // checks show.
    ForceFolders(QString());
    FAIL() << "no exception";
  } catch (const EUclFileUtilsError& e) {
    EXPECT_EQ(e.Message(), u"Unable to create directory"_s);
  }
  EXPECT_TRUE(ForceFolders(Path(u"a/b/c/"_s)));
  EXPECT_TRUE(QFileInfo(Path(u"a/b/c"_s)).isDir());
  EXPECT_TRUE(ForceFolders(Path(u"a/b"_s)));  // existing
  EXPECT_TRUE(ForceFolders(u"/"_s));
  Write(Path(u"file"_s), "x");
  EXPECT_FALSE(ForceFolders(Path(u"file"_s)));  // a file is in the way
  EXPECT_FALSE(ForceFolders(Path(u"file/sub"_s)));
}

class UclBackups : public UclFileUtils {
 protected:
  QString Name() const { return Path(u"Korvi.cfp"_s); }
  // The flag has to match the fourth argument given to BackupFile: true puts the suffix in place
  // of the extension, as in Korvi.~001~, and false puts it behind, as in Korvi.cfp.~001~.
  QString Backup(int n, bool changeExtension = true) const {
    return changeExtension ? Path(u"Korvi"_s + BackupSuffix(n))
                           : Path(u"Korvi.cfp"_s + BackupSuffix(n));
  }
};

TEST_F(UclBackups, RotationDropsTheOldestAndCopiesTheFile) {
  Write(Name(), "current");
  for (int n = 1; n <= 3; ++n) {
    Write(Backup(n), "backup " + QByteArray::number(n));
  }
  // The empty folder name puts the backups beside the file, 3 is the number kept, and with a
  // threshold of 0 no backup counts as too recent. Each content moves up one number, so the old
  // third backup is lost.
  BackupFile(Name(), QString(), 3, true, 0);
  EXPECT_EQ(Read(Backup(1)), "current");
  EXPECT_EQ(Read(Backup(2)), "backup 1");
  EXPECT_EQ(Read(Backup(3)), "backup 2");
  EXPECT_FALSE(QFile::exists(Backup(4)));
  EXPECT_EQ(Read(Name()), "current");
}

TEST_F(UclBackups, FirstBackupsFillTheLevelsOneByOne) {
  Write(Name(), "v1");
  BackupFile(Name(), QString(), 3, false, 0);
  EXPECT_EQ(Read(Backup(1, false)), "v1");
  Write(Name(), "v2");
  // There are only as many backups as there were calls: v1 moves up to 2, v2 takes 1, and 3 stays
  // free.
  BackupFile(Name(), QString(), 3, false, 0);
  EXPECT_EQ(Read(Backup(1, false)), "v2");
  EXPECT_EQ(Read(Backup(2, false)), "v1");
  EXPECT_FALSE(QFile::exists(Backup(3, false)));
}

TEST_F(UclBackups, AnotherFolderAndASingleCopy) {
  Write(Name(), "v1");
  const QString folder = Path(u"old"_s);
  ASSERT_TRUE(QDir().mkpath(folder));
  BackupFile(Name(), folder, 1, true, 0);
  Write(Name(), "v2");
  BackupFile(Name(), folder, 1, true, 0);
  EXPECT_EQ(Read(folder + u"/Korvi.~001~"_s), "v2");
  EXPECT_FALSE(QFile::exists(folder + u"/Korvi.~002~"_s));  // one copy means one
}

TEST_F(UclBackups, ACopyYoungerThanTheThresholdIsKept) {
  Write(Name(), "new");
  Write(Backup(1), "recent");
  const QDateTime now = QDateTime::currentDateTime();
  SetModified(Backup(1), now);
  // The threshold is a point in time, not an age. A first backup dated after it stops the whole
  // run, so there is neither a copy nor a rotation. Once that backup is dated two days back, the
  // same call rotates.
  const rtl::TDateTime dayAgo = rtl::QDateTimeToDateTime(now.addDays(-1));
  BackupFile(Name(), QString(), 3, true, dayAgo);
  EXPECT_EQ(Read(Backup(1)), "recent");
  EXPECT_FALSE(QFile::exists(Backup(2)));

  SetModified(Backup(1), now.addDays(-2));
  BackupFile(Name(), QString(), 3, true, dayAgo);
  EXPECT_EQ(Read(Backup(1)), "new");
  EXPECT_EQ(Read(Backup(2)), "recent");
}

TEST_F(UclBackups, NothingWithoutFileOrCount) {
  // A missing file and a count of 0 both end quietly, with no exception and no backup.
  BackupFile(Name(), QString(), 3, true, 0);
  EXPECT_FALSE(QFile::exists(Backup(1)));
  Write(Name(), "x");
  BackupFile(Name(), QString(), 0, true, 0);
  EXPECT_FALSE(QFile::exists(Backup(1)));
}

TEST_F(UclBackups, AFailedRenameRaisesWithBothNames) {
  // A name of 255 bytes with ".~999~" cannot take one more digit, so backup
  // 999 cannot become backup 1000.
  const QString stem = QString(255 - 10, u'k');
  // The name has 245 + 4 = 249 characters. The 6 of .~999~ bring it to 255, and the 7 of .~1000~
  // would make 256.
  const QString name = Path(stem + u".cfp"_s);
  Write(name, "x");
  for (int n = 1; n <= 999; ++n) {
    Write(name + BackupSuffix(n), "b");
  }
  const QString older = name + BackupSuffix(999);
  const QString newer = name + BackupSuffix(1000);
  try {
    // With 2000 copies allowed, backup 999 is not dropped but has to move up to 1000, and that
    // rename fails.
    BackupFile(name, QString(), 2000, false, 0);
    FAIL() << "no exception";
  } catch (const EUclFileUtilsError& e) {
    EXPECT_EQ(e.Message(), u"Unable to rename file \"%1\" to \"%2\"."_s.arg(older, newer));
  }
  EXPECT_TRUE(QFile::exists(older));
}

TEST(UclSystem, SmallQueries) {
  TNativeSystemInfo info;
  EXPECT_TRUE(NativeSystemInfo(info));
  EXPECT_GT(info.PageSize, 0u);
  EXPECT_GT(info.NumberOfProcessors, 0u);
  EXPECT_EQ(IsWindows64Bit(), sizeof(void*) == 8);
  // The answers are those of version 10.0, compared by major number first: 6.1 passes despite its
  // higher minor number, while 10.1 and 11.0 do not.
  EXPECT_TRUE(IsWinVersionAtLeast(6, 1));
  EXPECT_TRUE(IsWinVersionAtLeast(10, 0));
  EXPECT_FALSE(IsWinVersionAtLeast(10, 1));
  EXPECT_FALSE(IsWinVersionAtLeast(11, 0));

  unsigned char block[4] = {1, 2, 3, 4};
  // Only the given count is cleared, here bytes 0 to 2. Zero and negative counts must change
  // nothing; a negative one turned into an unsigned size would be huge.
  ZeroMemoryBlock(block, 3);
  EXPECT_EQ(block[2], 0);
  EXPECT_EQ(block[3], 4);
  ZeroMemoryBlock(block + 3, 0);
  ZeroMemoryBlock(block + 3, -5);
  EXPECT_EQ(block[3], 4);

  EXPECT_EQ(
      GuidText(QUuid(0x7DAD5201, 0x46EA, 0x11D5, 0xB0, 0xC0, 0x48, 0x54, 0xE8, 0x25, 0xF3, 0x45)),
      u"{7dad5201-46ea-11d5-b0c0-4854e825f345}"_s);

  const rtl::TClassInfo* list = rtl::TStringList::StaticClass();
  // A class counts as its own descendant, names compare ignoring case, and a null class descends
  // from nothing.
  EXPECT_TRUE(ClassDescendsFromName(list, u"tstrings"_s));
  EXPECT_TRUE(ClassDescendsFromName(list, u"TObject"_s));
  EXPECT_TRUE(ClassDescendsFromName(list, u"TStringList"_s));
  EXPECT_FALSE(ClassDescendsFromName(list, u"TComponent"_s));
  EXPECT_FALSE(ClassDescendsFromName(nullptr, u"TObject"_s));

  // These settings are shared, so the old separator is put back. EXPECT_EQ lets the test run on to
  // that line even when the comparison fails.
  const QChar old = rtl::FormatSettings().DecimalSeparator;
  rtl::FormatSettings().DecimalSeparator = u',';
  EXPECT_EQ(FormatDecimalSeparator(), QChar(u','));
  rtl::FormatSettings().DecimalSeparator = old;

  // Unassigned and null both count as empty, but a zero byte is a value.
  EXPECT_TRUE(VarIsNullOrEmpty(rtl::Variant()));
  EXPECT_TRUE(VarIsNullOrEmpty(rtl::Variant::FromNull()));
  EXPECT_FALSE(VarIsNullOrEmpty(rtl::Variant::FromByte(0)));
}

}  // namespace
