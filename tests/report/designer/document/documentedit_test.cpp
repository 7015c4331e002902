// The edit commands of the designed report without a window: group
// numbers, the order of objects in their parent, selecting all and
// selecting the same type.
#include <gtest/gtest.h>

#include "platform/rtl/list.h"
#include "report/model/bandkinds.h"
#include "report/model/editors.h"
#include "report/model/memoview.h"
#include "report/model/page.h"
#include "report/model/shapeview.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

// Puts Memo2 to Memo7 and then Shape1 on the fixture's title band, behind its Memo1. The band thus
// holds eight objects in a known order, which the index and count checks of the tests rely on.
class DocumentEdit : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    auto* title = Find<TrptComponent>("ReportTitle1");
    for (int i = 2; i <= 7; ++i) {
      auto* memo = new TrptMemoView(Report.get());
      memo->SetName(QStringLiteral("Memo%1").arg(i));
      memo->SetParent(title);
      memo->SetBounds(10 + 30 * i, 5, 25, 20);
    }
    auto* shape = new TrptShapeView(Report.get());
    shape->SetName(QStringLiteral("Shape1"));
    shape->SetParent(title);
    // These objects were made directly on the report after the fixture loaded its pages, so the
    // document's object list is gathered again here.
    Doc().CollectObjects(true);
  }
  TrptComponent* Object(int memo) {
    return Find<TrptComponent>(QStringLiteral("Memo%1").arg(memo).toLatin1().constData());
  }
  // Replaces the selection instead of adding to it, so a test need not clear what it selected
  // before.
  void Select(std::initializer_list<TrptComponent*> objects) {
    Doc().SelectedObjects().Clear();
    for (TrptComponent* c : objects) Doc().SelectedObjects().Add(c);
  }
  bool Selected(TrptComponent* c) { return Doc().SelectedObjects().IndexOf(c) >= 0; }
};

TEST_F(DocumentEdit, GroupTakesTheSmallestUnusedNumberAndThePageAloneIsNotGrouped) {
  EXPECT_FALSE(Doc().Group());
  EXPECT_FALSE(Doc().Ungroup());
  // Groups 1, 2 and 4 are in use, so the smallest gap is 3: Memo5 and Memo6 must get 3, not 5.
  Object(2)->SetGroupIndex(1);
  Object(3)->SetGroupIndex(2);
  Object(4)->SetGroupIndex(4);
  Select({Object(5), Object(6)});
  ASSERT_TRUE(Doc().Group());
  EXPECT_EQ(Object(5)->GroupIndex(), 3);
  EXPECT_EQ(Object(6)->GroupIndex(), 3);
  // The selection held the only member of group 1: it gets 1 again.
  Select({Object(2), Object(7)});
  ASSERT_TRUE(Doc().Group());
  EXPECT_EQ(Object(2)->GroupIndex(), 1);
  EXPECT_EQ(Object(7)->GroupIndex(), 1);
  // Ungrouping puts the selected objects back to 0 and must leave the other groups as they are;
  // Memo2 still has 1.
  Select({Object(5), Object(6)});
  ASSERT_TRUE(Doc().Ungroup());
  EXPECT_EQ(Object(5)->GroupIndex(), 0);
  EXPECT_EQ(Object(6)->GroupIndex(), 0);
  EXPECT_EQ(Object(2)->GroupIndex(), 1);
}

TEST_F(DocumentEdit, OrderMovesWhatMayMoveToEitherEndOfItsParent) {
  // A reference to the parent's own list, not a copy, so each lookup below sees the order the last
  // command left.
  TrptObjectsNotifyList& siblings = Object(2)->Parent()->Objects();
  Object(4)->SetRestrictions(TrptRestrictions{rfDontMove});
  Select({Object(3), Object(4)});
  ASSERT_TRUE(Doc().ChangeZOrder(true));
  EXPECT_EQ(siblings.IndexOf(Object(3)), siblings.Count() - 1);
  // Memo4 started at index 3, behind Memo1, Memo2 and Memo3. It may not move itself, but Memo3
  // leaving index 2 for the end shifts it down to 2.
  EXPECT_EQ(siblings.IndexOf(Object(4)), 2);
  ASSERT_TRUE(Doc().ChangeZOrder(false));
  EXPECT_EQ(siblings.IndexOf(Object(3)), 0);
  Select({Object(4)});
  // With nothing movable in the selection the command reports false, for a restricted object as
  // for the page.
  EXPECT_FALSE(Doc().ChangeZOrder(true));
  Select({Doc().Page()});
  EXPECT_FALSE(Doc().ChangeZOrder(false));
}

TEST_F(DocumentEdit, SelectAllTakesThePageOrTheBandAndSameTypeTheClass) {
  auto* title = Find<TrptComponent>("ReportTitle1");
  const struct {
    const char* name;
    TrptComponent* selected;
    TrptComponent* container;
  } cases[] = {{"page", Doc().Page(), Doc().Page()},
               {"a band", title, title},
               {"an object of a band", Object(3), title}};
  for (const auto& c : cases) {
    Select({c.selected});
    ASSERT_TRUE(Doc().SelectAll()) << c.name;
    // An equal count, with every child found selected, means the selection is the container's
    // direct children and the container itself is left out.
    EXPECT_EQ(Doc().SelectedObjects().Count(), c.container->Objects().Count()) << c.name;
    for (TrptComponent* child : c.container->Objects().List())
      EXPECT_TRUE(Selected(child)) << c.name;
  }

  Select({Object(3)});
  ASSERT_TRUE(Doc().SelectSameType(false));
  // Memo1 from the fixture and Memo2 to Memo7 from SetUp make seven; the shape in the same band is
  // left out.
  EXPECT_EQ(Doc().SelectedObjects().Count(), 7);
  EXPECT_FALSE(Selected(Find<TrptComponent>("Shape1")));
  Select({Object(3), Object(4)});
  EXPECT_FALSE(Doc().SelectSameType(true));
}

}  // namespace
