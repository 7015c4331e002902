// Find and replace over the memos of the designed page without a window:
// the memos holding the text found one after another in the order of the
// document's objects, each alone selected, and replacing found exactly
// where the search finds, by one rule for ignoring case.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/rtl/list.h"
#include "report/designer/document/reportsearch.h"
#include "report/model/editors.h"
#include "report/model/memoview.h"
#include "report/model/shapeview.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;
using documenttest::DocumentTest;

class DocumentSearch : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    auto* title = Find<TrptComponent>("ReportTitle1");
    const char* texts[] = {"[Results.Moisture]", "Sample", "moisture %", "MOISTURE"};
    for (int i = 0; i < 4; ++i) {
      auto* memo = new TrptMemoView(Report.get());
      memo->SetName(QStringLiteral("Memo%1").arg(i + 2));
      memo->SetParent(title);
      memo->SetText(QString::fromLatin1(texts[i]));
    }
    // Not a memo: never found.
    auto* shape = new TrptShapeView(Report.get());
    shape->SetName(QStringLiteral("Moisture"));
    shape->SetParent(title);
    Doc().CollectObjects(true);
  }
  QString Selected() {
    if (Doc().SelectedObjects().Count() != 1)
      return QStringLiteral("<%1 selected>").arg(Doc().SelectedObjects().Count());
    return dynamic_cast<TrptComponent*>(Doc().SelectedObjects().Items(0))->Name();
  }
  // The memos in the order of the document's objects.
  QStringList MemoOrder() {
    QStringList names;
    for (int i = 0; i < Doc().Objects().Count(); ++i)
      if (auto* memo = dynamic_cast<TrptMemoView*>(Doc().Objects().Items(i))) names << memo->Name();
    return names;
  }
};

TEST_F(DocumentSearch, TheMemosHoldingTheTextAreFoundInTurnUntilTheListEnds) {
  struct Case {
    const char* Name;
    QString Text;
    bool CaseSensitive;
    QStringList Found;  // in the order the search finds them
  };
  const Case cases[] = {
      {"any case",
       QStringLiteral("moisture"),
       false,
       {QStringLiteral("Memo1"), QStringLiteral("Memo2"), QStringLiteral("Memo4"),
        QStringLiteral("Memo5")}},
      {"exact case", QStringLiteral("moisture"), true, {QStringLiteral("Memo4")}},
      {"nowhere", QStringLiteral("abc"), false, {}},
  };
  const QStringList order = MemoOrder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QStringList expected;
    for (const QString& name : order)
      if (c.Found.contains(name)) expected << name;
    Doc().CollectObjects(true);
    TrptReportSearch search(Doc());
    search.Text = c.Text;
    search.CaseSensitive = c.CaseSensitive;
    QStringList found;
    while (search.FindNextMemo()) {
      found << Selected();
      ASSERT_LE(found.size(), order.size());
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(search.Index, Doc().Objects().Count());
    // At the end the last memo found stays selected (the page when none).
    EXPECT_EQ(Selected(), expected.isEmpty() ? QStringLiteral("Page1") : expected.back());
    // No wrapping to the start.
    EXPECT_FALSE(search.FindNextMemo());
  }
}

TEST_F(DocumentSearch, ReplacingChangesExactlyWhatTheSearchFinds) {
  struct Case {
    const char* Name;
    QString Text;
    QString Search;
    bool MatchCase;
    QString Expected;  // every hit replaced by "R"
  };
  const QString kelvin(QChar(0x212A)), capitalSharpS(QChar(0x1E9E)), sharpS(QChar(0xDF));
  const Case cases[] = {
      {"any case: every case", QStringLiteral("Zebra ZEBRA zebra"), QStringLiteral("zebra"), false,
       QStringLiteral("R R R")},
      {"match case: the exact case only", QStringLiteral("Zebra ZEBRA zebra"),
       QStringLiteral("zebra"), true, QStringLiteral("Zebra ZEBRA R")},
      {"match case: not found", QStringLiteral("ZEBRA"), QStringLiteral("zebra"), true,
       QStringLiteral("ZEBRA")},
      {"any case: a Kelvin sign is a k", QStringLiteral("x") + kelvin, QStringLiteral("k"), false,
       QStringLiteral("xR")},
      {"match case: a Kelvin sign is no K", QStringLiteral("x") + kelvin, QStringLiteral("K"), true,
       QStringLiteral("x") + kelvin},
      {"any case: a capital sharp s is a sharp s", QStringLiteral("x") + capitalSharpS, sharpS,
       false, QStringLiteral("xR")},
  };
  auto* memo = Find<TrptMemoView>("Memo1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    memo->SetText(c.Text);
    TrptReportSearch search(Doc());
    search.Text = c.Search;
    search.ReplaceText = QStringLiteral("R");
    search.CaseSensitive = c.MatchCase;
    EXPECT_EQ(search.Holds(memo->Text()), c.Expected != c.Text);
    Doc().SelectedObjects().Clear();
    Doc().SelectedObjects().Add(memo);
    ASSERT_TRUE(search.ReplaceInSelectedMemo());
    EXPECT_EQ(memo->Text().trimmed(), c.Expected);
  }
  // Without a memo selected nothing is replaced.
  Doc().SelectedObjects().Clear();
  Doc().SelectedObjects().Add(Find<TrptComponent>("Moisture"));
  TrptReportSearch search(Doc());
  search.Text = QStringLiteral("x");
  EXPECT_FALSE(search.ReplaceInSelectedMemo());
}

}  // namespace
