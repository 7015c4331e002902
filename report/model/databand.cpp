/*
 * Publishes the data bands' properties, keeps their row counter and column position in step, and
 * paints the designer's extras. A band owns a user dataset as its counter, and SetRowCount sets
 * that counter's length together with the band's own number. SetCurColumn turns a column number
 * into a Left position and clears FMaxY when a row of columns begins. Draw steps by the same width
 * plus gap, so the outlines start where SetCurColumn puts the band.
 */
#include "report/model/databand.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/bandkinds.h"
#include "report/model/dataset.h"
#include "report/model/registration.h"
#include "report/model/resources.h"
#include "report/model/valueranges.h"

namespace rpt {

namespace {

using rtl::RoundInt;

// The main button image of a dataset, drawn beside a data band's source.
constexpr int kDataSetImage = 53;

}  // namespace

RTL_CLASS_INFO(TrptDataBand, TrptBand)
void TrptDataBand::DescribeClass(rtl::TClassBuilder<TrptDataBand>& c) {
  using D = TrptDataBand;
  // The defaults given for this class's own fields equal their initializers in the header; change
  // both together.
  c.Property("AllowSplit", &TrptBand::AllowSplit).Default(false);
  c.Property("Child", &TrptBand::Child, &TrptBand::SetChild);
  c.Property("Columns", &D::Columns).Default(0).Range(0, rptMaxColumns);
  c.Property("ColumnWidth", &D::ColumnWidth).Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("ColumnGap", &D::ColumnGap).Range(-rptMaxLengthPx, rptMaxLengthPx);
  // DataSet and DataSetName are two views of one link, FDataSet, so setting either works on the
  // same state.
  c.Property("DataSet", &D::DataSet, &D::SetDataSet);
  c.Property("DataSetName", &D::DataSetName, &D::SetDataSetName);
  c.Property("FooterAfterEach", &D::FooterAfterEach).Default(false);
  c.Property("Filter", &D::Filter);
  c.Property("KeepChild", &TrptBand::KeepChild).Default(false);
  c.Property("KeepFooter", &D::KeepFooter).Default(false);
  c.Property("KeepHeader", &D::KeepHeader).Default(false);
  c.Property("KeepTogether", &D::KeepTogether).Default(false);
  c.Property("OutlineText", &TrptBand::OutlineText);
  c.Property("PrintChildIfInvisible", &TrptBand::PrintChildIfInvisible).Default(false);
  c.Property("PrintIfDetailEmpty", &D::PrintIfDetailEmpty).Default(false);
  // Goes through the setter, unlike Columns, because the counter must learn the new length too.
  c.Property("RowCount", &D::RowCount, &D::SetRowCount).Default(0).Range(0, rptMaxRowCount);
  c.Property("StartNewPage", &TrptBand::StartNewPage).Default(false);
  c.Property("Stretched", &TrptBand::Stretched).Default(false);
  c.Property("ShiftEngine", &TrptBand::ShiftEngine).Default(seTree);
  c.Property("OnMasterDetail", &D::OnMasterDetail).Type(rptEventTypeInfo("TrptNotifyEvent"));
}

// The six level classes publish nothing of their own; each is registered separately so that the
// level can be told from the class.
RTL_CLASS_INFO(TrptMasterData, TrptDataBand)
void TrptMasterData::DescribeClass(rtl::TClassBuilder<TrptMasterData>&) {}
RTL_CLASS_INFO(TrptDetailData, TrptDataBand)
void TrptDetailData::DescribeClass(rtl::TClassBuilder<TrptDetailData>&) {}
RTL_CLASS_INFO(TrptSubdetailData, TrptDataBand)
void TrptSubdetailData::DescribeClass(rtl::TClassBuilder<TrptSubdetailData>&) {}
RTL_CLASS_INFO(TrptDataBand4, TrptDataBand)
void TrptDataBand4::DescribeClass(rtl::TClassBuilder<TrptDataBand4>&) {}
RTL_CLASS_INFO(TrptDataBand5, TrptDataBand)
void TrptDataBand5::DescribeClass(rtl::TClassBuilder<TrptDataBand5>&) {}
RTL_CLASS_INFO(TrptDataBand6, TrptDataBand)
void TrptDataBand6::DescribeClass(rtl::TClassBuilder<TrptDataBand6>&) {}

// The counter gets a null owner, which leaves the unique_ptr as the one that frees it.
TrptDataBand::TrptDataBand(rtl::TComponent* owner)
    : TrptBand(owner), FVirtualDataSet(std::make_unique<TrptUserDataSet>(nullptr)) {
  FVirtualDataSet->SetRangeEnd(reCount);
}

// Defaulted here, where dataset.h is included, since unique_ptr needs the complete type to delete
// the counter.
TrptDataBand::~TrptDataBand() = default;

String TrptDataBand::GetDescription() const { return rptResourceText("obDataBand"); }

gfx::TColor TrptDataBand::GetBandTitleColor() const { return Vertical() ? 0xEEBB00 : 0x30A7E0; }

void TrptDataBand::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptBand::Notification(component, operation);
  // The link holds a plain pointer to a dataset it does not own, so it must hear of removals or
  // DataSet() could return a destroyed object.
  if (operation == rtl::opRemove) FDataSet.Forget(component);
}

void TrptDataBand::SetRowCount(rtl::Integer value) {
  FRowCount = value;
  FVirtualDataSet->SetRangeEndCount(value);
}

void TrptDataBand::SetCurColumn(rtl::Integer value) {
  // With Columns 3, width 200 and gap 10, column 3 gives Left 420, while 4 becomes 1 and gives
  // Left 0. With Columns 0, a value of 1 also ends as 1.
  if (value > Columns) value = 1;
  FCurColumn = value;
  if (FCurColumn == 1) FMaxY = 0;
  // The column's place goes in as it is, past the band's snapping to
  // character cells, as the engine's other band placings do.
  // NOLINTNEXTLINE(bugprone-parent-virtual-call)
  TrptComponent::SetLeft((ColumnWidth + ColumnGap) * (FCurColumn - 1));
}

void TrptDataBand::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                        Extended offsetY) {
  TrptBand::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!canvas || !IsDesigning() || Vertical()) return;
  const int y = RoundInt(scaleY * (Top() - FBandDesignHeader));
  if (FBandDesignHeader != 0) {
    String source;
    if (TrptDataSet* ds = DataSet()) {
      TrptReportBase* report = Report();
      // The name is shown only if the report's lookup returns this very dataset; another one under
      // the same name, or no report, gives the notice instead.
      source = report && report->FindReportDataSet(ds, ds->UserName()) == ds
                   ? ds->UserName()
                   : QStringLiteral("(dataset is not included in Report.DataSets)");
    } else if (FRowCount != 0) {
      source = QString::number(FRowCount);
    }
    if (!source.isEmpty()) {
      gfx::TFont* font = canvas->Font();
      // The font is set before TextWidth is called, because the right-aligned x depends on the
      // measured text.
      font->SetName(QStringLiteral("Tahoma"));
      font->SetSize(RoundInt(8 * scaleY));
      font->SetColor(gfx::clBlack);
      font->SetStyle(gfx::TFontStyles{});
      canvas->Brush()->SetStyle(gfx::bsClear);
      // At scaleX 1, a band 700 wide with text 100 wide puts the text at 597 and the image at 573.
      const int x = RoundInt(scaleX * Width() - canvas->TextWidth(source) - 3);
      canvas->TextOut(x, y + 3, source);
      if (scaleX > 0.7L)
        if (gfx::TImageList* images = rptGetResources()->MainButtonImages())
          images->Draw(canvas, x - 24, y + 3, kDataSetImage);
    }
  }
  if (Columns > 1) {
    gfx::TPen* pen = canvas->Pen();
    pen->SetColor(gfx::clBlack);
    pen->SetStyle(gfx::psDot);
    pen->SetWidth(1);
    canvas->Brush()->SetStyle(gfx::bsClear);
    // Gaps stay outside the outlines: width 200 and gap 10 give 0 to 200, then 210 to 410.
    for (int c = 0; c < Columns; ++c)
      canvas->Rectangle(RoundInt(scaleX * c * (ColumnWidth + ColumnGap)), RoundInt(scaleY * Top()),
                        RoundInt(scaleX * ((ColumnWidth + ColumnGap) * c + ColumnWidth)),
                        RoundInt(scaleY * (Top() + Height())));
    // Puts the pen back to solid so that later drawing on this canvas is not dotted.
    pen->SetStyle(gfx::psSolid);
  }
}

}  // namespace rpt
