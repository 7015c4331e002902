// The table exports as filters: driven page by page, writing through their
// transport, and failing without leaving a file behind.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/export/csvexport.h"
#include "report/export/odsexport.h"
#include "report/model/iotransport.h"
#include "report/model/shapeview.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/exportdriver.h"

namespace rpt {
namespace {

using testing::RunExport;
using testing::TestPage;

// A file stream whose disk fills up after a few hundred bytes.
class TFullDiskStream : public rtl::TFileStream {
 public:
  using rtl::TFileStream::TFileStream;
  rtl::Int64 Write(const void* buffer, rtl::Int64 count) override {
    if (Position() + count > 300) throw rtl::EWriteError(QStringLiteral("No space left on device"));
    return rtl::TFileStream::Write(buffer, count);
  }
};

class TFullDiskTransport : public TrptIOTransportFile {
 public:
  using TrptIOTransportFile::TrptIOTransportFile;
  rtl::TStream* DoCreateStream(String& fullFilePath, const String&) override {
    return new TFullDiskStream(fullFilePath, rtl::fmCreate);
  }
};

class TSilentReport : public TrptReportBase {
 public:
  using TrptReportBase::TrptReportBase;
  TrptSilentMode SilentMode() const override { return simSilent; }
};

// Two pages of coloured boxes.
std::vector<TestPage> BoxPages() {
  std::vector<TestPage> pages;
  const gfx::TColor colours[] = {0x0000FF, 0xFF0000};
  for (gfx::TColor colour : colours) {
    pages.emplace_back(794, 1123);
    for (int row = 0; row < 12; ++row)
      pages.back().Add<TrptShapeView>(0, row * 20, 200, 20)->SetColor(colour);
  }
  return pages;
}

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
    transport = std::make_unique<TFullDiskTransport>(nullptr);
    filter->SetIOTransport(transport.get());
  }

  QTemporaryDir dir;
  std::vector<std::unique_ptr<TrptCustomExportFilter>> filters;
  std::unique_ptr<TrptCustomIOTransport> transport;
  TSilentReport report{nullptr};
};

TEST_F(TableExportFilter, SpreadsheetSheetPerPage) {
  auto* ods = Make<TrptODSExport>("boxes.ods");
  std::vector<TestPage> pages = BoxPages();
  ASSERT_TRUE(RunExport(*ods, pages));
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

TEST_F(TableExportFilter, FailedSpreadsheetLeavesNoFileAndIsReported) {
  auto* ods = Make<TrptODSExport>("boxes.ods");
  ods->SetReport(&report);
  FailWrites(ods);
  std::vector<TestPage> pages = BoxPages();
  RunExport(*ods, pages);
  EXPECT_FALSE(QFile::exists(dir.filePath("boxes.ods")));
  ASSERT_EQ(report.Errors().Count(), 1);
  EXPECT_EQ(report.Errors()[0], "No space left on device");
}

TEST_F(TableExportFilter, FailedSpreadsheetGoesOnToTheCallerUnlessSilent) {
  auto* ods = Make<TrptODSExport>("boxes.ods");
  FailWrites(ods);
  std::vector<TestPage> pages = BoxPages();
  EXPECT_THROW(RunExport(*ods, pages), rtl::EWriteError);
  EXPECT_FALSE(QFile::exists(dir.filePath("boxes.ods")));
}

TEST_F(TableExportFilter, FailedCSVPageLeavesNoFile) {
  auto* csv = Make<TrptCSVExport>("boxes.csv");
  FailWrites(csv);
  std::vector<TestPage> pages;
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
  csv->SetFileName(QString());
  EXPECT_FALSE(RunExport(*csv, pages));
  auto* ods = Make<TrptODSExport>("");
  ods->SetFileName(QString());
  EXPECT_FALSE(RunExport(*ods, pages));
  // A file the transport cannot create.
  csv->SetFileName(dir.filePath("missing/folder/boxes.csv"));
  EXPECT_FALSE(RunExport(*csv, pages));
}

}  // namespace
}  // namespace rpt
