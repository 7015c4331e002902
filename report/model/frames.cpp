/*
 * Publishes the properties of frames, frame lines and fill gaps for templates, writes the
 * differences between two frames as attribute text, and paints a frame on a canvas. A frame holds
 * its four lines, and each points back to it. Setting the colour, style or width of the frame
 * overwrites that value on all four lines, so a line's own value must be set afterwards. The
 * Stored tests and Diff lean on this and leave out what a line shares with its frame. Draw paints
 * the shadow first, then passes each side it shows to one of the painting helpers.
 */
#include "report/model/frames.h"

#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/variant.h"
#include "report/model/drawutils.h"
#include "report/model/utils.h"
#include "report/model/valueranges.h"
#include "report/model/xmldocument.h"

namespace rpt {

// The names stand in enumerator order. Diff writes a style as its number, fsDouble as 5, so a new
// style belongs at the end or text already written changes its meaning.
RTL_DEFINE_ENUM(TrptFrameStyle, "fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot",
                "fsDouble", "fsAltDot", "fsSquare");
RTL_DEFINE_ENUM(TrptFrameType, "ftLeft", "ftRight", "ftTop", "ftBottom");
RTL_DEFINE_SET(TrptFrameTypes)

RTL_CLASS_INFO(TrptFrameLine, rtl::TPersistent)
void TrptFrameLine::DescribeClass(rtl::TClassBuilder<TrptFrameLine>& c) {
  // A value equal to the frame's can be left out, because reading the frame's own property has
  // already put it on the line.
  c.Property("Color", &TrptFrameLine::Color, &TrptFrameLine::SetColor)
      .Type(gfx::TypeInfoColor())
      .Stored(&TrptFrameLine::IsColorStored);
  c.Property("Style", &TrptFrameLine::Style, &TrptFrameLine::SetStyle)
      .Stored(&TrptFrameLine::IsStyleStored);
  c.Property("Width", &TrptFrameLine::Width, &TrptFrameLine::SetWidth)
      .Stored(&TrptFrameLine::IsWidthStored)
      .Range(0, rptMaxLineWidth);
}

RTL_CLASS_INFO(TrptFrame, rtl::TPersistent)
void TrptFrame::DescribeClass(rtl::TClassBuilder<TrptFrame>& c) {
  // The frame's own colour, style and width come before the lines, so a
  // template read sets them on all four lines before a line's own value.
  c.Property("Color", &TrptFrame::Color, &TrptFrame::SetColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clBlack);
  c.Property("DropShadow", &TrptFrame::DropShadow, &TrptFrame::SetDropShadow).Default(false);
  c.Property("ShadowColor", &TrptFrame::ShadowColor, &TrptFrame::SetShadowColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clBlack);
  c.Property("ShadowWidth", &TrptFrame::ShadowWidth, &TrptFrame::SetShadowWidth)
      .Stored(&TrptFrame::IsShadowWidthStored)
      .Range(0, rptMaxLineWidth);
  c.Property("Style", &TrptFrame::Style, &TrptFrame::SetStyle).Default(fsSolid);
  c.Property("Typ", &TrptFrame::Typ, &TrptFrame::SetTyp).NoDefault();
  c.Property("Width", &TrptFrame::Width, &TrptFrame::SetWidth)
      .Stored(&TrptFrame::IsWidthStored)
      .Range(0, rptMaxLineWidth);
  c.Property("LeftLine", &TrptFrame::LeftLine, &TrptFrame::SetLeftLine);
  c.Property("TopLine", &TrptFrame::TopLine, &TrptFrame::SetTopLine);
  c.Property("RightLine", &TrptFrame::RightLine, &TrptFrame::SetRightLine);
  c.Property("BottomLine", &TrptFrame::BottomLine, &TrptFrame::SetBottomLine);
}

RTL_CLASS_INFO(TrptFillGaps, rtl::TPersistent)
void TrptFillGaps::DescribeClass(rtl::TClassBuilder<TrptFillGaps>& c) {
  c.Property("Top", &TrptFillGaps::Top).Default(0);
  c.Property("Left", &TrptFillGaps::Left).Default(0);
  c.Property("Bottom", &TrptFillGaps::Bottom).Default(0);
  c.Property("Right", &TrptFillGaps::Right).Default(0);
}

namespace {

// The leading blank lets items be joined without a separator, as in ' Frame.Color="255"'. The
// value goes between the quotes unchanged, so it must already be fit for an attribute.
void AddItem(String& s, const String& name, const String& value) {
  s += QLatin1Char(' ') + name + QLatin1String("=\"") + value + QLatin1Char('"');
}

String FrameFloatText(Extended v) { return rptVariantToXMLText(rtl::Variant(v)); }

// A width in device pixels: Round(width x scale), 0 for a negative width
// or one that is not a number, at most 10000 (a damaged template must not
// overflow coordinates or draw for ever).
int PixelWidth(Extended width, Extended scale) {
  const Extended v = width * scale;
  // Written as a negated test because NaN fails every comparison: "v <= 0" would let it through to
  // the conversion.
  if (!(v > 0)) return 0;
  // The limit comes before the conversion to int, so that even an infinite width never reaches it.
  if (v > 10000) return 10000;
  return int(rtl::Round(v));
}

// One side of a frame: a horizontal or vertical line at `pos` across the
// axis, from `a` to `b` along it.
struct Side {
  bool Vertical;
  int Pos;
  int A;
  int B;
};

// A line w pixels wide with square ends, painted as a filled rectangle:
// across the axis from pos - w div 2, along it from a - w div 2 to
// b - w div 2 + w (end points included, as a wide pen paints them).
void ThickLine(gfx::TCanvas* c, const Side& s, int w, gfx::TColor color) {
  // With w = 3, Pos = 5 and ends 10 and 20, hw is 1: the rectangle runs from 9 to 22 along the
  // axis and from 4 to 7 across it. The ends may come in either order.
  const int hw = w / 2;
  const int a = std::min(s.A, s.B) - hw;
  const int b = std::max(s.A, s.B) - hw + w;
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(color);
  if (s.Vertical)
    c->FillRect(gfx::TRect{s.Pos - hw, a, s.Pos - hw + w, b});
  else
    c->FillRect(gfx::TRect{a, s.Pos - hw, b, s.Pos - hw + w});
}

// A dash pattern of w-sized squares (or round dots) every 2w pixels from
// the start point less w div 2.
void PatternLine(gfx::TCanvas* c, const Side& s, int w, gfx::TColor color, bool dots) {
  const int hw = w <= 1 ? 0 : w / 2;
  // At least 2, even for w = 0, so the loop below always advances.
  const int step = 2 * std::max(w, 1);
  const int size = std::max(w, 1);
  const int a = std::min(s.A, s.B);
  const int b = std::max(s.A, s.B);
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(color);
  c->Pen()->SetStyle(gfx::psClear);
  // With w = 4 and ends 0 and 20 the squares start at -2, 6 and 14. A last square that would pass
  // the far end is cut off there.
  for (int k = a - hw; k < b; k += step) {
    const int end = std::min(k + size, b);
    const gfx::TRect r = s.Vertical ? gfx::TRect{s.Pos - hw, k, s.Pos - hw + size, end}
                                    : gfx::TRect{k, s.Pos - hw, end, s.Pos - hw + size};
    // Dots under 3 pixels are painted as squares. The ellipse needs a solid pen in the same colour
    // for its outline; the pen is cleared again afterwards.
    if (dots && size >= 3) {
      c->Pen()->SetStyle(gfx::psSolid);
      c->Pen()->SetColor(color);
      c->Pen()->SetWidth(1);
      c->Ellipse(r);
      c->Pen()->SetStyle(gfx::psClear);
    } else {
      c->FillRect(r);
    }
  }
}

// w parallel one-pixel lines of a pen style; offsets across the line from
// -(w div 2) to w div 2 (w div 2 - 1 for even w).
void ParallelLines(gfx::TCanvas* c, const Side& s, int w, gfx::TColor color, gfx::TPenStyle style) {
  c->Pen()->SetStyle(style);
  c->Pen()->SetColor(color);
  c->Pen()->SetWidth(1);
  c->Pen()->SetMode(gfx::pmCopy);
  // For w = 4 the offsets are -2 to 1, for w = 3 they are -1 to 1, so exactly w lines are drawn in
  // both cases.
  const int last = w % 2 == 0 ? w / 2 - 1 : w / 2;
  for (int d = -(w / 2); d <= last; ++d) {
    if (s.Vertical) {
      c->MoveTo(s.Pos + d, s.A);
      c->LineTo(s.Pos + d, s.B);
    } else {
      c->MoveTo(s.A, s.Pos + d);
      c->LineTo(s.B, s.Pos + d);
    }
  }
}

}  // namespace

// ------------------------------------------------------------- frame line

TrptFrameLine::TrptFrameLine(TrptFrame* AFrame) : FFrame(AFrame) {}

rtl::TPersistent* TrptFrameLine::GetOwner() const { return FFrame; }

// FFrame is not copied: the line stays with its own frame, which the line setters of TrptFrame
// rely on. A null source or one of another class changes nothing.
void TrptFrameLine::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TrptFrameLine*>(Source)) {
    FColor = s->FColor;
    FStyle = s->FStyle;
    FWidth = s->FWidth;
  }
}

// A line without a frame has nothing to take its values from, so all three tests then return true.
bool TrptFrameLine::IsColorStored() const { return !FFrame || FColor != FFrame->Color(); }
bool TrptFrameLine::IsStyleStored() const { return !FFrame || FStyle != FFrame->Style(); }
bool TrptFrameLine::IsWidthStored() const { return !FFrame || FWidth != FFrame->Width(); }

// When the frame's property changed, reading it back overwrites the line, so only a difference
// from the frame matters. If the frame goes from width 1 to 2 and the left line is then set back
// to 1, its width must be written although it equals the old line's. The other three lines, now 2,
// write nothing.
String TrptFrameLine::Diff(TrptFrameLine* ALine, const String& LineName, bool ColorChanged,
                           bool StyleChanged, bool WidthChanged) {
  String s;
  const TrptFrameLine defaults;
  // Without a line to compare with, a new frameless line serves: black, solid, width 1.
  const TrptFrameLine* ref = ALine ? ALine : &defaults;
  const bool colorDiffers =
      ColorChanged && FFrame ? FColor != FFrame->Color() : FColor != ref->FColor;
  const bool styleDiffers =
      StyleChanged && FFrame ? FStyle != FFrame->Style() : FStyle != ref->FStyle;
  const bool widthDiffers = WidthChanged && FFrame ? rptFloatDiffers(FWidth, FFrame->Width())
                                                   : rptFloatDiffers(FWidth, ref->FWidth);
  if (colorDiffers) AddItem(s, LineName + QLatin1String(".Color"), QString::number(FColor));
  if (styleDiffers) AddItem(s, LineName + QLatin1String(".Style"), QString::number(FStyle));
  if (widthDiffers) AddItem(s, LineName + QLatin1String(".Width"), FrameFloatText(FWidth));
  return s;
}

// ------------------------------------------------------------------ frame

TrptFrame::TrptFrame()
    : FLines{TrptFrameLine(this), TrptFrameLine(this), TrptFrameLine(this), TrptFrameLine(this)} {}

TrptFrame::~TrptFrame() = default;

void TrptFrame::Assign(rtl::TPersistent* Source) {
  auto* s = dynamic_cast<TrptFrame*>(Source);
  if (!s || s == this) return;
  FColor = s->FColor;
  FDropShadow = s->FDropShadow;
  FShadowWidth = s->FShadowWidth;
  FShadowColor = s->FShadowColor;
  FStyle = s->FStyle;
  FTyp = s->FTyp;
  FWidth = s->FWidth;
  // Each line is copied as well, since it may differ from the frame's own values.
  for (size_t i = 0; i < FLines.size(); ++i) FLines[i].Assign(&s->FLines[i]);
}

// A colour set earlier on a single line is lost here; SetStyle and SetWidth do the same with their
// values.
void TrptFrame::SetColor(gfx::TColor value) {
  FColor = value;
  for (auto& line : FLines) line.SetColor(value);
}

void TrptFrame::SetStyle(TrptFrameStyle value) {
  FStyle = value;
  for (auto& line : FLines) line.SetStyle(value);
}

void TrptFrame::SetWidth(Extended value) {
  FWidth = value;
  for (auto& line : FLines) line.SetWidth(value);
}

String TrptFrame::Diff(TrptFrame* AFrame) {
  static const TrptFrame defaults;  // made once: every printed object asks
  const TrptFrame* f = AFrame ? AFrame : &defaults;
  String s;
  // These flags are worked out once and passed to the lines below, where they choose what each
  // line is compared with.
  const bool colorChanged = FColor != f->FColor;
  const bool styleChanged = FStyle != f->FStyle;
  const bool widthChanged = rptFloatDiffers(FWidth, f->FWidth);
  if (colorChanged) AddItem(s, QStringLiteral("Frame.Color"), QString::number(FColor));
  if (FDropShadow != f->FDropShadow)
    AddItem(s, QStringLiteral("Frame.DropShadow"),
            FDropShadow ? QStringLiteral("1") : QStringLiteral("0"));
  if (FShadowColor != f->FShadowColor)
    AddItem(s, QStringLiteral("Frame.ShadowColor"), QString::number(FShadowColor));
  if (rptFloatDiffers(FShadowWidth, f->FShadowWidth))
    AddItem(s, QStringLiteral("Frame.ShadowWidth"), FrameFloatText(FShadowWidth));
  if (styleChanged) AddItem(s, QStringLiteral("Frame.Style"), QString::number(FStyle));
  // The set goes out as its bit mask: left and bottom together give 1 + 8 = 9.
  if (FTyp != f->FTyp) AddItem(s, QStringLiteral("Frame.Typ"), QString::number(FTyp.Bits()));
  if (widthChanged) AddItem(s, QStringLiteral("Frame.Width"), FrameFloatText(FWidth));
  static const String names[4] = {QStringLiteral("Frame.LeftLine"), QStringLiteral("Frame.TopLine"),
                                  QStringLiteral("Frame.RightLine"),
                                  QStringLiteral("Frame.BottomLine")};
  // Line() casts const away, also for the shared defaults, so the Diff of a line must not change
  // either line.
  for (size_t i = 0; i < FLines.size(); ++i)
    s += Line(i)->Diff(f->Line(i), names[i], colorChanged, styleChanged, widthChanged);
  return s;
}

void TrptFrame::Draw(gfx::TCanvas* Canvas, int FX, int FY, int FX1, int FY1, Extended ScaleX,
                     Extended ScaleY) {
  if (!Canvas) return;
  gfx::TCanvas* c = Canvas;
  // Made before the first change to brush or pen, as the helpers leave their own settings on the
  // canvas.
  TrptCanvasState keep(c);

  if (FDropShadow) {
    const int sw = PixelWidth(FShadowWidth, ScaleX);
    const int th = PixelWidth(FShadowWidth, ScaleY);
    c->Brush()->SetStyle(gfx::bsSolid);
    c->Brush()->SetColor(FShadowColor);
    // Lines of width sw at x = FX1 + sw div 2 and th at y = FY1 + th div 2,
    // each ending before its end point.
    if (sw > 0) c->FillRect(gfx::TRect{FX1, FY + sw, FX1 + sw, FY1});
    // For a rectangle 0, 0, 100, 50 and a shadow of 4 pixels, the right strip covers x 100 to 104,
    // y 4 to 50, and this one x 4 to 104, y 50 to 54, including the corner.
    if (th > 0) c->FillRect(gfx::TRect{FX + th, FY1, FX1 + th, FY1 + th});
  }

  // The frame's own values decide here: with clNone or width 0 no side is painted, even if a line
  // has its own colour or width. The shadow is already painted by then.
  if (FTyp.Bits() == 0 || FColor == gfx::clNone || FWidth == 0) return;

  struct SideDef {
    TrptFrameType Type;
    TrptFrameLine* Line;
    bool Vertical;
    int Pos, A, B;
    TrptFrameType StartNeighbour, EndNeighbour;
    int Outward;  // direction away from the object across the side
  };
  // A to B runs downwards or to the right, so the start neighbour is the side that meets this one
  // at A. Later sides paint over earlier ones at the corners.
  const SideDef sides[4] = {
      {ftLeft, LeftLine(), true, FX, FY, FY1, ftTop, ftBottom, -1},
      {ftRight, RightLine(), true, FX1, FY, FY1, ftTop, ftBottom, 1},
      {ftTop, TopLine(), false, FY, FX, FX1, ftLeft, ftRight, -1},
      {ftBottom, BottomLine(), false, FY1, FX, FX1, ftLeft, ftRight, 1},
  };
  for (const SideDef& d : sides) {
    if (!FTyp.Contains(d.Type)) continue;
    const TrptFrameLine& line = *d.Line;
    // All sides use ScaleX, so equal widths stay equally thick when the two scales differ.
    const int w = PixelWidth(line.Width(), ScaleX);
    const bool solidPen = line.Style() == fsSolid || line.Style() == fsDouble;
    const int penWidth = solidPen ? std::max(w, 1) : 1;
    Side s{d.Vertical, d.Pos, d.A, d.B};
    // Both end adjustments look at the frame's style; the line's own style counts only through
    // penWidth, which is 1 for every dashed or dotted line.
    if (d.Type == ftLeft && penWidth == 2 && FStyle != fsSolid) --s.A;
    if (d.Type == ftBottom && penWidth == 1 && FStyle != fsSolid) ++s.B;
    const bool hasStart = FTyp.Contains(d.StartNeighbour);
    const bool hasEnd = FTyp.Contains(d.EndNeighbour);
    const gfx::TColor color = line.Color();
    if (color == gfx::clNone) continue;
    // A width that rounds to 0, such as 1 at scale 0.3, still gives a line one pixel wide.
    const int n = std::max(w, 1);
    switch (line.Style()) {
      case fsSolid:
      case fsDouble: {
        // ThickLine adds square ends, which fill the corner where a neighbour is shown. At a free
        // end they would stick out, so the line is shortened first: with n = 4, ends 0 and 100
        // become 2 and 98, and the rectangle runs from 0 to 100.
        if (!hasStart) s.A += n / 2;
        if (!hasEnd) s.B -= n / 2;
        if (line.Style() == fsSolid) {
          ThickLine(c, s, n, color);
          break;
        }
        Side outer = s, inner = s;
        // Moving each line by n leaves a gap n wide: with n = 2 and a left side at 10, the lines
        // cover pixels 7 to 8 and 11 to 12.
        outer.Pos += d.Outward * n;
        inner.Pos -= d.Outward * n;
        // At a shared corner the outer line grows by n and the inner one shrinks by n, so they end
        // at the neighbour's outer and inner lines and form two nested rectangles.
        if (hasStart) {
          outer.A -= n;
          inner.A += n;
        }
        if (hasEnd) {
          outer.B += n;
          inner.B -= n;
        }
        ThickLine(c, outer, n, color);
        ThickLine(c, inner, n, color);
        break;
      }
      case fsAltDot:
      case fsSquare:
        PatternLine(c, s, n, color, line.Style() == fsAltDot);
        break;
      case fsDash:
        ParallelLines(c, s, n, color, gfx::psDash);
        break;
      case fsDot:
        ParallelLines(c, s, n, color, gfx::psDot);
        break;
      case fsDashDot:
        ParallelLines(c, s, n, color, gfx::psDashDot);
        break;
      case fsDashDotDot:
        ParallelLines(c, s, n, color, gfx::psDashDotDot);
        break;
    }
  }
}

// -------------------------------------------------------------- fill gaps

void TrptFillGaps::Assign(rtl::TPersistent* Source) {
  // A null source or one of another class leaves the gaps as they are.
  if (auto* s = dynamic_cast<TrptFillGaps*>(Source)) {
    Top = s->Top;
    Left = s->Left;
    Bottom = s->Bottom;
    Right = s->Right;
  }
}

}  // namespace rpt
