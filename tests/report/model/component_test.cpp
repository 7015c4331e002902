// The report component base: the tree and its name index, anchors, font
// inheritance, assignment through templates and the attribute difference.
#include "report/model/component.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "testobjects.h"

using namespace rpttest;
using rpt::TrptComponent;
using rtl::String;

namespace rpttest {

// Stand-ins named as the band classes, which the base recognises by name.
class TrptBand : public TTestBox {
  RTL_CLASS(TrptBand)
 public:
  using TTestBox::TTestBox;
};
// Deriving from TrptBand, not straight from TTestBox, is what makes both band names true for a
// null band in the kind test.
class TrptNullBand : public TrptBand {
  RTL_CLASS(TrptNullBand)
 public:
  using TrptBand::TrptBand;
};
// The name matters: the naming tests rely on "TrptMemoView" shortening to "Memo", so that unique
// names run Memo1, Memo2 and so on.
class TrptMemoView : public TTestBox {
  RTL_CLASS(TrptMemoView)
 public:
  using TTestBox::TTestBox;
};
class TrptView : public TTestBox {
  RTL_CLASS(TrptView)
 public:
  using TTestBox::TTestBox;
  // Published as "Align" below. The tests write the field directly, so setting it moves nothing
  // until AlignChildren runs.
  rpt::TrptAlign FAlign = rpt::baNone;
};
RTL_CLASS_INFO(TrptView, TTestBox)
void TrptView::DescribeClass(rtl::TClassBuilder<TrptView>& c) {
  // The default has to equal the field's initial value, so that an untouched view counts as
  // holding its default.
  c.Property("Align", &TrptView::FAlign).Default(rpt::baNone);
}
RTL_CLASS_INFO(TrptBand, TTestBox)
void TrptBand::DescribeClass(rtl::TClassBuilder<TrptBand>&) {}
RTL_CLASS_INFO(TrptNullBand, TrptBand)
void TrptNullBand::DescribeClass(rtl::TClassBuilder<TrptNullBand>&) {}
RTL_CLASS_INFO(TrptMemoView, TTestBox)
void TrptMemoView::DescribeClass(rtl::TClassBuilder<TrptMemoView>&) {}

}  // namespace rpttest

namespace {

// Gives each test a report of its own, so that names taken and errors logged in one test cannot
// reach another.
class ComponentTest : public ::testing::Test {
 protected:
  // The object model is started once for the suite, before any test creates a report or a box.
  static void SetUpTestSuite() { StartObjectModel(); }
  void SetUp() override { report = std::make_unique<TTestReport>(nullptr); }

  // The caller does not own the result: the object hangs in the tree under its parent and is freed
  // with it. Without a name it stays unnamed, which the CreateUniqueName tests need.
  template <class T = TTestBox>
  T* Make(TrptComponent* parent, const char* name = nullptr) {
    auto* obj = new T(parent);
    // Named only after construction, when the object already has its parent, so the name is
    // checked against those in the same report.
    if (name) obj->SetName(QString::fromLatin1(name));
    return obj;
  }

  std::unique_ptr<TTestReport> report;
};

// The answers are kept by class and name: asked over and over, in any
// order, each stays that of its own class and name.
TEST_F(ComponentTest, KindOfByClassNameUpTheClassTree) {
  // The order here fixes the rows of the expected table, as the order of the names fixes its
  // columns.
  TrptComponent* objects[] = {Make<rpttest::TrptNullBand>(report.get()),
                              Make<rpttest::TrptBand>(report.get()),
                              Make<rpttest::TrptMemoView>(report.get()), Make(report.get())};
  const char* const names[] = {"TrptNullBand", "TrptBand",      "TrptMemoView",
                               "TTestBox",     "TrptComponent", "TrptView"};
  // A row is true for the object's own class and its ancestors only. A null band, for example, is
  // also a TrptBand, a TTestBox and a TrptComponent, but no TrptMemoView; nothing here is a
  // TrptView.
  const bool expected[4][6] = {{true, true, false, true, true, false},
                               {false, true, false, true, true, false},
                               {false, false, true, true, true, false},
                               {false, false, false, true, true, false}};
  // Three rounds with the names taken backwards ask for each pair again after other pairs. An
  // answer remembered under the class alone, or under the name alone, would come back wrong.
  for (int round = 0; round < 3; ++round)
    for (int n = 5; n >= 0; --n)
      for (int o = 0; o < 4; ++o)
        EXPECT_EQ(rpt::rptIsKindOf(objects[o], names[n]), expected[o][n])
            << objects[o]->ClassName().toStdString() << " " << names[n];
  EXPECT_FALSE(rpt::rptIsKindOf(nullptr, "TrptBand"));
}

// The owner is the report however deep the object lies, while the parent is the object directly
// above it.
TEST_F(ComponentTest, ObjectsBelongToTheReportAndTheirParent) {
  auto* page = Make(report.get(), "Page1");
  auto* box = Make(page, "Box1");
  EXPECT_EQ(box->Owner(), report.get());
  EXPECT_EQ(box->Parent(), page);
  EXPECT_EQ(box->Report(), report.get());
  EXPECT_EQ(box->TopParent(), report.get());
  EXPECT_EQ(report->TopParent(), nullptr);
  EXPECT_EQ(box->BaseName(), QStringLiteral("TTestBox"));  // no "Trpt" to drop
  // Both the "Trpt" prefix and the "View" suffix go. "TrptReportPage" has no such suffix and loses
  // only its prefix.
  EXPECT_EQ(TrptComponent::BaseNameOf(QStringLiteral("TrptMemoView")), QStringLiteral("Memo"));
  EXPECT_EQ(TrptComponent::BaseNameOf(QStringLiteral("TrptReportPage")),
            QStringLiteral("ReportPage"));

  box->SetBounds(5, 6, 10, 10);
  page->SetBounds(100, 200, 50, 50);
  // Absolute positions add up the parents' offsets: 100 + 5 = 105 across and 200 + 6 = 206 down.
  EXPECT_EQ(box->AbsLeft(), 105);
  EXPECT_EQ(box->AbsTop(), 206);

  delete page;  // takes its children along
  EXPECT_EQ(report->Objects().Count(), 0);
  // Children and owned components are two separate lists, and a freed object has to leave both.
  EXPECT_EQ(report->ComponentCount(), 0);
}

TEST_F(ComponentTest, FindObjectIgnoresCaseAndTakesTheFirstInPreOrder) {
  auto* a = Make(report.get(), "A");
  auto* a1 = Make(a, "Inner");
  Make(report.get(), "B");
  EXPECT_EQ(report->FindObject(QStringLiteral("inner")), a1);
  EXPECT_EQ(report->FindObject(QStringLiteral("missing")), nullptr);
  const auto& all = report->AllObjects();
  // The list runs A, Inner, B: a child comes directly after its parent and before the parent's
  // next sibling. The report itself is not in it.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1], a1);
}

TEST_F(ComponentTest, NamesAreUniqueInTheReport) {
  auto* page = Make(report.get(), "Page1");
  auto* box = Make(page, "Memo1");
  auto* other = Make(report.get(), "Other");
  EXPECT_THROW(other->SetName(QStringLiteral("MEMO1")), rpt::EDuplicateName);
  // The first attempt proves that the call throws; this one reads the message. Alone it would pass
  // silently if nothing were thrown.
  try {
    other->SetName(QStringLiteral("memo1"));
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Duplicate name"));
  }
  // A refused rename leaves the old name in place.
  EXPECT_EQ(other->Name(), QStringLiteral("Other"));
  box->SetName(QStringLiteral("MEMO1"));  // same name, other case: nothing
  EXPECT_EQ(box->Name(), QStringLiteral("Memo1"));
  box->SetName(QStringLiteral("Memo7"));
  other->SetName(QStringLiteral("Memo1"));  // free again
  // An ancestor's name is locked: even a free name is refused, and the current one stays.
  box->SetIsAncestor(true);
  EXPECT_THROW(box->SetName(QStringLiteral("Memo8")), rtl::EComponentError);
  EXPECT_EQ(box->Name(), QStringLiteral("Memo7"));
}

TEST_F(ComponentTest, CreateUniqueName) {
  auto* a = Make<rpttest::TrptMemoView>(report.get(), "Memo1");
  Make<rpttest::TrptMemoView>(report.get(), "Memo2");
  auto* fresh = Make<rpttest::TrptMemoView>(report.get());
  fresh->CreateUniqueName();
  EXPECT_EQ(fresh->Name(), QStringLiteral("Memo3"));

  // Numbering is per report, so a second report starts at Memo1 although the first already uses
  // it.
  TTestReport empty(nullptr);
  auto* first = Make<rpttest::TrptMemoView>(&empty);
  first->CreateUniqueName();
  EXPECT_EQ(first->Name(), QStringLiteral("Memo1"));

  // Many names: the search starts near their count.
  for (int i = 0; i < 20; ++i) Make<rpttest::TrptMemoView>(report.get())->CreateUniqueName();
  // Three memos and the twenty from the loop hold Memo1 to Memo23, which makes 24 the next number.
  auto* last = Make<rpttest::TrptMemoView>(report.get());
  last->CreateUniqueName();
  EXPECT_EQ(last->Name(), QStringLiteral("Memo24"));
  // Frees Memo1 and so leaves a hole in the numbering. Whether the next name fills the hole or
  // goes on counting is left open.
  a->SetName(QStringLiteral("Gone"));
  auto* gap = Make<rpttest::TrptMemoView>(report.get());
  gap->CreateUniqueName();
  EXPECT_EQ(report->FindObject(gap->Name()), gap);
  // Either nobody holds Memo1 or the new memo took it; an index still leading to the renamed memo
  // would fail here.
  EXPECT_EQ(report->FindObject(QStringLiteral("Memo1")) == nullptr ||
                report->FindObject(QStringLiteral("Memo1")) == gap,
            true);
}

// Thousands of objects, named, renamed, moved and freed: the name index
// and the report's lookup by name follow every change.
TEST_F(ComponentTest, NamesStayUniqueAndFoundInALargeReport) {
  auto* page = Make(report.get(), "Page1");
  auto* band = Make(page, "Band1");
  std::vector<rpttest::TrptMemoView*> memos;
  for (int i = 0; i < 3000; ++i) {
    memos.push_back(Make<rpttest::TrptMemoView>(band));
    memos.back()->CreateUniqueName();
  }
  // Named one after the other, as a search through all the names would.
  for (int i = 0; i < 3000; ++i) {
    // ASSERT stops at the first wrong name instead of reporting thousands of follow-up failures.
    ASSERT_EQ(memos[size_t(i)]->Name(), QStringLiteral("Memo%1").arg(i + 1));
    ASSERT_EQ(report->FindObject(QStringLiteral("memo%1").arg(i + 1)), memos[size_t(i)]);
  }
  // Index and number differ by one: memos[0] is Memo1, and the name it asks for belongs to
  // memos[2998].
  EXPECT_THROW(memos[0]->SetName(QStringLiteral("MEMO2999")), rpt::EDuplicateName);
  EXPECT_THROW(Make(page)->SetName(QStringLiteral("band1")), rpt::EDuplicateName);

  // Renamed: the new name leads to it, the old one is free.
  memos[1499]->SetName(QStringLiteral("Renamed"));
  EXPECT_EQ(report->FindObject(QStringLiteral("RENAMED")), memos[1499]);
  EXPECT_EQ(report->FindObject(QStringLiteral("Memo1500")), nullptr);
  memos[0]->SetName(QStringLiteral("Memo1500"));
  EXPECT_EQ(report->FindObject(QStringLiteral("Memo1500")), memos[0]);
  // Moved to another parent: still found, its name still taken.
  auto* other = Make(page, "Band2");
  // Moved out before the old band is deleted, so this memo alone survives the deletion.
  memos[10]->SetParent(other);
  EXPECT_EQ(report->FindObject(QStringLiteral("Memo11")), memos[10]);
  EXPECT_THROW(Make(page)->SetName(QStringLiteral("Memo11")), rpt::EDuplicateName);
  // Freed with their band: not found, their names free again.
  delete band;
  EXPECT_EQ(report->FindObject(QStringLiteral("Memo2")), nullptr);
  EXPECT_EQ(report->FindObject(QStringLiteral("Memo11")), memos[10]);
  auto* again = Make<rpttest::TrptMemoView>(other, "Memo2");
  EXPECT_EQ(report->FindObject(QStringLiteral("memo2")), again);
  auto* fresh = Make<rpttest::TrptMemoView>(other);
  fresh->CreateUniqueName();
  // Memo2 and Memo11 are the memo names still in use, so a generated name may be neither of them
  // in any letter case.
  EXPECT_NE(fresh->Name().compare(QStringLiteral("Memo2"), Qt::CaseInsensitive), 0);
  EXPECT_NE(fresh->Name().compare(QStringLiteral("Memo11"), Qt::CaseInsensitive), 0);
  EXPECT_EQ(report->FindObject(fresh->Name()), fresh);
}

// A tree may hold one name twice when an object owned elsewhere joins it:
// the first in pre-order is found, also once the order of the objects
// changes.
TEST_F(ComponentTest, FindObjectTakesTheFirstOfTwoNamesakes) {
  // A bare box as root, with no report above it, so the lookup has to work from any component of a
  // tree.
  auto root = std::make_unique<TTestBox>(nullptr);
  auto* left = Make(root.get(), "Left");
  auto* right = Make(root.get(), "Right");
  auto* first = Make(left, "Twin");
  // Named while it stands alone, where no other name can clash, and only then put into the tree.
  // That is how the namesake gets in.
  auto* second = new TTestBox(nullptr);
  second->SetName(QStringLiteral("twin"));
  second->SetParent(right);
  EXPECT_EQ(root->FindObject(QStringLiteral("TWIN")), first);
  // Puts Right before Left. The second twin now comes first in pre-order, so an answer remembered
  // from the lookup above would be wrong.
  root->Objects().Move(1, 0);
  EXPECT_EQ(root->FindObject(QStringLiteral("TWIN")), second);
  first->SetName(QStringLiteral("Single"));
  EXPECT_EQ(root->FindObject(QStringLiteral("Single")), first);
  EXPECT_EQ(root->FindObject(QStringLiteral("Twin")), second);
  // Takes the second twin along, and the other one is called Single by now, so no Twin remains.
  delete right;
  EXPECT_EQ(root->FindObject(QStringLiteral("Twin")), nullptr);
  EXPECT_EQ(root->FindObject(QStringLiteral("Left")), left);
}

TEST_F(ComponentTest, AnchorsFollowSizeChanges) {
  auto* parent = Make(report.get(), "P");
  parent->SetBounds(0, 0, 200, 100);
  auto* right = Make(parent, "R");
  right->SetBounds(150, 10, 20, 20);
  // Anchored right but not left, the box keeps its distance to the right edge and its width: 150 +
  // 118 = 268.
  right->SetAnchors(rpt::TrptAnchors{rpt::fraRight, rpt::fraTop});
  auto* stretch = Make(parent, "S");
  stretch->SetBounds(0, 0, 100, 20);
  // Anchored on opposite sides, the box stretches instead of moving: 100 + 118 = 218 wide, and
  // later 20 + 10 = 30 high.
  stretch->SetAnchors(rpt::TrptAnchors{rpt::fraLeft, rpt::fraRight, rpt::fraTop, rpt::fraBottom});
  auto* floating = Make(parent, "F");
  floating->SetBounds(50, 50, 10, 10);
  // With no anchors the box drifts by a share of the change: 50 + 100 = 150 across.
  floating->SetAnchors(rpt::TrptAnchors{});

  parent->SetWidth(200.01L);  // within 0.01: nothing moves
  EXPECT_EQ(right->Left(), 150);
  parent->SetWidth(318.01L);  // by 118: floating ones by Round(118 / 1.18) = 100
  // The parent did keep the small change, so this step counts from 200.01. Counted from 200 it
  // would give 268.01 and miss the tolerance.
  EXPECT_NEAR(double(right->Left()), 268, 1e-9);
  EXPECT_NEAR(double(stretch->Width()), 218, 1e-9);
  EXPECT_EQ(floating->Left(), 150);
  parent->SetHeight(110);
  EXPECT_NEAR(double(stretch->Height()), 30, 1e-9);
  EXPECT_EQ(right->Top(), 10);
  EXPECT_EQ(floating->Top(), 58);  // Round(10 / 1.18) = 8
}

TEST_F(ComponentTest, AlignChildrenPacksByTheirAlignment) {
  auto* band = Make(report.get(), "Band1");
  band->SetBounds(0, 0, 300, 50);
  // The bounds are starting positions only; the alignment has to move the views away from them.
  auto view = [&](const char* name, rpt::TrptAlign align, double left, double width) {
    auto* v = Make<rpttest::TrptView>(band, name);
    v->SetBounds(left, 0, width, 20);
    v->FAlign = align;
    return v;
  };
  // The left-aligned views are packed from the left edge: L1 goes to 0 and L2 follows at 10, the
  // width of L1.
  auto* l1 = view("L1", rpt::baLeft, 40, 10);
  auto* l2 = view("L2", rpt::baLeft, 80, 20);
  auto* r1 = view("R1", rpt::baRight, 200, 30);
  // Fills the gap left between the packed sides, from 10 + 20 = 30 up to R1 at 300 - 30 = 270,
  // which makes it 240 wide.
  auto* w = view("W", rpt::baWidth, 120, 5);
  auto* below = view("Below", rpt::baLeft, 90, 10);
  below->SetTop(30);  // no vertical overlap with the others
  // Centred in the band's width: (300 - 100) / 2 = 100.
  auto* center = view("C", rpt::baCenter, 0, 100);
  center->SetTop(60);
  auto* hidden = view("H", rpt::baHidden, 7, 1);
  // A grandchild of the band, so its size shows that the alignment goes on into the children.
  auto* inner = Make<rpttest::TrptView>(r1, "Inner");
  inner->FAlign = rpt::baClient;

  band->AlignChildren(false, rpt::TrptMirrorModes{});
  EXPECT_EQ(l1->Left(), 0);
  EXPECT_EQ(l2->Left(), 10);
  EXPECT_EQ(r1->Left(), 270);
  EXPECT_EQ(w->Left(), 30);
  EXPECT_EQ(w->Width(), 240);  // up to R1
  EXPECT_EQ(below->Left(), 0);
  EXPECT_EQ(center->Left(), 100);
  EXPECT_EQ(hidden->Left(), 7);
  EXPECT_EQ(inner->Width(), 30);  // aligned inside R1 afterwards
  EXPECT_EQ(inner->Height(), 20);
}

TEST_F(ComponentTest, HitTests) {
  auto* page = Make(report.get(), "Page1");
  page->SetBounds(0, 0, 500, 500);
  page->rpComponentStyle().Include(rpt::csAcceptsRptComponents);
  auto* a = Make(page, "A");
  a->SetBounds(10, 10, 100, 100);
  auto* b = Make(page, "B");
  b->SetBounds(50, 50, 100, 100);
  auto* line = Make(page, "Line");
  // A line without width can hardly be hit exactly, hence the tolerance: 303 still counts as on
  // the line at 300.
  line->SetBounds(300, 300, 0, 50);
  EXPECT_EQ(page->GetContainedComponent(60, 60), b);  // the last child first
  EXPECT_EQ(page->GetContainedComponent(20, 20), a);
  EXPECT_EQ(page->GetContainedComponent(303, 310), line);  // 4 pixels of tolerance
  // Where no child is hit the page answers for itself; outside the page the answer is null.
  EXPECT_EQ(page->GetContainedComponent(400, 400), page);
  EXPECT_EQ(page->GetContainedComponent(900, 900), nullptr);

  std::vector<TrptComponent*> inside;
  page->GetContainedComponents(rpt::rptMakeRect(0, 0, 200, 200), TTestBox::StaticClass(), &inside);
  // Found in child order, without the line, which lies outside the rectangle, and without the page
  // itself.
  EXPECT_EQ(inside, (std::vector<TrptComponent*>{a, b}));
}

TEST_F(ComponentTest, MirroringAndCopiesWithTheirOriginals) {
  auto* band = Make<rpttest::TrptBand>(report.get(), "Band1");
  band->SetBounds(0, 10, 300, 50);
  auto* box = Make(band, "Box1");
  box->SetBounds(20, 5, 30, 10);
  const rpt::TrptMirrorModes rtl{rpt::mcmRTLObjects, rpt::mcmBTTObjects};
  box->DoMirror(rtl);
  // Mirrored inside the parent's size: 300 - 20 - 30 = 250 across and 50 - 5 - 10 = 35 down. The
  // band's own top of 10 plays no part.
  EXPECT_EQ(box->Left(), 250);
  EXPECT_EQ(box->Top(), 35);
  box->DoMirror(rpt::TrptMirrorModes{rpt::mcmRTLObjects, rpt::mcmOnlyAllowed});
  // A second mirroring would have brought it back to 20.
  EXPECT_EQ(box->Left(), 250);  // neither selected nor allowed
  band->DoMirror(rtl);          // has children: not an object to move
  EXPECT_EQ(band->Left(), 0);

  auto* holder = Make(report.get(), "Holder");
  auto* inner = Make(holder, "Inner");
  inner->SetLeft(250);
  inner->FAliasName = QStringLiteral("Alias1");
  inner->FOriginalComponent = box;
  TTestReport other(nullptr);  // names are unique per report
  auto* copy = Make(&other, "Copy");
  // Unlike Assign, this brings the children along, each with its alias and the link to its
  // original.
  copy->AssignAllWithOriginals(holder);
  ASSERT_EQ(copy->Objects().Count(), 1);
  EXPECT_EQ(copy->Objects()[0]->FAliasName, QStringLiteral("Alias1"));
  // The link still leads to the very same box, not to a copy of it.
  EXPECT_EQ(copy->Objects()[0]->FOriginalComponent, box);
  EXPECT_EQ(copy->Objects()[0]->Left(), 250);
}

TEST_F(ComponentTest, FontInheritance) {
  auto* parent = Make(report.get(), "P");
  auto* child = Make(parent, "C");
  EXPECT_EQ(parent->Font()->Name(), QStringLiteral("Arial"));
  EXPECT_EQ(parent->Font()->Size(), 10);
  EXPECT_TRUE(child->ParentFont());
  // Changing a font directly cuts that component off from its own parent, while the child goes on
  // following it.
  parent->Font()->SetName(QStringLiteral("Times New Roman"));
  EXPECT_FALSE(parent->ParentFont());
  EXPECT_TRUE(child->ParentFont());
  EXPECT_EQ(child->Font()->Name(), QStringLiteral("Times New Roman"));
  // Only the size is set, yet the whole font is cut loose: later changes of the parent's font name
  // do not arrive either.
  child->Font()->SetSize(14);
  EXPECT_FALSE(child->ParentFont());
  parent->Font()->SetName(QStringLiteral("Courier New"));
  EXPECT_EQ(child->Font()->Name(), QStringLiteral("Times New Roman"));
  // Turning the inheritance on again takes over the parent's present font at once, not the one
  // last shared.
  child->SetParentFont(true);
  EXPECT_EQ(child->Font()->Name(), QStringLiteral("Courier New"));
}

TEST_F(ComponentTest, AssignCopiesThroughATemplate) {
  auto* src = Make(report.get(), "Src");
  src->FCount = 12;
  src->FCaption = QStringLiteral("copied");
  src->SetBounds(1, 2, 3, 4);
  // There to show that Assign copies the attributes only: the target gets no children and keeps
  // its own name.
  Make(src, "Child");
  auto* dst = Make(report.get(), "Dst");
  dst->Assign(src);
  EXPECT_EQ(dst->FCount, 12);
  EXPECT_EQ(dst->FCaption, QStringLiteral("copied"));
  EXPECT_EQ(dst->Height(), 4);
  EXPECT_EQ(dst->Objects().Count(), 0);
  EXPECT_EQ(dst->Name(), QStringLiteral("Dst"));
}

TEST_F(ComponentTest, AttributeDifference) {
  auto* band = Make<rpttest::TrptBand>(report.get(), "Band1");
  auto* tmpl = Make<rpttest::TrptBand>(report.get(), "Band2");
  band->SetBounds(0, 5, 100, 20);
  // The heights differ by 0.00005, which is below the tolerance, so no "h" is written.
  tmpl->SetBounds(0, 5, 100, 20.00005L);
  EXPECT_EQ(band->Diff(tmpl), QStringLiteral(" t=\"5\""));  // bands always carry "t"

  auto* a = Make(report.get(), "A");
  auto* b = Make(report.get(), "B");
  a->SetBounds(1.5, 0, 10, 10);
  b->SetBounds(0, 0, 10, 12);
  a->SetVisible(false);
  a->SetTag(3);
  a->Font()->SetName(QStringLiteral("A&B"));
  a->Font()->SetStyle(gfx::TFontStyles{gfx::fsBold, gfx::fsUnderline});
  // Only what differs is written: the tops and widths are equal and missing. The style is a bit
  // set, bold 1 plus underline 4, and the "&" in the font name is escaped.
  EXPECT_EQ(
      a->Diff(b).toStdString(),
      QStringLiteral(" l=\"1.5\" h=\"10\" Visible=\"0\" Font.Name=\"A&#38;B\" Font.Style=\"5\""
                     " ParentFont=\"0\" Tag=\"3\"")
          .toStdString());
  EXPECT_EQ(a->Diff(a), String());

  auto* nb = Make<rpttest::TrptNullBand>(report.get(), "Null1");
  // Without a template to compare with, the attributes are written out in full; for a null band
  // "l" and "t" close the line.
  const String all = nb->AllDiff(nullptr);
  EXPECT_TRUE(all.endsWith(QLatin1String(" l=\"0\" t=\"0\""))) << all.toStdString();
  EXPECT_TRUE(all.startsWith(QLatin1String("Left=\"0\""))) << all.toStdString();
}

TEST_F(ComponentTest, LoadErrorsEndInTheReportErrors) {
  auto* box = Make(report.get(), "Box1");
  rtl::TMemoryStream in;
  // Two separate errors: text where the Count property needs a number, and a child of an unknown
  // class.
  in.WriteBytes(QByteArray("<?xml version=\"1.0\"?><TTestBox Count=\"bad\"><TNope/></TTestBox>"));
  // Writing left the position at the end, so loading without this would find nothing to read.
  in.SetPosition(0);
  // Bad input does not throw here. The errors are gathered in the report, and its serializer is
  // unset again afterwards.
  box->LoadFromStream(in);
  EXPECT_EQ(report->Errors().Count(), 2) << report->Errors().Text().toStdString();
  EXPECT_EQ(report->Serializer, nullptr);
}

}  // namespace
