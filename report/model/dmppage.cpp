/*
 * Keeps the paper on the character grid and passes the page's printer font style to its objects.
 * Paper is measured in millimetres and cells in pixels, so a size is converted to pixels, snapped
 * and converted back. The paper setters let the base class take the value first and then snap what
 * it holds.
 */
#include "report/model/dmppage.h"

#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "report/model/registration.h"

namespace rpt {

namespace {

constexpr Extended kCharCellWidth = rptCharWidth;
constexpr Extended kCharCellHeight = rptCharHeight;
constexpr Extended P = rptPixelsPerMm;

}  // namespace

RTL_CLASS_INFO(TrptDMPPage, TrptReportPage)
void TrptDMPPage::DescribeClass(rtl::TClassBuilder<TrptDMPPage>& c) {
  // rptDMPPageFontStyle reads the property by this name; objects lose the page's style if it
  // changes.
  c.Property("FontStyle", &TrptDMPPage::FontStyle, &TrptDMPPage::SetFontStyle);
}

TrptDMPPage::TrptDMPPage(rtl::TComponent* owner) : TrptReportPage(owner) { ResetFontOptions(); }

void TrptDMPPage::ResetFontOptions() { rptApplyDMPFont(*Font(), FFontStyle); }

void TrptDMPPage::SetFontStyle(TrptDMPFontStyles value) {
  FFontStyle = value;
  ResetFontOptions();
  // Must follow the assignment above: each SetParentFont(true) reads the style back from this
  // page.
  for (TrptComponent* c : AllObjects())
    if (c->ParentFont()) c->SetParentFont(true);
}

void TrptDMPPage::SetDefaults() {
  TrptReportPage::SetDefaults();
  SetLeftMargin(kCharCellWidth / P);
  SetRightMargin(kCharCellWidth / P);
  SetTopMargin(kCharCellHeight / P);
  SetBottomMargin(kCharCellHeight / P);
  // Truncates so the grid never exceeds the sheet: at 96 pixels per inch, 210 mm are 82.7 columns
  // and become 82, or 208.28 mm.
  SetSizeAndDimensions(PaperSize(),
                       rptTruncCells(PaperWidth() * P, kCharCellWidth) * kCharCellWidth / P,
                       rptTruncCells(PaperHeight() * P, kCharCellHeight) * kCharCellHeight / P);
}

void TrptDMPPage::SetPaperWidth(Extended value) {
  TrptReportPage::SetPaperWidth(value);
  TrptReportPage::SetPaperWidth(rptRoundCells(PaperWidth() * P, kCharCellWidth) * kCharCellWidth /
                                P);
}

void TrptDMPPage::SetPaperHeight(Extended value) {
  TrptReportPage::SetPaperHeight(value);
  TrptReportPage::SetPaperHeight(rptRoundCells(PaperHeight() * P, kCharCellHeight) *
                                 kCharCellHeight / P);
}

void TrptDMPPage::SetPaperSize(rtl::Integer value) {
  TrptReportPage::SetPaperSize(value);
  // Rounds to the nearest cell, unlike the defaults, so 210 mm become 83 columns here.
  SetSizeAndDimensions(PaperSize(),
                       rptRoundCells(PaperWidth() * P, kCharCellWidth) * kCharCellWidth / P,
                       rptRoundCells(PaperHeight() * P, kCharCellHeight) * kCharCellHeight / P);
}

namespace {

void UnregisterDMPPage() { rtl::UnRegisterClass(TrptDMPPage::StaticClass()); }

}  // namespace

void rptRegisterDMPPage() {
  rtl::RegisterClass(TrptDMPPage::StaticClass());
  rptAddFinalizer(&UnregisterDMPPage);
}

}  // namespace rpt
