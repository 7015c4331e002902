/*
 * Builds the small report each test starts from, opens it in a headless designer and leaves the
 * document unmodified with no steps to undo. The objects are made from the report down to the
 * memo, and the designer comes last, once there are pages to load. A test then edits the report
 * and calls Changed to turn the edit into an undo step.
 */
#include "tests/report/designer/document/documentfixture.h"

#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/datapage.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/guiapp.h"

namespace documenttest {

using namespace rpt;

void DocumentTest::SetUp() {
  testsupport::GuiApp();
  rptStartLibrary();
  Report = std::make_unique<TrptReport>(nullptr);
  Report->EngineOptions()->NewSilentMode = simSilent;
  auto* data = new TrptDataPage(Report.get());
  data->SetName(QStringLiteral("Data"));
  auto* page = new TrptReportPage(Report.get());
  page->SetName(QStringLiteral("Page1"));
  page->SetDefaults();
  auto* title = new TrptReportTitle(Report.get());
  title->SetName(QStringLiteral("ReportTitle1"));
  title->SetParent(page);
  title->SetBounds(0, 20, 700, 40);
  auto* memo = new TrptMemoView(Report.get());
  memo->SetName(QStringLiteral("Memo1"));
  memo->SetParent(title);
  memo->SetBounds(10, 5, 200, 20);
  memo->SetText(QStringLiteral("Moisture"));
  Designer = std::make_unique<TrptHeadlessDesigner>(Report.get());
  Designer->ReloadPages(-2);
  Doc().ResetHistory();
  Doc().SetModified(false);
  // Records the untouched report as the state the first undo returns to. It must follow the reset,
  // and it counts as no step itself: UndoSteps is still 0.
  Doc().RecordChange();
}

void DocumentTest::TearDown() {
  // The designer was made on the report's plain pointer, so it goes before the report it works on.
  Designer.reset();
  Report.reset();
}

void DocumentTest::Changed() {
  Doc().SetModified(true);
  Doc().RecordChange();
}

}  // namespace documenttest
