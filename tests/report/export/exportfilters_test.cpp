// The table exports as filters: driven page by page, writing through their
// transport, and failing without leaving a file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/engine/exportloop.h"
#include "report/export/csvexport.h"
#include "report/export/exportprogress.h"
#include "report/export/odsexport.h"
#include "report/model/iotransport.h"
#include "report/model/shapeview.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/exportdriver.h"
#include "tests/report/fulldisktransport.h"

namespace rpt {
namespace {

using testing::RunExport;
using testing::TestPage;

// Two pages of coloured boxes.
std::vector<TestPage> BoxPages() {
  std::vector<TestPage> pages;
  // A colour holds red in its low byte, so the first page's boxes are red and the second's blue.
  const gfx::TColor colours[] = {0x0000FF, 0xFF0000};
  for (gfx::TColor colour : colours) {
    pages.emplace_back(794, 1123);
    for (int row = 0; row < 12; ++row)
      pages.back().Add<TrptShapeView>(0, row * 20, 200, 20)->SetColor(colour);
  }
  return pages;
}

// Keeps the folder, the filters and the failing transport for the whole test, so tests can work
// with plain pointers. Members go in reverse order of declaration, so the filters are destroyed
// before the folder is removed.
class TableExportFilter : public ::testing::Test {
 protected:
  template <class Filter>
  Filter* Make(const char* file) {
    auto* filter = TrptCustomExportFilter::CreateNoRegister<Filter>();
    filters.emplace_back(filter);
    filter->SetShowDialog(false);
    filter->SetFileName(dir.filePath(file));
    return filter;
  }
  void FailWrites(TrptCustomExportFilter* filter) {
    // The disk fills up after a few hundred bytes.
    transport = std::make_unique<testing::TFullDiskTransport>(300);
    // The filter gets a plain pointer while the fixture owns the transport. Call this once per
    // test: a second call would destroy the transport the first filter still points to.
    filter->SetIOTransport(transport.get());
  }

  QTemporaryDir dir;
  std::vector<std::unique_ptr<TrptCustomExportFilter>> filters;
  std::unique_ptr<TrptCustomIOTransport> transport;
};

TEST_F(TableExportFilter, SpreadsheetSheetPerPage) {
  auto* ods = Make<TrptODSExport>("boxes.ods");
  std::vector<TestPage> pages = BoxPages();
  ASSERT_TRUE(RunExport(*ods, pages));
  // A separate reader, Python's odf package, opens the finished file, so the check covers its
  // structure and not only its presence.
  const char* script =
      "import sys\n"
      "from odf.opendocument import load\n"
      "from odf.table import Table\n"
      "from odf.namespaces import TABLENS\n"
      "doc = load(sys.argv[1])\n"
      "print([t.getAttrNS(TABLENS, 'name') for t in doc.spreadsheet.getElementsByType(Table)])\n";
  const auto result =
      testsupport::RunTool(testsupport::SystemPython(), {"-c", script, dir.filePath("boxes.ods")});
  EXPECT_EQ(result.out.toStdString(), "['Page 1', 'Page 2']\n");
}

// Records the saving window's range and steps; cancels after `stopAfter`
// steps of it (0: never).
class TSavingProgress : public TrptExportProgress {
 public:
  explicit TSavingProgress(int stopAfter) : FStopAfter(stopAfter) {}
  void Execute(int maxValue, const rtl::String& message, bool showCancel, bool) override {
    // Only a window opened with this message counts as saving; ticks before it, or after a later
    // Execute with another message, add nothing.
    FSaving = message == QStringLiteral("Saving file...");
    if (FSaving) {
      Range = maxValue;
      EXPECT_TRUE(showCancel);
    }
  }
  void Tick() override { Steps += FSaving; }
  // With a limit of 1, the first saving tick brings Steps to 1 and this turns true; with 0 the
  // middle condition keeps it false however many steps pass.
  bool Terminated() const override { return FSaving && FStopAfter > 0 && Steps >= FStopAfter; }
  // Static because the factory makes the objects and hands them to the export, so the test reads
  // the figures without holding one. They outlive each run and must be reset before the next.
  static inline int Range = -1;
  static inline int Steps = 0;

 private:
  int FStopAfter;
  bool FSaving = false;
};

// Writing the sheets shows a step a sheet; a cancel there leaves no file,
// and an earlier file of the name as it was.
TEST_F(TableExportFilter, SpreadsheetSheetsShowProgressAndACancelWritesNothing) {
  for (int stopAfter : {0, 1, 2}) {
    SCOPED_TRACE(stopAfter);
    TSavingProgress::Range = -1;
    TSavingProgress::Steps = 0;
    auto old = rptSetExportProgressFactory(
        [stopAfter] { return std::make_unique<TSavingProgress>(stopAfter); });
    auto* ods = Make<TrptODSExport>("boxes.ods");
    testsupport::WriteAll(dir.filePath("boxes.ods"), "earlier");
    std::vector<TestPage> pages = BoxPages();
    if (stopAfter == 0) {
      EXPECT_TRUE(RunExport(*ods, pages));
      EXPECT_EQ(TSavingProgress::Steps, 2);  // the two pages' sheets
      EXPECT_NE(testsupport::ReadAll(dir.filePath("boxes.ods")), "earlier");
    } else {
      // A cancel reaches the caller as an exception, not as false, which RunExport keeps for a
      // refused start.
      EXPECT_THROW(RunExport(*ods, pages), EExportTerminated);
      EXPECT_EQ(TSavingProgress::Steps, stopAfter);
      EXPECT_EQ(testsupport::ReadAll(dir.filePath("boxes.ods")), "earlier");
    }
    EXPECT_EQ(TSavingProgress::Range, 3);
    // Hidden files are listed too, so a partial file left under a dot name would fail this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"boxes.ods"});
    rptSetExportProgressFactory(old);
  }
}

// A full disk stops the export with the reason; an earlier file of the
// name keeps its content and no partial file is left.
TEST_F(TableExportFilter, FailedSpreadsheetGoesOnToTheCaller) {
  auto* ods = Make<TrptODSExport>("boxes.ods");
  testsupport::WriteAll(dir.filePath("boxes.ods"), "earlier");
  FailWrites(ods);
  std::vector<TestPage> pages = BoxPages();
  try {
    RunExport(*ods, pages);
    FAIL() << "the full disk was not noticed";
  } catch (const rtl::EWriteError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot write file \"%1\": the disk is full")
                               .arg(dir.filePath("boxes.ods")));
  }
  EXPECT_EQ(testsupport::ReadAll(dir.filePath("boxes.ods")), "earlier");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"boxes.ods"});
}

TEST_F(TableExportFilter, FailedCSVPageLeavesNoFile) {
  auto* csv = Make<TrptCSVExport>("boxes.csv");
  FailWrites(csv);
  std::vector<TestPage> pages;
  // Forty pages of five boxes each: what is written for them must add up to more than the 300
  // bytes the transport takes, or nothing would fail.
  for (int p = 0; p < 40; ++p) {
    pages.emplace_back(794, 1123);
    for (int row = 0; row < 5; ++row) pages.back().Add<TrptShapeView>(0, row * 20, 200, 20);
  }
  EXPECT_THROW(RunExport(*csv, pages), rtl::EWriteError);
  EXPECT_FALSE(QFile::exists(dir.filePath("boxes.csv")));
}

TEST_F(TableExportFilter, NoOutputNoExport) {
  std::vector<TestPage> pages = BoxPages();
  auto* csv = Make<TrptCSVExport>("");
  // Make turns an empty name into the folder's own path, so the name has to be cleared here to be
  // really empty. DoStart then refuses and no page is handed over.
  csv->SetFileName(QString());
  EXPECT_FALSE(RunExport(*csv, pages));
  auto* ods = Make<TrptODSExport>("");
  ods->SetFileName(QString());
  EXPECT_FALSE(RunExport(*ods, pages));
  // A file the transport cannot create is told, with the reason.
  for (TrptCustomExportFilter* filter :
       {static_cast<TrptCustomExportFilter*>(csv), static_cast<TrptCustomExportFilter*>(ods)}) {
    // Both filters are used again after their refused start, now with a name whose folder does not
    // exist; this time the failure must come as an exception, not as false.
    filter->SetFileName(dir.filePath("missing/folder/boxes"));
    try {
      RunExport(*filter, pages);
      FAIL() << "no file, and nothing said";
    } catch (const rtl::EFCreateError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\": the folder does not exist")
                                 .arg(dir.filePath("missing/folder/boxes")));
    }
  }
}

}  // namespace
}  // namespace rpt
