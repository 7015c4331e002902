// One TrueType face (its tables, the glyphs a document keeps, their widths
// and the packed subset font) and the list of faces found in a font file or
// collection.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/ustring.h"
#include "report/export/pdf/truetype/ttftables.h"

namespace rpt {

enum ChecksumFaultAction {
  ChecksumFaultAction_IgnoreChecksum,
  ChecksumFaultAction_ThrowException,
  ChecksumFaultAction_Warn
};

// Asked to show a table checksum warning ("Font table checksum error");
// returns false when it cannot be shown, in which case the error is raised.
// Unset, as in a program without a display, no warning can be shown.
// Returns the previous warning.
using TTFChecksumWarning = std::function<bool(const rtl::String& message)>;
TTFChecksumWarning SetTrueTypeChecksumWarning(TTFChecksumWarning warning);

struct TableDirectory {
  std::uint32_t sfntversion = 0;
  std::uint16_t numTables = 0, searchRange = 0, entrySelector = 0, rangeShift = 0;
};

class TrueTypeFont : public TTF_Helpers {
 public:
  // `font` is the offset of the face's table directory in `buffer`.
  TrueTypeFont(const TTFBuffer& buffer, std::uint32_t font, ChecksumFaultAction action);
  ~TrueTypeFont();

  // Builds and loads the tables (tags in `skipList` left out) and checks
  // their checksums.
  void PrepareFont(const std::vector<std::uint32_t>& skipList);

  void AddCharacterToKeepList(std::uint32_t ch);
  // Replaces the keep list; a value above 16 bits raises "Format error".
  void SetUsedGlyphs(const std::vector<std::uint32_t>& glyphs);
  // Fills Indices and GlyphWidths for the codes (glyph indices when
  // `uniscribe`, else characters mapped through cmap).
  void BuildGlyphIndexList(const std::vector<std::uint16_t>& usedGlyphs, bool uniscribe,
                           bool decompose, bool collate, bool useKerning);
  // The subset font: same glyph numbers, only the kept glyphs (and the
  // missing glyph) with outlines and metrics, only the tables a reader draws
  // with. Rewrites the buffer, so a face is packed once.
  QByteArray PackFont(bool uniscribe);
  void ParseSingleGlyph(std::uint16_t idx);

  int get_GlyphWidth(std::uint16_t glyph) const;
  std::uint16_t get_Glyph(int idx) const { return Indices.at(std::size_t(idx)); }
  rtl::String FamilyName() const;
  rtl::String FullName(const rtl::String& preferred = rtl::String()) const;
  rtl::String NameRecord(int id, const rtl::String& preferred) const;
  const rtl::String& SubstitutionName() const { return FSubstitutionName; }
  const std::vector<std::uint16_t>& GlyphIndices() const { return Indices; }
  const std::vector<int>& Widths() const { return GlyphWidths; }
  int UnitsPerEm() const;

  // Set when this face stands in for one that was not found.
  rtl::String FSubstitutionName;

 private:
  friend class TrueTypeCollection;
  std::uint32_t TableChecksum(const TrueTypeTable& table) const;
  void CheckChecksums();
  int Scaled(int value) const;
  void AddGlyph(std::uint16_t glyph, int width);
  // The horizontal metrics with every glyph but the `kept` ones (sorted)
  // zeroed.
  QByteArray KeptMetrics(const std::vector<std::uint16_t>& kept) const;
  bool Contains(std::uint16_t glyph) const;

  TTFBuffer beginfile_ptr;
  std::uint32_t selector_ptr;
  ChecksumFaultAction checksum_action;
  TableDirectory dir;

  CmapTableClass* cmap_table = nullptr;
  FontHeaderClass* font_header = nullptr;
  GlyphTableClass* glyph_table = nullptr;
  GlyphSubstitutionClass* gsub_table = nullptr;
  HorizontalHeaderClass* horizontal_header = nullptr;
  HorizontalMetrixClass* horizontal_metrix_table = nullptr;
  IndexToLocationClass* index_to_location = nullptr;
  KerningTableClass* kerning_table = nullptr;
  NameTableClass* name_table = nullptr;
  PostScriptClass* postscript = nullptr;
  MaximumProfileClass* profile = nullptr;
  OS2WindowsMetricsClass* windows_metrix = nullptr;
  PreProgramClass* preprogram_table = nullptr;

  std::vector<std::unique_ptr<TrueTypeTable>> ListOfTables;
  std::vector<std::uint16_t> ListOfUsedGlyphs;
  std::vector<int> GlyphWidths;
  std::vector<std::uint16_t> Indices;
};

class TrueTypeCollection : public TTF_Helpers {
 public:
  TrueTypeCollection();
  ~TrueTypeCollection();

  // Recognises a font file or collection and creates its faces; the
  // collection keeps its own copy of the bytes.
  void Initialize(const QByteArray& fontData);
  // The face matching a report font, prepared; null for an empty collection.
  TrueTypeFont* LoadFont(const rtl::String& name, bool bold, bool italic);
  // Keeps the glyph indices of `usedAlphabet` and packs the face.
  void PackFont(TrueTypeFont* ttf, const std::vector<std::uint32_t>& usedAlphabet,
                QByteArray& result);
  // The face whose unique identifier (name record 3) equals `familyName`.
  TrueTypeFont* get_Item(const rtl::String& familyName);

  const std::vector<std::unique_ptr<TrueTypeFont>>& FontCollection() const {
    return fonts_collection;
  }

 private:
  QByteArray FData;
  std::vector<std::unique_ptr<TrueTypeFont>> fonts_collection;
};

}  // namespace rpt
