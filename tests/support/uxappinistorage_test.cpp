// The INI-file store on real files: where the file goes, what it looks like
// byte for byte, loading, read-only files, write errors, backups and the
// deletion of folders.
#include "support/uxappinistorage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/codepage.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/testapp.h"

using namespace support;
using rtl::String;

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// Gives each test its own folder, code page 1252 and invariant format settings, so the expected
// bytes do not depend on the machine. Stores are locals of the test bodies and are destroyed
// before the folder, so a flush in their destructor still finds it.
class IniStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The previous code page is kept and put back in TearDown, because the setting is shared with
    // the tests that follow.
    savedCp = rtl::SetAnsiCodePage(1252);
  }
  void TearDown() override { rtl::SetAnsiCodePage(savedCp); }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // A store on a file of the temporary folder, loaded as the window's would be.
  std::unique_ptr<TUxAppIniFileStorage> Open(const QString& name) {
    auto s = std::make_unique<TUxAppIniFileStorage>(nullptr);
    // With a custom location the full path given as the file name is used as it is.
    s->SetLocation(flCustom);
    s->SetFileName(Path(name));
    return s;
  }
  QTemporaryDir dir;
  rtl::TFormatSettingsOverride fs{rtl::TFormatSettings::Invariant()};
  int savedCp = 0;
};

}  // namespace

TEST_F(IniStorageTest, SettingsFileOfTheProgramIsWrittenAtDestroyInTheUserFolder) {
  const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
  // Neither "home" nor ".config" exists yet, so the flush has to create both folders before it can
  // write the file.
  const QString config = Path("home/.config");
  qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
  {
    TUxAppIniFileStorage store(nullptr);
    // The file name and the location arrive one after the other, as they do from a window
    // description. Loaded marks the point where both are known and the file can be settled on.
    store.BeginLoading();  // as the window description creates it
    store.SetFileName(ProgramSettingsFileName);
    store.SetLocation(flUserFolder);
    store.Loaded();
    EXPECT_EQ(store.FullFileName(), config + "/Korvi.cfp");
    // There is no file yet, so the read falls back to the default that was passed.
    EXPECT_EQ(store.ReadInteger("VudeZezADIzor\\FormVersion", -1), -1);
    store.WriteInteger("VudeZezADIzor\\FormVersion", 0);
    store.WriteString("VudeZezADIzor\\NormPos", "10,20,810,620");
    store.WriteFloat("VudeZezADIzor\\dtpDataOd_Date", 45000);
    store.WriteInteger("VudeZezADIzor\\Panel6_Width", 185);
    EXPECT_FALSE(QFile::exists(config + "/Korvi.cfp"));  // nothing written before the end
  }
  // A null result means the variable was not set at all. It is then removed again rather than left
  // behind as an empty value.
  if (savedXdg.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", savedXdg);
  // The float is stored as the ten bytes of an extended number, lowest byte first, two hex digits
  // each. 45000 is AFC8 in hex, so its mantissa ends in C8 AF, and the exponent 16383 + 15 = 400E
  // in hex follows as 0E 40. An empty line closes the section.
  const QByteArray expected =
      "[VudeZezADIzor]\r\nFormVersion=0\r\nNormPos=10,20,810,620\r\n"
      "dtpDataOd_Date=000000000000C8AF0E40\r\nPanel6_Width=185\r\n\r\n";
  EXPECT_EQ(ReadAll(config + "/Korvi.cfp"), expected);
}

TEST_F(IniStorageTest, LoadedFileIsRewrittenCleanAndThenByteForByte) {
  // The input has comments, an indented key, blanks around "=" and a section spelled with a small
  // f. Only sections, names and values survive the rewrite.
  WriteAll(
      Path("s.cfp"),
      "; written by hand\r\n[form1]\r\n  Width = 640\r\n\r\n; end\r\n[Form1\\Grid]\r\nCount=0\r\n");
  {
    auto s = Open("s.cfp");
    EXPECT_EQ(s->ReadInteger("FORM1\\width", 0), 640);
    // Height joins the section [form1] that was loaded, although the path says "Form1". Names
    // match without regard to case and the first spelling is kept.
    s->WriteInteger("Form1\\Height", 480);
  }
  const QByteArray first = ReadAll(Path("s.cfp"));
  EXPECT_EQ(first, "[form1]\r\nWidth=640\r\nHeight=480\r\n\r\n[Form1\\Grid]\r\nCount=0\r\n\r\n");
  {
    auto s = Open("s.cfp");
    // Writing under another spelling must replace the value where it stands. A second key, a new
    // order or "width" in place of "Width" would show in the comparison of bytes.
    s->WriteInteger("form1\\width", 640);  // same value in place
  }
  EXPECT_EQ(ReadAll(Path("s.cfp")), first);
}

TEST_F(IniStorageTest, NameWithoutExtensionGetsIni) {
  auto s = Open("plain");
  EXPECT_EQ(s->FileName(), Path("plain.ini"));
  EXPECT_EQ(s->FullFileName(), Path("plain.ini"));
}

TEST_F(IniStorageTest, ReadOnlyFileStaysUnchangedWithoutError) {
  const QString name = Path("ro.cfp");
  WriteAll(name, "[S]\r\nA=1\r\n");
  // Taking away the write permission is what makes the store report itself as read-only.
  ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  QStringList errors;
  {
    auto s = Open("ro.cfp");
    s->OnError = [&errors](rtl::TObject*, const String& m) { errors << m; };
    EXPECT_TRUE(s->ReadOnly());
    EXPECT_EQ(s->ReadInteger("S\\A", 0), 1);
    // Writing and deleting are ignored in memory as well as on disk: the read below still gives 1,
    // not 2 and not the default 0.
    s->WriteInteger("S\\A", 2);
    s->DeleteValue("S\\A");
    EXPECT_EQ(s->ReadInteger("S\\A", 0), 1);
    s->Flush();
  }
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(ReadAll(name), "[S]\r\nA=1\r\n");
  // Gives the write permission back, since some platforms refuse to delete a read-only file when
  // the temporary folder is removed.
  QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(IniStorageTest, WriteErrorsGoToOnErrorAndTheContentStays) {
  // A file stands where the path needs a folder, so "blocker/sub" cannot be created and the flush
  // is bound to fail.
  WriteAll(Path("blocker"), "a file where a folder should be");
  QStringList errors;
  auto s = Open("blocker/sub/s.cfp");
  s->OnError = [&errors](rtl::TObject*, const String& m) { errors << m; };
  s->WriteInteger("S\\A", 1);
  EXPECT_NO_THROW(s->Flush());
  // The failure is passed to OnError once instead of being raised from Flush. The value written
  // stays readable in memory, so nothing is lost to the program.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("blocker")) << errors[0].toStdString();
  EXPECT_EQ(s->ReadInteger("S\\A", 0), 1);
  // Without this the destructor would try to write the same file once more.
  s->SetFlushOnDestroy(false);
}

TEST_F(IniStorageTest, NeverLoadedStoreDoesNotWipeTheFile) {
  WriteAll(Path("keep.cfp"), "[S]\r\nA=1\r\n");
  {
    TUxAppIniFileStorage s(nullptr);
    // Loading has begun but is never ended, so the store knows nothing of the file's content.
    // Flushing its empty state at destruction would replace the file with nothing.
    s.BeginLoading();
    s.SetLocation(flCustom);
    s.SetFileName(Path("keep.cfp"));
    // destroyed without Loaded and without any access
  }
  EXPECT_EQ(ReadAll(Path("keep.cfp")), "[S]\r\nA=1\r\n");
}

TEST_F(IniStorageTest, BackupsKeepThePreviousFile) {
  struct Case {
    TUxAppFileStorageBackupType type;
    bool keep;
    // The text expected in the backup file. "<missing>" is what ReadAll gives for a file that does
    // not exist.
    const char* backup;
  } cases[] = {{afsbtCreateBefore, true, "[S]\r\nA=1\r\n\r\n"},
               {afsbtRenameAfter, true, "[S]\r\nA=1\r\n\r\n"},
               {afsbtRenameAfter, false, "<missing>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type) * 10 + c.keep);
    // Each case starts without a backup. Otherwise the last case, which expects none, would find
    // the one left by the case before it.
    QFile::remove(Path("b.~cfp"));
    WriteAll(Path("b.cfp"), "[S]\r\nA=1\r\n\r\n");
    auto s = Open("b.cfp");
    s->StorageOptions()->SetBackupType(c.type);
    s->StorageOptions()->SetBackupKeepFileAfterFlush(c.keep);
    s->WriteInteger("S\\A", 2);
    s->Flush();
    // The file has the new value while the backup has the old one, for both ways of making it.
    // Whether the backup stays after the flush is decided by the keep option alone.
    EXPECT_EQ(ReadAll(Path("b.cfp")), "[S]\r\nA=2\r\n\r\n");
    EXPECT_EQ(ReadAll(Path("b.~cfp")), c.backup);
    // The temporary file must not be left beside the finished one.
    EXPECT_FALSE(QFile::exists(Path("b.cfp.tmp")));
  }
}

TEST_F(IniStorageTest, HistoryCopiesRotate) {
  auto s = Open("h.cfp");
  // With two copies and three flushes the oldest state drops out. After the second flush copy 1
  // holds A=2 and copy 2 holds A=1; the third moves A=2 to copy 2 and puts A=3 into copy 1. So
  // copy 1 equals the current file, not its predecessor.
  s->StorageOptions()->SetBackupHistoryCount(2);
  s->StorageOptions()->SetBackupHistoryType(afsbhtAllways);
  for (int i = 1; i <= 3; ++i) {
    s->WriteInteger("S\\A", i);
    s->Flush();
  }
  EXPECT_EQ(ReadAll(Path("h.cfp")), "[S]\r\nA=3\r\n\r\n");
  EXPECT_EQ(ReadAll(Path("h.~001~")), "[S]\r\nA=3\r\n\r\n");
  EXPECT_EQ(ReadAll(Path("h.~002~")), "[S]\r\nA=2\r\n\r\n");
  EXPECT_FALSE(QFile::exists(Path("h.~003~")));
}

TEST_F(IniStorageTest, DeletingFoldersAndValues) {
  auto s = Open("d.cfp");
  // Plain line feeds are accepted here, while AsString gives CRLF and an empty line after each
  // section.
  s->SetAsString(
      "[Grid]\nA=1\n[Grid\\Columns]\nB=2\n[Grid2]\nC=3\n[Form1]\nX=1\n[Form1\\Grid]\nW=4\n");
  // Takes [Grid] and [Grid\Columns], whatever the case of the name. [Form1\Grid] stays as well,
  // because the path is matched from the root.
  s->DeleteSubTree("grid");
  // A sibling that only shares the beginning of the name stays.
  EXPECT_EQ(s->AsString(),
            "[Grid2]\r\nC=3\r\n\r\n[Form1]\r\nX=1\r\n\r\n[Form1\\Grid]\r\nW=4\r\n\r\n");
  s->DeleteValue("Form1\\Grid");  // no such key: the folder goes
  // Removes the last value of Form1 but not the section itself, which remains as an empty one.
  s->DeleteValue("Form1\\X");
  EXPECT_EQ(s->AsString(), "[Grid2]\r\nC=3\r\n\r\n[Form1]\r\n\r\n");
  s->DeleteSubTree("");
  EXPECT_EQ(s->AsString(), "");
  s->SetFlushOnDestroy(false);
}

TEST_F(IniStorageTest, AutoFlushAndAutoReloadFollowTheFile) {
  auto writer = Open("a.cfp");
  // From here on each write outside a batch reaches the file at once, without a call to Flush.
  writer->SetAutoFlush(true);
  writer->WriteInteger("S\\A", 1);
  EXPECT_EQ(ReadAll(Path("a.cfp")), "[S]\r\nA=1\r\n\r\n");
  // Inside the batch the file keeps its old content, and EndUpdate writes both changes together.
  writer->BeginUpdate();
  writer->WriteInteger("S\\A", 2);
  writer->WriteInteger("S\\B", 3);
  EXPECT_EQ(ReadAll(Path("a.cfp")), "[S]\r\nA=1\r\n\r\n");  // once, at the end of the batch
  writer->EndUpdate();
  EXPECT_EQ(ReadAll(Path("a.cfp")), "[S]\r\nA=2\r\nB=3\r\n\r\n");

  auto reader = Open("a.cfp");
  reader->SetAutoReload(true);
  EXPECT_EQ(reader->ReadInteger("S\\B", 0), 3);
  // A different modification time makes the next access load the file again.
  WriteAll(Path("a.cfp"), "[S]\r\nB=9\r\n");
  QFile f(Path("a.cfp"));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // The time is moved a minute ahead because both writes may happen within one step of the file
  // system's clock. The reader would then see no difference and keep the 3 it has loaded.
  f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  f.close();
  EXPECT_EQ(reader->ReadInteger("S\\B", 0), 9);
  // The two stores now hold different contents, so neither is allowed to write the file again when
  // it is destroyed.
  reader->SetFlushOnDestroy(false);
  writer->SetFlushOnDestroy(false);
}

TEST_F(IniStorageTest, ListsAndFoldersOfTheFile) {
  auto s = Open("l.cfp");
  s->SetAsString(
      "[Main]\nTop=1\n[Form1]\nA=1\n[Form1\\Grid]\nCount=2\nItem0=x\nItem1=y\n"
      "[Form1\\Grid\\Sub]\nZ=1\n");
  s->SetDefaultSection("Main");
  EXPECT_TRUE(s->IsFolder("Form1"));
  // The folder holds a Count and items, which makes it a list. With the second argument false it
  // is still a folder; with true it counts as a value, so the answer becomes false.
  EXPECT_TRUE(s->IsFolder("Form1\\Grid", false));
  EXPECT_FALSE(s->IsFolder("Form1\\Grid", true));
  EXPECT_TRUE(s->ListStored("Form1\\Grid"));
  EXPECT_TRUE(s->PathExists("form1\\grid"));
  EXPECT_FALSE(s->PathExists("Form1\\Nothing"));
  // "Top" has no folder in its path, so it is looked up in the section named by SetDefaultSection.
  EXPECT_EQ(s->ReadInteger("Top", 0), 1);  // the default section
  s->SetFlushOnDestroy(false);
}

// A section whose name begins with "." lies below the default section;
// without one it is the section of that name: its folder lists, and its
// values read and write there, instead of raising "Section undefined".
TEST_F(IniStorageTest, SectionsBeginningWithADot) {
  // In the second row ".x" becomes "Main.x", so k reads 2 and w is written there. ".x\.y" then
  // means "Main.x\.y", which does not exist, so z gives the default "none".
  const struct {
    const char* defaultSection;
    const char* read;       // ".x\k" reads this
    const char* readBelow;  // and ".x\.y\z" this
    const char* written;    // the file after ".x\w" = 5 is written
  } cases[] = {
      {"", "1", "3", "[.x]\r\nk=1\r\nw=5\r\n\r\n[Main.x]\r\nk=2\r\n\r\n[.x\\.y]\r\nz=3\r\n\r\n"},
      {"Main", "2", "none",
       "[.x]\r\nk=1\r\n\r\n[Main.x]\r\nk=2\r\nw=5\r\n\r\n[.x\\.y]\r\nz=3\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaultSection);
    auto s = Open("dot.cfp");
    s->SetFlushOnDestroy(false);
    // Both candidate sections exist with different values of k, so the result shows which one was
    // chosen.
    s->SetAsString("[.x]\nk=1\n[Main.x]\nk=2\n[.x\\.y]\nz=3\n");
    s->SetDefaultSection(QString::fromLatin1(c.defaultSection));
    rtl::TStringList top;
    ASSERT_NO_THROW(s->GetStoredValues(QString(), top));
    // The listing at the root still shows ".x" under its own name in both cases, wherever the
    // values are read from.
    EXPECT_GE(top.IndexOf(".x"), 0) << top.Text().toStdString();
    rtl::TStringList below;
    ASSERT_NO_THROW(s->GetStoredValues(".x", below));
    EXPECT_GE(below.IndexOf(".x\\.y"), 0) << below.Text().toStdString();
    EXPECT_EQ(s->ReadString(".x\\k", "none"), QString::fromLatin1(c.read));
    EXPECT_EQ(s->ReadString(".x\\.y\\z", "none"), QString::fromLatin1(c.readBelow));
    s->WriteInteger(".x\\w", 5);
    EXPECT_EQ(s->AsString(), QString::fromLatin1(c.written));
  }
  // A value without a folder still needs the default section.
  auto s = Open("dot.cfp");
  s->SetFlushOnDestroy(false);
  EXPECT_THROW(s->ReadString("k", "none"), EUXCLAppStorageError);
}

TEST_F(IniStorageTest, PropertiesOfWindowControlsRoundTrip) {
  // The application object has to exist before a form or a control is created.
  testsupport::App();
  ui::TForm form(nullptr);
  form.SetName("VudeZezADIzor");
  auto* panel = new ui::TPanel(&form);  // owned by the form
  panel->SetParent(&form);
  panel->SetWidth(185);
  auto* picker = new ui::TDateTimePicker(&form);
  picker->SetParent(&form);
  picker->SetDate(45000);
  {
    auto s = Open("w.cfp");
    // The key is the path given by the caller. The control needs no name for it, and only the
    // property "Width" is looked up on the panel.
    s->WriteProperty("VudeZezADIzor\\Panel6_Width", panel, "Width");
    s->WriteProperty("VudeZezADIzor\\dtpDataOd_Date", picker, "Date");
    // The whole window, walked through its published properties.
    s->WritePersistent("Whole", &form);
  }
  // Changes both controls after the first store has written its file, so the old values can only
  // come back through the file read by the second store.
  panel->SetWidth(10);
  picker->SetDate(1);
  auto s = Open("w.cfp");
  s->ReadProperty("VudeZezADIzor\\Panel6_Width", panel, "Width");
  s->ReadProperty("VudeZezADIzor\\dtpDataOd_Date", picker, "Date");
  EXPECT_EQ(panel->Width(), 185);
  EXPECT_EQ(picker->Date(), 45000);
  s->ReadPersistent("Whole", &form);
  // Reading the whole window must not disturb values kept elsewhere in the store.
  EXPECT_EQ(s->ReadInteger("VudeZezADIzor\\Panel6_Width", 0), 185);
  s->SetFlushOnDestroy(false);
}

TEST_F(IniStorageTest, WindowDescriptionCreatesTheStoreWhichLoadsOnce) {
  testsupport::App();
  // The loader creates the store from the class name in the text, so the class has to be
  // registered first.
  RegisterAppStorageClasses();
  const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
  const QString config = Path("cfg");
  QDir().mkpath(config);
  WriteAll(config + "/Korvi.cfp", "[VudeZezADIzor]\r\nPanel6_Width=185\r\n");
  qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
  {
    ui::TForm form(nullptr);
    // The file name comes before the location in the text, and loading must wait until both are
    // set. The dotted name reaches through StorageOptions to the option inside it.
    ui::LoadFormText(&form,
                     "object Form1: TForm\n"
                     "  object UxAppIniFileStorage1: TUxAppIniFileStorage\n"
                     "    FileName = 'Korvi.cfp'\n"
                     "    Location = flUserFolder\n"
                     "    StorageOptions.BooleanAsString = False\n"
                     "  end\n"
                     "end\n");
    auto* store = dynamic_cast<TUxAppIniFileStorage*>(form.FindComponent("UxAppIniFileStorage1"));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->FullFileName(), config + "/Korvi.cfp");
    EXPECT_FALSE(store->StorageOptions()->BooleanAsString());
    // The file changes on disk; without AutoReload the store keeps what it loaded.
    WriteAll(config + "/Korvi.cfp", "[VudeZezADIzor]\r\nPanel6_Width=2\r\n");
    // The store loaded 185 while the form was being read, so the 2 now on disk is not seen.
    EXPECT_EQ(store->ReadInteger("VudeZezADIzor\\Panel6_Width", 0), 185);
    // Destroying the form destroys the store, which writes its own content over the changed file:
    // 185 comes back and the flag is added. It appears as 1 because BooleanAsString is off.
    store->WriteBoolean("VudeZezADIzor\\Flag", true);
  }
  if (savedXdg.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", savedXdg);
  EXPECT_EQ(ReadAll(config + "/Korvi.cfp"),
            "[VudeZezADIzor]\r\nPanel6_Width=185\r\nFlag=1\r\n\r\n");
}

TEST_F(IniStorageTest, SynchronisedFlushAndReloadUseTheFile) {
  {
    auto s = Open("sync.cfp");
    s->SetSynchronizeFlushReload(true);
    // Leaving the block writes the file. The second store, with the same option set, then has to
    // find the value there.
    s->WriteInteger("S\\A", 4);
  }
  auto s = Open("sync.cfp");
  s->SetSynchronizeFlushReload(true);
  EXPECT_EQ(s->ReadInteger("S\\A", 0), 4);
  s->SetFlushOnDestroy(false);
}
