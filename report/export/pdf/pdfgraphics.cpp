/*
 * Writes the vector drawing of a PDF page (fills, gradients, hatches, frames, lines, arrows and
 * check marks) as content-stream operators sent to the document's output stream. ShapePath gives
 * the outline of an object as path text, and the fills use that text both to paint it and to clip
 * what is drawn over it. Boxes arrive in pixels with y growing downwards and are converted through
 * the document's PointX and PointY, while TrptPDFRect and TrptPDFLine values are already in
 * points. ExportFill and ExportFrame save and restore the graphics state; the other exported
 * functions leave the colour, width, dash or clip they set in force.
 */
#include "report/export/pdf/pdfgraphics.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/color.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/pdfobjects.h"
#include "report/model/fills.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

constexpr double kKappa = 0.5522847498;  // control-point distance of a quarter arc

// Always a point as the decimal sign, whatever the locale, since PDF numbers allow no comma.
String PathNumberText(double value) { return rptFloatToFixedStr(value, 2, QLatin1Char('.')); }

// Picks one byte of a colour: shift 0, 8 and 16 are used in that order wherever the red, green and
// blue operands are written.
int Component(gfx::TColor rgb, int shift) { return int((rgb >> shift) & 0xFF); }

struct Point {
  double x, y;
};

// Collects path operators as text, one per line. It paints nothing: the caller writes the text and
// then chooses f, S or W, so one outline can serve for filling, stroking and clipping.
class Path {
 public:
  explicit Path(const TrptPDFDocument& doc) : FDoc(doc) {}
  // Pixel coordinates, converted to points.
  Path& Move(double x, double y) { return Op(x, y, " m"); }
  Path& Line(double x, double y) { return Op(x, y, " l"); }
  Path& Curve(double x1, double y1, double x2, double y2, double x3, double y3) {
    // PDF takes the two control points first and the end point last; the curve starts at the
    // current point, so a Move, Line or Curve must come before.
    FText += PointText(FDoc.PointX(x1), FDoc.PointY(y1)) + QLatin1Char(' ') +
             PointText(FDoc.PointX(x2), FDoc.PointY(y2)) + QLatin1Char(' ') +
             PointText(FDoc.PointX(x3), FDoc.PointY(y3)) + QStringLiteral(" c\r\n");
    return *this;
  }
  const String& Text() const { return FText; }

 private:
  // The operator text carries its own leading blank, and the line end is added here, so the result
  // is written with OutRaw rather than Out.
  Path& Op(double x, double y, const char* op) {
    FText += PointText(FDoc.PointX(x), FDoc.PointY(y)) + QLatin1String(op) + QStringLiteral("\r\n");
    return *this;
  }
  // Held by reference, so a Path must not outlive its document; the ones here are locals of a
  // single call.
  const TrptPDFDocument& FDoc;
  String FText;
};

void Out(TrptPDFDocument& doc, const String& text) { PutLn(doc.OutStream(), text); }
void OutRaw(TrptPDFDocument& doc, const String& text) { Put(doc.OutStream(), text); }

String PointsText(Point p) { return PointText(p.x, p.y); }

// The colour of text, lines, arrows and check boxes: two decimals, the
// last colour's text kept.
String ColorToPDF(gfx::TColor color) {
  // The starting pair already matches, so the first call with black is answered from the cache.
  // The key is the colour as passed, before conversion to RGB, and being per thread it needs no
  // lock.
  thread_local gfx::TColor lastColor = gfx::clBlack;
  thread_local String lastText = QStringLiteral("0 0 0");
  if (color == lastColor) return lastText;
  // No colour is written as black here, so a caller that wants nothing drawn or another colour has
  // to test for clNone itself, as ExportCheckBox does for its fill.
  const gfx::TColor rgb = color == gfx::clNone ? 0 : gfx::ColorToRGB(color);
  String text;
  if (rgb == 0)
    text = QStringLiteral("0 0 0");
  else if (rgb == 0xFFFFFF)
    text = QStringLiteral("1 1 1");
  else
    text = PathNumberText(Component(rgb, 0) / 255.0) + QLatin1Char(' ') +
           PathNumberText(Component(rgb, 8) / 255.0) + QLatin1Char(' ') +
           PathNumberText(Component(rgb, 16) / 255.0);
  lastColor = color;
  lastText = text;
  return text;
}

// How far a frame line reaches out from its edge, in pixels: half its width for a single line,
// more for a double one, whose outer line lies outside the edge. A width of 2 gives 1 for a single
// line and 3.3 for a double one.
double Inset(const TrptFrameLine& line) {
  return double(line.Style() == fsDouble ? 1.5 * line.Width() + 0.3 : line.Width() / 2);
}

}  // namespace

// Truncates to whole hundredths by integer arithmetic, unlike ColorToPDF, so the two can give
// different text for one colour. A component of 128 gives 12800 / 256 = 50, written 0.50; 10 gives
// 3, which is padded to 0.03 because 0.3 would be ten times as bright. Only 0 and 255 are written
// as plain 0 and 1. clNone becomes black, so ExportFrame tests for it first.
String FrameColorText(gfx::TColor color) {
  const gfx::TColor rgb = color == gfx::clNone ? 0 : gfx::ColorToRGB(color);
  String text;
  for (int shift : {0, 8, 16}) {
    const int c = Component(rgb, shift);
    if (!text.isEmpty()) text += QLatin1Char(' ');
    if (c <= 0)
      text += QLatin1Char('0');
    else if (c >= 255)
      text += QLatin1Char('1');
    else
      text +=
          QStringLiteral("0.") + QString::number(c * 100 / 256).rightJustified(2, QLatin1Char('0'));
  }
  return text;
}

// The operator for a line style, with dash lengths in proportion to the width: D is six widths, T
// is two. PDF reads the array as on, off, on, off, so with width 1 fsDot draws 2 and skips 6, and
// fsDashDot draws 6, skips 6, draws 2, skips 6.
String DashPattern(TrptFrameStyle style, double width) {
  // A double line is made of two solid strokes by the callers, so it needs no pattern. A width of
  // zero must not get further, as it would give a dash array of zeros only, which PDF does not
  // allow.
  if (style == fsSolid || style == fsDouble || style == fsAltDot || width < 0.01)
    return QStringLiteral("[] 0 d");
  const String D = PathNumberText(width * 6) + QLatin1Char(' '),
               T = PathNumberText(width * 2) + QLatin1Char(' ');
  String pattern;
  switch (style) {
    case fsDash:
      // A single number serves for both the dash and the gap.
      pattern = D;
      break;
    case fsDot:
      pattern = T + D;
      break;
    case fsDashDot:
      pattern = D + D + T + D;
      break;
    case fsDashDotDot:
      pattern = D + D + T + D + T + D;
      break;
    case fsSquare:
      pattern = T + T;
      break;
    default:
      break;
  }
  return QLatin1Char('[') + pattern + QStringLiteral("] 0 d");
}

// The box in points without the strip that the shadow takes at the right and bottom; `shadow` is
// in pixels and is taken off before the conversion.
TrptPDFRect ViewRect(const TrptPDFDocument& doc, const TrptPDFBox& box, double shadow) {
  return {doc.PointX(box.Left), doc.PointY(box.Top), doc.PointX(box.Right() - shadow),
          doc.PointY(box.Bottom() - shadow)};
}

// Moves each edge that has a frame line; edges without one stay on the box. Mode 0 moves them
// outwards by the line's reach, any other mode inwards by that reach plus half the width. A single
// line of width 2 moves its edge 1 pixel out in mode 0 and 2 pixels in otherwise. The shadow then
// shortens the right and bottom edges only.
TrptPDFRect ClipRect(const TrptPDFDocument& doc, const TrptPDFBox& box, const TrptFrame& frame,
                     int mode) {
  const auto inset = [&](TrptFrameType side, const TrptFrameLine& line) {
    if (!frame.Typ().Contains(side)) return 0.0;
    const double i = Inset(line);
    return mode == 0 ? i : -(double(line.Width()) / 2 + i);
  };
  const double shadow = frame.DropShadow() ? frame.ShadowWidth() : 0;
  return {doc.PointX(box.Left - inset(ftLeft, *frame.LeftLine())),
          doc.PointY(box.Top - inset(ftTop, *frame.TopLine())),
          doc.PointX(box.Right() + inset(ftRight, *frame.RightLine()) - shadow),
          doc.PointY(box.Bottom() + inset(ftBottom, *frame.BottomLine()) - shadow)};
}

// The outline as path operators with no painting operator. Only a plain rectangle uses `clip`,
// which is in points; the other outlines are computed from the pixel box and ignore it. Each path
// returns to its starting point, so it can be stroked without a closing operator. The text ends
// with a line break and goes out through OutRaw.
String ShapePath(const TrptPDFDocument& doc, TrptPDFOutline outline, const TrptPDFBox& box,
                 int curve, const TrptPDFRect& clip) {
  const double l = box.Left, t = box.Top, r = box.Right(), b = box.Bottom();
  const double mx = (l + r) / 2, my = (t + b) / 2;
  Path p(doc);
  switch (outline) {
    case poRoundRectangle: {
      // A curve of 0 counts as 2, giving a corner of 7.48 pixels. The control points lie halfway
      // between the corner and the ends of the arc, which makes it slightly flatter than a true
      // quarter circle.
      const double c = (curve == 0 ? 2 : curve) * 3.74, h = c / 2;
      p.Move(l + c, b).Line(r - c, b).Curve(r - h, b, r, b - h, r, b - c);
      p.Line(r, t + c).Curve(r, t + h, r - h, t, r - c, t);
      p.Line(l + c, t).Curve(l + h, t, l, t + h, l, t + c);
      p.Line(l, b - c).Curve(l, b - h, l + h, b, l + c, b);
      return p.Text();
    }
    case poEllipse: {
      // Four Bezier quarters, starting at the right middle and passing the bottom, left and top.
      // The control points lie at kKappa times the half axis, the usual approximation of an
      // ellipse.
      const double kx = kKappa * box.Width / 2, ky = kKappa * box.Height / 2;
      p.Move(r, my).Curve(r, my + ky, mx + kx, b, mx, b);
      p.Curve(mx - kx, b, l, my + ky, l, my);
      p.Curve(l, my - ky, mx - kx, t, mx, t);
      p.Curve(mx + kx, t, r, my - ky, r, my);
      return p.Text();
    }
    case poTriangle:
      p.Move(mx, t).Line(r, b).Line(l, b).Line(mx, t);
      return p.Text();
    case poDiamond:
      p.Move(mx, t).Line(r, my).Line(mx, b).Line(l, my).Line(mx, t);
      return p.Text();
    case poRectangle:
      break;
  }
  return RectToPDF(clip.Left, clip.Top, clip.Right, clip.Bottom) + QStringLiteral(" re\r\n");
}

void ExportHatch(TrptPDFDocument& doc, gfx::TColor color, gfx::TBrushStyle style,
                 const TrptPDFShapeArea& area) {
  Out(doc, QStringLiteral("[] 0 d"));
  Out(doc, RGBToPDF(color) + QStringLiteral(" RG"));
  Out(doc, NumberText(0.75 * 0.75) + QStringLiteral(" w"));
  Out(doc, QStringLiteral("0 J"));
  OutRaw(doc, ShapePath(doc, area.Outline, area.Box, area.Curve, area.Clip));
  // W only marks the path for clipping; n ends the path without painting it and puts the clip into
  // effect.
  Out(doc, QStringLiteral("W"));
  Out(doc, QStringLiteral("n"));
  const TrptPDFBox& box = area.Box;
  const double W = box.Width, H = box.Height;
  const int rows = int(H / 8), columns = int(W / 8);
  // Half of what is left over after whole 8-pixel steps, so that the pattern is centred. A height
  // of 100 gives 12 rows and a margin of 2, with lines at 2, 10 and so on up to 98.
  const double vm = (H - 8 * rows) / 2, hm = (W - 8 * columns) / 2;
  Path p(doc);
  if (style == gfx::bsHorizontal || style == gfx::bsCross)
    for (int k = 0; k <= rows; ++k)
      p.Move(box.Left, box.Top + vm + 8 * k).Line(box.Right(), box.Top + vm + 8 * k);
  if (style == gfx::bsVertical || style == gfx::bsCross)
    for (int k = 0; k <= columns; ++k)
      p.Move(box.Left + hm + 8 * k, box.Top).Line(box.Left + hm + 8 * k, box.Bottom());
  if (style == gfx::bsFDiagonal || style == gfx::bsDiagCross)
    for (int k = 0; k <= rows + columns; ++k) {
      const double x = box.Left + hm + 8 * k;
      p.Move(x - H, box.Top).Line(x, box.Bottom());
    }
  if (style == gfx::bsBDiagonal || style == gfx::bsDiagCross)
    for (int k = 0; k <= rows + columns; ++k) {
      const double x = box.Left + hm + 8 * k;
      p.Move(x, box.Top).Line(x - H, box.Bottom());
    }
  // All lines form one path and are painted by a single S.
  OutRaw(doc, p.Text());
  Out(doc, QStringLiteral("S"));
}

namespace {

void FillPath(TrptPDFDocument& doc, gfx::TColor color, const TrptPDFShapeArea& area) {
  Out(doc, RGBToPDF(color) + QStringLiteral(" rg"));
  OutRaw(doc, ShapePath(doc, area.Outline, area.Box, area.Curve, area.Clip));
  Out(doc, QStringLiteral("f"));
}

// The background is painted first so that the hatch lies on top. A clear brush with a background
// colour still fills the area; without one, solid and clear brushes draw nothing.
void ExportBrush(TrptPDFDocument& doc, const TrptBrushFill& fill, const TrptPDFShapeArea& area) {
  const bool plain = fill.Style() == gfx::bsSolid || fill.Style() == gfx::bsClear;
  if (fill.BackColor() == gfx::clNone && plain) return;
  if (fill.BackColor() != gfx::clNone) FillPath(doc, fill.BackColor(), area);
  // Relies on the order of the brush styles: the hatched ones start at bsHorizontal, after solid
  // and clear.
  if (fill.Style() >= gfx::bsHorizontal) ExportHatch(doc, fill.ForeColor(), fill.Style(), area);
}

// Stripes across the object, from `from` to `to` (pixels along the axis).
void GradientPass(TrptPDFDocument& doc, const TrptPDFBox& box, bool vertical, double from,
                  double to, gfx::TColor start, const double step[3], int n) {
  // Negative when the pass runs from the right or bottom edge to the middle, hence the absolute
  // value for the width below.
  const double L = to - from;
  // Stripes are 1.8 times as wide as their spacing, so neighbours overlap and leave no gaps. 100
  // pixels in 50 steps are 2 apart and 3.6 wide, which is 2.7 points.
  Out(doc, NumberText(std::abs(L) / n * 1.8 * 0.75) + QStringLiteral(" w"));
  for (int k = 0; k <= n; ++k) {
    const double at = from + L * k / n;
    Path p(doc);
    if (vertical)
      p.Move(at, box.Top).Line(at, box.Bottom());
    else
      p.Move(box.Left, at).Line(box.Right(), at);
    OutRaw(doc, p.Text());
    gfx::TColor c = 0;
    for (int i = 0; i < 3; ++i) {
      // Computed from the start colour each time, so rounding errors do not add up from stripe to
      // stripe; the clamp keeps a channel from spilling into its neighbour's byte.
      const int v = std::clamp(Component(start, 8 * i) + int(std::nearbyint(k * step[i])), 0, 255);
      c |= gfx::TColor(v) << (8 * i);
    }
    Out(doc, RGBToPDF(c) + QStringLiteral(" RG"));
    Out(doc, QStringLiteral("S"));
  }
}

// Builds the gradient from solid stripes clipped to the outline, so it too depends on the q and Q
// of ExportFill. If just one of the two colours is missing, it counts as white; with both missing
// nothing is drawn.
void ExportGradient(TrptPDFDocument& doc, const TrptGradientFill& fill,
                    const TrptPDFShapeArea& area) {
  if (fill.StartColor() == gfx::clNone && fill.EndColor() == gfx::clNone) return;
  const auto rgb = [](gfx::TColor c) {
    return c == gfx::clNone ? gfx::TColor(0xFFFFFF) : gfx::ColorToRGB(c);
  };
  const gfx::TColor start = rgb(fill.StartColor()), end = rgb(fill.EndColor());
  // The number of steps is the largest difference of any channel, so no channel changes by more
  // than one level per stripe. From (0,0,0) to (200,100,0) n is 200 and the steps are 1, 0.5 and
  // 0. Starting at 1 avoids a division by zero when both colours are equal.
  int n = 1;
  double step[3];
  for (int i = 0; i < 3; ++i)
    n = std::max(n, std::abs(Component(end, 8 * i) - Component(start, 8 * i)));
  for (int i = 0; i < 3; ++i) step[i] = double(Component(end, 8 * i) - Component(start, 8 * i)) / n;

  OutRaw(doc, ShapePath(doc, area.Outline, area.Box, area.Curve, area.Clip));
  Out(doc, QStringLiteral("W"));
  Out(doc, QStringLiteral("n"));
  Out(doc, QStringLiteral("[] 0 d"));
  Out(doc, QStringLiteral("0 J"));
  const TrptPDFBox& b = area.Box;
  TrptGradientStyle style = fill.GradientStyle();
  // Elliptic and rectangular gradients are approximated by a centred one that runs across the
  // shorter side of the box.
  if (style == gsElliptic || style == gsRectangle)
    style = b.Height >= b.Width ? gsHorizCenter : gsVertCenter;
  switch (style) {
    case gsHorizontal:
      GradientPass(doc, b, true, b.Left, b.Right(), start, step, n);
      break;
    case gsVertical:
      GradientPass(doc, b, false, b.Top, b.Bottom(), start, step, n);
      break;
    // Centred styles take two passes, each from an outer edge to the middle, so the start colour
    // lies at both edges and the end colour in the centre.
    case gsVertCenter:
      GradientPass(doc, b, false, b.Top, b.Top + b.Height / 2, start, step, n);
      GradientPass(doc, b, false, b.Bottom(), b.Top + b.Height / 2, start, step, n);
      break;
    default:
      GradientPass(doc, b, true, b.Left, b.Left + b.Width / 2, start, step, n);
      GradientPass(doc, b, true, b.Right(), b.Left + b.Width / 2, start, step, n);
      break;
  }
}

// Fills the outline with the base colour, then covers one half of the box with the hatch colour.
// Without a base colour nothing is drawn, not even the hatch.
void ExportGlass(TrptPDFDocument& doc, const TrptGlassFill& fill, const TrptPDFShapeArea& area) {
  if (fill.Color() == gfx::clNone) return;
  FillPath(doc, fill.Color(), area);
  // The half painted below is a plain rectangle; without this clip it would stick out past
  // rounded, elliptic or slanted outlines.
  OutRaw(doc, ShapePath(doc, area.Outline, area.Box, area.Curve, area.Clip));
  Out(doc, QStringLiteral("W"));
  Out(doc, QStringLiteral("n"));
  TrptPDFRect half = ViewRect(doc, area.Box, 0);
  const double mx = (half.Left + half.Right) / 2, my = (half.Top + half.Bottom) / 2;
  // The plain orientations keep the left or the top half, the mirrored ones the right or the
  // bottom half.
  switch (fill.Orientation()) {
    case foVertical:
      half.Right = mx;
      break;
    case foHorizontal:
      half.Bottom = my;
      break;
    case foVerticalMirror:
      half.Left = mx;
      break;
    case foHorizontalMirror:
      half.Top = my;
      break;
  }
  Out(doc, RGBToPDF(fill.HatchColor()) + QStringLiteral(" rg"));
  Out(doc, RectToPDF(half.Left, half.Top, half.Right, half.Bottom) + QStringLiteral(" re"));
  Out(doc, QStringLiteral("f"));
  // ExportHatch clips again to the same outline; clips intersect, so this changes nothing.
  if (fill.Hatch()) ExportHatch(doc, fill.HatchColor(), gfx::bsFDiagonal, area);
}

}  // namespace

void ExportFill(TrptPDFDocument& doc, const TrptCustomFill* fill, const TrptPDFShapeArea& area) {
  if (!fill) return;
  // Everything a fill sets, above all the clip, which no other operator can widen again, ends with
  // the matching Q. Returns must therefore stay inside the helpers or before this line.
  Out(doc, QStringLiteral("q"));
  if (const auto* brush = dynamic_cast<const TrptBrushFill*>(fill))
    ExportBrush(doc, *brush, area);
  else if (const auto* gradient = dynamic_cast<const TrptGradientFill*>(fill))
    ExportGradient(doc, *gradient, area);
  else if (const auto* glass = dynamic_cast<const TrptGlassFill*>(fill))
    ExportGlass(doc, *glass, area);
  Out(doc, QStringLiteral("Q"));
}

// Draws the shadow, then each side that the frame contains. `rect` is in points with y growing
// upwards, so its top is larger than its bottom, while the frame's widths are in pixels and are
// scaled by 0.75.
void ExportFrame(TrptPDFDocument& doc, const TrptFrame& frame, const TrptPDFRect& rect) {
  Out(doc, QStringLiteral("q"));
  const double l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  if (frame.DropShadow()) {
    // The boxes are filled and also stroked 0.75 wide, which adds half of that on either side, so
    // one pixel is taken off here. A shadow of 4 gives 2.25 plus 0.75, the full 3 points.
    const double sw = frame.ShadowWidth(), s = (sw - 1) * 0.75;
    const String color = ColorToPDF(frame.ShadowColor());
    Out(doc, PathNumberText(0.75) + QStringLiteral(" w"));
    Out(doc, color + QStringLiteral(" rg"));
    Out(doc, color + QStringLiteral(" RG"));
    const auto box = [&](double x, double y, double w, double h) {
      Out(doc, PointText(x, y) + QLatin1Char(' ') + PointText(w, h) + QStringLiteral(" re"));
      Out(doc, QStringLiteral("B"));
    };
    // The height b - t is negative, so this strip hangs down from a start one shadow width below
    // the top. The next one starts as far in from the left, and the two meet at the lower right
    // corner.
    box(r + 0.75, t - sw * 0.75, s, b - t);
    box(l + sw * 0.75, b - 0.75 - s, r - l, s);
  }
  struct Side {
    TrptFrameType type;
    const TrptFrameLine* line;
    Point from, to;
    Point inward;  // unit direction towards the inside of the rectangle
  };
  // Every side runs from its smaller to its larger coordinate; the double line below relies on
  // that, as its direction along the side carries no sign.
  const Side sides[] = {{ftBottom, frame.BottomLine(), {l, b}, {r, b}, {0, 1}},
                        {ftLeft, frame.LeftLine(), {l, b}, {l, t}, {1, 0}},
                        {ftTop, frame.TopLine(), {l, t}, {r, t}, {0, -1}},
                        {ftRight, frame.RightLine(), {r, b}, {r, t}, {-1, 0}}};
  for (const Side& side : sides) {
    if (!frame.Typ().Contains(side.type)) continue;
    const TrptFrameLine& line = *side.line;
    // A stroke of width 0 is not invisible in PDF but the thinnest line the device can draw, so it
    // has to be skipped.
    if (line.Color() == gfx::clNone || line.Width() < 0.01) continue;
    const double w = line.Width();
    const auto stroke = [&](Point a, Point z) {
      Out(doc, DashPattern(line.Style(), w));
      Out(doc, PathNumberText(w * 0.75) + QStringLiteral(" w"));
      // Square caps extend each end by half the line width, which fills the corners where two
      // sides meet.
      Out(doc, QStringLiteral("2 J"));
      Out(doc, FrameColorText(line.Color()) + QStringLiteral(" RG"));
      Out(doc, PointsText(a) + QStringLiteral(" m"));
      Out(doc, PointsText(z) + QStringLiteral(" l"));
      Out(doc, QStringLiteral("S"));
    };
    if (line.Style() != fsDouble) {
      stroke(side.from, side.to);
      continue;
    }
    // Along the side: from `from` to `to`; the ends move along it.
    const Point along{side.to.x - side.from.x != 0 ? 1.0 : 0.0,
                      side.to.y - side.from.y != 0 ? 1.0 : 0.0};
    // Moves the side inwards by `across` and pulls both ends in by `ends`; negative values move it
    // outwards and lengthen it.
    const auto shifted = [&](double across, double ends) {
      const Point a{side.from.x + side.inward.x * across + along.x * ends,
                    side.from.y + side.inward.y * across + along.y * ends};
      const Point z{side.to.x + side.inward.x * across - along.x * ends,
                    side.to.y + side.inward.y * across - along.y * ends};
      stroke(a, z);
    };
    // The inner line is shortened and the outer one lengthened by as much as they are moved, so
    // the lines of adjoining sides still meet at the corners. With w = 2 they lie 1 point inside
    // and 2 points outside the edge, each 1.5 points wide.
    shifted(w / 2, w / 2);
    shifted(-w, -w);
  }
  Out(doc, QStringLiteral("Q"));
}

// Fills the page rectangle and strokes its edge with a zero-width line in the same colour. There
// is no q and Q, so the width and both colours stay set for whatever is written next.
void ExportPageBackground(TrptPDFDocument& doc, gfx::TColor color) {
  const TrptPDFRect& r = doc.PageRect();
  const String text = FrameColorText(color);
  Out(doc, PathNumberText(0) + QStringLiteral(" w"));
  Out(doc, text + QStringLiteral(" RG"));
  Out(doc, text + QStringLiteral(" rg"));
  Out(doc, PointsText({r.Left, r.Bottom}) + QStringLiteral(" m"));
  Out(doc, PointsText({r.Right, r.Bottom}) + QStringLiteral(" l"));
  Out(doc, PointsText({r.Right, r.Top}) + QStringLiteral(" l"));
  Out(doc, PointsText({r.Left, r.Top}) + QStringLiteral(" l"));
  Out(doc, QStringLiteral("B"));
}

// Strokes the outline of a shape, using the frame's own colour, style and width rather than those
// of its four sides. It suits being called after ExportFill, whose Q has already lifted the clip
// that would cut off the outer half of the stroke.
void ExportShapeOutline(TrptPDFDocument& doc, const TrptFrame& frame,
                        const TrptPDFShapeArea& area) {
  if (frame.Color() == gfx::clNone) return;
  Out(doc, DashPattern(frame.Style(), frame.Width()));
  Out(doc, RGBToPDF(frame.Color()) + QStringLiteral(" RG"));
  Out(doc, NumberText(frame.Width() * 0.75) + QStringLiteral(" w"));
  OutRaw(doc, ShapePath(doc, area.Outline, area.Box, area.Curve, area.Clip));
  Out(doc, QStringLiteral("S"));
}

namespace {

// Draws the head at `tip`, pointing away from `other`, both in points. ArrowWidth is the reach to
// each side, so the head is twice as wide. With the tip at (0,0), the other end at (100,0), length
// 20 and width 8, the corners are (15,6) and (15,-6). It writes neither stroke colour nor line
// width and takes those in force, normally from the segment ExportLine has just drawn.
void ExportArrow(TrptPDFDocument& doc, const TrptPDFLine& line, Point tip, Point other) {
  const double l = line.ArrowLength * 0.75, w = line.ArrowWidth * 0.75;
  const double dx = other.x - tip.x, dy = other.y - tip.y, len = std::hypot(dx, dy);
  // A line without length has no direction, and the divisions below would be by zero.
  if (len <= 0) return;
  const Point base{tip.x + dx / len * l, tip.y + dy / len * l};
  const Point normal{-dy / len * w, dx / len * w};
  const Point c1{base.x + normal.x, base.y + normal.y}, c2{base.x - normal.x, base.y - normal.y};
  Out(doc, DashPattern(line.Style, line.Width));
  Out(doc, PointsText(c1) + QStringLiteral(" m"));
  Out(doc, PointsText(tip) + QStringLiteral(" l"));
  Out(doc, PointsText(c2) + QStringLiteral(" l"));
  if (line.ArrowSolid) {
    Out(doc, QStringLiteral("1 j"));
    Out(doc, ColorToPDF(line.Color) + QStringLiteral(" rg"));
    // Closes the triangle, then fills and strokes it; an open head is only stroked and stays a V
    // without a base.
    Out(doc, QStringLiteral("b"));
  } else {
    Out(doc, QStringLiteral("S"));
  }
}

}  // namespace

// Draws the line and then its arrow heads, which take over the colour and width set here. The
// coordinates are points already and are written without conversion.
void ExportLine(TrptPDFDocument& doc, const TrptPDFLine& line) {
  // An exact comparison: the smallest difference in both coordinates makes the line sloped.
  const bool sloped = line.X1 != line.X2 && line.Y1 != line.Y2;
  Out(doc, DashPattern(sloped && line.SolidWhenSloped ? fsSolid : line.Style, line.Width));
  const String width = PathNumberText(line.Width * 0.75) + QStringLiteral(" w");
  const auto segment = [&](Point a, Point z) {
    Out(doc, ColorToPDF(line.Color) + QStringLiteral(" RG"));
    Out(doc, width);
    Out(doc, PointsText(a) + QStringLiteral(" m"));
    Out(doc, PointsText(z) + QStringLiteral(" l"));
    Out(doc, QStringLiteral("S"));
  };
  const Point a{line.X1, line.Y1}, z{line.X2, line.Y2};
  if (line.Style != fsDouble) {
    segment(a, z);
  } else if (line.Y1 == line.Y2) {
    // A double line is drawn as two strokes 1 point to either side of the given one, whatever the
    // line width.
    segment({a.x, a.y + 1}, {z.x, z.y + 1});
    segment({a.x, a.y - 1}, {z.x, z.y - 1});
  } else if (line.X1 == line.X2) {
    segment({a.x + 1, a.y}, {z.x + 1, z.y});
    segment({a.x - 1, a.y}, {z.x - 1, z.y});
  }
  if (line.ArrowStart) ExportArrow(doc, line, a, z);
  if (line.ArrowEnd) ExportArrow(doc, line, z, a);
}

// Draws the optional box and then the mark, which is stroked in the frame colour. The box is given
// in pixels and converted point by point; the strokes are twice `frameWidth` wide unless the mark
// sets a width of its own.
void ExportCheckBox(TrptPDFDocument& doc, const TrptPDFBox& box, TrptPDFCheckMark mark,
                    gfx::TColor frameColor, double frameWidth, gfx::TColor color, bool outline) {
  const double L = box.Left, T = box.Top, W = box.Width, H = box.Height, R = L + W, B = T + H;
  Out(doc, QStringLiteral("[] 0 d"));
  Out(doc, ColorToPDF(frameColor) + QStringLiteral(" RG ") + PathNumberText(2 * frameWidth * 0.75) +
               QStringLiteral(" w ") + ColorToPDF(color == gfx::clNone ? gfx::clWhite : color) +
               QStringLiteral(" rg"));
  const auto pt = [&](double x, double y) { return PointText(doc.PointX(x), doc.PointY(y)); };
  const auto seg = [&](double x1, double y1, double x2, double y2) {
    return pt(x1, y1) + QStringLiteral(" m ") + pt(x2, y2) + QStringLiteral(" l ");
  };
  String text;
  // Runs between a quarter and three quarters of the box in each direction and is three times as
  // thick as the frame stroke.
  const String cross = PathNumberText(6 * frameWidth * 0.75) + QStringLiteral(" w 2 J ") +
                       seg(L + W / 4, T + H / 4, R - W / 4, B - H / 4) +
                       seg(R - W / 4, T + H / 4, L + W / 4, B - H / 4);
  switch (mark) {
    case pcmCross:
      text = cross;
      break;
    case pcmCheck:
      // The thickness grows with the height of the box: 20 pixels and a frame width of 1 give 1.5
      // points.
      text = PathNumberText(H * frameWidth * 0.75 / 10) + QStringLiteral(" w 2 J ") +
             pt(L + W / 5, T + H / 2) + QStringLiteral(" m ") + pt(L + W / 3, B - H / 4) +
             QStringLiteral(" l ") + pt(R - W / 5, T + H / 7) + QStringLiteral(" l ");
      break;
    case pcmLineCross:
      // This mark, like plus and minus, sets no width and reaches the edges of the box, so it is
      // stroked as thick as the frame.
      text = seg(L, T, R, B) + seg(R, T, L, B);
      break;
    case pcmPlus:
      text = seg(L, T + H / 2, R, T + H / 2) + seg(L + W / 2, T, L + W / 2, B);
      break;
    case pcmMinus:
      text = seg(L, T + H / 2, R, T + H / 2);
      break;
    case pcmNone:
      break;
  }
  // The box first, filled and stroked, so that its fill never hides the mark.
  if (outline) {
    Out(doc, PathNumberText(2 * frameWidth * 0.75) + QStringLiteral(" w ") + pt(L, T) +
                 QStringLiteral(" m ") + pt(R, T) + QStringLiteral(" l ") + pt(R, B) +
                 QStringLiteral(" l ") + pt(L, B) + QStringLiteral(" l ") + pt(L, T) +
                 QStringLiteral(" l"));
    Out(doc, color == gfx::clNone ? QStringLiteral("S") : QStringLiteral("B"));
  }
  // Empty for pcmNone, where there is no path to stroke.
  if (!text.isEmpty()) {
    Out(doc, text);
    Out(doc, QStringLiteral("S"));
  }
}

}  // namespace rpt
