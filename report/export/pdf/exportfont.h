// A report font prepared for export: text shaped into the glyph indices and
// advances of the font file the screen uses (thousandths of an em), the
// glyphs a document used with the characters they stand for, and the font
// file itself for the subsetter.
#pragma once

#include <QByteArray>
#include <QHash>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/ustring.h"

namespace gfx {
struct TFontMetrics;
}  // namespace gfx

namespace rpt {

using rtl::String;

class TrueTypeCollection;
class TrueTypeFont;

// The glyphs of one remapped text.
struct TRemapedString {
  String Data;    // one code unit per glyph, holding the glyph index
  int Width = 0;  // sum of the advances, thousandths of an em
  int SpacesCount = 0;
  bool IsValidCharWidth = true;
  std::vector<int> CharWidth;   // one advance per glyph, in logical order
  bool IsHasLigatures = false;  // fewer glyphs than characters came out
  // Per glyph of Data, in its order: how far the next glyph is drawn from
  // it, as the shaper placed them (kerning and pair positioning included;
  // -1 for a mark folded into its base).
  std::vector<int> Advances;
};

// A piece of text in one script and one reading direction.
struct TrptPDFRun {
  TrptPDFRun(const String& t, std::uint32_t a) : analysis(a), text(t) {}
  std::uint32_t analysis;  // the script (low 24 bits) and the bidirectional level (high byte)
  String text;
  int start = 0;  // position of the run's first character in the whole text
  int Level() const { return int(analysis >> 24); }
  std::uint32_t Script() const { return analysis & 0xFFFFFF; }
};

// The text's runs in visual order. `rtl` makes the paragraph read right to left.
std::vector<TrptPDFRun> ItemizeText(const String& text, bool rtl);

class TrptExportFont {
 public:
  explicit TrptExportFont(const gfx::TFont& font);
  virtual ~TrptExportFont();
  TrptExportFont(const TrptExportFont&) = delete;
  TrptExportFont& operator=(const TrptExportFont&) = delete;

  // Turns `str` into glyphs and advances, registering every new glyph.
  // `isIndexes`: `str` already holds glyph indices and is not shaped again.
  void SoftRemapString(const String& str, bool rtl, TRemapedString& result, bool isIndexes = false);
  // Whether the face has a glyph of its own for the character.
  bool HasGlyph(char32_t ch) const;
  // The width the font's width list gives each glyph: its own advance,
  // without the kerning of the text it stood in (0 for an unregistered
  // glyph or a folded mark). Readers advance by these widths.
  std::vector<int> DrawnWidths(const String& glyphs) const;
  // The height of the capital letters, one em being 1000 units: the font
  // file's own figure, else the top of its "H".
  int CapHeight() const;

  // The report font, with its real name and style (its size is the measuring one).
  const gfx::TFont& SourceFont() const { return *FSourceFont; }
  // The family of the font file the face name resolved to; empty when none.
  const String& ResolvedFamily() const { return FResolvedFamily; }

  bool FForceAnsi = false;
  bool PackFont = true;  // obtain and parse the font file
  std::unique_ptr<TrueTypeCollection> TrueTypeTables;
  TrueTypeFont* ttf = nullptr;  // owned by TrueTypeTables; null when the file was rejected
  // Parallel: own advance, glyph index and text of every distinct glyph
  // used, in first-use order.
  std::vector<int> Widths;
  std::vector<std::uint16_t> UsedAlphabet;
  std::vector<String> UsedAlphabetUnicode;
  std::unique_ptr<gfx::TFontMetrics> TextMetric;
  QByteArray FontData;
  int FontDataSize() const { return int(FontData.size()); }
  // Why the font file could not be used; empty when it could.
  const String& FaceError() const { return FFaceError; }

 protected:
  // The font's outline metrics, one em being 1000 units.
  void LoadTextMetrics();

 private:
  struct Shaper;
  struct Glyph {
    std::uint16_t index;
    int advance;
    int cluster;     // position of its first character in the text
    int offset = 0;  // how far right of its pen position the glyph is drawn
  };
  std::vector<Glyph> Shape(const String& text, bool rtl, bool isIndexes) const;
  void Remap(const String& str, bool rtl, TRemapedString& result, bool isIndexes);
  void Register(std::uint16_t glyph, int advance, const String& text);
  void GetFontFace();
  bool LooksUpGlyph(char32_t ch) const;

  std::unique_ptr<gfx::TFont> FSourceFont;
  std::unique_ptr<Shaper> FShaper;
  String FResolvedFamily;
  String FFaceError;
  bool FIsLigatureless = false;
  bool FFaceTried = false;
  // HasGlyph's answers for the basic plane, filled as they are asked.
  mutable std::unique_ptr<std::uint8_t[]> FHasGlyph;
  std::unordered_map<std::uint16_t, int> FUsedIndex;
  // Once a text was remapped every glyph of it is registered, so the same
  // text remaps the same way again: recent results are kept (a bounded
  // number, so a long document does not grow them), and so are the single
  // characters whose own glyphs were registered already.
  struct RemapKey {
    String text;
    bool rtl;
    bool isIndexes;
    bool operator==(const RemapKey&) const = default;
  };
  friend std::size_t qHash(const RemapKey& key, std::size_t seed) {
    return qHash(key.text, seed) ^ (std::size_t(key.rtl) << 1) ^ std::size_t(key.isIndexes);
  }
  QHash<RemapKey, TRemapedString> FRemapped;
  std::unordered_set<char16_t> FSinglesRegistered;
};

}  // namespace rpt
