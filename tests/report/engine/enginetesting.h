// Templates built in code for the engine's tests and the report benchmark,
// and the prepared pages read back as bands with their positions and texts.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "report/engine/engine.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/band.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/guiapp.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testsupport {

// One band of a prepared page.
struct OutBand {
  QString Kind;  // its class name
  rpt::Extended Left = 0;
  rpt::Extended Top = 0;
  QString Text;                // the texts of its text objects, joined by blanks
  std::vector<QString> Cells;  // the same texts one by one
  std::vector<rpt::Extended> CellLefts;
};

inline std::vector<OutBand> ReadPage(rpt::TrptPreviewPages* pages, int index) {
  std::vector<OutBand> bands;
  rpt::TrptReportPage* page = pages->Page(index);
  if (!page) return bands;
  for (rpt::TrptComponent* obj : page->Objects().List()) {
    auto* band = dynamic_cast<rpt::TrptBand*>(obj);
    if (!band) continue;
    OutBand out;
    out.Kind = band->ClassName();
    out.Left = band->Left();
    out.Top = band->Top();
    QStringList texts;
    for (rpt::TrptComponent* child : band->Objects().List())
      if (auto* memo = dynamic_cast<rpt::TrptCustomMemoView*>(child);
          memo && memo->Align() != rpt::baHidden) {
        out.Cells.push_back(memo->Text().trimmed());
        out.CellLefts.push_back(memo->Left());
        texts << memo->Text().trimmed();
      }
    out.Text = texts.join(QLatin1Char(' '));
    bands.push_back(out);
  }
  return bands;
}

// A report of the started library (with the engine and the prepared pages),
// and the builders of its template.
class EngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    GuiApp();
    rpt::rptStartLibrary();
  }
  void SetUp() override {
    report = std::make_unique<rpt::TrptReport>(nullptr);
    report->EngineOptions()->NewSilentMode = rpt::simSilent;
    report->EngineOptions()->DestroyForms = false;
    pages = dynamic_cast<rpt::TrptPreviewPages*>(report->PreviewPages());
    ASSERT_NE(pages, nullptr);
  }
  void TearDown() override { report.reset(); }

  // An A4 page (or `widthMm` wide) with 10 mm margins.
  rpt::TrptReportPage* NewPage(rpt::Extended widthMm = 210) {
    auto* page = new rpt::TrptReportPage(report.get());
    page->CreateUniqueName();
    page->SetPaperWidth(widthMm);
    page->SetPaperHeight(297);
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
    page->SetTopMargin(10);
    page->SetBottomMargin(10);
    return page;
  }
  static rpt::Extended PrintableHeight() { return (297 - 20) * rpt::rptPixelsPerMm; }

  // A band below the page's other bands.
  template <class T>
  T* Band(rpt::TrptReportPage* page, rpt::Extended height) {
    rpt::Extended top = 0;
    for (rpt::TrptComponent* obj : page->Objects().List())
      top = std::max(top, obj->Top() + obj->Height() + 10);
    auto* band = new T(page);
    band->CreateUniqueName();
    band->SetTop(top);
    band->SetHeight(height);
    return band;
  }
  rpt::TrptMemoView* Memo(rpt::TrptComponent* parent, rpt::Extended left, rpt::Extended top,
                          rpt::Extended width, rpt::Extended height, const QString& text) {
    auto* memo = new rpt::TrptMemoView(parent);
    memo->CreateUniqueName();
    memo->SetBounds(left, top, width, height);
    memo->SetText(text);
    return memo;
  }
  // A dataset "Rows" of `count` records whose field "Value" is
  // `value(record number from 1)`.
  rpt::TrptUserDataSet* UserRows(int count, std::function<rtl::Variant(int)> value) {
    auto* rows = new rpt::TrptUserDataSet(report.get());
    rows->SetName(QStringLiteral("Rows"));
    rows->SetRangeEnd(rpt::reCount);
    rows->SetRangeEndCount(count);
    rows->OnGetValue = [rows, value](const rtl::String& name, rtl::Variant& result) {
      if (name.compare(QStringLiteral("Value"), Qt::CaseInsensitive) == 0)
        result = value(rows->RecNo + 1);
    };
    report->DataSets()->Add(rows);
    return rows;
  }

  bool Prepare() { return report->PrepareReport(); }
  std::string Errors() const { return report->Errors().Text().toStdString(); }
  std::vector<OutBand> Read(int index) { return ReadPage(pages, index); }
  static int Count(const std::vector<OutBand>& bands, const QString& kind) {
    int n = 0;
    for (const OutBand& b : bands) n += b.Kind == kind;
    return n;
  }

  std::unique_ptr<rpt::TrptReport> report;
  rpt::TrptPreviewPages* pages = nullptr;
};

}  // namespace testsupport
