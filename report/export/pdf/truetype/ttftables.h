// The tables of one TrueType face read from, and written back into, the bytes
// of a whole font file or font collection. Values are big-endian in the
// buffer and kept in machine order here. Every read and write is checked
// against the buffer's size: a damaged font raises ETrueTypeError instead of
// reading outside its data.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

namespace rpt {

class ETrueTypeError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// The bytes of a font file or collection; table offsets count from its start.
class TTFBuffer {
 public:
  TTFBuffer(std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

  std::size_t Size() const { return FSize; }
  std::uint8_t* Data() const { return FData; }
  // Raises unless [offset, offset + count) lies inside the buffer.
  void Check(std::uint64_t offset, std::uint64_t count) const;
  std::uint8_t* At(std::uint64_t offset, std::uint64_t count) const {
    Check(offset, count);
    return FData + offset;
  }

  std::uint8_t U8(std::uint64_t offset) const { return *At(offset, 1); }
  std::uint16_t U16(std::uint64_t offset) const;
  std::int16_t I16(std::uint64_t offset) const { return std::int16_t(U16(offset)); }
  std::uint32_t U32(std::uint64_t offset) const;
  void PutU16(std::uint64_t offset, std::uint16_t value) const;
  void PutU32(std::uint64_t offset, std::uint32_t value) const;

 private:
  std::uint8_t* FData;
  std::size_t FSize;
};

// Byte order helpers shared by the table and font classes.
class TTF_Helpers {
 public:
  static std::uint16_t SwapUInt16(std::uint16_t v) { return std::uint16_t(v >> 8 | v << 8); }
  static std::int16_t SwapInt16(std::int16_t v) {
    return std::int16_t(SwapUInt16(std::uint16_t(v)));
  }
  static std::uint32_t SwapUInt32(std::uint32_t v) {
    return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24;
  }
  static std::int32_t SwapInt32(std::int32_t v) {
    return std::int32_t(SwapUInt32(std::uint32_t(v)));
  }
  // Rounds up to a multiple of 4.
  static std::uint32_t Padded(std::uint32_t length) { return (length + 3u) & ~3u; }
  // The sum of the big-endian words of [offset, offset + length), a last
  // partial word counting as if padded with zeros.
  static std::uint32_t CalcChecksum(const TTFBuffer& buffer, std::uint32_t offset,
                                    std::uint32_t length);
};

// A 16-byte table directory entry; the tag as the big-endian number of its
// four bytes (so sorting by it sorts by the tag's bytes).
struct TableEntry {
  std::uint32_t tag = 0;
  std::uint32_t checkSum = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

constexpr std::uint32_t TTFTag(const char (&t)[5]) {
  return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
         std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
}

class TrueTypeTable : public TTF_Helpers {
 public:
  // Reads the directory entry at `entryOffset`.
  TrueTypeTable(const TTFBuffer& font, std::uint32_t entryOffset);
  // Takes the entry of `parent`.
  explicit TrueTypeTable(const TrueTypeTable& parent) = default;
  virtual ~TrueTypeTable();

  rtl::String TAGLINE() const;
  std::uint32_t Tag() const { return entry.tag; }
  std::uint32_t checkSum() const { return entry.checkSum; }
  void SetCheckSum(std::uint32_t value) { entry.checkSum = value; }
  std::uint32_t offset() const { return entry.offset; }
  void SetOffset(std::uint32_t value) { entry.offset = value; }
  std::uint32_t length() const { return entry.length; }
  void SetLength(std::uint32_t value) { entry.length = value; }

  // Writes the entry as a directory entry; returns the next entry's offset.
  std::uint32_t StoreDescriptor(const TTFBuffer& font, std::uint32_t descriptorOffset) const;

  virtual void Load(const TTFBuffer& font);
  // Writes the table at `offset` of `font` (zero padding to a multiple of
  // 4), its bytes read from `from`, a copy of the font made before anything
  // was written; returns where the next table may start.
  virtual std::uint32_t Save(const TTFBuffer& from, const TTFBuffer& font, std::uint32_t offset);

 protected:
  // Raises unless the table lies inside the buffer and holds `minimum` bytes.
  void CheckExtent(const TTFBuffer& font, std::uint32_t minimum) const;
  // Whether [at, at + count) lies inside the table: what a table points to
  // outside itself is not carried into a subset.
  bool Inside(std::uint64_t at, std::uint64_t count) const {
    return at >= entry.offset && at + count <= std::uint64_t(entry.offset) + entry.length;
  }

  TableEntry entry;
};

class CmapTableClass : public TrueTypeTable {
 public:
  explicit CmapTableClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  // Keeps the segments of the Windows Unicode (3, 1) subtable in format 4.
  void LoadCmapTable(const TTFBuffer& font);
  std::uint16_t GetGlyphIndex(std::uint16_t ch) const;

  int segment_count = 0;
  std::vector<std::uint16_t> endCount, startCount, idRangeOffset, GlyphIndexArray;
  std::vector<std::int16_t> idDelta;
};

struct TTFFontHeader {
  std::uint32_t version = 0, revision = 0, checkSumAdjustment = 0, magicNumber = 0;
  std::uint16_t flags = 0, unitsPerEm = 0;
  std::uint64_t CreatedDateTime = 0, ModifiedDateTime = 0;
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::uint16_t macStyle = 0, lowestRecPPEM = 0;
  std::int16_t fontDirectionHint = 0, indexToLocFormat = 0, glyphDataFormat = 0;
};

class FontHeaderClass : public TrueTypeTable {
 public:
  explicit FontHeaderClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  // Also zeroes the checksum adjustment in the buffer, as checksums require.
  void Load(const TTFBuffer& font) override;
  // Stores the adjustment in the object and, big-endian, in the table.
  void SaveFontHeader(const TTFBuffer& font, std::uint32_t checkSum);

  TTFFontHeader font_header;
};

class GlyphTableClass : public TrueTypeTable {
 public:
  explicit GlyphTableClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void Load(const TTFBuffer& font) override;
  // The glyph indices of a composite glyph's components; empty for a simple one.
  std::vector<std::uint16_t> CheckGlyph(const TTFBuffer& font, std::uint32_t glyphOffset,
                                        std::uint32_t glyphSize) const;
};

struct GSUB_Header {
  std::uint32_t Version = 0;
  std::uint16_t ScriptList = 0, FeatureList = 0, LookupList = 0;
};

class GlyphSubstitutionClass : public TrueTypeTable {
 public:
  explicit GlyphSubstitutionClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void Load(const TTFBuffer& font) override;
  GSUB_Header header;
};

class HorizontalHeaderClass : public TrueTypeTable {
 public:
  explicit HorizontalHeaderClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void Load(const TTFBuffer& font) override;
  std::uint32_t Save(const TTFBuffer& from, const TTFBuffer& font, std::uint32_t offset) override;
  std::uint16_t numberOfHMetrics() const;

  std::array<std::uint8_t, 36> horizontal_header{};  // as stored (big-endian)
};

struct longHorMetric {
  std::uint16_t advanceWidth = 0;
  std::int16_t lsb = 0;
};

class HorizontalMetrixClass : public TrueTypeTable {
 public:
  explicit HorizontalMetrixClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  // NumberOfMetrics is set (from hhea) before loading.
  void Load(const TTFBuffer& font) override;
  // Glyphs past the last metric share the last advance.
  longHorMetric GetItem(int index) const;

  int NumberOfMetrics = 0;
  std::vector<longHorMetric> MetrixTable;
};

class IndexToLocationClass : public TrueTypeTable {
 public:
  explicit IndexToLocationClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void LoadIndexToLocation(const TTFBuffer& font, const TTFFontHeader& header);
  // The glyph's data size (modulo 65536) and its offset within glyf.
  std::uint16_t GetGlyph(int index, const TTFFontHeader& header, std::uint32_t& location) const;
  int Count() const { return int(Entries.size()); }

  // Raw entries: halved offsets in the short format, offsets in the long one.
  std::vector<std::uint32_t> Entries;
};

class KerningSubtableClass : public TTF_Helpers {
 public:
  std::int16_t get_Item(std::uint32_t key) const;

  struct {
    std::uint16_t Coverage = 0, Length = 0, Version = 0;
  } common_header;
  struct {
    std::uint16_t entrySelector = 0, nPairs = 0, rangeShift = 0, searchRange = 0;
  } format_zero;
  std::map<std::uint32_t, std::int16_t> zero_pairs;
};

class KerningTableClass : public TrueTypeTable {
 public:
  explicit KerningTableClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void Load(const TTFBuffer& font) override;
  // The value of the first subtable for `key` (left glyph << 16 | right glyph).
  std::int16_t get_Item(std::uint32_t key) const;

  struct {
    std::uint16_t Version = 0, nTables = 0;
  } kerning_table_header;
  std::vector<KerningSubtableClass> kerning_subtables_collection;
};

class NameTableClass : public TrueTypeTable {
 public:
  explicit NameTableClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  // Keeps a copy of the table: names are read after the table has moved
  // in a subset, and a record pointing outside the table is passed over.
  void Load(const TTFBuffer& font) override;
  // Scans the records of name `id` on FPlatform; stops at the first when
  // `preferred` is empty, else at the one equal to it ignoring case. Without
  // a match `out` holds the last qualifying record (empty when none).
  bool IsHasFontName(int id, const rtl::String& preferred, rtl::String& out) const;
  rtl::String get_Item(int id) const;

  struct {
    std::uint16_t TableVersion = 0, Count = 0, stringOffset = 0;
  } name_header;
  int FPlatform = 3;

 private:
  std::vector<std::uint8_t> FBytes;
};

class PostScriptClass : public TrueTypeTable {
 public:
  explicit PostScriptClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void Load(const TTFBuffer& font) override;
  // Writes the 32-byte header as version 3.0 (no glyph names).
  std::uint32_t Save(const TTFBuffer& from, const TTFBuffer& font, std::uint32_t offset) override;

  std::array<std::uint8_t, 32> header{};  // as stored
};

class MaximumProfileClass : public TrueTypeTable {
 public:
  explicit MaximumProfileClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void Load(const TTFBuffer& font) override;
  std::uint32_t Save(const TTFBuffer& from, const TTFBuffer& font, std::uint32_t offset) override;
  std::uint16_t numGlyphs() const;

  std::vector<std::uint8_t> profile;  // as stored
};

class OS2WindowsMetricsClass : public TrueTypeTable {
 public:
  explicit OS2WindowsMetricsClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void Load(const TTFBuffer& font) override;
  std::uint32_t Save(const TTFBuffer& from, const TTFBuffer& font, std::uint32_t offset) override;

  std::int16_t AvgCharWidth() const { return std::int16_t(Word(2)); }
  std::uint16_t Ascent() const { return Word(74); }
  std::uint16_t Descent() const { return Word(76); }
  std::uint16_t DefaultChar() const { return Word(88); }
  std::uint16_t BreakChar() const { return Word(90); }
  std::uint16_t FirstCharIndex() const { return Word(64); }
  std::uint16_t LastCharIndex() const { return Word(66); }

  // The record of versions 2 to 4 as stored; a shorter table reads as zeros
  // past its end, and bytes past the record are kept as they were.
  std::vector<std::uint8_t> win_metrix;

 private:
  std::uint16_t Word(std::size_t at) const;
};

class PreProgramClass : public TrueTypeTable {
 public:
  explicit PreProgramClass(const TrueTypeTable& parent) : TrueTypeTable(parent) {}
  void Load(const TTFBuffer& font) override;
  std::uint32_t Save(const TTFBuffer& from, const TTFBuffer& font, std::uint32_t offset) override;

  std::vector<std::uint8_t> pre_program;
};

}  // namespace rpt
