// A results report as the application prints it (a title over the columns,
// a header row, one row per result, a page footer with the page count),
// exported to CSV, plain text and the OpenDocument spreadsheet and read
// back by Python's csv module, Python's OpenDocument reader and LibreOffice.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "platform/rtl/codepage.h"
#include "report/export/csvexport.h"
#include "report/export/odsexport.h"
#include "report/export/textexport.h"
#include "report/model/displayformat.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/exportdriver.h"
#include "tests/report/export/libreoffice.h"
#include "tests/report/export/odsreader.h"

namespace rpt {
namespace {

using testing::kReadSheets;
using testing::RunExport;
using testing::TestPage;
using testsupport::RunTool;

// Values are kept as the printed text, so the same strings serve as input and as the expected
// cells.
struct Result {
  const char* sample;
  const char* moisture;
  const char* measured;
};

// Chosen to strain the formats: the semicolon is the CSV separator used below, quotes have to be
// escaped there, < and & are markup in the spreadsheet's XML, and Ż lies outside ASCII.
const Result kPage1[] = {
    {"Pszenica; ozima \"A\"", "14.2", "12.12.2026"},
    {"Żyto <jare> & owies", "17.9", "13.12.2026"},
};
const Result kPage2[] = {
    {"Kukurydza", "9.5", "14.12.2026"},
};

// Height and font are the same for every cell, so that rows line up; the object is returned for
// settings that single cells need.
TrptMemoView* Memo(TestPage& page, double left, double top, double width, const char* text) {
  auto* memo = page.Add<TrptMemoView>(left, top, width, 20);
  memo->Font()->SetName(QStringLiteral("Arial"));
  memo->Font()->SetSize(10);
  memo->SetText(QString::fromUtf8(text));
  return memo;
}

void AddPage(std::vector<TestPage>& pages, const Result* rows, int count) {
  // The reference holds until the next page is added, as the vector may then move its elements.
  // The size is an A4 sheet at 96 pixels per inch.
  TestPage& page = pages.emplace_back(794, 1123);
  // The title is as wide as the three columns of 200 together, which makes it a cell spanning 3
  // columns in the spreadsheet.
  TrptMemoView* title = Memo(page, 0, 0, 600, "Results of moisture and temperature");
  title->Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  title->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  const char* headers[] = {"Sample", "Moisture %", "Measured"};
  for (int c = 0; c < 3; ++c) Memo(page, c * 200, 30, 200, headers[c]);
  // The numeric format turns a text such as 14.2 into a number cell of the spreadsheet; the date
  // format leaves its column as strings there.
  TrptFormat number;
  number.SetKind(fkNumeric);
  number.SetFormatStr(QStringLiteral("%2.1f"));
  number.SetDecimalSeparator(QStringLiteral("."));
  TrptFormat date;
  date.SetKind(fkDateTime);
  date.SetFormatStr(QStringLiteral("dd.mm.yyyy"));
  for (int r = 0; r < count; ++r) {
    // The header ends at 30 + 20 = 50, so the rows follow without a gap, at 50 and 70.
    const double top = 50 + r * 20;
    Memo(page, 0, top, 200, rows[r].sample);
    Memo(page, 200, top, 200, rows[r].moisture)->SetDisplayFormat(&number);
    Memo(page, 400, top, 200, rows[r].measured)->SetDisplayFormat(&date);
  }
  // The page is already in the vector, so its size is this page's number. The macro stays in the
  // text for the export to fill in.
  const QByteArray footer = "Page " + QByteArray::number(int(pages.size())) + " of [TotalPages#]";
  Memo(page, 0, 1000, 600, footer.constData());
}

std::vector<TestPage> ResultsReport() {
  std::vector<TestPage> pages;
  AddPage(pages, kPage1, 2);
  AddPage(pages, kPage2, 1);
  return pages;
}

class ResultsReportExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::GuiApp(); }
  // The code page is a setting of the whole process. Code page 1250 has the Polish letters of the
  // data, and the value returned here is put back in TearDown so that other tests do not inherit
  // it.
  void SetUp() override { previous = rtl::SetAnsiCodePage(1250); }
  void TearDown() override { rtl::SetAnsiCodePage(previous); }

  template <class Filter>
  std::unique_ptr<Filter> Make(const char* file) {
    std::unique_ptr<Filter> filter(TrptCustomExportFilter::CreateNoRegister<Filter>());
    filter->SetShowDialog(false);
    filter->SetFileName(dir.filePath(file));
    // These pages come from no prepared report, so the filter is told the count itself; the
    // footers then read "of 2".
    filter->SetTotalPages(2);
    return filter;
  }

  int previous = 0;
  QTemporaryDir dir;
  // Built anew for each test, so a test may add pages of its own.
  std::vector<TestPage> pages = ResultsReport();
};

// The cells a reader should find, page after page: title, header, results and footer. Title and
// footer fill the first column and leave two empty cells. That makes 5 rows for the first page and
// 4 for the second.
QJsonArray ExpectedRows() {
  QJsonArray rows;
  auto row = [&rows](const QString& a, const QString& b, const QString& c) {
    rows.append(QJsonArray{a, b, c});
  };
  const QString title = QStringLiteral("Results of moisture and temperature");
  int page = 0;
  for (const auto& results : {std::vector<Result>(std::begin(kPage1), std::end(kPage1)),
                              std::vector<Result>(std::begin(kPage2), std::end(kPage2))}) {
    ++page;
    row(title, "", "");
    row("Sample", "Moisture %", "Measured");
    for (const Result& r : results)
      row(QString::fromUtf8(r.sample), QString::fromUtf8(r.moisture),
          QString::fromUtf8(r.measured));
    row(QStringLiteral("Page %1 of 2").arg(page), "", "");
  }
  return rows;
}

// Python parses the file and prints it as JSON, whose ASCII escapes carry the letters through the
// pipe whatever its encoding. Blank lines are skipped. If the script fails, the expectation
// reports its output and an empty array comes back.
QJsonArray ReadCSV(const QString& file, const char* encoding) {
  const char* script =
      "import sys, csv, json\n"
      "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
      "    print(json.dumps([r for r in csv.reader(f, delimiter=';') if r]))\n";
  const auto result = RunTool(testsupport::SystemPython(), {"-c", script, file, encoding});
  EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
  return QJsonDocument::fromJson(result.out.toUtf8()).array();
}

TEST_F(ResultsReportExport, CSVInTheCodePageAndInUTF8) {
  auto csv = Make<TrptCSVExport>("results.csv");
  csv->SetSeparator(QStringLiteral(";"));
  ASSERT_TRUE(RunExport(*csv, pages));
  EXPECT_EQ(ReadCSV(dir.filePath("results.csv"), "cp1250"), ExpectedRows());

  // The same filter writes the same file again, so the second reading also shows that the first
  // export left nothing behind in it.
  csv->SetUTF8(true);
  ASSERT_TRUE(RunExport(*csv, pages));
  EXPECT_EQ(ReadCSV(dir.filePath("results.csv"), "utf-8"), ExpectedRows());
  // No macro reaches a cell.
  EXPECT_FALSE(testsupport::ReadAll(dir.filePath("results.csv")).contains("TotalPages"));
}

// A text object that knows the page count (as the prepared pages give it)
// fills the macro in itself; letter case does not matter.
TEST_F(ResultsReportExport, PageCountOfTheTextObject) {
  TestPage& page = pages.emplace_back(794, 1123);
  // The object's 7 must win over the 2 that Make gives the filter. The page is the last one, so
  // its text ends the file.
  Memo(page, 0, 0, 300, "of [totalpages#] pages")->FTotalPages = 7;
  auto csv = Make<TrptCSVExport>("count.csv");
  ASSERT_TRUE(RunExport(*csv, pages));
  EXPECT_TRUE(testsupport::ReadAll(dir.filePath("count.csv")).endsWith("of 7 pages\r\n"));
}

TEST_F(ResultsReportExport, PlainText) {
  auto text = Make<TrptSimpleTextExport>("results.txt");
  ASSERT_TRUE(RunExport(*text, pages));
  const QString out = rtl::AnsiToString(testsupport::ReadAll(dir.filePath("results.txt")));
  // A form feed separates the pages, and the empty piece after a closing one is dropped.
  const QStringList pagesText = out.split(u'\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pagesText.size(), 2);
  const QStringList lines = pagesText[0].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // Title, header, two results and the footer; the indexes below depend on these five lines.
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines[0].trimmed(), "Results of moisture and temperature");
  EXPECT_TRUE(
      lines[2].contains(QRegularExpression("^Pszenica; ozima \"A\" +14\\.2 +12\\.12\\.2026$")))
      << lines[2].toStdString();
  // The columns line up: each value starts where its header starts.
  EXPECT_EQ(lines[1].indexOf("Moisture"), lines[2].indexOf("14.2"));
  // Taken from the second result, so the alignment is checked on both rows.
  EXPECT_EQ(lines[1].indexOf("Measured"), lines[3].indexOf("13.12.2026"));
  EXPECT_EQ(lines.back().trimmed(), "Page 1 of 2");
}

TEST_F(ResultsReportExport, SpreadsheetValuesMergedCellsAndStyles) {
  auto ods = Make<TrptODSExport>("results.ods");
  // Page breaks and empty lines are turned off, so each sheet holds nothing but the printed rows
  // listed below.
  ods->SetExportPageBreaks(false);
  ods->SetEmptyLines(false);
  ASSERT_TRUE(RunExport(*ods, pages));
  const QString file = dir.filePath("results.ods");
  // Tests the archive itself first, apart from what the reader makes of its content.
  EXPECT_EQ(RunTool("unzip", {"-t", file}).exitCode, 0);
  const auto sheets = RunTool(testsupport::SystemPython(), {"-c", kReadSheets, file});
  ASSERT_EQ(sheets.exitCode, 0) << sheets.out.toStdString();
  // Numbers must arrive as float cells with their value and shown text, dates as strings. A title
  // or footer spans three columns, so two covered cells follow it.
  EXPECT_EQ(sheets.out.toStdString(),
            "sheet Page 1\n"
            "  string::Results of moisture and temperature span 3x1 bold / covered*2\n"
            "  string::Sample / string::Moisture % / string::Measured\n"
            "  string::Pszenica; ozima \"A\" / float:14.2:14.2 / string::12.12.2026\n"
            "  string::Żyto <jare> & owies / float:17.9:17.9 / string::13.12.2026\n"
            "  string::Page 1 of 2 span 3x1 / covered*2\n"
            "sheet Page 2\n"
            "  string::Results of moisture and temperature span 3x1 bold / covered*2\n"
            "  string::Sample / string::Moisture % / string::Measured\n"
            "  string::Kukurydza / float:9.5:9.5 / string::14.12.2026\n"
            "  string::Page 2 of 2 span 3x1 / covered*2\n");

  // Without LibreOffice the test is skipped from here on; the checks above have already run.
  if (!testing::LibreOfficeCSV(file, dir.path(), dir.filePath("lo-out"), 59))
    GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
  const QJsonArray firstSheet = ExpectedRows();
  QJsonArray expected;
  // The converted CSV holds the first sheet, so just the 5 rows of page 1 are expected out of the
  // 9.
  for (int i = 0; i < 5; ++i) expected.append(firstSheet[i]);
  EXPECT_EQ(ReadCSV(dir.filePath("lo-out/results.csv"), "utf-8"), expected);
}

}  // namespace
}  // namespace rpt
