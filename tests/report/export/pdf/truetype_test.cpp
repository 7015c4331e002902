/*
 * Feeds real, rebuilt and damaged fonts to the TrueType reader and subsetter and compares what
 * comes out with FreeType's reading of the same bytes. Tables splits a font into a map by tag, a
 * test may change an entry, and Assemble writes a font again with new offsets and checksums. Such
 * bytes go through Initialize, LoadFont and PackFont in that order, since each step works on the
 * result of the one before. A packed subset is then read twice: byte by byte for its directory and
 * checksums, and through FreeTypeFace for outlines and advances.
 */
#include <ft2build.h>

#include "report/export/pdf/truetype/ttffont.h"
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <QFile>
#include <map>

namespace rpt {
namespace {

const char* const kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// EXPECT is used because ASSERT cannot return from a function that has a result. A missing font is
// therefore reported with its path and the test goes on with an empty array.
QByteArray ReadFont(const char* path) {
  QFile f(QString::fromLatin1(path));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
  return f.readAll();
}

// Each byte passes through uint8_t first: where char is signed, 0xFF would otherwise widen to
// 0xFFFFFFFF and overwrite the higher bytes. The caller makes sure that at + 3 lies inside the
// array.
std::uint32_t BE32(const QByteArray& b, qsizetype at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}
std::uint16_t BE16(const QByteArray& b, qsizetype at) {
  return std::uint16_t(std::uint8_t(b[at]) << 8 | std::uint8_t(b[at + 1]));
}
// Overwrites four bytes that must already exist. For 0x00010000 the shifts 24, 16, 8 and 0 write
// 00 01 00 00.
void PutBE32(QByteArray& b, qsizetype at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}

// The table checksum of the format: big-endian 32-bit words added with wraparound, which the
// unsigned sum gives by itself.
std::uint32_t WordSum(const QByteArray& b, qsizetype from, qsizetype length) {
  QByteArray padded = b.mid(from, length);
  // The outer % 4 turns a padding of 4 into none: 5 bytes get 3 zeros, 8 bytes get 0.
  padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
  std::uint32_t sum = 0;
  for (qsizetype i = 0; i < padded.size(); i += 4) sum += BE32(padded, i);
  return sum;
}

// The tables of a font file by tag, and a font assembled from such tables
// (directory sorted by tag, data aligned to 4, checksums computed).
std::map<std::uint32_t, QByteArray> Tables(const QByteArray& font, qsizetype base = 0) {
  std::map<std::uint32_t, QByteArray> tables;
  const int n = BE16(font, base + 4);
  for (int i = 0; i < n; ++i) {
    // The directory follows a 12-byte header, in entries of 16 bytes: tag, checksum, offset and
    // length, 4 bytes each.
    const qsizetype e = base + 12 + 16 * i;
    // Offsets count from the start of the whole file, so base is not added here even for a face
    // inside a collection. Two entries with the same tag would leave just the later one in the
    // map.
    tables[BE32(font, e)] = font.mid(BE32(font, e + 8), BE32(font, e + 12));
  }
  return tables;
}

// The map's order gives the sorted directory. base is the position the font will have inside a
// larger file; it goes into the stored offsets but not into the layout of the returned bytes.
QByteArray Assemble(const std::map<std::uint32_t, QByteArray>& tables, std::uint32_t base = 0) {
  // Header and directory get their full size first, so that font.size() is the offset of the next
  // table in the loop. Two tables start at 12 + 32 = 44.
  QByteArray font(12 + 16 * qsizetype(tables.size()), '\0');
  PutBE32(font, 0, 0x00010000);
  font[4] = char(tables.size() >> 8);
  font[5] = char(tables.size());
  int i = 0;
  for (const auto& [tag, data] : tables) {
    const qsizetype e = 12 + 16 * i++;
    PutBE32(font, e, tag);
    QByteArray summed = data;  // the head table is summed without its adjustment
    if (tag == TTFTag("head")) PutBE32(summed, 8, 0);
    PutBE32(font, e + 4, WordSum(summed, 0, summed.size()));
    // Must run before the data is appended, while the size still marks where this table begins.
    PutBE32(font, e + 8, std::uint32_t(font.size()) + base);
    // The length leaves out the padding added below; an empty table gets length 0 and shares its
    // offset with the table after it.
    PutBE32(font, e + 12, std::uint32_t(data.size()));
    font.append(data);
    font.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
  }
  return font;
}

// A second reader, independent of the tested code. It holds its own QByteArray because FreeType
// reads a memory face from the caller's buffer for as long as the face is open.
class FreeTypeFace {
 public:
  explicit FreeTypeFace(const QByteArray& bytes) : FBytes(bytes) {
    FT_Init_FreeType(&FLibrary);
    FError = FT_New_Memory_Face(FLibrary, reinterpret_cast<const FT_Byte*>(FBytes.constData()),
                                FT_Long(FBytes.size()), 0, &FFace);
  }
  ~FreeTypeFace() {
    // A face that failed to open must not be closed; an open one is released before the library it
    // belongs to.
    if (!FError) FT_Done_Face(FFace);
    FT_Done_FreeType(FLibrary);
  }
  // Has to be true before anything is read through Face(), which has no face to point at after a
  // failed load.
  bool Loaded() const { return FError == 0; }
  FT_Face Face() const { return FFace; }
  // Gives 0, the number of the missing glyph, for a character the font does not map.
  unsigned Glyph(char16_t ch) const { return FT_Get_Char_Index(FFace, ch); }
  // Without scaling the advance is in font units, the same units as UnitsPerEm. On failure it
  // stays 0.
  long Advance(unsigned glyph) const {
    FT_Fixed advance = 0;
    FT_Get_Advance(FFace, glyph, FT_LOAD_NO_SCALE, &advance);
    return advance;
  }
  // Outline points of the glyph with its components resolved; -1 on failure.
  int Points(unsigned glyph) const {
    // Unscaled loading needs no character size to be set first. A glyph without an outline, such
    // as the space, gives 0 and so differs from a failed load.
    if (FT_Load_Glyph(FFace, glyph, FT_LOAD_NO_SCALE)) return -1;
    return FFace->glyph->outline.n_points;
  }
  bool IsComposite(unsigned glyph) const {
    // NO_RECURSE leaves a composite glyph as a list of components; without it FreeType would merge
    // them and report a plain outline.
    return FT_Load_Glyph(FFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE) == 0 &&
           FFace->glyph->format == FT_GLYPH_FORMAT_COMPOSITE;
  }

 private:
  QByteArray FBytes;
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
  FT_Error FError = 1;
};

TEST(TrueType, FaceNamesGlyphsAndWidthsAgreeWithFreeType) {
  const QByteArray bytes = ReadFont(kSans);
  TrueTypeCollection collection;
  collection.Initialize(bytes);
  TrueTypeFont* face = collection.LoadFont("Liberation Sans", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->FamilyName(), "Liberation Sans");
  EXPECT_TRUE(face->SubstitutionName().isEmpty());

  const FreeTypeFace ft(bytes);
  ASSERT_TRUE(ft.Loaded());
  const std::u16string text = u"Grain Łąka Жито 15,4%";
  std::vector<std::uint16_t> chars(text.begin(), text.end());
  face->BuildGlyphIndexList(chars, false, false, false, false);
  for (char16_t ch : text) {
    const unsigned glyph = ft.Glyph(ch);
    // Glyph 0 would mean that the font lacks the character, and the comparisons below would then
    // say nothing about it.
    ASSERT_NE(glyph, 0u) << int(ch);
    EXPECT_NE(std::find(face->GlyphIndices().begin(), face->GlyphIndices().end(), glyph),
              face->GlyphIndices().end())
        << int(ch);
    if (ch != u' ') {
      // Widths are in thousandths of the em, cut to a whole number: with 2048 units per em an
      // advance of 1139 gives 1139000 / 2048 = 556.
      EXPECT_EQ(face->get_GlyphWidth(std::uint16_t(glyph)),
                ft.Advance(glyph) * 1000 / face->UnitsPerEm())
          << int(ch);
    }
  }
  // A glyph number as high as 65520 must give width 0 and not the entry of some other glyph.
  EXPECT_EQ(face->get_GlyphWidth(0xFFF0), 0);
}

// A bold request against a regular-only file finds no face: the first face
// stands in, named after the request and the face.
TEST(TrueType, MissingStyleFallsBackToTheFirstFace) {
  TrueTypeCollection collection;
  collection.Initialize(ReadFont(kSans));
  TrueTypeFont* face = collection.LoadFont("Liberation Sans", true, false);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->SubstitutionName(), "Liberation Sans Bold - Liberation Sans");
}

// The subset keeps glyph numbering, the kept outlines and metrics (with the
// components of composite glyphs, and the missing glyph) and drops every
// other outline and width, and the tables a reader does not draw with; the
// layout and the checksums follow the format.
TEST(TrueType, SubsetKeepsUsedOutlinesAndValidLayout) {
  const QByteArray bytes = ReadFont(kSans);
  const FreeTypeFace original(bytes);
  std::map<std::uint32_t, QByteArray> tables = Tables(bytes);
  // Put in by hand so that the check for dropped tables has a signature to miss. The explicit
  // length is needed because the literal begins with a zero byte.
  tables[TTFTag("DSIG")] = QByteArray("\0\0\0\1\0\0\0\0", 8);
  const QByteArray withSignature = Assemble(tables);

  TrueTypeCollection collection;
  collection.Initialize(withSignature);
  TrueTypeFont* face = collection.LoadFont("Liberation Sans", false, false);
  ASSERT_NE(face, nullptr);
  // The first accented letter that this font builds from components; 0 if there is none, and then
  // the composite checks fall away.
  unsigned composite = 0;
  for (char16_t ch : std::u16string(u"ĄąŁłŻżÉéÖö"))
    if (original.IsComposite(original.Glyph(ch))) {
      composite = original.Glyph(ch);
      break;
    }
  std::vector<std::uint32_t> used;
  for (char16_t ch : std::u16string(u"Grain ")) used.push_back(original.Glyph(ch));
  if (composite) used.push_back(composite);
  QByteArray subset;
  collection.PackFont(face, used, subset);
  ASSERT_FALSE(subset.isEmpty());
  EXPECT_LT(subset.size(), bytes.size() / 2) << "only the used outlines are kept";

  const int tableCount = BE16(subset, 4);
  const std::map<std::uint32_t, QByteArray> packedTables = Tables(subset);
  for (const char* tag : {"head", "hhea", "hmtx", "loca", "glyf", "maxp", "OS/2", "post", "name",
                          "cmap", "cvt ", "fpgm", "prep"}) {
    const std::uint32_t t = BE32(QByteArray(tag), 0);
    // The source must have the table first, or its presence or absence in the subset would prove
    // nothing.
    ASSERT_EQ(tables.count(t), 1u) << tag;
    EXPECT_EQ(packedTables.count(t), 1u) << "kept: " << tag;
  }
  for (const char* tag : {"GPOS", "GSUB", "GDEF", "kern", "DSIG"}) {
    EXPECT_EQ(tables.count(BE32(QByteArray(tag), 0)), 1u) << tag;
    EXPECT_EQ(packedTables.count(BE32(QByteArray(tag), 0)), 0u) << "dropped: " << tag;
  }
  // The map merges equal tags, so equal counts also show that no tag is listed twice.
  EXPECT_EQ(tableCount, int(packedTables.size()));
  // With 13 tables the loop ends at power 8 and selector 3, so the header must hold 16 * 8 = 128,
  // 3 and 208 - 128 = 80.
  int power = 1, selector = 0;  // the largest power of two not above the count
  while (power * 2 <= tableCount) {
    power *= 2;
    ++selector;
  }
  EXPECT_EQ(BE16(subset, 6), 16 * power) << "search range for " << tableCount << " tables";
  EXPECT_EQ(BE16(subset, 8), selector);
  EXPECT_EQ(BE16(subset, 10), 16 * tableCount - 16 * power);
  EXPECT_LE(packedTables.at(TTFTag("cmap")).size(), 40) << "the character map maps nothing";
  std::uint32_t previousTag = 0;
  std::uint32_t lowest = ~0u;
  for (int i = 0; i < tableCount; ++i) {
    const qsizetype e = 12 + 16 * i;
    const std::uint32_t tag = BE32(subset, e);
    EXPECT_GT(tag, previousTag) << "directory sorted by tag";
    EXPECT_NE(tag, TTFTag("DSIG"));
    previousTag = tag;
    const std::uint32_t offset = BE32(subset, e + 8), length = BE32(subset, e + 12);
    lowest = std::min(lowest, offset);
    EXPECT_EQ(offset % 4, 0u);
    // Added in qsizetype, since two large 32-bit values could wrap around and look as if they
    // fitted.
    ASSERT_LE(qsizetype(offset) + qsizetype(length), subset.size());
    QByteArray table = subset.mid(offset, length);
    // The adjustment field is written after the table's own checksum is taken, so it counts as
    // zero here, as in Assemble.
    if (tag == TTFTag("head")) PutBE32(table, 8, 0);
    EXPECT_EQ(WordSum(table, 0, table.size()), BE32(subset, e + 4))
        << "checksum of table " << subset.mid(e, 4).toStdString();
  }
  // The first table begins right behind the directory, at 12 + 16 * 13 = 220 for 13 tables.
  EXPECT_EQ(lowest, 12u + 16u * unsigned(tableCount));
  // The head table's adjustment is this constant minus the sum of the file with that field at
  // zero, so a sum that includes the field comes back to the constant.
  EXPECT_EQ(WordSum(subset, 0, subset.size()), 0xB1B0AFBAu);

  const FreeTypeFace packed(subset);
  ASSERT_TRUE(packed.Loaded());
  EXPECT_EQ(packed.Face()->num_glyphs, original.Face()->num_glyphs);
  for (std::uint32_t g : used) {
    EXPECT_EQ(packed.Points(g), original.Points(g)) << g;
    EXPECT_EQ(packed.Advance(g), original.Advance(g)) << g;
  }
  // Z must be neither in the text nor a component of the composite chosen above; a letter built on
  // it, such as Ż, would keep its outline. The expected 0 also shows that the glyph still loads,
  // as a failure gives -1.
  EXPECT_EQ(packed.Points(original.Glyph(u'Z')), 0) << "unused outlines are dropped";
  EXPECT_EQ(packed.Advance(original.Glyph(u'Z')), 0) << "and so are their widths";
  // Glyph 0 was not in the list given to PackFont, so the subsetter has to add it unasked.
  EXPECT_GT(packed.Points(0), 0) << "the missing glyph is kept";
  EXPECT_EQ(packed.Advance(0), original.Advance(0));
  EXPECT_TRUE(composite == 0 || packed.Points(composite) > 0);
}

// Two faces in one collection: the second is found by name and packs into a
// font of its own.
TEST(TrueType, CollectionFindsAndPacksItsSecondFace) {
  const QByteArray sans = ReadFont(kSans), serif = ReadFont(kSerif);
  // The collection header: tag, version 1.0 and a count of 2. The explicit length keeps the zero
  // bytes.
  QByteArray ttc("ttcf\0\1\0\0\0\0\0\2", 12);
  // Room for the two face offsets, filled in once both positions are known; the first face thus
  // starts at 20.
  ttc.append(QByteArray(8, '\0'));
  const std::uint32_t firstAt = std::uint32_t(ttc.size());
  // Table offsets in a collection count from the start of the collection, so each font is
  // assembled with its own position as base.
  ttc.append(Assemble(Tables(sans), firstAt));
  const std::uint32_t secondAt = std::uint32_t(ttc.size());
  ttc.append(Assemble(Tables(serif), secondAt));
  PutBE32(ttc, 12, firstAt);
  PutBE32(ttc, 16, secondAt);

  TrueTypeCollection collection;
  collection.Initialize(ttc);
  ASSERT_EQ(collection.FontCollection().size(), 2u);
  TrueTypeFont* face = collection.LoadFont("Liberation Serif", false, false);
  ASSERT_EQ(face, collection.FontCollection()[1].get());
  const FreeTypeFace original(serif);
  QByteArray subset;
  // The glyph number comes from the separate serif file and holds in the collection because the
  // same tables were copied there.
  collection.PackFont(face, {original.Glyph(u'S')}, subset);
  const FreeTypeFace packed(subset);
  ASSERT_TRUE(packed.Loaded());
  EXPECT_STREQ(packed.Face()->family_name, "Liberation Serif");
  EXPECT_EQ(packed.Points(original.Glyph(u'S')), original.Points(original.Glyph(u'S')));
}

// Flipping the lowest bit of byte 4 of the table changes the top byte of its second word, so the
// sum moves by 0x01000000 while the directory keeps the old checksum. The three fonts below read
// these same bytes and differ in the action alone.
TEST(TrueType, ChecksumFaultsFollowTheChosenAction) {
  QByteArray bytes = ReadFont(kSans);
  // Damage one byte of the post table's data.
  for (int i = 0; i < BE16(bytes, 4); ++i)
    if (BE32(bytes, 12 + 16 * i) == TTFTag("post")) bytes[BE32(bytes, 12 + 16 * i + 8) + 4] ^= 1;
  const TTFBuffer buffer(reinterpret_cast<std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));

  // Construction stands outside the try block: the checksum error is expected from PrepareFont,
  // not from the constructor.
  TrueTypeFont strict(buffer, 0, ChecksumFaultAction_ThrowException);
  try {
    strict.PrepareFont({});
    FAIL() << "no exception";
  } catch (const ETrueTypeError& e) {
    EXPECT_TRUE(e.Message().startsWith("Table ID \"post\" checksum error.")) << e.what();
  }
  TrueTypeFont lenient(buffer, 0, ChecksumFaultAction_IgnoreChecksum);
  EXPECT_NO_THROW(lenient.PrepareFont({}));

  // A warning nobody can show is raised; one that is shown lets it go on.
  TrueTypeFont warned(buffer, 0, ChecksumFaultAction_Warn);
  // No handler is set yet. The same object is prepared again below, so a failed attempt must not
  // spoil the next one.
  EXPECT_THROW(warned.PrepareFont({}), ETrueTypeError);
  rtl::String shown;
  SetTrueTypeChecksumWarning([&](const rtl::String& message) {
    shown = message;
    return true;
  });
  EXPECT_NO_THROW(warned.PrepareFont({}));
  // The handler refers to the local variable shown and would outlive it, so it is removed before
  // the test returns.
  SetTrueTypeChecksumWarning(nullptr);
  EXPECT_TRUE(shown.contains("post"));
}

// Damaged or foreign data gives an error or an empty collection, never a
// read outside the bytes.
TEST(TrueType, DamagedAndForeignFontData) {
  const QByteArray bytes = ReadFont(kSans);
  // The explicit lengths keep zero bytes in the data. Forty bytes hold the 12-byte header, one
  // whole directory entry and 12 bytes of the next; the collection count of 0xFFFFFFFF asks for
  // far more offsets than its 12 bytes can hold.
  const struct {
    const char* name;
    QByteArray data;
    const char* error;  // null: no error, an empty collection
  } cases[] = {
      {"cut to half", bytes.left(bytes.size() / 2), "TrueType table outside the font data"},
      {"cut inside the directory", bytes.left(40), "TrueType table outside the font data"},
      {"unknown magic", QByteArray("wOFF\0\0\0\0", 8), "TrueType font format error"},
      {"too short", QByteArray("\0\1", 2), "TrueType font format error"},
      {"collection version", QByteArray("ttcf\0\3\0\0\0\0\0\1", 12),
       "Unknown font collection version"},
      {"collection count", QByteArray("ttcf\0\1\0\0\xff\xff\xff\xff", 12),
       "TrueType table outside the font data"},
      {"PostScript outlines", QByteArray("OTTO\0\0\0\0", 8), nullptr},
  };
  for (const auto& c : cases) {
    TrueTypeCollection collection;
    QByteArray packed;
    try {
      collection.Initialize(c.data);
      TrueTypeFont* face = collection.LoadFont("Liberation Sans", false, false);
      if (face) collection.PackFont(face, {1, 2, 3}, packed);
      // Reached just when nothing was thrown, so a case that names an error fails here.
      EXPECT_EQ(c.error, nullptr) << c.name;
      EXPECT_EQ(face, nullptr) << c.name;
    } catch (const ETrueTypeError& e) {
      // Stops before the comparison below, which needs a text to compare with.
      ASSERT_NE(c.error, nullptr) << c.name << ": " << e.what();
      EXPECT_EQ(e.Message(), c.error) << c.name;
    }
  }

  // A table directory entry pointing past the end.
  QByteArray wild = bytes;
  // Sets the offset field of the first directory entry. With a length of 16 or more the end passes
  // the largest signed 32-bit number, so a sum in that type would not show that it lies outside.
  PutBE32(wild, 12 + 8, 0x7FFFFFF0);
  TrueTypeCollection collection;
  // Initialize has to accept this font; the wrong offset is expected to surface when LoadFont
  // reads the face.
  collection.Initialize(wild);
  EXPECT_THROW(collection.LoadFont("Liberation Sans", false, false), ETrueTypeError);
}

// The fuzz corpus's own small font: glyph 3 is built from glyphs 1 and 2,
// so keeping it keeps their outlines too, with the composite's width.
TEST(TrueType, CompositeGlyphKeepsItsComponents) {
  // Needs KORVI_SOURCE_DIR in the environment; without it the path starts at the root and the
  // assertion below ends the test.
  QFile f(qEnvironmentVariable("KORVI_SOURCE_DIR") + "/tests/fuzz/corpus/truetype/small.ttf");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  TrueTypeCollection collection;
  collection.Initialize(bytes);
  TrueTypeFont* face = collection.LoadFont("Korvi Test", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->SubstitutionName().isEmpty());
  face->BuildGlyphIndexList({u'C'}, false, false, false, false);
  // One character was asked for, but the list also holds its components, and glyphs 1 and 2 report
  // the 900 of the composite.
  EXPECT_EQ(face->GlyphIndices(), (std::vector<std::uint16_t>{1, 2, 3}));
  EXPECT_EQ(face->Widths(), (std::vector<int>{900, 900, 900}));
  QByteArray subset;
  collection.PackFont(face, {3}, subset);
  const FreeTypeFace original(bytes), packed(subset);
  ASSERT_TRUE(packed.Loaded());
  for (unsigned g : {1u, 2u, 3u}) EXPECT_EQ(packed.Points(g), original.Points(g)) << g;
  // The points of both components together; losing one of them would lower the number.
  EXPECT_EQ(packed.Points(3), 7);
}

// Tables without a byte, as font tools may leave an unused program or
// control value table, go into the subset as empty tables.
TEST(TrueType, EmptyTablesPackIntoTheSubset) {
  QFile f(qEnvironmentVariable("KORVI_SOURCE_DIR") + "/tests/fuzz/corpus/truetype/small.ttf");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray small = f.readAll();
  for (const std::uint32_t tag : {TTFTag("prep"), TTFTag("fpgm"), TTFTag("cvt ")}) {
    // Read afresh for each tag, so that one table at a time is empty.
    std::map<std::uint32_t, QByteArray> tables = Tables(small);
    tables[tag] = QByteArray();
    const QByteArray bytes = Assemble(tables);
    TrueTypeCollection collection;
    collection.Initialize(bytes);
    TrueTypeFont* face = collection.LoadFont("Korvi Test", false, false);
    ASSERT_NE(face, nullptr) << tag;
    face->BuildGlyphIndexList({u'C'}, false, false, false, false);
    QByteArray subset;
    collection.PackFont(face, {3}, subset);
    const std::map<std::uint32_t, QByteArray> packed = Tables(subset);
    // Checked first because at() throws for a tag that is absent. The table must be listed with
    // length 0, not left out.
    ASSERT_EQ(packed.count(tag), 1u) << tag;
    EXPECT_TRUE(packed.at(tag).isEmpty()) << tag;
    const FreeTypeFace read(subset);
    ASSERT_TRUE(read.Loaded()) << tag;
    EXPECT_EQ(read.Points(3), 7) << tag;
  }
}

TEST(TrueType, FaceAliasesSkipTheStyleSuffix) {
  // The alias applies only to the exact name and then no style is added:
  // nothing matches here, so the substitution name shows the search name.
  TrueTypeCollection collection;
  collection.Initialize(ReadFont(kSans));
  TrueTypeFont* face =
      collection.LoadFont(QString::fromUtf16(u"\uFF2D\uFF33 \u660E\u671D"), true, false);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->SubstitutionName().startsWith("MS Mincho - "))
      << face->SubstitutionName().toStdString();
  // The contrast to the alias: an ordinary name asked for in bold does get the style word.
  face = collection.LoadFont("Tahoma", true, false);
  EXPECT_TRUE(face->SubstitutionName().startsWith("Tahoma Bold - "));
}

}  // namespace
}  // namespace rpt
