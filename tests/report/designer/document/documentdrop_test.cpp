// Items of the data tree dropped onto the page without a window: fields
// into the band under them or onto the page, captions above them, a
// dataset with its fields in a data band of its own, variables as text;
// and the drops that make nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/list.h"
#include "platform/rtl/stringlist.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/page.h"
#include "report/model/reportdatasets.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/userdataset.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

// What the tree holds: a dataset's node, its fields, a system variable.
enum TNode { nSamples, nName, nMoisture, nPageNumber };

class DocumentDrop : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    Samples = testsupport::AddUserDataSet(*Report, QStringLiteral("Samples"), {"Name", "Moisture"});
    Doc().CollectObjects(true);
  }
  // A drop of `nodes` with the outline's top-left at (left, top), each
  // object 80 wide and 20 high.
  TrptDataDrop Drop(const std::vector<TNode>& nodes, Extended left, Extended top) const {
    TrptDataDrop drop;
    for (TNode n : nodes) switch (n) {
        case nSamples:
          drop.Items.push_back({String(), Samples});
          break;
        case nName:
          drop.Items.push_back({QStringLiteral("<Samples.\"Name\">"), Samples});
          break;
        case nMoisture:
          drop.Items.push_back({QStringLiteral("<Samples.\"Moisture\">"), Samples});
          break;
        case nPageNumber:
          drop.Items.push_back({QStringLiteral("<Page#>"), nullptr});
          break;
      }
    drop.DataFields = nodes.front() != nPageNumber;
    drop.Left = left;
    drop.Top = top;
    drop.Width = 80;
    drop.Height = 20;
    return drop;
  }
  std::vector<TrptMemoView*> SelectedMemos() {
    std::vector<TrptMemoView*> out;
    for (int i = 0; i < Doc().SelectedObjects().Count(); ++i)
      out.push_back(dynamic_cast<TrptMemoView*>(Doc().SelectedObjects().Items(i)));
    return out;
  }

  TrptUserDataSet* Samples = nullptr;
};

TEST_F(DocumentDrop, DroppedItemsBecomeTextObjectsWhereTheyWereDropped) {
  struct Case {
    const char* what;
    std::vector<TNode> nodes;
    bool captions;
    Extended top;
    // The texts of the objects made, in order (a field's object shows its
    // field: "=Name").
    std::vector<const char*> made;
    // The parent of every object made: a band's name, or "new" for a data
    // band the drop made.
    const char* parent;
    // The first object's top in its parent.
    Extended placedTop;
  };
  const Case cases[] = {
      {"a field onto the title band", {nName}, false, 30, {"=Name"}, "ReportTitle1", 10},
      {"a field below the bands", {nName}, false, 200, {"=Name"}, "Page1", 200},
      {"a dataset with its fields below the bands",
       {nSamples, nName, nMoisture},
       false,
       300,
       {"=Name", "=Moisture"},
       "new",
       0},
      {"a field with its caption", {nName}, true, 500, {"=Name", "Name"}, "Page1", 520},
      {"a variable", {nPageNumber}, false, 600, {"[Page#]"}, "Page1", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int bands = Doc().Page()->Objects().Count();
    TrptDataDrop drop = Drop(c.nodes, 40, c.top);
    drop.InsertCaption = c.captions;
    ASSERT_TRUE(Doc().DropData(drop));
    const std::vector<TrptMemoView*> made = SelectedMemos();
    ASSERT_EQ(made.size(), c.made.size());
    TrptDataBand* band = nullptr;
    if (QLatin1String(c.parent) == QLatin1String("new")) {
      band = dynamic_cast<TrptMasterData*>(made[0]->Parent());
      ASSERT_NE(band, nullptr);
      EXPECT_EQ(band->DataSet(), Samples);
      EXPECT_DOUBLE_EQ(double(band->Top()), double(c.top));
      EXPECT_EQ(Doc().Page()->Objects().Count(), bands + 1);
      EXPECT_GE(Doc().Objects().IndexOf(band), 0);
    }
    for (size_t i = 0; i < made.size(); ++i) {
      ASSERT_NE(made[i], nullptr);
      const String text = made[i]->DataField().isEmpty() ? made[i]->Text().trimmed()
                                                         : QLatin1Char('=') + made[i]->DataField();
      EXPECT_EQ(text, QString::fromLatin1(c.made[i]));
      EXPECT_EQ(made[i]->DataSet(), made[i]->DataField().isEmpty() ? nullptr : Samples);
      EXPECT_EQ(made[i]->Parent()->Name(), band ? band->Name() : QString::fromLatin1(c.parent));
      EXPECT_GE(Doc().Objects().IndexOf(made[i]), 0);
    }
    EXPECT_DOUBLE_EQ(double(made[0]->Top()), double(c.placedTop));
    // Side by side in a row, or the caption just above its field.
    if (made.size() == 2) {
      const Extended apart =
          c.captions ? made[0]->AbsTop() - made[1]->AbsTop() : made[1]->Left() - made[0]->Left();
      EXPECT_DOUBLE_EQ(double(apart), c.captions ? 20.0 : 80.0);
    }
  }
}

TEST_F(DocumentDrop, ADatasetPrintedInADetailBandGetsADetailBandAgain) {
  auto* detail = new TrptDetailData(Report.get());
  detail->SetName(QStringLiteral("DetailData1"));
  detail->SetParent(Doc().Page());
  detail->SetBounds(0, 100, 700, 20);
  detail->SetDataSet(Samples);
  Doc().CollectObjects(true);
  ASSERT_TRUE(Doc().DropData(Drop({nSamples, nMoisture}, 40, 300)));
  auto* memo = SelectedMemos().at(0);
  ASSERT_NE(memo, nullptr);
  auto* band = dynamic_cast<TrptDetailData*>(memo->Parent());
  ASSERT_NE(band, nullptr);
  EXPECT_NE(band, detail);
  EXPECT_EQ(band->DataSet(), Samples);
}

// A user dataset whose "Measured" field holds dates with times of day.
class TDatedSamples : public TrptUserDataSet {
 public:
  using TrptUserDataSet::TrptUserDataSet;
  TrptFieldType GetFieldType(const String& index) override {
    return index == QLatin1String("Measured") ? fftDateTime : fftNumeric;
  }
};

// A date and time narrower than its value wraps its time under its date,
// out of the row's height: its object takes the whole value's width and
// the next one goes on after it.
TEST_F(DocumentDrop, ADroppedDateAndTimeIsAsWideAsItsWholeValue) {
  auto* dated = new TDatedSamples(Report.get());
  dated->SetName(QStringLiteral("Dated"));
  rtl::TStringList fields;
  fields.Add(QStringLiteral("Measured"));
  fields.Add(QStringLiteral("Moisture"));
  dated->SetFields(&fields);
  Report->DataSets()->Add(dated);
  TrptDataDrop drop;
  drop.Items = {{QStringLiteral("<Dated.\"Measured\">"), dated},
                {QStringLiteral("<Dated.\"Moisture\">"), dated}};
  drop.DataFields = true;
  drop.Left = 40;
  drop.Top = 200;
  drop.Width = 80;
  drop.Height = 20;
  ASSERT_TRUE(Doc().DropData(drop));
  const std::vector<TrptMemoView*> made = SelectedMemos();
  ASSERT_EQ(made.size(), 2u);
  ASSERT_EQ(made[0]->DataField(), QStringLiteral("Measured"));
  // The object's own font measures a value as the preview shows it.
  made[0]->SetText(rtl::DateTimeToStr(rtl::EncodeDateTime(2026, 12, 16, 19, 6, 39, 0)));
  EXPECT_GE(double(made[0]->Width()), double(made[0]->CalcWidth()));
  EXPECT_GT(double(made[0]->Width()), 80.0);
  EXPECT_DOUBLE_EQ(double(made[1]->Left() - made[0]->Left()), double(made[0]->Width()));
  EXPECT_DOUBLE_EQ(double(made[1]->Width()), 80.0);
}

TEST_F(DocumentDrop, DropsThatMakeNothingLeaveTheReportAndTheSelection) {
  testsupport::MessageBoxRecorder boxes;
  boxes.Record();
  TrptUserDataSet stray(nullptr);
  stray.SetName(QStringLiteral("Stray"));
  auto* memo = Find<TrptComponent>("Memo1");
  Doc().SelectedObjects().Clear();
  Doc().SelectedObjects().Add(memo);
  const size_t objects = Report->AllObjects().size();
  struct Case {
    const char* what;
    TrptDataDrop drop;
    int messages;
  };
  TrptDataDrop neither = Drop({nName}, 40, 200);
  neither.InsertField = false;
  TrptDataDrop foreign = Drop({nName}, 40, 200);
  foreign.Items[0].DataSet = &stray;
  const Case cases[] = {
      {"a field with neither its object nor a caption", neither, 0},
      {"a dataset's node alone", Drop({nSamples}, 40, 200), 0},
      {"a field of a dataset the report does not hold", foreign, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Messages.clear();
    EXPECT_FALSE(Doc().DropData(c.drop));
    EXPECT_EQ(Report->AllObjects().size(), objects);
    ASSERT_EQ(Doc().SelectedObjects().Count(), 1);
    EXPECT_EQ(Doc().SelectedObjects().Items(0), memo);
    EXPECT_EQ(boxes.Messages.size(), c.messages);
  }
}

}  // namespace
