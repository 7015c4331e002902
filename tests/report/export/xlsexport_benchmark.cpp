// The spreadsheet automation export of a 10,000-row results report by the
// fast transfer (as the application exports it) must take under a second:
// collecting the pages, building the grid, driving the spreadsheet server
// and writing the workbook.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/automation/sheetserver.h"
#include "platform/rtl/formatsettings.h"
#include "report/export/xlsexport.h"
#include "report/model/displayformat.h"
#include "report/model/memoview.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/exportdriver.h"

namespace rpt {
namespace {

using testing::TestPage;

constexpr int kRows = 10000;
constexpr int kRowsPerPage = 50;

std::vector<TestPage> LargeReport() {
  std::vector<TestPage> pages;
  TrptFormat number;
  number.SetKind(fkNumeric);
  number.SetFormatStr(QStringLiteral("%2.1f"));
  number.SetDecimalSeparator(QStringLiteral("."));
  TrptFormat date;
  date.SetKind(fkDateTime);
  for (int row = 0; row < kRows; ++row) {
    if (row % kRowsPerPage == 0) pages.emplace_back(794, 1123);
    TestPage& page = pages.back();
    const double top = 20 * (row % kRowsPerPage);
    auto memo = [&](double left, const QString& text, TrptFormat* format) {
      auto* m = page.Add<TrptMemoView>(left, top, 150, 20);
      m->Font()->SetName(QStringLiteral("Arial"));
      m->SetText(text);
      if (format) m->SetDisplayFormat(format);
    };
    memo(0, QStringLiteral("Sample %1").arg(row), nullptr);
    memo(150, QString::number(8 + (row % 120) / 10.0, 'f', 1), &number);
    memo(300, QString::number(-5 + (row % 300) / 10.0, 'f', 1), &number);
    memo(
        450,
        QStringLiteral("%1.12.2026 11:%2").arg(1 + row % 28).arg(row % 60, 2, 10, QLatin1Char('0')),
        &date);
  }
  return pages;
}

TEST(XLSExportBenchmark, TenThousandRowsUnderASecond) {
  testsupport::GuiApp();
  automation::RegisterSpreadsheetServer();
  QTemporaryDir dir;
  const QByteArray oldRegistry = qgetenv("KORVI_REGISTRY");
  testsupport::WriteAll(dir.filePath("registry"), "[HKEY_CLASSES_ROOT\\Excel.Application]\n");
  qputenv("KORVI_REGISTRY", QFile::encodeName(dir.filePath("registry")));
  rtl::TFormatSettings settings = rtl::TFormatSettings::Invariant();
  settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  rtl::TFormatSettingsOverride scope(settings);
  std::vector<TestPage> pages = LargeReport();

  double best = 1e9;
  const QString file = dir.filePath("large.xlsx");
  for (int round = 0; round < 3; ++round) {
    std::unique_ptr<TrptXLSExport> xls(TrptCustomExportFilter::CreateNoRegister<TrptXLSExport>());
    xls->SetShowDialog(false);
    xls->SetFileName(file);
    xls->SetWysiwyg(false);
    xls->SetBackground(false);
    xls->SetPageBreaks(false);
    xls->SetEmptyLines(false);
    xls->SetExportEMF(false);
    xls->SetTruncateLongTexts(false);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(testing::RunExport(*xls, pages));
    best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
  }
  std::printf("10,000 rows by fast transfer: %.0f ms\n", best);
  qputenv("KORVI_REGISTRY", oldRegistry);

  // Every row arrived, the last one with its values.
  const char* script =
      "import sys\n"
      "from openpyxl import load_workbook\n"
      "ws = load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
      "rows = [r for r in ws.iter_rows(values_only=True) if any(v is not None for v in r)]\n"
      "print(len(rows), rows[-1][0], rows[-1][1], rows[-1][3].isoformat(' '))\n";
  const auto r = testsupport::RunTool(testsupport::SystemPython(), {"-c", script, file});
  EXPECT_EQ(r.out.trimmed().toStdString(), "10000 Sample 9999 11.9 2026-12-04 11:39:00");
  EXPECT_LT(best, 1000);
}

}  // namespace
}  // namespace rpt
