// The page commands of the designed report without a window: new report
// and dialog pages, the page of a new subreport, deleting a page with the
// subreport printing it, and moving pages; the settings component's
// restrictions hold for each.
#include <gtest/gtest.h>

#include <utility>

#include "platform/rtl/list.h"
#include "report/designer/document/designercomponent.h"
#include "report/model/datapage.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

// Checks pages by their index in the report. The fixture puts the data page at 0 and Page1 at 1,
// so the first page a test adds is number 2.
class DocumentPages : public DocumentTest {
 protected:
  TrptComponent* PageOf(int index) { return Report->Pages(index); }
  // The subreport on the title band of Page1, with the page it prints.
  TrptSubreport* AddSubreport(TrptReportPage* holder) {
    auto* sub = new TrptSubreport(Report.get());
    sub->SetName(QStringLiteral("Subreport1"));
    sub->SetParent(Find<TrptComponent>("ReportTitle1"));
    sub->SetBounds(300, 5, 100, 20);
    Doc().AddSubreportPage(sub, holder);
    return sub;
  }
};

TEST_F(DocumentPages, NewPagesAreShownAtTheEndAndUndoTakesThemAway) {
  const int reloads = Designer->PageReloads;
  TrptReportPage* page = Doc().NewPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Report->PagesCount(), 3);
  EXPECT_EQ(PageOf(2), page);
  EXPECT_EQ(Doc().Page(), page);
  EXPECT_GT(Designer->PageReloads, reloads);
  EXPECT_NE(page->Name(), QStringLiteral("Page1"));
  // Recorded after each new page, so the two pages are two steps and each undo below takes away
  // one: from 4 pages to 3, then to 2.
  Changed();

  TrptDialogPage* dialog = Doc().NewDialogPage();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Doc().Page(), dialog);
  EXPECT_EQ(Report->PagesCount(), 4);
  Changed();

  // Undo makes the report's objects anew, so from here on the pages are counted or looked up by
  // name and the earlier pointers are left alone.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Report->PagesCount(), 3);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Report->PagesCount(), 2);
  EXPECT_NE(Find<TrptComponent>("Memo1"), nullptr);
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(Report->PagesCount(), 3);

  // A dot-matrix report gets dot-matrix pages.
  Report->SetDotMatrixReport(true);
  EXPECT_NE(dynamic_cast<TrptDMPPage*>(Doc().NewPage()), nullptr);
}

TEST_F(DocumentPages, TheSettingsComponentCanForbidMakingAndDeletingPages) {
  // A second report page is made before the restrictions apply. Without it, deleting would be
  // refused anyway because Page1 is the only report page, and the test would not show the
  // restriction at work.
  ASSERT_NE(Doc().NewPage(), nullptr);
  TrptDesigner comp(nullptr);
  comp.Restrictions = TrptDesignerRestrictions{drDontCreatePage, drDontDeletePage};
  EXPECT_EQ(Doc().NewPage(), nullptr);
  EXPECT_EQ(Doc().NewDialogPage(), nullptr);
  EXPECT_FALSE(Doc().CanDeletePage());
  EXPECT_FALSE(Doc().DeletePage());
  EXPECT_EQ(Report->PagesCount(), 3);
}

// The data page and the last report page are refused, other pages may go. For one of two report
// pages the report has the data page, Page1 and a new page; deleting index 1 leaves two pages, and
// the new one moves up to index 1 and is shown.
TEST_F(DocumentPages, DeletingLeavesTheDataPageAndOneReportPage) {
  const struct {
    const char* name;
    int page;
    bool addPage;
    bool deletes;
  } cases[] = {{"the data page", 0, true, false},
               {"the only report page", 1, false, false},
               {"one of two report pages", 1, true, true},
               {"a dialog page", 2, false, true}};
  for (const auto& c : cases) {
    // Each case from the report as the fixture makes it.
    TearDown();
    SetUp();
    if (c.addPage) Doc().NewPage();
    // Index 2 without an added report page stands for the dialog case, so the dialog page is what
    // gets that index.
    if (c.page == 2 && !c.addPage) Doc().NewDialogPage();
    Designer->ReloadPages(c.page);
    TrptComponent* target = PageOf(c.page);
    const int before = Report->PagesCount();
    EXPECT_EQ(Doc().CanDeletePage(), c.deletes) << c.name;
    EXPECT_EQ(Doc().DeletePage(), c.deletes) << c.name;
    EXPECT_EQ(Report->PagesCount(), before - (c.deletes ? 1 : 0)) << c.name;
    if (c.deletes) {
      // The deleted page is only compared by address here; it must not be used in any other way
      // after DeletePage.
      EXPECT_EQ(Report->Objects().IndexOf(target), -1) << c.name;
      // The first page that holds no data is shown.
      EXPECT_EQ(Doc().Page(), PageOf(1)) << c.name;
      // The shown page itself is in the document's object list, as its last entry.
      EXPECT_EQ(Doc().Objects().IndexOf(Doc().Page()), Doc().Objects().Count() - 1) << c.name;
    }
  }
}

TEST_F(DocumentPages, ASubreportsPageTakesItsHoldersPaperAndGoesWithIt) {
  auto* holder = Find<TrptReportPage>("Page1");
  // The holder's settings are changed before the subreport is added, because they are taken over
  // when its page is made.
  holder->SetOrientation(poLandscape);
  holder->SetLeftMargin(21);
  holder->SetBottomMargin(17);
  holder->SetColumns(2);
  holder->MirrorMargins = true;
  TrptSubreport* sub = AddSubreport(holder);
  auto* page = dynamic_cast<TrptReportPage*>(sub->SubPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Doc().Page(), page);
  EXPECT_EQ(page->Orientation(), poLandscape);
  EXPECT_EQ(page->PaperWidth(), holder->PaperWidth());
  EXPECT_EQ(page->LeftMargin(), 21);
  EXPECT_EQ(page->BottomMargin(), 17);
  EXPECT_EQ(page->Columns(), 2);
  EXPECT_TRUE(page->MirrorMargins);

  // Adding the subreport made its page the current one, so that is the page deleted here. The
  // Subreport1 object on the title band goes with it, while Memo1 in the same band stays.
  ASSERT_TRUE(Doc().DeletePage());
  EXPECT_EQ(Find<TrptComponent>("Subreport1"), nullptr);
  EXPECT_EQ(Report->PagesCount(), 2);
  EXPECT_EQ(Doc().Page(), holder);
  EXPECT_NE(Find<TrptComponent>("Memo1"), nullptr);
}

TEST_F(DocumentPages, PagesMoveBehindTheDataPageOnly) {
  TrptComponent* second = Doc().NewPage();
  TrptComponent* third = Doc().NewPage();
  TrptComponent* data = PageOf(0);
  // There are four pages, numbered 0 to 3. The pairs cover the data page as source and as target,
  // the index 4 just past the end on either side, and a move of a page onto itself.
  for (const auto& [source, target] : {std::pair{0, 2}, {2, 0}, {4, 1}, {1, 4}, {2, 2}})
    EXPECT_FALSE(Doc().MovePage(source, target)) << source << " to " << target;
  // The last page moves to index 1 and pushes the others back: data, Page1, second, third becomes
  // data, third, Page1, second.
  ASSERT_TRUE(Doc().MovePage(3, 1));
  EXPECT_EQ(PageOf(0), data);
  EXPECT_EQ(PageOf(1), third);
  EXPECT_EQ(PageOf(2), Find<TrptComponent>("Page1"));
  EXPECT_EQ(PageOf(3), second);

  // The page-only document edits one prepared page: its pages stay put.
  TrptHeadlessDesigner pageOnly(Report.get(), true);
  pageOnly.ReloadPages(1);
  // Both indexes lie behind the data page and within the four pages, so the refusal comes from the
  // page-only mode and not from the range.
  EXPECT_FALSE(pageOnly.Document().MovePage(1, 2));
}

}  // namespace
