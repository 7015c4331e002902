// The designer window's page tabs: captions from the report, switching
// between the code page and the pages, the restrictions on the code and
// data tabs, moving tabs, the units of dot-matrix pages and the scroll
// position kept per tab.
#include <gtest/gtest.h>

#include <QTabBar>

#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/tabset.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagetabs.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/datapage.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

using designertest::DesignerTest;

// The user picks the tab.
void ClickTab(TrptDesignerForm* designer, int index) {
  // Goes through the tab bar itself, so the window reacts to the bar's change signal as it does
  // for a user. Qt sends that signal only when the index differs, so picking the tab already
  // current triggers nothing.
  static_cast<QTabBar*>(designer->PageTabs().Strip()->Widget())->setCurrentIndex(index);
}

// Captions in strip order: a caption's position in the list is the index that ClickTab and MoveTab
// take.
QStringList Tabs(TrptDesignerForm* designer) {
  QStringList tabs;
  for (int i = 0; i < designer->PageTabs().Strip()->Tabs()->Count(); ++i)
    tabs << designer->PageTabs().Strip()->Tabs()->Get(i);
  return tabs;
}

TEST_F(DesignerTest, TabsNameThePagesAndSwitchTheWorkArea) {
  // Left without a name on purpose. It is page 2 of the report, after the data page and Page1, and
  // its tab is expected to read "Page3", its index plus one.
  auto* unnamed = new TrptReportPage(Report.get());
  auto* printed = new TrptReportPage(Report.get());
  printed->SetName(QStringLiteral("Details"));
  auto* sub = new TrptSubreport(Title);
  sub->SetName(QStringLiteral("Subreport1"));
  // A page that belongs to a subreport is captioned with the subreport's name, so "Subreport1" is
  // expected below and "Details" is not.
  sub->SetSubPage(printed);
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetName(QStringLiteral("Ask"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(Tabs(designer), (QStringList{"Code", "Data", "Page1", "Page3", "Subreport1", "Ask"}));

  ClickTab(designer, 0);
  // The code tab stands for no page, so Page() is null there and callers must allow for it.
  EXPECT_EQ(designer->Page(), nullptr);
  EXPECT_TRUE(designer->CodePanel->Visible());
  EXPECT_FALSE(designer->ScrollBoxPanel->Visible());
  EXPECT_TRUE(designer->CutCmd->Enabled());

  ClickTab(designer, 3);
  EXPECT_EQ(designer->Page(), unnamed);
  EXPECT_FALSE(designer->CodePanel->Visible());
  EXPECT_TRUE(designer->ScrollBoxPanel->Visible());
  // Switching to a page leaves exactly one object selected, the page itself.
  ASSERT_EQ(designer->SelectedObjects().Count(), 1);
  EXPECT_EQ(designer->SelectedObjects().Items(0), unnamed);

  ClickTab(designer, 5);
  EXPECT_EQ(designer->Page(), dialog);
  EXPECT_EQ(designer->Units, duPixels);
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, RestrictedCodeAndDataTabsMoveOn) {
  // The component is never handed to the window, yet its restrictions apply there. They are
  // changed below with the designer open, so they have to be looked up when a tab is picked.
  TrptDesigner component(nullptr);
  component.Restrictions = {drDontEditReportScript};
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  ClickTab(designer, 0);
  EXPECT_EQ(designer->PageTabs().Strip()->TabIndex(), 1);
  EXPECT_TRUE(dynamic_cast<TrptDataPage*>(designer->Page()));

  component.Restrictions = {drDontEditReportScript, drDontEditInternalDatasets};
  // Starts from a permitted tab. With both restrictions set, picking tab 0 passes over tab 1 as
  // well and ends on tab 2; picking tab 1 ends there too.
  ClickTab(designer, 2);
  ClickTab(designer, 0);
  EXPECT_EQ(designer->PageTabs().Strip()->TabIndex(), 2);
  EXPECT_EQ(designer->Page(), Page1);
  ClickTab(designer, 1);
  EXPECT_EQ(designer->PageTabs().Strip()->TabIndex(), 2);
  EXPECT_EQ(designer->Page(), Page1);
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, WhichPageReloadingShows) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  struct Case {
    int index;
    int tab;
  };
  // An index from 0 up is a page index and its tab is one further on, as the code tab comes first:
  // 1 gives tab 2, 0 the data page on tab 1. -1 gives the code tab and -2 the first page after the
  // data page. 99 is past the last page and ends on tab 1, where the case before it had left the
  // strip.
  for (const Case& c : {Case{-1, 0}, Case{-2, 2}, Case{1, 2}, Case{0, 1}, Case{99, 1}}) {
    designer->ReloadPages(c.index);
    EXPECT_EQ(designer->PageTabs().Strip()->TabIndex(), c.tab) << c.index;
  }
  designer->Close();
  Settle();

  // A report with nothing but its data page shows the code page.
  delete Page1;
  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->Page(), nullptr);
  EXPECT_EQ(designer->PageTabs().Strip()->TabIndex(), 0);
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, AReportWithoutPagesGetsItsTwoDefaultPages) {
  // Clear also frees the fixture's Page1, so the page shown is checked by its type and not against
  // that pointer.
  Report->Clear();
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(Tabs(designer), (QStringList{"Code", "Data", "Page1"}));
  EXPECT_TRUE(dynamic_cast<TrptReportPage*>(designer->Page()));
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, DraggingATabMovesItsPage) {
  auto* page2 = new TrptReportPage(Report.get());
  page2->SetName(QStringLiteral("Page2"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // Onto "Code" or "Data", or the data page itself: nothing.
  designer->PageTabs().MoveTab(3, 0);
  designer->PageTabs().MoveTab(3, 1);
  designer->PageTabs().MoveTab(1, 3);
  // The count is already 1 with nothing edited, so refused moves must leave it at 1.
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 1);
  EXPECT_EQ(Tabs(designer), (QStringList{"Code", "Data", "Page1", "Page2"}));

  designer->PageTabs().MoveTab(3, 2);
  EXPECT_EQ(Tabs(designer), (QStringList{"Code", "Data", "Page2", "Page1"}));
  // Tab 3 dropped on tab 2 takes page 2 to page index 1. The data page keeps index 0.
  EXPECT_EQ(Report->Pages(1), page2);
  EXPECT_EQ(Report->Pages(2), Page1);
  EXPECT_TRUE(designer->Modified());
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 2);
  // The report is now modified, so closing asks whether to save; the answer has to be set before
  // Close.
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, ADotMatrixPageShowsCharactersAndGivesTheUnitsBack) {
  auto* dmp = new TrptDMPPage(Report.get());
  dmp->SetName(QStringLiteral("Matrix"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // Set while an ordinary page is shown. The character and pixel units of the next two tabs must
  // not replace this choice, which is back once tab 2 is picked.
  designer->Units = duInches;
  ClickTab(designer, 3);
  EXPECT_EQ(designer->Page(), dmp);
  EXPECT_EQ(designer->Units, duChars);
  ClickTab(designer, 1);
  EXPECT_EQ(designer->Units, duPixels);
  ClickTab(designer, 2);
  EXPECT_EQ(designer->Units, duInches);
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, LeavingTheCodeTabAfterTypingMarksTheReportModified) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  ClickTab(designer, 0);
  designer->CodeWindow->SetPos(1, 1);
  designer->CodeWindow->SetSelText(QStringLiteral("// typed\r\n"));
  // Typing marks the report modified (Save can be used) but takes no
  // snapshot; leaving the tab takes it.
  EXPECT_TRUE(designer->Modified());
  EXPECT_TRUE(designer->SaveCmd->Enabled());
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 1);
  ClickTab(designer, 2);
  EXPECT_TRUE(designer->Modified());
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 2);
  // After the tab is left, the report's own script holds the typed text, not just the editor.
  EXPECT_EQ(Report->ScriptText()->Get(0), QStringLiteral("// typed"));
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, OnTheCodePageTheEditCommandsActOnTheScript) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  ClickTab(designer, 0);
  const QString before = designer->Code()->Text();
  designer->CodeWindow->SetPos(1, 1);
  designer->CodeWindow->SetSelText(QStringLiteral("// typed\r\n"));
  EXPECT_TRUE(designer->UndoCmd->Enabled());
  EXPECT_FALSE(designer->RedoCmd->Enabled());
  // On the code page Undo takes back the typing in the editor. The document's undo buffer is not
  // used and stays at its one snapshot.
  designer->UndoCmd->Execute();
  EXPECT_EQ(designer->Code()->Text(), before);
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 1);
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, EachTabKeepsItsScrollPosition) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  designer->PageTabs().PagePositions()->Put(1, QStringLiteral("0:0"));
  ClickTab(designer, 2);
  designer->PageTabs().PagePositions()->Put(2, QStringLiteral("0:0"));
  ClickTab(designer, 1);
  EXPECT_EQ(designer->PageTabs().PagePositions()->Get(2), QStringLiteral("0:0"));
  // The code tab is never picked in this test, so its entry stays empty; leaving tab 2 fills in
  // that tab's entry only.
  EXPECT_EQ(designer->PageTabs().PagePositions()->Get(0), QString());
  designer->Close();
  Settle();
}

}  // namespace
