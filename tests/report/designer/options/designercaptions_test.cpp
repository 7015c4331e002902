// The designer window's texts in the program's languages: its menus, tool
// bars, palette and band menu take their captions and hints from the
// string table of the language in force; the View menu's language items
// switch it and remember the choice; built-in tables added while a
// language is in force keep its texts and still bring English back.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "platform/ui/actnlist.h"
#include "platform/ui/controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolbar.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "tests/report/designer/options/windowtexts.h"
#include "tests/report/designer/window/fixture.h"

namespace {

using namespace rpt;
using designertest::DesignerTest;

using windowtexts::ReadTable;
using windowtexts::TableFile;

struct Shown {
  const char* What;  // what the row shows
  const char* Resource;
  std::function<QString(TrptDesignerForm*)> Text;
};

QString CaptionOf(TrptDesignerForm* d, const char* name) {
  rtl::TComponent* c = d->FindComponent(QString::fromLatin1(name));
  if (auto* item = dynamic_cast<ui::TMenuItem*>(c)) return item->Caption();
  if (auto* action = dynamic_cast<ui::TAction*>(c)) return action->Caption();
  if (auto* control = dynamic_cast<ui::TControl*>(c)) return control->Caption();
  return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

QString HintOf(TrptDesignerForm* d, const char* name) {
  auto* control = dynamic_cast<ui::TControl*>(d->FindComponent(QString::fromLatin1(name)));
  return control ? control->Hint() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// One row for each kind of place the window shows a text.
const Shown kShown[] = {
    {"a main menu", "2378", [](TrptDesignerForm* d) { return CaptionOf(d, "FileMenu"); }},
    {"an action", "2424", [](TrptDesignerForm* d) { return CaptionOf(d, "SaveAsCmd"); }},
    {"a View menu item", "2388", [](TrptDesignerForm* d) { return CaptionOf(d, "ToolbarsMI"); }},
    {"a tool window's item", "2394",
     [](TrptDesignerForm* d) { return CaptionOf(d, "InspectorTBMI"); }},
    {"a Text bar button", "2324", [](TrptDesignerForm* d) { return HintOf(d, "BoldB"); }},
    {"the Help menu", "2401", [](TrptDesignerForm* d) { return CaptionOf(d, "HelpMenu"); }},
    {"the Help menu's contents item", "2402",
     [](TrptDesignerForm* d) { return CaptionOf(d, "HelpContentsMI"); }},
    {"the Help menu's item", "2403", [](TrptDesignerForm* d) { return CaptionOf(d, "AboutMI"); }},
    // The words of the buttons that show no picture.
    {"a Text bar button's words", "2461",
     [](TrptDesignerForm* d) { return CaptionOf(d, "FontB"); }},
    {"a Frame bar button's words", "2344",
     [](TrptDesignerForm* d) { return CaptionOf(d, "FrameEditB"); }},
    {"the Alignment bar's grid button", "2369",
     [](TrptDesignerForm* d) { return CaptionOf(d, "SetToGridB"); }},
    {"a Frame bar button", "2343", [](TrptDesignerForm* d) { return HintOf(d, "FrameNoB"); }},
    {"an alignment button", "2316", [](TrptDesignerForm* d) { return HintOf(d, "CenterHorzB"); }},
    {"a code page button", "2302", [](TrptDesignerForm* d) { return CaptionOf(d, "RunScriptB"); }},
    {"the code page's label", "2306", [](TrptDesignerForm* d) { return CaptionOf(d, "LangL"); }},
    {"a palette tool", "2372", [](TrptDesignerForm* d) { return d->ObjectSelectB->Hint(); }},
    {"the band button", "2377", [](TrptDesignerForm* d) { return d->ObjectBandB->Caption(); }},
    {"a band menu item", "2441",
     [](TrptDesignerForm* d) { return d->BandsPopup->Items()->Items(12)->Caption(); }},
};

class DesignerCaptions : public DesignerTest {
 protected:
  void TearDown() override {
    DesignerTest::TearDown();
    rptGetResources()->LoadLanguage(TableFile("english"));
  }
};

TEST_F(DesignerCaptions, EveryPlaceShowsTheLanguageInForce) {
  for (const char* language : {"polish", "german", "french", "spanish", "russian", "english"}) {
    const QHash<QString, QString> table = ReadTable(language);
    rptGetResources()->LoadLanguage(TableFile(language));
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    for (const Shown& row : kShown) {
      SCOPED_TRACE(std::string(language) + ": " + row.What);
      const QString name = QString::fromLatin1(row.Resource);
      // English is the built-in table; every other language has the text.
      const QString expected = QString::fromLatin1(language) == u"english"
                                   ? rptGetResources()->Get(name)
                                   : table.value(name, QStringLiteral("<missing>"));
      EXPECT_EQ(row.Text(designer), expected);
      EXPECT_NE(row.Text(designer), name);
    }
    designer->Free();
    Settle();
  }
}

// The language items of the View menu: one per table beside the program,
// the one chosen checked in the next designer, the texts switched at once.
TEST_F(DesignerCaptions, TheLanguageMenuSwitchesAndRemembers) {
  // The program's folder is this test's own, with the English table and one
  // under a name the program's own language choice never loads.
  QTemporaryDir folder;
  ASSERT_TRUE(QFile::copy(TableFile("english"), folder.filePath(QStringLiteral("english.rrc"))));
  ASSERT_TRUE(QFile::copy(TableFile("german"), folder.filePath(QStringLiteral("Deutsch.rrc"))));
  struct ProgramFolder {
    explicit ProgramFolder(const QString& path) { rptSetAppDir(path); }
    ~ProgramFolder() { rptSetAppDir(String()); }
  } programFolder(folder.path());
  ASSERT_EQ(rptGetResources()->Languages(),
            QStringList({QStringLiteral("Deutsch"), QStringLiteral("English")}));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  auto* language =
      dynamic_cast<ui::TMenuItem*>(designer->FindComponent(QStringLiteral("LanguageMI")));
  ASSERT_NE(language, nullptr);
  QStringList names;
  ui::TMenuItem* german = nullptr;
  for (int i = 0; i < language->Count(); ++i) {
    names << ui::StripHotkey(language->Items(i)->Caption());
    if (names.last() == u"Deutsch") german = language->Items(i);
  }
  EXPECT_EQ(names, rptGetResources()->Languages());
  ASSERT_NE(german, nullptr);
  german->Click();
  EXPECT_EQ(CaptionOf(designer, "FileMenu"), QStringLiteral("&Datei"));
  EXPECT_EQ(designer->ObjectSelectB->Hint(), QStringLiteral("Auswahlwerkzeug"));
  EXPECT_EQ(CaptionOf(designer, "HelpMenu"), QStringLiteral("&Hilfe"));
  EXPECT_EQ(CaptionOf(designer, "FrameEditB"), QStringLiteral("Rahmen bearbeiten"));
  designer->Free();
  Settle();

  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  language = dynamic_cast<ui::TMenuItem*>(designer->FindComponent(QStringLiteral("LanguageMI")));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->Caption(), QStringLiteral("Sprache"));
  for (int i = 0; i < language->Count(); ++i)
    EXPECT_EQ(language->Items(i)->Checked(),
              ui::StripHotkey(language->Items(i)->Caption()) == u"Deutsch")
        << language->Items(i)->Caption().toStdString();
}

// A program that puts its language in force before any designer opens:
// the designer's built-in table, added afterwards, keeps the language's
// texts, fills in those the language lacks, and English brings back the
// built-in texts rather than bare names.
TEST_F(DesignerCaptions, ABuiltInTableAddedUnderALanguage) {
  TrptResources table;
  table.LoadLanguage(TableFile("polish"));
  ASSERT_EQ(table.Get(QStringLiteral("dsCode")), QStringLiteral("Kod"));
  table.AddXMLOnce(QStringLiteral("dsCode"),
                   QByteArray("<?xml version=\"1.1\" encoding=\"utf-8\"?>"
                              "<Resources CodePage=\"1252\">"
                              "<StrRes Name=\"dsCode\" Text=\"Code\"/>"
                              "<StrRes Name=\"dsOnlyEnglish\" Text=\"Only English\"/>"
                              "</Resources>"));
  table.Add(QStringLiteral("dsData"), QStringLiteral("Data"));
  EXPECT_EQ(table.Get(QStringLiteral("dsCode")), QStringLiteral("Kod"));
  EXPECT_EQ(table.Get(QStringLiteral("dsData")), QStringLiteral("Dane"));
  EXPECT_EQ(table.Get(QStringLiteral("dsOnlyEnglish")), QStringLiteral("Only English"));
  table.LoadLanguage(TableFile("english"));
  EXPECT_EQ(table.Get(QStringLiteral("dsCode")), QStringLiteral("Code"));
  EXPECT_EQ(table.Get(QStringLiteral("dsData")), QStringLiteral("Data"));
  table.LoadLanguage(TableFile("russian"));
  EXPECT_EQ(table.Get(QStringLiteral("dsCode")), QStringLiteral("Код"));
}

}  // namespace
