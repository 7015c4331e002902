#include "report/model/resources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/shell/shell.h"
#include "report/model/registration.h"
#include "report/model/utils.h"
#include "report/model/xmldocument.h"
#include "report/script/scriptmessages.h"

using namespace rpt;
using rtl::String;

namespace {

// A table with the built-in English texts, apart from the process-wide one.
struct English : TrptResources {
  English() { AddXML(rptBuiltInEnglishTable()); }
};

// Puts the script engine's messages back after a test that loads tables.
struct ScriptMessagesGuard {
  ~ScriptMessagesGuard() { rptResetScriptMessages(); }
};

// The program's folder set for a test, the program file's again after.
struct ProgramFolderGuard {
  explicit ProgramFolderGuard(const String& folder) { rptSetAppDir(folder); }
  ~ProgramFolderGuard() { rptSetAppDir(String()); }
  ProgramFolderGuard(const ProgramFolderGuard&) = delete;
  ProgramFolderGuard& operator=(const ProgramFolderGuard&) = delete;
};

void WriteFile(const String& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(Resources, LookupIgnoresCaseFallsBackToNameAndDropsBang) {
  English res;
  EXPECT_EQ(res.Count(), 289);
  const struct {
    const char* Name;
    const char* Text;
  } cases[] = {
      {"1", "OK"},
      {"207", "Other"},
      {"211", "Order"},
      {"poReverse", "Reverse (9-1)"},
      {"MBERROR", "Error"},
      {"mbinfo", "Information"},
      {"clDSNotExist", "Dataset \"%s\" does not exist"},
      {"clPageOf", "Page %d of %d"},
      {"SLangNotFound", "Language '%s' not found"},
      {"Code39 Extended", "Code39 Extended"},
      {"prInvProp", "Invalid property value"},
      {"8700", "Export to PDF"},
      {"8706", "Open after export"},
      {"dsComprRepFilter", "Compressed report (*.re3)|*.re3"},
      {"noSuchName", "noSuchName"},
      {"!noSuchName", "noSuchName"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(res.Get(c.Name), QString::fromUtf8(c.Text)) << c.Name;

  // The process-wide table and the object model's message helper share it.
  EXPECT_EQ(rptGetResString(2), "Cancel");
  EXPECT_EQ(rptGetResString(215), "215");
  EXPECT_EQ(rptResourceText("prDupl"), "Duplicate name");
  EXPECT_EQ(rtl::Format(rptResourceText("clCantRen"), {String("Memo1")}),
            "Could not rename Memo1, it was introduced in the ancestor report");
  EXPECT_EQ(rptGetResources(), rptGetResources());
}

TEST(Resources, AddReplacesInPlaceAndAddStringsSplitsAtFirstEquals) {
  English res;
  const int count = res.Count();
  res.Add("MBError", "Fehler");
  EXPECT_EQ(res.Count(), count);
  EXPECT_EQ(res.Get("mbError"), "Fehler");
  res.AddW("brandNew", "!Shown");
  EXPECT_EQ(res.Count(), count + 1);
  EXPECT_EQ(res.Get("BRANDNEW"), "Shown");

  res.AddStrings("=skipped\r\nend=\nnoequals\r a=b=c\nk=v");
  EXPECT_EQ(res.Count(), count + 3);
  EXPECT_EQ(res.Get(" a"), "b=c");
  EXPECT_EQ(res.Get("k"), "v");
  EXPECT_EQ(res.Get("end"), "end");

  res.Clear();
  EXPECT_EQ(res.Count(), 0);
  EXPECT_EQ(res.Get("1"), "1");
}

TEST(Resources, ABuiltInTableIsAddedOnceAndKeepsALanguageTablesTexts) {
  TrptResources res;
  const QByteArray table(
      "<?xml version=\"1.0\"?><Resources CodePage=\"1252\">"
      "<StrRes Name=\"exTitle\" Text=\"Export\"/><StrRes Name=\"exFile\" Text=\"File\"/>"
      "</Resources>");
  EXPECT_FALSE(res.Has("exTitle"));
  res.AddXMLOnce("EXTITLE", table);
  EXPECT_TRUE(res.Has("exTitle"));
  EXPECT_EQ(res.Get("exFile"), "File");
  const int count = res.Count();

  // A language table loaded later (or earlier) replaced the texts: adding
  // the built-in table again must not put the English ones back.
  res.Add("exTitle", "Eksport");
  res.Add("exFile", "Plik");
  res.AddXMLOnce("exTitle", table);
  EXPECT_EQ(res.Get("exTitle"), "Eksport");
  EXPECT_EQ(res.Get("exFile"), "Plik");
  EXPECT_EQ(res.Count(), count);
}

// A language table that brought the names of a built-in table not added
// yet, put away again, leaves those names without texts: the built-in
// table is added when it comes, instead of its texts showing their names.
TEST(Resources, ABuiltInTableComesAfterALanguageThatBroughtItsNamesWasPutAway) {
  ScriptMessagesGuard guard;
  QTemporaryDir dir;
  const String path = dir.filePath("polski.rrc");
  WriteFile(path,
            "<?xml version=\"1.0\"?><Resources CodePage=\"1250\">"
            "<StrRes Name=\"exTitle\" Text=\"Eksport\"/></Resources>");
  const QByteArray table(
      "<?xml version=\"1.0\"?><Resources CodePage=\"1252\">"
      "<StrRes Name=\"exTitle\" Text=\"Export\"/><StrRes Name=\"exFile\" Text=\"File\"/>"
      "</Resources>");
  TrptResources res;
  res.LoadLanguage(path);
  EXPECT_EQ(res.Get("exTitle"), "Eksport");
  res.LoadLanguage(dir.filePath("none.rrc"));
  res.AddXMLOnce("exTitle", table);
  EXPECT_EQ(res.Get("exTitle"), "Export");
  EXPECT_EQ(res.Get("exFile"), "File");
}

TEST(Resources, LanguageFileReplacesTextsAndScriptMessages) {
  ScriptMessagesGuard guard;
  QTemporaryDir dir;
  const String path = dir.filePath("polski.rrc");
  WriteFile(
      path,
      "<?xml version=\"1.1\" encoding=\"utf-8\" standalone=\"no\"?>\n"
      "<Resources CodePage=\"1250\">\n"
      "<StrRes Name=\"mberror\" Text=\"B\xc5\x82\xc4\x85"
      "d\"/>\n"
      "<Comment Name=\"1\" Text=\"ignored\"/>\n"
      "<StrRes Name=\"clDSNotExist\" Text=\"Zbi\xc3\xb3r &amp;#34;%s&amp;#34; nie istnieje\"/>\n"
      "<StrRes Name=\"SIdUndeclared\" Text=\"Niezadeklarowany identyfikator: \"/>\n"
      "<StrRes Name=\"SEventError\" Text=\"!Procedura\"/>\n"
      "</Resources>\n");
  English res;
  const int count = res.Count();
  res.LoadFromFile(path);
  EXPECT_EQ(res.CP(), 1250);
  EXPECT_EQ(res.Count(), count);
  EXPECT_EQ(res.Get("mbError"), QString::fromUtf8("B\xc5\x82\xc4\x85"
                                                  "d"));
  EXPECT_EQ(res.Get("clDSNotExist"), QString::fromUtf8("Zbi\xc3\xb3r \"%s\" nie istnieje"));
  EXPECT_EQ(res.Get("1"), "OK");  // names the file leaves out keep their texts
  // Every one of the 17 messages went to the script engine.
  EXPECT_EQ(rptScriptMessage("SIdUndeclared"), "Niezadeklarowany identyfikator: ");
  EXPECT_EQ(rptScriptMessage("SEventError"), "Procedura");
  EXPECT_EQ(rptScriptMessage("SLangNotFound"), "Language '%s' not found");
  EXPECT_EQ(rptScriptMessageNames().size(), 17);
  for (const String& name : rptScriptMessageNames())
    EXPECT_EQ(rptScriptMessage(name), res.Get(name)) << name.toStdString();

  // A missing file changes nothing.
  res.LoadFromFile(dir.filePath("none.rrc"));
  EXPECT_EQ(res.CP(), 1250);
}

TEST(Resources, ScriptMessagesStartWithTheBuiltInTexts) {
  ScriptMessagesGuard guard;
  rptResetScriptMessages();
  const struct {
    const char* Name;
    const char* Text;
  } messages[] = {
      {"SLangNotFound", "Language '%s' not found"},
      {"SInvalidLanguage", "Invalid language definition"},
      {"SIdRedeclared", "Identifier redeclared: "},
      {"SUnknownType", "Unknown type: "},
      {"SIncompatibleTypes", "Incompatible types"},
      {"SIdUndeclared", "Undeclared identifier: "},
      {"SClassRequired", "Class type required"},
      {"SIndexRequired", "Index required"},
      {"SStringError", "Strings doesn't have properties or methods"},
      {"SClassError", "Class %s does not have a default property"},
      {"SArrayRequired", "Array type required"},
      {"SVarRequired", "Variable required"},
      {"SNotEnoughParams", "Not enough actual parameters"},
      {"STooManyParams", "Too many actual parameters"},
      {"SLeftCantAssigned", "Left side cannot be assigned to"},
      {"SForError", "For loop variable must be numeric variable"},
      {"SEventError", "Event handler must be a procedure"},
  };
  ASSERT_EQ(rptScriptMessageNames().size(), qsizetype(std::size(messages)));
  English table;
  for (const auto& m : messages) {
    EXPECT_EQ(rptScriptMessage(m.Name), QString::fromUtf8(m.Text)) << m.Name;
    // Loading the built-in table hands over the same texts.
    EXPECT_EQ(table.Get(m.Name), QString::fromUtf8(m.Text)) << m.Name;
  }
}

TEST(Resources, OldFormatFileHoldsUtf8WhateverTheAnsiCodePage) {
  // "Łódź" as UTF-8: C5 81 (0x81 is undefined in 1252), C3 B3, C5 BA.
  const QByteArray file =
      "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
      "<Resources CodePage=\"1250\">\n"
      "<StrRes Name=\"city\" Text=\"\xc5\x81\xc3\xb3"
      "d\xc5\xba\"/>\n"
      "</Resources>\n";
  for (int cp : {1252, 1250, 1251}) {
    const int old = rtl::SetAnsiCodePage(cp);
    TrptResources res;
    res.AddXML(file);
    rtl::SetAnsiCodePage(old);
    EXPECT_EQ(res.Get("city"), QString::fromUtf8("\xc5\x81\xc3\xb3"
                                                 "d\xc5\xba"))
        << cp;
  }
}

TEST(Resources, DamagedTablesRaiseOrAreIgnoredWithoutLosingTexts) {
  ScriptMessagesGuard guard;
  English res;
  const int count = res.Count();
  // Cut short inside a tag: the reader's format error, nothing added.
  EXPECT_THROW(res.AddXML("<?xml version=\"1.1\"?>\n<Resources CodePage=\"1250\">\n"
                          "<StrRes Name=\"1\" Text=\"Dobrze"),
               TrptInvalidXMLException);
  // No code page, or one that is no number: the conversion error first.
  for (const char* root : {"<Resources>", "<Resources CodePage=\"latin2\">"}) {
    EXPECT_THROW(res.AddXML(QByteArray("<?xml version=\"1.1\"?>\n") + root +
                            "<StrRes Name=\"1\" Text=\"Dobrze\"/></Resources>"),
                 rtl::EConvertError)
        << root;
  }
  EXPECT_EQ(res.Get("1"), "OK");
  // Another root is ignored, but the script messages are still handed over.
  rptSetScriptMessage("SForError", "stale");
  res.AddXML(
      "<?xml version=\"1.1\"?>\n<resources CodePage=\"1250\">"
      "<StrRes Name=\"1\" Text=\"Dobrze\"/></resources>");
  EXPECT_EQ(res.Get("1"), "OK");
  EXPECT_EQ(rptScriptMessage("SForError"), res.Get("SForError"));
  EXPECT_EQ(res.Count(), count);
  // A bad character escape stops the table at that entry; the messages read
  // before it are in the table and with the script engine.
  EXPECT_THROW(res.AddXML("<?xml version=\"1.1\"?>\n<Resources CodePage=\"1250\">"
                          "<StrRes Name=\"SForError\" Text=\"Zmienna\"/>"
                          "<StrRes Name=\"2\" Text=\"&amp;#xyz;\"/>"
                          "<StrRes Name=\"1\" Text=\"Dobrze\"/></Resources>"),
               rtl::EConvertError);
  EXPECT_EQ(rptScriptMessage("SForError"), "Zmienna");
  EXPECT_EQ(res.Get("2"), "Cancel");
  EXPECT_EQ(res.Get("1"), "OK");
  EXPECT_THROW(res.AddXML(QByteArray()), TrptInvalidXMLException);
  EXPECT_THROW(res.AddXML(QByteArray("\0\xff<<>>\"", 7)), TrptInvalidXMLException);
}

TEST(Resources, LanguageListFromFolder) {
  QTemporaryDir dir;
  for (const char* name : {"german.rrc", "POLSKI.RRC", "cz.rrc.rrc", "notes.txt", "english.rrc"})
    WriteFile(dir.filePath(name), "x");
  QDir(dir.path()).mkdir("folder.rrc");
  TrptResources res;
  res.FindLanguages(dir.path());
  EXPECT_EQ(res.Languages(), QStringList({"Cz.rrc", "English", "German", "Polski"}));
}

// The program sets its folder at its start (a test sets its own): the
// language tables, the pictures and the help file are found there, by the
// process-wide table and by tables made later, until the program file's
// folder is back.
TEST(Resources, TheProgramsFolderSetHoldsTheTablesAndPictures) {
  const String own = rptGetAppDir();
  QTemporaryDir dir;
  WriteFile(dir.filePath("polski.rrc"),
            "<?xml version=\"1.1\" encoding=\"utf-8\" standalone=\"no\"?>"
            "<Resources CodePage=\"1250\"><StrRes Name=\"1\" Text=\"Dobrze\"/></Resources>");
  ASSERT_TRUE(QDir(dir.path()).mkdir("pictures"));
  QImage strip(10 * 16, 12 * 16, QImage::Format_ARGB32);
  strip.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(strip.save(dir.filePath("pictures/DesgnButtons.png")));
  ScriptMessagesGuard messages;
  // A list asked for where there were no pictures (at a resolution no list
  // was made at before) is empty ...
  TrptResources* shared = rptGetResources();
  const int ppi = shared->ImagesPPI();
  shared->SetImagesPPI(2 * ppi);
  ASSERT_TRUE(shared->PicturesFolder().isEmpty() ||
              !QFileInfo::exists(shared->PicturesFolder() + "DesgnButtons.png"));
  EXPECT_EQ(shared->MainButtonImages()->Count(), 0);
  EXPECT_EQ(shared->DisabledButtonImages()->Count(), 0);
  {
    const ProgramFolderGuard folder(dir.path());
    EXPECT_EQ(rptGetAppDir(), dir.path() + "/");
    // ... and takes them from the program's folder once that is set.
    EXPECT_EQ(shared->MainButtonImages()->Count(), 120);
    EXPECT_EQ(shared->DisabledButtonImages()->Count(), 120);
    shared->SetImagesPPI(ppi);
    EXPECT_EQ(shared->Languages(), QStringList{"Polski"});
    EXPECT_EQ(shared->PicturesFolder(), dir.path() + "/pictures/");
    EXPECT_EQ(TrptResources::LanguageFileName("Polski"), dir.filePath("polski.rrc"));

    English later;
    EXPECT_EQ(later.Languages(), QStringList{"Polski"});
    later.LoadLanguage(TrptResources::LanguageFileName("Polski"));
    EXPECT_EQ(later.Get("1"), "Dobrze");
    ASSERT_EQ(later.MainButtonImages()->Count(), 120);
    gfx::TBitmap cell;
    ASSERT_TRUE(later.MainButtonImages()->GetBitmap(7, cell));
    EXPECT_EQ(cell.Image().pixel(3, 3) & 0xFFFFFFu, qRgb(10, 200, 30) & 0xFFFFFFu);
  }
  EXPECT_EQ(rptGetAppDir(), own);
  EXPECT_FALSE(rptGetResources()->Languages().contains("Polski"));
  EXPECT_EQ(rptGetResources()->PicturesFolder(), own + "pictures/");
  EXPECT_EQ(TrptResources().Languages(), rptGetResources()->Languages());
}

TEST(Resources, ImageListsKeepTheirSizesPerResolution) {
  TrptResources res;
  gfx::TImageList* main96 = res.MainButtonImages();
  EXPECT_EQ(main96->Width(), 16);
  EXPECT_EQ(res.WizardImages()->Height(), 32);
  EXPECT_NE(res.DisabledButtonImages(), main96);
  res.SetImagesPPI(144);
  gfx::TImageList* main144 = res.MainButtonImages();
  EXPECT_NE(main144, main96);
  EXPECT_EQ(main144->Width(), 24);
  EXPECT_EQ(res.WizardImages()->Width(), 48);
  res.SetImagesPPI(120);
  EXPECT_EQ(res.PreviewButtonImages()->Width(), 20);
  res.SetImagesPPI(96);
  EXPECT_EQ(res.MainButtonImages(), main96);
}

TEST(Resources, ImageListsAreCutFromPictureStripsRowByRow) {
  QTemporaryDir dir;
  // Every cell of the strip gets its own colour: red = column, green = row.
  const auto strip = [&](const char* name, int columns, int rows, int cell) {
    QImage image(columns * cell, rows * cell, QImage::Format_ARGB32);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        for (int y = 0; y < cell; ++y)
          for (int x = 0; x < cell; ++x)
            image.setPixel(c * cell + x, r * cell + y, qRgb(c * 20, r * 20, 200));
    ASSERT_TRUE(image.save(dir.filePath(QString::fromLatin1(name) + ".png")));
  };
  strip("DesgnButtons", 10, 12, 16);
  strip("PreviewButtons", 28, 2, 16);
  strip("WizardButtons", 10, 2, 32);
  const auto pixel = [](gfx::TImageList* list, int index, int x, int y) {
    gfx::TBitmap out;
    EXPECT_TRUE(list->GetBitmap(index, out));
    return out.Image().pixel(x, y) & 0xFFFFFFu;
  };

  TrptResources res;
  res.SetPicturesFolder(dir.path() + "/");
  gfx::TImageList* main = res.MainButtonImages();
  ASSERT_EQ(main->Count(), 120);
  EXPECT_EQ(pixel(main, 13, 5, 5), qRgb(3 * 20, 1 * 20, 200) & 0xFFFFFFu);  // row 1, column 3
  ASSERT_EQ(res.DisabledButtonImages()->Count(), 120);
  const QRgb grey = pixel(res.DisabledButtonImages(), 13, 5, 5);
  EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey));
  EXPECT_EQ(res.PreviewButtonImages()->Count(), 56);
  EXPECT_EQ(res.WizardImages()->Count(), 20);
  EXPECT_EQ(res.ObjectImages()->Count(), 0);  // no picture: an empty list

  // Enlarged for a finer screen: the same cells, 24 pixels wide.
  res.SetImagesPPI(144);
  gfx::TImageList* large = res.MainButtonImages();
  EXPECT_EQ(large->Count(), 120);
  EXPECT_EQ(pixel(large, 119, 20, 20), qRgb(9 * 20, 11 * 20, 200) & 0xFFFFFFu);
  // Filling again with `clear` does not double the list.
  res.SetButtonImages(large, true);
  EXPECT_EQ(large->Count(), 120);
}

TEST(Resources, HelpTopicsAndOpeningTheHelpFile) {
  EXPECT_EQ(TrptResources::HelpTopic("trptdesignerform"), "Designer.htm");
  EXPECT_EQ(TrptResources::HelpTopic("TrptSQLEditorForm"), "TrptADOQuery.htm");
  EXPECT_EQ(TrptResources::HelpTopic("TForm"), "");

  std::vector<String> opened;
  auto previous = shell::SetShellOpenHook([&](const shell::TShellOpenRequest& r) {
    opened.push_back(r.FileName);
    return true;
  });
  TrptResources res;
  EXPECT_EQ(res.HelpFile(), "RPUser.chm");
  res.SetHelpFile("no-such-help-file.chm");
  EXPECT_FALSE(res.Help(nullptr));
  EXPECT_TRUE(opened.empty());

  // A help file in the program's folder (this test's own) is handed to the
  // desktop.
  QTemporaryDir dir;
  const ProgramFolderGuard folder(dir.path());
  const String help = rptGetAppDir() + "resources-test-help.chm";
  WriteFile(help, "help");
  res.SetHelpFile("resources-test-help.chm");
  EXPECT_TRUE(res.Help(nullptr));
  shell::SetShellOpenHook(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], help);
}
