// A user opens the designer in English and picks Polish from its View
// menu's language items: at once, without reopening, the page tabs
// ("Strona1"), the data tree's tabs and check boxes, the inspector's tabs,
// the status bar's units, the palette's Draw category and the band
// captions the page draws speak Polish, while the page and the bands keep
// their names. The desktop's file dialog opened from the File menu and the
// question asked when a changed report is left (Yes, No, Cancel) speak
// Polish too; back in English, they speak English again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>

#include "platform/ui/actnlist.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/tabset.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/toolkitlanguage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagetabs.h"
#include "report/model/band.h"
#include "report/model/memoview.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "tests/app/usermenus.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

// What the designer shows in the places a language switch must reach.
struct DesignerWords {
  QStringList PageTabs;
  QStringList OtherTabs;  // the tool windows' tab strips
  QStringList CheckBoxes;
  QString Units;        // the status bar's first panel
  QString DrawHint;     // the palette's button of the Draw category
  QString BandCaption;  // the caption the page draws on a master data band
  QString PageName;
};

DesignerWords WordsShown(TrptDesignerForm* d) {
  DesignerWords words;
  QWidget* pageTabs = d->PageTabs().Strip()->Widget();
  for (QTabBar* bar : d->Widget()->findChildren<QTabBar*>()) {
    if (!bar->isVisible()) continue;
    QStringList& list = bar == pageTabs ? words.PageTabs : words.OtherTabs;
    for (int i = 0; i < bar->count(); ++i) list << bar->tabText(i);
  }
  for (QCheckBox* box : d->Widget()->findChildren<QCheckBox*>())
    if (box->isVisible()) words.CheckBoxes << box->text();
  if (d->StatusBar->Panels()->Count() > 0) words.Units = d->StatusBar->Panels()->Items(0)->Text();
  for (int i = 0; i < d->ObjectsTB1->ButtonCount(); ++i)
    if (d->ObjectsTB1->Buttons(i)->Hint() ==
        rpt::rptGetResources()->Get(QStringLiteral("obCatDraw")))
      words.DrawHint = d->ObjectsTB1->Buttons(i)->Hint();
  words.BandCaption = rpt::rptResourceText("MasterData");
  words.PageName = d->Page() ? d->Page()->Name() : QString();
  return words;
}

QFileDialog* FileDialog() {
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() ? dialog : nullptr;
}
QMessageBox* Question() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->isVisible() ? box : nullptr;
}

// The words of the file dialog's buttons and labels.
QStringList DialogWords(QWidget* dialog) {
  QStringList words;
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
    if (b->isVisible() && !b->text().isEmpty()) words << b->text();
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty()) words << l->text();
  return words;
}

// The question's three buttons, in the order Yes, No, Cancel.
QStringList QuestionButtons(QMessageBox* box) {
  QStringList words;
  for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
    words << (box->button(b) ? box->button(b)->text() : QStringLiteral("<none>"));
  return words;
}

class UserSwitchesTheDesignersLanguage : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    // The language tables beside the program, as the build lays them out.
    for (const QString& name : QDir(BinDir()).entryList({QStringLiteral("*.rrc")})) {
      if (!QFile::exists(dir.filePath(name))) {
        ASSERT_TRUE(QFile::copy(BinDir() + u'/' + name, dir.filePath(name)));
      }
    }
  }
};

// The language item `language` of the View menu's language list, clicked
// in the list opened from the View menu.
void PickLanguage(const QString& language) {
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  for (QAction* a : menu->actions())
    if (ui::StripHotkey(a->text()) == language) {
      QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        menu->actionGeometry(a).center());
      return;
    }
  FAIL() << "no language item " << language.toStdString();
}

bool LanguageListShows(const char* language) {
  QMenu* menu = OpenMenu();
  if (!menu) return false;
  for (QAction* a : menu->actions())
    if (ui::StripHotkey(a->text()) == QLatin1String(language)) return true;
  return false;
}

TEST_F(UserSwitchesTheDesignersLanguage, EveryPlaceFollowsAtOnceAndTheToolkitToo) {
  DesignerWords english, polish, englishAgain;
  QStringList dialogPolish, dialogEnglish, questionPolish, questionEnglish;
  QStringList bandNames, bandNamesPolish;
  const auto namesOfBands = [] {
    QStringList names;
    for (rpt::TrptComponent* c : OpenDesigner()->Page()->AllObjects())
      if (auto* band = dynamic_cast<rpt::TrptBand*>(c)) names << band->Name();
    return names;
  };
  const auto viewMenu = [] { ClickMenuBar(OpenDesigner(), "ViewMenu"); };
  const auto languageItem = [] { ClickMenuItem(OpenDesigner(), "LanguageMI"); };
  // The report changed (its title dragged 1 cm to the right), so leaving
  // it asks.
  const auto change = [] {
    TrptDesignerForm* d = OpenDesigner();
    rpt::TrptMemoView* title = FindMemo(d->Page(), QStringLiteral("Grain moisture measurements"));
    ASSERT_NE(title, nullptr);
    const double x = double(title->AbsLeft()) + 40, y = double(title->AbsTop()) + 10;
    DragOn(Surface(d), At(d, x, y), At(d, x + 10 * double(rpt::rptPixelsPerMm), y));
  };

  std::vector<UserStep> session = ToTheDesigner(1);
  AppendSteps(
      session,
      {
          {"the designer in English", [] { return DesignerOnTop() && OpenDesigner()->Workspace; },
           [&] {
             rpt::rptGetResources()->FindLanguages(rpt::rptGetAppDir());
             english = WordsShown(OpenDesigner());
             bandNames = namesOfBands();
             viewMenu();
           }},
          {"the View menu", [] { return MenuShows(OpenDesigner(), "LanguageMI"); }, languageItem},
          {"the language list", [] { return LanguageListShows("Polski"); },
           [] { PickLanguage(QStringLiteral("Polski")); }},
          {"Polish picked",
           [] { return DesignerOnTop() && ui::ToolkitLanguage() == QLatin1String("pl"); },
           [&] {
             polish = WordsShown(OpenDesigner());
             bandNamesPolish = namesOfBands();
             OpenDesigner()->Widget()->grab().save(
                 QStringLiteral("pictures/app_designer_switched_to_polish.png"));
             // The desktop's own file dialog, not the session's answer.
             ui::SetFileDialogHook({});
             OpenDesigner()->OpenCmd->Execute();
           }},
          {"the open dialog in Polish", [] { return FileDialog() != nullptr; },
           [&] {
             dialogPolish = DialogWords(FileDialog());
             FileDialog()->grab().save(QStringLiteral("pictures/app_designer_open_polish.png"));
             ClickOn(
                 FileDialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
           }},
          {"the designer after the dialog", [] { return DesignerOnTop(); },
           [&] {
             change();
             OpenDesigner()->NewReportCmd->Execute();
           }},
          {"the question in Polish", [] { return Question() != nullptr; },
           [&] {
             questionPolish = QuestionButtons(Question());
             Question()->grab().save(QStringLiteral("pictures/app_designer_question_polish.png"));
             ClickOn(Question()->button(QMessageBox::Cancel));
           }},
          {"the designer, nothing left", [] { return DesignerOnTop(); }, viewMenu},
          {"the View menu again", [] { return MenuShows(OpenDesigner(), "LanguageMI"); },
           languageItem},
          {"the language list again", [] { return LanguageListShows("English"); },
           [] { PickLanguage(QStringLiteral("English")); }},
          {"English picked", [] { return DesignerOnTop() && ui::ToolkitLanguage().isEmpty(); },
           [&] {
             englishAgain = WordsShown(OpenDesigner());
             OpenDesigner()->NewReportCmd->Execute();
           }},
          {"the question in English", [] { return Question() != nullptr; },
           [&] {
             questionEnglish = QuestionButtons(Question());
             ClickOn(Question()->button(QMessageBox::Cancel));
           }},
          {"the designer in English again", [] { return DesignerOnTop(); },
           [] { OpenDesigner()->OpenCmd->Execute(); }},
          // Opening another report asks first about the changed one: not
          // saved, and the dialog comes.
          {"the question before the open dialog", [] { return Question() || FileDialog(); },
           [] {
             if (QMessageBox* box = Question()) ClickOn(box->button(QMessageBox::No));
           }},
          {"the open dialog in English", [] { return FileDialog() != nullptr; },
           [&] {
             dialogEnglish = DialogWords(FileDialog());
             ClickOn(
                 FileDialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
           }},
          {"the designer before leaving", [] { return DesignerOnTop(); },
           [] { Keys(Surface(OpenDesigner()), Qt::Key_X, Qt::AltModifier); }},
          {"the save question or the preview",
           [] { return Question() || (!OpenDesigner() && ReadyPreview()); },
           [] {
             if (QMessageBox* box = Question())
               if (QAbstractButton* no = box->button(QMessageBox::No)) ClickOn(no);
           }},
      });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  // English at the start.
  EXPECT_EQ(english.PageTabs, (QStringList{"Code", "Data", "Page1"}));
  EXPECT_TRUE(english.OtherTabs.contains(QStringLiteral("Properties")))
      << english.OtherTabs.join(u',').toStdString();
  EXPECT_EQ(english.DrawHint, QStringLiteral("Draw"));
  EXPECT_EQ(english.BandCaption, QStringLiteral("MasterData"));
  // Polish at once: every place changed, to the Polish table's words.
  EXPECT_EQ(polish.PageTabs, (QStringList{"Kod", "Dane", "Strona1"}));
  EXPECT_TRUE(polish.OtherTabs.contains(QStringLiteral("Właściwości")))
      << polish.OtherTabs.join(u',').toStdString();
  EXPECT_TRUE(polish.OtherTabs.contains(QStringLiteral("Zmienne")))
      << polish.OtherTabs.join(u',').toStdString();
  ASSERT_EQ(polish.OtherTabs.size(), english.OtherTabs.size());
  for (int i = 0; i < english.OtherTabs.size(); ++i)
    EXPECT_NE(polish.OtherTabs[i], english.OtherTabs[i]) << english.OtherTabs[i].toStdString();
  ASSERT_EQ(polish.CheckBoxes.size(), english.CheckBoxes.size());
  for (int i = 0; i < english.CheckBoxes.size(); ++i)
    EXPECT_NE(polish.CheckBoxes[i], english.CheckBoxes[i]) << english.CheckBoxes[i].toStdString();
  EXPECT_NE(polish.Units, english.Units);
  EXPECT_FALSE(polish.Units.isEmpty());
  EXPECT_EQ(polish.DrawHint, QStringLiteral("Rysowanie"));
  EXPECT_EQ(polish.BandCaption, QStringLiteral("Dane główne"));
  // The names templates and scripts use stay.
  EXPECT_EQ(polish.PageName, QStringLiteral("Page1"));
  EXPECT_TRUE(bandNames.contains(QStringLiteral("MasterData1")))
      << bandNames.join(u',').toStdString();
  EXPECT_EQ(bandNamesPolish, bandNames);
  // The toolkit's words: the file dialog and the question's buttons.
  EXPECT_TRUE(dialogPolish.contains(QStringLiteral("Anuluj")))
      << dialogPolish.join(u',').toStdString();
  EXPECT_TRUE(dialogPolish.contains(QStringLiteral("Nazwa &pliku:")))
      << dialogPolish.join(u',').toStdString();
  EXPECT_EQ(questionPolish, (QStringList{"&Tak", "&Nie", "Anuluj"}));
  // English again, everywhere.
  EXPECT_EQ(englishAgain.PageTabs, english.PageTabs);
  EXPECT_EQ(englishAgain.OtherTabs, english.OtherTabs);
  EXPECT_EQ(englishAgain.CheckBoxes, english.CheckBoxes);
  EXPECT_EQ(englishAgain.Units, english.Units);
  EXPECT_EQ(englishAgain.DrawHint, english.DrawHint);
  EXPECT_EQ(englishAgain.BandCaption, english.BandCaption);
  EXPECT_EQ(questionEnglish, (QStringList{"&Yes", "&No", "Cancel"}));
  EXPECT_TRUE(dialogEnglish.contains(QStringLiteral("Cancel")))
      << dialogEnglish.join(u',').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
