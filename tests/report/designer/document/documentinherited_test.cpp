// Objects of a report made over a parent report put back to the parent's
// state without a window: only objects from the parent change, a band
// alone or with the objects inside it, and the report's own objects stay.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/rtl/list.h"
#include "report/model/bandkinds.h"
#include "report/model/editors.h"
#include "report/model/memoview.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

// The fixture's report saved as the parent; the designed report made over
// it, with a memo of its own on the inherited title band.
class DocumentInherited : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    Report->SaveToFile(Dir.filePath(QStringLiteral("parent.re3")));
    // Reading the parent replaces the report's objects.
    Designer->Lock();
    Report->SetFileName(Dir.filePath(QStringLiteral("child.re3")));
    Report->SetParentReport(QStringLiteral("parent.re3"));
    ASSERT_NE(Find<TrptMemoView>("Memo1"), nullptr) << "read from the parent";
    auto* own = new TrptMemoView(Report.get());
    own->SetName(QStringLiteral("Own"));
    own->SetParent(Find<TrptComponent>("ReportTitle1"));
    own->SetBounds(300, 5, 100, 20);
    own->SetText(QStringLiteral("Own text"));
    Designer->ReloadReport();
  }
  void Select(const std::vector<const char*>& names) {
    Doc().SelectedObjects().Clear();
    for (const char* name : names) Doc().SelectedObjects().Add(Find<TrptComponent>(name));
  }
  // Memo1's text, left and word wrap, the title's height and the own
  // memo's text.
  struct State {
    QString MemoText;
    double MemoLeft;
    bool MemoWraps;
    double TitleHeight;
    QString OwnText;
    bool operator==(const State&) const = default;
  };
  State Now() {
    return {Find<TrptMemoView>("Memo1")->Text().trimmed(),
            double(Find<TrptComponent>("Memo1")->Left()), Find<TrptMemoView>("Memo1")->WordWrap(),
            double(Find<TrptComponent>("ReportTitle1")->Height()),
            Find<TrptMemoView>("Own")->Text().trimmed()};
  }
  void Edit() {
    Find<TrptMemoView>("Memo1")->SetText(QStringLiteral("Changed"));
    Find<TrptComponent>("Memo1")->SetLeft(77);
    // Off its default: the parent's value is the default one.
    Find<TrptMemoView>("Memo1")->SetWordWrap(false);
    Find<TrptComponent>("ReportTitle1")->SetHeight(90);
    Find<TrptMemoView>("Own")->SetText(QStringLiteral("Own changed"));
  }

  QTemporaryDir Dir;
};

TEST_F(DocumentInherited, OnlyTheParentsObjectsGoBackAndABandTakesItsInnerObjectsOnRequest) {
  const State parent{QStringLiteral("Moisture"), 10, true, 40, QStringLiteral("Own changed")};
  const State edited{QStringLiteral("Changed"), 77, false, 90, QStringLiteral("Own changed")};
  struct Case {
    const char* Name;
    std::vector<const char*> Selected;
    bool WithChildren;
    bool Reset;
    State After;
  };
  const Case cases[] = {
      {"an inherited memo",
       {"Memo1"},
       false,
       true,
       {parent.MemoText, 10, true, 90, edited.OwnText}},
      {"the report's own memo", {"Own"}, false, false, edited},
      {"own and inherited",
       {"Own", "Memo1"},
       false,
       true,
       {parent.MemoText, 10, true, 90, edited.OwnText}},
      {"the band alone",
       {"ReportTitle1"},
       false,
       true,
       {edited.MemoText, 77, false, 40, edited.OwnText}},
      {"the band with its objects", {"ReportTitle1"}, true, true, parent},
  };
  EXPECT_TRUE(Doc().Inherited());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit();
    ASSERT_EQ(Now(), edited);
    Select(c.Selected);
    EXPECT_EQ(Doc().FirstSelectedFromParent(), std::string(c.Selected.front()) != "Own");
    EXPECT_EQ(Doc().ResetToParent(c.WithChildren), c.Reset);
    const State after = Now();
    EXPECT_EQ(after.MemoText, c.After.MemoText);
    EXPECT_EQ(after.MemoLeft, c.After.MemoLeft);
    EXPECT_EQ(after.MemoWraps, c.After.MemoWraps);
    EXPECT_EQ(after.TitleHeight, c.After.TitleHeight);
    EXPECT_EQ(after.OwnText, c.After.OwnText);
    // The own memo is still in the band.
    EXPECT_EQ(Find<TrptComponent>("Own")->Parent(), Find<TrptComponent>("ReportTitle1"));
  }
}

TEST_F(DocumentInherited, AReportWithoutAParentHasNothingToReset) {
  Report->SetParentReport(QString());
  Designer->ReloadReport();
  EXPECT_FALSE(Doc().Inherited());
  Edit();
  Select({"Memo1", "ReportTitle1"});
  EXPECT_FALSE(Doc().FirstSelectedFromParent());
  EXPECT_FALSE(Doc().ResetToParent(true));
  EXPECT_EQ(Find<TrptMemoView>("Memo1")->Text().trimmed(), QStringLiteral("Changed"));
}

}  // namespace
