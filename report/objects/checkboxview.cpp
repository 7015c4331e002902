/*
 * Shows a yes/no state as a mark in a small box. While the report is prepared, GetData sets the
 * state from a data field or an expression; drawing turns the state and the style chosen for it
 * into one mark and paints that between background and frame. Outside the designer a mouse press
 * flips the state.
 */
#include "report/objects/checkboxview.h"

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "report/model/dataset.h"
#include "report/model/drawutils.h"
#include "report/model/editors.h"
#include "report/model/frames.h"
#include "report/model/hyperlink.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"

namespace rpt {

// The names have to follow the order of the enum values. The tables in Mark are indexed by the
// same values, so a new style needs an entry in both places.
RTL_DEFINE_ENUM(TrptCheckStyle, "csCross", "csCheck", "csLineCross", "csPlus");
RTL_DEFINE_ENUM(TrptUncheckStyle, "usEmpty", "usCross", "usLineCross", "usMinus");

RTL_CLASS_INFO(TrptCheckBoxView, TrptView)
void TrptCheckBoxView::DescribeClass(rtl::TClassBuilder<TrptCheckBoxView>& c) {
  using C = TrptCheckBoxView;
  c.Property("BrushStyle", &C::BrushStyle, &C::SetBrushStyle).Default(gfx::bsSolid);
  c.Property("Checked", &C::Checked, &C::SetChecked).Default(true);
  c.Property("CheckColor", &C::CheckColor, &C::SetCheckColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clBlack);
  c.Property("CheckStyle", &C::CheckStyle, &C::SetCheckStyle).Default(csCross);
  c.Property("Color", &C::Color, &C::SetColor).Type(gfx::TypeInfoColor()).Stored(false);
  c.Property("Cursor", &C::Cursor, &C::SetCursor).Default(0);
  c.Property("DataField", &C::DataField, &C::SetDataField);
  c.Property("DataSet", &C::DataSet, &C::SetDataSet);
  c.Property("DataSetName", &C::DataSetName, &C::SetDataSetName);
  c.Property("Expression", &C::Expression, &C::SetExpression);
  c.Property("FillType", &C::FillType, &C::SetFillType).Default(ftBrush);
  c.Property("Fill", &C::Fill, &C::SetFill);
  c.Property("Frame", &C::Frame, &C::SetFrame);
  c.Property("TagStr", &C::TagStr, &C::SetTagStr);
  c.Property("UncheckStyle", &C::UncheckStyle, &C::SetUncheckStyle).Default(usEmpty);
  c.Property("URL", &C::URL, &C::SetURL).Stored(false);
}

TrptCheckBoxView::TrptCheckBoxView(rtl::TComponent* owner) : TrptView(owner) {
  // Half a centimetre square.
  SetWidth(5 * rptPixelsPerMm);
  SetHeight(5 * rptPixelsPerMm);
}

String TrptCheckBoxView::GetDescription() const { return rptGetResources()->Get("obChBox"); }

// Cross and line cross can stand for either state, depending on the style. DrawMark therefore
// works from the resulting mark alone and does not look at FChecked.
TrptCheckMark TrptCheckBoxView::Mark() const {
  if (FChecked) {
    static constexpr TrptCheckMark checked[] = {cmCross, cmCheck, cmLineCross, cmPlus};
    return checked[FCheckStyle];
  }
  static constexpr TrptCheckMark unchecked[] = {cmNone, cmCross, cmLineCross, cmMinus};
  return unchecked[FUncheckStyle];
}

void TrptCheckBoxView::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                            Extended offsetX, Extended offsetY) {
  // Sets up the canvas and the pixel box FX, FY, FX1, FY1 that DrawMark reads, so it has to come
  // first.
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;
  DrawBackground();
  DrawMark();
  DrawFrame();
}

void TrptCheckBoxView::DrawMark() {
  const int left = FX, top = FY, right = FX1, bottom = FY1;
  // Keeps the canvas state, as the pen, font and brush are all changed below and later drawing
  // shares the canvas.
  TrptCanvasState keep(FCanvas);
  gfx::TPen* pen = FCanvas->Pen();
  pen->SetColor(FCheckColor);
  pen->SetStyle(gfx::psSolid);
  pen->SetMode(gfx::pmCopy);
  pen->SetWidth(1);
  const int midX = left + (right - left) / 2;
  const int midY = top + (bottom - top) / 2;
  switch (Mark()) {
    case cmCross:
    case cmCheck: {
      // The cross and the tick are the dingbats of the symbol font, one
      // character as high as the box, centred across it.
      gfx::TFont* font = FCanvas->Font();
      font->SetName(QStringLiteral("DejaVu Sans"));
      font->SetColor(FCheckColor);
      font->SetStyle(gfx::TFontStyles{});
      font->SetHeight(bottom - top);
      // A solid brush would paint the text's background over the fill drawn just before.
      FCanvas->Brush()->SetStyle(gfx::bsClear);
      const String glyph = Mark() == cmCross ? QString(QChar(0x2718)) : QString(QChar(0x2714));
      // In a box from 10 to 30 a glyph 12 wide starts at 10 + (20 - 12) / 2 = 14.
      const int x = left + (right - left - FCanvas->TextWidth(glyph)) / 2;
      FCanvas->TextRect(gfx::TRect{left, top, right, bottom}, x, top, glyph);
      break;
    }
    case cmLineCross:
      // The diagonals run from corner to corner, while the plus and minus are inset. The line
      // marks take their thickness from FFrameWidth; the glyph marks above do not use it.
      DrawThickLine(left, top, right, bottom, FFrameWidth);
      DrawThickLine(left, bottom, right, top, FFrameWidth);
      break;
    case cmPlus:
      // In a box from 0 to 20 the horizontal arm runs from 3 to 18 at height 10.
      DrawThickLine(left + 3, midY, right - 2, midY, FFrameWidth);
      DrawThickLine(midX, top + 3, midX, bottom - 2, FFrameWidth);
      break;
    case cmMinus:
      DrawThickLine(left + 3, midY, right - 2, midY, FFrameWidth);
      break;
    case cmNone:
      break;
  }
}

bool TrptCheckBoxView::DoMouseDown(int /*x*/, int /*y*/, TrptMouseButton /*button*/,
                                   TrptShiftState /*shift*/,
                                   TrptInteractiveEventsParams& eventParams) {
  if (IsDesigning()) return false;
  eventParams.Refresh = true;
  eventParams.Modified = true;
  // Flips only the state held by this object; nothing is written back to the data field.
  FChecked = !FChecked;
  return false;
}

void TrptCheckBoxView::GetData() {
  TrptView::GetData();
  // A data field takes precedence, and the expression is then not evaluated. With neither, the
  // Checked value set beforehand stays.
  if (IsDataField()) {
    const rtl::Variant value = DataSet()->Value(DataField());
    // A null or empty field counts as unchecked and is never converted to a boolean.
    FChecked = value.IsNull() || value.IsEmpty() ? false : value.AsBoolean();
  } else if (!FExpression.isEmpty()) {
    // Without a report there is nothing to evaluate with, and the state is left alone.
    if (TrptReportBase* report = Report()) FChecked = report->Calc(FExpression).AsBoolean();
  }
}

}  // namespace rpt
