// The spreadsheet automation export driving the program's own spreadsheet
// server: a results report as the application exports it, read back by
// Python's openpyxl and by LibreOffice; cancelling, a failed save and a
// machine without a registered spreadsheet program.
#include "report/export/xlsexport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/formatsettings.h"
#include "platform/shell/shell.h"
#include "report/engine/exportloop.h"
#include "report/export/exportprogress.h"
#include "report/library/librarystart.h"
#include "report/model/displayformat.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/exportdriver.h"
#include "tests/report/export/libreoffice.h"
#include "tests/report/export/xlsxreader.h"

namespace rpt {
namespace {

using testing::RunExport;
using testing::TestPage;
using testsupport::RunTool;

struct Result {
  const char* sample;
  const char* moisture;     // "%2.1f", decimal point
  const char* temperature;  // "%2.1f", decimal comma, blank thousands
  const char* measured;     // date and time
};

const Result kPage1[] = {
    {"Pszenica ozima", "14.2", "-1,5", "12.12.2026 11:16"},
    {"Żyto jare", "17.9", "1 021,0", "13.12.2026 08:05"},
};
const Result kPage2[] = {
    {"Kukurydza", "9.5", "20,25", "14.12.2026 17:40"},
};

TrptMemoView* Memo(TestPage& page, double left, double top, double width, double height,
                   const char* text) {
  auto* memo = page.Add<TrptMemoView>(left, top, width, height);
  memo->Font()->SetName(QStringLiteral("Arial"));
  memo->Font()->SetSize(10);
  memo->SetText(QString::fromUtf8(text));
  return memo;
}

void SetFormat(TrptMemoView* memo, TrptFormatKind kind, const char* format,
               const char* decimal = "", const char* thousand = "") {
  TrptFormat f;
  f.SetKind(kind);
  f.SetFormatStr(QString::fromUtf8(format));
  f.SetDecimalSeparator(QString::fromUtf8(decimal));
  f.SetThousandSeparator(QString::fromUtf8(thousand));
  memo->SetDisplayFormat(&f);
}

// The application's results report: a framed bold title over four
// columns, a header row and one row per result.
void AddPage(std::vector<TestPage>& pages, const Result* rows, int count) {
  TestPage& page = pages.emplace_back(794, 1123);
  TrptMemoView* title = Memo(page, 0, 0, 600, 30, "Results of moisture and temperature");
  title->Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  title->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  const char* headers[] = {"Sample", "Moisture %", "Temperature", "Measured"};
  for (int c = 0; c < 4; ++c) Memo(page, c * 150, 30, 150, 20, headers[c]);
  for (int r = 0; r < count; ++r) {
    const double top = 50 + r * 20;
    Memo(page, 0, top, 150, 20, rows[r].sample);
    SetFormat(Memo(page, 150, top, 150, 20, rows[r].moisture), fkNumeric, "%2.1f", ".");
    SetFormat(Memo(page, 300, top, 150, 20, rows[r].temperature), fkNumeric, "%2.2f", ",", " ");
    SetFormat(Memo(page, 450, top, 150, 20, rows[r].measured), fkDateTime, "dd.mm.yyyy hh:nn");
  }
}

std::vector<TestPage> ResultsReport() {
  std::vector<TestPage> pages;
  AddPage(pages, kPage1, 2);
  AddPage(pages, kPage2, 1);
  return pages;
}

// Day.month.year dates, decimal point, comma lists.
rtl::TFormatSettings Settings() {
  rtl::TFormatSettings s = rtl::TFormatSettings::Invariant();
  s.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  s.DateSeparator = u'.';
  s.ListSeparator = u',';
  return s;
}

class XLSExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rptStartLibrary();
  }
  void SetUp() override {
    oldRegistry = qgetenv("KORVI_REGISTRY");
    Register(true);
  }
  void TearDown() override { qputenv("KORVI_REGISTRY", oldRegistry); }

  // Leaves the spreadsheet program listed as its server lists itself, or
  // has the user's registry file remove it.
  void Register(bool program) {
    const QString file = dir.filePath("registry");
    testsupport::WriteAll(file, program ? "" : "[-HKEY_CLASSES_ROOT\\Excel.Application]\n");
    qputenv("KORVI_REGISTRY", QFile::encodeName(file));
  }

  // The filter as the application sets it up, page breaks on.
  std::unique_ptr<TrptXLSExport> Make(const QString& file) {
    std::unique_ptr<TrptXLSExport> f(TrptCustomExportFilter::CreateNoRegister<TrptXLSExport>());
    f->SetShowDialog(false);
    f->SetFileName(file);
    f->SetWysiwyg(false);
    f->SetBackground(false);
    f->SetEmptyLines(false);
    f->SetExportEMF(false);
    f->SetTruncateLongTexts(false);
    return f;
  }

  std::string Read(const QString& file) {
    const auto r = RunTool(testsupport::SystemPython(), {"-c", testing::kReadWorkbook, file});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    return r.out.toStdString();
  }

  QByteArray oldRegistry;
  QTemporaryDir dir;
  rtl::TFormatSettingsOverride settings{Settings()};
  std::vector<TestPage> pages = ResultsReport();
};

const char kFastWorkbook[] =
    "22.75 / text:Results of moisture and temperature bold frame:lrtb / - / - / -\n"
    "15.25 / text:Sample / text:Moisture % / text:Temperature / text:Measured\n"
    "15.25 / text:Pszenica ozima / number:14.2 [0.0] / number:-1.5 [0.00] / "
    "date:2026-12-12 11:16:00 [dd.mm.yyyy hh:mm]\n"
    "15.25 / text:Żyto jare / number:17.9 [0.0] / number:1021 [0.00] / "
    "date:2026-12-13 08:05:00 [dd.mm.yyyy hh:mm]\n"
    "22.75 / text:Results of moisture and temperature bold frame:lrtb / - / - / -\n"
    "15.25 / text:Sample / text:Moisture % / text:Temperature / text:Measured\n"
    "15.25 / text:Kukurydza / number:9.5 [0.0] / number:20.25 [0.00] / "
    "date:2026-12-14 17:40:00 [dd.mm.yyyy hh:mm]\n"
    "merged A1:D1 A5:D5\n"
    "breaks 5\n";

TEST_F(XLSExport, FastTransferValuesNumbersDatesMergesHeightsFormatsAndBreaks) {
  const QString file = dir.filePath("results.xlsx");
  auto xls = Make(file);
  ASSERT_TRUE(RunExport(*xls, pages));
  EXPECT_EQ(Read(file), kFastWorkbook);
}

// A decimal comma with no thousands separator of its own, as the Polish
// and Russian templates have it, under a locale that groups thousands with
// the comma: the numbers keep their decimals.
TEST_F(XLSExport, ADecimalCommaIsNoThousandsSeparator) {
  std::vector<TestPage> one;
  TestPage& page = one.emplace_back(794, 1123);
  SetFormat(Memo(page, 0, 0, 150, 20, "18,5"), fkNumeric, "%.1f", ",");
  SetFormat(Memo(page, 150, 0, 150, 20, "-2,4"), fkNumeric, "%.1f", ",");
  const QString file = dir.filePath("comma.xlsx");
  auto xls = Make(file);
  ASSERT_TRUE(RunExport(*xls, one));
  EXPECT_EQ(Read(file), "15.25 / number:18.5 [0.0] / number:-2.4 [0.0]\nmerged \nbreaks \n");
}

// Cell by cell, the values go over as the texts the report shows and the
// program reads numbers and dates in them as a user's typing would be;
// number formats come only from the fast transfer, and row heights are not
// rounded to quarter points.
TEST_F(XLSExport, CellByCellTransfer) {
  const QString file = dir.filePath("cells.xlsx");
  auto xls = Make(file);
  xls->SetFastExport(false);
  ASSERT_TRUE(RunExport(*xls, pages));
  std::string expected = kFastWorkbook;
  for (const char* format : {" [0.0]", " [0.00]"})
    for (size_t at; (at = expected.find(format)) != std::string::npos;)
      expected.erase(at, strlen(format));
  // "-1,5" and "1 021,0" are not numbers in a decimal-point locale.
  for (auto [from, to] :
       {std::pair{"number:-1.5", "text:-1,5"}, std::pair{"number:1021", "text:1 021,0"},
        std::pair{"number:20.25", "text:20,25"}})
    expected.replace(expected.find(from), strlen(from), to);
  for (auto [from, to] : {std::pair{"22.75 /", "22.8137 /"}, std::pair{"15.25 /", "15.2091 /"}})
    for (size_t at; (at = expected.find(from)) != std::string::npos;)
      expected.replace(at, strlen(from), to);
  EXPECT_EQ(Read(file), expected);
}

TEST_F(XLSExport, LibreOfficeReadsTheWorkbook) {
  const QString file = dir.filePath("results.xlsx");
  auto xls = Make(file);
  ASSERT_TRUE(RunExport(*xls, pages));
  const auto text = testing::LibreOfficeCSV(file, dir.path(), dir.filePath("lo-out"), 59);
  if (!text) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
  const QString csv = QString::fromUtf8(*text);
  EXPECT_EQ(csv.split(u'\n', Qt::SkipEmptyParts).join(u'\n').toStdString(),
            "Results of moisture and temperature;;;\n"
            "Sample;Moisture %;Temperature;Measured\n"
            "Pszenica ozima;14.2;-1.50;12.12.2026 11:16\n"
            "Żyto jare;17.9;1021.00;13.12.2026 08:05\n"
            "Results of moisture and temperature;;;\n"
            "Sample;Moisture %;Temperature;Measured\n"
            "Kukurydza;9.5;20.25;14.12.2026 17:40");
}

// The workbook is an Office Open XML one, so its file is *.xlsx.
TEST_F(XLSExport, FileIsNamedForItsFormat) {
  auto xls = Make(dir.filePath("results.xls"));
  ASSERT_TRUE(RunExport(*xls, pages));
  EXPECT_FALSE(QFile::exists(dir.filePath("results.xls")));
  EXPECT_TRUE(QFile::exists(dir.filePath("results.xlsx")));
  EXPECT_EQ(xls->FileName(), dir.filePath("results.xlsx"));
  EXPECT_EQ(xls->DefaultExt(), ".xlsx");
}

// With OpenAfterExport the program is left visible with the saved
// workbook, which the desktop opens; otherwise nothing is opened.
TEST_F(XLSExport, OpenAfterExportShowsTheWorkbook) {
  QStringList opened;
  auto old = shell::SetShellOpenHook([&](const shell::TShellOpenRequest& r) {
    opened << r.FileName;
    return true;
  });
  for (bool open : {false, true}) {
    auto xls = Make(dir.filePath("shown.xls"));
    xls->SetOpenAfterExport(open);
    ASSERT_TRUE(RunExport(*xls, pages));
  }
  shell::SetShellOpenHook(old);
  EXPECT_EQ(opened, QStringList{dir.filePath("shown.xlsx")});
}

// A bare file name is saved in the current folder.
TEST_F(XLSExport, BareFileNameGoesToTheCurrentFolder) {
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  auto xls = Make(QStringLiteral("bare.xlsx"));
  const bool done = RunExport(*xls, pages);
  QDir::setCurrent(old);
  ASSERT_TRUE(done);
  EXPECT_TRUE(QFile::exists(dir.filePath("bare.xlsx")));
}

// Forty merged ranges, more than one reference text holds, are all merged;
// a text taller than a sheet row can be fills rows of the sheet's 409
// points and more.
TEST_F(XLSExport, ManyMergesAndATallRow) {
  std::vector<TestPage> many;
  TestPage& page = many.emplace_back(794, 2000);
  for (int r = 0; r < 40; ++r) Memo(page, 0, r * 20, 300, 20, "merged");
  Memo(page, 150, 1600, 150, 20, "split");
  Memo(page, 0, 800, 300, 700, "tall");
  auto xls = Make(dir.filePath("merges.xlsx"));
  ASSERT_TRUE(RunExport(*xls, many));
  const std::string out = Read(dir.filePath("merges.xlsx"));
  // The tall text is two cells high: a cell is at most 537.835 pixels,
  // 409 points.
  EXPECT_NE(out.find("merged A10:B10 A11:B11"), std::string::npos) << out;
  EXPECT_NE(out.find(" A1:B1 "), std::string::npos) << out;
  EXPECT_NE(out.find(" A39:B39 A3:B3 A40:B40 A41:B42 A4:B4"), std::string::npos) << out;
  EXPECT_NE(out.find("409 / text:tall"), std::string::npos) << out;
}

// Picture objects are pasted where they stand, at their size; without
// ExportPictures only the texts go over.
TEST_F(XLSExport, Pictures) {
  TestPage& page = pages.front();
  auto* view = page.Add<TrptPictureView>(600, 50, 138, 69);
  gfx::TBitmap bitmap;
  bitmap.SetSize(138, 69);
  bitmap.Canvas()->Brush()->SetColor(gfx::clRed);
  bitmap.Canvas()->FillRect(gfx::Rect(0, 0, 138, 69));
  view->Picture()->SetGraphic(&bitmap);
  // The cell of each picture's corner, and its size on the sheet in pixels.
  const char* script =
      "import sys, re, zipfile\n"
      "from openpyxl import load_workbook\n"
      "ws = load_workbook(sys.argv[1]).worksheets[0]\n"
      "names = zipfile.ZipFile(sys.argv[1]).namelist()\n"
      "xml = ''.join(zipfile.ZipFile(sys.argv[1]).read(n).decode() for n in names\n"
      "              if n.startswith('xl/drawings/drawing'))\n"
      "sizes = re.findall(r'<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"', xml)\n"
      "for i, (cx, cy) in zip(ws._images, sizes):\n"
      "    a = i.anchor._from\n"
      "    print(a.col, a.row, round(int(cx) / 9525), round(int(cy) / 9525))\n";
  for (bool fast : {true, false}) {
    for (bool pictures : {true, false}) {
      SCOPED_TRACE(::testing::Message() << fast << pictures);
      const QString file = dir.filePath("pictures.xlsx");
      auto xls = Make(file);
      xls->SetFastExport(fast);
      xls->SetExportPictures(pictures);
      ASSERT_TRUE(RunExport(*xls, pages));
      const auto r = RunTool(testsupport::SystemPython(), {"-c", script, file});
      // Column E, row 3 (0-based 4 and 2); 138 by 69 pixels at 1/1.38.
      EXPECT_EQ(r.out.toStdString(), pictures ? "4 2 133 67\n" : "");
    }
  }
}

// A report without objects gives an empty workbook by either transfer.
TEST_F(XLSExport, EmptyReport) {
  std::vector<TestPage> empty;
  empty.emplace_back(794, 1123);
  for (bool fast : {true, false}) {
    auto xls = Make(dir.filePath("empty.xlsx"));
    xls->SetFastExport(fast);
    ASSERT_TRUE(RunExport(*xls, empty)) << fast;
    EXPECT_EQ(Read(dir.filePath("empty.xlsx")), "merged \nbreaks \n") << fast;
  }
}

// Cancels once the given number of steps were made.
class TCancellingProgress : public TrptExportProgress {
 public:
  explicit TCancellingProgress(int steps) : FSteps(steps) {}
  void Execute(int, const rtl::String& message, bool showCancel, bool) override {
    Messages.push_back(showCancel ? message : message + QStringLiteral(" (no cancel)"));
  }
  void Tick() override { --FSteps; }
  bool Terminated() const override { return FSteps <= 0; }
  static inline std::vector<rtl::String> Messages;

 private:
  int FSteps;
};

// Cancelling at any phase stops the export: no file, and the abort the
// report treats as the user's own ending.
TEST_F(XLSExport, CancellingWritesNoFile) {
  for (bool fast : {true, false}) {
    for (int steps : {1, 8, 15}) {
      SCOPED_TRACE(::testing::Message() << (fast ? "fast" : "cell by cell") << ", " << steps);
      auto old = rptSetExportProgressFactory(
          [steps] { return std::make_unique<TCancellingProgress>(steps); });
      const QString file = dir.filePath("cancelled.xlsx");
      auto xls = Make(file);
      xls->SetFastExport(fast);
      EXPECT_THROW(RunExport(*xls, pages), EExportTerminated);
      rptSetExportProgressFactory(old);
      EXPECT_FALSE(QFile::exists(file));
      EXPECT_EQ(QDir(dir.path()).entryList({"cancelled*"}, QDir::Files), QStringList());
    }
  }
  // Without cancelling, the progress goes through every phase.
  TCancellingProgress::Messages.clear();
  auto old =
      rptSetExportProgressFactory([] { return std::make_unique<TCancellingProgress>(1000000); });
  auto xls = Make(dir.filePath("done.xlsx"));
  ASSERT_TRUE(RunExport(*xls, pages));
  rptSetExportProgressFactory(old);
  EXPECT_EQ(QStringList(TCancellingProgress::Messages.begin(), TCancellingProgress::Messages.end())
                .join(u'|')
                .toStdString(),
            "Setting up rows - 1|Setting up rows - 2|Setting up columns|Setting up styles|"
            "Exporting objects|Setting up styles - 1|Setting up styles - 2|Data formats|"
            "Setting up styles - 3|Saving file... (no cancel)");
  EXPECT_TRUE(QFile::exists(dir.filePath("done.xlsx")));
}

TEST_F(XLSExport, FailedSaveIsReportedAndLeavesNoFile) {
  const QString file = dir.filePath("missing/results.xlsx");
  auto xls = Make(file);
  try {
    RunExport(*xls, pages);
    FAIL() << "the export did not fail";
  } catch (const rtl::EDispatchError& e) {
    EXPECT_TRUE(e.Message().startsWith("SaveAs: Cannot create file")) << e.Message().toStdString();
    EXPECT_NE(e.Message().indexOf("missing/results.xlsx"), -1) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
}

TEST_F(XLSExport, NoSpreadsheetProgramRegistered) {
  Register(false);
  const QString file = dir.filePath("results.xlsx");
  auto xls = Make(file);
  try {
    RunExport(*xls, pages);
    FAIL() << "the export did not fail";
  } catch (const rtl::EDispatchError& e) {
    EXPECT_EQ(e.Message(), "Invalid class string. Excel.Application");
  }
  EXPECT_FALSE(QFile::exists(file));
}

// As text every value keeps its text and no number format is set; long
// texts are cut to 900 characters only when asked.
TEST_F(XLSExport, AsTextAndLongTexts) {
  TestPage& page = pages.emplace_back(794, 1123);
  Memo(page, 0, 0, 600, 20, QByteArray(1000, 'x').constData());
  auto xls = Make(dir.filePath("text.xlsx"));
  xls->SetAsText(true);
  xls->SetTruncateLongTexts(true);
  ASSERT_TRUE(RunExport(*xls, pages));
  const std::string out = Read(dir.filePath("text.xlsx"));
  EXPECT_EQ(out.find("number:"), std::string::npos) << out;
  EXPECT_EQ(out.find("date:"), std::string::npos) << out;
  EXPECT_NE(out.find("text:14.2 /"), std::string::npos) << out;
  EXPECT_NE(out.find("text:" + std::string(900, 'x') + " /"), std::string::npos);

  xls->SetTruncateLongTexts(false);
  ASSERT_TRUE(RunExport(*xls, pages));
  EXPECT_NE(Read(dir.filePath("text.xlsx")).find("text:" + std::string(1000, 'x') + " /"),
            std::string::npos);
}

TEST(XLSNumberFormat, FromDisplayFormats) {
  struct Row {
    const char* name;
    const char* display;
    const char* sheet;
  } rows[] = {
      {"fixed, two decimals", "%2.2f", "0.00"},
      {"fixed, none", "%2f", "0"},
      {"integer", "%d", "#"},
      {"integer with decimals", "%2.2d", "#.##"},
      {"money, thousands", "%2.2m", "#,##0.00"},
      {"number, thousands, one decimal", "%.1n", "#,##0.0"},
      {"other kinds have none", "%g", ""},
      {"empty", "", ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(rptXLSNumberFormat(QString::fromUtf8(r.display)), r.sheet) << r.name;
}

}  // namespace
}  // namespace rpt
