// Objects drawn on the page without a window: the band or page they go
// into, the names they get, the sample format of new text objects, the
// insertions refused, and an insertion undone as one step.
#include <gtest/gtest.h>

#include "platform/graphics/graphics.h"
#include "platform/rtl/list.h"
#include "report/designer/document/sampleformat.h"
#include "report/designer/document/undobuffer.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/page.h"
#include "report/model/reportpage.h"
#include "report/model/shapeview.h"
#include "report/model/subreport.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

class DocumentInsert : public DocumentTest {
 protected:
  // Left and top are page coordinates, not relative to a band; the document works out the parent
  // and the position inside it. The sample is optional, and null means no sample format.
  TrptComponent* Insert(const rtl::TClassInfo* cls, Extended left, Extended top, Extended width,
                        Extended height, const TSampleFormat* sample = nullptr) {
    return Doc().InsertObject({cls, left, top, width, height, 0}, sample);
  }
  bool AloneSelected(TrptComponent* c) {
    return Doc().SelectedObjects().Count() == 1 && Doc().SelectedObjects().Items(0) == c;
  }
};

// The cases run one after another on the same report, so each expected title height includes what
// the earlier insertions did to the band.
TEST_F(DocumentInsert, AnObjectGoesIntoTheBandUnderItsCornerOrOntoThePage) {
  struct Case {
    const char* what;
    const rtl::TClassInfo* cls;
    Extended left, top, width, height;
    const char* parent;
    Extended placedLeft, placedTop;
    // The title band (40 high from 20) after the insertion.
    Extended titleHeight;
  };
  // The title starts at 20 and is 40 high. A memo at 25 lands in it at 25 - 20 = 5. The shape at
  // 50 lands at 30 and ends at 30 + 30 = 60, so the band grows from 40 to 60. The memo at 400 is
  // below the band's end at 80, so it goes onto the page, keeps its 400 and leaves the height at
  // 60.
  const Case cases[] = {
      {"memo inside the title", TrptMemoView::StaticClass(), 300, 25, 100, 20, "ReportTitle1", 300,
       5, 40},
      {"shape reaching below the title: the band grows", TrptShapeView::StaticClass(), 300, 50, 100,
       30, "ReportTitle1", 300, 30, 60},
      {"memo below every band", TrptMemoView::StaticClass(), 50, 400, 120, 20, "Page1", 50, 400,
       60},
  };
  auto* title = Find<TrptComponent>("ReportTitle1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrptComponent* obj = Insert(c.cls, c.left, c.top, c.width, c.height);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->ClassType(), c.cls);
    ASSERT_NE(obj->Parent(), nullptr);
    EXPECT_EQ(obj->Parent()->Name(), QString::fromLatin1(c.parent));
    EXPECT_DOUBLE_EQ(double(obj->Left()), double(c.placedLeft));
    EXPECT_DOUBLE_EQ(double(obj->Top()), double(c.placedTop));
    EXPECT_DOUBLE_EQ(double(obj->Width()), double(c.width));
    EXPECT_DOUBLE_EQ(double(title->Height()), double(c.titleHeight));
    // Named apart from every other object, shown, and alone selected.
    EXPECT_FALSE(obj->Name().isEmpty());
    // Finding this very object by its name shows that the name does not lead to another one.
    EXPECT_EQ(Report->FindObject(obj->Name()), obj);
    EXPECT_GE(Doc().Objects().IndexOf(obj), 0);
    EXPECT_TRUE(AloneSelected(obj));
  }
  EXPECT_NE(Find<TrptComponent>("Memo2"), nullptr) << "the memo after Memo1";
}

TEST_F(DocumentInsert, RefusedInsertionsMakeNothingAndKeepTheSelection) {
  auto* memo = Find<TrptComponent>("Memo1");
  Doc().SelectedObjects().Clear();
  Doc().SelectedObjects().Add(memo);
  // Counted over the whole report, so an object that was made and then left behind by a refused
  // insertion would show up wherever it was put.
  const size_t objects = Report->AllObjects().size();
  struct Case {
    const char* what;
    TrptObjectRequest request;
  };
  const Case cases[] = {
      {"above the page", {TrptMemoView::StaticClass(), 10, -1, 100, 20, 0}},
      {"no size", {TrptMemoView::StaticClass(), 10, 100, 0, 0, 0}},
      {"no class", {nullptr, 10, 100, 100, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Doc().InsertObject(c.request, nullptr), nullptr);
    EXPECT_EQ(Report->AllObjects().size(), objects);
    EXPECT_TRUE(AloneSelected(memo));
  }
  // MayInsert turns down the position above the page but accepts the request without a size, which
  // InsertObject still refuses. A true result is therefore no promise of an object, and callers
  // have to check for null.
  EXPECT_FALSE(TrptDesignerDocument::MayInsert(cases[0].request));
  EXPECT_TRUE(TrptDesignerDocument::MayInsert(cases[1].request));
  // The code page shown: no page to insert on.
  Doc().SetPage(nullptr);
  EXPECT_EQ(Insert(TrptMemoView::StaticClass(), 10, 100, 100, 20), nullptr);
  EXPECT_EQ(Report->AllObjects().size(), objects);
}

TEST_F(DocumentInsert, NewTextObjectsTakeTheSampleFormat) {
  TSampleFormat sample;
  TrptMemoView look(nullptr);
  look.Font()->SetSize(17);
  look.SetHAlign(haCenter);
  sample.SetAsSample(&look);
  struct Case {
    const char* what;
    const TSampleFormat* sample;
    int fontSize;
    TrptHAlign align;
  };
  const int plainSize = TrptMemoView(nullptr).Font()->Size();
  // If a plain memo already had size 17, the two cases below could not be told apart by their
  // font.
  ASSERT_NE(plainSize, 17);
  const Case cases[] = {
      {"with the sample", &sample, 17, haCenter},
      {"without one", nullptr, plainSize, haLeft},
  };
  // Starts below the title band, and each step of 40 exceeds the memo's height of 20, so the
  // objects do not overlap.
  Extended top = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* memo = dynamic_cast<TrptMemoView*>(
        Insert(TrptMemoView::StaticClass(), 10, top, 100, 20, c.sample));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Font()->Size(), c.fontSize);
    EXPECT_EQ(memo->HAlign(), c.align);
    top += 40;
  }
  // Objects other than text objects are made as they are.
  EXPECT_NE(Insert(TrptShapeView::StaticClass(), 10, top, 50, 50, &sample), nullptr);
}

TEST_F(DocumentInsert, AnInsertionIsUndoneAsOneStepWithASubreportsPage) {
  TrptComponent* memo = Insert(TrptMemoView::StaticClass(), 10, 300, 100, 20);
  ASSERT_NE(memo, nullptr);
  // The name is kept instead of the pointer because undo and redo make the objects anew, and the
  // old pointer must not be used after them.
  const String memoName = memo->Name();
  Changed();
  EXPECT_EQ(Doc().UndoSteps(), 1);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Report->FindObject(memoName), nullptr);
  ASSERT_TRUE(Doc().Redo());
  EXPECT_NE(Report->FindObject(memoName), nullptr);

  // A subreport comes with its own page, shown at once; one undo takes both.
  const int pages = Report->PagesCount();
  // Looked up only now, after the undo and redo above have replaced the page.
  auto* page1 = Find<TrptReportPage>("Page1");
  ASSERT_NE(page1, nullptr);
  // A margin chosen to be recognised on the subreport's page. It is set without Changed, so it
  // becomes part of the same undo step as the subreport.
  page1->SetLeftMargin(17);
  Doc().SetPage(page1);
  Doc().CollectObjects(true);
  auto* sub = dynamic_cast<TrptSubreport*>(Insert(TrptSubreport::StaticClass(), 10, 340, 200, 40));
  ASSERT_NE(sub, nullptr);
  const String subName = sub->Name();
  ASSERT_EQ(Report->PagesCount(), pages + 1);
  // The new page is added at the end, so its index equals the earlier count: with 2 pages before,
  // it is Pages(2).
  auto* subPage = dynamic_cast<TrptReportPage*>(Report->Pages(pages));
  ASSERT_NE(subPage, nullptr);
  EXPECT_EQ(sub->SubPage(), subPage);
  EXPECT_EQ(Doc().Page(), subPage);
  EXPECT_DOUBLE_EQ(double(subPage->LeftMargin()), 17.0) << "the holder's margins";
  Changed();
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Report->PagesCount(), pages);
  EXPECT_EQ(Report->FindObject(subName), nullptr);
  // The memo belongs to the step before, so undoing the subreport must leave it in the report.
  EXPECT_NE(Report->FindObject(memoName), nullptr);
}

}  // namespace
