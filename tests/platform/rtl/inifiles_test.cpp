// The in-memory INI file: what it accepts on load, what it writes back, the
// case and order rules, and the encodings of the file.
#include "platform/rtl/inifiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "platform/rtl/codepage.h"
#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "tests/fixtures/files.h"

using namespace rtl;

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// Gives each test an empty temporary folder and 1252 as the ANSI code page. That setting outlives
// a test, so the value SetAnsiCodePage returned is kept and put back in TearDown.
class MemIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    saved = SetAnsiCodePage(1252);
  }
  void TearDown() override { SetAnsiCodePage(saved); }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
  int saved = 0;
};

}  // namespace

TEST_F(MemIniFileTest, LoadsLooseTextAndRewritesItCanonically) {
  const QString name = Path("loose.ini");
  // The input mixes CRLF, LF and lone CR line ends. Blanks around names and values are trimmed,
  // comments and the key before the first section are dropped, and [FORM1] adds to the first
  // section, since names match in any case.
  WriteAll(name,
           "; a comment\r\n"
           "orphan=before any section\r\n"
           "\r\n"
           "  [ Form1 ]  \n"
           "  Width =  640 \n"
           "Flag\n"
           "; inside\n"
           "[form1\\Grid]\r"
           "Count=2\r"
           "[FORM1]\n"
           "width=800\n"
           "Height=a=b\n");
  TMemIniFile ini(name);
  EXPECT_EQ(ini.Sections(), QStringList({"Form1", "form1\\Grid"}));
  EXPECT_EQ(ini.SectionKeys("form1"), QStringList({"Width", "Flag", "Height"}));
  EXPECT_EQ(ini.ReadString("FORM1", "WIDTH", "x"), "800");  // later value, first place
  // A key without = exists with an empty value; a missing key would give the default x.
  EXPECT_EQ(ini.ReadString("Form1", "Flag", "x"), "");
  // Only the first = splits name and value.
  EXPECT_EQ(ini.ReadString("Form1", "Height", "x"), "a=b");
  EXPECT_EQ(ini.ReadString("Form1", "orphan", "none"), "none");
  EXPECT_EQ(ini.ReadString("Form1\\GRID", "count", "x"), "2");

  ini.UpdateFile();
  EXPECT_EQ(ReadAll(name),
            "[Form1]\r\nWidth=800\r\nFlag=\r\nHeight=a=b\r\n\r\n"
            "[form1\\Grid]\r\nCount=2\r\n\r\n");
  // Loading what was written and writing it again gives the same bytes.
  TMemIniFile again(name);
  EXPECT_EQ(again.Bytes(), ReadAll(name));
}

TEST_F(MemIniFileTest, EditingKeepsOrderAndReplacesInPlace) {
  TMemIniFile ini;
  ini.WriteString("B", "one", "1");
  ini.WriteString("A", "two", "2");
  // Same section and key in other case: the value is replaced, while the first spelling and place
  // stay, so one=11 still comes before three.
  ini.WriteString("b", "ONE", "11");
  ini.WriteString("B", "three", "3");
  EXPECT_EQ(ini.Text(), "[B]\r\none=11\r\nthree=3\r\n\r\n[A]\r\ntwo=2\r\n\r\n");
  ini.DeleteKey("B", "one");
  ini.EraseSection("a");
  EXPECT_EQ(ini.Text(), "[B]\r\nthree=3\r\n\r\n");
  EXPECT_TRUE(ini.ValueExists("b", "THREE"));
  EXPECT_FALSE(ini.ValueExists("B", "one"));
  EXPECT_FALSE(ini.SectionExists("A"));
  ini.Clear();
  EXPECT_TRUE(ini.Sections().isEmpty());
}

TEST_F(MemIniFileTest, KeepsTheEncodingOfTheFileItLoaded) {
  struct Case {
    const char* name;
    int codePage;
  } cases[] = {{"utf8.ini", CP_UTF8}, {"utf16le.ini", CP_UTF16LE}, {"utf16be.ini", CP_UTF16BE}};
  const QString text = QString::fromUtf8("[Sekcja]\r\nNazwa=Zażółć gęślą jaźń\r\n\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = Path(c.name);
    // The text is already in canonical form, so the rewritten file can match byte for byte and a
    // difference points at the encoding.
    const QByteArray bytes = EncodeText(text, c.codePage, true);
    WriteAll(name, bytes);
    TMemIniFile ini(name);
    EXPECT_EQ(ini.Encoding(), c.codePage);
    EXPECT_EQ(ini.ReadString("sekcja", "nazwa", ""), QString::fromUtf8("Zażółć gęślą jaźń"));
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(name), bytes);
  }
}

TEST_F(MemIniFileTest, NewFilesUseTheAnsiCodePageUnlessTextWouldBeLost) {
  const QString name = Path("new.ini");
  TMemIniFile ini(name);
  ini.WriteString("S", "K", QString::fromUtf8("Café"));
  ini.UpdateFile();
  // In code page 1252 the é is the single byte E9.
  EXPECT_EQ(ReadAll(name), QByteArray("[S]\r\nK=Caf\xE9\r\n\r\n"));
  // A Polish letter has no place in code page 1252: the file goes out as UTF-8.
  ini.WriteString("S", "K", QString::fromUtf8("Łódź"));
  ini.UpdateFile();
  // The literal is split before d because a hex escape takes every hex digit that follows, so B3
  // and d would merge into one.
  EXPECT_EQ(ReadAll(name), QByteArray("\xEF\xBB\xBF[S]\r\nK=\xC5\x81\xC3\xB3"
                                      "d\xC5\xBA\r\n\r\n"));
  TMemIniFile back(name);
  EXPECT_EQ(back.ReadString("S", "K", ""), QString::fromUtf8("Łódź"));
}

TEST_F(MemIniFileTest, MissingFileGivesEmptyContentAndUnwritableFileRaises) {
  TMemIniFile ini(Path("absent.ini"));
  EXPECT_TRUE(ini.Sections().isEmpty());
  ini.WriteString("S", "K", "V");
  // Without reload the content in memory stays and only the target name changes; the failure comes
  // at UpdateFile, which cannot create a file in a missing folder.
  ini.Rename(Path("no/such/folder/x.ini"), false);
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
  // Renaming with reload replaces the content by the (missing) file's.
  ini.Rename(Path("absent.ini"), true);
  EXPECT_FALSE(ini.SectionExists("S"));
}

TEST_F(MemIniFileTest, TypedKeysOfAnIniFileOnDiskAreWrittenAtOnce) {
  const QString name = Path("typed.ini");
  TIniFile ini(name);
  ini.WriteInteger("Form5.T", "Width", 600);
  ini.WriteBool("Form5.T", "Visible", false);
  ini.WriteFloat("Form5.T", "Zoom", 1.5);
  ini.WriteString("Form5.T", "Left", "twelve");
  // Read while ini is still alive and without a call to UpdateFile, which shows that the writes
  // have already reached the disk.
  EXPECT_EQ(ReadAll(name), QByteArray("[Form5.T]\r\nWidth=600\r\nVisible=0\r\nZoom=1.5\r\n"
                                      "Left=twelve\r\n\r\n"));
  TIniFile back(name);
  EXPECT_EQ(back.ReadInteger("Form5.T", "Width", 0), 600);
  EXPECT_FALSE(back.ReadBool("Form5.T", "Visible", true));
  EXPECT_DOUBLE_EQ(back.ReadFloat("Form5.T", "Zoom", 0), 1.5);
  // Text that is no number, and missing keys, read as the default.
  EXPECT_EQ(back.ReadInteger("Form5.T", "Left", 7), 7);
  EXPECT_EQ(back.ReadInteger("Form5.T", "Top", 9), 9);
  EXPECT_TRUE(back.ReadBool("Other", "Visible", true));
  back.WriteString("Form5.T", "Visible", "2");  // any number but 0 is true
  EXPECT_TRUE(back.ReadBool("Form5.T", "Visible", false));
  back.EraseSection("Form5.T");
  EXPECT_FALSE(TIniFile(name).SectionExists("Form5.T"));
}

// A write that the system stops part way (here the process's file size
// limit) leaves the earlier file whole and no partial file beside it.
TEST_F(MemIniFileTest, AFailedWriteKeepsTheEarlierFile) {
  const QString name = Path("Korvi.cfp");
  WriteAll(name, "[Form]\r\nLeft=10\r\n\r\n");
  // The size limit is set in a child process, so it cannot hamper the test process itself.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Past 64 bytes a write fails, and with SIGXFSZ ignored it returns an error instead of killing
    // the process. The old file has 19 bytes; with twenty more keys the new text has 269.
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TMemIniFile ini(name);
    for (int i = 0; i < 20; ++i) ini.WriteString("Form", QStringLiteral("Key%1").arg(i), "value");
    try {
      // The child reports through its exit status and leaves with _exit, which runs no
      // destructors, so it does not remove the temporary folder the parent still checks.
      ini.UpdateFile();
    } catch (const EWriteError& e) {
      ::_exit(e.Message() ==
                      QStringLiteral("Cannot write file \"%1\": the file is too large").arg(name)
                  ? 0
                  : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write did not fail; 2: another message";
  EXPECT_EQ(ReadAll(name), "[Form]\r\nLeft=10\r\n\r\n");
  // Hidden files are listed too, so a leftover under a dot name would be found.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Korvi.cfp"});
}
