// The grids' glyphs: the program's own small pictures, drawn once in code
// on their transparent colour and kept for the life of the program.
#include <QImage>
#include <array>

#include "controls/uxdbgrid.h"
#include "platform/rtl/exceptions.h"

namespace controls {

namespace {

// Indexed by slot, so the order has to follow the gg constants. GridGlyph goes from slot to name
// and LoadGridBitmap from name back to slot, ignoring case, which needs the names to differ.
constexpr const char* kGlyphNames[ggGlyphCount] = {
    "UxDBGridBLOB",   "UxDBGridMEMO",    "UxDBGridPICT",      "UxDBGridOLE",
    "UxDBGridOBJECT", "UxDBGridDATA",    "UxDBGridNOTEMPTY",  "UxDBGridSMDOWN",
    "UxDBGridSMUP",   "UxDBGridCHECKED", "UxDBGridUNCHECKED", "UxDBGridPOPUP"};

// The transparent colour a slot is drawn with.
TColor GlyphTransparentColor(int slot) {
  // The key colour must not occur in the picture itself, because KeyOut clears matching pixels
  // wherever they lie. The sheets and check boxes contain white, so they stand on olive.
  if (slot == ggSortDown || slot == ggSortUp) return gfx::clFuchsia;
  if (slot == ggPopup) return gfx::clWhite;
  return gfx::clOlive;
}

std::unique_ptr<gfx::TBitmap> NewPicture(int w, int h, TColor background) {
  auto b = std::make_unique<gfx::TBitmap>();
  b->SetSize(w, h);
  gfx::TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(background);
  c->FillRect(gfx::Rect(0, 0, w, h));
  return b;
}

void Fill(gfx::TCanvas* c, TColor color, gfx::TRect r) {
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(color);
  c->FillRect(r);
}

void Pixels(gfx::TCanvas* c, TColor color, std::initializer_list<gfx::TPoint> points) {
  for (const gfx::TPoint& p : points) c->SetPixel(p.X, p.Y, color);
}

// A check box: a white square with a dark frame, ticked or not.
void DrawCheckBox(gfx::TCanvas* c, bool ticked) {
  // The frame is what is left of a 13 x 13 square once an 11 x 11 one is painted inside it, so the
  // order of the two fills matters.
  Fill(c, gfx::clGray, gfx::Rect(2, 0, 15, 13));
  Fill(c, gfx::clWhite, gfx::Rect(3, 1, 14, 12));
  if (!ticked) return;
  const TColor ink = gfx::clBlack;
  // A tick from (5, 6) down to (7, 8), then up to (12, 3), two pixels thick.
  for (int i = 0; i < 3; ++i) Pixels(c, ink, {{5 + i, 5 + i}, {5 + i, 6 + i}, {5 + i, 7 + i}});
  for (int i = 0; i < 5; ++i) Pixels(c, ink, {{8 + i, 6 - i}, {8 + i, 7 - i}, {8 + i, 8 - i}});
}

// A triangle pointing up or down inside a 10 x 9 picture.
void DrawSortMarker(gfx::TCanvas* c, bool up) {
  const TColor ink = gfx::clGray;
  for (int row = 0; row < 5; ++row) {
    const int y = up ? 2 + row : 6 - row;
    Fill(c, ink, gfx::Rect(1 + row, y, 9 - row, y + 1));
  }
}

// A page: a white sheet with a frame.
void DrawSheet(gfx::TCanvas* c) {
  Fill(c, gfx::clNavy, gfx::Rect(4, 1, 14, 13));
  Fill(c, gfx::clWhite, gfx::Rect(5, 2, 13, 12));
}

// Returns the picture still opaque on its key colour; making it see-through is left to the caller.
// Sort markers are 10 x 9, the popup mark 9 x 9 and the other slots 18 x 14.
std::unique_ptr<gfx::TBitmap> DrawGlyph(int slot) {
  const TColor bg = GlyphTransparentColor(slot);
  if (slot == ggSortDown || slot == ggSortUp) {
    auto b = NewPicture(10, 9, bg);
    DrawSortMarker(b->Canvas(), slot == ggSortUp);
    return b;
  }
  if (slot == ggPopup) {
    auto b = NewPicture(9, 9, bg);
    // Widths of 7, 5, 3 and 1 pixels on rows 3 to 6 form a triangle pointing down.
    for (int row = 0; row < 4; ++row)
      Fill(b->Canvas(), gfx::clBlack, gfx::Rect(1 + row, 3 + row, 8 - row, 4 + row));
    return b;
  }
  auto b = NewPicture(18, 14, bg);
  gfx::TCanvas* c = b->Canvas();
  switch (slot) {
    case ggChecked:
    case ggUnchecked:
      DrawCheckBox(c, slot == ggChecked);
      break;
    case ggBlob:  // binary data: a sheet of bits
      DrawSheet(c);
      // y / 2 is odd on rows 3 and 7 and even on 5 and 9, so the dots fall on x 7, 9, 11 and then
      // on 6, 8, 10, staggered.
      for (int y = 3; y < 11; y += 2)
        for (int x = 6; x < 12; x += 2) c->SetPixel(x + (y / 2) % 2, y, gfx::clNavy);
      break;
    case ggMemo:  // text: a sheet with lines
      DrawSheet(c);
      for (int y = 4; y < 11; y += 2) Fill(c, gfx::clNavy, gfx::Rect(6, y, 12, y + 1));
      break;
    case ggPict:  // a picture: sky and a hill
      Fill(c, gfx::clNavy, gfx::Rect(2, 1, 16, 13));
      Fill(c, gfx::clSkyBlue, gfx::Rect(3, 2, 15, 12));
      // The hill widens from 2 pixels at y 7 to 10 at y 11, the last row inside the frame.
      for (int i = 0; i < 5; ++i) Fill(c, gfx::clGreen, gfx::Rect(8 - i, 7 + i, 10 + i, 8 + i));
      Fill(c, gfx::clYellow, gfx::Rect(12, 3, 14, 5));
      break;
    case ggOle:  // an embedded object: a framed diamond
      Fill(c, gfx::clNavy, gfx::Rect(3, 1, 15, 13));
      Fill(c, gfx::clWhite, gfx::Rect(4, 2, 14, 12));
      // Draws both halves from the tips inwards: widths 2, 4, 6, 8 at y 3 to 6, mirrored at y 10
      // to 7.
      for (int i = 0; i < 4; ++i) {
        Fill(c, gfx::clMaroon, gfx::Rect(8 - i, 3 + i, 10 + i, 4 + i));
        Fill(c, gfx::clMaroon, gfx::Rect(8 - i, 10 - i, 10 + i, 11 - i));
      }
      break;
    case ggObject:  // a structured value: a box
      Fill(c, gfx::clNavy, gfx::Rect(4, 2, 14, 12));
      Fill(c, gfx::clSilver, gfx::Rect(5, 3, 13, 11));
      Fill(c, gfx::clNavy, gfx::Rect(5, 6, 13, 7));
      break;
    case ggData:  // a dataset: a small table
      Fill(c, gfx::clNavy, gfx::Rect(2, 1, 16, 13));
      Fill(c, gfx::clWhite, gfx::Rect(3, 2, 15, 12));
      Fill(c, gfx::clSilver, gfx::Rect(3, 2, 15, 4));
      for (int y = 6; y < 12; y += 3) Fill(c, gfx::clNavy, gfx::Rect(3, y, 15, y + 1));
      Fill(c, gfx::clNavy, gfx::Rect(8, 2, 9, 12));
      break;
    case ggNotEmpty:  // a filled mark
      Fill(c, gfx::clNavy, gfx::Rect(6, 4, 12, 10));
      break;
    default:
      break;
  }
  return b;
}

// Makes the pixels of `color` see-through.
void KeyOut(gfx::TBitmap& bitmap, TColor color) {
  QImage& img = bitmap.Image();
  // The loop below reads 32-bit pixels and needs an alpha channel, so another format is converted
  // in place first.
  if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(gfx::GetRValue(color), gfx::GetGValue(color), gfx::GetBValue(color));
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    // The alpha byte is left out of the comparison, and writing 0 clears alpha as well as colour.
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
  }
}

// Owns the cached pictures; GridGlyph and GridIndicatorImage hand out plain pointers into it,
// which callers must not delete.
struct GlyphTable {
  std::array<std::unique_ptr<gfx::TBitmap>, ggGlyphCount> Glyphs;
  std::array<std::unique_ptr<gfx::TBitmap>, 2> Indicator;
};

GlyphTable& Table() {
  static GlyphTable table;  // freed when the program ends
  return table;
}

}  // namespace

String GridGlyphName(int slot) {
  if (slot < 0 || slot >= ggGlyphCount) return String();
  return QString::fromLatin1(kGlyphNames[slot]);
}

// Draws a new bitmap on every call, owned by the caller and with its background not yet keyed out.
// An unknown name throws instead of returning null.
std::unique_ptr<gfx::TBitmap> LoadGridBitmap(const String& name) {
  for (int slot = 0; slot < ggGlyphCount; ++slot)
    if (name.compare(QLatin1String(kGlyphNames[slot]), Qt::CaseInsensitive) == 0)
      return DrawGlyph(slot);
  if (name.compare(QLatin1String("UxDBGridMSDOT"), Qt::CaseInsensitive) == 0) {
    auto b = NewPicture(6, 11, gfx::clWhite);
    Fill(b->Canvas(), gfx::clBlack, gfx::Rect(1, 4, 5, 8));
    return b;
  }
  if (name.compare(QLatin1String("UxDBGridMSARROW"), Qt::CaseInsensitive) == 0) {
    auto b = NewPicture(6, 11, gfx::clWhite);
    // Rows 2 to 5 grow from 1 to 4 pixels and rows 6 to 8 shrink from 3 to 1, giving an arrow that
    // points right.
    for (int i = 0; i < 4; ++i) Fill(b->Canvas(), gfx::clBlack, gfx::Rect(1, 2 + i, 2 + i, 3 + i));
    for (int i = 0; i < 3; ++i) Fill(b->Canvas(), gfx::clBlack, gfx::Rect(1, 6 + i, 4 - i, 7 + i));
    return b;
  }
  throw rtl::Exception(QStringLiteral("Resource %1 not found").arg(name));
}

gfx::TBitmap* GridGlyph(int slot) {
  if (slot < 0 || slot >= ggGlyphCount) return nullptr;
  auto& g = Table().Glyphs[size_t(slot)];
  if (!g) {
    // The slot is filled last, so an exception while drawing leaves it empty and the next call
    // tries again.
    auto b = LoadGridBitmap(GridGlyphName(slot));
    KeyOut(*b, GlyphTransparentColor(slot));
    g = std::move(b);
  }
  return g.get();
}

gfx::TBitmap* GridIndicatorImage(int index) {
  if (index < 0 || index > 1) return nullptr;
  auto& g = Table().Indicator[size_t(index)];
  if (!g) {
    auto b = LoadGridBitmap(index == 0 ? QStringLiteral("UxDBGridMSDOT")
                                       : QStringLiteral("UxDBGridMSARROW"));
    // White must match the background LoadGridBitmap gives both indicator pictures.
    KeyOut(*b, gfx::clWhite);
    g = std::move(b);
  }
  return g.get();
}

}  // namespace controls
