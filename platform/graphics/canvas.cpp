/*
 * Draws shapes, text and pictures through a general canvas and a back-end on Qt's QPainter. The
 * public TCanvas calls put corners in order, skip empty shapes and keep the pen position, clip and
 * saved states, then hand the work to Do functions. TQtCanvas implements these over an image, with
 * a new painter for each drawing, or over a painter lent by the caller. Its drawing goes mainly
 * through WithPainter, which applies the canvas's pen, brush, raster mode and clip and afterwards
 * puts the painter's state back.
 */
#include "platform/graphics/canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/graphics/characterglyphs.h"
#include "platform/graphics/fontengine.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/textmeasure.h"
#include "platform/rtl/published.h"

namespace gfx {

namespace {

// Accepts the corners in either order: (10, 8) and (2, 3) give the rectangle (2, 3, 10, 8).
TRect Normalised(int x1, int y1, int x2, int y2) {
  return TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

}  // namespace

RTL_CLASS_INFO(TCanvas, rtl::TPersistent)
void TCanvas::DescribeClass(rtl::TClassBuilder<TCanvas>& c) {
  c.Property("Brush", &TCanvas::Brush, &TCanvas::SetBrush);
  c.Property("Font", &TCanvas::Font, &TCanvas::SetFont);
  c.Property("Pen", &TCanvas::Pen, &TCanvas::SetPen);
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()),
      FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::LineTo(int x, int y) {
  // Starts at the pen position, which then moves to the new end, so successive calls join up.
  DoLine({FPenPos, TPoint{x, y}}, false, false);
  FPenPos = TPoint{x, y};
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const TRect r = Normalised(x1, y1, x2, y2);
  if (!r.IsEmpty()) DoRectangle(r);
}

void TCanvas::FillRect(const TRect& r) {
  const TRect n = Normalised(r.Left, r.Top, r.Right, r.Bottom);
  if (!n.IsEmpty() && FBrush->Style() != bsClear) DoFillRect(n, FBrush->Color(), FBrush->Style());
}

void TCanvas::FrameRect(const TRect& r) {
  const TRect n = Normalised(r.Left, r.Top, r.Right, r.Bottom);
  if (n.IsEmpty()) return;
  // The frame takes the brush's colour, not the pen's, and is solid whatever the brush style.
  // Right and Bottom lie just outside the rectangle: for (0, 0, 10, 5) the edges are rows 0 and 4
  // and columns 0 and 9.
  const TColor c = FBrush->Color();
  DoFillRect(TRect{n.Left, n.Top, n.Right, n.Top + 1}, c, bsSolid);
  DoFillRect(TRect{n.Left, n.Bottom - 1, n.Right, n.Bottom}, c, bsSolid);
  DoFillRect(TRect{n.Left, n.Top, n.Left + 1, n.Bottom}, c, bsSolid);
  DoFillRect(TRect{n.Right - 1, n.Top, n.Right, n.Bottom}, c, bsSolid);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const TRect r = Normalised(x1, y1, x2, y2);
  if (!r.IsEmpty()) DoEllipse(r);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  const TRect r = Normalised(x1, y1, x2, y2);
  // A negative corner size counts as zero.
  if (!r.IsEmpty()) DoRoundRect(r, std::max(cornerWidth, 0), std::max(cornerHeight, 0));
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() >= 2) DoLine(points, true, true);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.size() >= 2) DoLine(points, false, false);
  // The pen moves to the last point even when a single point drew nothing; Polygon leaves it
  // alone.
  if (!points.empty()) FPenPos = points.back();
}

void TCanvas::TextOut(int x, int y, const String& text) {
  DoText(x, y, nullptr, FBrush->Style() != bsClear, text);
  // Added in 64 bits, because x plus the width of a long text may pass the int range.
  FPenPos = TPoint{HeldToInt(std::int64_t(x) + TextWidth(text)), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text) {
  const TRect n = Normalised(r.Left, r.Top, r.Right, r.Bottom);
  // The whole rectangle is filled first and the text then drawn with its own background off, so
  // nothing is painted twice. The text is cut off at the rectangle and the pen position stays as
  // it was.
  if (FBrush->Style() != bsClear) DoFillRect(n, FBrush->Color(), FBrush->Style());
  DoText(x, y, &n, false, text);
}

int TCanvas::TextWidth(const String& text) { return DoTextExtent(text).cx; }
int TCanvas::TextHeight(const String& text) { return DoTextHeight(text); }
TSize TCanvas::TextExtent(const String& text) { return DoTextExtent(text); }

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
  if (graphic && !graphic->Empty())
    StretchDraw(Bounds(x, y, graphic->Width(), graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic* graphic) {
  // When PlayOn returns true the graphic counts as drawn, and DoDraw is not called.
  if (graphic && !graphic->Empty() && !r.IsEmpty() && !graphic->PlayOn(*this, r))
    DoDraw(r, *graphic);
}

TColor TCanvas::Pixel(int x, int y) {
  if (!ClipRect().Contains(TPoint{x, y})) return clNone;
  return DoGetPixel(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (ClipRect().Contains(TPoint{x, y})) DoSetPixel(x, y, color);
}

TRect TCanvas::ClipRect() const {
  const TRect s = SurfaceRect();
  // FClip keeps its old value after ResetClip, so FClipped alone decides whether it counts.
  if (!FClipped) return s;
  return TRect{std::max(s.Left, FClip.Left), std::max(s.Top, FClip.Top),
               std::min(s.Right, FClip.Right), std::min(s.Bottom, FClip.Bottom)};
}

void TCanvas::SetClipRect(const TRect& r) {
  // Replaces an earlier clip rather than narrowing it. The rectangle is stored as given; ClipRect
  // cuts it to the surface when asked.
  FClip = r;
  FClipped = true;
  DoClipChanged();
}

void TCanvas::ResetClip() {
  FClipped = false;
  DoClipChanged();
}

void TCanvas::IntersectClipRect(const TRect& r) {
  const TRect n = Normalised(r.Left, r.Top, r.Right, r.Bottom);
  const TRect c = ClipRect();
  FClip = TRect{std::max(c.Left, n.Left), std::max(c.Top, n.Top), std::min(c.Right, n.Right),
                std::min(c.Bottom, n.Bottom)};
  // Areas that do not meet leave a rectangle with its sides crossed: (0, 0, 10, 10) with (20, 20,
  // 30, 30) gives (20, 20, 10, 10). It is reduced to the zero-size (20, 20, 20, 20), and FClipped
  // stays set so that nothing is drawn rather than everything.
  if (FClip.IsEmpty()) FClip = TRect{n.Left, n.Top, n.Left, n.Top};
  FClipped = true;
  DoClipChanged();
}

// One level of SaveDC. Font, pen and brush are copies, so later changes to the canvas's own do not
// reach them.
struct TCanvas::SavedState {
  TFont Font;
  TPen Pen;
  TBrush Brush;
  bool Clipped = false;
  TRect Clip;
};

int TCanvas::SaveDC() {
  auto state = std::make_unique<SavedState>();
  state->Font.Assign(FFont.get());
  state->Pen.Assign(FPen.get());
  state->Brush.Assign(FBrush.get());
  state->Clipped = FClipped;
  state->Clip = FClip;
  FSaved.push_back(std::move(state));
  DoSaveDC();
  // The number of levels now held, counted from 1, which RestoreDC accepts as the level to return
  // to.
  return int(FSaved.size());
}

bool TCanvas::RestoreDC(int saved) {
  const int depth = int(FSaved.size());
  // A negative number counts back from the newest level: with three saved, -1 means level 3 and -2
  // means level 2. Zero, or a level that is not held, returns false and changes nothing.
  const int target = saved < 0 ? depth + saved + 1 : saved;
  if (saved == 0 || target < 1 || target > depth) return false;
  // Drops the levels above the target. The target itself must stay until its values are copied,
  // since state refers to it, and is popped after that: restoring level 2 of 3 leaves one level.
  FSaved.resize(std::size_t(target));
  const SavedState& state = *FSaved.back();
  FFont->Assign(const_cast<TFont*>(&state.Font));
  FPen->Assign(const_cast<TPen*>(&state.Pen));
  FBrush->Assign(const_cast<TBrush*>(&state.Brush));
  FClipped = state.Clipped;
  FClip = state.Clip;
  FSaved.pop_back();
  // Receives the caller's own number, negative or not, rather than the level worked out from it.
  DoRestoreDC(saved);
  DoClipChanged();
  return true;
}

const TScaledFont& TCanvas::ScaledFont() {
  const TFont& f = *FFont;
  const unsigned style = unsigned(f.Style().Bits());
  // The scaled font is kept until its height, style, hinting or name changes; a new colour does
  // not rebuild it. Anything else that should affect the scaled font has to join this test, or the
  // old one stays in use.
  if (!FScaled || FScaledHeight != f.Height() || FScaledStyle != style ||
      FScaledHinting != FHinting || FScaledName != f.Name()) {
    FScaled = gfx::ScaledFont(f, FHinting);
    FScaledName = f.Name();
    FScaledHeight = f.Height();
    FScaledStyle = style;
    FScaledHinting = FHinting;
  }
  return *FScaled;
}

int TCanvas::TextExtents(const String& text, int* extents) {
  return ScaledFont().Extents(text, extents);
}

// The advances array needs room for text.size() entries. The result is how many leading entries
// are real advances; those after it still hold cumulative extents.
qsizetype TextAdvances(TCanvas& canvas, const String& text, int* advances) {
  // The font's own advances, from its cumulative extents; those held at
  // the end of the int range end where the text stops fitting.
  qsizetype fit = text.size();
  if (canvas.TextExtents(text, advances) == std::numeric_limits<int>::max())
    fit = std::lower_bound(advances, advances + fit, std::numeric_limits<int>::max()) - advances;
  // Runs from the end down, because each step needs the entry before it still cumulative: 5, 12,
  // 20 becomes 5, 7, 8. The first entry is already an advance.
  for (qsizetype i = fit; i-- > 1;) advances[i] -= advances[i - 1];
  return fit;
}

void TCanvas::ExtTextOut(int x, int y, int options, const TRect* rect, const String& text,
                         const int* dx) {
  std::optional<TRect> n;
  if (rect) n = Normalised(rect->Left, rect->Top, rect->Right, rect->Bottom);
  // The caller's spacing is used as given and needs one entry for each UTF-16 unit of the text.
  if (dx) {
    DoExtTextOut(x, y, options, n ? &*n : nullptr, text, dx);
    return;
  }
  std::vector<int> advances(std::size_t(text.size()));
  // The text is cut to the part that fits, because DoExtTextOut adds up an entry for each unit it
  // is given and must not meet one that is still cumulative.
  const qsizetype fit = TextAdvances(*this, text, advances.data());
  DoExtTextOut(x, y, options, n ? &*n : nullptr, fit < text.size() ? text.left(fit) : text,
               advances.data());
}

// ---------------------------------------------------------- painter back-end

struct TQtCanvas::Impl {
  // At most one of Image and External is set. Neither is owned, so the caller keeps the target
  // alive while the canvas uses it.
  QImage* Image = nullptr;
  QPainter* External = nullptr;
  // The drawing area that goes with External; an image answers with its own size.
  TRect Surface;
  // Kept while one painter draws: a canvas over an image paints with a new
  // painter each time and lets them go after each text.
  TCharacterGlyphs Glyphs;
};

RTL_CLASS_INFO(TQtCanvas, TCanvas)
void TQtCanvas::DescribeClass(rtl::TClassBuilder<TQtCanvas>&) {}

TQtCanvas::TQtCanvas(QImage* image) : D(std::make_unique<Impl>()) { D->Image = image; }

TQtCanvas::TQtCanvas(QPainter* painter, TRect surface) : D(std::make_unique<Impl>()) {
  D->External = painter;
  D->Surface = surface;
}

// Sits after the definition of Impl, which must be complete for its pointer to delete it.
TQtCanvas::~TQtCanvas() = default;

void TQtCanvas::SetPainter(QPainter* painter, TRect surface) {
  // The kept glyphs belong to the painter being replaced, so they go first. Image is reset as
  // well, because SurfaceRect would otherwise go on answering from it.
  D->Glyphs.Clear();
  D->Image = nullptr;
  D->External = painter;
  D->Surface = surface;
}

namespace {

// Qt names some modes by their operands: pmNotMask, the inverse of pen and destination, is the
// same as inverted pen or inverted destination, and pmNotMerge swaps "and" with "or". Modes
// without a case draw as plain source over; for the pen, ToQPen settles pmBlack, pmWhite and
// pmNop.
QPainter::CompositionMode ModeOf(TPenMode m) {
  switch (m) {
    case pmXor:
      return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
      return QPainter::RasterOp_NotSourceXorDestination;
    case pmNot:
      return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
      return QPainter::RasterOp_NotSource;
    case pmMask:
      return QPainter::RasterOp_SourceAndDestination;
    case pmMerge:
      return QPainter::RasterOp_SourceOrDestination;
    case pmNotMask:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNotMerge:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

QPen ToQPen(const TPen& pen) {
  if (pen.Style() == psClear || pen.Mode() == pmNop) return QPen(Qt::NoPen);
  QColor color = ToQColor(pen.Color());
  if (pen.Mode() == pmBlack) color = Qt::black;
  if (pen.Mode() == pmWhite) color = Qt::white;
  QPen p(color);
  // Qt treats width 0 as a cosmetic pen that stays one pixel wide under any scaling, so the least
  // width passed on is 1.
  p.setWidth(std::max(pen.Width(), 1));
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  switch (pen.Style()) {
    case psDash:
      p.setStyle(Qt::DashLine);
      break;
    case psDot:
      p.setStyle(Qt::DotLine);
      break;
    case psDashDot:
      p.setStyle(Qt::DashDotLine);
      break;
    case psDashDotDot:
      p.setStyle(Qt::DashDotDotLine);
      break;
    default:
      p.setStyle(Qt::SolidLine);
      break;
  }
  return p;
}

QBrush ToQBrush(TColor color, TBrushStyle style) {
  const QColor c = ToQColor(color);
  switch (style) {
    case bsClear:
      return QBrush(Qt::NoBrush);
    case bsHorizontal:
      return QBrush(c, Qt::HorPattern);
    case bsVertical:
      return QBrush(c, Qt::VerPattern);
    case bsFDiagonal:
      return QBrush(c, Qt::BDiagPattern);
    case bsBDiagonal:
      return QBrush(c, Qt::FDiagPattern);
    case bsCross:
      return QBrush(c, Qt::CrossPattern);
    case bsDiagCross:
      return QBrush(c, Qt::DiagCrossPattern);
    default:
      return QBrush(c);
  }
}

// Width and height carry over unchanged, but QRect's own right() and bottom() name the last column
// and row inside, one less than Right and Bottom.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

// Runs `draw` with a painter set up from the canvas's pen, brush and clip.
template <class F>
static void WithPainter(QPainter* external, QImage* image, const TCanvas& canvas, bool clipped,
                        const TRect& clip, F&& draw) {
  // Holds the painter made for an image. It is destroyed when the function returns, after the
  // restore below, and that ends the painting on the image.
  std::optional<QPainter> own;
  QPainter* p = external;
  if (!p) {
    // A canvas without a usable target draws nothing and reports nothing.
    if (!image || image->isNull()) return;
    own.emplace(image);
    p = &*own;
  }
  // Paired with the restore at the end, so a draw function may move, turn or clip the painter
  // without undoing it.
  p->save();
  p->setRenderHint(QPainter::Antialiasing, canvas.AntiAlias());
  p->setPen(ToQPen(*canvas.Pen()));
  p->setBrush(ToQBrush(canvas.Brush()->Color(), canvas.Brush()->Style()));
  // The pen's mode applies to fills and text too, not only to lines; DoDraw sets its own mode over
  // it.
  p->setCompositionMode(ModeOf(canvas.Pen()->Mode()));
  // Narrows the clip the painter already has, so a lent painter stays within the area its owner
  // set.
  if (clipped) p->setClipRect(ToQRect(clip), Qt::IntersectClip);
  draw(*p);
  p->restore();
}

// The same with the canvas's font too. Only text takes it: turning the font
// into the toolkit's costs more than drawing a short line.
template <class F>
static void WithTextPainter(QPainter* external, QImage* image, const TCanvas& canvas, bool clipped,
                            const TRect& clip, F&& draw) {
  WithPainter(external, image, canvas, clipped, clip, [&](QPainter& p) {
    p.setFont(ToQFont(*canvas.Font()));
    draw(p);
  });
}

// Points of one stroke of a long polyline. Qt strokes a wide, scaled or
// smoothed polyline as one outline and fills it, and that work grows much
// faster than the points: a chart line of 80,000 values took seconds, drawn
// as strokes of this many points (each starting where the one before
// ended) it takes a small fraction of that.
constexpr size_t kPolylineStrokePoints = 128;

void TQtCanvas::DoLine(const std::vector<TPoint>& points, bool closed, bool fill) {
  WithPainter(D->External, D->Image, *this, FClipped, FClip, [&](QPainter& p) {
    // A closed shape is drawn whole, because its fill and its last side need the complete outline.
    if (closed) {
      QPolygon poly;
      poly.reserve(qsizetype(points.size()));
      for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
      if (!fill) p.setBrush(Qt::NoBrush);
      p.drawPolygon(poly);
      return;
    }
    // Only a solid line drawn over what is there looks the same in strokes:
    // a dash pattern would start again at each, a raster mode would meet
    // twice where two strokes join.
    const bool inStrokes = p.pen().style() == Qt::SolidLine &&
                           p.compositionMode() == QPainter::CompositionMode_SourceOver;
    const size_t stroke = inStrokes ? kPolylineStrokePoints : points.size();
    QPolygon poly;
    // Steps by one less than the stroke length, so neighbouring strokes share a point and leave no
    // gap: 300 points are drawn as 0 to 127, 127 to 254 and 254 to 299. Unsplit, the first stroke
    // takes all points and the loop ends.
    for (size_t first = 0; first + 1 < points.size(); first += stroke - 1) {
      const size_t last = std::min(points.size(), first + stroke);
      poly.clear();
      for (size_t i = first; i < last; ++i) poly << QPoint(points[i].X, points[i].Y);
      p.drawPolyline(poly);
    }
  });
}

void TQtCanvas::DoRectangle(const TRect& r) {
  WithPainter(D->External, D->Image, *this, FClipped, FClip, [&](QPainter& p) {
    if (p.pen().style() == Qt::NoPen) {
      p.fillRect(ToQRect(r), p.brush());
      return;
    }
    const int w = std::max(Pen()->Width(), 1);
    if (w == 1) {
      // Qt's outline reaches one pixel past the width and height it is given, so both are cut by
      // one: a width of 10 from column 0 is passed as 9 and covers columns 0 to 9.
      p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    } else {
      // A wide pen stays inside the rectangle.
      p.fillRect(ToQRect(r), p.brush());
      const QBrush edge(p.pen().color());
      const QRect q = ToQRect(r);
      p.fillRect(QRect(q.left(), q.top(), q.width(), w), edge);
      // With a height of 10 from row 0 and w of 3, bottom() is 9 and the band starts at 9 - 3 + 1
      // = 7, covering rows 7 to 9. The right edge works the same way.
      p.fillRect(QRect(q.left(), q.bottom() - w + 1, q.width(), w), edge);
      p.fillRect(QRect(q.left(), q.top(), w, q.height()), edge);
      p.fillRect(QRect(q.right() - w + 1, q.top(), w, q.height()), edge);
    }
  });
}

void TQtCanvas::DoFillRect(const TRect& r, TColor color, TBrushStyle style) {
  // A fill uses of the canvas's state only the raster mode and the
  // smoothing: on a screen's or picture's painter, without a clip of the
  // canvas's own, those two are set around it rather than the painter's
  // whole state saved and restored, which costs more than a small fill.
  QPainter* p = D->External;
  // A painter without an engine, one of another kind, or a canvas clip to apply takes the longer
  // way through WithPainter.
  if (p && !FClipped && p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster) {
    // Read before they are changed and put back after the fill, because the painter belongs to the
    // caller.
    const QPainter::CompositionMode mode = p->compositionMode();
    const bool smooth = p->testRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::Antialiasing, AntiAlias());
    p->setCompositionMode(ModeOf(Pen()->Mode()));
    p->fillRect(ToQRect(r), ToQBrush(color, style));
    p->setCompositionMode(mode);
    p->setRenderHint(QPainter::Antialiasing, smooth);
    return;
  }
  WithPainter(D->External, D->Image, *this, FClipped, FClip,
              [&](QPainter& p) { p.fillRect(ToQRect(r), ToQBrush(color, style)); });
}

void TQtCanvas::DoEllipse(const TRect& r) {
  WithPainter(D->External, D->Image, *this, FClipped, FClip, [&](QPainter& p) {
    // One less each way, as for the one-pixel outline in DoRectangle.
    p.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  });
}

namespace {

// Turns the painter about the text's top-left corner by the font's
// orientation; drawing then starts at (0, 0).
// Texts longer than this are drawn only where the device shows them.
constexpr qsizetype kShownTextOnly = 1024;

void PlaceText(QPainter& p, int x, int y, const TFont& font) {
  p.translate(x, y);
  // Orientation counts tenths of a degree counterclockwise while Qt turns clockwise for positive
  // angles, hence the minus: 900 becomes -90 and the text runs upward. Full turns skip the
  // rotation.
  if (font.Orientation() % 3600 != 0) p.rotate(-font.Orientation() / 10.0);
}

}  // namespace

void TQtCanvas::DoText(int x, int y, const TRect* clip, bool opaque, const String& text) {
  WithTextPainter(D->External, D->Image, *this, FClipped, FClip, [&](QPainter& p) {
    // Has to come before PlaceText, so that the rectangle is taken in canvas coordinates and does
    // not turn with the text.
    if (clip) p.setClipRect(ToQRect(*clip), Qt::IntersectClip);
    const QFontMetrics fm(p.font());
    PlaceText(p, x, y, *Font());
    if (opaque)
      p.fillRect(QRect(0, 0, TextAdvance(p.font(), text), fm.height()),
                 ToQBrush(Brush()->Color(), bsSolid));
    // Takes the place of the canvas's pen, whose colour drawText would otherwise use.
    p.setPen(ToQColor(Font()->Color()));
    // drawText expects the baseline, so the ascent is added to make y the top of the text.
    p.drawText(QPoint(0, fm.ascent()), text);
  });
}

void TQtCanvas::DoExtTextOut(int x, int y, int options, const TRect* rect, const String& text,
                             const int* dx) {
  const TFontMetrics& m = TextMetrics();
  WithTextPainter(D->External, D->Image, *this, FClipped, FClip, [&](QPainter& p) {
    if (rect && (options & ETO_OPAQUE))
      p.fillRect(ToQRect(*rect), ToQBrush(Brush()->Color(), bsSolid));
    // Set before PlaceText, like the fill above, so the rectangle does not move or turn with the
    // text.
    if (rect && (options & ETO_CLIPPED)) p.setClipRect(ToQRect(*rect), Qt::IntersectClip);
    QFont f = p.font();
    // Both lines are drawn as bars over the whole run at the end. The font's own would be drawn
    // character by character and could break where dx spreads them apart.
    f.setUnderline(false);
    f.setStrikeOut(false);
    // The engine's em height, so the drawn glyphs match the measured ones.
    f.setPixelSize(std::max(1, m.EmHeight));
    p.setFont(f);
    PlaceText(p, x, y, *Font());
    const QColor color = ToQColor(Font()->Color());
    p.setPen(color);
    // Positions are summed in 64 bits: a long text's may pass the int range.
    std::int64_t total = 0;
    // The full length is needed before the first character is placed, since right to left reading
    // starts at the far end.
    for (qsizetype i = 0; i < text.size(); ++i) total += dx[i];
    // Each character (a surrogate pair as one) at its own advance; right to
    // left reading places the first character rightmost.
    const bool rtl = (options & ETO_RTLREADING) != 0;
    const bool asGlyphs = TCharacterGlyphs::DrawsAsText(p);
    // A long text is drawn only where the device shows it: characters
    // wholly outside are skipped. The device's area (within the clip) is
    // taken back through every transform to the text's own coordinates.
    std::int64_t shownFrom = std::numeric_limits<std::int64_t>::min();
    std::int64_t shownTo = std::numeric_limits<std::int64_t>::max();
    if (text.size() > kShownTextOnly) {
      const QTransform toDevice = p.combinedTransform();
      // Starts as the whole device and shrinks to the clip, which is mapped to device coordinates
      // first so that both use the same units.
      QRectF device(0, 0, p.device()->width(), p.device()->height());
      if (p.hasClipping()) device &= toDevice.mapRect(p.clipBoundingRect());
      const QRectF shown = toDevice.inverted().mapRect(device);
      // Widens the range on both sides, so that a glyph reaching beyond its own advance is not
      // skipped at the edge.
      const std::int64_t margin = std::int64_t(m.EmHeight) * 2 + m.MaxCharWidth;
      shownFrom = std::int64_t(std::floor(shown.left())) - margin;
      shownTo = std::int64_t(std::ceil(shown.right())) + margin;
    }
    std::int64_t pos = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const bool pair =
          text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
      const std::int64_t advance = std::int64_t(dx[i]) + (pair ? dx[i + 1] : 0);
      // Measured along the text from the origin PlaceText set, and not the parameter of the same
      // name. With advances 5, 7 and 8 the characters start at 0, 5 and 12, or at 15, 8 and 0 for
      // right to left reading.
      const std::int64_t x = rtl ? total - pos - advance : pos;
      const QString ch = text.mid(i, pair ? 2 : 1);
      const QPoint at(HeldToInt(x), m.Ascent);
      // A space has nothing to draw but still moves pos below.
      if (x >= shownFrom && x <= shownTo && ch != QLatin1String(" ")) {
        if (asGlyphs)
          D->Glyphs.Draw(p, at, ch);
        else
          p.drawText(at, ch);
      }
      pos += advance;
      // The second half of a pair was drawn and counted with the first, so it is stepped over.
      if (pair) ++i;
    }
    // The painter made for an image ends with this call, so glyphs kept for it must not reach the
    // next one.
    if (!D->External) D->Glyphs.Clear();
    // The bars span from 0 to total whichever its sign: a total of -30 gives left -30 and width
    // 30.
    const int left = HeldToInt(std::min<std::int64_t>(0, total));
    const int width = HeldToInt(std::abs(total));
    // m.Ascent is the baseline and UnderlinePosition is measured upward from it, so a negative
    // position puts the bar below the baseline.
    if (Font()->Style().Contains(fsUnderline))
      p.fillRect(QRect(left, m.Ascent - m.UnderlinePosition, width, m.UnderlineThickness), color);
    if (Font()->Style().Contains(fsStrikeOut))
      p.fillRect(QRect(left, m.Ascent - m.StrikeOutPosition, width, m.StrikeOutSize), color);
  });
}

int TQtCanvas::PixelsPerInchX() const {
  if (D->External && D->External->device()) return D->External->device()->logicalDpiX();
  // Converts dots per metre to dots per inch: 3780 times 0.0254 is 96.012, rounded to 96. An image
  // that states no resolution falls through to ScreenPixelsPerInch.
  if (D->Image && D->Image->dotsPerMeterX() > 0)
    return int(std::lround(D->Image->dotsPerMeterX() * 0.0254));
  return ScreenPixelsPerInch;
}

int TQtCanvas::PixelsPerInchY() const {
  if (D->External && D->External->device()) return D->External->device()->logicalDpiY();
  if (D->Image && D->Image->dotsPerMeterY() > 0)
    return int(std::lround(D->Image->dotsPerMeterY() * 0.0254));
  return ScreenPixelsPerInch;
}

bool TQtCanvas::IsPrinter() const {
  return D->External && D->External->device() &&
         D->External->device()->devType() == QInternal::Printer;
}

void TQtCanvas::DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  WithPainter(D->External, D->Image, *this, FClipped, FClip, [&](QPainter& p) {
    // The corner sizes are full widths and heights of the corner ellipse, while Qt takes radii, so
    // 10 is passed as 5.
    p.drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), cornerWidth / 2.0,
                      cornerHeight / 2.0);
  });
}

TSize TQtCanvas::DoTextExtent(const String& text) {
  const QFont font = ToQFont(*Font());
  // The same advance and height that DoText uses for its background, so the measured box matches
  // the painted one.
  return TSize{TextAdvance(font, text), QFontMetrics(font).height()};
}

// The text does not matter: the height comes from the font, so an empty text has it too.
int TQtCanvas::DoTextHeight(const String&) { return QFontMetrics(ToQFont(*Font())).height(); }

void TQtCanvas::DoDraw(const TRect& r, const TGraphic& graphic) {
  QImage img;
  graphic.ToImage(img);
  WithPainter(D->External, D->Image, *this, FClipped, FClip, [&](QPainter& p) {
    // Overrides the mode WithPainter took from the pen, so a picture keeps its colours and
    // transparency whatever the pen mode.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(ToQRect(r), img);
  });
}

TColor TQtCanvas::DoGetPixel(int x, int y) {
  // Only an image can be read back; a canvas over a painter answers clNone.
  if (!D->Image || !D->Image->valid(x, y)) return clNone;
  const QRgb c = D->Image->pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

void TQtCanvas::DoSetPixel(int x, int y, TColor color) {
  // Writes straight into the image without the pen's raster mode, which the fill below does apply
  // on a painter. SetPixel has already checked the clip.
  if (D->Image && D->Image->valid(x, y)) {
    const QColor c = ToQColor(color);
    D->Image->setPixel(x, y, c.rgb());
    return;
  }
  WithPainter(D->External, D->Image, *this, FClipped, FClip,
              [&](QPainter& p) { p.fillRect(QRect(x, y, 1, 1), ToQColor(color)); });
}

TRect TQtCanvas::SurfaceRect() const {
  if (D->Image) return TRect{0, 0, D->Image->width(), D->Image->height()};
  return D->Surface;
}

}  // namespace gfx
