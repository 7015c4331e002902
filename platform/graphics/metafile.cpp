#include "platform/graphics/metafile.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/graphics/dib.h"
#include "platform/graphics/emf.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/textmeasure.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"

namespace gfx {

using namespace emf;

namespace {

// The reference device: a screen of 96 pixels per inch, 1920 x 1440 pixels
// on 508 x 381 millimetres.
constexpr std::int32_t DeviceWidth = 1920;
constexpr std::int32_t DeviceHeight = 1440;
constexpr std::int32_t DeviceWidthMM = 508;
constexpr std::int32_t DeviceHeightMM = 381;

// Pixels <-> hundredths of a millimetre of the picture frame.
std::int32_t PixelsToFrame(int pixels) { return std::int32_t(std::lround(pixels * 2540.0 / 96.0)); }

int FrameToPixels(std::int64_t frame, std::int32_t device, std::int32_t mm) {
  const double perMM = device > 0 && mm > 0 ? double(device) / mm : 96.0 / 25.4;
  const double px = double(frame) / 100.0 * perMM;
  return int(std::clamp(std::lround(px), 0L, long(MaxDibSide) * 4));
}

}  // namespace

// ---------------------------------------------------------------- metafile --

RTL_CLASS_INFO(TMetafile, TGraphic)
void TMetafile::DescribeClass(rtl::TClassBuilder<TMetafile>&) {}

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Assign(rtl::TPersistent* source) {
  if (auto* m = dynamic_cast<TMetafile*>(source)) {
    FData = m->FData;
    FWidth = m->FWidth;
    FHeight = m->FHeight;
    return;
  }
  TGraphic::Assign(source);
}

void TMetafile::SetWidth(int value) { FWidth = std::max(value, 0); }
void TMetafile::SetHeight(int value) { FHeight = std::max(value, 0); }

void TMetafile::Clear() {
  FData.clear();
  FWidth = 0;
  FHeight = 0;
}

void TMetafile::SetData(const QByteArray& data) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData());
  const String error = CheckEnhMetafile(p, std::size_t(data.size()));
  if (!error.isEmpty()) throw rtl::EInvalidOperation(error);
  // The header's byte count may leave trailing bytes out of the metafile.
  const std::uint32_t bytes = GetU32(p + 48);
  FData = bytes >= HeaderSizeBase && bytes < std::uint32_t(data.size()) ? data.left(bytes) : data;
  const std::int32_t devW = GetI32(p + 72), devH = GetI32(p + 76);
  const std::int32_t mmW = GetI32(p + 80), mmH = GetI32(p + 84);
  FWidth = FrameToPixels(std::int64_t(GetI32(p + 32)) - GetI32(p + 24), devW, mmW);
  FHeight = FrameToPixels(std::int64_t(GetI32(p + 36)) - GetI32(p + 28), devH, mmH);
}

void TMetafile::LoadFromStream(rtl::TStream& stream) {
  const rtl::Int64 rest = stream.Size() - stream.Position();
  if (rest < 0 || rest > (rtl::Int64(1) << 30))
    throw rtl::EInvalidOperation(QStringLiteral("The metafile is too large"));
  SetData(stream.ReadBytes(rest));
}

void TMetafile::SaveToStream(rtl::TStream& stream) const {
  stream.WriteBuffer(FData.constData(), FData.size());
}

bool TMetafile::PlayOn(TCanvas& canvas, const TRect& r) const {
  PlayMetafile(*this, canvas, r);
  return true;
}

std::unique_ptr<TGraphic> TMetafile::NewEmpty() const { return std::make_unique<TMetafile>(); }

namespace {

// Pictures open ".emf" files as metafiles.
[[maybe_unused]] const bool EmfRegistered = [] {
  RegisterGraphicFormat(QStringLiteral("emf"), [] { return std::make_unique<TMetafile>(); });
  return true;
}();

}  // namespace

void TMetafile::ToImage(QImage& image) const {
  image = QImage(std::max(FWidth, 1), std::max(FHeight, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (Empty()) return;
  TQtCanvas canvas(&image);
  PlayMetafile(*this, canvas, Rect(0, 0, FWidth, FHeight));
}

// --------------------------------------------------------- record building --

namespace {

// One record being laid out: zeroed bytes with the type and size in place.
struct TRec {
  QByteArray B;
  TRec(std::uint32_t type, std::size_t size) : B(qsizetype((size + 3) & ~std::size_t(3)), '\0') {
    U32(0, type);
    U32(4, std::uint32_t(B.size()));
  }
  std::uint8_t* P(std::size_t at) { return reinterpret_cast<std::uint8_t*>(B.data()) + at; }
  void U32(std::size_t at, std::uint32_t v) { PutU32(P(at), v); }
  void I32(std::size_t at, std::int32_t v) { PutU32(P(at), std::uint32_t(v)); }
  void Rect(std::size_t at, const TRect& r) {
    I32(at, r.Left);
    I32(at + 4, r.Top);
    I32(at + 8, r.Right);
    I32(at + 12, r.Bottom);
  }
  void Bytes(std::size_t at, const QByteArray& bytes) {
    std::copy(bytes.cbegin(), bytes.cend(), B.begin() + qsizetype(at));
  }
};

// What a pen, brush or font record says; equal keys share one object.
struct TPenKey {
  std::uint32_t Style;
  int Width;
  TColor Color;
  bool operator==(const TPenKey&) const = default;
};
struct TBrushKey {
  std::uint32_t Style;
  TColor Color;
  std::uint32_t Hatch;
  bool operator==(const TBrushKey&) const = default;
};
struct TFontKey {
  String Name;
  int Height;
  TFontStyles Style;
  TFontCharset Charset;
  TFontPitch Pitch;
  int Orientation;
  bool operator==(const TFontKey&) const = default;
};

// The line raster operation of each pen mode, in the modes' order.
constexpr std::uint32_t Rop2OfMode[] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};

std::uint32_t PenStyleOf(TPenStyle s) {
  switch (s) {
    case psDash:
      return PS_DASH;
    case psDot:
      return PS_DOT;
    case psDashDot:
      return PS_DASHDOT;
    case psDashDotDot:
      return PS_DASHDOTDOT;
    case psClear:
      return PS_NULL;
    default:
      return PS_SOLID;
  }
}

TBrushKey BrushKeyOf(TColor color, TBrushStyle style) {
  const TColor rgb = ColorToRGB(color) & 0xFFFFFF;
  switch (style) {
    case bsClear:
      return {BS_NULL, 0, 0};
    case bsSolid:
      return {BS_SOLID, rgb, 0};
    default:
      return {BS_HATCHED, rgb, std::uint32_t(style - bsHorizontal) + HS_HORIZONTAL};
  }
}

bool Fits16(const std::vector<TPoint>& points) {
  return std::all_of(points.begin(), points.end(), [](const TPoint& p) {
    return p.X >= -32768 && p.X <= 32767 && p.Y >= -32768 && p.Y <= 32767;
  });
}

}  // namespace

// ------------------------------------------------------------- the canvas --

struct TMetafileCanvas::Impl {
  // The header's room first, filled in by Close: the records become the
  // metafile's bytes without a copy.
  QByteArray Records{qsizetype(HeaderSizeExtension2), '\0'};
  std::uint32_t Count = 0;
  // Union of what was drawn, inclusive; empty while Left > Right.
  TRect Bounds{0, 0, -1, -1};
  // Object table: handle slots in use; 0 is never handed out.
  std::vector<bool> Used{true};

  // What the records have selected and set so far; saved and restored with
  // the drawing state, as playing the records does.
  struct TSelected {
    int PenHandle = 0, BrushHandle = 0, FontHandle = 0;
    std::optional<TPenKey> Pen;
    std::optional<TBrushKey> Brush;
    std::optional<TFontKey> Font;
    std::optional<TColor> TextColor, BkColor;
    std::uint32_t Rop2 = R2_COPYPEN;
    bool Clipped = false;
    TRect Clip;
  };
  TSelected Sel;
  std::vector<TSelected> Saved;

  void Add(const TRec& r) {
    Records += r.B;
    ++Count;
  }
  void Grow(const TRect& inclusive) {
    if (inclusive.Left > inclusive.Right || inclusive.Top > inclusive.Bottom) return;
    if (Bounds.Left > Bounds.Right) {
      Bounds = inclusive;
      return;
    }
    Bounds =
        TRect{std::min(Bounds.Left, inclusive.Left), std::min(Bounds.Top, inclusive.Top),
              std::max(Bounds.Right, inclusive.Right), std::max(Bounds.Bottom, inclusive.Bottom)};
  }
  int NewHandle() {
    for (std::size_t i = 1; i < Used.size(); ++i)
      if (!Used[i]) {
        Used[i] = true;
        return int(i);
      }
    Used.push_back(true);
    return int(Used.size() - 1);
  }
  void Simple(std::uint32_t type, std::uint32_t value) {
    TRec r(type, 12);
    r.U32(8, value);
    Add(r);
  }
  bool InUse(int handle) const {
    const auto uses = [handle](const TSelected& s) {
      return s.PenHandle == handle || s.BrushHandle == handle || s.FontHandle == handle;
    };
    return uses(Sel) || std::any_of(Saved.begin(), Saved.end(), uses);
  }
  // Deletes the objects that neither the current nor a saved state selects.
  void DeleteUnused() {
    for (std::size_t h = 1; h < Used.size(); ++h)
      if (Used[h] && !InUse(int(h))) {
        Simple(EMR_DELETEOBJECT, std::uint32_t(h));
        Used[h] = false;
      }
  }
  // Selects the new object `handle` in place of `current`.
  void Replace(int& current, int handle) {
    Simple(EMR_SELECTOBJECT, std::uint32_t(handle));
    current = handle;
    DeleteUnused();
  }
  // Makes the object `key` describes current unless it already is:
  // `create` writes its creation record under the new handle, which then
  // replaces the selected one.
  template <class Key, class Create>
  void SelectObject(std::optional<Key>& selected, int& selectedHandle, const Key& key,
                    Create create) {
    if (selected == key) return;
    const int h = NewHandle();
    create(std::uint32_t(h));
    selected = key;
    Replace(selectedHandle, h);
  }
  void SelectPen(const TPenKey& key) {
    SelectObject(Sel.Pen, Sel.PenHandle, key, [&](std::uint32_t h) {
      if (key.Width > 1 && key.Style == PS_SOLID) {
        // Wide pens end flat and join mitred, as the canvas draws them.
        TRec r(EMR_EXTCREATEPEN, 52);
        r.U32(8, h);
        r.U32(28, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | key.Style);
        r.U32(32, std::uint32_t(key.Width));
        r.U32(36, BS_SOLID);
        r.U32(40, key.Color);
        Add(r);
      } else {
        TRec r(EMR_CREATEPEN, 28);
        r.U32(8, h);
        r.U32(12, key.Style);
        r.I32(16, key.Width);
        r.U32(24, key.Color);
        Add(r);
      }
    });
  }
  void SelectBrush(const TBrushKey& key) {
    SelectObject(Sel.Brush, Sel.BrushHandle, key, [&](std::uint32_t h) {
      TRec r(EMR_CREATEBRUSHINDIRECT, 24);
      r.U32(8, h);
      r.U32(12, key.Style);
      r.U32(16, key.Color);
      r.U32(20, key.Hatch);
      Add(r);
    });
  }
  void SelectFont(const TFontKey& key) {
    SelectObject(Sel.Font, Sel.FontHandle, key, [&](std::uint32_t h) {
      TRec r(EMR_EXTCREATEFONTINDIRECTW, FontRecordSize);
      r.U32(8, h);
      r.I32(12, key.Height);
      r.I32(20, key.Orientation);  // escapement and orientation alike
      r.I32(24, key.Orientation);
      r.I32(28, key.Style.Contains(fsBold) ? 700 : 400);
      *r.P(32) = key.Style.Contains(fsItalic) ? 1 : 0;
      *r.P(33) = key.Style.Contains(fsUnderline) ? 1 : 0;
      *r.P(34) = key.Style.Contains(fsStrikeOut) ? 1 : 0;
      *r.P(35) = key.Charset;
      *r.P(39) = key.Pitch == fpFixed ? 1 : key.Pitch == fpVariable ? 2 : 0;
      const String face = key.Name.left(LfFaceSize - 1);
      for (int i = 0; i < face.size(); ++i)
        PutU16(r.P(40 + 2 * std::size_t(i)), face.at(i).unicode());
      Add(r);
    });
  }
  void SetColour(std::optional<TColor>& last, std::uint32_t type, TColor c) {
    c = ColorToRGB(c) & 0xFFFFFF;
    if (last == c) return;
    Simple(type, c);
    last = c;
  }
  void SyncClip(bool clipped, const TRect& clip) {
    if (clipped == Sel.Clipped && (!clipped || clip == Sel.Clip)) return;
    if (!clipped) {
      TRec r(EMR_EXTSELECTCLIPRGN, 16);
      r.U32(12, RGN_COPY);
      Add(r);
    } else {
      TRec r(EMR_EXTSELECTCLIPRGN, 16 + 32 + 16);
      r.U32(8, 48);
      r.U32(12, RGN_COPY);
      r.U32(16, 32);  // region header: its size, rectangles, count, bytes, bounds
      r.U32(20, 1);
      r.U32(24, 1);
      r.U32(28, 16);
      r.Rect(32, clip);
      r.Rect(48, clip);
      Add(r);
    }
    Sel.Clipped = clipped;
    Sel.Clip = clip;
  }
  // Bytes of the whole metafile: header, records, end of file.
  QByteArray Close(int width, int height) {
    TRec eof(EMR_EOF, 20);
    eof.U32(12, 16);  // offPalEntries: no palette, nSizeLast follows
    eof.U32(16, 20);
    Add(eof);
    TRec h(EMR_HEADER, HeaderSizeExtension2);
    h.Rect(8, Bounds);
    h.Rect(24, TRect{0, 0, PixelsToFrame(width), PixelsToFrame(height)});
    h.U32(40, ENHMETA_SIGNATURE);
    h.U32(44, ENHMETA_VERSION);
    h.U32(48, std::uint32_t(Records.size()));
    h.U32(52, Count + 1);
    PutU16(h.P(56), std::uint16_t(std::min<std::size_t>(Used.size(), 0xFFFF)));
    h.I32(72, DeviceWidth);
    h.I32(76, DeviceHeight);
    h.I32(80, DeviceWidthMM);
    h.I32(84, DeviceHeightMM);
    h.I32(100, DeviceWidthMM * 1000);
    h.I32(104, DeviceHeightMM * 1000);
    std::memcpy(Records.data(), h.B.constData(), std::size_t(h.B.size()));
    return std::move(Records);
  }
};

RTL_CLASS_INFO(TMetafileCanvas, TCanvas)
void TMetafileCanvas::DescribeClass(rtl::TClassBuilder<TMetafileCanvas>&) {}

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, std::intptr_t)
    : D(std::make_unique<Impl>()), FMetafile(metafile) {
  // The canvas draws hatches and dashes over what lies below; text records
  // give the start of the baseline.
  D->Simple(EMR_SETBKMODE, TRANSPARENT);
  D->Simple(EMR_SETTEXTALIGN, TA_BASELINE);
}

TMetafileCanvas::~TMetafileCanvas() {
  if (!FMetafile) return;
  int w = FMetafile->Width(), h = FMetafile->Height();
  if (w <= 0 || h <= 0) {
    w = std::max(D->Bounds.Right + 1, 0);
    h = std::max(D->Bounds.Bottom + 1, 0);
  }
  try {
    FMetafile->SetData(D->Close(w, h));
    FMetafile->SetWidth(w);
    FMetafile->SetHeight(h);
  } catch (const rtl::Exception&) {
    // A metafile written here is always well formed; nothing to hand over otherwise.
  }
}

namespace {

// The inclusive bounds of points, widened by half a pen.
TRect PointBounds(const std::vector<TPoint>& points, int penWidth) {
  TRect b{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPoint& p : points) {
    b.Left = std::min(b.Left, p.X);
    b.Top = std::min(b.Top, p.Y);
    b.Right = std::max(b.Right, p.X);
    b.Bottom = std::max(b.Bottom, p.Y);
  }
  const int half = std::max(penWidth, 1) / 2;
  return TRect{b.Left - half, b.Top - half, b.Right + half, b.Bottom + half};
}

// The longest text whose characters' advances are measured as the painter
// lays out each of its beginnings.
constexpr qsizetype kTextLaidOutWhole = 512;

TRect Inclusive(const TRect& r) { return TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}; }

}  // namespace

void TMetafileCanvas::SyncPen() {
  D->SyncClip(FClipped, FClip);
  const std::uint32_t rop = Rop2OfMode[Pen()->Mode()];
  if (rop != D->Sel.Rop2) {
    D->Simple(EMR_SETROP2, rop);
    D->Sel.Rop2 = rop;
  }
  D->SelectPen(TPenKey{PenStyleOf(Pen()->Style()), std::max(Pen()->Width(), 1),
                       ColorToRGB(Pen()->Color()) & 0xFFFFFF});
}

void TMetafileCanvas::DoLine(const std::vector<TPoint>& points, bool closed, bool fill) {
  SyncPen();
  std::vector<TPoint> pts = points;
  if (closed && !fill) pts.push_back(points.front());
  if (closed && fill) D->SelectBrush(BrushKeyOf(Brush()->Color(), Brush()->Style()));
  const bool small = Fits16(pts);
  const std::uint32_t type = closed && fill ? (small ? EMR_POLYGON16 : EMR_POLYGON)
                                            : (small ? EMR_POLYLINE16 : EMR_POLYLINE);
  const std::size_t each = small ? 4 : 8;
  TRec r(type, 28 + each * pts.size());
  const TRect b = PointBounds(pts, Pen()->Width());
  r.Rect(8, b);
  r.U32(24, std::uint32_t(pts.size()));
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (small) {
      PutU16(r.P(28 + 4 * i), std::uint16_t(pts[i].X));
      PutU16(r.P(30 + 4 * i), std::uint16_t(pts[i].Y));
    } else {
      r.I32(28 + 8 * i, pts[i].X);
      r.I32(32 + 8 * i, pts[i].Y);
    }
  }
  D->Add(r);
  D->Grow(b);
}

void TMetafileCanvas::DoRectangle(const TRect& r) {
  SyncPen();
  D->SelectBrush(BrushKeyOf(Brush()->Color(), Brush()->Style()));
  TRec rec(EMR_RECTANGLE, 24);
  rec.Rect(8, r);
  D->Add(rec);
  D->Grow(Inclusive(r));
}

void TMetafileCanvas::DoFillRect(const TRect& r, TColor color, TBrushStyle style) {
  D->SyncClip(FClipped, FClip);
  D->SelectBrush(BrushKeyOf(color, style));
  // A pattern block transfer without a source bitmap fills with the brush.
  TRec rec(EMR_BITBLT, 100);
  rec.Rect(8, Inclusive(r));
  rec.I32(24, r.Left);
  rec.I32(28, r.Top);
  rec.I32(32, r.Width());
  rec.I32(36, r.Height());
  rec.U32(40, PATCOPY);
  PutF32(rec.P(52), 1.0f);  // source transform: identity
  PutF32(rec.P(64), 1.0f);
  D->Add(rec);
  D->Grow(Inclusive(r));
}

void TMetafileCanvas::DoEllipse(const TRect& r) {
  SyncPen();
  D->SelectBrush(BrushKeyOf(Brush()->Color(), Brush()->Style()));
  TRec rec(EMR_ELLIPSE, 24);
  rec.Rect(8, r);
  D->Add(rec);
  D->Grow(Inclusive(r));
}

void TMetafileCanvas::DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  SyncPen();
  D->SelectBrush(BrushKeyOf(Brush()->Color(), Brush()->Style()));
  TRec rec(EMR_ROUNDRECT, 32);
  rec.Rect(8, r);
  rec.I32(24, cornerWidth);
  rec.I32(28, cornerHeight);
  D->Add(rec);
  D->Grow(Inclusive(r));
}

void TMetafileCanvas::SyncText() {
  D->SyncClip(FClipped, FClip);
  const TFont& f = *Font();
  D->SelectFont(TFontKey{f.Name(), f.Height(), f.Style(), f.Charset(), f.Pitch(), f.Orientation()});
  D->SetColour(D->Sel.TextColor, EMR_SETTEXTCOLOR, f.Color());
}

void TMetafileCanvas::RecordText(int x, int y, int ascent, int options, const TRect* rect,
                                 const String& text, const int* dx, const TRect& drawn) {
  options &= ETO_OPAQUE | ETO_CLIPPED | ETO_RTLREADING;
  if (!rect) options &= ~(ETO_OPAQUE | ETO_CLIPPED);
  if (options & ETO_OPAQUE) D->SetColour(D->Sel.BkColor, EMR_SETBKCOLOR, Brush()->Color());
  const std::size_t n = std::size_t(text.size());
  const std::size_t offString = 76;
  const std::size_t offDx = offString + ((2 * n + 3) & ~std::size_t(3));
  TRec r(EMR_EXTTEXTOUTW, offDx + 4 * n);
  TRect b = drawn;
  if (options & ETO_CLIPPED)
    b = TRect{std::max(b.Left, rect->Left), std::max(b.Top, rect->Top),
              std::min(b.Right, rect->Right), std::min(b.Bottom, rect->Bottom)};
  r.Rect(8, Inclusive(b));
  r.U32(24, GM_COMPATIBLE);
  // The reference point: the baseline's start, `ascent` below the top-left
  // corner in the text's direction.
  const double angle = Font()->Orientation() / 10.0 * std::numbers::pi / 180;
  r.I32(36, HeldToInt(x + std::llround(ascent * std::sin(angle))));
  r.I32(40, HeldToInt(y + std::llround(ascent * std::cos(angle))));
  r.U32(44, std::uint32_t(n));
  r.U32(48, std::uint32_t(offString));
  r.U32(52, std::uint32_t(options));
  r.Rect(56, rect ? *rect : TRect{0, 0, -1, -1});
  r.U32(72, std::uint32_t(offDx));
  for (std::size_t i = 0; i < n; ++i) {
    PutU16(r.P(offString + 2 * i), text.at(qsizetype(i)).unicode());
    r.I32(offDx + 4 * i, dx[i]);
  }
  D->Add(r);
  D->Grow(Inclusive(b));
}

void TMetafileCanvas::DoText(int x, int y, const TRect* clip, bool opaque, const String& text) {
  SyncText();
  // Each character advances as the painter lays the whole text out. That
  // measures every beginning of the text: a longer text takes the font
  // engine's advances, whose cost grows with the text alone.
  const QFontMetrics fm(ToQFont(*Font()));
  std::vector<int> dx(std::size_t(text.size()));
  std::int64_t width = 0;
  String shown = text;
  if (text.size() <= kTextLaidOutWhole) {
    for (std::size_t i = 0; i < dx.size(); ++i) {
      const int upTo = fm.horizontalAdvance(text.left(qsizetype(i) + 1));
      dx[i] = upTo - int(width);
      width = upTo;
    }
  } else {
    shown.truncate(TextAdvances(*this, text, dx.data()));
    for (qsizetype i = 0; i < shown.size(); ++i) width += dx[std::size_t(i)];
  }
  const TRect cell{x, y, HeldToInt(x + width), y + fm.height()};
  if (clip)
    RecordText(x, y, fm.ascent(), ETO_CLIPPED, clip, shown, dx.data(), cell);
  else
    RecordText(x, y, fm.ascent(), opaque ? ETO_OPAQUE : 0, opaque ? &cell : nullptr, shown,
               dx.data(), cell);
}

void TMetafileCanvas::DoExtTextOut(int x, int y, int options, const TRect* rect, const String& text,
                                   const int* dx) {
  SyncText();
  std::int64_t sum = 0;
  for (qsizetype i = 0; i < text.size(); ++i) sum += dx[i];
  TRect drawn{HeldToInt(std::min<std::int64_t>(x, x + sum)), y,
              HeldToInt(std::max<std::int64_t>(x, x + sum)), y + TextMetrics().Height};
  if (rect && (options & ETO_OPAQUE))
    drawn = TRect{std::min(drawn.Left, rect->Left), std::min(drawn.Top, rect->Top),
                  std::max(drawn.Right, rect->Right), std::max(drawn.Bottom, rect->Bottom)};
  RecordText(x, y, TextMetrics().Ascent, options, rect, text, dx, drawn);
}

void TMetafileCanvas::DoSaveDC() {
  D->Add(TRec(EMR_SAVEDC, 8));
  D->Saved.push_back(D->Sel);
}

void TMetafileCanvas::DoRestoreDC(int saved) {
  const int depth = int(D->Saved.size());
  const int target = saved < 0 ? depth + saved + 1 : saved;
  if (target < 1 || target > depth) return;
  // The records restore relative to the latest save.
  D->Simple(EMR_RESTOREDC, std::uint32_t(target - depth - 1));
  D->Sel = D->Saved[std::size_t(target - 1)];
  D->Saved.resize(std::size_t(target - 1));
  D->DeleteUnused();
}

TSize TMetafileCanvas::DoTextExtent(const String& text) {
  const QFont font = ToQFont(*Font());
  return TSize{TextAdvance(font, text), QFontMetrics(font).height()};
}

int TMetafileCanvas::DoTextHeight(const String&) { return QFontMetrics(ToQFont(*Font())).height(); }

void TMetafileCanvas::DoDraw(const TRect& r, const TGraphic& graphic) {
  D->SyncClip(FClipped, FClip);
  QImage img;
  graphic.ToImage(img);
  if (img.isNull()) return;
  bool alpha = false;
  if (img.hasAlphaChannel()) {
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height() && !alpha; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      for (int x = 0; x < a.width(); ++x)
        if (qAlpha(line[x]) != 255) {
          alpha = true;
          break;
        }
    }
  }
  const TDib dib = ImageToDib(img, alpha);
  const auto cbBmi = std::uint32_t(dib.Info.size());
  const auto cbBits = std::uint32_t(dib.Bits.size());
  if (alpha) {
    // Blended over what lies below, with the alpha premultiplied.
    TRec rec(EMR_ALPHABLEND, 108 + cbBmi + cbBits);
    rec.Rect(8, Inclusive(r));
    rec.I32(24, r.Left);
    rec.I32(28, r.Top);
    rec.I32(32, r.Width());
    rec.I32(36, r.Height());
    rec.U32(40, 0x01FF0000);  // source over, constant alpha 255, per-pixel alpha
    PutF32(rec.P(52), 1.0f);
    PutF32(rec.P(64), 1.0f);
    rec.U32(84, 108);
    rec.U32(88, cbBmi);
    rec.U32(92, 108 + cbBmi);
    rec.U32(96, cbBits);
    rec.I32(100, img.width());
    rec.I32(104, img.height());
    rec.Bytes(108, dib.Info);
    rec.Bytes(108 + cbBmi, dib.Bits);
    D->Add(rec);
  } else {
    TRec rec(EMR_STRETCHDIBITS, 80 + cbBmi + cbBits);
    rec.Rect(8, Inclusive(r));
    rec.I32(24, r.Left);
    rec.I32(28, r.Top);
    rec.I32(40, img.width());
    rec.I32(44, img.height());
    rec.U32(48, 80);
    rec.U32(52, cbBmi);
    rec.U32(56, 80 + cbBmi);
    rec.U32(60, cbBits);
    rec.U32(64, DIB_RGB_COLORS);
    rec.U32(68, SRCCOPY);
    rec.I32(72, r.Width());
    rec.I32(76, r.Height());
    rec.Bytes(80, dib.Info);
    rec.Bytes(80 + cbBmi, dib.Bits);
    D->Add(rec);
  }
  D->Grow(Inclusive(r));
}

TColor TMetafileCanvas::DoGetPixel(int, int) { return clNone; }

void TMetafileCanvas::DoSetPixel(int x, int y, TColor color) {
  D->SyncClip(FClipped, FClip);
  TRec r(EMR_SETPIXELV, 20);
  r.I32(8, x);
  r.I32(12, y);
  r.U32(16, ColorToRGB(color) & 0xFFFFFF);
  D->Add(r);
  D->Grow(TRect{x, y, x, y});
}

TRect TMetafileCanvas::SurfaceRect() const {
  if (FMetafile && FMetafile->Width() > 0 && FMetafile->Height() > 0)
    return TRect{0, 0, FMetafile->Width(), FMetafile->Height()};
  return TRect{-32768, -32768, 32767, 32767};
}

}  // namespace gfx
