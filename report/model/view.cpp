/*
 * Gives a report object its published properties, data binding, fill, frame and link, and the
 * steps that draw and print it. PrepareDraw turns report coordinates into the pixel fields FX, FY,
 * FX1 and FY1, which the background, frame and corner drawing then read. The two vector exports
 * run the same drawing, steered by members that are set for the length of the call. In the print
 * cycle, BeforePrint keeps the tag and the link, GetData replaces expressions in them with values,
 * and AfterPrint puts the kept texts back.
 */
#include "report/model/view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/cachedcast.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/variant.h"
#include "report/model/dataset.h"
#include "report/model/drawutils.h"
#include "report/model/frames.h"
#include "report/model/hyperlink.h"
#include "report/model/valueranges.h"
#include "report/model/vectorcanvas.h"
#include "report/model/xmldocument.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptShiftMode, "smDontShift", "smAlways", "smWhenOverlapped");
RTL_DEFINE_ENUM(TrptVisibilityType, "vsPreview", "vsExport", "vsPrint");
RTL_DEFINE_SET(TrptVisibilityTypes)
RTL_DEFINE_ENUM(TrptStretchMode, "smDontStretch", "smActualHeight", "smMaxHeight");

RTL_CLASS_INFO(TrptView, TrptReportComponent)
void TrptView::DescribeClass(rtl::TClassBuilder<TrptView>& c) {
  using C = TrptView;
  c.Property("Anchors", &C::Anchors, &C::SetAnchors).Default(TrptAnchors{fraLeft, fraTop});
  c.Property("AllowMirrorMode", &C::AllowMirrorMode, &C::SetAllowMirrorMode).Default(false);
  c.Property("Align", &C::Align, &C::SetAlign).Default(baNone);
  c.Property("AllowVectorExport", &C::AllowVectorExport, &C::SetAllowVectorExport).Default(true);
  // Not stored, because it is just the vsPrint flag of Visibility, which is a property of its own.
  c.Property("Printable", &C::Printable, &C::SetPrintable).Stored(false);
  c.Property("ShiftMode", &C::ShiftMode, &C::SetShiftMode).Default(smAlways);
  c.Property("Left", &C::Left, &C::SetLeft)
      .Stored(&C::IsLeftStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Top", &C::Top, &C::SetTop)
      .Stored(&C::IsTopStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Width", &C::Width, &C::SetWidth)
      .Stored(&C::IsWidthStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Height", &C::Height, &C::SetHeight)
      .Stored(&C::IsHeightStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(0);
  c.Property("Restrictions", &C::Restrictions, &C::SetRestrictions).Default(TrptRestrictions{});
  c.Property("Visible", &C::Visible, &C::SetVisible).Default(true);
  c.Property("OnAfterData", &C::OnAfterData, &C::SetOnAfterData)
      .Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnAfterPrint", &C::OnAfterPrint, &C::SetOnAfterPrint)
      .Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnBeforePrint", &C::OnBeforePrint, &C::SetOnBeforePrint)
      .Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnContentChanged", &C::OnContentChanged, &C::SetOnContentChanged)
      .Type(rptEventTypeInfo("TrptContentChangedEvent"));
  c.Property("OnMouseEnter", &C::OnMouseEnter, &C::SetOnMouseEnter)
      .Type(rptEventTypeInfo("TrptMouseEnterViewEvent"));
  c.Property("OnMouseLeave", &C::OnMouseLeave, &C::SetOnMouseLeave)
      .Type(rptEventTypeInfo("TrptMouseLeaveViewEvent"));
  c.Property("OnMouseDown", &C::OnMouseDown, &C::SetOnMouseDown)
      .Type(rptEventTypeInfo("TrptMouseEvent"));
  c.Property("OnMouseMove", &C::OnMouseMove, &C::SetOnMouseMove)
      .Type(rptEventTypeInfo("TrptMouseMoveEvent"));
  c.Property("OnMouseUp", &C::OnMouseUp, &C::SetOnMouseUp).Type(rptEventTypeInfo("TrptMouseEvent"));
  c.Property("OnPreviewClick", &C::OnPreviewClick, &C::SetOnPreviewClick)
      .Type(rptEventTypeInfo("TrptPreviewClickEvent"));
  c.Property("OnPreviewDblClick", &C::OnPreviewDblClick, &C::SetOnPreviewDblClick)
      .Type(rptEventTypeInfo("TrptPreviewClickEvent"));
  c.Property("Hyperlink", &C::Hyperlink, &C::SetHyperlink);
  c.Property("Hint", &C::Hint, &C::SetHint);
  c.Property("ShowHint", &C::ShowHint, &C::SetShowHint).Default(false);
  c.Property("Visibility", &C::Visibility, &C::SetVisibility)
      .Default(TrptVisibilityTypes{vsPreview, vsExport, vsPrint});
}

RTL_CLASS_INFO(TrptStretcheable, TrptView)
void TrptStretcheable::DescribeClass(rtl::TClassBuilder<TrptStretcheable>& c) {
  using C = TrptStretcheable;
  c.Property("CanShrink", &C::CanShrink, &C::SetCanShrink).Default(false);
  c.Property("StretchMode", &C::StretchMode, &C::SetStretchMode).Default(smDontStretch);
}

namespace {

using rtl::RoundInt;

String Decimal(rtl::Int64 v) { return QString::number(v); }

}  // namespace

// ------------------------------------------------------------ TrptView ---

TrptView::TrptView(rtl::TComponent* owner) : TrptReportComponent(owner) {
  FComponentStyle.Include(csDefaultDiff);
}

// Takes back the free notification, so the data set isn't left with a pointer to a destroyed view.
TrptView::~TrptView() { SetDataSet(nullptr); }

void TrptView::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptReportComponent::Notification(component, operation);
  // The data set is going away itself, so the pointer is dropped without RemoveFreeNotification;
  // the name goes too and DataSetName becomes empty.
  if (operation == rtl::opRemove && component == FDataSet) {
    FDataSet = nullptr;
    FDataSetName.clear();
  }
}

// ---- data binding

void TrptView::SetDataSet(TrptDataSet* value) {
  // The same data set may have been given another user name since, so the name is read again, but
  // no second notification is registered.
  if (FDataSet == value) {
    FDataSetName = value ? value->UserName() : String();
    return;
  }
  if (FDataSet) FDataSet->RemoveFreeNotification(this);
  FDataSet = value;
  if (FDataSet) FDataSet->FreeNotification(this);
  FDataSetName = value ? value->UserName() : String();
}

// While bound, the data set's current name wins over the kept text, so renaming the data set shows
// at once.
String TrptView::DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }

void TrptView::SetDataSetName(const String& value) {
  // Kept even when no data set of that name is found: the view is then unbound, but DataSetName
  // still returns the text.
  FDataSetName = value;
  TrptDataSet* ds = FindDataSet(FDataSet, value);
  if (ds != FDataSet) {
    if (FDataSet) FDataSet->RemoveFreeNotification(this);
    FDataSet = ds;
    if (FDataSet) FDataSet->FreeNotification(this);
  }
}

bool TrptView::IsDataField() const { return FDataSet && !FDataField.isEmpty(); }

// ---- appearance

void TrptView::SetFrame(TrptFrame* value) { FFrame.Assign(value); }
void TrptView::SetHyperlink(TrptHyperlink* value) { FHyperlink.Assign(value); }
void TrptView::SetProcessing(TrptObjectProcessing* value) { FProcessing.Assign(value); }

TrptFillType TrptView::FillType() const { return rptGetFillType(FFill); }

void TrptView::SetFillType(TrptFillType value) {
  // Setting the type the fill already has keeps its colours and other settings; a real change
  // starts from a fresh fill.
  if (FillType() == value) return;
  if (value == ftBrush) {
    // Back to a brush fill: a new one's settings, as a made fill has.
    TrptBrushFill fresh;
    FBrushFill.Assign(&fresh);
    // FFill points either at the FBrushFill member or at the object FOtherFill owns, so it is
    // moved to the member before that object is destroyed.
    FFill = &FBrushFill;
    FOtherFill.reset();
  } else if (std::unique_ptr<TrptCustomFill> fill = rptCreateFill(value)) {
    // The assignment destroys the previous fill, to which FFill may still point until the next
    // line. When rptCreateFill returns null, the fill in use stays.
    FOtherFill = std::move(fill);
    FFill = FOtherFill.get();
  }
}

void TrptView::SetFill(TrptCustomFill* value) {
  if (!value) return;
  // The type is switched first so that Assign copies between fills of the same kind.
  SetFillType(rptGetFillType(value));
  FFill->Assign(value);
}

gfx::TBrushStyle TrptView::BrushStyle() const {
  if (auto* brush = rtl::CachedCast<TrptBrushFill>(FFill)) return brush->Style();
  return gfx::bsClear;
}

void TrptView::SetBrushStyle(gfx::TBrushStyle value) {
  if (auto* brush = rtl::CachedCast<TrptBrushFill>(FFill)) brush->SetStyle(value);
}

// Reads a colour from three kinds of fill, while SetColor changes just the brush fill and leaves
// the others alone.
gfx::TColor TrptView::Color() const {
  if (auto* brush = rtl::CachedCast<TrptBrushFill>(FFill)) return brush->BackColor();
  if (auto* gradient = rtl::CachedCast<TrptGradientFill>(FFill)) return gradient->GetColor();
  if (auto* glass = rtl::CachedCast<TrptGlassFill>(FFill)) return glass->GetColor();
  return gfx::clNone;
}

void TrptView::SetColor(gfx::TColor value) {
  if (auto* brush = rtl::CachedCast<TrptBrushFill>(FFill)) brush->SetBackColor(value);
}

Extended TrptView::ShadowSize() const {
  return FFrame.DropShadow() ? FFrame.ShadowWidth() : Extended(0);
}

void TrptView::SetPrintable(bool value) {
  if (value)
    FVisibility.Include(vsPrint);
  else
    FVisibility.Exclude(vsPrint);
}

void TrptView::SetURL(const String& value) {
  // An empty text changes nothing, so a link can't be removed this way.
  if (value.isEmpty()) return;
  FURL = value;
  // The first character picks the kind and is cut off: "@3" links to page number 3, "#Top" to the
  // anchor "Top", and other text is kept whole as a URL. Page and anchor values end after 255
  // characters.
  if (value.startsWith(QLatin1Char('@'))) {
    FHyperlink.SetKind(hkPageNumber);
    FHyperlink.SetValue(value.mid(1, 255));
  } else if (value.startsWith(QLatin1Char('#'))) {
    FHyperlink.SetKind(hkAnchor);
    FHyperlink.SetValue(value.mid(1, 255));
  } else {
    FHyperlink.SetKind(hkURL);
    FHyperlink.SetValue(value);
  }
}

bool TrptView::IsPostProcessAllowed() { return FProcessing.ProcessAt() != paDefault; }

// ---- drawing

void TrptView::PrepareDraw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                           Extended offsetY) {
  FCanvas = canvas;
  FScaleX = scaleX;
  FScaleY = scaleY;
  FOffsetX = offsetX;
  FOffsetY = offsetY;
  // Each edge is rounded from its absolute position instead of adding a rounded width, so
  // neighbours meet without a gap. At scale 1, left 10.4 and width 10.4 give FX 10 and FX1 21, and
  // an object starting at 20.8 begins at 21 too.
  FX = RoundInt(offsetX + scaleX * AbsLeft());
  FY = RoundInt(offsetY + scaleY * AbsTop());
  FX1 = RoundInt(offsetX + scaleX * (AbsLeft() + Width()));
  FY1 = RoundInt(offsetY + scaleY * (AbsTop() + Height()));
  // The shadow takes its room from inside the object's bounds: frame and fill end earlier by its
  // width. FDX and FDY are computed afterwards and so leave it out.
  if (FFrame.DropShadow()) {
    FX1 -= RoundInt(scaleX * FFrame.ShadowWidth());
    FY1 -= RoundInt(scaleY * FFrame.ShadowWidth());
  }
  FDX = FX1 - FX;
  FDY = FY1 - FY;
  FFrameWidth = RoundInt(scaleX * FFrame.Width());
}

void TrptView::DrawBackground() {
  if (!FCanvas || (FObjAsMetafile && !FDrawFillOnMetaFile)) return;
  // The fill reaches under the framed sides: half the frame out, and one
  // more pixel on the right and bottom for an odd frame width.
  const TrptFrameTypes typ = FFrame.Typ();
  // For a frame 3 wide at scale 1, half is 1.5 and rounds to 2, with an odd pixel of 1: the fill
  // goes out 2 on the left and 3 on the right.
  const int dx = RoundInt(FFrame.Width() * FScaleX / 2);
  const int dy = RoundInt(FFrame.Width() * FScaleY / 2);
  const int oddX = RoundInt(FFrame.Width() * FScaleX) % 2;
  const int oddY = RoundInt(FFrame.Width() * FScaleY) % 2;
  int x = FX, y = FY, x1 = FX1, y1 = FY1;
  if (typ.Contains(ftLeft)) x -= dx;
  if (typ.Contains(ftTop)) y -= dy;
  if (typ.Contains(ftRight)) x1 += dx + oddX;
  if (typ.Contains(ftBottom)) y1 += dy + oddY;
  FFill->Draw(FCanvas, x, y, x1, y1, FScaleX, FScaleY);
}

void TrptView::DrawFrame() {
  if (!FCanvas) return;
  // While a metafile is made the frame is left out whatever drawFill says; the editor decorations
  // are still called.
  if (!FObjAsMetafile) FFrame.Draw(FCanvas, FX, FY, FX1, FY1, FScaleX, FScaleY);
  DrawEditorDecorations();
}

void TrptView::DrawEditorDecorations() {
  if (FCanvas && FComponentEditors)
    FComponentEditors->DrawCustomEditor(FCanvas, rptMakeRect(FX, FY, FX1, FY1));
}

void TrptView::DrawDesignCorners() {
  if (!FCanvas || !IsDesigning() || rptIsKindOf(Page(), "TrptDataPage")) return;
  const TrptFrameTypes typ = FFrame.Typ();
  // With all four sides framed the bounds already show, so no corners are drawn.
  if (typ.Contains(ftLeft) && typ.Contains(ftRight) && typ.Contains(ftTop) &&
      typ.Contains(ftBottom))
    return;
  TrptCanvasState keep(FCanvas);
  gfx::TPen* pen = FCanvas->Pen();
  pen->SetColor(gfx::clBlack);
  pen->SetWidth(1);
  pen->SetStyle(gfx::psSolid);
  pen->SetMode(gfx::pmCopy);
  auto line = [&](int x, int y, int x1, int y1) {
    FCanvas->MoveTo(x, y);
    FCanvas->LineTo(x1, y1);
  };
  // Three pixels along one edge, four along the other, at each corner.
  line(FX, FY + 3, FX, FY);
  line(FX, FY, FX + 4, FY);
  line(FX, FY1 - 3, FX, FY1);
  line(FX, FY1, FX + 4, FY1);
  line(FX1 - 3, FY, FX1, FY);
  line(FX1, FY, FX1, FY + 4);
  line(FX1 - 3, FY1, FX1, FY1);
  line(FX1, FY1, FX1, FY1 - 4);
}

void TrptView::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                    Extended offsetY) {
  // Must come first, since the three steps after it read the canvas and the pixel fields it sets.
  // The background precedes the frame, which would otherwise be painted over.
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  DrawFrame();
  DrawDesignCorners();
}

void TrptView::DrawClipped(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                           Extended offsetY) {
  // Adds no clipping of its own at this level; both vector exports draw through this method.
  Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

void TrptView::DrawHighlight(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                             Extended offsetX, Extended offsetY, rtl::Cardinal) {
  if (!canvas) return;
  // Computes the pixel fields afresh, so a highlight doesn't depend on an earlier Draw with the
  // same scale and offset.
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  TrptCanvasState keep(canvas);
  if (ComponentState().Contains(rtl::csDesigning)) {
    canvas->Pen()->SetColor(gfx::TColor(0x0000FF));
    canvas->Pen()->SetStyle(gfx::psDash);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->Rectangle(FX, FY, FX1, FY1);
  } else {
    rptDrawPatternRect(*canvas, FX + 1, FY + 1, FX1 - 1, FY1 - 1, gfx::TColor(0xF0CAA6));
  }
  if (IsDesigning()) {
    // A square as large as the shorter side, placed in the upper right corner and drawn in by 2
    // pixels. With FX1 100, FY 10 and a side of 20, it runs from 82, 12 to 98, 28.
    const int side = RoundInt(std::min(Width(), Height()) * scaleX);
    const gfx::TRect box{FX1 - side + 2, FY + 2, FX1 - 2, FY + side - 2};
    canvas->Brush()->SetStyle(gfx::bsSolid);
    canvas->Brush()->SetColor(gfx::clWhite);
    canvas->Pen()->SetColor(gfx::TColor(0x808080));
    canvas->Pen()->SetStyle(gfx::psDot);
    canvas->Rectangle(box);
    // A tag index of 0 counts as none, and the box stays empty.
    if (IndexTag() != 0) {
      canvas->Font()->SetColor(gfx::TColor(0x0000FF));
      canvas->Brush()->SetStyle(gfx::bsClear);
      canvas->TextRect(box, box.Left + 1, box.Top, Decimal(IndexTag()));
    }
  }
}

void TrptView::DrawThickLine(int x, int y, int x1, int y1, int width) {
  if (!FCanvas) return;
  // Zero and negative widths still give one line.
  width = std::max(width, 1);
  FCanvas->Pen()->SetWidth(1);
  // An even width puts one line less above (left of) the middle one.
  const int from = -(width / 2) + (width % 2 == 0 ? 1 : 0);
  const int to = width / 2;
  // The longer extent decides the direction in which the lines are stacked; when both are equal,
  // they are set side by side in x.
  const bool horizontal = std::abs(x1 - x) > std::abs(y1 - y);
  for (int i = from; i <= to; ++i) {
    if (horizontal) {
      FCanvas->MoveTo(x, y + i);
      FCanvas->LineTo(x1, y1 + i);
    } else {
      FCanvas->MoveTo(x + i, y);
      FCanvas->LineTo(x1 + i, y1);
    }
  }
}

std::unique_ptr<gfx::TMetafile> TrptView::GetVectorGraphic(bool drawFill) {
  Extended sx = 1, sy = 1;
  rptGetScreenScale(nullptr, false, sx, sy);
  // The scale is capped at 1, so a screen scale above that doesn't enlarge the metafile, and the
  // sizes below are at least 1 even for an empty object.
  sx = std::min<Extended>(sx, 1);
  sy = std::min<Extended>(sy, 1);
  auto metafile = std::make_unique<gfx::TMetafile>();
  metafile->SetWidth(std::max(RoundInt(Width() * sx), 1));
  metafile->SetHeight(std::max(RoundInt(Height() * sy), 1));
  // DrawBackground and DrawFrame read these two flags. They are reset on both ways out, since a
  // later normal Draw would otherwise lose its frame and perhaps its fill.
  FObjAsMetafile = true;
  FDrawFillOnMetaFile = drawFill;
  try {
    // The canvas lives inside the try block because a metafile canvas completes its metafile when
    // destroyed, which must happen before the metafile is returned.
    gfx::TMetafileCanvas canvas(metafile.get());
    // The negative offsets move the object's upper left corner to 0, 0.
    DrawClipped(&canvas, 1, 1, -AbsLeft(), -AbsTop());
  } catch (...) {
    FObjAsMetafile = false;
    FDrawFillOnMetaFile = false;
    throw;
  }
  FObjAsMetafile = false;
  FDrawFillOnMetaFile = false;
  return metafile;
}

std::unique_ptr<TVectorCanvas> TrptView::GetVectorCanvas() {
  auto vc = std::make_unique<TVectorCanvas>();
  // Set for the duration of the drawing, so that drawing code can find the recorder. The caller
  // owns the canvas afterwards, so both ways out clear the pointer, which would otherwise dangle.
  FVC = vc.get();
  try {
    // The bitmap just gives the drawing something to draw on; its pixels are thrown away.
    gfx::TBitmap scratch;
    scratch.SetSize(std::max(RoundInt(Width()), 1), std::max(RoundInt(Height()), 1));
    DrawClipped(scratch.Canvas(), 1, 1, -AbsLeft(), -AbsTop());
  } catch (...) {
    FVC = nullptr;
    throw;
  }
  FVC = nullptr;
  return vc;
}

TrptRect TrptView::GetExportBounds() {
  return rptMakeRect(AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height());
}

// ---- print cycle

void TrptView::BeforePrint() {
  TrptReportComponent::BeforePrint();
  // AfterPrint writes these copies back without checking them, so the two calls must come in
  // pairs, with GetData between them.
  FTempTag = FTagStr;
  FTempHyperlink = FHyperlink.Value();
  if (TrptReportBase* report = Report()) report->SetSelfValue(this);
}

void TrptView::AfterPrint() {
  TrptReportComponent::AfterPrint();
  // Brings back the texts with their brackets, so the next print cycle evaluates the expressions
  // again instead of the last results.
  FTagStr = FTempTag;
  FHyperlink.SetValue(FTempHyperlink);
}

String TrptView::ValueText(const rtl::Variant& value) const { return rtl::VarToStr(value); }

String TrptView::ExpandBrackets(const String& text) {
  TrptReportBase* report = Report();
  String s = text;
  const String open = QStringLiteral("["), close = QStringLiteral("]");
  // Positions count from 1 here, hence s[i - 1]. In "No [N]!" the bracket opens at 4 and closes at
  // 6; if N is 12, the text becomes "No 12!" and the scan goes on at 6.
  int i = 1;
  while (i <= s.length()) {
    const QChar ch = s[i - 1];
    if (ch != QLatin1Char('[')) {
      ++i;
      continue;
    }
    int endPos = i;
    const String expr = rptGetBracketedText(s, open, close, i, endPos);
    // A bracket that is not closed ends the scan; the text from there on stays as it is.
    if (endPos <= i || endPos > s.length() || s[endPos - 1] != QLatin1Char(']')) break;
    // Without a report there is nothing to calculate with, and the expression is replaced with
    // empty text.
    const String value = report ? ValueText(report->Calc(expr)) : String();
    s = s.left(i - 1) + value + s.mid(endPos);
    // Steps over the inserted value, so brackets that come from the data are not evaluated in
    // turn.
    i += value.length();
  }
  return s;
}

void TrptView::GetData() {
  TrptReportBase* report = Report();
  // Set before the calculations below, so that expressions in the tag or link are evaluated with
  // this view as the current object.
  if (report) report->SetSelfValue(this);
  if (FTagStr.contains(QLatin1Char('['))) FTagStr = ExpandBrackets(FTagStr);
  ComputeHyperlink();
}

void TrptView::ComputeHyperlink() {
  TrptReportBase* report = Report();
  const QChar sep = FHyperlink.Separator();
  // Cuts the text at the link's separator. Without a separator, or when the split gives nothing,
  // the whole text is one piece, so the result is never empty.
  auto pieces = [&](const String& text) {
    rtl::TStringList list;
    if (!sep.isNull()) rptSplitValues(list, text, sep);
    std::vector<String> result;
    result.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) result.push_back(list[i]);
    if (result.empty()) result.push_back(text);
    return result;
  };
  auto join = [&](const std::vector<String>& parts) {
    String s;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) s += sep;
      s += parts[i];
    }
    return s;
  };
  if (FHyperlink.Value().contains(QLatin1Char('['))) {
    // The split comes before the expansion, so a separator inside an expanded value doesn't cut
    // that value in two.
    std::vector<String> parts = pieces(FHyperlink.Value());
    for (String& p : parts) p = ExpandBrackets(p);
    FHyperlink.SetValue(join(parts));
  }
  // Runs after the brackets and overwrites the value, so a link with an expression takes its
  // result from the expression.
  if (!FHyperlink.Expression().isEmpty() && report) {
    std::vector<String> parts = pieces(FHyperlink.Expression());
    // For kinds other than a URL, text results become script literals: O'Neil turns into 'O''Neil'
    // in PascalScript, and in other languages a quoted text gets double quotes, with those inside
    // escaped. Numbers stay bare.
    const bool literal = FHyperlink.Kind() != hkURL;
    const bool pascal =
        report->ScriptLanguage().compare(QLatin1String("PascalScript"), Qt::CaseInsensitive) == 0;
    for (String& p : parts) {
      const rtl::Variant v = report->Calc(p);
      p = ValueText(v);
      if (literal && rtl::VarIsStr(v)) {
        if (pascal) {
          p = rtl::QuotedStr(p);
        } else {
          p.replace(QLatin1String("\""), QLatin1String("\\\""));
          p = QLatin1Char('"') + p + QLatin1Char('"');
        }
      }
    }
    FHyperlink.SetValue(join(parts));
  }
}

// ---- mirroring and difference

void TrptView::MirrorContent(TrptMirrorModes modes) {
  // Exchanges two opposite sides, both the flags for which sides are drawn and the line settings.
  auto swap = [&](TrptFrameType a, TrptFrameType b, TrptFrameLine* la, TrptFrameLine* lb) {
    TrptFrameTypes typ = FFrame.Typ();
    // When both sides are drawn, or neither is, exchanging the flags would change nothing.
    if (typ.Contains(a) != typ.Contains(b)) {
      if (typ.Contains(a)) {
        typ.Exclude(a);
        typ.Include(b);
      } else {
        typ.Exclude(b);
        typ.Include(a);
      }
      FFrame.SetTyp(typ);
    }
    // Assign copies the settings and the lines stay where they are in the frame, so the exchange
    // needs a third line to hold the first one's settings.
    TrptFrameLine keep;
    keep.Assign(la);
    la->Assign(lb);
    lb->Assign(&keep);
  };
  if (modes.Contains(mcmRTLAppearance))
    swap(ftLeft, ftRight, FFrame.LeftLine(), FFrame.RightLine());
  if (modes.Contains(mcmBTTAppearance))
    swap(ftTop, ftBottom, FFrame.TopLine(), FFrame.BottomLine());
}

String TrptView::Diff(TrptComponent* component) {
  String s = TrptReportComponent::Diff(component);
  auto* ref = rtl::CachedCast<TrptView>(component);
  // Against a component that is not a view, the result is just the base class's difference.
  if (!ref) return s;
  if (FAlign != ref->FAlign) s += QStringLiteral(" Align=\"%1\"").arg(int(FAlign));
  s += FFrame.Diff(&ref->FFrame);
  if (FCursor != ref->FCursor) s += QStringLiteral(" Cursor=\"%1\"").arg(FCursor);
  if (FVisibility.Bits() != ref->FVisibility.Bits())
    s += QStringLiteral(" Visibility=\"%1\"").arg(FVisibility.Bits());
  if (FTagStr != ref->FTagStr) s += QStringLiteral(" TagStr=\"%1\"").arg(rptXMLEncode(FTagStr));
  // The type is written ahead of the fill's own settings, which have meaning for a fill of that
  // type.
  if (FillType() != ref->FillType()) s += QStringLiteral(" FillType=\"%1\"").arg(int(FillType()));
  s += FFill->Diff(ref->FFill, QStringLiteral("Fill"));
  s += FHyperlink.Diff(&ref->FHyperlink, QStringLiteral("Hyperlink"));
  return s;
}

// ----------------------------------------------------- TrptStretcheable ---

TrptStretcheable::TrptStretcheable(rtl::TComponent* owner) : TrptView(owner) {}

}  // namespace rpt
