// What a running report holds: its tree and what its objects' published
// properties name, on its own thread, while it is marked running.
#include "report/model/reportinuse.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/script/scriptobjects.h"

namespace {

using namespace rpt;

TEST(ReportInUse, ARunningReportHoldsItsTreeAndWhatItsObjectsNameOnItsOwnThread) {
  TrptReportBase report(nullptr);
  auto* page = new TrptReportPage(&report);
  auto* band = new TrptMasterData(page);
  auto* memo = new TrptMemoView(band);
  memo->SetName(QStringLiteral("Memo1"));
  TrptUserDataSet data(nullptr);
  band->SetDataSet(&data);
  TrptMemoView apart(nullptr);
  // A page apart whose memo went to the band: freeing it frees the memo.
  TrptReportPage owner(nullptr);
  (new TrptMemoView(&owner))->SetParent(band);
  TrptUserDataSet unused(nullptr);
  rtl::TStringList list;
  TrptReportBase other(nullptr);
  auto* otherMemo = new TrptMemoView(new TrptReportPage(&other));

  const rtl::TObject* held[] = {&report, page, band, memo, &data, &owner};
  const rtl::TObject* apartObjects[] = {&apart, &unused, &list, &other, otherMemo};
  for (const rtl::TObject* o : held) EXPECT_FALSE(rptHeldByRunningReport(o));
  EXPECT_NO_THROW(sc::CheckNotInUse(memo, "clear"));
  {
    const TrptReportInUse running(&report);
    EXPECT_TRUE(rptReportInUse(&report));
    EXPECT_FALSE(rptReportInUse(&other));
    for (const rtl::TObject* o : held)
      EXPECT_TRUE(rptHeldByRunningReport(o)) << o->ClassName().toStdString();
    for (const rtl::TObject* o : apartObjects)
      EXPECT_FALSE(rptHeldByRunningReport(o)) << o->ClassName().toStdString();
    try {
      sc::CheckNotInUse(memo, "clear");
      ADD_FAILURE() << "the memo was cleared";
    } catch (const rtl::EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot clear Memo1: it is in use by the report"));
    }
    // Another thread runs reports of its own.
    bool seenElsewhere = true;
    std::thread([&] { seenElsewhere = rptHeldByRunningReport(memo); }).join();
    EXPECT_FALSE(seenElsewhere);
    { const TrptReportInUse nested(&report); }
    EXPECT_TRUE(rptHeldByRunningReport(memo));  // the outer mark still holds
    band->SetDataSet(nullptr);
    EXPECT_FALSE(rptHeldByRunningReport(&data));
  }
  for (const rtl::TObject* o : held) EXPECT_FALSE(rptHeldByRunningReport(o));
  EXPECT_NO_THROW(sc::CheckNotInUse(memo, "clear"));
}

}  // namespace
