/*
 * Turns a font request into a cached scaled font with metrics, and measures text with it through
 * FreeType. A request is resolved to a font file, the file is opened once, the height becomes an
 * em size, and the result is stored under file, em, style and hinting. Measuring then works from
 * per-font advance caches and asks FreeType only for characters not met before. The engine's lock
 * covers its tables, each glyph cache has its own lock, and a face's lock is taken last, which
 * keeps the lock order consistent.
 */
#include "platform/graphics/fontengine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/graphics/graphics.h"
#include "platform/graphics/textmeasure.h"

namespace gfx {

// Advances of one scaled font in 1/65536 pixel, looked up per character in
// pages of 256 made on first use.
struct TScaledFont::Glyphs {
  // Marks a slot not yet looked up; 0 can't serve, because it is a valid advance.
  static constexpr std::int32_t Unknown = INT32_MIN;
  using Page = std::array<std::int32_t, 256>;
  // Indexed by the high byte of a UTF-16 unit, with the low byte choosing the slot inside the
  // page.
  std::array<std::unique_ptr<Page>, 256> Pages;
  // Characters above U+FFFF, keyed by code point, since they don't fit the page table.
  std::unordered_map<char32_t, std::int32_t> Supplementary;
  std::mutex Lock;
};

namespace {

// One opened font file and face index, shared by the scaled fonts built on it. Face stays null
// when opening failed.
struct FaceEntry {
  FT_Face Face = nullptr;
  int HintedEm = 0;  // the em height the face is set to for hinted advances
  std::mutex Lock;   // FreeType faces are not safe across threads
};

// Holds the em rather than the requested height, so a cell height and an em height that lead to
// the same em share one scaled font.
struct ScaledKey {
  QString Name;
  int Em;
  unsigned Style;
  TFontHinting Hinting;
  bool operator<(const ScaledKey& o) const {
    if (Em != o.Em) return Em < o.Em;
    if (Style != o.Style) return Style < o.Style;
    if (Hinting != o.Hinting) return Hinting < o.Hinting;
    return Name < o.Name;
  }
};

// The largest em height a font is scaled to, in pixels.
constexpr int kMaxEmPixels = 0x7FFF;

int Scale(long units, int em, int unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  return int(std::lround(double(units) * em / unitsPerEm));
}

// Rounds up so that a cell isn't cut: 1854 units at em 16 of 2048 are 14.48, giving 15. The small
// subtraction keeps a floating-point error just above a whole number from adding a pixel.
int CeilScale(long units, int em, int unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  return int(std::ceil(double(units) * em / unitsPerEm - 1e-9));
}

}  // namespace

class TFontEngine {
 public:
  static TFontEngine& Instance() {
    static TFontEngine engine;
    return engine;
  }

  ~TFontEngine() {
    // Faces must be released before the library, because FT_Done_FreeType destroys those still
    // open and their handles would then dangle.
    Scaled.clear();
    for (auto& [key, face] : Faces)
      if (face->Face) FT_Done_Face(face->Face);
    Faces.clear();
    if (Library) FT_Done_FreeType(Library);
  }

  const TFontFace& Resolve(const String& name, bool bold, bool italic) {
    // The appended digit runs from 0 to 3, with bold adding 1 and italic 2, so each style of a
    // name resolves separately. The caller holds Lock, and should finish with the returned
    // reference before resolving another font, as an insert can move the table's entries.
    const QString key = name.toLower() + QChar(u'0' + (bold ? 1 : 0) + (italic ? 2 : 0));
    auto it = Resolved.constFind(key);
    if (it != Resolved.constEnd()) return *it;
    return *Resolved.insert(key, ResolveFontFace(name, bold, italic));
  }

  FaceEntry* Open(const TFontFace& face) {
    if (face.File.isEmpty() || !Library) return nullptr;
    const QString key = face.File + u'#' + QString::number(face.Index);
    auto it = Faces.find(key);
    if (it != Faces.end()) return it->second.get();
    auto entry = std::make_unique<FaceEntry>();
    const QByteArray path = face.File.toLocal8Bit();
    if (FT_New_Face(Library, path.constData(), face.Index, &entry->Face) != 0)
      entry->Face = nullptr;
    // The raw pointer is taken before the entry moves into the map and stays valid, since only
    // ownership moves. A failed open is stored too, so later requests get null without trying the
    // file again.
    FaceEntry* result = entry->Face ? entry.get() : nullptr;
    Faces.emplace(key, std::move(entry));
    return result;
  }

  // The em height for a font height: negative heights are the em height,
  // positive ones the cell height (ascent plus descent, as the metrics round
  // them): the largest em whose cell is not taller. Heights beyond
  // kMaxEmPixels are taken as kMaxEmPixels, whose metrics stay far inside an int.
  static int EmFor(int height, FT_Face face) {
    if (height < 0) return height < -kMaxEmPixels ? kMaxEmPixels : -height;
    if (height == 0) return 1;
    height = std::min(height, kMaxEmPixels);
    if (!face || face->units_per_EM == 0) return height;
    long ascent = face->ascender, descent = -face->descender;
    CellOf(face, ascent, descent);
    if (ascent + descent <= 0) return height;
    const auto cell = [&](int em) {
      return CeilScale(ascent, em, face->units_per_EM) + CeilScale(descent, em, face->units_per_EM);
    };
    // The estimate ignores that ascent and descent are rounded up separately, so it can be too big
    // and is stepped down. With 1854 + 434 units of 2048 and height 18 it is 16, whose cell is 15
    // + 4 = 19; em 15 gives 14 + 4 = 18 and is kept.
    int em =
        std::max(1, int(std::lround(double(height) * face->units_per_EM / (ascent + descent))));
    em = std::min(em, kMaxEmPixels);
    while (em > 1 && cell(em) > height) --em;
    return em;
  }

  // The Windows-compatible cell of the face, in font units.
  static void CellOf(FT_Face face, long& ascent, long& descent) {
    // FreeType's descender is normally negative below the baseline; the sign is flipped so both
    // values count as sizes. They stand unless the OS/2 table supplies a non-empty cell.
    ascent = face->ascender;
    descent = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
      }
  }

  int EmHeightOf(const TFont& font) {
    std::lock_guard guard(Lock);
    const TFontFace& face =
        Resolve(font.Name(), font.Style().Contains(fsBold), font.Style().Contains(fsItalic));
    FaceEntry* entry = Open(face);
    return EmFor(font.Height(), entry ? entry->Face : nullptr);
  }

  const TScaledFont* Get(const TFont& font, TFontHinting hinting) {
    std::lock_guard guard(Lock);
    const bool bold = font.Style().Contains(fsBold);
    const bool italic = font.Style().Contains(fsItalic);
    const TFontFace& face = Resolve(font.Name(), bold, italic);
    FaceEntry* entry = Open(face);
    const int em = EmFor(font.Height(), entry ? entry->Face : nullptr);
    // Uses the resolved file, not the requested name, so names that lead to the same face share an
    // entry. Style remains part of the key because bold and italic requests alter the metrics even
    // when the file is the same.
    const ScaledKey key{face.File + u'#' + QString::number(face.Index), em,
                        unsigned(bold) | unsigned(italic) << 1, hinting};
    auto it = Scaled.find(key);
    if (it != Scaled.end()) return it->second.get();
    auto scaled = std::unique_ptr<TScaledFont>(new TScaledFont);
    scaled->FFace = face;
    scaled->FHinting = hinting;
    scaled->FFaceHandle = entry;
    GlyphStore.push_back(std::make_unique<TScaledFont::Glyphs>());
    scaled->FGlyphs = GlyphStore.back().get();
    FillMetrics(scaled->FMetrics, entry, em, italic, bold);
    // Entries stay in Scaled until the engine is destroyed, so callers can keep this pointer
    // without owning it.
    const TScaledFont* result = scaled.get();
    Scaled.emplace(key, std::move(scaled));
    return result;
  }

  // The advance of one character in 1/65536 pixel.
  static std::int32_t Advance(FaceEntry* entry, char32_t ch, int em, TFontHinting hinting) {
    if (!entry) return 0;
    std::lock_guard guard(entry->Lock);
    FT_Face face = entry->Face;
    // A character the font lacks yields glyph 0, so it is measured with the width of the font's
    // missing-glyph shape.
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    // Unhinted advances scale linearly from design units and leave the face's size untouched: 1139
    // units at em 16 of 2048 give 583168, about 8.9 pixels. Faces without outlines also take this
    // path.
    if (hinting == fhUnhinted || !FT_IS_SCALABLE(face)) {
      FT_Fixed units = 0;
      if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units) != 0) return 0;
      if (face->units_per_EM == 0) return 0;
      return std::int32_t(std::llround(double(units) * em * 65536.0 / face->units_per_EM));
    }
    // The pixel size is state of the shared face, so fonts of different em sizes would disturb
    // each other without this check. HintedEm is updated only after the size was really set.
    if (entry->HintedEm != em) {
      if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) return 0;
      entry->HintedEm = em;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return 0;
    return std::int32_t(face->glyph->advance.x * 1024);  // 26.6 to 16.16
  }

 private:
  TFontEngine() {
    // Without a library Open returns null, and fonts then get the estimated metrics in FillMetrics
    // and zero advances.
    if (FT_Init_FreeType(&Library) != 0) Library = nullptr;
  }

  void FillMetrics(TFontMetrics& m, FaceEntry* entry, int em, bool italic, bool bold) {
    m.EmHeight = em;
    m.Italic = italic;
    m.Weight = bold ? 700 : 400;
    if (!entry) {
      // Estimates for a font that couldn't be opened. For em 10 they are ascent 8, descent 10 - 8
      // + 2 = 4, height 12, internal leading 2 and capital height 7.
      m.Ascent = CeilScale(4, em, 5);
      m.Descent = em - m.Ascent + (em + 4) / 5;
      m.Height = m.Ascent + m.Descent;
      m.InternalLeading = m.Height - em;
      m.CapHeight = (em * 7 + 5) / 10;
      return;
    }
    std::lock_guard guard(entry->Lock);
    FT_Face face = entry->Face;
    const int upem = face->units_per_EM;
    m.UnitsPerEm = upem;
    long ascent = 0, descent = 0;
    CellOf(face, ascent, descent);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    m.Ascent = CeilScale(ascent, em, upem);
    m.Descent = CeilScale(descent, em, upem);
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = std::max(0, m.Height - em);
    // The font's line gap is reduced by whatever the Windows cell already adds to the
    // ascender-descender span. With a line height of 2355, a span of 2288 and a cell of 2300
    // units, 67 - 12 = 55 units remain; a larger cell can push this below zero, which is held at
    // 0.
    const long lineGap = face->height - (face->ascender - face->descender);
    const long extra = lineGap - ((ascent + descent) - (face->ascender - face->descender));
    m.ExternalLeading = std::max(0, Scale(extra, em, upem));
    m.MaxCharWidth = Scale(face->max_advance_width, em, upem);
    m.FixedPitch = FT_IS_FIXED_WIDTH(face);
    m.UnderlinePosition = Scale(face->underline_position, em, upem);
    m.UnderlineThickness = std::max(1, Scale(face->underline_thickness, em, upem));
    m.BoxLeft = Scale(face->bbox.xMin, em, upem);
    m.BoxBottom = Scale(face->bbox.yMin, em, upem);
    m.BoxRight = Scale(face->bbox.xMax, em, upem);
    m.BoxTop = Scale(face->bbox.yMax, em, upem);
    if (os2) {
      m.AveCharWidth = Scale(os2->xAvgCharWidth, em, upem);
      // A bold request reports at least 700 even from a lighter file, while a heavier face keeps
      // its own weight.
      m.Weight = std::max<int>(os2->usWeightClass, bold ? 700 : 0);
      m.StrikeOutPosition = Scale(os2->yStrikeoutPosition, em, upem);
      m.StrikeOutSize = std::max(1, Scale(os2->yStrikeoutSize, em, upem));
      if (os2->version >= 2 && os2->sCapHeight > 0) m.CapHeight = Scale(os2->sCapHeight, em, upem);
    } else {
      m.StrikeOutPosition = m.Ascent / 3;
    }
    // No usable OS/2 value: measure the top of 'H' in font units, or settle for the ascent if that
    // glyph is missing.
    if (m.CapHeight == 0) {
      const FT_UInt h = FT_Get_Char_Index(face, 'H');
      if (h && FT_Load_Glyph(face, h, FT_LOAD_NO_SCALE) == 0)
        m.CapHeight = Scale(face->glyph->metrics.horiBearingY, em, upem);
      else
        m.CapHeight = m.Ascent;
    }
    if (m.AveCharWidth == 0) {
      const FT_UInt x = FT_Get_Char_Index(face, 'x');
      FT_Fixed units = 0;
      if (x && FT_Get_Advance(face, x, FT_LOAD_NO_SCALE, &units) == 0)
        m.AveCharWidth = Scale(units, em, upem);
    }
    // The table holds degrees in 16.16 fixed point and the metrics take tenths of a degree, so -12
    // degrees become -120.
    if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
      m.ItalicAngle = int(std::lround(double(post->italicAngle) / 65536.0 * 10.0));
    m.Italic = italic || (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  }

  std::mutex Lock;
  FT_Library Library = nullptr;
  QHash<QString, TFontFace> Resolved;
  std::map<QString, std::unique_ptr<FaceEntry>> Faces;
  std::map<ScaledKey, std::unique_ptr<TScaledFont>> Scaled;
  // Owns the caches that the scaled fonts refer to by plain pointer, so entries must outlive their
  // use there.
  std::vector<std::unique_ptr<TScaledFont::Glyphs>> GlyphStore;
};

// Extents past the int range are held at its end.
int TScaledFont::Extents(const char16_t* text, int count, int* extents) const {
  auto* entry = static_cast<FaceEntry*>(FFaceHandle);
  // The sum stays in 1/65536 pixel and only the reported extents are rounded, so errors don't pile
  // up: three advances of 8.4 give 8, 17, 25. 32 bits would overflow at 32768 pixels.
  std::int64_t sum = 0;
  std::lock_guard guard(FGlyphs->Lock);
  for (int i = 0; i < count; ++i) {
    const char16_t unit = text[i];
    std::int32_t advance = 0;
    // Both halves must lie within count; a lone surrogate goes through the page lookup like an
    // ordinary unit.
    if (QChar::isHighSurrogate(unit) && i + 1 < count && QChar::isLowSurrogate(text[i + 1])) {
      const char32_t ch = QChar::surrogateToUcs4(unit, text[i + 1]);
      auto it = FGlyphs->Supplementary.find(ch);
      if (it == FGlyphs->Supplementary.end())
        it = FGlyphs->Supplementary
                 .emplace(ch, TFontEngine::Advance(entry, ch, FMetrics.EmHeight, FHinting))
                 .first;
      advance = it->second;
      sum += advance;
      // Fills the first half's extent; after the skip, the line at the end of the loop gives the
      // second half the same value.
      if (extents) extents[i] = HeldToInt((sum + 32768) >> 16);
      ++i;  // the second half adds nothing
    } else {
      auto& page = FGlyphs->Pages[unit >> 8];
      if (!page) {
        page = std::make_unique<Glyphs::Page>();
        page->fill(Glyphs::Unknown);
      }
      // A reference, so the assignment below fills the cache. A failed lookup is cached as 0 and
      // not repeated.
      std::int32_t& slot = (*page)[unit & 0xFF];
      if (slot == Glyphs::Unknown)
        slot = TFontEngine::Advance(entry, unit, FMetrics.EmHeight, FHinting);
      advance = slot;
      sum += advance;
    }
    if (extents) extents[i] = HeldToInt((sum + 32768) >> 16);
  }
  return HeldToInt((sum + 32768) >> 16);
}

const TScaledFont* ScaledFont(const TFont& font, TFontHinting hinting) {
  return TFontEngine::Instance().Get(font, hinting);
}

int EmHeightOf(const TFont& font) { return TFontEngine::Instance().EmHeightOf(font); }

}  // namespace gfx
