// A user works the designer through its Standard tool bar: Undo, Redo,
// Cut and Group are greyed or not as their commands are at each step (the
// bar is pictured at the start); the title dragged is taken back by Undo
// and put again by Redo; Show Grid and Align to Grid switch the surface's
// grid off; New Page adds a page and shows it, Delete Page takes it away.
// A subreport put into the results' footer from the palette gets a page of
// its own, shown at once and on the footer page's paper; back on the first
// page, a double click on the subreport shows its page. With "Edit after
// insert" ticked in the options, a text object put from the palette opens
// its editor. F1 and Help Contents say that no help is installed, naming
// the help file looked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "platform/ui/actnlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/tabset.h"
#include "platform/ui/toolbar.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/options/optionseditor.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/pagetabs.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "tests/app/userdesignersteps.h"
#include "tests/app/usermenus.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

const char* const kBarTitle = "Grain moisture measurements";

ui::TToolButton* StandardButton(const char* name) {
  TrptDesignerForm* d = OpenDesigner();
  return d ? dynamic_cast<ui::TToolButton*>(d->FindComponent(QString::fromLatin1(name))) : nullptr;
}

// Whether the button is enabled as the screen shows it.
bool StandardButtonOn(const char* name) {
  ui::TToolButton* b = StandardButton(name);
  return b && b->Widget()->isEnabled();
}

void ClickStandardButton(const char* name) {
  ui::TToolButton* b = StandardButton(name);
  ASSERT_NE(b, nullptr) << name;
  ClickOn(b->Widget());
}

QMessageBox* HelpBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

rpt::TrptOptionsEditor* OptionsShown() { return Shown<rpt::TrptOptionsEditor>(); }
rpt::TrptMemoEditorForm* MemoEditorShown() { return Shown<rpt::TrptMemoEditorForm>(); }

rpt::TrptBand* ResultsFooter(TrptDesignerForm* d) {
  return dynamic_cast<rpt::TrptBand*>(d->Page()->FindObject(QStringLiteral("Footer1")));
}

// A pixel of the surface over the band at `dy` below its top that no
// object of the band covers and the surface shows; (-1, -1) for none.
QPoint FreeInBand(TrptDesignerForm* d, rpt::TrptBand* band, double dy) {
  const double top = double(band->AbsTop()) + dy;
  const double scale = double(d->Workspace->Scale());
  const QRegion shown = d->Workspace->Widget()->visibleRegion();
  for (double x = double(band->AbsLeft()) + 20; x < double(band->AbsLeft() + band->Width());
       x += 8) {
    bool covered = false;
    for (rpt::TrptComponent* c : band->Objects().List())
      covered = covered ||
                (x >= double(c->AbsLeft()) - 4 && x <= double(c->AbsLeft() + c->Width()) + 100 &&
                 top >= double(c->AbsTop()) - 4 && top <= double(c->AbsTop() + c->Height()));
    const QPoint at(int(std::lround(x * scale)), int(std::lround(top * scale)));
    if (!covered && shown.contains(at)) return at;
  }
  return QPoint(-1, -1);
}

// An object of `cls` put into the results' footer: its palette button,
// then a click on a free place of the band.
void PutIntoFooter(const rtl::TClassInfo* cls) {
  TrptDesignerForm* d = OpenDesigner();
  ui::TToolButton* button = PaletteButton(d, cls);
  ASSERT_NE(button, nullptr) << cls->ClassName().toStdString();
  rpt::TrptBand* footer = ResultsFooter(d);
  ASSERT_NE(footer, nullptr);
  ClickOn(button->Widget());
  const QPoint at = FreeInBand(d, footer, 4);
  ASSERT_GE(at.x(), 0) << "no free place in the footer";
  MoveTo(d->Workspace->Widget(), at);
  ClickOn(d->Workspace->Widget(), at);
}

void ClickTabOf(rpt::TrptPage* page) {
  TrptDesignerForm* d = OpenDesigner();
  QWidget* w = d->PageTabs().Strip()->Widget();
  auto* bar = qobject_cast<QTabBar*>(w);
  if (!bar) bar = w->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  const int tab = d->Report()->Objects().IndexOf(page) + 1;
  ASSERT_GT(tab, 0);
  ClickOn(bar, bar->tabRect(tab).center());
}

struct BarStates {
  bool Undo = false, Redo = false, Cut = false, Group = false, Grid = false, Snap = false;
  // The buttons whose screen state is not their command's.
  QStringList Astray;
};

BarStates ReadBar() {
  BarStates s;
  s.Undo = StandardButtonOn("UndoB");
  s.Redo = StandardButtonOn("RedoB");
  s.Cut = StandardButtonOn("CutB");
  s.Group = StandardButtonOn("GroupB");
  s.Grid = StandardButton("ShowGridB")->Down();
  s.Snap = StandardButton("AlignToGridB")->Down();
  ui::TToolBar* bar = OpenDesigner()->View->StandardTB;
  for (int i = 0; i < bar->ButtonCount(); ++i)
    if (ui::TToolButton* b = bar->Buttons(i);
        b->Action() && b->Widget()->isEnabled() != b->Action()->Enabled())
      s.Astray << b->Name();
  return s;
}

using UserWorksTheStandardBar = UserSession;

TEST_F(UserWorksTheStandardBar, ButtonsFollowTheCommandsASubreportGetsItsPageAndHelpIsTold) {
  BarStates start, selected, dragged, undone, redone;
  QStringList hints;
  double titleLeft = -1, afterDrag = -1, afterUndo = -1, afterRedo = -1;
  bool gridShown = true, gridSnaps = true, gridButtonUp = false, snapButtonUp = false;
  int pagesBefore = 0, pagesWithNew = 0, pagesAfterDelete = 0, pagesWithSub = 0;
  bool newPageShown = false, subPageShown = false, reachedByDoubleClick = false;
  double holderWidth = 0, subPageWidth = 0, holderLeftMargin = -1, subLeftMargin = -2;
  rpt::TrptPage* holder = nullptr;
  rpt::TrptSubreport* sub = nullptr;
  QString subInBand;
  bool editAfterInsertTicked = false, editorOpened = false;
  QString editedMemo;
  QString helpByKey, helpByMenu;

  const auto title = [] { return FindMemo(OpenDesigner()->Page(), QString::fromUtf8(kBarTitle)); };

  std::vector<UserStep> session = ToTheDesigner(1);
  AppendSteps(
      session,
      {
          {"the designer", [] { return DesignerOnTop() && DesignerWidened(); },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             start = ReadBar();
             for (int i = 0; i < d->View->StandardTB->ButtonCount(); ++i)
               if (ui::TToolButton* b = d->View->StandardTB->Buttons(i); !b->IsSeparator())
                 hints << b->Hint();
             d->View->StandardTB->Widget()->grab().save(
                 QStringLiteral("pictures/app_designer_standard_bar.png"));
             rpt::TrptMemoView* t = title();
             ASSERT_NE(t, nullptr);
             titleLeft = double(t->Left());
             ClickOn(Surface(d), At(d, double(t->AbsLeft()) + 40, double(t->AbsTop()) + 10));
           }},
          // The title dragged 1 cm to the right.
          {"the title selected", [] { return OpenDesigner()->SelectedObjects().Count() == 1; },
           [&] {
             selected = ReadBar();
             TrptDesignerForm* d = OpenDesigner();
             rpt::TrptMemoView* t = title();
             const double x = double(t->AbsLeft()) + 40, y = double(t->AbsTop()) + 10;
             DragOn(Surface(d), At(d, x, y), At(d, x + 10 * double(rpt::rptPixelsPerMm), y));
           }},
          {"the title dragged", [] { return StandardButtonOn("UndoB"); },
           [&] {
             dragged = ReadBar();
             afterDrag = double(title()->Left());
             ClickStandardButton("UndoB");
           }},
          {"the drag undone", [] { return StandardButtonOn("RedoB"); },
           [&] {
             undone = ReadBar();
             afterUndo = double(title()->Left());
             ClickStandardButton("RedoB");
           }},
          {"the drag redone", [] { return !StandardButtonOn("RedoB"); },
           [&] {
             redone = ReadBar();
             afterRedo = double(title()->Left());
             ClickStandardButton("ShowGridB");
           }},
          {"the grid hidden", [] { return !OpenDesigner()->Workspace->ShowGrid(); },
           [&] {
             gridShown = false;
             gridButtonUp = !StandardButton("ShowGridB")->Down();
             ClickStandardButton("AlignToGridB");
           }},
          // A new page, then deleted again.
          {"no snapping to the grid", [] { return !OpenDesigner()->Workspace->GridAlign(); },
           [&] {
             gridSnaps = false;
             snapButtonUp = !StandardButton("AlignToGridB")->Down();
             holder = OpenDesigner()->Page();
             pagesBefore = OpenDesigner()->Report()->PagesCount();
             ClickStandardButton("NewPageB");
           }},
          {"the new page",
           [&] { return OpenDesigner()->Report()->PagesCount() == pagesBefore + 1; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             pagesWithNew = d->Report()->PagesCount();
             newPageShown = d->Page() == d->Report()->Pages(pagesWithNew - 1);
             ClickStandardButton("DeletePageB");
           }},
          // A subreport put into the results' footer.
          {"the new page deleted",
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             return DesignerOnTop() && d->Report()->PagesCount() == pagesBefore &&
                    d->Page() == holder;
           },
           [&] {
             pagesAfterDelete = OpenDesigner()->Report()->PagesCount();
             PutIntoFooter(rpt::TrptSubreport::StaticClass());
           }},
          {"the subreport's page",
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             return DesignerOnTop() && d->Report()->PagesCount() == pagesBefore + 1 &&
                    d->Page() != holder;
           },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             pagesWithSub = d->Report()->PagesCount();
             for (rpt::TrptComponent* c : holder->AllObjects())
               if (auto* s = dynamic_cast<rpt::TrptSubreport*>(c)) sub = s;
             ASSERT_NE(sub, nullptr);
             subInBand = sub->Parent() ? sub->Parent()->Name() : QString();
             subPageShown =
                 sub->SubPage() == d->Page() && d->Page() == d->Report()->Pages(pagesWithSub - 1);
             auto* h = dynamic_cast<rpt::TrptReportPage*>(holder);
             auto* p = dynamic_cast<rpt::TrptReportPage*>(sub->SubPage());
             ASSERT_TRUE(h && p);
             holderWidth = double(h->PaperWidth());
             subPageWidth = double(p->PaperWidth());
             holderLeftMargin = double(h->LeftMargin());
             subLeftMargin = double(p->LeftMargin());
             ClickTabOf(holder);
           }},
          // A double click on the subreport shows its page.
          {"back on the first page", [&] { return OpenDesigner()->Page() == holder; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             d->SelectedObjects().Clear();
             DoubleClickOn(Surface(d),
                           At(d, double(sub->AbsLeft()) + 6, double(sub->AbsTop()) + 6));
           }},
          {"the subreport's page by a double click",
           [&] { return DesignerOnTop() && OpenDesigner()->Page() == sub->SubPage(); },
           [&] {
             reachedByDoubleClick = true;
             ClickTabOf(holder);
           }},
          // "Edit after insert" ticked in the options.
          {"the first page again",
           [&] { return DesignerOnTop() && OpenDesigner()->Page() == holder; },
           [] { ClickMenuBar(OpenDesigner(), "ViewMenu"); }},
          {"the View menu", [] { return MenuShows(OpenDesigner(), "DesignerOptionsMI"); },
           [] { ClickMenuItem(OpenDesigner(), "DesignerOptionsMI"); }},
          {"the options window", [] { return OptionsShown() != nullptr; },
           [] {
             QWidget* box = OptionsShown()->EditAfterInsCB->Widget();
             ClickOn(box, QPoint(8, box->height() / 2));
           }},
          {"Edit after insert ticked",
           [] { return OptionsShown() && OptionsShown()->EditAfterInsCB->Checked(); },
           [] { ClickOn(OptionsShown()->OKB->Widget()); }},
          {"the options taken",
           [] {
             return !OptionsShown() && DesignerOnTop() && OpenDesigner()->Prefs.EditAfterInsert;
           },
           [&] {
             editAfterInsertTicked = true;
             PutIntoFooter(rpt::TrptMemoView::StaticClass());
           }},
          {"the text editor", [] { return MemoEditorShown() != nullptr; },
           [&] {
             editorOpened = true;
             TrptDesignerForm* d = OpenDesigner();
             if (d && d->SelectedObjects().Count() == 1)
               if (auto* m = dynamic_cast<rpt::TrptMemoView*>(d->SelectedObjects().Items(0)))
                 editedMemo = m->Name();
             MemoEditorShown()->Widget()->grab().save(
                 QStringLiteral("pictures/app_designer_edit_after_insert.png"));
             ClickOn(MemoEditorShown()->CancelB->Widget());
           }},
          // F1, then Help Contents from the Help menu.
          {"the text editor closed", [] { return !MemoEditorShown() && DesignerOnTop(); },
           [] { Keys(Surface(OpenDesigner()), Qt::Key_F1); }},
          {"the help box", [] { return HelpBox() != nullptr; },
           [&] {
             helpByKey = HelpBox()->text();
             HelpBox()->grab().save(QStringLiteral("pictures/app_designer_no_help.png"));
             ClickOn(HelpBox()->button(QMessageBox::Ok));
           }},
          {"the help box closed", [] { return !HelpBox() && DesignerOnTop(); },
           [] { ClickMenuBar(OpenDesigner(), "HelpMenu"); }},
          {"the Help menu", [] { return MenuShows(OpenDesigner(), "HelpContentsMI"); },
           [] { ClickMenuItem(OpenDesigner(), "HelpContentsMI"); }},
          {"the help box again", [] { return HelpBox() != nullptr; },
           [&] {
             helpByMenu = HelpBox()->text();
             ClickOn(HelpBox()->button(QMessageBox::Ok));
           }},
          {"the help box closed again", [] { return !HelpBox() && DesignerOnTop(); },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  // The bar's hints name the commands.
  EXPECT_EQ(hints,
            QStringList({"New Report", "Open Report", "Save Report", "Preview", "New Report Page",
                         "New Dialog Page", "Delete Page", "Page Settings", "Cut", "Copy", "Paste",
                         "Undo", "Redo", "Group", "Ungroup", "Show Grid", "Align to Grid"}));
  // Each button as its command at every step.
  for (const BarStates* s : {&start, &selected, &dragged, &undone, &redone})
    EXPECT_TRUE(s->Astray.isEmpty()) << s->Astray.join(u' ').toStdString();
  // At the start: nothing to undo or group, the grid shown and snapped to.
  EXPECT_FALSE(start.Undo);
  EXPECT_FALSE(start.Redo);
  EXPECT_FALSE(start.Group);
  EXPECT_TRUE(start.Grid);
  EXPECT_TRUE(start.Snap);
  // The title selected: it can be cut and grouped.
  EXPECT_TRUE(selected.Cut);
  EXPECT_TRUE(selected.Group);
  EXPECT_FALSE(selected.Undo);
  // Dragged, undone, redone.
  EXPECT_TRUE(dragged.Undo);
  EXPECT_FALSE(dragged.Redo);
  EXPECT_NEAR(afterDrag - titleLeft, 10 * double(rpt::rptPixelsPerMm), 4);
  EXPECT_FALSE(undone.Undo);
  EXPECT_TRUE(undone.Redo);
  EXPECT_NEAR(afterUndo, titleLeft, 0.01);
  EXPECT_TRUE(redone.Undo);
  EXPECT_FALSE(redone.Redo);
  EXPECT_NEAR(afterRedo, afterDrag, 0.01);
  // The grid switched off by its two buttons, which came up.
  EXPECT_FALSE(gridShown);
  EXPECT_FALSE(gridSnaps);
  EXPECT_TRUE(gridButtonUp);
  EXPECT_TRUE(snapButtonUp);
  // New Page and Delete Page.
  EXPECT_EQ(pagesWithNew, pagesBefore + 1);
  EXPECT_TRUE(newPageShown);
  EXPECT_EQ(pagesAfterDelete, pagesBefore);
  // The subreport's own page, last, on the footer page's paper.
  EXPECT_EQ(subInBand, QStringLiteral("Footer1"));
  EXPECT_EQ(pagesWithSub, pagesBefore + 1);
  EXPECT_TRUE(subPageShown);
  EXPECT_NEAR(subPageWidth, holderWidth, 0.001);
  EXPECT_NEAR(subLeftMargin, holderLeftMargin, 0.001);
  EXPECT_TRUE(reachedByDoubleClick);
  // Edit after insert.
  EXPECT_TRUE(editAfterInsertTicked);
  EXPECT_TRUE(editorOpened);
  EXPECT_FALSE(editedMemo.isEmpty());
  // No help installed: both ways say so and name the file looked for.
  for (const QString& text : {helpByKey, helpByMenu}) {
    EXPECT_TRUE(text.contains(QStringLiteral("No help is installed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RPUser.chm"))) << text.toStdString();
  }
}

}  // namespace
