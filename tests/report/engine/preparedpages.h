// A report page template of a title band and a data band with a text and a
// shape, and the pages the engine would write from it, written by hand into
// prepared pages: a data band per row, each row's text of its own.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>

#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "report/model/serializer.h"
#include "report/model/shapeview.h"
#include "tests/fixtures/guiapp.h"

namespace testsupport {

struct PreparedPagesTemplate {
  explicit PreparedPagesTemplate(rpt::TrptReport* report) {
    page = new rpt::TrptReportPage(report);
    page->SetName("Page1");
    title = new rpt::TrptReportTitle(page);
    title->SetName("ReportTitle1");
    title->SetHeight(40);
    auto* heading = new rpt::TrptMemoView(title);
    heading->SetName("Heading");
    heading->SetBounds(0, 0, 400, 30);
    heading->SetText("Moisture results");
    band = new rpt::TrptMasterData(page);
    band->SetName("MasterData1");
    band->SetHeight(30);
    memo = new rpt::TrptMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(10, 2, 300, 24);
    memo->Font()->SetName("Arial");
    shape = new rpt::TrptShapeView(band);
    shape->SetName("Shape1");
    shape->SetBounds(320, 2, 20, 20);
  }

  static rpt::Extended RowTop(int page, int row) { return (page == 0 ? 40 : 0) + row * 30 + 0.5; }
  static QString RowText(int page, int row) {
    return QStringLiteral("Row %1.%2 <&\"> \u00fc\r\nsecond line").arg(page).arg(row);
  }

  void Register(rpt::TrptPreviewPages* pages) { pages->AddSourcePage(page); }

  // What the engine writes for `pageCount` pages of `rows` rows.
  void Fill(rpt::TrptPreviewPages* pages, int pageCount, int rows) {
    Register(pages);
    for (int p = 0; p < pageCount; ++p) {
      pages->AddPage(page);
      if (p == 0) pages->AddObject(title);
      for (int r = 0; r < rows; ++r) {
        band->SetTop(RowTop(p, r));
        memo->SetText(RowText(p, r));
        shape->SetWidth(20 + r);
        pages->AddObject(band);
      }
      // As the engine records the last column of every page.
      pages->UpdatePageLastColumn(0, true, 0);
    }
  }

  rpt::TrptReportPage* page;
  rpt::TrptReportTitle* title;
  rpt::TrptMasterData* band;
  rpt::TrptMemoView* memo;
  rpt::TrptShapeView* shape;
};

// A report with prepared pages and the template above on its page.
class PreparedPagesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    GuiApp();
    rpt::rptStartLibrary();
  }
  void SetUp() override {
    report = NewReport();
    pages = Pages(report.get());
    ASSERT_NE(pages, nullptr);
    tmpl = std::make_unique<PreparedPagesTemplate>(report.get());
  }
  static std::unique_ptr<rpt::TrptReport> NewReport() {
    auto r = std::make_unique<rpt::TrptReport>(nullptr);
    r->EngineOptions()->NewSilentMode = rpt::simSilent;
    return r;
  }
  static rpt::TrptPreviewPages* Pages(rpt::TrptReport* r) {
    return dynamic_cast<rpt::TrptPreviewPages*>(r->PreviewPages());
  }

  std::unique_ptr<rpt::TrptReport> report;
  rpt::TrptPreviewPages* pages = nullptr;
  std::unique_ptr<PreparedPagesTemplate> tmpl;
};

// A rebuilt page as text: each object's class, name and every stored
// property, nested as the objects are.
inline QString DumpPage(rpt::TrptComponent* page) {
  QString out;
  rpt::TrptXMLSerializer serializer(nullptr);
  std::function<void(rpt::TrptComponent*, int)> dump = [&](rpt::TrptComponent* c, int depth) {
    out += QString(depth * 2, u' ') + c->Name() + u' ' + serializer.WriteComponentStr(c) + u'\n';
    for (rpt::TrptComponent* child : c->Objects().List()) dump(child, depth + 1);
  };
  if (page) dump(page, 0);
  return out;
}

}  // namespace testsupport
