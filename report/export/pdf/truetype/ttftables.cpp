/*
 * Turns the tables of a TrueType font into typed objects, answers lookups for characters, glyph
 * positions, widths, kerning and names, and writes tables out again for a packed font. A table
 * starts from its 16-byte directory entry, Load checks its extent and takes what it needs from the
 * buffer, and Save puts the bytes at a new place. Save also updates the shared `entry`, so
 * StoreDescriptor has to come after it to record the new offset and length. Some tables lean on
 * others: the glyph locations need the loaded font header, and the horizontal metrics need their
 * count set before Load. Malformed data ends in ETrueTypeError.
 */
#include "report/export/pdf/truetype/ttftables.h"

#include <algorithm>
#include <cstring>

namespace rpt {

// Tests the offset first so that the subtraction cannot wrap below zero, and never adds the two
// values, which could overflow. With 100 bytes, offset 98 and count 4 fail because 4 > 2, while
// offset 100 with count 0 passes.
void TTFBuffer::Check(std::uint64_t offset, std::uint64_t count) const {
  if (offset > FSize || count > FSize - offset)
    throw ETrueTypeError("TrueType table outside the font data");
}

// TrueType stores numbers high byte first, so values are put together byte by byte, whatever the
// byte order of the machine or the alignment of the offset.
std::uint16_t TTFBuffer::U16(std::uint64_t offset) const {
  const std::uint8_t* p = At(offset, 2);
  return std::uint16_t(p[0] << 8 | p[1]);
}

std::uint32_t TTFBuffer::U32(std::uint64_t offset) const {
  const std::uint8_t* p = At(offset, 4);
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void TTFBuffer::PutU16(std::uint64_t offset, std::uint16_t value) const {
  std::uint8_t* p = At(offset, 2);
  p[0] = std::uint8_t(value >> 8);
  p[1] = std::uint8_t(value);
}

void TTFBuffer::PutU32(std::uint64_t offset, std::uint32_t value) const {
  std::uint8_t* p = At(offset, 4);
  // The shift runs 24, 16, 8, 0, which puts the highest byte first.
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(value >> (24 - 8 * i));
}

// Sums the range as big-endian 32-bit words, letting the sum wrap modulo 2^32 as the format
// defines it.
std::uint32_t TTF_Helpers::CalcChecksum(const TTFBuffer& buffer, std::uint32_t offset,
                                        std::uint32_t length) {
  const std::uint8_t* p = buffer.At(offset, length);
  std::uint32_t sum = 0;
  std::uint32_t i = 0;
  for (; i + 4 <= length; i += 4)
    sum += std::uint32_t(p[i]) << 24 | std::uint32_t(p[i + 1]) << 16 |
           std::uint32_t(p[i + 2]) << 8 | p[i + 3];
  // One to three leftover bytes count as a word filled up with zeros on the right. For the six
  // bytes 00 01 00 00 00 02 the sum is 0x00010000 + 0x00020000 = 0x00030000.
  std::uint32_t last = 0;
  for (int shift = 24; i < length; ++i, shift -= 8) last |= std::uint32_t(p[i]) << shift;
  return sum + last;
}

// --- TrueTypeTable ---

TrueTypeTable::TrueTypeTable(const TTFBuffer& font, std::uint32_t entryOffset) {
  // Only copies the directory entry; whether offset and length lie inside the font is tested
  // later, by Load.
  entry.tag = font.U32(entryOffset);
  entry.checkSum = font.U32(entryOffset + 4);
  entry.offset = font.U32(entryOffset + 8);
  entry.length = font.U32(entryOffset + 12);
}

TrueTypeTable::~TrueTypeTable() = default;

rtl::String TrueTypeTable::TAGLINE() const {
  rtl::String tag;
  // The tag holds four characters, the first in the highest byte: 0x68656164 gives "head".
  for (int shift = 24; shift >= 0; shift -= 8) tag += QChar::fromLatin1(char(entry.tag >> shift));
  return tag;
}

// Returns the position after the 16 bytes written, so that calls can be chained to fill a
// directory. The checksum goes out as it stands in `entry`; nothing is recalculated here.
std::uint32_t TrueTypeTable::StoreDescriptor(const TTFBuffer& font,
                                             std::uint32_t descriptorOffset) const {
  font.PutU32(descriptorOffset, entry.tag);
  font.PutU32(descriptorOffset + 4, entry.checkSum);
  font.PutU32(descriptorOffset + 8, entry.offset);
  font.PutU32(descriptorOffset + 12, entry.length);
  return descriptorOffset + 16;
}

void TrueTypeTable::CheckExtent(const TTFBuffer& font, std::uint32_t minimum) const {
  // The extent is tested before the minimum, so a table that passes can be read up to `minimum`
  // bytes from its start without leaving its own data.
  font.Check(entry.offset, entry.length);
  if (entry.length < minimum) throw ETrueTypeError("TrueType table " + TAGLINE() + " is too short");
}

void TrueTypeTable::Load(const TTFBuffer& font) { font.Check(entry.offset, entry.length); }

// Copies the table unchanged from `from`, where entry.offset still has to point, into `font`, and
// returns where the next table may start.
std::uint32_t TrueTypeTable::Save(const TTFBuffer& from, const TTFBuffer& font,
                                  std::uint32_t offset) {
  const std::uint32_t padded = Padded(entry.length);
  // An empty table has nothing to copy, only its place to take.
  if (padded > 0) {
    std::uint8_t* target = font.At(offset, padded);
    std::memcpy(target, from.At(entry.offset, entry.length), entry.length);
    // The fill bytes are zeroed so that old buffer contents do not end up in the saved font or in
    // a checksum taken over the padding.
    std::memset(target + entry.length, 0, padded - entry.length);
  }
  // Changed only after the copy, which reads from the old offset. From here on `entry` describes
  // the table's place in the target buffer.
  entry.offset = offset;
  return offset + padded;
}

// --- cmap ---

void CmapTableClass::LoadCmapTable(const TTFBuffer& font) {
  CheckExtent(font, 4);
  const std::uint32_t base = entry.offset;
  const std::uint16_t records = font.U16(base + 2);
  // Signed and wider than the 32-bit offsets in the records, so -1 can mean "no match" without
  // clashing with a real offset.
  std::int64_t chosen = -1;
  if (!Inside(base, 4 + 8ull * records)) throw ETrueTypeError("TrueType font format error");
  for (std::uint32_t i = 0; i < records; ++i) {
    const std::uint32_t record = base + 4 + 8 * i;
    // Platform 3 with encoding 1 is the Windows Unicode map. The loop does not stop at a match, so
    // the last such record wins.
    if (font.U16(record) == 3 && font.U16(record + 2) == 1) chosen = font.U32(record + 4);
  }
  segment_count = 0;
  endCount.clear();
  startCount.clear();
  idDelta.clear();
  idRangeOffset.clear();
  GlyphIndexArray.clear();
  // Without a Windows Unicode map the segment list stays empty, and GetGlyphIndex then answers 0,
  // the missing glyph, for every character.
  if (chosen < 0) return;
  const std::uint64_t sub = base + std::uint64_t(chosen);
  if (!Inside(sub, 4)) throw ETrueTypeError("TrueType font format error");
  switch (font.U16(sub)) {
    case 0:
      throw ETrueTypeError("TO DO: ByteEncoding cmap format not implemented");
    case 2:
      throw ETrueTypeError("TO DO: HighByteMapping cmap format not implemented");
    case 6:
      throw ETrueTypeError("TO DO: TrimmedTable cmap format not implemented");
    case 4:
      break;
    default:
      // Other formats are not an error: the map is left empty, as when no record matched.
      return;
  }
  const std::uint16_t subLength = font.U16(sub + 2);
  if (!Inside(sub, subLength)) throw ETrueTypeError("TrueType font format error");
  // The file stores twice the number of segments.
  segment_count = font.U16(sub + 6) / 2;
  // The fixed part is 14 header bytes, a 2-byte pad and four arrays of 2 bytes per segment. Three
  // segments therefore need 16 + 24 = 40 bytes.
  if (16 + 8ull * std::uint64_t(segment_count) > subLength)
    throw ETrueTypeError("TrueType font format error");
  std::uint64_t at = sub + 14;
  // Reads one array of segment_count words and leaves `at` behind it. The calls below share that
  // cursor, so they must stay in the order in which the arrays lie in the file.
  const auto words = [&](auto& into) {
    into.resize(std::size_t(segment_count));
    for (int i = 0; i < segment_count; ++i, at += 2)
      into[i] = static_cast<std::remove_reference_t<decltype(into[0])>>(font.U16(at));
  };
  words(endCount);
  at += 2;  // reserved pad
  words(startCount);
  words(idDelta);
  words(idRangeOffset);
  // Whatever remains of the subtable is the glyph array that idRangeOffset points into; an odd
  // last byte is ignored.
  for (; at + 2 <= sub + subLength; at += 2) GlyphIndexArray.push_back(font.U16(at));
}

// Relies on the segments being sorted by endCount, as format 4 requires: the first one ending at
// or after `ch` is the only one that can hold it. If it starts after `ch`, the character falls in
// a gap and gets glyph 0.
std::uint16_t CmapTableClass::GetGlyphIndex(std::uint16_t ch) const {
  for (int i = 0; i < segment_count; ++i) {
    if (endCount[i] < ch) continue;
    if (ch < startCount[i]) return 0;
    // The sum is cut to 16 bits, so a delta can also move down: character 65 with delta -29 gives
    // glyph 36.
    if (idRangeOffset[i] == 0) return std::uint16_t(ch + idDelta[i]);
    // idRangeOffset counts bytes from its own position in the file, so the words from there to the
    // end of that array are subtracted to get an index into GlyphIndexArray. With three segments,
    // i = 1, an offset of 4 and the sixth character of the segment, this is 2 + 5 - 2 = 5.
    const std::int64_t index =
        std::int64_t(idRangeOffset[i] / 2) + (ch - startCount[i]) - (segment_count - i);
    if (index < 0 || index >= std::int64_t(GlyphIndexArray.size())) return 0;
    const std::uint16_t v = GlyphIndexArray[std::size_t(index)];
    // A stored 0 means the missing glyph and must not be shifted by the delta into some other
    // glyph.
    return v == 0 ? 0 : std::uint16_t(v + idDelta[i]);
  }
  return 0;
}

// --- head ---

void FontHeaderClass::Load(const TTFBuffer& font) {
  CheckExtent(font, 54);
  const std::uint32_t o = entry.offset;
  TTFFontHeader& h = font_header;
  h.version = font.U32(o);
  h.revision = font.U32(o + 4);
  h.checkSumAdjustment = font.U32(o + 8);
  h.magicNumber = font.U32(o + 12);
  h.flags = font.U16(o + 16);
  h.unitsPerEm = font.U16(o + 18);
  h.CreatedDateTime = std::uint64_t(font.U32(o + 20)) << 32 | font.U32(o + 24);
  h.ModifiedDateTime = std::uint64_t(font.U32(o + 28)) << 32 | font.U32(o + 32);
  h.xMin = font.I16(o + 36);
  h.yMin = font.I16(o + 38);
  h.xMax = font.I16(o + 40);
  h.yMax = font.I16(o + 42);
  h.macStyle = font.U16(o + 44);
  h.lowestRecPPEM = font.U16(o + 46);
  h.fontDirectionHint = font.I16(o + 48);
  h.indexToLocFormat = font.I16(o + 50);
  h.glyphDataFormat = font.I16(o + 52);
  // Glyph coordinates and widths are measured in fractions of the em, so a zero here would leave
  // them without a scale.
  if (h.unitsPerEm == 0) throw ETrueTypeError("TrueType font header has no units per em");
  // The head checksum is defined with this field taken as zero, so it is cleared in the buffer
  // itself. Loading therefore changes the font bytes; the value read stays in font_header.
  font.PutU32(o + 8, 0);
}

// Writes through entry.offset, so for a packed font the table must already have been saved to its
// new place.
void FontHeaderClass::SaveFontHeader(const TTFBuffer& font, std::uint32_t checkSum) {
  font_header.checkSumAdjustment = checkSum;
  font.PutU32(entry.offset + 8, checkSum);
}

// --- glyf ---

void GlyphTableClass::Load(const TTFBuffer& font) { font.Check(entry.offset, entry.length); }

// Returns the glyph numbers a composite glyph is built from, or an empty list for a simple or
// empty glyph. Components that are composites themselves are not followed; the caller has to ask
// again for each one.
std::vector<std::uint16_t> GlyphTableClass::CheckGlyph(const TTFBuffer& font,
                                                       std::uint32_t glyphOffset,
                                                       std::uint32_t glyphSize) const {
  std::vector<std::uint16_t> components;
  const std::uint64_t start = std::uint64_t(entry.offset) + glyphOffset;
  // A negative contour count marks a composite glyph. A glyph without an outline, such as a space,
  // has size 0 and not even that count to read.
  if (glyphSize < 2 || font.I16(start) >= 0) return components;
  const std::uint64_t end = start + glyphSize;
  // Skips the contour count and the four bounding box values, 2 bytes each.
  std::uint64_t at = start + 10;
  std::uint16_t flags;
  do {
    if (at + 4 > end) throw ETrueTypeError("TrueType composite glyph runs past its data");
    flags = font.U16(at);
    components.push_back(font.U16(at + 2));
    at += 4;
    // Bit 0x0001 means the two arguments are words instead of bytes. The transform after them
    // takes 2 bytes for one scale, 4 for separate x and y scales and 8 for a full matrix; a wrong
    // step here would read the next component from the middle of this one.
    at += (flags & 0x0001) ? 4 : 2;
    if (flags & 0x0008)
      at += 2;
    else if (flags & 0x0040)
      at += 4;
    else if (flags & 0x0080)
      at += 8;
  } while (flags & 0x0020);
  return components;
}

// --- GSUB ---

void GlyphSubstitutionClass::Load(const TTFBuffer& font) {
  CheckExtent(font, 10);
  // Only the header is taken: the version and the offsets of the three lists, whose contents are
  // not parsed.
  header.Version = font.U32(entry.offset);
  header.ScriptList = font.U16(entry.offset + 4);
  header.FeatureList = font.U16(entry.offset + 6);
  header.LookupList = font.U16(entry.offset + 8);
}

// --- hhea ---

void HorizontalHeaderClass::Load(const TTFBuffer& font) {
  CheckExtent(font, 36);
  std::memcpy(horizontal_header.data(), font.At(entry.offset, 36), 36);
}

std::uint32_t HorizontalHeaderClass::Save(const TTFBuffer&, const TTFBuffer& font,
                                          std::uint32_t offset) {
  // Writes the copy taken by Load, so the source buffer is not needed any more.
  std::memcpy(font.At(offset, 36), horizontal_header.data(), 36);
  entry.offset = offset;
  return offset + entry.length;
}

std::uint16_t HorizontalHeaderClass::numberOfHMetrics() const {
  // The count is the last field of the 36-byte header, which Load has made sure is there.
  return std::uint16_t(horizontal_header[34] << 8 | horizontal_header[35]);
}

// --- hmtx ---

void HorizontalMetrixClass::Load(const TTFBuffer& font) {
  CheckExtent(font, std::uint32_t(4 * NumberOfMetrics));
  // A count of 0 passes the extent test above, and would leave GetItem without a last record to
  // fall back on.
  if (NumberOfMetrics <= 0) throw ETrueTypeError("TrueType font has no horizontal metrics");
  MetrixTable.resize(std::size_t(NumberOfMetrics));
  for (int i = 0; i < NumberOfMetrics; ++i) {
    MetrixTable[i].advanceWidth = font.U16(entry.offset + 4u * i);
    MetrixTable[i].lsb = font.I16(entry.offset + 4u * i + 2);
  }
}

longHorMetric HorizontalMetrixClass::GetItem(int index) const {
  if (MetrixTable.empty()) return {};
  if (index >= 0 && index < NumberOfMetrics) return MetrixTable[std::size_t(index)];
  // A font may list fewer metrics than glyphs, the rest sharing the last advance width, as in
  // fixed-pitch faces. With 3 records, glyph 10 gets record 2.
  return MetrixTable.back();
}

// --- loca ---

void IndexToLocationClass::LoadIndexToLocation(const TTFBuffer& font, const TTFFontHeader& header) {
  font.Check(entry.offset, entry.length);
  Entries.clear();
  // The entries are kept as stored, so short ones are still half the real offset; GetGlyph doubles
  // them.
  if (header.indexToLocFormat == 0) {
    for (std::uint32_t i = 0; i < entry.length / 2; ++i)
      Entries.push_back(font.U16(entry.offset + 2 * i));
  } else if (header.indexToLocFormat == 1) {
    for (std::uint32_t i = 0; i < entry.length / 4; ++i)
      Entries.push_back(font.U32(entry.offset + 4 * i));
  } else {
    throw ETrueTypeError("Unsupported Index to Location format");
  }
}

// Returns the size of the glyph's data and sets `location` to its offset within the glyph table.
// Size 0 means an empty glyph, an index out of range or entries in descending order.
std::uint16_t IndexToLocationClass::GetGlyph(int index, const TTFFontHeader& header,
                                             std::uint32_t& location) const {
  location = 0;
  // A glyph ends where the next one starts, so n glyphs need n + 1 entries and the last entry is
  // only an end mark.
  if (index < 0 || std::size_t(index) + 1 >= Entries.size()) return 0;
  const std::uint32_t a = Entries[std::size_t(index)], b = Entries[std::size_t(index) + 1];
  if (b < a) return 0;
  if (header.indexToLocFormat == 0) {
    // Short entries count 2-byte units: 10 and 25 give location 20 and size 30.
    location = 2 * a;
    return std::uint16_t(2 * (b - a));
  }
  if (header.indexToLocFormat == 1) {
    location = a;
    return std::uint16_t(b - a);
  }
  return 0;
}

// --- kern ---

std::int16_t KerningSubtableClass::get_Item(std::uint32_t key) const {
  const auto found = zero_pairs.find(key);
  // A pair that is not listed needs no adjustment, hence 0 and not an error.
  return found == zero_pairs.end() ? 0 : found->second;
}

void KerningTableClass::Load(const TTFBuffer& font) {
  CheckExtent(font, 4);
  kerning_table_header.Version = font.U16(entry.offset);
  kerning_table_header.nTables = font.U16(entry.offset + 2);
  kerning_subtables_collection.clear();
  std::uint64_t at = entry.offset + 4;
  const std::uint64_t end = std::uint64_t(entry.offset) + entry.length;
  // Bounded by the end of the table as well as by the stated count, so a count that is too high
  // only ends the loop early.
  for (int t = 0; t < kerning_table_header.nTables && at + 6 <= end; ++t) {
    KerningSubtableClass sub;
    // The first three words, in this order, as the kerning table was always read.
    sub.common_header.Coverage = font.U16(at);
    sub.common_header.Length = font.U16(at + 2);
    sub.common_header.Version = font.U16(at + 4);
    if (sub.common_header.Coverage == 1) {
      sub.format_zero.entrySelector = font.U16(at + 6);
      sub.format_zero.nPairs = font.U16(at + 8);
      sub.format_zero.rangeShift = font.U16(at + 10);
      sub.format_zero.searchRange = font.U16(at + 12);
      for (std::uint32_t i = 0; i < sub.format_zero.nPairs; ++i) {
        const std::uint64_t pair = at + 8 + 6u * i;
        sub.zero_pairs.emplace(font.U32(pair), font.I16(pair + 4));
      }
    }
    // Taken before `sub` is moved into the list, since it is needed afterwards to step on.
    const std::uint16_t length = sub.common_header.Length;
    kerning_subtables_collection.push_back(std::move(sub));
    if (length == 0) break;  // a zero length would never move on
    at += length;
  }
}

std::int16_t KerningTableClass::get_Item(std::uint32_t key) const {
  return kerning_subtables_collection.empty() ? 0
                                              : kerning_subtables_collection.front().get_Item(key);
}

// --- name ---

void NameTableClass::Load(const TTFBuffer& font) {
  CheckExtent(font, 6);
  const std::uint8_t* p = font.At(entry.offset, entry.length);
  // Keeps its own copy, so names can still be looked up after the font buffer has been changed.
  FBytes.assign(p, p + entry.length);
  const TTFBuffer own(FBytes.data(), FBytes.size());
  name_header.TableVersion = own.U16(0);
  name_header.Count = own.U16(2);
  name_header.stringOffset = own.U16(4);
  // Makes sure all the 12-byte records after the 6-byte header are there, so the lookup loop can
  // read them without failing.
  own.Check(6, 12u * name_header.Count);
}

// Looks for name `id` on the platform in FPlatform and stops at the first usable record when
// `preferred` is empty, otherwise at the one equal to it in any letter case. If none is equal,
// `out` holds the last usable record and the result is still true, so a caller who needs an exact
// match must compare.
bool NameTableClass::IsHasFontName(int id, const rtl::String& preferred, rtl::String& out) const {
  out.clear();
  // The buffer class takes a writable pointer; the cast is only for that, as nothing is written
  // here.
  const TTFBuffer own(const_cast<std::uint8_t*>(FBytes.data()), FBytes.size());
  bool found = false;
  for (std::uint32_t i = 0; i < name_header.Count; ++i) {
    const std::uint32_t record = 6 + 12 * i;
    const std::uint16_t platform = own.U16(record);
    const std::uint16_t encoding = own.U16(record + 2);
    const std::uint16_t nameId = own.U16(record + 6);
    const std::uint16_t length = own.U16(record + 8);
    const std::uint64_t text = std::uint64_t(name_header.stringOffset) + own.U16(record + 10);
    // A record whose text runs past the table is passed over, so one bad entry does not hide the
    // other names.
    if (platform != FPlatform || (nameId & 0xFF) != id || text + length > FBytes.size()) continue;
    if (platform == 3 || platform == 0) {
      if (platform == 3 && encoding != 1) continue;
      const std::uint8_t* p = own.At(text, length);
      rtl::String s;
      // Names on these platforms are big-endian UTF-16, so two bytes make one QChar; an odd last
      // byte is dropped.
      for (int k = 0; k + 1 < length; k += 2) s += QChar(char16_t(p[k] << 8 | p[k + 1]));
      out = s;
    } else if (platform == 1) {
      out = QString::fromUtf8(reinterpret_cast<const char*>(own.At(text, length)), length);
      // A closing NUL would make the comparison with `preferred` fail.
      if (out.endsWith(QChar(0))) out.chop(1);
    } else {
      continue;
    }
    found = true;
    if (preferred.isEmpty() || out.compare(preferred, Qt::CaseInsensitive) == 0) break;
  }
  return found;
}

rtl::String NameTableClass::get_Item(int id) const {
  rtl::String out;
  IsHasFontName(id, rtl::String(), out);
  return out;
}

// --- post ---

void PostScriptClass::Load(const TTFBuffer& font) {
  font.Check(entry.offset, entry.length);
  header.fill(0);
  // A shorter table is accepted; the fields it lacks stay zero.
  const std::uint32_t n = std::min<std::uint32_t>(entry.length, 32);
  std::memcpy(header.data(), font.At(entry.offset, n), n);
}

std::uint32_t PostScriptClass::Save(const TTFBuffer&, const TTFBuffer& font, std::uint32_t offset) {
  // Sets the version to 3.0, the form without glyph names, so the 32-byte header alone is a
  // complete table.
  header[0] = 0;
  header[1] = 3;
  header[2] = header[3] = 0;
  std::memcpy(font.At(offset, 32), header.data(), 32);
  entry.offset = offset;
  // The original may have been longer because of its glyph names, so the length has to shrink
  // before the descriptor is stored.
  entry.length = 32;
  return offset + 32;
}

// --- maxp ---

void MaximumProfileClass::Load(const TTFBuffer& font) {
  CheckExtent(font, 6);
  const std::uint8_t* p = font.At(entry.offset, entry.length);
  profile.assign(p, p + entry.length);
}

std::uint32_t MaximumProfileClass::Save(const TTFBuffer&, const TTFBuffer& font,
                                        std::uint32_t offset) {
  std::memcpy(font.At(offset, profile.size()), profile.data(), profile.size());
  entry.offset = offset;
  return offset + entry.length;
}

std::uint16_t MaximumProfileClass::numGlyphs() const {
  // Reads bytes 4 and 5, which is why Load insists on at least 6; before Load the vector has
  // nothing to index.
  return std::uint16_t(profile[4] << 8 | profile[5]);
}

// --- OS/2 ---

void OS2WindowsMetricsClass::Load(const TTFBuffer& font) {
  CheckExtent(font, 4);
  const std::uint8_t* p = font.At(entry.offset, entry.length);
  win_metrix.assign(p, p + entry.length);
  // Older versions of this table are shorter. The zeros let Word read later fields as 0, while
  // entry.length keeps the real size.
  if (win_metrix.size() < 96) win_metrix.resize(96, 0);
}

std::uint32_t OS2WindowsMetricsClass::Save(const TTFBuffer&, const TTFBuffer& font,
                                           std::uint32_t offset) {
  const std::uint32_t padded = Padded(entry.length);
  std::uint8_t* target = font.At(offset, padded);
  std::memset(target, 0, padded);
  // Copies entry.length bytes and not the whole vector, which may have been lengthened by Load.
  std::memcpy(target, win_metrix.data(), entry.length);
  entry.offset = offset;
  return offset + padded;
}

// Does no range check of its own; after Load, offsets up to 94 are within the vector.
std::uint16_t OS2WindowsMetricsClass::Word(std::size_t at) const {
  return std::uint16_t(win_metrix[at] << 8 | win_metrix[at + 1]);
}

// --- prep ---

void PreProgramClass::Load(const TTFBuffer& font) {
  const std::uint8_t* p = font.At(entry.offset, entry.length);
  pre_program.assign(p, p + entry.length);
  // The length itself is raised to the padded size and the program filled with zeros to match, so
  // Save needs no padding step and the descriptor will state the padded length.
  entry.length = Padded(entry.length);
  pre_program.resize(entry.length, 0);
}

std::uint32_t PreProgramClass::Save(const TTFBuffer&, const TTFBuffer& font, std::uint32_t offset) {
  // An empty program has no bytes to copy (and its vector no data pointer).
  if (entry.length > 0)
    std::memcpy(font.At(offset, entry.length), pre_program.data(), entry.length);
  entry.offset = offset;
  return offset + entry.length;
}

}  // namespace rpt
