/*
 * Describes to the property system what the band kinds other than the data bands publish, and maps
 * a band's number to its class. Each description registers the settings declared in TrptBand
 * through a small chained helper and the kind's own settings directly on the same builder, in the
 * order the calls are written. The group header also adds its drill-down name to the difference
 * text and draws its condition in the designer. The class table at the end puts these kinds and
 * the data bands in one numbering.
 */
#include "report/model/bandkinds.h"

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/databand.h"
#include "report/model/valueranges.h"
#include "report/model/xmldocument.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptToNRowsMode, "rmCount", "rmAddToCount", "rmTillPageEnds");

namespace {

// The properties band kinds publish beyond the common ones, each with its
// default.
template <class T>
struct BandProps {
  // A reference, so the helper may not outlive the builder; each use makes it, chains the calls
  // and drops it within one statement.
  rtl::TClassBuilder<T>& c;
  BandProps& AllowSplit() {
    c.Property("AllowSplit", &TrptBand::AllowSplit).Default(false);
    return *this;
  }
  BandProps& Child() {
    // Goes through the accessors because FChild is private and SetChild refuses a chain that leads
    // back to the band; the other settings here are public fields.
    c.Property("Child", &TrptBand::Child, &TrptBand::SetChild);
    return *this;
  }
  BandProps& KeepChild() {
    c.Property("KeepChild", &TrptBand::KeepChild).Default(false);
    return *this;
  }
  BandProps& OutlineText() {
    c.Property("OutlineText", &TrptBand::OutlineText);
    return *this;
  }
  BandProps& PrintChildIfInvisible() {
    c.Property("PrintChildIfInvisible", &TrptBand::PrintChildIfInvisible).Default(false);
    return *this;
  }
  BandProps& StartNewPage() {
    c.Property("StartNewPage", &TrptBand::StartNewPage).Default(false);
    return *this;
  }
  BandProps& Stretched() {
    c.Property("Stretched", &TrptBand::Stretched).Default(false);
    return *this;
  }
  BandProps& ShiftEngine() {
    // A default only describes the field's initial value and does not set it. Change it together
    // with the initializer in TrptBand, or a value left out on writing comes back as a different
    // one.
    c.Property("ShiftEngine", &TrptBand::ShiftEngine).Default(seTree);
    return *this;
  }
};

template <class T>
BandProps<T> Publish(rtl::TClassBuilder<T>& c) {
  return BandProps<T>{c};
}

}  // namespace

RTL_CLASS_INFO(TrptReportTitle, TrptBand)
void TrptReportTitle::DescribeClass(rtl::TClassBuilder<TrptReportTitle>& c) {
  Publish(c)
      .AllowSplit()
      .Child()
      .KeepChild()
      .PrintChildIfInvisible()
      .StartNewPage()
      .Stretched()
      .ShiftEngine();
}

RTL_CLASS_INFO(TrptReportSummary, TrptBand)
void TrptReportSummary::DescribeClass(rtl::TClassBuilder<TrptReportSummary>& c) {
  Publish(c)
      .AllowSplit()
      .Child()
      .KeepChild()
      .PrintChildIfInvisible()
      .StartNewPage()
      .Stretched()
      .ShiftEngine();
}

RTL_CLASS_INFO(TrptPageHeader, TrptBand)
void TrptPageHeader::DescribeClass(rtl::TClassBuilder<TrptPageHeader>& c) {
  // The chain is split so that PrintOnFirstPage is registered between PrintChildIfInvisible and
  // Stretched.
  Publish(c).Child().PrintChildIfInvisible();
  c.Property("PrintOnFirstPage", &TrptPageHeader::PrintOnFirstPage).Default(true);
  Publish(c).Stretched().ShiftEngine();
}

// Only the two flags of its own are added: the child band, stretching and shifting inherited from
// TrptBand exist on the object but are not published here.
RTL_CLASS_INFO(TrptPageFooter, TrptBand)
void TrptPageFooter::DescribeClass(rtl::TClassBuilder<TrptPageFooter>& c) {
  c.Property("PrintOnFirstPage", &TrptPageFooter::PrintOnFirstPage).Default(true);
  c.Property("PrintOnLastPage", &TrptPageFooter::PrintOnLastPage).Default(true);
}

RTL_CLASS_INFO(TrptHeader, TrptBand)
void TrptHeader::DescribeClass(rtl::TClassBuilder<TrptHeader>& c) {
  Publish(c).AllowSplit().Child().KeepChild().PrintChildIfInvisible();
  c.Property("ReprintOnNewPage", &TrptHeader::ReprintOnNewPage).Default(false);
  Publish(c).StartNewPage().Stretched().ShiftEngine();
}

RTL_CLASS_INFO(TrptFooter, TrptBand)
void TrptFooter::DescribeClass(rtl::TClassBuilder<TrptFooter>& c) {
  Publish(c).AllowSplit().Child().KeepChild().PrintChildIfInvisible().Stretched().ShiftEngine();
}

RTL_CLASS_INFO(TrptGroupHeader, TrptBand)
void TrptGroupHeader::DescribeClass(rtl::TClassBuilder<TrptGroupHeader>& c) {
  using G = TrptGroupHeader;
  Publish(c).AllowSplit().Child();
  c.Property("Condition", &G::Condition);
  c.Property("DrillDown", &G::DrillDown).Default(false);
  c.Property("ExpandDrillDown", &G::ExpandDrillDown).Default(false);
  Publish(c).KeepChild();
  c.Property("KeepTogether", &G::KeepTogether).Default(false);
  c.Property("ReprintOnNewPage", &G::ReprintOnNewPage).Default(false);
  Publish(c).OutlineText().PrintChildIfInvisible();
  c.Property("ResetPageNumbers", &G::ResetPageNumbers).Default(false);
  c.Property("ShowFooterIfDrillDown", &G::ShowFooterIfDrillDown).Default(false);
  c.Property("ShowChildIfDrillDown", &G::ShowChildIfDrillDown).Default(false);
  Publish(c).StartNewPage().Stretched().ShiftEngine();
  c.Property("DrillName", &G::DrillName);
}

String TrptGroupHeader::Diff(TrptComponent* component) {
  String s = TrptBand::Diff(component);
  // The attribute starts with a blank so that it can follow the base text directly: DrillName Q1
  // adds DrillName="Q1". With DrillDown off the name is left out even when it is set; with it on,
  // an empty name is still written.
  if (DrillDown) s += QStringLiteral(" DrillName=\"") + rptXMLEncode(DrillName) + QLatin1Char('"');
  return s;
}

void TrptGroupHeader::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                           Extended offsetY) {
  TrptBand::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  // The condition goes into the caption strip of a horizontal band, so without a strip there is no
  // place for it.
  if (!canvas || !IsDesigning() || Vertical() || Condition.isEmpty() || FBandDesignHeader == 0)
    return;
  gfx::TFont* font = canvas->Font();
  font->SetName(QStringLiteral("Tahoma"));
  font->SetSize(int(rtl::Round(8 * scaleY)));
  font->SetColor(gfx::clBlack);
  font->SetStyle(gfx::TFontStyles{});
  canvas->Brush()->SetStyle(gfx::bsClear);
  const int y = int(rtl::Round(scaleY * (Top() - FBandDesignHeader)));
  // Right-aligned with a margin of 3, measured after the font is set. At scale 1, a width of 700
  // and a text 120 wide give x = 577; a Top of 100 and a strip of 20 give y = 80, with the text at
  // 83.
  const int x = int(rtl::Round(scaleX * Width() - canvas->TextWidth(Condition) - 3));
  canvas->TextOut(x, y + 3, Condition);
}

RTL_CLASS_INFO(TrptGroupFooter, TrptBand)
void TrptGroupFooter::DescribeClass(rtl::TClassBuilder<TrptGroupFooter>& c) {
  Publish(c).AllowSplit().Child();
  c.Property("HideIfSingleDataRecord", &TrptGroupFooter::HideIfSingleDataRecord).Default(false);
  Publish(c).KeepChild().PrintChildIfInvisible().Stretched().ShiftEngine();
}

RTL_CLASS_INFO(TrptChild, TrptBand)
void TrptChild::DescribeClass(rtl::TClassBuilder<TrptChild>& c) {
  Publish(c)
      .AllowSplit()
      .Child()
      .KeepChild()
      .PrintChildIfInvisible()
      .StartNewPage()
      .Stretched()
      .ShiftEngine();
  // The range applies to values read through the property system; code that sets the public field
  // directly is not checked.
  c.Property("ToNRows", &TrptChild::ToNRows).Default(0).Range(0, rptMaxRowCount);
  c.Property("ToNRowsMode", &TrptChild::ToNRowsMode).Default(rmCount);
}

RTL_CLASS_INFO(TrptColumnHeader, TrptBand)
void TrptColumnHeader::DescribeClass(rtl::TClassBuilder<TrptColumnHeader>& c) {
  Publish(c).Child().Stretched().ShiftEngine();
}

RTL_CLASS_INFO(TrptColumnFooter, TrptBand)
void TrptColumnFooter::DescribeClass(rtl::TClassBuilder<TrptColumnFooter>&) {}

RTL_CLASS_INFO(TrptOverlay, TrptBand)
void TrptOverlay::DescribeClass(rtl::TClassBuilder<TrptOverlay>& c) {
  c.Property("PrintOnTop", &TrptOverlay::PrintOnTop).Default(false);
}

const rtl::TClassInfo* rptBandClass(int index) {
  // The order is the numbering promised in the header, so a new kind needs its place there and a
  // new rptBandClassCount. The array is filled on the first call; 0 gives TrptReportTitle, 17
  // TrptOverlay, and -1 or 18 nullptr.
  static const rtl::TClassInfo* const classes[rptBandClassCount] = {
      TrptReportTitle::StaticClass(),   TrptReportSummary::StaticClass(),
      TrptPageHeader::StaticClass(),    TrptPageFooter::StaticClass(),
      TrptHeader::StaticClass(),        TrptFooter::StaticClass(),
      TrptMasterData::StaticClass(),    TrptDetailData::StaticClass(),
      TrptSubdetailData::StaticClass(), TrptDataBand4::StaticClass(),
      TrptDataBand5::StaticClass(),     TrptDataBand6::StaticClass(),
      TrptGroupHeader::StaticClass(),   TrptGroupFooter::StaticClass(),
      TrptChild::StaticClass(),         TrptColumnHeader::StaticClass(),
      TrptColumnFooter::StaticClass(),  TrptOverlay::StaticClass()};
  return index >= 0 && index < rptBandClassCount ? classes[index] : nullptr;
}

}  // namespace rpt
