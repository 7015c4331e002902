// Aggregate calls found in the footers of a page and fed rows by hand: the
// five functions, resets, running totals, hidden bands, vertical columns
// and blocks kept together across a page end.
#include "report/engine/aggregates.h"

#include <gtest/gtest.h>

#include <vector>

#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/model/variables.h"
#include "tests/report/engine/stretchtesting.h"

using namespace rpt;

namespace {

// The tests play the part of the engine for a list of aggregate items. Memos with calls are put in
// footers, AddItems collects the calls from the page, rows are fed in one by one and the values
// are read back for a given footer. The collecting has to come after the memos, and any variables
// they name, are in place. Row amounts reach the list through the report's value callback, which
// answers with the fixture's current Amount.
class Aggregates : public rpttest::StretchTestBase {
 protected:
  void SetUp() override {
    StretchTestBase::SetUp();
    Master = AddBand<TrptMasterData>("MasterData1", 100, 20);
    Footer = AddBand<TrptFooter>("Footer1", 140, 20);
    PageFooter = AddBand<TrptPageFooter>("PageFooter1", 900, 20);
    // This link makes the master band the one that calls in Footer are counted over when they name
    // no band.
    Master->FFooter = Footer;
    Page->FHSubBands = {Master};
    List = std::make_unique<TrptAggregateList>(Report.get());
    Report->OnGetValue = [this](const String& name, Variant& value) {
      if (name == u"Amount") value = Amount;
    };
  }
  // Outputs one row of the master band with `amount`.
  void Row(const Variant& amount) {
    // The amount has to be set first, because adding the row evaluates the expression, which asks
    // the callback for Amount at that moment.
    Amount = amount;
    List->AddValue(Master);
  }
  // The flags are those of a call's third argument: 1 counts hidden bands and 2 keeps the value
  // through a reset. They are part of the lookup, so SUM(Amount) and SUM(Amount,,2) are separate
  // items.
  Variant Sum(TrptBand* parent, int flags = 0) {
    return List->GetValue(parent, 0, QStringLiteral("SUM"), QStringLiteral("Amount"), nullptr,
                          flags);
  }

  TrptMasterData* Master = nullptr;
  TrptFooter* Footer = nullptr;
  TrptPageFooter* PageFooter = nullptr;
  std::unique_ptr<TrptAggregateList> List;
  Variant Amount;
};

TEST_F(Aggregates, CallsAreFoundInFootersWithTheirBandAndFlags) {
  auto* master2 = AddBand<TrptMasterData>("MasterData2", 400, 20);
  // The third call has blanks around its arguments and a quoted band name; it must be tied to
  // MasterData2, not to the footer's own master band.
  AddMemo(Footer, "Total", 0, 0, 100, 20,
          "Sum [SUM(Amount)], rows [COUNT(MasterData1)], mean [ AVG( Amount , 'MasterData2' ) ]");
  // The empty second argument means the default band, and the commas still count, so 2 is read as
  // the flags. The quoted 'SUM(x)' is a string and must not become an item.
  AddMemo(Footer, "Running", 100, 0, 100, 20, "[MAX(<Amount> * (1 + 2), , 2)] ['SUM(x)']");
  // Total here is the report variable set below, not the memo of that name. Its text COUNT() is
  // searched in turn and gives an item.
  AddMemo(Footer, "ByName", 200, 0, 100, 20, "[Total]");
  // The variable's text names the variable itself, so the search has to stop by itself and find no
  // call.
  AddMemo(Footer, "Loop", 300, 0, 100, 20, "[Loop]");
  AddMemo(PageFooter, "PageMin", 0, 0, 100, 20, "<<MIN(Amount, MasterData1, 1)>>")
      ->SetExpressionDelimiters(QStringLiteral("<<,>>"));
  AddMemo(Master, "InData", 0, 0, 100, 20, "[SUM(Amount)]");  // not a footer
  AddMemo(Footer, "Plain", 400, 0, 100, 20, "[SUM(Amount)]")->SetAllowExpressions(false);
  Report->Variables()->SetVariables(QStringLiteral("Total"), Variant(QStringLiteral("COUNT()")));
  Report->Variables()->SetVariables(QStringLiteral("Loop"), Variant(QStringLiteral("<Loop> + 1")));

  List->AddItems(Page);
  const struct {
    const char* Call;
    TrptAggregateFunction Function;
    const char* Expression;
    TrptBand* Band;
    TrptBand* Parent;
    bool CountInvisible, DontReset;
  } expected[] = {
      {"SUM(Amount)", agSum, "Amount", Master, Footer, false, false},
      {"COUNT(MasterData1)", agCount, "", Master, Footer, false, false},
      {"AVG( Amount , 'MasterData2' )", agAvg, "Amount", master2, Footer, false, false},
      {"MAX(<Amount> * (1 + 2), , 2)", agMax, "<Amount> * (1 + 2)", Master, Footer, false, true},
      {"COUNT()", agCount, "", Master, Footer, false, false},  // through the variable
      {"MIN(Amount, MasterData1, 1)", agMin, "Amount", Master, PageFooter, true, false},
  };
  // The exact count also shows that the quoted string, the looping variable, the data band's memo
  // and the memo with expressions switched off added nothing.
  ASSERT_EQ(List->Count(), int(std::size(expected)));
  for (int i = 0; i < List->Count(); ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.Call);
    TrptAggregateItem* item = List->Items(i);
    EXPECT_EQ(item->FOriginalName, QString::fromLatin1(e.Call));
    EXPECT_EQ(item->FAggregateFunction, e.Function);
    EXPECT_EQ(item->FExpression, QString::fromLatin1(e.Expression));
    EXPECT_EQ(item->FBand, e.Band);
    EXPECT_EQ(item->FParentBand, e.Parent);
    EXPECT_EQ(item->FCountInvisibleBands, e.CountInvisible);
    EXPECT_EQ(item->FDontReset, e.DontReset);
    EXPECT_EQ(item->FIsPageFooter, e.Parent == PageFooter);
  }
}

TEST_F(Aggregates, EachFunctionOverRowsWithNullAndTrue) {
  AddMemo(Footer, "All", 0, 0, 100, 20,
          "[SUM(Amount)] [AVG(Amount)] [MIN(Amount)] [MAX(Amount)] [COUNT(MasterData1)]");
  List->AddItems(Page);
  auto value = [&](const char* name) {
    // COUNT takes a band instead of an expression, so its item is stored with an empty one and has
    // to be looked up that way.
    return List->GetValue(Footer, 0, QString::fromLatin1(name),
                          name == std::string("COUNT") ? String() : QStringLiteral("Amount"),
                          nullptr, 0);
  };
  for (const char* name : {"SUM", "AVG", "MIN", "MAX", "COUNT"})
    EXPECT_EQ(value(name), Variant(0)) << name << ": no rows give 0, not Null";

  // Null is skipped and True is 1, so the sum is 3 + 5 + 1 + 7 = 16 over four values and the
  // average is 4. COUNT counts rows, not values, and gives 5.
  for (const Variant& v : {Variant(3), Variant(5), rtl::Null(), Variant(true), Variant(7)}) Row(v);
  EXPECT_EQ(value("SUM"), Variant(16)) << "True counts as 1";
  EXPECT_EQ(value("AVG"), Variant(4)) << "Null is left out of sum and count";
  EXPECT_EQ(value("MIN"), Variant(1));
  EXPECT_EQ(value("MAX"), Variant(7));
  EXPECT_EQ(value("COUNT"), Variant(5));
  // The lookup by text ignores letter case and surrounding blanks.
  EXPECT_EQ(List->GetValue(Footer, QStringLiteral(" max(amount) "), 0), Variant(7))
      << "by call text";
  // Null means that the band has no such item, while an item without rows gives 0.
  EXPECT_TRUE(
      List->GetValue(PageFooter, 0, QStringLiteral("SUM"), QStringLiteral("Amount"), nullptr, 0)
          .IsNull())
      << "no such call in that band";

  // Takes back the last row, whose value was 7: 16 - 7 = 9.
  List->DeleteValue(Master);
  EXPECT_EQ(value("SUM"), Variant(9)) << "the last row taken back";
  List->Reset(Footer);
  EXPECT_EQ(value("SUM"), Variant(0));
}

TEST_F(Aggregates, RunningTotalsHiddenBandsAndTwoFootersWithOneCall) {
  auto* group = AddBand<TrptGroupHeader>("GroupHeader1", 80, 20);
  auto* groupFooter = AddBand<TrptGroupFooter>("GroupFooter1", 120, 20);
  // These links place the master band inside the group, so that calls in the group's footer are
  // counted over the master's rows.
  group->FFooter = groupFooter;
  group->FSubBands = {group};
  Master->FGroup = group;
  AddMemo(groupFooter, "InGroup", 0, 0, 100, 20, "[SUM(Amount)] [SUM(Amount,,2)]");
  AddMemo(Footer, "InFooter", 0, 0, 100, 20, "[SUM(Amount)] [SUM(Amount,,1)]");
  List->AddItems(Page);
  ASSERT_EQ(List->Count(), 4);

  Row(1);
  Row(2);
  EXPECT_EQ(Sum(groupFooter), Variant(3));
  // Resets the items of this footer alone, and among them not the one with flag 2. After the next
  // row the group total is 10, while the running total and the report footer both stand at 1 + 2 +
  // 10 = 13.
  List->Reset(groupFooter);  // the group footer printed
  Row(10);
  EXPECT_EQ(Sum(groupFooter), Variant(10)) << "the group total starts again";
  EXPECT_EQ(Sum(groupFooter, 2), Variant(13)) << "the running total goes on";
  EXPECT_EQ(Sum(Footer), Variant(13)) << "the footer's own item was not reset";

  Master->SetVisible(false);
  Row(100);
  EXPECT_EQ(Sum(Footer), Variant(13)) << "a hidden band's row is not counted";
  EXPECT_EQ(Sum(Footer, 1), Variant(113)) << "unless the call counts hidden bands";

  // Unlike Reset, this also sets running totals to 0. Item 3 is the group footer's running total,
  // as the calls of Footer, the band created earlier, come first in the list.
  List->ClearValues();  // between the passes
  EXPECT_EQ(Sum(groupFooter, 2), Variant(0)) << "the final pass starts running totals at 0";
  EXPECT_TRUE(List->Items(3)->FDontReset) << "the flag itself stays";
}

TEST_F(Aggregates, PageFooterTotalsTakeAKeptBlockOnTheNextPage) {
  AddMemo(PageFooter, "PageSum", 0, 0, 100, 20, "[SUM(Amount)]");
  AddMemo(Footer, "Sum", 0, 0, 100, 20, "[SUM(Amount)]");
  List->AddItems(Page);
  Row(1);
  Row(2);
  // From here on rows are held back from page footer items, while other footers add them at once:
  // 1 + 2 = 3 on the page, 33 in the report footer.
  List->StartKeep();
  Row(30);  // the block moves to the next page
  EXPECT_EQ(Sum(PageFooter), Variant(3)) << "the page the block leaves";
  EXPECT_EQ(Sum(Footer), Variant(33)) << "only page footers hold rows back";
  // The reset must come before EndKeep. The old page's 3 is cleared, then the held 30 is added to
  // the new page, and with 400 that makes 430. The other way round, the 30 would be wiped with the
  // old total.
  List->Reset(PageFooter);
  List->EndKeep();
  Row(400);
  EXPECT_EQ(Sum(PageFooter), Variant(430)) << "the next page has the block's rows";
}

TEST_F(Aggregates, VerticalColumnsKeepTheirOwnValues) {
  AddMemo(Footer, "Sum", 0, 0, 100, 20, "[SUM(Amount)]");
  List->AddItems(Page);
  // Column 1 gets 10 twice and ends at 20, column 2 gets 20 once and column 3 gets 30. Column 4
  // never has a row and reads as 0, not Null.
  for (int column : {1, 2, 1, 3}) {
    Amount = Variant(column * 10);
    List->AddValue(Master, column);
  }
  auto sum = [&](int column) {
    return List->GetValue(Footer, column, QStringLiteral("SUM"), QStringLiteral("Amount"), Master,
                          0);
  };
  EXPECT_EQ(sum(1), Variant(20));
  EXPECT_EQ(sum(2), Variant(20));
  EXPECT_EQ(sum(3), Variant(30));
  EXPECT_EQ(sum(4), Variant(0));
  // Reset takes no column number; it is given the band alone and clears the value kept for column
  // 1 as well.
  List->Reset(Footer);
  EXPECT_EQ(sum(1), Variant(0));
}

}  // namespace
