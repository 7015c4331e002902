// The spreadsheet automation export driven by a report's prepared pages:
// the workbook of a finished export, a failed save in the report's errors
// and a cancelled export, which is neither done nor an error.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "report/export/exportprogress.h"
#include "report/export/xlsexport.h"
#include "report/model/messageboxes.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/process.h"
#include "tests/report/engine/preparedpages.h"

namespace rpt {
namespace {

// Shared setup: a registry file that lists Excel.Application, recorded message boxes, and an
// exporter with its dialog and pictures switched off. `pages`, `tmpl` and `report` are inherited,
// so the base SetUp has to run before they are used.
class XLSExportOfPreparedPages : public testsupport::PreparedPagesTest,
                                 protected testsupport::MessageBoxRecorder {
 protected:
  void SetUp() override {
    PreparedPagesTest::SetUp();
    // The environment belongs to the whole process: without the value kept here for TearDown,
    // later tests would be pointed at a file in a deleted folder.
    oldRegistry = qgetenv("KORVI_REGISTRY");
    testsupport::WriteAll(dir.filePath("registry"), "[HKEY_CLASSES_ROOT\\Excel.Application]\n");
    qputenv("KORVI_REGISTRY", QFile::encodeName(dir.filePath("registry")));
    Record();
    tmpl->Fill(pages, 2, 3);
    xls.reset(TrptCustomExportFilter::CreateNoRegister<TrptXLSExport>());
    xls->SetShowDialog(false);
    xls->SetExportPictures(false);
    xls->SetFileName(dir.filePath("report.xlsx"));
  }
  void TearDown() override { qputenv("KORVI_REGISTRY", oldRegistry); }

  QTemporaryDir dir;
  QByteArray oldRegistry;
  std::unique_ptr<TrptXLSExport> xls;
};

TEST_F(XLSExportOfPreparedPages, WorkbookOfEveryPage) {
  ASSERT_TRUE(pages->Export(xls.get()));
  // Blank rows and empty cells are left out, so the layout's spacing does not matter. repr shows a
  // line break inside a cell as a backslash and n, keeping each row on one line.
  const char* script =
      "import sys\n"
      "from openpyxl import load_workbook\n"
      "ws = load_workbook(sys.argv[1]).worksheets[0]\n"
      "for r in ws.iter_rows(values_only=True):\n"
      "    v = [x for x in r if x is not None]\n"
      "    if v: print(repr(v))\n";
  const auto r = testsupport::RunTool(testsupport::SystemPython(),
                                      {"-c", script, dir.filePath("report.xlsx")});
  // Seven lines in page order, matching Fill(pages, 2, 3) in SetUp: the title once, then Row 0.0
  // to Row 1.2.
  std::string expected = "['Moisture results']\n";
  for (int p = 0; p < 2; ++p)
    for (int row = 0; row < 3; ++row)
      expected += QStringLiteral("['Row %1.%2 <&\"> \u00fc\\nsecond line']\n")
                      .arg(p)
                      .arg(row)
                      .toStdString();
  EXPECT_EQ(r.out.toStdString(), expected);
  EXPECT_TRUE(report->Errors().Text().isEmpty());
}

TEST_F(XLSExportOfPreparedPages, FailedSaveIsAnErrorOfTheReport) {
  // Nothing creates the folder "missing", so the file cannot be created there.
  xls->SetFileName(dir.filePath("missing/report.xlsx"));
  EXPECT_FALSE(pages->Export(xls.get()));
  EXPECT_TRUE(report->Errors().Text().contains("SaveAs: Cannot create file"))
      << report->Errors().Text().toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/report.xlsx")));
}

// Stops at its first step.
class TStopAtOnce : public TrptExportProgress {
 public:
  void Execute(int, const rtl::String&, bool, bool) override {}
  void Tick() override {}
  bool Terminated() const override { return true; }
};

TEST_F(XLSExportOfPreparedPages, CancelledIsNeitherDoneNorAnError) {
  auto old = rptSetExportProgressFactory([] { return std::make_unique<TStopAtOnce>(); });
  const bool done = pages->Export(xls.get());
  // Put back before the checks, so the stopping progress serves this one export.
  rptSetExportProgressFactory(old);
  // A failed save returns false too; only the empty error list and the absence of messages tell a
  // cancel from it.
  EXPECT_FALSE(done);
  EXPECT_TRUE(report->Errors().Text().isEmpty()) << report->Errors().Text().toStdString();
  EXPECT_EQ(Messages, QStringList());
  EXPECT_FALSE(QFile::exists(dir.filePath("report.xlsx")));
}

}  // namespace
}  // namespace rpt
