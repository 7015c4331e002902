// The start of the report library without windows, in a program of its
// own: before it none of the library's services is in place, after it each
// is, a second start changes nothing, and a report prepares its pages and
// exports them.
#include "report/library/librarystart.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/export/csvexport.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"

namespace {

using namespace rpt;

TEST(LibraryStart, InstallsEveryWindowlessServiceOnce) {
  testsupport::GuiApp();
  const TrptLibraryServices& services = rptLibraryServices();
  ASSERT_FALSE(services.empty());
  for (const TrptLibraryService& s : services) EXPECT_FALSE(s.Installed()) << s.Name;
  EXPECT_EQ(&rptStartLibrary(), &services);
  for (const TrptLibraryService& s : services) EXPECT_TRUE(s.Installed()) << s.Name;
  rptStartLibrary();
  for (const TrptLibraryService& s : services) EXPECT_TRUE(s.Installed()) << s.Name;

  // A report made after the start prepares its page and exports it.
  TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  auto* page = new TrptReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetParent(&report);
  auto* title = new TrptReportTitle(&report);
  title->SetName(QStringLiteral("ReportTitle1"));
  title->SetParent(page);
  title->SetBounds(0, 0, 700, 20);
  auto* memo = new TrptMemoView(&report);
  memo->SetName(QStringLiteral("Memo1"));
  memo->SetParent(title);
  memo->SetBounds(0, 0, 300, 18);
  memo->SetText(QStringLiteral("Moisture [1 + 1]"));
  ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text().toStdString();
  EXPECT_EQ(report.PreviewPages()->Count(), 1);

  QTemporaryDir dir;
  std::unique_ptr<TrptCSVExport> csv(TrptCustomExportFilter::CreateNoRegister<TrptCSVExport>());
  csv->SetShowDialog(false);
  csv->SetShowProgress(false);
  csv->SetFileName(dir.filePath(QStringLiteral("title.csv")));
  ASSERT_TRUE(report.Export(csv.get())) << report.Errors().Text().toStdString();
  EXPECT_TRUE(
      testsupport::ReadAll(dir.filePath(QStringLiteral("title.csv"))).contains("Moisture 2"));
}

}  // namespace
