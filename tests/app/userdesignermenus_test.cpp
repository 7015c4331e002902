// A user works the designer through its menus: the Edit menu, opened after
// each step, shows what can be done now (Undo with its count after a drag,
// Delete, Group and Bring to Front with an object selected, Redo after an
// undo), and Undo, Redo, Group and Ungroup are chosen from it. "Page
// Settings..." of the page tab's menu opens the page editor, which names
// the A4 paper and lists the papers by name although no printer is
// installed; A5 chosen there marks the report modified and the exported PDF
// has A5 pages. On the page of a subreport the command opens nothing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/tabset.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/objecteditors/pageeditor.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagetabs.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "tests/app/userdesignersteps.h"
#include "tests/app/usermenus.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;
using rpt::TrptPageEditorForm;

const char* const kMenuTitle = "Grain moisture measurements";
const char* const kMenuCaptions[] = {"Date and time", "Moisture, %", "Temperature, °C"};

// The items of the open menu as it shows them: "caption: on" or
// "caption: off", separators left out.
QStringList OpenMenuItems() {
  QStringList items;
  if (QMenu* menu = OpenMenu())
    for (QAction* a : menu->actions())
      if (!a->isSeparator())
        items << ui::StripHotkey(a->text()) +
                     (a->isEnabled() ? QStringLiteral(": on") : QStringLiteral(": off"));
  return items;
}

bool MenuClosed() { return !OpenMenu() && DesignerOnTop(); }

TrptPageEditorForm* PageEditor() { return Shown<TrptPageEditorForm>(); }

// The page tab of the designer's page `page` (its tab strip's QTabBar).
QTabBar* PageTabs(TrptDesignerForm* d) {
  QWidget* w = d->PageTabs().Strip()->Widget();
  if (auto* bar = qobject_cast<QTabBar*>(w)) return bar;
  return w->findChild<QTabBar*>();
}

void ClickPageTab(TrptDesignerForm* d, rpt::TrptPage* page, Qt::MouseButton button) {
  QTabBar* bar = PageTabs(d);
  ASSERT_NE(bar, nullptr);
  const int tab = d->Report()->Objects().IndexOf(page) + 1;
  ASSERT_GT(tab, 0);
  ClickOn(bar, bar->tabRect(tab).center(), button);
}

// The paper list of the page editor, opened with a click on its arrow.
void OpenPaperList(ui::TComboBox* box) {
  QWidget* w = box->Widget();
  ClickOn(w, QPoint(w->width() - 6, w->height() / 2));
}

QAbstractItemView* PaperListView(ui::TComboBox* box) {
  auto* combo = qobject_cast<QComboBox*>(box->Widget());
  return combo && combo->view()->isVisible() ? combo->view() : nullptr;
}

using UserWorksTheMenus = UserSession;

TEST_F(UserWorksTheMenus, EditMenuFollowsEachStepAndPageSettingsChangesThePaper) {
  // The Edit menu as shown: at the start, with the title selected, after
  // its drag, after Undo, and with the captions taken.
  std::vector<QStringList> edit;
  double titleLeft = -1, afterUndo = -1, afterRedo = -1;
  std::vector<int> grouped, ungrouped;
  QString paperShown, paperPicked;
  int paperRows = 0, blankRows = 0;
  bool modifiedBefore = true, modifiedAfter = false, refused = false, subreportGone = false;
  int paperSize = 0;
  double paperWidth = 0;
  rpt::TrptReportPage* subPage = nullptr;
  bool pagesKept = false;
  int undoSteps = 0, undoStepsBefore = 0;

  const auto title = [] { return FindMemo(OpenDesigner()->Page(), QString::fromUtf8(kMenuTitle)); };
  const auto editMenu = [] { ClickMenuBar(OpenDesigner(), "EditMenu"); };
  const auto editMenuShown = [] { return MenuShows(OpenDesigner(), "DeleteMI"); };
  const auto record = [&edit] {
    edit.push_back(OpenMenuItems());
    QMenu* menu = OpenMenu();
    menu->grab().save(QStringLiteral("pictures/app_designer_edit_menu_%1.png").arg(edit.size()));
    Keys(menu, Qt::Key_Escape);
  };

  std::vector<UserStep> session = ToTheDesigner(1);
  AppendSteps(
      session,
      {
          {"the designer", [] { return DesignerOnTop() && OpenDesigner()->Workspace; },
           [&] {
             modifiedBefore = OpenDesigner()->Modified();
             editMenu();
           }},
          {"the Edit menu at the start", editMenuShown, record},
          // The title clicked: selected.
          {"the menu closed", MenuClosed,
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             rpt::TrptMemoView* t = title();
             ASSERT_NE(t, nullptr);
             titleLeft = double(t->Left());
             ClickOn(Surface(d), At(d, double(t->AbsLeft()) + 40, double(t->AbsTop()) + 10));
             editMenu();
           }},
          {"the Edit menu, the title selected", editMenuShown, record},
          // The title dragged 1 cm to the right.
          {"the menu closed again", MenuClosed,
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             rpt::TrptMemoView* t = title();
             const double x = double(t->AbsLeft()) + 40, y = double(t->AbsTop()) + 10;
             DragOn(Surface(d), At(d, x, y), At(d, x + 10 * double(rpt::rptPixelsPerMm), y));
             editMenu();
           }},
          {"the Edit menu after the drag", editMenuShown,
           [&] {
             edit.push_back(OpenMenuItems());
             ClickMenuItem(OpenDesigner(), "UndoMI");
           }},
          {"the drag undone", MenuClosed,
           [&] {
             afterUndo = double(title()->Left());
             editMenu();
           }},
          {"the Edit menu after Undo", editMenuShown,
           [&] {
             edit.push_back(OpenMenuItems());
             OpenMenu()->grab().save(QStringLiteral("pictures/app_designer_edit_menu_redo.png"));
             ClickMenuItem(OpenDesigner(), "RedoMI");
           }},
          // The three column captions taken by a rubber band and grouped.
          {"the drag redone", MenuClosed,
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             afterRedo = double(title()->Left());
             auto* header =
                 dynamic_cast<rpt::TrptBand*>(d->Page()->FindObject(QStringLiteral("Header1")));
             ASSERT_NE(header, nullptr);
             const double top = double(header->AbsTop()), left = double(header->AbsLeft());
             DragOn(Surface(d), At(d, left + 30, top + 6), At(d, left + 400, top + 14),
                    Qt::ControlModifier);
             editMenu();
           }},
          {"the Edit menu, the captions taken", editMenuShown,
           [&] {
             edit.push_back(OpenMenuItems());
             ClickMenuItem(OpenDesigner(), "GroupMI");
           }},
          {"the captions grouped", MenuClosed,
           [&] {
             for (const char* c : kMenuCaptions)
               if (rpt::TrptMemoView* m = FindMemo(OpenDesigner()->Page(), QString::fromUtf8(c)))
                 grouped.push_back(m->GroupIndex());
             editMenu();
           }},
          {"the Edit menu to ungroup", editMenuShown,
           [] { ClickMenuItem(OpenDesigner(), "UngroupMI"); }},
          // "Page Settings..." from the page tab's menu.
          {"the captions ungrouped", MenuClosed,
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             for (const char* c : kMenuCaptions)
               if (rpt::TrptMemoView* m = FindMemo(d->Page(), QString::fromUtf8(c)))
                 ungrouped.push_back(m->GroupIndex());
             ClickPageTab(d, d->Page(), Qt::RightButton);
           }},
          {"the tab menu", [] { return MenuShows(OpenDesigner(), "PageSettingsMI"); },
           [] {
             OpenMenu()->grab().save(QStringLiteral("pictures/app_designer_tab_menu.png"));
             ClickMenuItem(OpenDesigner(), "PageSettingsMI");
           }},
          {"the page editor", [] { return PageEditor() != nullptr; },
           [&] {
             paperShown = PageEditor()->SizeCB->SelectedText();
             OpenPaperList(PageEditor()->SizeCB);
           }},
          {"the paper list", [] { return PageEditor() && PaperListView(PageEditor()->SizeCB); },
           [&] {
             QAbstractItemView* view = PaperListView(PageEditor()->SizeCB);
             view->window()->grab().save(QStringLiteral("pictures/app_page_editor_papers.png"));
             auto* model = view->model();
             paperRows = model->rowCount();
             for (int i = 0; i < paperRows; ++i)
               blankRows += model->index(i, 0).data().toString().trimmed().isEmpty();
             PickFromCombo(PageEditor()->SizeCB, QStringLiteral("A5, 148 x 210 mm"));
           }},
          {"A5 picked", [] { return PageEditor() && !PaperListView(PageEditor()->SizeCB); },
           [&] {
             TrptPageEditorForm* e = PageEditor();
             paperPicked = e->SizeCB->SelectedText();
             e->Widget()->grab().save(QStringLiteral("pictures/app_page_editor_a5.png"));
             ClickOn(e->OKB->Widget());
           }},
          // A subreport with a page of its own: its tab's "Page Settings..."
          // opens nothing.
          {"the page editor closed", [] { return !PageEditor() && DesignerOnTop(); },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             modifiedAfter = d->Modified();
             auto* page = dynamic_cast<rpt::TrptReportPage*>(d->Page());
             ASSERT_NE(page, nullptr);
             paperSize = page->PaperSize();
             paperWidth = double(page->PaperWidth());
             auto* header =
                 dynamic_cast<rpt::TrptBand*>(page->FindObject(QStringLiteral("Header1")));
             ASSERT_NE(header, nullptr);
             auto* sub = new rpt::TrptSubreport(header);
             sub->CreateUniqueName();
             sub->SetBounds(500, 0, 100, 16);
             subPage = new rpt::TrptReportPage(d->Report());
             subPage->CreateUniqueName();
             subPage->SetDefaults();
             sub->SetSubPage(subPage);
             d->ReloadPages(d->Report()->Objects().IndexOf(page));
             d->SetModified(true);
             undoStepsBefore = d->Document().UndoBuffer().UndoCount();
             ClickPageTab(d, subPage, Qt::LeftButton);
           }},
          {"the subreport's page",
           [&] { return DesignerOnTop() && OpenDesigner()->Page() == subPage; },
           [&] {
             // A click on a tab chooses its page and moves none.
             TrptDesignerForm* d = OpenDesigner();
             pagesKept = d->Report()->Objects().IndexOf(subPage) == d->Report()->PagesCount() - 1;
             undoSteps = d->Document().UndoBuffer().UndoCount();
             ClickPageTab(d, subPage, Qt::RightButton);
           }},
          {"its tab menu", [] { return MenuShows(OpenDesigner(), "PageSettingsMI"); },
           [] { ClickMenuItem(OpenDesigner(), "PageSettingsMI"); }},
          {"Page Settings chosen", [] { return !OpenMenu() && (DesignerOnTop() || PageEditor()); },
           [&] {
             refused = !PageEditor();
             if (!refused) ClickOn(PageEditor()->CancelB->Widget());
             editMenu();
           }},
          // Undo takes the subreport away; the report is saved and closed.
          {"the Edit menu to undo the subreport", editMenuShown,
           [&] {
             edit.push_back(OpenMenuItems());
             ClickMenuItem(OpenDesigner(), "UndoMI");
           }},
          {"the subreport undone", MenuClosed,
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             subreportGone = true;
             for (rpt::TrptComponent* c : d->Report()->AllObjects())
               if (dynamic_cast<rpt::TrptSubreport*>(c)) subreportGone = false;
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_menus_done.png"));
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner("a5.pdf"));
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  const auto has = [&edit](size_t at, const char* item) {
    return at < edit.size() && edit[at].contains(QString::fromUtf8(item));
  };
  ASSERT_EQ(edit.size(), 6u);
  // At the start nothing to undo and nothing selected.
  EXPECT_FALSE(modifiedBefore);
  for (const char* item : {"Undo (0): off", "Redo (0): off", "Delete: off", "Group: off"})
    EXPECT_TRUE(has(0, item)) << item << "\n" << edit[0].join(u'\n').toStdString();
  // The title selected.
  for (const char* item : {"Undo (0): off", "Delete: on", "Group: on", "Ungroup: on",
                           "Bring to Front: on", "Send to Back: on", "Cut: on", "Copy: on"})
    EXPECT_TRUE(has(1, item)) << item << "\n" << edit[1].join(u'\n').toStdString();
  // Dragged: one step to undo.
  for (const char* item : {"Undo (1): on", "Redo (0): off", "Delete: on"})
    EXPECT_TRUE(has(2, item)) << item << "\n" << edit[2].join(u'\n').toStdString();
  // Undone: nothing more to undo, one step to redo.
  for (const char* item : {"Undo (0): off", "Redo (1): on"})
    EXPECT_TRUE(has(3, item)) << item << "\n" << edit[3].join(u'\n').toStdString();
  // Redone, then the captions taken.
  for (const char* item : {"Undo (1): on", "Redo (0): off", "Group: on"})
    EXPECT_TRUE(has(4, item)) << item << "\n" << edit[4].join(u'\n').toStdString();
  EXPECT_NEAR(afterUndo, titleLeft, 0.01);
  EXPECT_NEAR(afterRedo - titleLeft, 10 * double(rpt::rptPixelsPerMm), 4);
  ASSERT_EQ(grouped.size(), 3u);
  EXPECT_GT(grouped[0], 0);
  EXPECT_EQ(grouped[1], grouped[0]);
  EXPECT_EQ(grouped[2], grouped[0]);
  EXPECT_EQ(ungrouped, std::vector<int>(3, 0));

  // The page editor named the paper and listed every paper by name.
  EXPECT_EQ(paperShown, QStringLiteral("A4, 210 x 297 mm"));
  EXPECT_GT(paperRows, 60);
  EXPECT_EQ(blankRows, 0);
  EXPECT_EQ(paperPicked, QStringLiteral("A5, 148 x 210 mm"));
  EXPECT_TRUE(modifiedAfter);
  EXPECT_EQ(paperSize, 11);
  EXPECT_NEAR(paperWidth, 148, 0.01);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(pagesKept);
  EXPECT_EQ(undoSteps, undoStepsBefore);
  EXPECT_TRUE(subreportGone) << edit[5].join(u'\n').toStdString();

  // The saved template prints on A5: 148 x 210 mm is 419.5 x 595.3 pt.
  const auto info =
      testsupport::RunTool(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("a5.pdf"))});
  ASSERT_EQ(info.exitCode, 0) << info.out.toStdString();
  static const QRegularExpression size(QStringLiteral(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"));
  const auto m = size.match(info.out);
  ASSERT_TRUE(m.hasMatch()) << info.out.toStdString();
  EXPECT_NEAR(m.captured(1).toDouble(), 419.5, 1.5);
  EXPECT_NEAR(m.captured(2).toDouble(), 595.3, 1.5);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
