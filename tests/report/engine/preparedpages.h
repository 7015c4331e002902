// A report page template of a title band and a data band with a text and a
// shape, and the pages the engine would write from it, written by hand into
// prepared pages: a data band per row, each row's text of its own.
#pragma once

#include <QString>

#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/model/shapeview.h"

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
    }
  }

  rpt::TrptReportPage* page;
  rpt::TrptReportTitle* title;
  rpt::TrptMasterData* band;
  rpt::TrptMemoView* memo;
  rpt::TrptShapeView* shape;
};

}  // namespace testsupport
