/*
 * Loads TrueType faces from a font file or collection and cuts one down to the glyphs a document
 * uses. TrueTypeCollection::Initialize copies the bytes and lists the faces, LoadFont reads their
 * tables until a name matches, and PackFont adds the wanted glyphs and returns the subset. The
 * faces and their tables look into the collection's one byte array. Packing overwrites that array
 * and the table offsets, so Initialize must run again before another subset is cut from the same
 * file.
 */
#include "report/export/pdf/truetype/ttffont.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace rpt {

namespace {

// Created on first use and shared by all faces in the process.
TTFChecksumWarning& ChecksumWarning() {
  static TTFChecksumWarning warning;
  return warning;
}

// Families whose installed files are known to carry wrong table checksums.
bool IsChecksumExempt(const rtl::String& family) {
  for (const char* name : {"EanGniv?", "Roboto Cn"})
    if (family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Face names a report may use and the names the faces carry.
const std::pair<const char16_t*, const char16_t*> kFaceAliases[] = {
    {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", u"MS Gothic"},
    {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", u"MS PGothic"},
    {u"\uFF2D\uFF33 \u660E\u671D", u"MS Mincho"},
    {u"\uFF2D\uFF33 \uFF30\u660E\u671D", u"MS PMincho"},
    {u"\u30E1\u30A4\u30EA\u30AA", u"Meiryo"},
    {u"Tahoma Bold", u"Tahoma Negreta"},
};

// Tables a PDF viewer never reads: embedded bitmaps, device metrics and
// digital signatures.
std::vector<std::uint32_t> DefaultSkipList() {
  return {TTFTag("EBLC"), TTFTag("EBDT"), TTFTag("hdmx"), TTFTag("VDMX"), TTFTag("DSIG")};
}

// The tables a reader draws an embedded subset's glyphs with: outlines,
// metrics, names and the hinting programs. The layout tables (substitution,
// positioning, kerning) served the shaping of the text and go no further:
// the document names the glyphs and places them itself.
bool KeptInSubset(std::uint32_t tag) {
  static constexpr std::uint32_t kKept[] = {
      TTFTag("head"), TTFTag("hhea"), TTFTag("hmtx"), TTFTag("loca"), TTFTag("glyf"),
      TTFTag("maxp"), TTFTag("OS/2"), TTFTag("post"), TTFTag("name"), TTFTag("cmap"),
      TTFTag("cvt "), TTFTag("fpgm"), TTFTag("prep"), TTFTag("gasp")};
  return std::find(std::begin(kKept), std::end(kKept), tag) != std::end(kKept);
}

// A character map that maps nothing: one Windows Unicode subtable in format
// 4 holding only the closing segment. Text in the document is shown by glyph
// number, so the subset needs no character of its own.
QByteArray EmptyCharacterMap() {
  static const unsigned char bytes[] = {
      0,    0,    0, 1,                // version, one subtable
      0,    3,    0, 1,  0, 0, 0, 12,  // Windows Unicode, at 12
      0,    4,    0, 24, 0, 0,         // format 4, length, language
      0,    2,    0, 2,  0, 0, 0, 0,   // segment count times 2, search range, selector, shift
      0xFF, 0xFF, 0, 0,                // end code, pad
      0xFF, 0xFF, 0, 1,  0, 0};        // start code, delta, range offset
  return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

TTFChecksumWarning SetTrueTypeChecksumWarning(TTFChecksumWarning warning) {
  // The old handler is handed back so that a caller can set it again afterwards.
  TTFChecksumWarning previous = std::move(ChecksumWarning());
  ChecksumWarning() = std::move(warning);
  return previous;
}

TrueTypeFont::TrueTypeFont(const TTFBuffer& buffer, std::uint32_t font, ChecksumFaultAction action)
    : beginfile_ptr(buffer), selector_ptr(font), checksum_action(action) {}

TrueTypeFont::~TrueTypeFont() = default;

// Lists the tables of the directory first and loads their contents in a second pass, because some
// need values from another table. A repeated call starts over.
void TrueTypeFont::PrepareFont(const std::vector<std::uint32_t>& skipList) {
  const TTFBuffer& font = beginfile_ptr;
  ListOfTables.clear();
  // These pointers look into tables that ListOfTables owned and has just destroyed, so each goes
  // back to null and stays so when the face lacks the table.
  cmap_table = nullptr;
  font_header = nullptr;
  glyph_table = nullptr;
  gsub_table = nullptr;
  horizontal_header = nullptr;
  horizontal_metrix_table = nullptr;
  index_to_location = nullptr;
  kerning_table = nullptr;
  name_table = nullptr;
  postscript = nullptr;
  profile = nullptr;
  windows_metrix = nullptr;
  preprogram_table = nullptr;

  dir.sfntversion = font.U32(selector_ptr);
  dir.numTables = font.U16(selector_ptr + 4);
  dir.searchRange = font.U16(selector_ptr + 6);
  dir.entrySelector = font.U16(selector_ptr + 8);
  dir.rangeShift = font.U16(selector_ptr + 10);

  for (std::uint32_t i = 0; i < dir.numTables; ++i) {
    // The directory's header takes 12 bytes and each entry 16, so entry 2 lies 44 bytes from the
    // face's start.
    TrueTypeTable plain(font, selector_ptr + 12 + 16 * i);
    // A skipped table does not enter ListOfTables, so it is neither checked nor written to the
    // subset.
    if (std::find(skipList.begin(), skipList.end(), plain.Tag()) != skipList.end()) continue;
    std::unique_ptr<TrueTypeTable> table;
    // Sets the typed pointer and leaves ownership with `table`. Should a tag come twice, the
    // pointer names the later table and both stay in the list.
    const auto make = [&](auto*& slot, auto* made) {
      slot = made;
      table.reset(made);
    };
    switch (plain.Tag()) {
      case TTFTag("cmap"):
        make(cmap_table, new CmapTableClass(plain));
        break;
      case TTFTag("head"):
        make(font_header, new FontHeaderClass(plain));
        break;
      case TTFTag("glyf"):
        make(glyph_table, new GlyphTableClass(plain));
        break;
      case TTFTag("GSUB"):
        make(gsub_table, new GlyphSubstitutionClass(plain));
        break;
      case TTFTag("hhea"):
        make(horizontal_header, new HorizontalHeaderClass(plain));
        break;
      case TTFTag("hmtx"):
        make(horizontal_metrix_table, new HorizontalMetrixClass(plain));
        break;
      case TTFTag("loca"):
        make(index_to_location, new IndexToLocationClass(plain));
        break;
      case TTFTag("kern"):
        make(kerning_table, new KerningTableClass(plain));
        break;
      case TTFTag("name"):
        make(name_table, new NameTableClass(plain));
        break;
      case TTFTag("post"):
        make(postscript, new PostScriptClass(plain));
        break;
      case TTFTag("maxp"):
        make(profile, new MaximumProfileClass(plain));
        break;
      case TTFTag("OS/2"):
        make(windows_metrix, new OS2WindowsMetricsClass(plain));
        break;
      case TTFTag("prep"):
        make(preprogram_table, new PreProgramClass(plain));
        break;
      default:
        table = std::make_unique<TrueTypeTable>(plain);
        break;
    }
    ListOfTables.push_back(std::move(table));
  }
  dir.numTables = std::uint16_t(ListOfTables.size());

  // Directory order is tag order: head comes before loca, hhea before hmtx.
  for (const auto& table : ListOfTables) {
    if (table.get() == cmap_table) {
      cmap_table->LoadCmapTable(font);
    } else if (table.get() == index_to_location) {
      if (!font_header) throw ETrueTypeError("TrueType font format error");
      index_to_location->LoadIndexToLocation(font, font_header->font_header);
    } else if (table.get() == horizontal_metrix_table) {
      if (!horizontal_header) throw ETrueTypeError("TrueType font format error");
      // hhea holds the number of full records in hmtx, which BuildGlyphIndexList and KeptMetrics
      // need as well.
      horizontal_metrix_table->NumberOfMetrics = horizontal_header->numberOfHMetrics();
      horizontal_metrix_table->Load(font);
    } else {
      table->Load(font);
    }
  }
  if (!font_header || !horizontal_header || !horizontal_metrix_table || !index_to_location ||
      !glyph_table || !name_table || !windows_metrix)
    throw ETrueTypeError("TrueType font format error");
  CheckChecksums();
}

std::uint32_t TrueTypeFont::TableChecksum(const TrueTypeTable& table) const {
  return CalcChecksum(beginfile_ptr, table.offset(), table.length());
}

// Compares each listed table's sum with its directory entry. A difference throws or, with the
// warning action, goes to the handler: only an answer of true lets loading go on, and a missing
// handler counts as a refusal. The name table must be loaded first, since the family name decides
// on the exemption.
void TrueTypeFont::CheckChecksums() {
  if (checksum_action == ChecksumFaultAction_IgnoreChecksum || IsChecksumExempt(FamilyName()))
    return;
  for (const auto& table : ListOfTables) {
    const std::uint32_t sum = TableChecksum(*table);
    if (sum == table->checkSum()) continue;
    const rtl::String message = "Table ID \"" + table->TAGLINE() + "\" checksum error." +
                                QString::number(std::int32_t(sum)) + " " +
                                QString::number(std::int32_t(table->checkSum()));
    if (checksum_action == ChecksumFaultAction_ThrowException) throw ETrueTypeError(message);
    const TTFChecksumWarning& warn = ChecksumWarning();
    if (!warn || !warn(message)) throw ETrueTypeError(message);
  }
}

void TrueTypeFont::AddCharacterToKeepList(std::uint32_t ch) {
  // Glyph numbers have 16 bits; a larger value throws instead of being cut down to some other
  // glyph's number.
  if (ch > 0xFFFF) throw ETrueTypeError("Format error");
  if (std::find(ListOfUsedGlyphs.begin(), ListOfUsedGlyphs.end(), ch) == ListOfUsedGlyphs.end())
    ListOfUsedGlyphs.push_back(std::uint16_t(ch));
}

void TrueTypeFont::SetUsedGlyphs(const std::vector<std::uint32_t>& glyphs) {
  ListOfUsedGlyphs.clear();
  for (std::uint32_t g : glyphs) AddCharacterToKeepList(g);
}

int TrueTypeFont::UnitsPerEm() const {
  return font_header ? font_header->font_header.unitsPerEm : 0;
}

// Turns font units into thousandths of the em, the unit of PDF glyph widths, and cuts the
// fraction: 1366 at 2048 units per em gives 666. The head table must be loaded, as UnitsPerEm is
// the divisor and gives 0 without it.
int TrueTypeFont::Scaled(int value) const { return value * 1000 / UnitsPerEm(); }

bool TrueTypeFont::Contains(std::uint16_t glyph) const {
  return std::find(Indices.begin(), Indices.end(), glyph) != Indices.end();
}

// The two lists run side by side: the same position in both belongs to one glyph, which
// get_GlyphWidth relies on.
void TrueTypeFont::AddGlyph(std::uint16_t glyph, int width) {
  Indices.push_back(glyph);
  GlyphWidths.push_back(width);
}

// Lists the glyphs needed for the used codes with their scaled widths. With `uniscribe` a code
// already is a glyph number; otherwise the cmap translates it, and without a cmap it becomes 0.
// Components come before the glyph built from them. With `collate` no glyph is listed twice, and
// components are listed only if `decompose` is set too.
void TrueTypeFont::BuildGlyphIndexList(const std::vector<std::uint16_t>& usedGlyphs, bool uniscribe,
                                       bool decompose, bool collate, bool useKerning) {
  Indices.clear();
  GlyphWidths.clear();
  const TTFBuffer& font = beginfile_ptr;
  const TTFFontHeader& header = font_header->font_header;
  const auto glyphOf = [&](std::uint16_t code) -> std::uint16_t {
    if (uniscribe) return code;
    return cmap_table ? cmap_table->GetGlyphIndex(code) : 0;
  };
  const auto advance = [&](std::uint16_t g) {
    return int(horizontal_metrix_table->GetItem(g).advanceWidth);
  };
  for (std::size_t i = 0; i < usedGlyphs.size(); ++i) {
    const std::uint16_t c = usedGlyphs[i];
    const std::uint16_t g = glyphOf(c);
    std::uint32_t location = 0;
    const std::uint16_t size = index_to_location->GetGlyph(g, header, location);
    bool added = false;
    if (size != 0) {
      const int componentWidth =
          Scaled(g < horizontal_metrix_table->NumberOfMetrics ? advance(g)
                                                              : windows_metrix->AvgCharWidth());
      for (std::uint16_t component : glyph_table->CheckGlyph(font, location, size))
        if (!(collate && (!decompose || Contains(component)))) AddGlyph(component, componentWidth);
      if (!(collate && Contains(g))) {
        AddGlyph(g, Scaled(advance(g)));
        added = true;
      }
    } else if (!Contains(g)) {
      // A glyph without an outline, such as a space, still needs a width. It is listed once at
      // most, whatever `collate` says.
      const int width =
          c == 0x0667 ? 0 : Scaled(location != 0 ? advance(g) : windows_metrix->AvgCharWidth());
      AddGlyph(g, width);
      added = true;
    }
    if (useKerning && added && i + 1 < usedGlyphs.size() && kerning_table) {
      const std::uint16_t n = glyphOf(usedGlyphs[i + 1]);
      // The last width is that of `g`, which was added after its components; `added` makes sure of
      // it. The pair's key has the next glyph in its upper 16 bits: 5 following 3 gives
      // 0x00050003.
      GlyphWidths.back() -= Scaled(kerning_table->get_Item(std::uint32_t(n) << 16 | g));
    }
  }
}

// Builds the subset inside the face's own buffer: the new glyf, loca, hmtx and cmap data go to the
// end of a copy, the kept tables are saved from the copy to the front of the buffer, and the
// directory and the sum of the whole follow.
QByteArray TrueTypeFont::PackFont(bool uniscribe) {
  const TTFBuffer& font = beginfile_ptr;
  if (!glyph_table) throw ETrueTypeError("Glyph table not found");
  std::vector<TrueTypeTable*> byOffset;
  for (const auto& table : ListOfTables) byOffset.push_back(table.get());
  std::stable_sort(
      byOffset.begin(), byOffset.end(),
      [](const TrueTypeTable* a, const TrueTypeTable* b) { return a->offset() < b->offset(); });

  // Every table is written from a copy of the face's bytes, with the
  // compacted glyphs and their locations appended to it: in a damaged file
  // tables may lie over each other or over the directory, and writing one in
  // place would overwrite another.
  QByteArray copy(reinterpret_cast<const char*>(font.Data()), qsizetype(font.Size()));
  const auto appendTo = [&copy](TrueTypeTable* table, const QByteArray& bytes) {
    // The offset is the copy's end before the bytes are added, and it counts within the copy. A
    // table's old data must have been read by then.
    table->SetOffset(std::uint32_t(copy.size()));
    table->SetLength(std::uint32_t(bytes.size()));
    copy.append(bytes);
  };

  // Kept glyphs keep their numbers, data and metrics, every other glyph
  // becomes empty, without width. The missing glyph (0) is always kept.
  std::sort(ListOfUsedGlyphs.begin(), ListOfUsedGlyphs.end());
  BuildGlyphIndexList(ListOfUsedGlyphs, uniscribe, true, true, true);
  // A copy is sorted, because Indices must keep its order beside GlyphWidths.
  std::vector<std::uint16_t> kept = Indices;
  kept.push_back(0);
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  const TTFFontHeader& header = font_header->font_header;
  const int format = header.indexToLocFormat;
  if (format != 0 && format != 1) throw ETrueTypeError("Unknown IndexToLoc value");
  std::vector<std::uint32_t>& loca = index_to_location->Entries;
  // The short format stores half of each offset: 100 is written as 50.
  const auto locaValue = [&](std::uint32_t offset) { return format == 0 ? offset / 2 : offset; };
  QByteArray glyphs;
  std::size_t next = 0;
  for (std::uint16_t g : kept) {
    if (std::size_t(g) + 1 >= loca.size()) continue;
    std::uint32_t location = 0;
    // Has to come before the entries up to `g` are rewritten. As `kept` ascends, the entries for
    // `g` and the one after it still hold their old values here.
    const std::uint16_t size = index_to_location->GetGlyph(g, header, location);
    const std::uint8_t* bytes = font.At(std::uint64_t(glyph_table->offset()) + location, size);
    // Entries up to `g` get the present end of the data, so a glyph left out starts and ends at
    // the same place. With glyphs 0 and 3 kept, 20 and 40 bytes long, the long entries read 0, 20,
    // 20, 20, 60: glyphs 1 and 2 are empty.
    for (; next <= g; ++next) loca[next] = locaValue(std::uint32_t(glyphs.size()));
    glyphs.append(reinterpret_cast<const char*>(bytes), size);
  }
  // In a damaged file glyphs can overlap and so add up to more than the table held.
  if (std::uint64_t(glyphs.size()) > glyph_table->length())
    throw ETrueTypeError("TrueType font format error");
  for (; next < loca.size(); ++next) loca[next] = locaValue(std::uint32_t(glyphs.size()));
  QByteArray locations;
  for (const std::uint32_t value : loca) {
    const int bytes = format == 0 ? 2 : 4;
    for (int b = bytes - 1; b >= 0; --b) locations.append(char(value >> (8 * b) & 0xFF));
  }
  appendTo(glyph_table, glyphs);
  appendTo(index_to_location, locations);
  // KeptMetrics reads the table at its old place before appendTo changes the offset.
  if (horizontal_metrix_table) appendTo(horizontal_metrix_table, KeptMetrics(kept));
  if (cmap_table) appendTo(cmap_table, EmptyCharacterMap());

  // Move the kept tables towards the start in the order they lay, and give
  // each its checksum there.
  std::erase_if(byOffset, [](const TrueTypeTable* table) { return !KeptInSubset(table->Tag()); });
  const auto tableCount = std::uint16_t(byOffset.size());
  // Made after the last append, since an append may move the copy's bytes.
  const TTFBuffer from(reinterpret_cast<std::uint8_t*>(copy.data()), std::size_t(copy.size()));
  // The data begins behind the directory: 10 tables give 12 + 160 = 172, a multiple of 4, as the
  // loop demands of each following start.
  std::uint32_t running = 12 + 16u * tableCount;
  for (TrueTypeTable* table : byOffset) {
    running = table->Save(from, font, running);
    if (running % 4 != 0) throw ETrueTypeError("Align error");
    // Comes after Save, when the table's offset tells its new place.
    table->SetCheckSum(TableChecksum(*table));
  }

  // The subset holds TrueType outlines and says so, whatever version the
  // face carried (a collection's member may carry any value, and a reader
  // of the subset alone refuses an unknown one).
  font.PutU32(0, 0x00010000);
  // Ends as the exponent of the largest power of two not above the count: 10 tables give 3, a
  // search range of 16 * 8 = 128 and a range shift of 160 - 128 = 32.
  std::uint16_t selector = 0;
  while ((2u << selector) <= tableCount) ++selector;
  const auto searchRange = std::uint16_t(16u << selector);
  font.PutU16(4, tableCount);
  font.PutU16(6, searchRange);
  font.PutU16(8, selector);
  font.PutU16(10, std::uint16_t(16u * tableCount - searchRange));
  // The data stays in file order; the directory alone is sorted by tag, as readers may search it
  // by halves.
  std::vector<TrueTypeTable*> byTag = byOffset;
  std::sort(byTag.begin(), byTag.end(),
            [](const TrueTypeTable* a, const TrueTypeTable* b) { return a->Tag() < b->Tag(); });
  std::uint32_t descriptor = 12;
  for (const TrueTypeTable* table : byTag) descriptor = table->StoreDescriptor(font, descriptor);

  // This adjustment brings the sum of the whole file to the constant the format lays down. The sum
  // covers the directory and the tables, so it comes after all other writing.
  font_header->SaveFontHeader(font, 0xB1B0AFBAu - CalcChecksum(font, 0, running));
  return QByteArray(reinterpret_cast<const char*>(font.At(0, running)), running);
}

// Gives an hmtx of the old length in which glyphs not kept read as zero, so that the others keep
// their positions.
QByteArray TrueTypeFont::KeptMetrics(const std::vector<std::uint16_t>& kept) const {
  const TTFBuffer& font = beginfile_ptr;
  const HorizontalMetrixClass& table = *horizontal_metrix_table;
  QByteArray metrics(qsizetype(table.length()), '\0');
  const std::uint8_t* source = font.At(table.offset(), table.length());
  // Full records (advance and side bearing) for the first glyphs, then side
  // bearings alone.
  const std::uint64_t records = 4ull * std::uint64_t(table.NumberOfMetrics);
  for (const std::uint16_t g : kept) {
    // With 100 full records, glyph 5 has 4 bytes at 20 and glyph 103 has 2 bytes at 400 + 6 = 406.
    const std::uint64_t at =
        g < table.NumberOfMetrics ? 4ull * g : records + 2ull * (g - table.NumberOfMetrics);
    const std::uint64_t size = g < table.NumberOfMetrics ? 4 : 2;
    if (at + size <= table.length())
      std::memcpy(metrics.data() + at, source + at, std::size_t(size));
  }
  return metrics;
}

// Lists one glyph by number, without components or kerning. A glyph without an outline is left out
// unless it is number 3, which gets the average width.
void TrueTypeFont::ParseSingleGlyph(std::uint16_t idx) {
  std::uint32_t location = 0;
  const std::uint16_t size = index_to_location->GetGlyph(idx, font_header->font_header, location);
  if (size == 0) {
    if (idx == 3 && !Contains(idx)) AddGlyph(idx, Scaled(windows_metrix->AvgCharWidth()));
  } else if (!Contains(idx)) {
    AddGlyph(idx, Scaled(horizontal_metrix_table->GetItem(idx).advanceWidth) - 2);
  }
}

int TrueTypeFont::get_GlyphWidth(std::uint16_t glyph) const {
  const auto at = std::find(Indices.begin(), Indices.end(), glyph);
  return at == Indices.end() ? 0 : GlyphWidths[std::size_t(at - Indices.begin())];
}

// `id` is a name ID of the name table: 1 for the family, 3 for the unique identifier, 4 for the
// full name. Without a name table the result is empty.
rtl::String TrueTypeFont::NameRecord(int id, const rtl::String& preferred) const {
  rtl::String out;
  if (name_table) name_table->IsHasFontName(id, preferred, out);
  return out;
}

rtl::String TrueTypeFont::FamilyName() const { return NameRecord(1, rtl::String()); }

rtl::String TrueTypeFont::FullName(const rtl::String& preferred) const {
  return NameRecord(4, preferred);
}

// --- TrueTypeCollection ---

TrueTypeCollection::TrueTypeCollection() = default;
TrueTypeCollection::~TrueTypeCollection() = default;

void TrueTypeCollection::Initialize(const QByteArray& fontData) {
  // The old faces go first, as they look into FData, which is replaced next.
  fonts_collection.clear();
  FData = fontData;
  // QByteArray shares its bytes between copies, and the faces write through a plain pointer, so
  // the collection needs bytes of its own.
  FData.detach();
  const TTFBuffer buffer(reinterpret_cast<std::uint8_t*>(FData.data()), std::size_t(FData.size()));
  if (FData.size() < 4) throw ETrueTypeError("TrueType font format error");
  const std::uint32_t magic = buffer.U32(0);
  if (magic == 0x00010000) {
    fonts_collection.push_back(std::make_unique<TrueTypeFont>(buffer, 0, ChecksumFaultAction_Warn));
  } else if (magic == TTFTag("ttcf")) {
    const std::uint32_t version = buffer.U32(4);
    if (version != 0x00010000 && version != 0x00020000)
      throw ETrueTypeError("Unknown font collection version");
    const std::uint32_t count = buffer.U32(8);
    buffer.Check(12, 4ull * count);
    for (std::uint32_t i = 0; i < count; ++i)
      fonts_collection.push_back(
          std::make_unique<TrueTypeFont>(buffer, buffer.U32(12 + 4 * i), ChecksumFaultAction_Warn));
  } else if (magic != TTFTag("OTTO")) {
    // An OTTO file, OpenType with CFF outlines, does not come here: it leaves the list empty, and
    // LoadFont then returns null.
    throw ETrueTypeError("TrueType font format error");
  }
}

// Returns the first face whose full or family name equals the wanted name with its style words;
// that face has just been prepared. Without a match the first face is returned, with the wanted
// and the found name in FSubstitutionName. Null means there are no faces.
TrueTypeFont* TrueTypeCollection::LoadFont(const rtl::String& name, bool bold, bool italic) {
  if (fonts_collection.empty()) return nullptr;
  const std::vector<std::uint32_t> skip = DefaultSkipList();
  rtl::String search = name;
  bool aliased = false;
  for (const auto& [alias, face] : kFaceAliases)
    if (name == QString::fromUtf16(alias)) {
      search = QString::fromUtf16(face);
      aliased = true;
      break;
    }
  // An alias already stands for a complete face name, so no style words are added to it.
  if (!aliased) {
    if (bold) search += " Bold";
    if (italic) search += " Italic";
  }
  rtl::String preferred;
  for (const auto& face : fonts_collection) {
    face->PrepareFont(skip);
    preferred = face->NameRecord(4, preferred);
    if (preferred == search) return face.get();
    preferred = face->NameRecord(1, preferred);
    if (preferred == search) return face.get();
  }
  TrueTypeFont* first = fonts_collection.front().get();
  first->FSubstitutionName = search + " - " + first->FullName();
  return first;
}

void TrueTypeCollection::PackFont(TrueTypeFont* ttf, const std::vector<std::uint32_t>& usedAlphabet,
                                  QByteArray& result) {
  // The numbers join those added by earlier calls. They are glyph numbers, hence the true passed
  // below.
  for (std::uint32_t glyph : usedAlphabet) ttf->AddCharacterToKeepList(glyph);
  result = ttf->PackFont(true);
}

// Compares name record 3 and throws when no face fits, where LoadFont falls back on the first. A
// face has names to compare only once it has been prepared.
TrueTypeFont* TrueTypeCollection::get_Item(const rtl::String& familyName) {
  rtl::String preferred;
  for (const auto& face : fonts_collection) {
    preferred = face->NameRecord(3, preferred);
    if (preferred == familyName) return face.get();
  }
  throw ETrueTypeError("Font not found in collection");
}

}  // namespace rpt
