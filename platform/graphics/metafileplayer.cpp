// Playing a metafile onto a canvas: the records walked with their drawing
// state (objects, colours, save and restore, mapping, world transform,
// clipping) and turned into the canvas's own operations.
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/graphics/dib.h"
#include "platform/graphics/emf.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/textmeasure.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"

namespace gfx {

using namespace emf;

namespace {

// An affine map: X = A*x + C*y + E, Y = B*x + D*y + F.
struct TAffine {
  // The defaults make the identity map, so a TAffine{} leaves points where they are.
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
  // This map first, then `next`.
  TAffine Then(const TAffine& n) const {
    // Order matters. Doubling and then moving right by 10 gives A = 2, E = 10, so x = 3 lands on
    // 16; moving first and doubling after gives E = 20, and 3 lands on 26.
    return TAffine{A * n.A + B * n.C, A * n.B + B * n.D,       C * n.A + D * n.C,
                   C * n.B + D * n.D, E * n.A + F * n.C + n.E, E * n.B + F * n.D + n.F};
  }
  // With no cross terms, an upright rectangle stays upright and two mapped corners describe it. A
  // quarter turn answers false as well, and is then drawn from its mapped points.
  bool Axial() const { return B == 0 && C == 0; }
};

// Coordinates are kept well inside the integer range of the canvas.
constexpr double kPxLimit = 1.0e7;
// The clamp comes before the rounding, so a huge coordinate becomes 10,000,000 instead of
// overflowing the conversion to int.
int Px(double v) { return int(std::lround(std::clamp(v, -kPxLimit, kPxLimit))); }

// Width is in logical units and is scaled when the pen is applied, not when it is selected. A
// width of 0 comes out one pixel wide.
struct TPenState {
  std::uint32_t Style = PS_SOLID;
  int Width = 0;
  TColor Color = clBlack;
};
// Hatch counts only when Style is BS_HATCHED.
struct TBrushState {
  std::uint32_t Style = BS_SOLID;
  TColor Color = clWhite;
  std::uint32_t Hatch = 0;
};
struct TFontState {
  // Logical units. The sign is carried through scaling to the canvas font, and 0 asks for a
  // default height.
  int Height = -12;
  int Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  std::uint8_t Charset = DEFAULT_CHARSET;
  std::uint8_t Pitch = 0;
  int Escapement = 0;  // tenths of a degree, counter-clockwise
  String Face = QStringLiteral("System");
};

// None marks a free slot of the object table; selecting such a slot changes nothing.
enum class TObjKind { None, Pen, Brush, Font };
// One slot of the object table. Kind tells which one of the three members holds a value; the other
// two keep their defaults.
struct TGdiObject {
  TObjKind Kind = TObjKind::None;
  TPenState Pen;
  TBrushState Brush;
  TFontState Font;
};

// The drawing state that save and restore keep.
struct TState {
  // Pen, brush and font are held as copies, not as table indexes, so deleting or replacing an
  // object leaves a selected one usable.
  TPenState Pen;
  TBrushState Brush;
  TFontState Font;
  TColor TextColor = clBlack;
  TColor BkColor = clWhite;
  std::uint32_t BkMode = OPAQUE;
  std::uint32_t TextAlign = 0;
  std::uint32_t Rop2 = R2_COPYPEN;
  std::uint32_t MapMode = MM_TEXT;
  // The origins apply in every mapping mode; the extents count only in the modes whose scale the
  // metafile sets itself.
  double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
  double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
  TAffine World;
  // Kept unmapped, so a change of mapping between a move and a line affects where the line starts.
  TPoint Position;  // logical
  // While false, Clip holds nothing of use and the caller's clipping alone applies.
  bool Clipped = false;
  TRect Clip;  // on the target canvas
};

// A path being collected between the path brackets: figures of points in
// target coordinates.
struct TPath {
  // While set, Shape stores its figures here instead of drawing them.
  bool Open = false;
  std::vector<std::vector<TPoint>> Figures;
  // Runs parallel to Figures, one flag per figure; Shape adds to both together.
  std::vector<bool> Closed;
};

// Bounds the memory that a long run of save records can take; saves beyond it are not stored.
constexpr int MaxSavedStates = 1024;

// Plays one metafile once. The constructor works out the map from the metafile's device to the
// destination, Play feeds the records to Record, and Record either changes the state S or draws
// with it. Pen, brush and font reach the canvas only when something is drawn, because their sizes
// depend on the mapping at that moment; clipping is put on the canvas as soon as it changes.
class TPlayer {
 public:
  // Reads header fields at fixed offsets, so the metafile must hold a header; PlayMetafile turns
  // empty ones away. The player keeps a pointer into the metafile's bytes, which must stay alive
  // and unchanged until play ends.
  TPlayer(const TMetafile& mf, TCanvas& canvas, const TRect& dest) : Canvas(canvas) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(mf.Data().constData());
    const std::size_t size = std::size_t(mf.Data().size());
    Data = p;
    Size = size;
    // The picture frame in device pixels, stretched onto the destination.
    const std::int32_t devW = GetI32(p + 72), devH = GetI32(p + 76);
    // The size of the recording device in millimetres. With its size in pixels it gives pixels per
    // millimetre: 1920 pixels over 508 mm is about 3.78, the same as the 96 per inch used when a
    // size is missing.
    const std::int32_t mmW = GetI32(p + 80), mmH = GetI32(p + 84);
    PerMMX = devW > 0 && mmW > 0 ? double(devW) / mmW : 96.0 / 25.4;
    PerMMY = devH > 0 && mmH > 0 ? double(devH) / mmH : 96.0 / 25.4;
    // The frame is stored in hundredths of a millimetre. At 96 pixels per inch, 2540 is 25.4 mm
    // and so 96 pixels.
    const double frameLeft = std::round(GetI32(p + 24) / 100.0 * PerMMX);
    const double frameTop = std::round(GetI32(p + 28) / 100.0 * PerMMY);
    // At least 1, since both are divisors on the next line.
    const double w = std::max(mf.Width(), 1), h = std::max(mf.Height(), 1);
    const double sx = dest.Width() / w, sy = dest.Height() / h;
    // The shift puts the frame's corner on the destination's corner. With frameLeft 96, sx 0.5 and
    // dest.Left 10 it is 10 - 48 = -38, and 96 * 0.5 - 38 is 10 again.
    DeviceToDest = TAffine{sx, 0, 0, sy, dest.Left - frameLeft * sx, dest.Top - frameTop * sy};
    // The caller's drawing state comes back when play ends.
    Level = Canvas.SaveDC();
  }

  // Walks the records in file order, which matters because each one is read against the state left
  // by those before it.
  void Play() {
    TEmfReader reader(Data, Size);
    TEmfRecord r;
    while (reader.Next(r)) {
      // The try sits inside the loop so that a failing record costs only itself. State it changed
      // before failing stays changed.
      try {
        Record(r);
      } catch (const rtl::Exception&) {
        // A record the canvas cannot show (a damaged bitmap) is passed over.
      }
    }
    // Level may no longer be the one the constructor saved: ApplyClip replaces it each time the
    // clipping changes.
    Canvas.RestoreDC(Level);
  }

 private:
  TCanvas& Canvas;
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
  // Pixels per millimetre of the recording device, needed by the metric and inch mapping modes.
  double PerMMX = 1, PerMMY = 1;
  TAffine DeviceToDest;
  int Level = 0;  // the canvas's saved state that play starts from
  TState S;
  // The newest state is at the back; restoring cuts the list down to the level it returns to.
  std::vector<TState> Saved;
  // Indexed by the handle numbers in the records. The header record sets its size, and it does not
  // grow after that.
  std::vector<TGdiObject> Objects;
  // Stands outside TState, so save and restore records leave a path under construction alone.
  TPath Path;

  // ------------------------------------------------------------ mapping --

  TAffine PageToDevice() const {
    // In the modes with fixed units y grows upwards, hence the negative fy; device y grows
    // downwards.
    double fx = 1, fy = 1;
    switch (S.MapMode) {
      case MM_TEXT:
        break;
      case MM_LOMETRIC:
        // A unit is a tenth of a millimetre: at 3.78 pixels per millimetre, 254 units are 25.4 mm
        // or 96 pixels.
        fx = 0.1 * PerMMX, fy = -0.1 * PerMMY;
        break;
      case MM_HIMETRIC:
        fx = 0.01 * PerMMX, fy = -0.01 * PerMMY;
        break;
      case MM_LOENGLISH:
        // A unit is a hundredth of an inch, 0.254 mm.
        fx = 0.254 * PerMMX, fy = -0.254 * PerMMY;
        break;
      case MM_HIENGLISH:
        fx = 0.0254 * PerMMX, fy = -0.0254 * PerMMY;
        break;
      case MM_TWIPS:
        // A unit is 1/1440 inch, so 1440 units make 25.4 mm.
        fx = 25.4 / 1440 * PerMMX, fy = -25.4 / 1440 * PerMMY;
        break;
      default:
        // The scale is viewport over window: a window 1000 wide on a viewport 500 wide gives 0.5.
        // A zero window extent falls back to 1 to keep the division defined. Unknown modes land
        // here too.
        fx = S.WinExtX != 0 ? S.VpExtX / S.WinExtX : 1;
        fy = S.WinExtY != 0 ? S.VpExtY / S.WinExtY : 1;
        break;
    }
    // The shift makes the window origin fall on the viewport origin, whatever the scale.
    return TAffine{fx, 0, 0, fy, S.VpOrgX - S.WinOrgX * fx, S.VpOrgY - S.WinOrgY * fy};
  }
  // World transform first, then the mapping mode, then the stretch onto the destination. It is
  // worked out afresh on each call because state records can change its parts; loops over points
  // take it once beforehand.
  TAffine LogicalToDest() const { return S.World.Then(PageToDevice()).Then(DeviceToDest); }

  // The maps are joined in floating point and rounding happens only here, once per point, so the
  // steps between do not add rounding errors.
  TPoint Map(const TAffine& t, double x, double y) const {
    return TPoint{Px(t.A * x + t.C * y + t.E), Px(t.B * x + t.D * y + t.F)};
  }
  TPoint Map(double x, double y) const { return Map(LogicalToDest(), x, y); }
  // The scale of lengths (pen widths, font heights) along each axis.
  double ScaleX() const {
    // The length of a mapped horizontal unit. Using both A and B keeps it right under rotation:
    // after a quarter turn A is 0 and B is 1 or -1, and the scale is still 1.
    const TAffine t = LogicalToDest();
    return std::hypot(t.A, t.B);
  }
  double ScaleY() const {
    const TAffine t = LogicalToDest();
    return std::hypot(t.C, t.D);
  }
  // A logical rectangle on the target: a rectangle when the map keeps axes.
  bool MapRect(const TEmfRecord& r, std::size_t at, TRect& out) const {
    // Reads left, top, right and bottom starting at `at`. When the answer is false `out` is left
    // as it was, and the caller has to draw from points or go without the rectangle.
    const TAffine t = LogicalToDest();
    if (!t.Axial()) return false;
    const TPoint a = Map(t, r.I32(at), r.I32(at + 4));
    const TPoint b = Map(t, r.I32(at + 8), r.I32(at + 12));
    // The corners are sorted because a mapping with y upwards puts the logical bottom above the
    // top.
    out = TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    return true;
  }
  // Device rectangles (clip regions) on the target.
  TRect MapDeviceRect(const TRect& r) const {
    // Region data is already in device units, so the world transform and mapping mode are left
    // out. DeviceToDest only scales and shifts, so the result is an upright rectangle.
    const TPoint a = Map(DeviceToDest, r.Left, r.Top);
    const TPoint b = Map(DeviceToDest, r.Right, r.Bottom);
    return TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  }

  // ------------------------------------------------------------- canvas --

  void ApplyPen() {
    TPen* pen = Canvas.Pen();
    // The mask drops the other bits that share the style field, leaving a number that can index
    // the table.
    const std::uint32_t style = S.Pen.Style & PS_STYLE_MASK;
    // The order must follow the PS_ style values from 0, since the style is the index.
    static constexpr TPenStyle styles[] = {psSolid,      psDash,  psDot,        psDashDot,
                                           psDashDotDot, psClear, psInsideFrame};
    pen->SetStyle(style < 7 ? styles[style] : psSolid);
    pen->SetColor(S.Pen.Color);
    // The canvas pen has one width, so the two axis scales are averaged: width 4 under scales 2
    // and 1 becomes 4 * 3 / 2 = 6. The lower limit of 1 keeps thin pens visible.
    const double w = S.Pen.Width * (ScaleX() + ScaleY()) / 2;
    pen->SetWidth(int(std::lround(std::clamp(w, 1.0, 1000.0))));
    // The order must follow the R2_ codes, which start at 1: R2_COPYPEN is 13 and finds pmCopy at
    // index 12. Codes outside 1 to 16 fall back to pmCopy.
    static constexpr TPenMode modes[] = {pmBlack,      pmNotMerge,    pmMaskNotPen, pmNotCopy,
                                         pmMaskPenNot, pmNot,         pmXor,        pmNotMask,
                                         pmMask,       pmNotXor,      pmNop,        pmMergeNotPen,
                                         pmCopy,       pmMergePenNot, pmMerge,      pmWhite};
    pen->SetMode(S.Rop2 >= 1 && S.Rop2 <= 16 ? modes[S.Rop2 - 1] : pmCopy);
  }
  // Takes the brush as an argument because text backgrounds, region fills and blackening use
  // brushes other than the selected one.
  void ApplyBrush(const TBrushState& b) {
    TBrush* brush = Canvas.Brush();
    if (b.Style == BS_NULL) {
      brush->SetStyle(bsClear);
      return;
    }
    brush->SetColor(b.Color);
    // The hatch number is added to bsHorizontal, so the canvas's hatch styles must stay
    // consecutive and in the order of the HS_ values. Styles that are neither null nor hatched are
    // shown solid.
    if (b.Style == BS_HATCHED && b.Hatch <= HS_DIAGCROSS)
      brush->SetStyle(TBrushStyle(bsHorizontal + int(b.Hatch)));
    else
      brush->SetStyle(bsSolid);
  }
  void ApplyFont() {
    // Must run before text is measured as well as before it is drawn, because the measuring goes
    // through the canvas's current font.
    TFont* font = Canvas.Font();
    font->SetName(S.Font.Face.isEmpty() ? QStringLiteral("Arial") : S.Font.Face);
    // A height that shrinks to nothing is held at one pixel with its sign: -12 at a scale of 0.01
    // rounds to 0 and becomes -1. Without this it would be taken for the default height below.
    const int h = Px(S.Font.Height * ScaleY());
    font->SetHeight(
        std::clamp(h == 0 && S.Font.Height != 0 ? (S.Font.Height < 0 ? -1 : 1) : h, -2000, 2000));
    // Only a logical height of 0 is still 0 here.
    if (font->Height() == 0) font->SetHeight(-12);
    TFontStyles st;
    // The canvas font is either bold or not; 400 and 500 stay regular, 600 and 700 become bold.
    if (S.Font.Weight > 550) st.Include(fsBold);
    if (S.Font.Italic) st.Include(fsItalic);
    if (S.Font.Underline) st.Include(fsUnderline);
    if (S.Font.StrikeOut) st.Include(fsStrikeOut);
    font->SetStyle(st);
    font->SetCharset(S.Font.Charset);
    // The low two bits hold the pitch; the higher bits are ignored.
    font->SetPitch((S.Font.Pitch & 3) == 1   ? fpFixed
                   : (S.Font.Pitch & 3) == 2 ? fpVariable
                                             : fpDefault);
    font->SetColor(S.TextColor);
    font->SetOrientation(S.Font.Escapement);
  }
  // The caller's clipping, narrowed by the metafile's.
  void ApplyClip() {
    // IntersectClipRect can only narrow, so the caller's clipping is brought back first; otherwise
    // a new, wider metafile clip could not take effect. A fresh save follows so that the next
    // change, or the end of play, has a level to return to.
    Canvas.RestoreDC(Level);
    Level = Canvas.SaveDC();
    if (S.Clipped) Canvas.IntersectClipRect(S.Clip);
  }
  // Rectangles that do not meet give a zero-sized one at the corner of `a`, not one with its edges
  // crossed. The state stays clipped, to an empty area.
  static TRect Intersect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty()) r = TRect{a.Left, a.Top, a.Left, a.Top};
    return r;
  }
  // The smallest rectangle around both, gaps included: spans 0 to 10 and 20 to 30 become 0 to 30.
  static TRect Union(const TRect& a, const TRect& b) {
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
  }

  // Outlines drawn with the pen and filled with the brush (or collected
  // into the open path).
  void Shape(const std::vector<TPoint>& points, bool closed) {
    // Takes points already in target coordinates. Fewer than two make no line, and this also means
    // that stored figures are never empty, which the path drawing relies on.
    if (points.size() < 2) return;
    // Pen and brush are not touched here; a path is drawn with those selected when it is filled or
    // stroked.
    if (Path.Open) {
      Path.Figures.push_back(points);
      Path.Closed.push_back(closed);
      return;
    }
    ApplyPen();
    if (closed) {
      ApplyBrush(S.Brush);
      Canvas.Polygon(points);
    } else {
      Canvas.Polyline(points);
    }
  }

  // ------------------------------------------------------------ records --

  // Reads `count` points of 2 or 4 bytes per coordinate from `at`; false
  // when they do not fit in the record.
  bool Points(const TEmfRecord& r, std::size_t at, std::uint64_t count, bool small,
              std::vector<TPoint>& out) const {
    const std::uint64_t each = small ? 4 : 8;
    // The start is checked first so that the subtraction cannot wrap, and dividing avoids
    // multiplying by an unchecked count. A 44-byte record with 2-byte coordinates from 28 has room
    // for (44 - 28) / 4 = 4 points.
    if (!r.Has(at, 0) || count > (r.Size - at) / each) return false;
    const TAffine t = LogicalToDest();
    out.clear();
    out.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t p = at + std::size_t(i * each);
      const double x = small ? r.I16(p) : r.I32(p);
      const double y = small ? r.I16(p + 2) : r.I32(p + 4);
      out.push_back(Map(t, x, y));
    }
    return true;
  }
  // Returns the point unmapped, as S.Position needs it; the caller must have checked the index
  // through Points.
  TPoint LogicalPoint(const TEmfRecord& r, std::size_t at, bool small, std::size_t index) const {
    return small ? TPoint{r.I16(at + 4 * index), r.I16(at + 4 * index + 2)}
                 : TPoint{r.I32(at + 8 * index), r.I32(at + 8 * index + 4)};
  }

  // Cubic curves from the start point through triples of control points.
  static std::vector<TPoint> Flatten(const std::vector<TPoint>& p) {
    // Needs at least one point; Poly makes sure of that.
    std::vector<TPoint> out{p.front()};
    // Each curve starts at the end of the one before. Seven points give two curves and 1 + 2 * 16
    // = 33 output points; one or two points left over at the end are dropped.
    for (std::size_t i = 1; i + 2 < p.size(); i += 3) {
      const TPoint a = p[i - 1], b = p[i], c = p[i + 1], d = p[i + 2];
      // Starts at 1 because the curve's first point is already in `out`.
      for (int k = 1; k <= 16; ++k) {
        const double t = k / 16.0, u = 1 - t;
        const double x =
            u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * c.X + t * t * t * d.X;
        const double y =
            u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * c.Y + t * t * t * d.Y;
        out.push_back(TPoint{Px(x), Px(y)});
      }
    }
    return out;
  }

  // Draws the records with a single list of points: the count is at 24 and the points start at 28.
  // With `fromCurrent` the figure begins at the current position and moves it.
  void Poly(const TEmfRecord& r, bool small, bool closed, bool bezier, bool fromCurrent) {
    std::vector<TPoint> pts;
    const std::uint32_t n = r.U32(24);
    // The empty check also protects n - 1 below and the front point that Flatten reads.
    if (!Points(r, 28, n, small, pts) || pts.empty()) return;
    if (fromCurrent) {
      // The old position must be mapped in before the next line replaces it. For curves it is the
      // start point: three points in the record become four, one full curve.
      pts.insert(pts.begin(), Map(S.Position.X, S.Position.Y));
      // Read from the record again, because `pts` holds target coordinates and the position is
      // logical.
      S.Position = LogicalPoint(r, 28, small, n - 1);
    }
    Shape(bezier ? Flatten(pts) : pts, closed);
  }

  // The number of figures is at 24, their point counts start at 32, and all their points follow in
  // one run. A figure that does not fit ends the record, with the earlier ones already drawn.
  void PolyPoly(const TEmfRecord& r, bool small, bool closed) {
    const std::uint64_t polys = r.U32(24);
    if (!r.Has(32, 0) || polys > (r.Size - 32) / 4) return;
    // The points begin after the counts: for three figures, at 32 + 12 = 44.
    std::size_t at = 32 + std::size_t(polys) * 4;
    for (std::uint64_t i = 0; i < polys; ++i) {
      const std::uint64_t count = r.U32(32 + std::size_t(i) * 4);
      std::vector<TPoint> pts;
      if (!Points(r, at, count, small, pts)) return;
      at += std::size_t(count) * (small ? 4 : 8);
      Shape(pts, closed);
    }
  }

  // Points on the ellipse in `box` from the radial through `from` to the
  // radial through `to`, counter-clockwise on the screen.
  std::vector<TPoint> ArcPoints(const TEmfRecord& r) const {
    const double l = r.I32(8), t = r.I32(12), rt = r.I32(16), b = r.I32(20);
    const double cx = (l + rt) / 2, cy = (t + b) / 2, rx = (rt - l) / 2, ry = (b - t) / 2;
    // Screen y grows downwards, so it is negated to make angles grow counter-clockwise; the sine
    // below is subtracted for the same reason.
    double a0 = std::atan2(-(r.I32(28) - cy), r.I32(24) - cx);
    double a1 = std::atan2(-(r.I32(36) - cy), r.I32(32) - cx);
    // Keeps the sweep positive. From 90 degrees to 0 the end becomes 360 and the arc covers 270;
    // when both radials agree the whole ellipse is drawn.
    if (a1 <= a0) a1 += 2 * std::numbers::pi;
    const int steps = 48;
    std::vector<TPoint> out;
    const TAffine map = LogicalToDest();
    // Both ends are included, which makes 49 points.
    for (int k = 0; k <= steps; ++k) {
      const double a = a0 + (a1 - a0) * k / steps;
      out.push_back(Map(map, cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
    return out;
  }

  void Ellipse(const TEmfRecord& r) {
    TRect box;
    // The canvas draws its own ellipse at once, so this way is closed while a path is being
    // collected or when the map turns the axes. The points below serve both cases.
    if (!Path.Open && MapRect(r, 8, box)) {
      ApplyPen();
      ApplyBrush(S.Brush);
      Canvas.Ellipse(box);
      return;
    }
    const double l = r.I32(8), t = r.I32(12), rt = r.I32(16), b = r.I32(20);
    std::vector<TPoint> pts;
    const TAffine map = LogicalToDest();
    // Stops before the full turn, since Shape closes the figure.
    for (int k = 0; k < 64; ++k) {
      const double a = 2 * std::numbers::pi * k / 64;
      pts.push_back(Map(map, (l + rt) / 2 + (rt - l) / 2 * std::cos(a),
                        (t + b) / 2 + (b - t) / 2 * std::sin(a)));
    }
    Shape(pts, true);
  }

  void RectangleLike(const TEmfRecord& r, bool round) {
    TRect box;
    // As with ellipses, the canvas's own shapes are used only for upright rectangles outside a
    // path.
    if (!Path.Open && MapRect(r, 8, box)) {
      ApplyPen();
      ApplyBrush(S.Brush);
      if (round)
        Canvas.RoundRect(box.Left, box.Top, box.Right, box.Bottom, Px(r.I32(24) * ScaleX()),
                         Px(r.I32(28) * ScaleY()));
      else
        Canvas.Rectangle(box);
      return;
    }
    const double l = r.I32(8), t = r.I32(12), rt = r.I32(16), b = r.I32(20);
    // The four corners are mapped one by one because a turned or slanted rectangle is no longer
    // given by two of them.
    Shape({Map(l, t), Map(rt, t), Map(rt, b), Map(l, b)}, true);
  }

  // A DIB carried by a record: info at the offset stored at `offInfo`, its
  // size after it, then the bits' offset and size.
  std::unique_ptr<TBitmap> Dib(const TEmfRecord& r, std::size_t offInfo, std::size_t offBits,
                               bool alpha) const {
    const std::uint32_t bmi = r.U32(offInfo), cbBmi = r.U32(offInfo + 4);
    const std::uint32_t bits = r.U32(offBits), cbBits = r.U32(offBits + 4);
    // Offsets count from the start of the record. Both ranges are checked before any pointer is
    // formed from them; a record without a bitmap gives null, which callers pass over.
    if (cbBmi == 0 || !r.Has(bmi, cbBmi) || !r.Has(bits, cbBits)) return nullptr;
    return DibToBitmap(r.Data + bmi, cbBmi, r.Data + bits, cbBits, alpha);
  }

  // `dest` is the offset of the destination fields in the record. Without `sized` the record has
  // no destination size, and the source size is used in logical units.
  void Blit(const TEmfRecord& r, std::size_t dest, bool sized, std::unique_ptr<TBitmap> bitmap,
            int srcX, int srcY, int srcW, int srcH) {
    if (!bitmap) return;
    // Held as doubles so that adding the size to the corner cannot overflow 32 bits.
    const double x = r.I32(dest), y = r.I32(dest + 4);
    const double w = sized ? r.I32(dest + 8) : srcW, h = sized ? r.I32(dest + 12) : srcH;
    StretchPart(Map(x, y), Map(x + w, y + h), std::move(bitmap), srcX, srcY, srcW, srcH);
  }

  // The part of `bitmap` at `srcX`, `srcY` of `srcW` by `srcH` (any 32-bit
  // numbers of a record: their ends are taken in 64 bits) stretched over the
  // rectangle with corners `a` and `b`; nothing when no pixel of the bitmap
  // is in that part.
  void StretchPart(TPoint a, TPoint b, std::unique_ptr<TBitmap> bitmap, std::int64_t srcX,
                   std::int64_t srcY, std::int64_t srcW, std::int64_t srcH) {
    const std::int64_t width = bitmap->Width(), height = bitmap->Height();
    // A source part that is the whole bitmap skips the copy.
    if (srcX != 0 || srcY != 0 || srcW != width || srcH != height) {
      // The part is cut to the bitmap because QImage's copy would fill pixels outside it with
      // zeros. For srcX -5 and srcW 20 on a bitmap 10 wide, left is 0 and right is min(15, 10) =
      // 10.
      const std::int64_t left = std::max<std::int64_t>(srcX, 0);
      const std::int64_t top = std::max<std::int64_t>(srcY, 0);
      const std::int64_t right = std::min(srcX + srcW, width);
      const std::int64_t bottom = std::min(srcY + srcH, height);
      if (right <= left || bottom <= top) return;
      auto part = std::make_unique<TBitmap>();
      part->FromImage(
          bitmap->Image().copy(int(left), int(top), int(right - left), int(bottom - top)));
      bitmap = std::move(part);
    }
    Canvas.StretchDraw(
        TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)},
        bitmap.get());
  }

  void Text(const TEmfRecord& r, bool wide) {
    const std::uint32_t n = r.U32(44), off = r.U32(48), options = r.U32(52);
    // `off` counts from the start of the record, and the length is in characters, so wide text
    // needs two bytes for each.
    if (!r.Has(off, std::size_t(n) * (wide ? 2 : 1))) return;
    String text;
    if (wide) {
      text.resize(qsizetype(n));
      for (std::uint32_t i = 0; i < n; ++i)
        text[qsizetype(i)] = QChar(GetU16(r.Data + off + 2 * i));
    } else {
      text =
          rtl::AnsiToString(QByteArray(reinterpret_cast<const char*>(r.Data + off), qsizetype(n)));
    }
    // The numbers are field offsets in this record: reference point, bounding rectangle and the
    // offset of the advance list.
    DrawText(r, 36, options, 56, text, 72);
  }

  // Text at the reference point at `refAt`; its advances from `dxAt` (the
  // offset of the record's advance list, 0: the font's own).
  void DrawText(const TEmfRecord& r, std::size_t refAt, std::uint32_t options, std::size_t rclAt,
                const String& text, std::size_t dxAt) {
    TPoint ref{r.I32(refAt), r.I32(refAt + 4)};
    // In this mode the text continues from the current position and the record's own point is
    // ignored.
    if (S.TextAlign & TA_UPDATECP) ref = S.Position;
    TPoint at = Map(ref.X, ref.Y);
    ApplyFont();
    const std::size_t n = std::size_t(text.size());
    std::vector<int> dx(n);
    // The characters drawn: those past the limit of coordinates would stand
    // on no device.
    std::size_t shown = n;
    // With ETO_PDY each entry is an x and y pair; only the x is read.
    const std::uint64_t step = (options & ETO_PDY) ? 8 : 4;
    const std::uint32_t offDx = dxAt ? r.U32(dxAt) : 0;
    // The last entry needs just its first four bytes: three pairs need 8 * 2 + 4 = 20. Testing n
    // first keeps n - 1 from wrapping.
    if (offDx && n && r.Has(offDx, step * (n - 1) + 4)) {
      // The record's advances on the target's scale, rounded from their sum
      // so that rounding does not pile up.
      const double sx = LogicalToDest().A;
      std::int64_t sum = 0;
      int before = 0;
      for (std::size_t i = 0; i < n; ++i) {
        sum += r.I32(offDx + step * i);
        if (std::abs(double(sum) * sx) > kPxLimit) {
          shown = i;
          break;
        }
        // Three advances of 5 at scale 0.5 sum to 2.5, 5 and 7.5, rounded to 3, 5 and 8. The
        // stored advances are 3, 2 and 3, together 8; rounding each alone would give 9.
        const int upTo = Px(double(sum) * sx);
        dx[i] = upTo - before;
        before = upTo;
      }
    } else if (n) {
      shown = std::size_t(TextAdvances(Canvas, text, dx.data()));
    }
    // Only the characters shown count towards the width used for alignment and background.
    std::int64_t total = 0;
    for (std::size_t i = 0; i < shown; ++i) total += dx[i];
    const int width = Px(double(total));
    const TFontMetrics& m = Canvas.TextMetrics();
    // From the aligned reference point back to the text's top-left corner,
    // along and across the text's direction.
    double along = 0, across = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so the full comparison must come first; a plain bit
    // test would take right-aligned text for centred.
    if ((S.TextAlign & TA_CENTER) == TA_CENTER)
      along = -width / 2;
    else if (S.TextAlign & TA_RIGHT)
      along = -width;
    // The same holds for TA_BASELINE, which contains the bit of TA_BOTTOM.
    if ((S.TextAlign & TA_BASELINE) == TA_BASELINE)
      across = -m.Ascent;
    else if (S.TextAlign & TA_BOTTOM)
      across = -m.Height;
    const double angle = Canvas.Font()->Orientation() / 10.0 * std::numbers::pi / 180;
    // Unrotated, this is simply along in x and across in y. At 90 degrees the text runs upwards,
    // so centring a width of 100 moves the start 50 pixels down.
    at.X += Px(along * std::cos(angle) + across * std::sin(angle));
    at.Y += Px(-along * std::sin(angle) + across * std::cos(angle));
    if (S.TextAlign & TA_UPDATECP) {
      // The position moves on by the text's width.
      const TAffine t = LogicalToDest();
      // The width is in target pixels and is divided by the scale to get back to logical units:
      // 100 pixels at scale 2 move the position by 50. The sum is formed in 64 bits.
      S.Position.X = HeldToInt(std::int64_t(S.Position.X) + (t.A != 0 ? Px(width / t.A) : 0));
    }
    TRect rcl;
    // Under a turned map there is no upright rectangle, so the opaque and clipped options, which
    // need one, are left off below.
    const bool hasRect = rclAt && MapRect(r, rclAt, rcl);
    int canvasOptions = int(options) & ETO_RTLREADING;
    if (hasRect && (options & ETO_OPAQUE)) canvasOptions |= ETO_OPAQUE;
    if (hasRect && (options & ETO_CLIPPED)) canvasOptions |= ETO_CLIPPED;
    ApplyBrush(TBrushState{BS_SOLID, S.BkColor, 0});
    // Fills behind the characters unless an opaque rectangle is asked for. Turned text is left out
    // because this box is upright. A negative width, from a mirrored scale, is handled by taking
    // the smaller edge and the absolute size.
    if (S.BkMode == OPAQUE && !(canvasOptions & ETO_OPAQUE) && S.Font.Escapement == 0)
      Canvas.FillRect(Bounds(std::min(at.X, at.X + width), at.Y, std::abs(width), m.Height));
    Canvas.ExtTextOut(at.X, at.Y, canvasOptions, hasRect ? &rcl : nullptr,
                      shown < n ? text.left(qsizetype(shown)) : text, dx.data());
  }

  // Region data at `at` (header and rectangles) as the union of its
  // rectangles on the target; false when there is none or it is damaged.
  bool Region(const TEmfRecord& r, std::size_t at, std::uint32_t cb, TRect& out) const {
    // The header takes 32 bytes and each rectangle 16, so 64 bytes hold at most two. `out` may
    // only be used when the answer is true.
    if (cb < 32 || !r.Has(at, cb)) return false;
    const std::uint64_t count = r.U32(at + 8);
    if (count == 0 || count > (cb - 32) / 16) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t p = at + 32 + std::size_t(i) * 16;
      const TRect d = MapDeviceRect(TRect{r.I32(p), r.I32(p + 4), r.I32(p + 8), r.I32(p + 12)});
      out = i == 0 ? d : Union(out, d);
    }
    return true;
  }

  // Handles beyond the table are ignored, so a record cannot make it grow.
  void CreateObject(std::uint32_t index, const TGdiObject& object) {
    if (index < Objects.size()) Objects[index] = object;
  }

  void Select(std::uint32_t index) {
    // The top bit marks a stock object and the rest is its number: 0x80000004 gives 4, the black
    // brush. Numbers not listed leave the state as it was.
    if (index & ENHMETA_STOCK_OBJECT) {
      const std::uint32_t n = index & 0x7FFFFFFF;
      static constexpr TColor greys[] = {clWhite, 0xC0C0C0, 0x808080, 0x404040, clBlack};
      if (n <= 4)
        S.Brush = TBrushState{BS_SOLID, greys[n], 0};
      else if (n == 5)
        S.Brush = TBrushState{BS_NULL, 0, 0};
      else if (n == 6)
        S.Pen = TPenState{PS_SOLID, 0, clWhite};
      else if (n == 7 || n == 19)
        S.Pen = TPenState{PS_SOLID, 0, clBlack};
      else if (n == 8)
        S.Pen = TPenState{PS_NULL, 0, clBlack};
      else if (n == 18)
        S.Brush = TBrushState{BS_SOLID, clWhite, 0};
      else if (n >= 10 && n <= 17 && n != 15)
        S.Font = TFontState{};
      return;
    }
    if (index >= Objects.size()) return;
    const TGdiObject& o = Objects[index];
    // Copied into the state; an empty slot matches none of the three kinds.
    if (o.Kind == TObjKind::Pen) S.Pen = o.Pen;
    if (o.Kind == TObjKind::Brush) S.Brush = o.Brush;
    if (o.Kind == TObjKind::Font) S.Font = o.Font;
  }

  // Fields start at 8, after the record's type and size. Types not listed are ignored.
  void Record(const TEmfRecord& r) {
    switch (r.Type) {
      case EMR_HEADER:
        // Makes the object table, so it has to come before the records that create objects.
        Objects.assign(GetU16(r.Data + 56), TGdiObject{});
        break;
      case EMR_POLYGON:
      case EMR_POLYGON16:
        Poly(r, r.Type == EMR_POLYGON16, true, false, false);
        break;
      case EMR_POLYLINE:
      case EMR_POLYLINE16:
        Poly(r, r.Type == EMR_POLYLINE16, false, false, false);
        break;
      case EMR_POLYLINETO:
      case EMR_POLYLINETO16:
        Poly(r, r.Type == EMR_POLYLINETO16, false, false, true);
        break;
      case EMR_POLYBEZIER:
      case EMR_POLYBEZIER16:
        Poly(r, r.Type == EMR_POLYBEZIER16, false, true, false);
        break;
      case EMR_POLYBEZIERTO:
      case EMR_POLYBEZIERTO16:
        Poly(r, r.Type == EMR_POLYBEZIERTO16, false, true, true);
        break;
      case EMR_POLYPOLYGON:
      case EMR_POLYPOLYGON16:
        PolyPoly(r, r.Type == EMR_POLYPOLYGON16, true);
        break;
      case EMR_POLYPOLYLINE:
      case EMR_POLYPOLYLINE16:
        PolyPoly(r, r.Type == EMR_POLYPOLYLINE16, false);
        break;
      case EMR_MOVETOEX:
        S.Position = TPoint{r.I32(8), r.I32(12)};
        break;
      case EMR_LINETO: {
        // The start is mapped before the position is overwritten.
        const TPoint from = Map(S.Position.X, S.Position.Y);
        S.Position = TPoint{r.I32(8), r.I32(12)};
        Shape({from, Map(S.Position.X, S.Position.Y)}, false);
        break;
      }
      case EMR_RECTANGLE:
        RectangleLike(r, false);
        break;
      case EMR_ROUNDRECT:
        RectangleLike(r, true);
        break;
      case EMR_ELLIPSE:
        Ellipse(r);
        break;
      case EMR_ARC:
      case EMR_ARCTO:
        Shape(ArcPoints(r), false);
        if (r.Type == EMR_ARCTO) S.Position = TPoint{r.I32(32), r.I32(36)};
        break;
      case EMR_CHORD:
        Shape(ArcPoints(r), true);
        break;
      case EMR_PIE: {
        std::vector<TPoint> pts = ArcPoints(r);
        // Adding the centre and closing the figure gives the two straight sides. The sums are made
        // in double so that large edges cannot overflow.
        pts.push_back(Map((double(r.I32(8)) + r.I32(16)) / 2, (double(r.I32(12)) + r.I32(20)) / 2));
        Shape(pts, true);
        break;
      }
      case EMR_SETPIXELV: {
        const TPoint p = Map(r.I32(8), r.I32(12));
        // The colour is the low 24 bits; the top byte is masked off here and in the other colour
        // records.
        Canvas.SetPixel(p.X, p.Y, TColor(r.U32(16) & 0xFFFFFF));
        break;
      }
      case EMR_EXTTEXTOUTW:
      case EMR_EXTTEXTOUTA:
        Text(r, r.Type == EMR_EXTTEXTOUTW);
        break;
      case EMR_POLYTEXTOUTW:
      case EMR_POLYTEXTOUTA: {
        const std::uint64_t count = r.U32(36);
        // Each entry takes 40 bytes after the first 40: a 120-byte record holds at most two. The
        // min keeps a shorter record from wrapping the subtraction.
        if (count > (r.Size - std::min<std::size_t>(r.Size, 40)) / 40) break;
        for (std::uint64_t i = 0; i < count; ++i) {
          const std::size_t p = 40 + std::size_t(i) * 40;
          const std::uint32_t n = r.U32(p + 8), off = r.U32(p + 12);
          const bool wide = r.Type == EMR_POLYTEXTOUTW;
          // Leaves the loop over the strings; those before it are already drawn.
          if (!r.Has(off, std::size_t(n) * (wide ? 2 : 1))) break;
          String text;
          for (std::uint32_t k = 0; k < n; ++k)
            text += wide ? QChar(GetU16(r.Data + off + 2 * k)) : QChar(r.Data[off + k]);
          DrawText(r, p, r.U32(p + 16), p + 20, text, p + 36);
        }
        break;
      }
      case EMR_SMALLTEXTOUT: {
        const std::uint32_t n = r.U32(16), options = r.U32(20);
        const bool noRect = options & 0x100, ansi = options & 0x200;
        // The text follows the rectangle, or takes its place 16 bytes earlier when there is none.
        const std::size_t start = noRect ? 36 : 52;
        if (!r.Has(start, std::size_t(n) * (ansi ? 1 : 2))) break;
        String text;
        for (std::uint32_t k = 0; k < n; ++k)
          text += ansi ? QChar(r.Data[start + k]) : QChar(GetU16(r.Data + start + 2 * k));
        // These two options need a rectangle and are dropped when the record has none.
        const std::uint32_t boxed = std::uint32_t(ETO_OPAQUE | ETO_CLIPPED);
        DrawText(r, 8, (options & ~boxed) | (noRect ? 0 : options & boxed), noRect ? 0 : 36, text,
                 0);
        break;
      }
      case EMR_BITBLT:
      case EMR_STRETCHBLT: {
        const bool stretch = r.Type == EMR_STRETCHBLT;
        if (r.U32(88) == 0) {
          // No source: the brush (or black or white) over the rectangle.
          TRect box;
          const double x = r.I32(24), y = r.I32(28);
          const TPoint a = Map(x, y), b = Map(x + r.I32(32), y + r.I32(36));
          box =
              TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
          const std::uint32_t rop = r.U32(40);
          if (rop == 0x00000042)
            ApplyBrush(TBrushState{BS_SOLID, clBlack, 0});
          else if (rop == 0x00FF0062)
            ApplyBrush(TBrushState{BS_SOLID, clWhite, 0});
          else
            ApplyBrush(S.Brush);
          Canvas.FillRect(box);
          break;
        }
        auto bmp = Dib(r, 84, 92, false);
        if (!bmp) break;
        // EMR_BITBLT has no source size of its own, so the destination's size fields serve for
        // both.
        const int sw = stretch ? r.I32(100) : r.I32(32), sh = stretch ? r.I32(104) : r.I32(36);
        Blit(r, 24, true, std::move(bmp), r.I32(44), r.I32(48), sw, sh);
        break;
      }
      case EMR_STRETCHDIBITS: {
        auto bmp = Dib(r, 48, 56, false);
        if (!bmp) break;
        // The destination size follows the source fields in this record.
        const double x = r.I32(24), y = r.I32(28), w = r.I32(72), h = r.I32(76);
        StretchPart(Map(x, y), Map(x + w, y + h), std::move(bmp), r.I32(32), r.I32(36), r.I32(40),
                    r.I32(44));
        break;
      }
      case EMR_SETDIBITSTODEVICE: {
        auto bmp = Dib(r, 48, 56, false);
        if (bmp) Blit(r, 24, false, std::move(bmp), r.I32(32), r.I32(36), r.I32(40), r.I32(44));
        break;
      }
      case EMR_ALPHABLEND:
      case EMR_TRANSPARENTBLT: {
        // The top byte of the blend field says whether the bitmap has its own alpha channel;
        // otherwise its fourth byte must not be read as alpha.
        auto bmp = Dib(r, 84, 92, r.Type == EMR_ALPHABLEND && (r.U32(40) >> 24) == 1);
        if (bmp) Blit(r, 24, true, std::move(bmp), r.I32(44), r.I32(48), r.I32(100), r.I32(104));
        break;
      }
      case EMR_FILLRGN:
      case EMR_PAINTRGN: {
        TRect box;
        const bool fill = r.Type == EMR_FILLRGN;
        // A paint record has no brush handle, so its region starts four bytes earlier.
        if (!Region(r, fill ? 32 : 28, r.U32(24), box)) break;
        if (fill) {
          const std::uint32_t h = r.U32(28);
          if (h < Objects.size() && Objects[h].Kind == TObjKind::Brush)
            ApplyBrush(Objects[h].Brush);
          else
            break;
        } else {
          ApplyBrush(S.Brush);
        }
        Canvas.FillRect(box);
        break;
      }
      // Objects.
      case EMR_CREATEPEN: {
        TGdiObject o;
        o.Kind = TObjKind::Pen;
        o.Pen = TPenState{r.U32(12), r.I32(16), TColor(r.U32(24) & 0xFFFFFF)};
        CreateObject(r.U32(8), o);
        break;
      }
      case EMR_EXTCREATEPEN: {
        TGdiObject o;
        o.Kind = TObjKind::Pen;
        o.Pen = TPenState{r.U32(28), r.I32(32), TColor(r.U32(40) & 0xFFFFFF)};
        CreateObject(r.U32(8), o);
        break;
      }
      case EMR_CREATEBRUSHINDIRECT: {
        TGdiObject o;
        o.Kind = TObjKind::Brush;
        o.Brush = TBrushState{r.U32(12), TColor(r.U32(16) & 0xFFFFFF), r.U32(20)};
        CreateObject(r.U32(8), o);
        break;
      }
      case EMR_CREATEMONOBRUSH:
      case EMR_CREATEDIBPATTERNBRUSHPT: {
        // Pattern brushes are shown as mid grey.
        TGdiObject o;
        o.Kind = TObjKind::Brush;
        o.Brush = TBrushState{BS_SOLID, 0x808080, 0};
        CreateObject(r.U32(8), o);
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: {
        // Checked here because the style bytes and the face name below are read straight from the
        // data.
        if (!r.Has(12, LogFontSize)) break;
        TGdiObject o;
        o.Kind = TObjKind::Font;
        TFontState& f = o.Font;
        f.Height = r.I32(12);
        // Kept within one turn, sign included: 4500 becomes 900.
        f.Escapement = r.I32(20) % 3600;
        f.Weight = r.I32(28);
        f.Italic = r.Data[32] != 0;
        f.Underline = r.Data[33] != 0;
        f.StrikeOut = r.Data[34] != 0;
        f.Charset = r.Data[35];
        f.Pitch = r.Data[39];
        f.Face.clear();
        // The name ends at a zero or after LfFaceSize characters, whichever comes first.
        for (int i = 0; i < LfFaceSize; ++i) {
          const std::uint16_t c = GetU16(r.Data + 40 + 2 * i);
          if (!c) break;
          f.Face += QChar(c);
        }
        CreateObject(r.U32(8), o);
        break;
      }
      case EMR_SELECTOBJECT:
        Select(r.U32(8));
        break;
      case EMR_DELETEOBJECT:
        // A copy already selected into the state stays in use.
        if (r.U32(8) < Objects.size()) Objects[r.U32(8)] = TGdiObject{};
        break;
      // State.
      case EMR_SETTEXTCOLOR:
        S.TextColor = TColor(r.U32(8) & 0xFFFFFF);
        break;
      case EMR_SETBKCOLOR:
        S.BkColor = TColor(r.U32(8) & 0xFFFFFF);
        break;
      case EMR_SETBKMODE:
        S.BkMode = r.U32(8);
        break;
      case EMR_SETTEXTALIGN:
        S.TextAlign = r.U32(8);
        break;
      case EMR_SETROP2:
        S.Rop2 = r.U32(8);
        break;
      case EMR_SETMAPMODE:
        S.MapMode = r.U32(8);
        break;
      case EMR_SETWINDOWORGEX:
        S.WinOrgX = r.I32(8), S.WinOrgY = r.I32(12);
        break;
      case EMR_SETWINDOWEXTEX:
        S.WinExtX = r.I32(8), S.WinExtY = r.I32(12);
        break;
      case EMR_SETVIEWPORTORGEX:
        S.VpOrgX = r.I32(8), S.VpOrgY = r.I32(12);
        break;
      case EMR_SETVIEWPORTEXTEX:
        S.VpExtX = r.I32(8), S.VpExtY = r.I32(12);
        break;
      case EMR_SCALEVIEWPORTEXTEX:
      case EMR_SCALEWINDOWEXTEX: {
        // The other modes have fixed units, so scaling the extents is ignored there.
        if (S.MapMode != MM_ISOTROPIC && S.MapMode != MM_ANISOTROPIC) break;
        if (r.I32(12) == 0 || r.I32(20) == 0) break;
        double& cx = r.Type == EMR_SCALEVIEWPORTEXTEX ? S.VpExtX : S.WinExtX;
        double& cy = r.Type == EMR_SCALEVIEWPORTEXTEX ? S.VpExtY : S.WinExtY;
        // Multiplier first, then divisor: an extent of 1000 with 1 and 2 becomes 500.
        cx = std::round(cx * r.I32(8) / r.I32(12));
        cy = std::round(cy * r.I32(16) / r.I32(20));
        break;
      }
      case EMR_SETWORLDTRANSFORM:
      case EMR_MODIFYWORLDTRANSFORM: {
        // The record's six numbers are in the order of the members: the four factors, then the
        // shift.
        const TAffine x{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
        // One infinite or undefined number makes the sum so too; the record is then ignored and
        // the old transform stays.
        if (!std::isfinite(x.A + x.B + x.C + x.D + x.E + x.F)) break;
        const std::uint32_t mode = r.Type == EMR_SETWORLDTRANSFORM ? MWT_SET : r.U32(32);
        if (mode == MWT_IDENTITY) S.World = TAffine{};
        // Left multiplication applies the new transform before the present one, right
        // multiplication after it.
        if (mode == MWT_LEFTMULTIPLY) S.World = x.Then(S.World);
        if (mode == MWT_RIGHTMULTIPLY) S.World = S.World.Then(x);
        if (mode == MWT_SET) S.World = x;
        break;
      }
      case EMR_SAVEDC:
        if (Saved.size() < MaxSavedStates) Saved.push_back(S);
        break;
      case EMR_RESTOREDC: {
        const std::int32_t rel = r.I32(8);
        // Negative numbers count back from the newest save, positive ones up from the oldest. With
        // three saved, -1 gives index 2 and 1 gives index 0.
        const std::int64_t level =
            rel < 0 ? std::int64_t(Saved.size()) + rel : std::int64_t(rel) - 1;
        if (level < 0 || level >= std::int64_t(Saved.size())) break;
        S = Saved[std::size_t(level)];
        // Drops the restored state and those saved after it.
        Saved.resize(std::size_t(level));
        // Clipping must be put back on the canvas now; pen, brush and font follow with the next
        // drawing.
        ApplyClip();
        break;
      }
      // Clipping.
      case EMR_EXTSELECTCLIPRGN: {
        const std::uint32_t cb = r.U32(8), mode = r.U32(12);
        TRect box;
        if (cb == 0) {
          // Copying an empty region removes the metafile's clipping and leaves the caller's.
          if (mode == RGN_COPY) S.Clipped = false;
        } else if (Region(r, 16, cb, box)) {
          // With no clip set yet there is nothing to combine with, so the box is taken whatever
          // the mode.
          if (mode == RGN_COPY || !S.Clipped)
            S.Clip = box, S.Clipped = true;
          else if (mode == RGN_AND)
            S.Clip = Intersect(S.Clip, box);
          else if (mode == RGN_OR || mode == RGN_XOR)
            S.Clip = Union(S.Clip, box);
        }
        ApplyClip();
        break;
      }
      case EMR_INTERSECTCLIPRECT: {
        TRect box;
        if (!MapRect(r, 8, box)) break;
        S.Clip = S.Clipped ? Intersect(S.Clip, box) : box;
        S.Clipped = true;
        ApplyClip();
        break;
      }
      case EMR_OFFSETCLIPRGN:
        if (S.Clipped) {
          const TAffine t = LogicalToDest();
          // A distance, not a point, so it is scaled without the map's shift.
          const double dx = r.I32(8) * t.A, dy = r.I32(12) * t.D;
          S.Clip = TRect{Px(S.Clip.Left + dx), Px(S.Clip.Top + dy), Px(S.Clip.Right + dx),
                         Px(S.Clip.Bottom + dy)};
          ApplyClip();
        }
        break;
      // Paths.
      case EMR_BEGINPATH:
        Path = TPath{};
        Path.Open = true;
        break;
      case EMR_ENDPATH:
        // The figures are kept until a fill or stroke record draws them.
        Path.Open = false;
        break;
      case EMR_ABORTPATH:
        Path = TPath{};
        break;
      case EMR_CLOSEFIGURE:
        if (!Path.Closed.empty()) Path.Closed.back() = true;
        break;
      case EMR_FILLPATH:
      case EMR_STROKEPATH:
      case EMR_STROKEANDFILLPATH: {
        const bool fill = r.Type != EMR_STROKEPATH, stroke = r.Type != EMR_FILLPATH;
        ApplyPen();
        // Must follow ApplyPen, which sets the style from the state.
        if (!stroke) Canvas.Pen()->SetStyle(psClear);
        for (std::size_t i = 0; i < Path.Figures.size(); ++i) {
          if (fill) {
            ApplyBrush(S.Brush);
            Canvas.Polygon(Path.Figures[i]);
          } else {
            std::vector<TPoint> pts = Path.Figures[i];
            // A polyline does not close itself, so the first point is repeated at the end.
            if (Path.Closed[i]) pts.push_back(pts.front());
            Canvas.Polyline(pts);
          }
        }
        // Drawing uses the path up; a second fill or stroke finds no figures.
        Path = TPath{};
        break;
      }
      default:
        break;
    }
  }
};

}  // namespace

void PlayMetafile(const TMetafile& metafile, TCanvas& canvas, const TRect& dest) {
  // The player reads the header at once and so needs data, and an empty destination has nothing to
  // draw on.
  if (metafile.Empty() || dest.IsEmpty()) return;
  TPlayer(metafile, canvas, dest).Play();
}

}  // namespace gfx
