/*
 * Holds text, line and command objects to a grid of cells 9.6 pixels wide and 17 high. The
 * overridden position and size setters turn a value into whole cells, bring it back inside the
 * length limit where the snapping itself crossed it, and pass the result to the base setter. Text
 * and lines have printer font attributes of their own, or copy those of the dot-matrix page while
 * ParentFont is on. Start-up puts the three classes on the palette and queues their removal.
 */
#include "report/model/dmpobjects.h"

#include <cmath>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"
#include "report/model/dataset.h"
#include "report/model/displayformat.h"
#include "report/model/frames.h"
#include "report/model/registration.h"
#include "report/model/registries.h"
#include "report/model/resources.h"
#include "report/model/valueranges.h"
#include "report/model/widestrings.h"

namespace rpt {

namespace {

constexpr Extended W = rptCharWidth;
constexpr Extended H = rptCharHeight;

// The cells in x, to 9 decimals.
Extended Cells(Extended x, Extended cell) { return std::round(x / cell * 1e9L) / 1e9L; }

// `value` put on the character grid at `snapped`, one cell nearer to zero
// where the grid took a value within the lengths a template may give past
// their end (the template it is saved to loads again).
Extended OnGrid(Extended value, Extended snapped, Extended cell) {
  // Only a crossing caused by the snapping is undone. A value already past the limit keeps its
  // snapped place, so it is not quietly pulled inside.
  if (value <= rptMaxLengthPx && snapped > rptMaxLengthPx) return snapped - cell;
  if (value >= -rptMaxLengthPx && snapped < -rptMaxLengthPx) return snapped + cell;
  return snapped;
}

}  // namespace

// Rounding the quotient to 9 decimals first makes 14.4 pixels exactly 1.5 columns, which go to 2,
// and 24 pixels exactly 2.5, which also go to 2. A quotient a hair off the half could fall to
// either side.
Extended rptRoundCells(Extended x, Extended cell) { return Extended(rtl::Round(Cells(x, cell))); }

// Without the 9-decimal step, 28.8 pixels could divide to just under 3 and lose a whole column.
// Negative lengths also move towards zero: -20 pixels give -2 columns.
Extended rptTruncCells(Extended x, Extended cell) { return std::trunc(Cells(x, cell)); }

void rptApplyDMPFont(gfx::TFont& font, TrptDMPFontStyles style) {
  font.SetName(QStringLiteral("Courier New"));
  // At 96 pixels per inch 12 points are 16 pixels, and Courier New characters are 0.6 of that
  // wide: 9.6 pixels, one column.
  font.SetSize(12);
  gfx::TFontStyles s;
  if (style.Contains(fsxBold)) s.Include(gfx::fsBold);
  if (style.Contains(fsxItalic)) s.Include(gfx::fsItalic);
  if (style.Contains(fsxUnderline)) s.Include(gfx::fsUnderline);
  font.SetStyle(s);
}

// When false is returned, `style` is left untouched, so callers that ignore the result keep the
// attributes they had.
bool rptDMPPageFontStyle(const TrptComponent* object, TrptDMPFontStyles& style) {
  const TrptComponent* page = object->Page();
  // Walking up the parents also accepts classes derived from TrptDMPPage. An object on no page
  // skips the loop. The lookup goes by class and property name because dmppage.h itself includes
  // this unit's header.
  for (const rtl::TClassInfo* c = page ? page->ClassType() : nullptr; c; c = c->ClassParent())
    if (c->ClassName() == QLatin1String("TrptDMPPage")) {
      style = TrptDMPFontStyles::FromBits(
          rtl::UInt64(rtl::GetOrdProp(page, QStringLiteral("FontStyle"))));
      return true;
    }
  return false;
}

// Keep these names in the order of the enum in the header.
RTL_DEFINE_ENUM(TrptDMPFontStyle, "fsxBold", "fsxItalic", "fsxUnderline", "fsxSuperScript",
                "fsxSubScript", "fsxCondensed", "fsxWide", "fsx12cpi", "fsx15cpi");
RTL_DEFINE_SET(TrptDMPFontStyles)

// ---------------------------------------------------------------- text

RTL_CLASS_INFO(TrptDMPMemoView, TrptCustomMemoView)
void TrptDMPMemoView::DescribeClass(rtl::TClassBuilder<TrptDMPMemoView>& c) {
  using C = TrptDMPMemoView;
  c.Property("AutoWidth", &C::AutoWidth, &C::SetAutoWidth).Default(false);
  c.Property("AllowExpressions", &C::AllowExpressions, &C::SetAllowExpressions).Default(true);
  c.Property("DataField", &C::DataField, &C::SetDataField);
  c.Property("DataSet", &C::DataSet, &C::SetDataSet);
  c.Property("DataSetName", &C::DataSetName, &C::SetDataSetName);
  c.Property("DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat)
      .Stored(&C::IsDisplayFormatStored);
  c.Property("ExpressionDelimiters", &C::ExpressionDelimiters, &C::SetExpressionDelimiters)
      .Stored(&C::IsExpressionDelimitersStored);
  c.Property("FlowTo", &C::FlowTo, &C::SetFlowTo);
  // Stored only for an object with its own style; reading it back through SetFontStyle turns
  // ParentFont off again.
  c.Property("FontStyle", &C::FontStyle, &C::SetFontStyle).Stored(&C::IsFontStyleStored);
  c.Property("Frame", &C::Frame, &C::SetFrame);
  c.Property("HAlign", &C::HAlign, &C::SetHAlign).Default(haLeft);
  c.Property("HideZeros", &C::HideZeros, &C::SetHideZeros).Default(false);
  c.Property("Memo", &C::Memo, &C::SetMemo).Stored(false);
  c.Property("ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
  c.Property("RTLReading", &C::RTLReading, &C::SetRTLReading).Default(false);
  c.Property("SuppressRepeated", &C::SuppressRepeated, &C::SetSuppressRepeated).Default(false);
  c.Property("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(true);
  c.Property("TruncOutboundText", &C::TruncOutboundText, &C::SetTruncOutboundText);
  c.Property("VAlign", &C::VAlign, &C::SetVAlign).Default(vaTop);
}

TrptDMPMemoView::TrptDMPMemoView(rtl::TComponent* owner) : TrptCustomMemoView(owner) {
  ResetFontOptions();
}

void TrptDMPMemoView::ResetFontOptions() {
  // The font changes without the notice that would make it the object's own.
  gfx::TFont& font = *Font();
  auto notify = std::move(font.OnChange);
  // Moving the handler out does not promise to leave it empty, so it is cleared before the font is
  // touched.
  font.OnChange = nullptr;
  rptApplyDMPFont(font, FFontStyle);
  font.OnChange = std::move(notify);
  SetCharSpacing(0);
  // The font's 16 pixels and this 1 add up to the 17 of a line cell.
  SetLineSpacing(1);
  SetGapX(0);
  SetGapY(0);
}

// Turning ParentFont off does not fetch the page's style, so the new value survives the call, and
// the font is then rebuilt from it.
void TrptDMPMemoView::SetFontStyle(TrptDMPFontStyles value) {
  FFontStyle = value;
  SetParentFont(false);
  ResetFontOptions();
}

void TrptDMPMemoView::SetParentFont(bool value) {
  TrptCustomMemoView::SetParentFont(value);
  // Each call with true reads the page's attributes afresh, even if ParentFont was already on; the
  // page relies on this to pass on a new style.
  if (value) rptDMPPageFontStyle(this, FFontStyle);
}

// A right-aligned object is truncated so that snapping cannot push it further right: 95 pixels are
// 9.9 columns and become 86.4, where rounding would give 96.
void TrptDMPMemoView::SetLeft(Extended value) {
  TrptCustomMemoView::SetLeft(OnGrid(
      value, (Align() == baRight ? rptTruncCells(value, W) : rptRoundCells(value, W)) * W, W));
}

void TrptDMPMemoView::SetTop(Extended value) {
  TrptCustomMemoView::SetTop(OnGrid(value, rptRoundCells(value, H) * H, H));
}

// A width of half a column or less becomes 0, since 0.5 rounds to the even 0.
void TrptDMPMemoView::SetWidth(Extended value) {
  TrptCustomMemoView::SetWidth(OnGrid(value, rptRoundCells(value, W) * W, W));
}

void TrptDMPMemoView::SetHeight(Extended value) {
  TrptCustomMemoView::SetHeight(OnGrid(value, rptRoundCells(value, H) * H, H));
}

// The calls name the base class to get past this class's own setters, which would snap the values.
void TrptDMPMemoView::SetBoundsDirect(Extended left, Extended top, Extended width,
                                      Extended height) {
  TrptCustomMemoView::SetLeft(left);
  TrptCustomMemoView::SetTop(top);
  TrptCustomMemoView::SetWidth(width);
  TrptCustomMemoView::SetHeight(height);
}

// Rounds to the nearest line, not up: a measured 40 pixels are 2.35 lines and give 34.
Extended TrptDMPMemoView::CalcHeight() {
  return rptRoundCells(TrptCustomMemoView::CalcHeight(), H) * H;
}

Extended TrptDMPMemoView::CalcWidth() {
  return rptRoundCells(TrptCustomMemoView::CalcWidth(), W) * W;
}

// Takes the memo's lines as they stand, without wrapping them. A box 34 pixels high and 48 wide
// gives at most two lines of five characters; a shorter memo gives fewer lines and no padding.
String TrptDMPMemoView::GetoutBoundText() {
  const int lines = int(rptRoundCells(Height(), H));
  const int chars = int(rptRoundCells(Width(), W));
  String result;
  const TrptWideStrings& memo = *Memo();
  for (int i = 0; i < memo.Count() && i + 1 <= lines; ++i)
    result += memo[i].left(chars) + QStringLiteral("\r\n");
  return result;
}

String TrptDMPMemoView::GetDescription() const { return rptGetResources()->Get("obDMPText"); }

void TrptDMPMemoView::DrawFrame() {
  // The base class draws from these four fields, so they are moved outwards for the call and put
  // back after it. At scale 1 with no offset, a left of 96 and a width of 48 draw from 91 to 149.
  const int x = FX, y = FY, x1 = FX1, y1 = FY1;
  FX = int(std::lround((AbsLeft() - W / 2) * FScaleX + FOffsetX));
  FY = int(std::lround((AbsTop() - H / 2) * FScaleY + FOffsetY));
  FX1 = int(std::lround((AbsLeft() + Width() + W / 2) * FScaleX + FOffsetX));
  FY1 = int(std::lround((AbsTop() + Height() + H / 2) * FScaleY + FOffsetY));
  TrptCustomMemoView::DrawFrame();
  FX = x;
  FY = y;
  FX1 = x1;
  FY1 = y1;
}

// ---------------------------------------------------------------- line

RTL_CLASS_INFO(TrptDMPLineView, TrptCustomLineView)
void TrptDMPLineView::DescribeClass(rtl::TClassBuilder<TrptDMPLineView>& c) {
  using C = TrptDMPLineView;
  c.Property("FontStyle", &C::FontStyle, &C::SetFontStyle).Stored(&C::IsFontStyleStored);
  c.Property("ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
}

TrptDMPLineView::TrptDMPLineView(rtl::TComponent* owner) : TrptCustomLineView(owner) {}

// Unlike the text object, a line only keeps the attributes here and rebuilds no font.
void TrptDMPLineView::SetFontStyle(TrptDMPFontStyles value) {
  FFontStyle = value;
  SetParentFont(false);
}

void TrptDMPLineView::SetParentFont(bool value) {
  TrptCustomLineView::SetParentFont(value);
  if (value) rptDMPPageFontStyle(this, FFontStyle);
}

void TrptDMPLineView::SetLeft(Extended value) {
  Extended x;
  // Each case ends in the middle of a column. Truncation goes towards zero, so a negative value
  // takes the half column off: -20 gives -24, the middle of the column from -28.8 to -19.2. A
  // right-aligned line takes the column that ends at the edge: 96 gives 91.2, where the last case
  // would give 100.8, beyond it.
  if (value < 0)
    x = rptTruncCells(value, W) * W - W / 2;
  else if (Align() == baRight)
    x = rptRoundCells(value, W) * W - W / 2;
  else
    x = rptTruncCells(value, W) * W + W / 2;
  TrptCustomLineView::SetLeft(OnGrid(value, x, W));
}

// The line of cells that holds the value is found by truncation, then its middle is taken: 40
// gives 34 + 8.5 = 42.5, and setting 42.5 again keeps it.
void TrptDMPLineView::SetTop(Extended value) {
  TrptCustomLineView::SetTop(OnGrid(value, rptTruncCells(value, H) * H + H / 2, H));
}

// Widths stay whole columns, so a line that starts mid-column also ends mid-column. A line aligned
// to the full width is truncated so as not to outgrow the space it was given.
void TrptDMPLineView::SetWidth(Extended value) {
  TrptCustomLineView::SetWidth(OnGrid(
      value, (Align() == baWidth ? rptTruncCells(value, W) : rptRoundCells(value, W)) * W, W));
}

String TrptDMPLineView::GetDescription() const { return rptGetResources()->Get("obDMPLine"); }

// ---------------------------------------------------------------- command

RTL_CLASS_INFO(TrptDMPCommand, TrptView)
void TrptDMPCommand::DescribeClass(rtl::TClassBuilder<TrptDMPCommand>& c) {
  c.Property("Command", &TrptDMPCommand::Command, &TrptDMPCommand::SetCommand);
}

TrptDMPCommand::TrptDMPCommand(rtl::TComponent* owner) : TrptView(owner) {}

void TrptDMPCommand::SetLeft(Extended value) {
  TrptView::SetLeft(OnGrid(value, rptRoundCells(value, W) * W, W));
}

void TrptDMPCommand::SetTop(Extended value) {
  TrptView::SetTop(OnGrid(value, rptRoundCells(value, H) * H, H));
}

String TrptDMPCommand::ToChr() const {
  String result;
  // An empty command takes the hexadecimal path and gives an empty string.
  if (FCommand.startsWith(QLatin1Char('#'))) {
    // "#27#64": every run after a "#" up to the next one is a decimal code.
    const QStringList codes = (FCommand + QLatin1Char('#')).mid(1).split(QLatin1Char('#'));
    // The added "#" leaves an empty last part, which the loop skips: "#27#64" splits into "27",
    // "64" and "", giving characters 27 and 64.
    for (int i = 0; i + 1 < codes.size(); ++i) result += QChar(char16_t(rtl::StrToInt(codes[i])));
    return result;
  }
  // The "$" makes StrToInt read each pair as hexadecimal: "1B40" gives 27 and 64. Blanks are not
  // skipped, so pairs must follow one another directly.
  for (int i = 0; i + 1 < FCommand.size(); i += 2)
    result += QChar(char16_t(rtl::StrToInt(QLatin1Char('$') + FCommand.mid(i, 2))));
  return result;
}

String TrptDMPCommand::GetDescription() const { return rptGetResources()->Get("obDMPCmd"); }

// ---------------------------------------------------------------- start-up

namespace {

void UnregisterDMPObjects() {
  TrptObjectCollection& palette = GetObjectRegistry();
  palette.Unregister(TrptDMPMemoView::StaticClass());
  palette.Unregister(TrptDMPLineView::StaticClass());
  palette.Unregister(TrptDMPCommand::StaticClass());
}

}  // namespace

void rptRegisterDMPObjects() {
  TrptObjectCollection& palette = GetObjectRegistry();
  palette.RegisterObject1(TrptDMPMemoView::StaticClass(), nullptr, String(), String(), 0, 2,
                          {ctDMP});
  palette.RegisterObject1(TrptDMPLineView::StaticClass(), nullptr, String(), String(), 0, 5,
                          {ctDMP});
  palette.RegisterObject1(TrptDMPCommand::StaticClass(), nullptr, String(), String(), 0, 21,
                          {ctDMP});
  // The removal is queued once all three classes are registered.
  rptAddFinalizer(&UnregisterDMPObjects);
}

}  // namespace rpt
