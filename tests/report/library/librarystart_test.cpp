// The start of the report library without windows, in a program of its
// own: before it none of the library's services is in place, after it each
// is, a second start changes nothing, and a report prepares its pages and
// exports them. A later start puts back what a test took out or the
// library's end freed, and leaves a test double where it stands.
#include "report/library/librarystart.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/export/csvexport.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/registration.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/objects/checkboxview.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"

namespace {

using namespace rpt;

bool OnPalette(const rtl::TClassInfo* cls) {
  const TrptObjectCollection& palette = GetObjectRegistry();
  for (int i = 0; i < palette.Count(); ++i)
    if (palette.GetObjectItem(i)->ClassRef == cls) return true;
  return false;
}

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

// Fixtures start the library again and again, between cases that swap a
// service for a double or end the library: each start leaves every
// service in place, and a double standing in stays.
TEST(LibraryStart, StartingAgainPutsBackWhatIsGoneAndKeepsADouble) {
  testsupport::GuiApp();
  const TrptLibraryServices& services = rptStartLibrary();
  const auto allInstalled = [&](const char* when) {
    for (const TrptLibraryService& s : services) EXPECT_TRUE(s.Installed()) << s.Name << when;
  };

  // A case took the engine out and did not put it back.
  TrptEngineFactories factories = rptEngineFactories();
  TrptEngineFactories without = factories;
  without.Engine = nullptr;
  rptSetEngineFactories(without);
  rptStartLibrary();
  allInstalled(" after the engine was taken out");

  // A case put in an engine of its own: the start leaves it.
  int made = 0;
  TrptEngineFactories counting = rptEngineFactories();
  counting.Engine = [&made, real = factories.Engine](TrptReport* report) {
    ++made;
    return real(report);
  };
  rptSetEngineFactories(counting);
  rptStartLibrary();
  { TrptReport report(nullptr); }
  EXPECT_EQ(made, 1);
  rptSetEngineFactories(factories);

  // The library ended (its shared variables, string table and add-on
  // objects' registrations freed) and started again, twice.
  for (int round = 0; round < 2; ++round) {
    rptFinalize();
    EXPECT_EQ(rptSharedVariables(), nullptr);
    rptStartLibrary();
    allInstalled(" after the library's end and a new start");
    EXPECT_TRUE(OnPalette(TrptCheckBoxView::StaticClass()))
        << "the add-on objects are on the palette again";
  }
}

}  // namespace
