// A user sets the designer's options in the whole program and finds them at
// the next start: from the preview's "Show template", View "Options...":
// inches, a 0.5 cm grid step and a 14 pt code font picked from its list,
// OK; View, Toolbars, "Report Tree" hides the report tree; the object
// inspector is dragged by its caption strip from the right dock site onto
// the data tree in the left one, where it docks (the emptied right site
// goes). The designer,
// the preview and the program are closed. A second process runs the
// program over the same folder (database, settings and registry): the
// program switched to "Polski" in its language box, its preview's Print
// button says "Drukuj raport", and the designer opened from it shows the
// inches ("Cale" in its status bar), the grid step, the code font, no
// report tree and the inspector in the left site, with "&Plik" for its
// File menu; its options window, opened
// from the menu again, shows the choices in Polish and is cancelled.
//
// The program's folder is the test's own, with the report library's
// language tables and the program's Polish language file copied into it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "localisation/langcontrols.h"
#include "platform/graphics/fonts.h"
#include "platform/ui/buttons.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/edits.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/options/optionseditor.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/preview/previewform.h"
#include "report/widgets/toolwindowdocking.h"
#include "tests/app/userdesignersteps.h"
#include "tests/app/usermenus.h"
#include "tests/app/userrescue.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;
using rpt::TrptOptionsEditor;

// Set for the second process: the folder of the first.
const char* const kFirstRunFolder = "KORVI_FIRST_RUN_FOLDER";
const char* const kSecondStart = "UserKeepsDesignerOptions.FindsThemAtTheNextStartInPolish";

class UserKeepsDesignerOptions : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const QString first = qEnvironmentVariable(kFirstRunFolder);
    if (first.isEmpty()) {
      // The program's folder as the build lays it out: the report library's
      // language tables and the program's Polish language file beside it.
      for (const QString& name : QDir(BinDir()).entryList({QStringLiteral("*.rrc")}))
        ASSERT_TRUE(QFile::copy(BinDir() + u'/' + name, dir.filePath(name))) << name.toStdString();
      ASSERT_TRUE(QFile::copy(SourceDir() + QStringLiteral("/resources/languages/lang1_pl.lng"),
                              dir.filePath(QStringLiteral("lang1_pl.lng"))));
      return;
    }
    // The next start: the first run's program folder, settings and registry.
    qputenv("KORVI_PROGRAM_DIR", first.toLocal8Bit());
    qputenv("KORVI_REGISTRY", (first + QStringLiteral("/registry")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (first + QStringLiteral("/config")).toLocal8Bit());
  }
  static bool SecondStart() { return !qEnvironmentVariableIsEmpty(kFirstRunFolder); }
};

TrptOptionsEditor* OptionsWindow() { return Shown<TrptOptionsEditor>(); }

// A combo box's list opened with a click on its arrow.
void OpenComboList(ui::TComboBox* box) {
  QWidget* w = box->Widget();
  ClickOn(w, QPoint(w->width() - 6, w->height() / 2));
}

bool ComboListShown(ui::TComboBox* box) {
  auto* combo = qobject_cast<QComboBox*>(box->Widget());
  return combo && combo->view()->isVisible();
}

QComboBox* LanguageBox() {
  return qobject_cast<QComboBox*>(app::VudeZezADIzor->LangFlagsCombo1->Widget());
}

// What the designer shows of the settings kept.
struct DesignerState {
  rpt::TrptDesignerUnits Units = rpt::duPixels;
  QString UnitsShown;
  double CmGrid = 0;
  int CodeFontSize = 0;
  bool ReportTreeShown = true;
  bool DataTreeShown = false;
  // The site the inspector is docked in, and whether the right one shows.
  QString InspectorSite;
  bool RightSiteShown = true;
  QString FileMenu;
};

DesignerState StateOf(TrptDesignerForm* d) {
  DesignerState s;
  s.Units = d->Units;
  s.UnitsShown = d->StatusBar->Panels()->Items(0)->Text();
  s.CmGrid = double(d->Prefs.Grid1);
  s.CodeFontSize = d->CodeWindow->Font()->Size();
  s.ReportTreeShown = d->ReportTreePanel->Visible();
  s.DataTreeShown = d->DataTreePanel->Visible();
  ui::TWinControl* site = d->View->ToolWindows->SiteOf(d->Inspector);
  s.InspectorSite = site ? site->Name() : QString();
  s.RightSiteShown = d->RightDockSite->Visible();
  s.FileMenu =
      dynamic_cast<ui::TMenuItem*>(d->FindComponent(QStringLiteral("FileMenu")))->Caption();
  return s;
}

TEST_F(UserKeepsDesignerOptions, SetsThemAndFindsThemAtTheNextStart) {
  if (SecondStart()) GTEST_SKIP() << "the first run only";
  DesignerState set;
  std::vector<UserStep> session = ToTheDesigner(1);
  session.insert(
      session.end(),
      {
          // View, "Options...".
          {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
           [] { ClickMenuBar(OpenDesigner(), "ViewMenu"); }},
          {"the View menu", [] { return MenuShows(OpenDesigner(), "DesignerOptionsMI"); },
           [] { ClickMenuItem(OpenDesigner(), "DesignerOptionsMI"); }},
          // Inches, the centimetres' grid step typed, the code font's size
          // from its list.
          {"the options window", [] { return OptionsWindow() != nullptr; },
           [] {
             TrptOptionsEditor* o = OptionsWindow();
             // On the radio button's circle: the box is wider than its words.
             QWidget* inches = o->InchesRB->Widget();
             ClickOn(inches, QPoint(8, inches->height() / 2));
             QWidget* step = o->CME->Widget();
             ClickOn(step);
             Keys(step, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(step, QStringLiteral("0.5"));
             OpenComboList(o->CodeWindowSizeCB);
           }},
          {"the size list",
           [] { return OptionsWindow() && ComboListShown(OptionsWindow()->CodeWindowSizeCB); },
           [] { PickFromCombo(OptionsWindow()->CodeWindowSizeCB, QStringLiteral("14")); }},
          {"the size picked",
           [] {
             TrptOptionsEditor* o = OptionsWindow();
             return o && !ComboListShown(o->CodeWindowSizeCB) &&
                    o->CodeWindowSizeCB->Text() == QLatin1String("14");
           },
           [] {
             TrptOptionsEditor* o = OptionsWindow();
             o->Widget()->grab().save(QStringLiteral("pictures/app_options_set.png"));
             ClickOn(o->OKB->Widget());
           }},
          // View, Toolbars, "Report Tree".
          {"the options taken",
           [] {
             return !OptionsWindow() && DesignerOnTop() && OpenDesigner()->Units == rpt::duInches;
           },
           [] { ClickMenuBar(OpenDesigner(), "ViewMenu"); }},
          {"the View menu again", [] { return MenuShows(OpenDesigner(), "ToolbarsMI"); },
           [] { ClickMenuItem(OpenDesigner(), "ToolbarsMI"); }},
          {"the Toolbars menu", [] { return MenuShows(OpenDesigner(), "ReportTreeTBMI"); },
           [] { ClickMenuItem(OpenDesigner(), "ReportTreeTBMI"); }},
          // The inspector dragged by its caption strip onto the data tree.
          {"the report tree hidden",
           [] {
             return DesignerOnTop() && !OpenMenu() && !OpenDesigner()->ReportTreePanel->Visible();
           },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             QWidget* grip = d->View->ToolWindows->Grip(d->Inspector)->Widget();
             QWidget* tree = d->DataTreePanel->Widget();
             const QPoint from = InWindow(grip, QPoint(40, grip->height() / 2));
             const QPoint to = InWindow(tree, QPoint(tree->width() / 2, tree->height() - 30));
             QWindow* window = WindowOf(grip);
             QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
             for (int i = 1; i <= 12; ++i) QTest::mouseMove(window, from + (to - from) * i / 12);
             QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
           }},
          // The designer closed (Alt+X), then the preview and the program.
          {"the inspector docked on the left",
           [] {
             TrptDesignerForm* d = OpenDesigner();
             return DesignerOnTop() && !ui::TDragManager::Instance().Active() &&
                    d->Inspector->Parent() == d->LeftDockSite1 && !d->RightDockSite->Visible();
           },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             set = StateOf(d);
             d->Widget()->grab().save(QStringLiteral("pictures/app_options_designer.png"));
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  if (!Run(steps, [&steps] { RescueWithoutSaving(steps); })) return;
  EXPECT_EQ(set.Units, rpt::duInches);
  EXPECT_EQ(set.UnitsShown, QStringLiteral("Inches"));
  EXPECT_DOUBLE_EQ(set.CmGrid, 0.5);
  EXPECT_EQ(set.CodeFontSize, 14);
  EXPECT_FALSE(set.ReportTreeShown);
  EXPECT_TRUE(set.DataTreeShown);
  EXPECT_EQ(set.InspectorSite, QStringLiteral("LeftDockSite1"));
  EXPECT_FALSE(set.RightSiteShown);
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();

  // The program again, in a process of its own over this folder.
  QProcess next;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kFirstRunFolder), dir.path());
  next.setProcessEnvironment(env);
  next.setProcessChannelMode(QProcess::MergedChannels);
  next.start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_brief=1"),
              QStringLiteral("--gtest_filter=") + QString::fromLatin1(kSecondStart)});
  ASSERT_TRUE(next.waitForStarted(30000));
  ASSERT_TRUE(next.waitForFinished(600000)) << "the next start never ended";
  const QString output = QString::fromLocal8Bit(next.readAll());
  EXPECT_EQ(next.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(next.exitCode(), 0) << output.toStdString();
  // It ran (was neither skipped nor filtered away).
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test")) &&
              !output.contains(QStringLiteral("SKIPPED")))
      << output.toStdString();
}

// The second process of the session above; skipped when run alone.
TEST_F(UserKeepsDesignerOptions, FindsThemAtTheNextStartInPolish) {
  if (!SecondStart()) GTEST_SKIP() << "run by SetsThemAndFindsThemAtTheNextStart";
  DesignerState found;
  QString printHint, showTemplate, inchesCaption, gridShown, sizeShown;
  bool inchesChecked = false;
  int polish = -1;
  std::vector<UserStep> session{
      {"the main window", [] { return Main() && Main()->StartedUp() && Idle(); },
       [] { ClickOn(LanguageBox()); }},
      {"the language list", [] { return LanguageBox()->view()->isVisible(); },
       [&] {
         QComboBox* box = LanguageBox();
         polish = box->findText(QStringLiteral("Polski"));
         ASSERT_GE(polish, 0);
         QAbstractItemView* view = box->view();
         const QModelIndex item = view->model()->index(polish, 0);
         view->scrollTo(item);
         ClickOn(view->viewport(), view->visualRect(item).center());
       }},
      {"Polish",
       [&] {
         return Idle() && !LanguageBox()->view()->isVisible() &&
                Main()->LangFlagsCombo1->ItemIndex() == polish;
       },
       [] { ClickOn(Main()->btnRaport->Widget()); }},
      {"the preview",
       [] {
         rpt::TrptPreviewForm* p = ReadyPreview();
         return p && p->DesignerB->Visible() && p->DesignerB->Enabled();
       },
       [&] {
         rpt::TrptPreviewForm* p = ReadyPreview();
         printHint = p->PrintB->Hint();
         p->Widget()->grab().save(QStringLiteral("pictures/app_options_preview_pl.png"));
         ClickOn(p->DesignerB->Widget(), Qt::RightButton);
       }},
      {"the Edit button's menu",
       [] {
         rpt::TrptPreviewForm* p = ReadyPreview();
         auto* menu = p ? qobject_cast<QMenu*>(p->HiddenMenu->MenuWidget()) : nullptr;
         return menu && menu->isVisible() && !menu->actions().isEmpty();
       },
       [&] {
         auto* menu = qobject_cast<QMenu*>(ReadyPreview()->HiddenMenu->MenuWidget());
         QAction* show = menu->actions().first();
         showTemplate = show->text();
         QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           menu->actionGeometry(show).center());
       }},
      {"the designer", [] { return DesignerOnTop() && OpenDesigner()->Workspace; },
       [&] {
         TrptDesignerForm* d = OpenDesigner();
         found = StateOf(d);
         d->Widget()->grab().save(QStringLiteral("pictures/app_options_designer_pl.png"));
         ClickMenuBar(d, "ViewMenu");
       }},
      {"the View menu", [] { return MenuShows(OpenDesigner(), "DesignerOptionsMI"); },
       [] { ClickMenuItem(OpenDesigner(), "DesignerOptionsMI"); }},
      {"the options window", [] { return OptionsWindow() != nullptr; },
       [&] {
         TrptOptionsEditor* o = OptionsWindow();
         inchesChecked = o->InchesRB->Checked();
         inchesCaption = o->InchesRB->Caption();
         gridShown = o->CME->Text();
         sizeShown = o->CodeWindowSizeCB->Text();
         o->Widget()->grab().save(QStringLiteral("pictures/app_options_pl.png"));
         ClickOn(o->CancelB->Widget());
       }},
      {"the options window closed", [] { return !OptionsWindow() && DesignerOnTop(); },
       [] { Keys(Surface(OpenDesigner()), Qt::Key_X, Qt::AltModifier); }},
  };
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  if (!Run(steps, [&steps] { RescueWithoutSaving(steps); })) return;
  EXPECT_EQ(printHint, QStringLiteral("Drukuj raport"));
  EXPECT_EQ(ui::StripHotkey(showTemplate), QStringLiteral("Pokaż szablon"));
  EXPECT_EQ(found.Units, rpt::duInches);
  EXPECT_EQ(found.UnitsShown, QStringLiteral("Cale"));
  EXPECT_DOUBLE_EQ(found.CmGrid, 0.5);
  EXPECT_EQ(found.CodeFontSize, 14);
  EXPECT_FALSE(found.ReportTreeShown);
  EXPECT_TRUE(found.DataTreeShown);
  EXPECT_EQ(found.InspectorSite, QStringLiteral("LeftDockSite1"));
  EXPECT_FALSE(found.RightSiteShown);
  EXPECT_EQ(found.FileMenu, QStringLiteral("&Plik"));
  EXPECT_TRUE(inchesChecked);
  EXPECT_EQ(inchesCaption, QStringLiteral("Cale:"));
  EXPECT_EQ(gridShown, QStringLiteral("0.5"));
  EXPECT_EQ(sizeShown, QStringLiteral("14"));
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
