// The designer's own window drawn in each of the program's six languages:
// its tool bars (with the words of the buttons that have no picture), the
// object palette, the tool windows' caption strips and tabs, the
// inspector's and the report tree's headers, the page tabs and the status
// bar show every text whole and no English word is left in them, with a
// picture of the window on a report page and on the code page saved for a
// look; a language picked from the View menu shows at once every text a
// designer opened in it shows, and that menu checks the language in force.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include "platform/ui/menus.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "tests/report/designer/options/windowtexts.h"
#include "tests/report/designer/window/fixture.h"

namespace {

using namespace rpt;
using namespace windowtexts;

// The language tables' folder as the program's, while it lives.
struct ProgramFolder {
  ProgramFolder() {
    rptSetAppDir(QFileInfo(TableFile("english")).absolutePath() + QLatin1Char('/'));
  }
  ~ProgramFolder() { rptSetAppDir(String()); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
};

class DesignerLanguages : public designertest::DesignerTest {
 protected:
  void TearDown() override {
    designertest::DesignerTest::TearDown();
    rptGetResources()->LoadLanguage(TableFile("english"));
  }
};

TEST_F(DesignerLanguages, TheWindowFitsItsTextsInEveryLanguage) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.File);
    rptGetResources()->LoadLanguage(TableFile(language.File));
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Settle();
    // The code page with its tool bar, then a report page with the
    // formatting bars and the palette (the window's own show brings back
    // its report page).
    designer->SwitchToCodeWindow();
    Settle();
    MeasureWindow(designer, "DesignerCode", language.File);
    MeasureWindow(designer, "Designer", language.File);
    designer->Free();
    Settle();
  }
}

// A language picked from the View menu of a designer open in English: on
// the report page and on the code page, every place of the window shows
// what it shows in a designer opened anew in that language (tabs, check
// boxes, tool windows, status bar and menus alike).
TEST_F(DesignerLanguages, TheViewMenuSwitchesEveryTextAtOnce) {
  const ProgramFolder programFolder;
  // The report page the designer opens on, then its code page.
  auto shownOnBothPages = [](TrptDesignerForm* designer) {
    ShownTexts shown = TextsShown(designer->Widget());
    designer->SwitchToCodeWindow();
    Settle();
    const ShownTexts code = TextsShown(designer->Widget());
    for (auto it = code.cbegin(); it != code.cend(); ++it)
      shown.insert(QStringLiteral("code:") + it.key(), it.value());
    return shown;
  };
  for (const char* file : {"polish", "german", "french", "spanish", "russian"}) {
    SCOPED_TRACE(file);
    rptGetResources()->LoadLanguage(TableFile("english"));
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Settle();
    auto* languages =
        dynamic_cast<ui::TMenuItem*>(designer->FindComponent(QStringLiteral("LanguageMI")));
    ASSERT_NE(languages, nullptr);
    ui::TMenuItem* item = nullptr;
    for (int i = 0; i < languages->Count(); ++i)
      if (ui::StripHotkey(languages->Items(i)->Caption()) ==
          TrptResources::LanguageOwnName(QString::fromLatin1(file)))
        item = languages->Items(i);
    ASSERT_NE(item, nullptr);
    item->Click();
    Settle();
    const ShownTexts switched = shownOnBothPages(designer);
    designer->Free();
    Settle();

    designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Settle();
    const ShownTexts opened = shownOnBothPages(designer);
    designer->Free();
    Settle();
    EXPECT_GT(opened.size(), 100);
    QStringList stale;
    for (auto it = opened.cbegin(); it != opened.cend(); ++it)
      if (switched.contains(it.key()) && switched.value(it.key()) != it.value())
        stale << it.key() + QStringLiteral(": ") + switched.value(it.key()) +
                     QStringLiteral(" instead of ") + it.value();
    EXPECT_TRUE(stale.isEmpty()) << stale.join(u'\n').toStdString();
  }
}

// View > Language checks the language whose texts are in force, whoever
// put them in force (the program at its start, the built-in English texts,
// or the menu itself), and no other (pictures/designer_language_menu_*.png
// to look at).
TEST_F(DesignerLanguages, TheViewMenuChecksTheLanguageInForce) {
  const ProgramFolder programFolder;
  // The languages the open menu shows checked.
  const auto checked = [](TrptDesignerForm* designer) {
    auto* view = dynamic_cast<ui::TMenuItem*>(designer->FindComponent(QStringLiteral("ViewMenu")));
    auto* language =
        dynamic_cast<ui::TMenuItem*>(designer->FindComponent(QStringLiteral("LanguageMI")));
    QStringList on;
    if (!view || !language) return on;
    QMenu* menu = designertest::OpenBarMenu(designer, ui::StripHotkey(view->Caption()),
                                            ui::StripHotkey(language->Caption()));
    if (!menu) return on;
    for (QAction* a : menu->actions())
      if (a->isChecked()) on << ui::StripHotkey(a->text());
    return on;
  };
  const auto close = [] {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  };
  const struct {
    const char* Name;
    QString Table;       // put in force before the designer opens
    const char* Picked;  // then picked from the menu; nullptr: none
    QString Checked;
  } rows[] = {
      {"the_built_in_texts", QString(), nullptr, QStringLiteral("English")},
      {"polish_from_the_program", TableFile("polish"), nullptr, QStringLiteral("Polski")},
      {"russian_from_the_program", TableFile("russian"), nullptr, QStringLiteral("Русский")},
      {"german_picked_over_polish", TableFile("polish"), "german", QStringLiteral("Deutsch")},
      {"french_from_the_program", TableFile("french"), nullptr, QStringLiteral("Français")},
      {"spanish_picked_over_russian", TableFile("russian"), "spanish", QStringLiteral("Español")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    rptGetResources()->LoadLanguage(row.Table);
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Settle();
    if (row.Picked) {
      auto* languages =
          dynamic_cast<ui::TMenuItem*>(designer->FindComponent(QStringLiteral("LanguageMI")));
      ASSERT_NE(languages, nullptr);
      for (int i = 0; i < languages->Count(); ++i)
        if (ui::StripHotkey(languages->Items(i)->Caption()) ==
            TrptResources::LanguageOwnName(QString::fromLatin1(row.Picked)))
          languages->Items(i)->Click();
      Settle();
    }
    EXPECT_EQ(checked(designer), QStringList{row.Checked});
    if (QWidget* popup = QApplication::activePopupWidget())
      popup->grab().save(QStringLiteral("pictures/designer_language_menu_%1.png")
                             .arg(QString::fromLatin1(row.Name)));
    close();
    designer->Free();
    Settle();
    // The designer opened again finds the same language in force.
    designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Settle();
    EXPECT_EQ(checked(designer), QStringList{row.Checked});
    close();
    designer->Free();
    Settle();
  }
}

}  // namespace
