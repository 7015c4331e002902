#include "report/model/memoview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/rtl/cachedcast.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/variant.h"
#include "report/model/ansitext.h"
#include "report/model/dataset.h"
#include "report/model/drawtext.h"
#include "report/model/frames.h"
#include "report/model/postprocessor.h"
#include "report/model/registration.h"
#include "report/model/resources.h"
#include "report/model/valueranges.h"
#include "report/model/variables.h"
#include "report/model/widestrings.h"
#include "report/model/xmldocument.h"
#include "report/script/runguard.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptDuplicateMerge, "dmShow", "dmHide", "dmClear", "dmMerge");

namespace {

const String kDefaultDelimiters = QStringLiteral("[,]");
const String kTotalPagesMacro = QStringLiteral("[TotalPages#]");
const String kCopyNameMacro = QStringLiteral("[CopyName#]");

// Texts up to this many characters are laid out whole when measured.
constexpr qsizetype kMemoWholeLayoutLimit = 65536;

// Whether the lines with their breaks hold more characters than a text laid
// out whole.
bool MemoTextIsLong(const TrptWideStrings& lines) {
  qsizetype length = 0;
  for (int i = 0; i < lines.Count() && length <= kMemoWholeLayoutLimit; ++i)
    length += lines.Get(i).size() + 2;
  return length > kMemoWholeLayoutLimit;
}

// Whether each line comes back the same from the lines' text: none holds a
// line break or a NUL.
bool MemoLinesSurviveText(const TrptWideStrings& lines) {
  for (int i = 0; i < lines.Count(); ++i)
    for (const QChar c : lines.Get(i))
      if (c.unicode() == 0 || c == u'\r' || c == u'\n' || c.unicode() == 0x2028) return false;
  return true;
}

using rtl::RoundInt;

String DecimalText(rtl::Int64 v) { return QString::number(v); }

// The properties both text object classes publish.
template <class C>
void DescribeCommon(rtl::TClassBuilder<C>& c) {
  c.Property("AutoWidth", &C::AutoWidth, &C::SetAutoWidth).Default(false);
  c.Property("CharSpacing", &C::CharSpacing, &C::SetCharSpacing)
      .Stored(&C::IsCharSpacingStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Color", &C::Color, &C::SetColor).Type(gfx::TypeInfoColor()).Stored(false);
  c.Property("DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat)
      .Stored(&C::IsDisplayFormatStored);
  c.Property("Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  c.Property("Frame", &C::Frame, &C::SetFrame);
  c.Property("FillType", &C::FillType, &C::SetFillType).Default(ftBrush);
  c.Property("Fill", &C::Fill, &C::SetFill);
  c.Property("GapX", &C::GapX, &C::SetGapX)
      .Stored(&C::IsGapXStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("GapY", &C::GapY, &C::SetGapY)
      .Stored(&C::IsGapYStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("HAlign", &C::HAlign, &C::SetHAlign).Default(haLeft);
  c.Property("HideZeros", &C::HideZeros, &C::SetHideZeros).Default(false);
  c.Property("Highlight", &C::Highlight, &C::SetHighlight).Stored(&C::IsHighlightStored);
  c.Property("Memo", &C::Memo, &C::SetMemo).Stored(false);
  c.Property("ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
  c.Property("Rotation", &C::Rotation, &C::SetRotation).Default(0);
  c.Property("RTLReading", &C::RTLReading, &C::SetRTLReading).Default(false);
  c.Property("Style", &C::Style, &C::SetStyle);
  c.Property("SuppressRepeated", &C::SuppressRepeated, &C::SetSuppressRepeated).Default(false);
  c.Property("Duplicates", &C::Duplicates, &C::SetDuplicates).Default(dmShow);
  c.Property("VAlign", &C::VAlign, &C::SetVAlign).Default(vaTop);
  c.Property("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(true);
}

}  // namespace

RTL_CLASS_INFO(TrptCustomMemoView, TrptStretcheable)
void TrptCustomMemoView::DescribeClass(rtl::TClassBuilder<TrptCustomMemoView>& c) {
  using C = TrptCustomMemoView;
  c.Property("FirstParaBreak", &C::FirstParaBreak, &C::SetFirstParaBreak).Default(false);
  c.Property("LastParaBreak", &C::LastParaBreak, &C::SetLastParaBreak).Default(false);
  c.Property("Cursor", &C::Cursor, &C::SetCursor).Default(0);
  c.Property("TagStr", &C::TagStr, &C::SetTagStr);
  c.Property("URL", &C::URL, &C::SetURL).Stored(false);
}

RTL_CLASS_INFO(TrptMemoView, TrptCustomMemoView)
void TrptMemoView::DescribeClass(rtl::TClassBuilder<TrptMemoView>& c) {
  using C = TrptMemoView;
  DescribeCommon(c);
  c.Property("AllowExpressions", &C::AllowExpressions, &C::SetAllowExpressions).Default(true);
  c.Property("AllowHTMLTags", &C::AllowHTMLTags, &C::SetAllowHTMLTags).Default(false);
  c.Property("BrushStyle", &C::BrushStyle, &C::SetBrushStyle).Stored(false);
  c.Property("Clipped", &C::Clipped, &C::SetClipped).Default(true);
  c.Property("DataField", &C::DataField, &C::SetDataField);
  c.Property("DataSet", &C::DataSet, &C::SetDataSet);
  c.Property("DataSetName", &C::DataSetName, &C::SetDataSetName);
  c.Property("ExpressionDelimiters", &C::ExpressionDelimiters, &C::SetExpressionDelimiters)
      .Stored(&C::IsExpressionDelimitersStored);
  c.Property("FlowTo", &C::FlowTo, &C::SetFlowTo);
  c.Property("LineSpacing", &C::LineSpacing, &C::SetLineSpacing)
      .Stored(&C::IsLineSpacingStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("ParagraphGap", &C::ParagraphGap, &C::SetParagraphGap)
      .Stored(&C::IsParagraphGapStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Processing", &C::Processing, &C::SetProcessing);
  c.Property("Underlines", &C::Underlines, &C::SetUnderlines).Default(false);
  c.Property("UnderlinesTextMode", &C::UnderlinesTextMode, &C::SetUnderlinesTextMode)
      .Default(ulmNone);
  c.Property("UseDefaultCharset", &C::UseDefaultCharset, &C::SetUseDefaultCharset).Default(false);
  c.Property("WordBreak", &C::WordBreak, &C::SetWordBreak).Default(false);
  c.Property("Wysiwyg", &C::Wysiwyg, &C::SetWysiwyg).Default(true);
}

RTL_CLASS_INFO(TrptSysMemoView, TrptCustomMemoView)
void TrptSysMemoView::DescribeClass(rtl::TClassBuilder<TrptSysMemoView>& c) { DescribeCommon(c); }

String TrptSysMemoView::GetDescription() const { return rptGetResources()->Get("obSysText"); }

// ------------------------------------------------------------ life ---

TrptCustomMemoView::TrptCustomMemoView(rtl::TComponent* owner)
    : TrptStretcheable(owner),
      FFormats(std::make_unique<TrptFormatCollection>()),
      FExpressionDelimiters(kDefaultDelimiters),
      FHighlights(std::make_unique<TrptHighlightCollection>()),
      FMemo(std::make_unique<TrptWideStrings>()) {
  FComponentStyle.Include(csHandlesNestedProperties);
  FComponentStyle.Exclude(csDefaultDiff);
  SetParentFont(true);
}

TrptCustomMemoView::~TrptCustomMemoView() { SetFlowTo(nullptr); }

void TrptCustomMemoView::Assign(rtl::TPersistent* source) {
  auto* src = dynamic_cast<TrptCustomMemoView*>(source);
  if (!src || src == this || !MemoTextIsLong(*src->FMemo) || !MemoLinesSurviveText(*src->FMemo)) {
    TrptStretcheable::Assign(source);
    return;
  }
  // The lines are taken aside while the rest goes through the written form,
  // which would give them back as they are (none holds a break of its own).
  TrptWideStrings lines;
  lines.Assign(*src->FMemo);
  src->FMemo->Clear();
  try {
    TrptStretcheable::Assign(source);
  } catch (...) {
    src->FMemo->Assign(lines);
    throw;
  }
  src->FMemo->Assign(lines);
  FMemo->Assign(lines);
}

void TrptCustomMemoView::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptStretcheable::Notification(component, operation);
  if (operation == rtl::opRemove && component == FFlowTo) FFlowTo = nullptr;
}

String TrptCustomMemoView::GetDescription() const { return rptGetResources()->Get("obText"); }

// ------------------------------------------------------------ text ---

String TrptCustomMemoView::GetMemoText() const { return FMemo->Text(); }

void TrptCustomMemoView::SetMemoText(const String& text) { FMemo->SetText(text); }

void TrptCustomMemoView::SetMemo(TrptWideStrings* value) {
  if (value) FMemo->Assign(*value);
}

rtl::AnsiString TrptCustomMemoView::AnsiText() const {
  return rptWideToAnsiByCharset(GetMemoText(), Font()->Charset(), 0);
}

void TrptCustomMemoView::SetAnsiText(const rtl::AnsiString& value) {
  SetMemoText(rptAnsiToWideByCharset(value, Font()->Charset(), 0));
}

// ------------------------------------------------------- settings ---

TrptFormat* TrptCustomMemoView::DisplayFormat() const {
  if (FFormats->Count() == 0) FFormats->Add();
  return FFormats->Items(0);
}

void TrptCustomMemoView::SetDisplayFormat(TrptFormat* value) { DisplayFormat()->Assign(value); }

TrptHighlight* TrptCustomMemoView::Highlight() const {
  if (FHighlights->Count() == 0) FHighlights->Add();
  return FHighlights->Items(0);
}

void TrptCustomMemoView::SetHighlight(TrptHighlight* value) { Highlight()->Assign(value); }

bool TrptCustomMemoView::IsDisplayFormatStored() const { return FFormats->Count() == 1; }

bool TrptCustomMemoView::IsExpressionDelimitersStored() const {
  return FExpressionDelimiters != kDefaultDelimiters;
}

bool TrptCustomMemoView::IsHighlightStored() const {
  return FHighlights->Count() == 1 && !FHighlights->Items(0)->Condition().trimmed().isEmpty();
}

void TrptCustomMemoView::SetFlowTo(TrptCustomMemoView* value) {
  if (value == this) value = nullptr;
  if (FFlowTo) FFlowTo->RemoveFreeNotification(this);
  FFlowTo = value;
  if (FFlowTo) FFlowTo->FreeNotification(this);
}

rtl::Integer TrptCustomMemoView::ReducedAngle() const {
  const rtl::Integer a = FRotation % 360;
  return a < 0 ? a + 360 : a;
}

void TrptCustomMemoView::SetUnderlines(bool value) {
  if (!value)
    FUnderlinesTextMode = ulmNone;
  else if (FUnderlinesTextMode == ulmNone)
    FUnderlinesTextMode = ulmUnderlinesAll;
}

void TrptCustomMemoView::SetStyle(const String& value) {
  FStyle = value;
  if (TrptReportBase* report = Report())
    if (const IrptStyle* style = report->FindStyle(value)) ApplyStyle(style);
}

void TrptCustomMemoView::ApplyStyle(const IrptStyle* style) {
  if (!style) return;
  if (style->ApplyFill()) SetFill(style->Fill());
  if (style->ApplyFont()) SetFont(style->Font());
  if (style->ApplyFrame()) SetFrame(style->Frame());
}

void TrptCustomMemoView::ApplyHighlight(TrptHighlight* highlight) {
  if (!highlight) return;
  if (highlight->ApplyFont()) SetFont(highlight->Font());
  if (highlight->ApplyFill()) SetFill(highlight->Fill());
  if (highlight->ApplyFrame()) SetFrame(highlight->Frame());
  SetVisible(highlight->Visible());
}

void TrptCustomMemoView::ApplyPreviewHighlight() {
  if (FHighlights->Count() > 0 && FHighlights->Items(0)->Active())
    ApplyHighlight(FHighlights->Items(0));
}

// ------------------------------------------------- layout and size ---

void TrptCustomMemoView::SetDrawTextOptions(TrptDrawText& drawText) {
  drawText.SetUseDefaultCharset(FUseDefaultCharset);
  drawText.SetUseMonoFont(DrawAsMask());
  drawText.SetFont(*Font());
  drawText.SetOptions(FWordWrap, FAllowHTMLTags, FRTLReading, FWordBreak, FClipped, FWysiwyg,
                      FRotation);
  drawText.SetGaps(FParagraphGap, FCharSpacing, FLineSpacing);
}

Extended TrptCustomMemoView::HorizontalAllowance() const {
  const TrptFrameTypes typ = Frame()->Typ();
  const Extended w = Frame()->Width();
  return 2 * FGapX + (typ.Contains(ftLeft) ? (w - 1) / 2 : 0) +
         (typ.Contains(ftRight) ? w / 2 : 0) + ShadowSize();
}

Extended TrptCustomMemoView::VerticalAllowance() const {
  const TrptFrameTypes typ = Frame()->Typ();
  const Extended w = Frame()->Width();
  return 2 * FGapY + (typ.Contains(ftTop) ? (w - 1) / 2 : 0) +
         (typ.Contains(ftBottom) ? w / 2 : 0) + ShadowSize();
}

gfx::TRect TrptCustomMemoView::TextRect(Extended sx, Extended sy, Extended ox, Extended oy) const {
  const TrptFrameTypes typ = Frame()->Typ();
  const Extended w = Frame()->Width();
  const int e = RoundInt((sx * w - 1) / 2), f = RoundInt(sx * w / 2);
  const int g = RoundInt((sy * w - 1) / 2), h = RoundInt(sy * w / 2);
  const int left = RoundInt(ox + sx * AbsLeft());
  const int top = RoundInt(oy + sy * AbsTop());
  const int right = left + RoundInt(sx * (Width() - ShadowSize()));
  const int bottom = top + RoundInt(sy * (Height() - ShadowSize()));
  const int gx = RoundInt(sx * FGapX), gy = RoundInt(sy * FGapY);
  return gfx::TRect{left + gx + (typ.Contains(ftLeft) ? e : 0),
                    top + gy + (typ.Contains(ftTop) ? g : 0),
                    right - (typ.Contains(ftRight) ? f : 0) - gx + 1,
                    bottom - (typ.Contains(ftBottom) ? h : 0) - gy + 1};
}

void TrptCustomMemoView::PrepareDraw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                                     Extended offsetX, Extended offsetY) {
  if (FAutoWidth && !IsDesigning()) {
    TrptDrawText& dt = GetDrawTextObject();
    TrptDrawTextLock lock(dt);
    SetDrawTextOptions(dt);
    const gfx::TRect area{0, 0, 10000, 10000};
    dt.SetDimensions(1, 1, 1, area, area);
    dt.SetText(*FMemo);
    const rtl::Integer angle = ReducedAngle();
    const Extended measured = angle == 90 || angle == 270 ? dt.CalcHeight() : dt.CalcWidth();
    const Extended oldWidth = Width();
    SetWidth(measured + HorizontalAllowance());
    if (FHAlign == haRight)
      SetLeft(Left() + oldWidth - Width());
    else if (FHAlign == haCenter)
      SetLeft(Left() + (oldWidth - Width()) / 2);
    if (Parent()) Parent()->AlignChildren(false, TrptMirrorModes{});
  }
  TrptStretcheable::PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  FScaledRect = TextRect(scaleX, scaleY, offsetX, offsetY);
  FTextRect = TextRect(1, 1, 0, 0);
}

void TrptCustomMemoView::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                              Extended offsetX, Extended offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!FVC) {
    DrawBackground();
    DrawFrame();
    DrawDesignCorners();
  }
  if (!canvas) return;
  TrptWideStrings shown;
  if (IsDesigning() && IsDataField()) {
    shown.Add(QLatin1Char('[') + DataSetName() + QLatin1String(".\"") + DataField() +
              QLatin1String("\"]"));
  } else {
    if (!IsDesigning()) ExtractMacros();
    shown.Assign(*FMemo);
  }
  TrptDrawText& dt = GetDrawTextObject();
  TrptDrawTextLock lock(dt);
  SetDrawTextOptions(dt);
  const Extended printScale = FIsPrinting ? FPrintScale : 1;
  const bool scaled = scaleX != 1 || scaleY != 1 || offsetX != 0 || offsetY != 0;
  dt.SetDimensions(scaleX, scaleY, printScale, FTextRect, scaled ? FScaledRect : FTextRect);
  dt.SetText(shown, FFirstParaBreak);
  dt.SetParaBreaks(FFirstParaBreak, FLastParaBreak);
  if (FUnderlinesTextMode != ulmNone && FRotation == 0) {
    gfx::TPen* pen = canvas->Pen();
    pen->SetColor(Frame()->Color());
    pen->SetWidth(FFrameWidth);
    pen->SetStyle(gfx::psSolid);
    pen->SetMode(gfx::pmCopy);
  }
  dt.SetVC(FVC);
  try {
    dt.DrawText(*canvas, FHAlign, FVAlign, FUnderlinesTextMode);
  } catch (...) {
    dt.SetVC(nullptr);
    throw;
  }
  dt.SetVC(nullptr);
  DrawEditorDecorations();
}

namespace {

// The least piece of a text a part lays out: a part that keeps a line or two
// (a large font) lays out little more than it keeps.
constexpr qsizetype kMemoLeastPiece = 256;

// Where a piece of `text` from `from` of about `length` characters ends: after
// its last line break, or else after its last blank, or else at the length
// (never between the halves of a line break or of a surrogate pair).
// MidParagraph: the piece ends inside a paragraph.
qsizetype MemoPieceEnd(const String& text, qsizetype from, qsizetype length, bool& midParagraph) {
  const qsizetype limit = std::min(text.size(), from + length);
  midParagraph = false;
  if (limit == text.size()) return limit;
  for (qsizetype i = limit; i > from; --i)
    if (text[i - 1] == u'\n') return text[i] == QChar(0x2028) ? i + 1 : i;
  midParagraph = true;
  for (qsizetype i = limit; i > from; --i)
    if (text[i - 1] == u' ') return i;
  qsizetype end = limit;
  while (end > from + 1 && (text[end - 1] == u'\r' || text[end - 1].isHighSurrogate())) --end;
  return end;
}

// The rest of a text laid out part by part: Head (what the last part left
// of its piece) followed by Text from From on. HeadOpen: the head ends
// inside a paragraph. Piece: how much of the rest the last part took.
struct TrptMemoRest {
  const String* Text = nullptr;
  String Head;
  qsizetype From = 0;
  bool HeadOpen = false;
  qsizetype Piece = 0;

  bool Done() const { return From >= Text->size() && Head.isEmpty(); }
};

// Lays the next part of `rest` out into `dt` (its dimensions set), handing
// the piece to it through `lines`, and moves the rest past the lines that
// fit. The rest is laid out piece by growing piece until a piece gives two
// lines more than the part holds: the lines that stay are then those of the
// whole rest (a line depends on the text up to the line after it). Returns
// whether the cut falls inside a paragraph.
bool LayOutMemoPart(TrptDrawText& dt, TrptWideStrings& lines, TrptMemoRest& rest,
                    bool firstParaBreak) {
  const String& text = *rest.Text;
  qsizetype piece = std::max(kMemoLeastPiece, rest.Piece);
  qsizetype end = 0;
  bool midParagraph = false;
  for (;;) {
    rtl::RunCheckpoint();
    // The head left by the last part counts against the piece, so that it
    // never grows from part to part.
    const qsizetype more = piece - rest.Head.size();
    if (more > 0) {
      end = MemoPieceEnd(text, rest.From, more, midParagraph);
    } else {
      end = rest.From;
      midParagraph = rest.HeadOpen && end < text.size();
    }
    String pieceText;
    pieceText.reserve(rest.Head.size() + end - rest.From);
    pieceText.append(rest.Head);
    pieceText.append(QStringView(text).mid(rest.From, end - rest.From));
    lines.SetText(pieceText);
    dt.SetText(lines, firstParaBreak);
    if (end == text.size() || dt.Text().Count() >= dt.LinesInBounds() + 2) break;
    piece *= 2;
  }
  bool paraBreak = false;
  String out = dt.GetOutBoundsText(paraBreak);
  // The next part likely holds about as much as this one: its piece is what
  // this one kept and a quarter more, never more than this one took.
  const qsizetype kept = dt.GetInBoundsText().size();
  piece = std::min(piece, std::max(kMemoLeastPiece, kept + kept / 4));
  rest.Piece = std::min<qsizetype>(piece, std::numeric_limits<int>::max() / 2);
  // A piece that ends inside a paragraph goes on with the text after it.
  if (midParagraph && out.endsWith(QStringLiteral("\r\n"))) out.chop(2);
  rest.Head = std::move(out);
  rest.HeadOpen = midParagraph;
  rest.From = end;
  return paraBreak;
}

// The lines of each part a long text is counted in.
constexpr int kMemoCountedPartLines = 512;

// The lines `memo` gives laid out in `rect` (the layout's settings made),
// counted part by part; -1 when the text is short enough to lay out whole
// or its lines have no height to cut parts by.
long long MemoLinesByParts(TrptDrawText& dt, const TrptWideStrings& memo, const gfx::TRect& rect) {
  if (!MemoTextIsLong(memo)) return -1;
  const Extended lineHeight = dt.LineHeight();
  if (!(lineHeight > 0)) return -1;
  gfx::TRect part = rect;
  part.Bottom = part.Top + int(std::min<Extended>(lineHeight * kMemoCountedPartLines, 1e8));
  dt.SetDimensions(1, 1, 1, part, part);
  // A text of one line is that line, shared.
  const String text = memo.Count() == 1 ? memo.Get(0) : memo.Text();
  TrptWideStrings lines;
  TrptMemoRest rest;
  rest.Text = &text;
  long long count = 0;
  bool firstParaBreak = false;
  while (!rest.Done()) {
    firstParaBreak = LayOutMemoPart(dt, lines, rest, firstParaBreak);
    const int kept = dt.Text().Count();
    // A part that keeps nothing would never end.
    if (kept == 0) return -1;
    count += kept;
  }
  dt.SetDimensions(1, 1, 1, rect, rect);
  return count;
}

}  // namespace

Extended TrptCustomMemoView::CalcHeight() {
  TrptDrawText& dt = GetDrawTextObject();
  TrptDrawTextLock lock(dt);
  SetDrawTextOptions(dt);
  const rtl::Integer angle = ReducedAngle();
  const bool quarter = angle == 90 || angle == 270;
  gfx::TRect r{0, 0, 10000, 10000};
  if (!quarter && !FAutoWidth) {
    PrepareDraw(nullptr, 1, 1, 0, 0);
    r = FTextRect;
  }
  dt.SetDimensions(1, 1, 1, r, r);
  if (!quarter) {
    // A long text is counted part by part, as a split lays it out, so that
    // its whole layout is never held at once.
    const long long lines = MemoLinesByParts(dt, *FMemo, r);
    if (lines >= 0) return RoundInt(dt.LinesHeight(lines) + VerticalAllowance());
  }
  dt.SetText(*FMemo);
  return RoundInt((quarter ? dt.CalcWidth() : dt.CalcHeight()) + VerticalAllowance());
}

Extended TrptCustomMemoView::CalcWidth() {
  TrptDrawText& dt = GetDrawTextObject();
  TrptDrawTextLock lock(dt);
  SetDrawTextOptions(dt);
  const rtl::Integer angle = ReducedAngle();
  if (angle == 90 || angle == 270) {
    const gfx::TRect r = TextRect(1, 1, 0, 0);
    dt.SetDimensions(1, 1, 1, r, r);
    dt.SetText(*FMemo);
    return RoundInt(dt.CalcHeight() + HorizontalAllowance());
  }
  const gfx::TRect area{0, 0, 10000, 10000};
  dt.SetDimensions(1, 1, 1, area, area);
  dt.SetText(*FMemo);
  return RoundInt(dt.CalcWidth() + HorizontalAllowance());
}

void TrptCustomMemoView::InitPart() {
  // A text of one line is that line, shared: its last line break would
  // change no part.
  FPartMemo = FMemo->Count() == 1 ? FMemo->Get(0) : GetMemoText();
  // The lines end at a NUL character, as reading the text back ends them.
  if (const qsizetype nul = FPartMemo.indexOf(QChar(0)); nul >= 0) FPartMemo.truncate(nul);
  FPartHead.clear();
  FPartHeadOpen = false;
  FPartFrom = 0;
  FPartPiece = 0;
  FFirstParaBreak = false;
  FLastParaBreak = false;
}

String TrptCustomMemoView::PartRest() const { return FPartHead + FPartMemo.mid(FPartFrom); }

Extended TrptCustomMemoView::DrawPart() {
  TrptDrawText& dt = GetDrawTextObject();
  TrptDrawTextLock lock(dt);
  PrepareDraw(nullptr, 1, 1, 0, 0);
  SetDrawTextOptions(dt);
  dt.SetDimensions(1, 1, 1, FTextRect, FTextRect);
  TrptMemoRest rest;
  rest.Text = &FPartMemo;
  rest.Head = std::move(FPartHead);
  rest.From = FPartFrom;
  rest.HeadOpen = FPartHeadOpen;
  rest.Piece = FPartPiece;
  const bool paraBreak = LayOutMemoPart(dt, *FMemo, rest, FFirstParaBreak);
  FPartHead = std::move(rest.Head);
  FPartHeadOpen = rest.HeadOpen;
  FPartFrom = rtl::Integer(rest.From);
  FPartPiece = rtl::Integer(rest.Piece);
  if (FPartFrom == FPartMemo.size() && FPartHead.isEmpty()) {
    FPartMemo.clear();
    FPartFrom = 0;
  }
  FMemo->SetText(dt.GetInBoundsText());
  FLastParaBreak = paraBreak;
  const Extended unused = dt.UnusedSpace();
  return unused != 0 ? unused + 2 * FGapY : Height();
}

String TrptCustomMemoView::WrapText(bool wrapWords, TrptWideStrings* paraText) {
  TrptDrawText& dt = GetDrawTextObject();
  TrptDrawTextLock lock(dt);
  gfx::TBitmap scratch;
  scratch.SetSize(1, 1);
  PrepareDraw(scratch.Canvas(), 1, 1, 0, 0);
  SetDrawTextOptions(dt);
  dt.SetDimensions(1, 1, 1, FTextRect, FTextRect);
  dt.SetText(*FMemo, FFirstParaBreak);
  String result = wrapWords ? dt.WrappedText() : dt.DeleteTags(GetMemoText());
  if (paraText) {
    paraText->SetText(result);
    if (paraText->Count() == dt.Text().Count())
      for (int i = 0; i < paraText->Count(); ++i)
        paraText->PutObject(i, reinterpret_cast<rtl::TObject*>(std::intptr_t(dt.LineFlags(i))));
  }
  return result;
}

// ------------------------------------------------------ formatting ---

bool TrptCustomMemoView::ConvertCharset() const {
  return Font()->Charset() != gfx::DEFAULT_CHARSET && !FUseDefaultCharset;
}

String TrptCustomMemoView::FromSystemAnsi(const String& text) const {
  if (!ConvertCharset()) return text;
  return rptAnsiToWideByCharset(StringToAnsiBytes(text), Font()->Charset(), 0);
}

bool TrptCustomMemoView::IsZero(const rtl::Variant& value) const {
  if (rtl::VarIsNullOrEmpty(value) || rtl::VarIsStr(value)) return false;
  try {
    return value.AsExtended() == 0;
  } catch (const rtl::Exception&) {
    return false;
  }
}

namespace {

// The one conversion of a numeric pattern: its type letter, or a null
// character when the pattern holds none, several, or one that takes its
// width or precision from an argument or a value of another kind.
QChar NumericConversion(const String& pattern) {
  QChar found;
  for (int i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != QLatin1Char('%')) continue;
    ++i;
    if (i < pattern.size() && pattern[i] == QLatin1Char('%')) continue;
    if (!found.isNull()) return QChar();
    while (i < pattern.size() && (pattern[i].isDigit() || pattern[i] == QLatin1Char('-') ||
                                  pattern[i] == QLatin1Char('.') || pattern[i] == QLatin1Char(':')))
      ++i;
    if (i >= pattern.size()) return QChar();
    const QChar type = pattern[i].toLower();
    if (!QStringLiteral("duxefgnm").contains(type)) return QChar();
    found = type;
  }
  return found;
}

}  // namespace

String TrptCustomMemoView::FormatNumeric(const rtl::Variant& value,
                                         const TrptFormat& format) const {
  const String& pattern = format.FormatStr();
  String s;
  if (pattern.contains(QLatin1Char('#')) || pattern.startsWith(QLatin1Char('0'))) {
    s = rtl::FormatFloat(pattern, value.AsExtended());
  } else {
    // The pattern is read here, not handed on: anything but exactly one
    // number conversion shows the plain value.
    const QChar type = NumericConversion(pattern);
    if (type.isNull()) throw rtl::EConvertError(QStringLiteral("Format '%1' invalid").arg(pattern));
    if (type == QLatin1Char('d') || type == QLatin1Char('u') || type == QLatin1Char('x'))
      s = rtl::Format(pattern, {value.AsInt64()});
    else
      s = rtl::Format(pattern, {value.AsExtended()});
  }
  // The separators are found in the text as formatted, then replaced, so a
  // decimal separator that equals the system's thousands separator is not
  // replaced again.
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  const QChar sysDecimal(fs.DecimalSeparator), sysThousand(fs.ThousandSeparator);
  const bool ownDecimal =
      format.DecimalSeparator().size() == 1 && format.DecimalSeparator()[0] != sysDecimal;
  const bool ownThousand =
      format.ThousandSeparator().size() == 1 && format.ThousandSeparator()[0] != sysThousand;
  const int decimalAt = ownDecimal ? int(s.lastIndexOf(sysDecimal)) : -1;
  if (ownThousand)
    for (int i = 0; i < s.size(); ++i)
      if (i != decimalAt && s[i] == sysThousand) s[i] = format.ThousandSeparator()[0];
  if (decimalAt >= 0) s[decimalAt] = format.DecimalSeparator()[0];
  return s;
}

String TrptCustomMemoView::FormatData(const rtl::Variant& value, TrptFormat* format) {
  if (rtl::VarIsNullOrEmpty(value)) return String();
  if (!format) format = DisplayFormat();
  try {
    switch (format->Kind()) {
      case fkNumeric:
        return FormatNumeric(value, *format);
      case fkDateTime:
        return rtl::FormatDateTime(format->FormatStr(), value.AsDateTime());
      case fkBoolean: {
        const String& s = format->FormatStr();
        const int comma = s.indexOf(QLatin1Char(','));
        bool isTrue = false;
        try {
          isTrue = value == rtl::Variant(true);
        } catch (const rtl::Exception&) {
        }
        return isTrue ? s.mid(comma + 1) : (comma < 0 ? String() : s.left(comma));
      }
      case fkText:
        break;
    }
  } catch (const rtl::Exception&) {
  }
  return FromSystemAnsi(rtl::VarToStr(value));
}

String TrptCustomMemoView::CalcAndFormat(const String& expression, TrptFormat* format) {
  String expr = expression;
  std::unique_ptr<TrptFormat> inlineFormat;
  // Most expressions hold no "#" at all: one quick scan spares them the
  // searches for an inline format and for the macros.
  const bool anyHash = expr.contains(QLatin1Char('#'));
  const int hash = anyHash ? int(expr.indexOf(QLatin1String(" #"))) : -1;
  if (hash >= 0 && !expr.mid(hash + 2).contains(QLatin1Char(')'))) {
    String text = expr.mid(hash + 2);
    expr = expr.left(hash);
    inlineFormat = std::make_unique<TrptFormat>();
    const QChar kind = text.isEmpty() ? QChar() : text[0].toUpper();
    if (kind == QLatin1Char('N')) {
      inlineFormat->SetKind(fkNumeric);
      // Every ",", "-" or "." is the decimal separator (the last one wins)
      // and becomes "." in the pattern; a "-" right after "%" is the
      // left-justify flag and stays.
      for (int i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('-') && text[i - 1] == QLatin1Char('%')) continue;
        if (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
          inlineFormat->SetDecimalSeparator(String(c));
          text[i] = QLatin1Char('.');
        }
      }
    } else if (kind == QLatin1Char('D') || kind == QLatin1Char('T')) {
      inlineFormat->SetKind(fkDateTime);
    } else if (kind == QLatin1Char('B')) {
      inlineFormat->SetKind(fkBoolean);
    }
    inlineFormat->SetFormatStr(text.mid(1, 255));
    format = inlineFormat.get();
  }

  TrptReportBase* report = Report();
  const bool macro = anyHash && expr.endsWith(QLatin1Char('#'));
  if (macro && expr.compare(QLatin1String("TOTALPAGES#"), Qt::CaseInsensitive) == 0) {
    FValue = rtl::Variant(kTotalPagesMacro);
  } else if (macro && expr.compare(QLatin1String("COPYNAME#"), Qt::CaseInsensitive) == 0) {
    FValue = rtl::Variant(kCopyNameMacro);
  } else {
    if (ConvertCharset())
      expr = AnsiBytesToString(rptWideToAnsiByCharset(expr, Font()->Charset(), 0).constData(),
                               rptWideToAnsiByCharset(expr, Font()->Charset(), 0).size());
    FValue = report ? report->Calc(expr) : rtl::Variant::FromNull();
  }
  if (FHideZeros && IsZero(FValue)) return String();
  return FormatData(FValue, format);
}

// ------------------------------------------------------ print cycle ---

void TrptCustomMemoView::BeforePrint() {
  TrptStretcheable::BeforePrint();
  if (IsDataField()) return;
  // The lines are kept, not their text: they share their characters.
  if (!FTempMemo) FTempMemo = std::make_unique<TrptWideStrings>();
  FTempMemo->Assign(*FMemo);
}

void TrptCustomMemoView::AfterPrint() {
  if (!IsDataField()) {
    if (!FTempMemo)
      FMemo->Clear();
    else if (MemoLinesSurviveText(*FTempMemo))
      FMemo->Assign(*FTempMemo);
    else
      SetMemoText(FTempMemo->Text());
  }
  RestoreHighlight();
  TrptStretcheable::AfterPrint();
}

namespace {

// The opening and closing delimiters of "OPEN,CLOSE" (no closing one without
// a comma). Every text object of every row asks, almost always for the same
// delimiters: the last answer is kept by the thread.
void SplitExpressionDelimiters(const String& delimiters, String& open, String& close) {
  thread_local String lastDelimiters, lastOpen, lastClose;
  if (delimiters != lastDelimiters || lastOpen.isEmpty()) {
    const int comma = delimiters.indexOf(QLatin1Char(','));
    lastOpen = comma < 0 ? delimiters : delimiters.left(comma);
    lastClose = comma < 0 ? String() : delimiters.mid(comma + 1, 255);
    lastDelimiters = delimiters;
  }
  open = lastOpen;
  close = lastClose;
}

// A text ending in one line break after a last line that is not empty
// holds the same lines without that break.
void DropLastLineBreak(String& s) {
  const qsizetype n = s.size();
  if (n < 3 || s.at(n - 2) != QLatin1Char('\r') || s.at(n - 1) != QLatin1Char('\n')) return;
  const char16_t last = s.at(n - 3).unicode();
  if (last == u'\r' || last == u'\n' || last == 0x2028) return;
  s.chop(2);
}

// A text object's text with its expressions or macros replaced by their
// values, built once from left to right. It may hold what one text of a
// script may hold, all values together; past that the error names the text
// object.
class TExpandedText {
 public:
  explicit TExpandedText(const TrptCustomMemoView& memo) : FMemo(memo) {}
  void Append(QStringView piece) {
    FLength += piece.size();
    try {
      sc::CheckScriptTextGrowth(FLength, piece.size());
    } catch (const rtl::EOutOfMemory& e) {
      throw rtl::EOutOfMemory(FMemo.Name() + QStringLiteral(": ") + e.Message());
    }
    FText.append(piece);
  }
  String Take() { return std::move(FText); }

 private:
  const TrptCustomMemoView& FMemo;
  String FText;
  qint64 FLength = 0;
};

}  // namespace

void TrptCustomMemoView::ExpandExpressions() {
  String open, close;
  SplitExpressionDelimiters(FExpressionDelimiters, open, close);
  const String s = GetMemoText();
  if (open.isEmpty() || close.isEmpty() || !s.contains(open)) return;
  // The text is built once, left to right: each piece between expressions
  // is copied as it is, followed by its value, so the cost is the length of
  // the text and of the values however many expressions it holds. A value
  // is never read again for expressions.
  TExpandedText expanded(*this);
  int formatIndex = 0;
  int copied = 0;
  while (true) {
    const int at = s.indexOf(open, copied);
    if (at < 0) break;
    int endPos = at + 1;
    const String expr = rptGetBracketedText(s, open, close, at + 1, endPos);
    // A pair that never closes ends the scan.
    if (endPos < at + 1 + open.size() ||
        QStringView(s).mid(endPos - close.size(), close.size()) != QStringView(close))
      break;
    rtl::RunCheckpoint();
    TrptFormat* format = formatIndex < FFormats->Count() ? FFormats->Items(formatIndex) : nullptr;
    if (formatIndex < FFormats->Count() - 1) ++formatIndex;
    const String value = CalcAndFormat(expr, format);
    expanded.Append(QStringView(s).mid(copied, at - copied));
    expanded.Append(value);
    copied = endPos;
  }
  expanded.Append(QStringView(s).mid(copied));
  // A one-line text is then kept as it is, without a copy of its line.
  String text = expanded.Take();
  DropLastLineBreak(text);
  SetMemoText(text);
}

void TrptCustomMemoView::GetData() {
  TrptStretcheable::GetData();
  if (FFormats->Count() == 0) FFormats->Add();
  TrptReportBase* report = Report();
  if (IsDataField()) {
    TrptDataSet* ds = DataSet();
    if (ds->IsBlobField(DataField())) {
      ds->AssignBlobTo(DataField(), FMemo.get());
    } else {
      FValue = ds->GetValue(DataField());
      if (DisplayFormat()->Kind() != fkText)
        SetMemoText(FormatData(FValue));
      else
        SetMemoText(FromSystemAnsi(ds->GetDisplayText(DataField())));
      if (FHideZeros && IsZero(FValue)) FMemo->Clear();
    }
  } else if (FAllowExpressions) {
    ExpandExpressions();
  }
  if (report) report->SetLocalValue(FValue);
  ApplyHighlights();
  if (FSuppressRepeated) {
    const String text = GetMemoText();
    if (!FLastValue.IsNull() && rtl::VarToStr(FLastValue) == text)
      FMemo->Clear();
    else
      FLastValue = rtl::Variant(text);
  }
  if (FFlowTo) {
    InitPart();
    DrawPart();
    FFlowTo->SetMemoText(PartRest());
    FFlowTo->SetAllowExpressions(false);
  }
}

void TrptCustomMemoView::ApplyHighlights() {
  TrptReportBase* report = Report();
  if (!report) return;
  for (int i = 0; i < FHighlights->Count(); ++i) {
    TrptHighlight* h = FHighlights->Items(i);
    if (h->Condition().trimmed().isEmpty()) continue;
    bool holds = false;
    try {
      holds = report->Calc(h->Condition()).AsBoolean();
    } catch (const rtl::Exception&) {
    }
    if (!holds) continue;
    FTempFill = rptCreateFill(FillType());
    FTempFill->Assign(Fill());
    FTempFont = std::make_unique<gfx::TFont>();
    FTempFont->Assign(Font());
    FTempParentFont = ParentFont();
    FTempFrame = std::make_unique<TrptFrame>();
    FTempFrame->Assign(Frame());
    FTempVisible = Visible();
    FHighlightActivated = true;
    ApplyHighlight(h);
    return;
  }
}

void TrptCustomMemoView::RestoreHighlight() {
  if (!FHighlightActivated) return;
  FHighlightActivated = false;
  SetFill(FTempFill.get());
  SetFont(FTempFont.get());
  if (FTempParentFont) SetParentFont(true);
  SetFrame(FTempFrame.get());
  SetVisible(FTempVisible);
  FTempFill.reset();
  FTempFont.reset();
  FTempFrame.reset();
}

void TrptCustomMemoView::ResetSuppress() { FLastValue = rtl::Variant(String()); }

void TrptCustomMemoView::ExtractMacros(TrptPostProcessor* dictionary) {
  if (dictionary) LoadContentFromDictionary(Report(), dictionary->FindItem(Name()));
  if (!FAllowExpressions) return;
  String s = GetMemoText();
  // Both macros end in "#]": a text without it has neither.
  if (!s.contains(QLatin1String("#]"))) return;
  bool found = false;
  // Built once from left to right, as the expressions are.
  auto replaceAll = [&](const String& macro, const String& value) {
    TExpandedText replaced(*this);
    qsizetype copied = 0;
    qsizetype at = 0;
    while ((at = s.indexOf(macro, copied, Qt::CaseInsensitive)) >= 0) {
      rtl::RunCheckpoint();
      replaced.Append(QStringView(s).mid(copied, at - copied));
      replaced.Append(value);
      copied = at + macro.size();
    }
    if (copied == 0) return;
    replaced.Append(QStringView(s).mid(copied));
    s = replaced.Take();
    found = true;
  };
  replaceAll(kTotalPagesMacro, DecimalText(FTotalPages));
  if (s.contains(kCopyNameMacro, Qt::CaseInsensitive)) {
    String copyName;
    if (TrptVariables* vars = rptSharedVariables())
      if (vars->IndexOf(QStringLiteral("CopyName")) >= 0)
        copyName =
            rtl::VarToStr(vars->Variables(QStringLiteral("CopyName"))) + DecimalText(FCopyNo);
    replaceAll(kCopyNameMacro, copyName);
  }
  if (found) SetMemoText(s);
}

String TrptCustomMemoView::GetComponentText() {
  String s = GetMemoText();
  if (FAllowExpressions) {
    const int at = s.indexOf(QLatin1String("[TOTALPAGES]"), 0, Qt::CaseInsensitive);
    if (at >= 0) s.replace(at, 12, DecimalText(FTotalPages));
  }
  return s;
}

bool TrptCustomMemoView::IsPostProcessAllowed() {
  return TrptStretcheable::IsPostProcessAllowed() || FDuplicates != dmShow;
}

namespace {

String WithoutFinalLineBreak(String text) {
  if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  return text;
}

}  // namespace

void TrptCustomMemoView::SaveContentToDictionary(TrptComponent* report,
                                                 TrptPostProcessor* postProcessor) {
  if (!postProcessor) return;
  auto* rpt = rtl::CachedCast<TrptReportBase>(report);
  String content;
  if (IsDataField() && rpt)
    content = rtl::VarToStr(
        rpt->Calc(DataSetName() + QLatin1String(".\"") + DataField() + QLatin1Char('"')));
  else
    content = WithoutFinalLineBreak(GetMemoText());
  const String bandName = Parent() ? Parent()->Name() : String();
  const bool suppressed =
      (Processing()->ProcessAt() != paDefault || FDuplicates != dmShow) && !bandName.isEmpty();
  const int index =
      postProcessor->Add(bandName, Name(), content, Processing()->ProcessAt(), this, suppressed);
  if (index != -1) SetMemoText(DecimalText(index));
}

bool TrptCustomMemoView::LoadContentFromDictionary(TrptComponent*, TrptMacrosItem* item) {
  if (!item || FMacroLoaded) return false;
  rtl::Integer n = 0;
  if (FMemo->Count() == 0 || !rtl::TryStrToInt(FMemo->Get(0).trimmed(), n)) return false;
  const bool repeat = item->LastIndex == n;
  if (FDuplicates == dmClear && repeat)
    FMemo->Clear();
  else
    SetMemoText(item->Item(n));
  FMacroLoaded = true;
  bool drop = false;
  if (repeat && FDuplicates != dmShow) {
    if (FDuplicates == dmMerge && item->Component)
      item->Component->SetHeight(AbsTop() - item->Component->AbsTop() + Height());
    drop = FDuplicates != dmClear;
  }
  if (!repeat) {
    item->Component = this;
    item->LastIndex = n;
  }
  return drop;
}

void TrptCustomMemoView::ProcessDictionary(TrptMacrosItem* item, TrptComponent* report,
                                           TrptPostProcessor*) {
  auto* rpt = rtl::CachedCast<TrptReportBase>(report);
  if (!item || item->Count() == 0) return;
  const String savedText = GetMemoText();
  const String savedObject = rpt ? rpt->CurObject : String();
  if (rpt) rpt->CurObject = Name();
  try {
    GetData();
    item->SetItem(item->Count() - 1, WithoutFinalLineBreak(GetMemoText()));
  } catch (...) {
    SetMemoText(savedText);
    if (rpt) rpt->CurObject = savedObject;
    throw;
  }
  SetMemoText(savedText);
  if (rpt) rpt->CurObject = savedObject;
}

// --------------------------------------------- mirroring, difference ---

void TrptCustomMemoView::MirrorContent(TrptMirrorModes modes) {
  TrptStretcheable::MirrorContent(modes);
  if (modes.Contains(mcmRTLContent)) {
    if (FHAlign == haLeft)
      FHAlign = haRight;
    else if (FHAlign == haRight)
      FHAlign = haLeft;
  }
  if (modes.Contains(mcmBTTContent)) {
    if (FVAlign == vaTop)
      FVAlign = vaBottom;
    else if (FVAlign == vaBottom)
      FVAlign = vaTop;
  }
  if (modes.Contains(mcmRTLSpecial)) FRTLReading = true;
}

String TrptCustomMemoView::Diff(TrptComponent* component) {
  String s = TrptStretcheable::Diff(component);
  auto* ref = rtl::CachedCast<TrptCustomMemoView>(component);
  if (!ref) return s;
  auto flag = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
  auto number = [](Extended v) { return rptVariantToXMLText(rtl::Variant(v)); };
  if (FAutoWidth != ref->FAutoWidth) s += QStringLiteral(" AutoWidth=\"%1\"").arg(flag(FAutoWidth));
  if (rptFloatDiffers(FCharSpacing, ref->FCharSpacing))
    s += QStringLiteral(" CharSpacing=\"%1\"").arg(number(FCharSpacing));
  if (rptFloatDiffers(FGapX, ref->FGapX)) s += QStringLiteral(" GapX=\"%1\"").arg(number(FGapX));
  if (rptFloatDiffers(FGapY, ref->FGapY)) s += QStringLiteral(" GapY=\"%1\"").arg(number(FGapY));
  if (FHAlign != ref->FHAlign) s += QStringLiteral(" HAlign=\"%1\"").arg(int(FHAlign));
  if (rptFloatDiffers(FLineSpacing, ref->FLineSpacing))
    s += QStringLiteral(" LineSpacing=\"%1\"").arg(number(FLineSpacing));
  if (FUseDefaultCharset != ref->FUseDefaultCharset)
    s += QStringLiteral(" UseDefaultCharset=\"%1\"").arg(flag(FUseDefaultCharset));
  String text;
  if (FMemo->Count() == 1) {
    text = FMemo->Get(0);
  } else if (FMemo->Count() > 1) {
    text = FMemo->Text();
    if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  }
  s += QStringLiteral(" u=\"%1\"").arg(rptXMLEncode(text));
  if (!Hint().isEmpty()) s += QStringLiteral(" Hint=\"%1\"").arg(rptXMLEncode(Hint()));
  if (rptFloatDiffers(FParagraphGap, ref->FParagraphGap))
    s += QStringLiteral(" ParagraphGap=\"%1\"").arg(number(FParagraphGap));
  if (FRotation != ref->FRotation) s += QStringLiteral(" Rotation=\"%1\"").arg(FRotation);
  if (FRTLReading != ref->FRTLReading)
    s += QStringLiteral(" RTLReading=\"%1\"").arg(flag(FRTLReading));
  if (FUnderlinesTextMode != ref->FUnderlinesTextMode)
    s += QStringLiteral(" UnderlinesTextMode=\"%1\"").arg(int(FUnderlinesTextMode));
  if (FVAlign != ref->FVAlign) s += QStringLiteral(" VAlign=\"%1\"").arg(int(FVAlign));
  if (FWordWrap != ref->FWordWrap) s += QStringLiteral(" WordWrap=\"%1\"").arg(flag(FWordWrap));
  if (FFormats->Count() == 1) {
    TrptFormat* f = FFormats->Items(0);
    TrptFormat* rf = ref->DisplayFormat();
    if (f->Kind() != rf->Kind())
      s += QStringLiteral(" DisplayFormat.Kind=\"%1\"").arg(int(f->Kind()));
    if (f->DecimalSeparator() != rf->DecimalSeparator())
      s += QStringLiteral(" DisplayFormat.DecimalSeparator=\"%1\"")
               .arg(rptXMLEncode(f->DecimalSeparator()));
    if (f->ThousandSeparator() != rf->ThousandSeparator())
      s += QStringLiteral(" DisplayFormat.ThousandSeparator=\"%1\"")
               .arg(rptXMLEncode(f->ThousandSeparator()));
    if (f->FormatStr() != rf->FormatStr())
      s += QStringLiteral(" DisplayFormat.FormatStr=\"%1\"").arg(rptXMLEncode(f->FormatStr()));
  }
  if (FFirstParaBreak) s += QStringLiteral(" FirstParaBreak=\"1\"");
  if (FLastParaBreak) s += QStringLiteral(" LastParaBreak=\"1\"");
  // The next part of a split text starts where this one ended.
  FFirstParaBreak = FLastParaBreak;
  FLastParaBreak = false;
  return s;
}

// ------------------------------------------------ nested properties ---

void TrptCustomMemoView::WriteNestedProperties(TrptXMLItem* item, TrptComponent* ancestor) {
  auto* anc = rtl::CachedCast<TrptCustomMemoView>(ancestor);
  if (FFormats->Count() > 1)
    rptSaveCollectionXML(FFormats.get(), QStringLiteral("Formats"), item,
                         anc ? anc->FFormats.get() : nullptr, this);
  if (FHighlights->Count() > 1)
    rptSaveCollectionXML(FHighlights.get(), QStringLiteral("Highlights"), item,
                         anc ? anc->FHighlights.get() : nullptr, this);
}

bool TrptCustomMemoView::ReadNestedProperty(TrptXMLItem* item) {
  if (item->Name().compare(QLatin1String("Formats"), Qt::CaseInsensitive) == 0) {
    rptLoadCollectionXML(FFormats.get(), item, this);
    return true;
  }
  if (item->Name().compare(QLatin1String("Highlights"), Qt::CaseInsensitive) == 0) {
    rptLoadCollectionXML(FHighlights.get(), item, this);
    return true;
  }
  return false;
}

void TrptCustomMemoView::DefineProperties(rtl::TFiler* filer) {
  TrptStretcheable::DefineProperties(filer);
  filer->DefineProperty(
      QStringLiteral("Formats"),
      [this](rtl::TReader& reader) { rptReadCollection(FFormats.get(), reader, this); },
      [this](rtl::TWriter& writer) { rptWriteCollection(FFormats.get(), writer, this); },
      FFormats->Count() > 1);
  filer->DefineProperty(
      QStringLiteral("Highlights"),
      [this](rtl::TReader& reader) { rptReadCollection(FHighlights.get(), reader, this); },
      [this](rtl::TWriter& writer) { rptWriteCollection(FHighlights.get(), writer, this); },
      FHighlights->Count() > 1);
}

}  // namespace rpt
