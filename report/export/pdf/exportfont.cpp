#include "report/export/pdf/exportfont.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/graphics/fontengine.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/graphics.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/fontfiles.h"
#include "report/export/pdf/truetype/ttffont.h"

namespace rpt {

namespace {

// Families whose ligatures would lose characters in the exported text: one
// glyph is always produced per character.
bool IsLigaturelessFamily(const String& name) {
  static const std::set<String> families = [] {
    std::set<String> set;
    for (const char* f :
         {"Calibri", "Calibri Light", "CADiagram", "Carlito", "EmojiOne Color", "Gabriola",
          "OpenSymbol", "Segoe Script", "ZWAdobeF", "IBM Plex Sans Condensed", "Gotham Light"})
      set.insert(QString::fromLatin1(f).toCaseFolded());
    return set;
  }();
  return families.count(name.toCaseFolded()) > 0;
}

// The glyph of a face that draws a quirk of that font and no character.
constexpr std::uint16_t kArialStrayGlyph = 667;

bool IsStrongRtl(QChar::Direction d) {
  return d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE || d == QChar::DirRLO ||
         d == QChar::DirRLI;
}

bool IsStrongLtr(QChar::Direction d) {
  return d == QChar::DirL || d == QChar::DirLRE || d == QChar::DirLRO || d == QChar::DirLRI;
}

bool IsNumber(QChar::Direction d) { return d == QChar::DirEN || d == QChar::DirAN; }

}  // namespace

// Levels: a paragraph level (0, or 1 when right to left); right-to-left
// letters on the odd level above it, left-to-right letters and numbers on
// the even one; neutrals between two equal levels take that level, others
// the paragraph's. Runs of one level and one script are then brought into
// visual order by reversing every sequence at or above each level, highest first.
std::vector<TrptPDFRun> ItemizeText(const String& text, bool rtl) {
  const int base = rtl ? 1 : 0;
  const int n = int(text.size());
  std::vector<int> level(std::size_t(n), -1);
  std::vector<hb_script_t> script(std::size_t(n), HB_SCRIPT_COMMON);
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (int i = 0; i < n; ++i) {
    const char32_t cp = CodePointAt(text, i);
    const QChar::Direction d = QChar::direction(cp);
    if (IsStrongRtl(d))
      level[std::size_t(i)] = base | 1;
    else if (IsStrongLtr(d) || IsNumber(d))
      level[std::size_t(i)] = base % 2 ? base + 1 : base;
    script[std::size_t(i)] = hb_unicode_script(unicode, cp);
    if (cp > 0xFFFF) {  // the low surrogate goes with its pair
      ++i;
      level[std::size_t(i)] = level[std::size_t(i - 1)];
      script[std::size_t(i)] = script[std::size_t(i - 1)];
    }
  }
  for (int i = 0; i < n;) {
    if (level[std::size_t(i)] >= 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && level[std::size_t(j)] < 0) ++j;
    const int before = i > 0 ? level[std::size_t(i - 1)] : base;
    const int after = j < n ? level[std::size_t(j)] : base;
    for (int k = i; k < j; ++k) level[std::size_t(k)] = before == after ? before : base;
    i = j;
  }
  // Common and inherited characters belong to the script around them.
  hb_script_t current = HB_SCRIPT_COMMON;
  for (int i = 0; i < n; ++i) {
    hb_script_t& s = script[std::size_t(i)];
    if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN)
      s = current;
    else
      current = s;
  }
  current = HB_SCRIPT_COMMON;
  for (int i = n - 1; i >= 0; --i) {
    hb_script_t& s = script[std::size_t(i)];
    if (s == HB_SCRIPT_COMMON)
      s = current;
    else
      current = s;
  }

  struct Piece {
    int start, length, level;
    hb_script_t script;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && level[std::size_t(j)] == level[std::size_t(i)] &&
           script[std::size_t(j)] == script[std::size_t(i)])
      ++j;
    pieces.push_back({i, j - i, level[std::size_t(i)], script[std::size_t(i)]});
    i = j;
  }
  int highest = 0, lowestOdd = 255;
  for (const Piece& p : pieces) {
    highest = std::max(highest, p.level);
    if (p.level % 2) lowestOdd = std::min(lowestOdd, p.level);
  }
  for (int l = highest; l >= lowestOdd; --l)
    for (std::size_t i = 0; i < pieces.size();) {
      if (pieces[i].level < l) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < pieces.size() && pieces[j].level >= l) ++j;
      std::reverse(pieces.begin() + std::ptrdiff_t(i), pieces.begin() + std::ptrdiff_t(j));
      i = j;
    }
  std::vector<TrptPDFRun> runs;
  runs.reserve(pieces.size());
  for (const Piece& p : pieces) {
    runs.emplace_back(text.mid(p.start, p.length),
                      (std::uint32_t(p.level) << 24) | (std::uint32_t(p.script) & 0xFFFFFF));
    runs.back().start = p.start;
  }
  return runs;
}

// HarfBuzz over the bytes of the font file, scaled so that an em is 1000 units.
struct TrptExportFont::Shaper {
  QByteArray bytes;  // the font file, kept when FontData becomes a subset
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = hb_buffer_create();  // reused by every shaping
  hb_script_t scriptOf(std::uint32_t s) const { return hb_script_t(s); }
  // Whether the face's table makes the glyph a mark; asked of the table
  // once per glyph.
  bool IsMark(hb_codepoint_t glyph) {
    if (glyph > 0xFFFF)
      return hb_ot_layout_get_glyph_class(face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
    if (glyph >= markGlyphs.size()) markGlyphs.resize(std::size_t(glyph) + 1, -1);
    std::int8_t& known = markGlyphs[glyph];
    if (known < 0)
      known = hb_ot_layout_get_glyph_class(face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK ? 1 : 0;
    return known == 1;
  }
  std::vector<std::int8_t> markGlyphs;  // -1: not asked yet
  ~Shaper() {
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

TrptExportFont::TrptExportFont(const gfx::TFont& font)
    : FSourceFont(std::make_unique<gfx::TFont>()), FShaper(std::make_unique<Shaper>()) {
  FSourceFont->Assign(const_cast<gfx::TFont*>(&font));
  FSourceFont->SetHeight(-1000);
  FIsLigatureless = IsLigaturelessFamily(FSourceFont->Name());

  const bool bold = FSourceFont->Style().Contains(gfx::fsBold);
  const bool italic = FSourceFont->Style().Contains(gfx::fsItalic);
  const gfx::TFontFace face = gfx::ResolveFontFace(FSourceFont->Name(), bold, italic);
  FResolvedFamily = face.Family;
  if (!face.File.isEmpty()) FontData = rptFontFileBytes(face.File);
  FShaper->bytes = FontData;
  FShaper->blob = hb_blob_create(FShaper->bytes.constData(), unsigned(FShaper->bytes.size()),
                                 HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  FShaper->face = hb_face_create(FShaper->blob, unsigned(face.Index));
  FShaper->font = hb_font_create(FShaper->face);
  hb_font_set_scale(FShaper->font, 1000, 1000);
  hb_ot_font_set_funcs(FShaper->font);
}

TrptExportFont::~TrptExportFont() = default;

bool TrptExportFont::HasGlyph(char32_t ch) const {
  // Every character of every text is asked about: the answers for the
  // basic plane are kept (0 not asked yet, 1 no, 2 yes).
  if (ch <= 0xFFFF) {
    if (!FHasGlyph) FHasGlyph = std::make_unique<std::uint8_t[]>(0x10000);
    std::uint8_t& known = FHasGlyph[ch];
    if (known == 0) known = LooksUpGlyph(ch) ? 2 : 1;
    return known == 2;
  }
  return LooksUpGlyph(ch);
}

bool TrptExportFont::LooksUpGlyph(char32_t ch) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(FShaper->font, ch, &glyph) && glyph != 0;
}

int TrptExportFont::CapHeight() const {
  hb_position_t height = 0;
  hb_ot_metrics_get_position_with_fallback(FShaper->font, HB_OT_METRICS_TAG_CAP_HEIGHT, &height);
  return int(height);
}

void TrptExportFont::LoadTextMetrics() {
  TextMetric = std::make_unique<gfx::TFontMetrics>(
      gfx::ScaledFont(*FSourceFont, gfx::fhUnhinted)->Metrics());
}

std::vector<int> TrptExportFont::DrawnWidths(const String& glyphs) const {
  std::vector<int> widths;
  widths.reserve(std::size_t(glyphs.size()));
  for (QChar g : glyphs) {
    const auto at = FUsedIndex.find(g.unicode());
    widths.push_back(at == FUsedIndex.end() ? 0 : std::max(0, Widths[std::size_t(at->second)]));
  }
  return widths;
}

std::vector<TrptExportFont::Glyph> TrptExportFont::Shape(const String& text, bool rtl,
                                                         bool isIndexes) const {
  std::vector<Glyph> glyphs;
  hb_font_t* font = FShaper->font;
  if (isIndexes) {
    for (int i = 0; i < text.size(); ++i) {
      const hb_codepoint_t g = text.at(i).unicode();
      glyphs.push_back({std::uint16_t(g), int(hb_font_get_glyph_h_advance(font, g)), i});
    }
    return glyphs;
  }
  hb_buffer_t* buffer = FShaper->buffer;
  for (const TrptPDFRun& run : ItemizeText(text, rtl)) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()),
                        unsigned(run.start), int(run.text.size()));
    hb_buffer_set_direction(buffer, run.Level() % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, FShaper->scriptOf(run.Script()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    const std::size_t first = glyphs.size();
    for (unsigned i = 0; i < count; ++i) {
      Glyph g{std::uint16_t(info[i].codepoint), int(pos[i].x_advance), int(info[i].cluster),
              int(pos[i].x_offset)};
      // A mark is folded into its base: the base covers it, the mark has no
      // advance. A letter that pair positioning moved (kerning written as a
      // shift of the second glyph) keeps its advance and is drawn moved.
      const bool mark =
          FShaper->IsMark(info[i].codepoint) || (pos[i].x_offset > 0 && pos[i].x_advance == 0);
      if (glyphs.size() > first && mark) {
        int& previous = glyphs.back().advance;
        previous = std::max(previous, g.offset + g.advance);
        g.advance = -1;
        g.offset = 0;
      }
      glyphs.push_back(g);
    }
  }
  hb_buffer_clear_contents(buffer);
  return glyphs;
}

void TrptExportFont::Register(std::uint16_t glyph, int advance, const String& text) {
  if (FUsedIndex.count(glyph)) return;
  FUsedIndex.emplace(glyph, int(UsedAlphabet.size()));
  UsedAlphabet.push_back(glyph);
  Widths.push_back(advance);
  String chars = glyph == 0 ? String(QChar(0xFFFD)) : text;
  if (FForceAnsi)
    for (QChar& c : chars) c = QChar(c.unicode() & 0xFF);
  UsedAlphabetUnicode.push_back(chars);
}

void TrptExportFont::Remap(const String& str, bool rtl, TRemapedString& result, bool isIndexes) {
  result.Width = 0;
  result.SpacesCount = 0;
  result.IsValidCharWidth = true;
  result.Advances.clear();
  std::vector<Glyph> glyphs = Shape(str, rtl, isIndexes);
  const int n = int(glyphs.size());
  result.IsHasLigatures = str.size() > n;
  if (FIsLigatureless && result.IsHasLigatures) return;

  // Each glyph stands for the characters of its cluster; only the first
  // glyph of a cluster (in logical order) carries them.
  std::vector<int> starts;
  starts.reserve(glyphs.size());
  for (const Glyph& g : glyphs) starts.push_back(g.cluster);
  if (!std::is_sorted(starts.begin(), starts.end())) std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<bool> taken(starts.size(), false);
  const bool arial = FResolvedFamily.startsWith(QLatin1String("Arial"));

  result.CharWidth.assign(std::size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    const Glyph& g = glyphs[std::size_t(i)];
    const int slot = rtl ? n - 1 - i : i;
    result.CharWidth[std::size_t(slot)] = g.advance;
    if (g.advance >= 65535) result.IsValidCharWidth = false;
    if (g.advance != -1) result.Width += g.advance;
    if (str.size() == n && str.at(slot) == QLatin1Char(' ')) ++result.SpacesCount;
    if (arial && g.index == kArialStrayGlyph) continue;
    const auto at = std::lower_bound(starts.begin(), starts.end(), g.cluster) - starts.begin();
    const bool firstOfCluster = !taken[std::size_t(at)];
    taken[std::size_t(at)] = true;
    // Most glyphs of a text are known already: only a new one needs its
    // own advance and characters.
    if (FUsedIndex.count(g.index)) continue;
    // The width list holds the glyph's own advance, whatever pair it was
    // kerned with here.
    const int own = g.advance == -1 ? -1 : int(hb_font_get_glyph_h_advance(FShaper->font, g.index));
    String text;
    if (firstOfCluster && !isIndexes) {
      const int end =
          std::size_t(at) + 1 < starts.size() ? starts[std::size_t(at) + 1] : int(str.size());
      text = str.mid(g.cluster, end - g.cluster);
    }
    Register(g.index, own, text);
  }
  // Data in visual order, as the glyphs are drawn; a glyph left out gives
  // its advance to the one before it. The distance from one glyph to the
  // next is its advance changed by the two glyphs' own shifts.
  int previousOffset = 0;
  result.Data.reserve(n);
  result.Advances.reserve(std::size_t(n));
  for (const Glyph& g : glyphs) {
    if (arial && g.index == kArialStrayGlyph) {
      if (!result.Advances.empty() && g.advance > 0) {
        int& previous = result.Advances.back();
        previous = std::max(previous, 0) + g.advance;
      }
      continue;
    }
    if (!result.Advances.empty()) {
      int& previous = result.Advances.back();
      previous = std::max(previous, 0) + g.offset - previousOffset;
    }
    previousOffset = g.offset;
    result.Data += QChar(g.index);
    result.Advances.push_back(g.advance);
  }
}

void TrptExportFont::SoftRemapString(const String& str, bool rtl, TRemapedString& result,
                                     bool isIndexes) {
  result.Data.clear();
  if (str.isEmpty()) return;
  const RemapKey key{str, rtl, isIndexes};
  if (const auto known = FRemapped.constFind(key); known != FRemapped.cend()) {
    result = known.value();
    return;
  }
  if (FSourceFont->Name().startsWith(QLatin1String("Arial")) && !isIndexes) {
    TRemapedString scratch;
    for (int i = 0; i < str.size(); ++i)
      if (FSinglesRegistered.insert(str.at(i).unicode()).second)
        Remap(str.mid(i, 1), false, scratch, false);
  }
  Remap(str, rtl, result, isIndexes);
  if (FIsLigatureless && result.IsHasLigatures) {
    TRemapedString single;
    result.Data.clear();
    result.CharWidth.clear();
    result.Advances.clear();
    result.Width = 0;
    result.IsHasLigatures = false;
    for (int i = 0; i < str.size(); ++i) {
      Remap(str.mid(i, 1), rtl, single, isIndexes);
      if (single.Data.isEmpty()) continue;
      result.Data += single.Data.at(0);
      result.CharWidth.push_back(single.CharWidth.front());
      result.Advances.push_back(single.Advances.front());
      result.Width += std::max(0, single.CharWidth.front());
    }
  }
  GetFontFace();
  // Short texts (numbers, captions) come again; the lines of a long text
  // rarely do and are not kept.
  constexpr qsizetype kRemembered = 4096;
  constexpr qsizetype kRememberedLength = 32;
  if (str.size() > kRememberedLength) return;
  if (FRemapped.size() >= kRemembered) FRemapped.clear();
  FRemapped.insert(key, result);
}

void TrptExportFont::GetFontFace() {
  if (ttf || FFaceTried) return;
  FFaceTried = true;
  if (!PackFont) return;
  if (FontData.isEmpty()) {
    FFaceError = QStringLiteral("The font file of \"%1\" cannot be read").arg(FSourceFont->Name());
    return;
  }
  try {
    TrueTypeTables = std::make_unique<TrueTypeCollection>();
    TrueTypeTables->Initialize(FontData);
    ttf = TrueTypeTables->LoadFont(FSourceFont->Name(), FSourceFont->Style().Contains(gfx::fsBold),
                                   FSourceFont->Style().Contains(gfx::fsItalic));
    if (!ttf) FFaceError = QStringLiteral("The font file holds no TrueType outlines");
  } catch (const std::exception& e) {
    ttf = nullptr;
    TrueTypeTables.reset();
    FFaceError = QString::fromUtf8(e.what());
  }
}

}  // namespace rpt
