// The metafile records, the player with its device context, and a report
// drawing recorded as a metafile stream: records built byte by byte where a
// field's place matters, and metafiles recorded by the platform's metafile
// canvas where the whole chain matters.
#include "report/export/pdf/emf/emfplayer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegion>
#include <initializer_list>

#include "platform/graphics/emf.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/emf/viewtoemf.h"
#include "report/model/view.h"
#include "tests/fixtures/guiapp.h"
#include "tests/report/export/pdf/emf/emftestrecords.h"

using namespace rpt;
namespace emf = gfx::emf;

namespace {

using emftest::Rec;

// Overwrites four bytes in place and leaves the length alone, so the array must already reach at +
// 4; nothing here checks it. The non-const data() detaches a shared QByteArray first, so a copy
// taken earlier keeps its old bytes.
void Put(QByteArray& b, int at, std::uint32_t v) {
  emf::PutU32(reinterpret_cast<std::uint8_t*>(b.data()) + at, v);
}

// Size is both the real length and the value in the size field, because Rec adds its own 8 bytes
// to the size - 8 extra ones. It must be at least 88, since the last field written ends there.
// 1920 pixels over 508 mm make 96 pixels for 25.4 mm.
QByteArray Header(std::uint16_t handles = 8, std::uint32_t size = 108) {
  QByteArray h = Rec(emf::EMR_HEADER, {}, int(size) - 8);
  Put(h, 40, emf::ENHMETA_SIGNATURE);
  Put(h, 44, 0x10000);
  emf::PutU16(reinterpret_cast<std::uint8_t*>(h.data()) + 56, handles);
  Put(h, 72, 1920);
  Put(h, 76, 1440);
  Put(h, 80, 508);
  Put(h, 84, 381);
  return h;
}

// No palette entries, an offset of 16, and the record's own length repeated as its last word: 8 +
// 3 * 4 = 20.
QByteArray Eof() { return Rec(emf::EMR_EOF, {0, 16, 20}); }

// Takes the type from the record's first word and reads the whole record, type and size included,
// from the start of the stream. The stream is local and gone on return, so the object handed back
// must hold its bytes by itself.
std::unique_ptr<TEnhMetaObj> Obj(const QByteArray& rec) {
  rtl::TMemoryStream s;
  s.WriteBytes(rec);
  s.SetPosition(0);
  return NewRecordObject(emf::GetU32(reinterpret_cast<const std::uint8_t*>(rec.constData())), s,
                         std::uint32_t(rec.size()));
}

// A player that keeps the order of the calls it sees and every description.
class TRecordingPlayer : public TEMFAbstractExport {
 public:
  explicit TRecordingPlayer(rtl::TStream* in) : TEMFAbstractExport(in, nullptr) {}
  QStringList Calls;
  QStringList Lines;

 protected:
  // Ignores the text passed in and stores what Parsing() gives for the current record, so Lines
  // stays empty unless SetShowComments(true) was called before playing.
  void Comment(const String&) override {
    if (ShowComments()) Lines << Parsing();
  }
  void BeforePlay() override { Calls << QStringLiteral("BeforePlay"); }
  void AfterPlay() override { Calls << QStringLiteral("AfterPlay"); }
  // The name is stored before the base method runs, so Calls shows the order in which handlers are
  // entered, even if one of them throws.
  void PlayHeader() override {
    Calls << QStringLiteral("Header");
    TEMFAbstractExport::PlayHeader();
  }
  void PlayEoF() override {
    Calls << QStringLiteral("EoF");
    TEMFAbstractExport::PlayEoF();
  }
  // Noted after the base method, when PositionNext already holds the last point of the poly-line
  // and PositionCurrent still holds its start.
  void PlayPolylineTo16() override {
    TEMFAbstractExport::PlayPolylineTo16();
    Positions << std::make_pair(DC().Data().PositionCurrent, DC().Data().PositionNext);
  }
  // Noted before the base method, unlike the poly-line above: here PositionCurrent must show what
  // the previous record left, not what this line makes of it.
  void PlayLineTo() override {
    Positions << std::make_pair(DC().Data().PositionCurrent, DC().Data().PositionNext);
    TEMFAbstractExport::PlayLineTo();
  }

 public:
  QList<std::pair<gfx::TPoint, gfx::TPoint>> Positions;
};

// The player keeps a pointer to the stream, so the stream is declared first: members are destroyed
// in reverse order, and the player goes before what it reads.
struct TPlayed {
  rtl::TMemoryStream Stream;
  std::unique_ptr<TRecordingPlayer> Player;
};

// The result lives on the heap so that the stream's address, handed to the player, stays the same
// when the pointer is returned. An exception from PlayMetaFile passes through to the caller, which
// the test of damaged metafiles relies on.
std::unique_ptr<TPlayed> Play(const QByteArray& data, bool comments = false) {
  auto p = std::make_unique<TPlayed>();
  p->Stream.WriteBytes(data);
  // Writing leaves the position at the end; without going back to 0 the player would find nothing
  // to read.
  p->Stream.SetPosition(0);
  p->Player = std::make_unique<TRecordingPlayer>(&p->Stream);
  p->Player->SetShowComments(comments);
  p->Player->PlayMetaFile();
  return p;
}

class EmfTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each one.
  static void SetUpTestSuite() { testsupport::GuiApp(); }
};

// ------------------------------------------------------------- records --

TEST_F(EmfTest, TextRecordsGiveTheirStringAndAdvances) {
  // nChars 3 at offString 76 ("abc"), advances from offDx 84.
  const auto text = [](std::uint32_t options) {
    // 76 bytes of fixed fields, 8 for three UTF-16 units padded to a multiple of 4, and 24 for six
    // advances make 108; the 8 taken off are the type and size that Rec writes itself.
    QByteArray r = Rec(emf::EMR_EXTTEXTOUTW, {}, 76 - 8 + 8 + 24);
    Put(r, 44, 3);
    Put(r, 48, 76);
    Put(r, 52, options);
    Put(r, 72, 84);
    // Only the low byte of each little-endian UTF-16 unit is set; the high bytes are still zero
    // from Rec.
    r[76] = 'a', r[78] = 'b', r[80] = 'c';
    // Six words, 10 to 60, are enough for three pairs. Without ETO_PDY only the first three of
    // them belong to the text.
    for (int i = 0; i < 6; ++i) Put(r, 84 + 4 * i, std::uint32_t(10 * (i + 1)));
    return r;
  };
  // With ETO_PDY the advances alternate between x and y, so 10, 20, 30, 40, 50, 60 split into 10,
  // 30, 50 across and 20, 40, 60 down.
  const auto pdy = Obj(text(emf::ETO_PDY));
  const auto& t = static_cast<const TEMRExtTextOutWObj&>(*pdy);
  EXPECT_EQ(t.OutputDx(), (std::vector<std::uint32_t>{10, 30, 50}));
  EXPECT_EQ(t.OutputDy(), (std::vector<std::uint32_t>{20, 40, 60}));
  EXPECT_EQ(t.OutputString(QString(), false), QStringLiteral("abc"));
  // The second argument asks for the characters in reverse order.
  EXPECT_EQ(t.OutputString(QString(), true), QStringLiteral("cba"));

  QByteArray plain = text(0);
  Put(plain, 84 + 4, std::uint32_t(-3));
  Put(plain, 84 + 8, 7);
  const auto p = Obj(plain);
  const auto& u = static_cast<const TEMRExtTextOutWObj&>(*p);
  EXPECT_TRUE(u.OutputDy().empty());
  EXPECT_EQ(u.TextLength(), 17);  // 10 + 7, the negative advance left out

  // Counts and offsets that point outside the record give what is inside.
  QByteArray wild = text(0);
  // Both values are chosen to overflow careless arithmetic: the count doubled no longer fits a
  // signed 32-bit integer, and a few bytes added to the offset wrap round to a small, seemingly
  // valid place.
  Put(wild, 44, 0x7FFFFFFF);
  Put(wild, 72, 0xFFFFFFF0);
  const auto w = Obj(wild);
  const auto& v = static_cast<const TEMRExtTextOutWObj&>(*w);
  EXPECT_TRUE(v.OutputDx().empty());
  // Two bytes a character, so a string taken from inside the record cannot be longer than half of
  // it.
  EXPECT_LE(v.OutputString(QString(), false).size(), wild.size() / 2);
}

TEST_F(EmfTest, FieldsAtTheirPlaces) {
  // End of file with two palette entries, and with none.
  const auto eof2 = Obj(Rec(emf::EMR_EOF, {2, 16, 0x00030201, 0x80060504, 36}));
  // Entry 1 is the word 0x80060504 at byte 20, stored as 04 05 06 80: red 4, green 5, blue 6,
  // flags 0x80.
  const auto& e = static_cast<const TEoFObj&>(*eof2);
  EXPECT_EQ(e.GetPaletteEntry(1).peBlue, 6);
  EXPECT_EQ(e.GetPaletteEntry(1).peFlags, 0x80);
  // The record is really 28 bytes long; the 36 written as its last word shows that the value is
  // read from behind the palette and not taken from the record's size.
  EXPECT_EQ(e.nSizeLast(), 36u);
  const auto eof0 = Obj(Rec(emf::EMR_EOF, {0, 16, 20}));
  EXPECT_EQ(static_cast<const TEoFObj&>(*eof0).nSizeLast(), 20u);

  // Header extensions by size.
  for (auto [size, ext] : {std::pair{88u, 0}, {100u, 1}, {108u, 2}}) {
    const auto h = Obj(Header(1, size));
    EXPECT_EQ(static_cast<const TEnhMetaHeaderObj&>(*h).Extension(), ext) << size;
  }

  // Poly-polygon with counts 3 and 4: point (1, 0) is the fourth of the list.
  QByteArray pp = Rec(emf::EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 7, 3, 4}, 7 * 4);
  // The eight words end at byte 40, where the points begin. Point i is (i, -i), so a result tells
  // which index was read and whether the sign survived.
  for (int i = 0; i < 7; ++i) {
    emf::PutU16(reinterpret_cast<std::uint8_t*>(pp.data()) + 40 + 4 * i, std::uint16_t(i));
    emf::PutU16(reinterpret_cast<std::uint8_t*>(pp.data()) + 42 + 4 * i, std::uint16_t(-i));
  }
  const auto poly = Obj(pp);
  EXPECT_EQ(static_cast<const TEMRPolyPolygon16Obj&>(*poly).GetPolyPoint(1, 0),
            (TSmallPoint{3, -3}));
  // There are only two polygons; an index past them gives a zero point instead of reading on.
  EXPECT_EQ(static_cast<const TEMRPolyPolygon16Obj&>(*poly).GetPolyPoint(5, 0),
            (TSmallPoint{0, 0}));

  // Stock objects.
  EXPECT_EQ(StockObject(8)->U32(12), emf::PS_NULL);
  // Byte 12 follows the handle word and holds the style, for the pen above and the brush here
  // alike.
  EXPECT_EQ(StockObject(5)->U32(12), emf::BS_NULL);
  // A stock object carries its number with the top bit set as its handle, the form in which
  // EMR_SELECTOBJECT names it.
  EXPECT_EQ(StockObject(13)->U32(8), 0x8000000Du);
  // GDI assigns no stock object to 9, 15 is the default palette, and 20 lies past the last number;
  // all three give null, so callers must check.
  EXPECT_EQ(StockObject(9), nullptr);
  EXPECT_EQ(StockObject(15), nullptr);
  EXPECT_EQ(StockObject(20), nullptr);
}

TEST_F(EmfTest, AlphaBlendedPixelsComeBackUnpremultiplied) {
  // One row of two pixels: (B 64, G 32, R 0, A 128) and a transparent one.
  QByteArray r = Rec(emf::EMR_ALPHABLEND, {}, 100 + 40 + 8);
  Put(r, 84, 108);
  Put(r, 88, 40);
  Put(r, 92, 148);
  Put(r, 96, 8);
  // The bitmap header: its own size, 2 pixels wide, 1 high, one plane, 32 bits a pixel.
  Put(r, 108, 40);
  Put(r, 112, 2);
  Put(r, 116, 1);
  emf::PutU16(reinterpret_cast<std::uint8_t*>(r.data()) + 120, 1);
  emf::PutU16(reinterpret_cast<std::uint8_t*>(r.data()) + 122, 32);
  Put(r, 148, 0x80002040);
  Put(r, 152, 0x00FFFFFF);
  const auto obj = Obj(r);
  const auto png = static_cast<const TEMRAlphaBlendObj&>(*obj).GetPngObject();
  const QRgb p = png->Image().pixel(0, 0);
  // Stored colours are already multiplied by alpha, so they are divided back: 64 * 255 / 128 =
  // 127.5 gives 128, and 32 * 255 / 128 = 63.75 gives 64.
  EXPECT_EQ(qBlue(p), 128);
  EXPECT_EQ(qGreen(p), 64);
  EXPECT_EQ(qRed(p), 0);
  EXPECT_EQ(qAlpha(p), 128);
  // With alpha 0 there is nothing to divide by; the white stored in the pixel is dropped and all
  // four channels come back zero.
  EXPECT_EQ(png->Image().pixel(1, 0), qRgba(0, 0, 0, 0));

  // A bitmap header announcing more rows than the record holds is refused.
  Put(r, 116, 100000);
  const auto bad = Obj(r);
  EXPECT_THROW(static_cast<const TEMRAlphaBlendObj&>(*bad).GetBitmap(), rtl::EInvalidOperation);
}

// -------------------------------------------------------------- player --

// A record read from a stream in memory shares its bytes: it keeps them
// when the stream is written over or freed afterwards.
TEST_F(EmfTest, ARecordKeepsItsBytesWhenItsStreamChanges) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  stream->WriteBytes(Rec(emf::EMR_SETTEXTCOLOR, {0x123456}) + Rec(emf::EMR_SETBKCOLOR, {7}));
  stream->SetPosition(0);
  const auto record = NewRecordObject(emf::EMR_SETTEXTCOLOR, *stream, 12);
  // Reading a record leaves the stream right behind it, at the start of the next one.
  EXPECT_EQ(stream->Position(), 12);
  stream->SetPosition(0);
  stream->WriteBytes(Rec(emf::EMR_SETTEXTCOLOR, {0xABCDEF}));
  stream->SetPosition(8);
  // First make sure the stream itself did change: 0xABCDEF in little-endian order. Otherwise the
  // unchanged record below would prove nothing.
  EXPECT_EQ(stream->ReadBytes(4), QByteArray::fromHex("efcdab00"));
  EXPECT_EQ(record->U32(8), 0x123456u);
  stream.reset();
  EXPECT_EQ(record->U32(8), 0x123456u);
  EXPECT_EQ(record->Size(), 12u);
}

TEST_F(EmfTest, PlaysHeaderToEndInOrder) {
  const auto p = Play(Header() + Eof());
  EXPECT_EQ(p->Player->Calls, (QStringList{QStringLiteral("BeforePlay"), QStringLiteral("Header"),
                                           QStringLiteral("EoF"), QStringLiteral("AfterPlay")}));
  // BeforePlay and AfterPlay belong to no record; only the header and the end of file are kept.
  EXPECT_EQ(p->Player->Records().size(), 2u);

  // Unknown types are passed over; a record whose size is not a multiple of
  // 4 leaves the next one at the following boundary.
  QByteArray odd = Rec(emf::EMR_SETTEXTCOLOR, {0x123456});
  // The size field says 13 while 16 bytes are present, so the next record is found only if the
  // player rounds 13 up to 16.
  Put(odd, 4, 13);
  odd += QByteArray(4, '\0');  // 13 bytes of record, 3 of padding
  const auto q =
      Play(Header() + Rec(200, {1, 2}) + odd + Rec(emf::EMR_SETBKCOLOR, {0xABCDEF}) + Eof());
  EXPECT_EQ(q->Player->DC().Data().TextColor, 0x123456u);
  EXPECT_EQ(q->Player->DC().Data().BkColor, 0xABCDEFu);
  EXPECT_EQ(q->Player->Records().size(), 4u);  // the unknown record keeps no object
}

TEST_F(EmfTest, DeviceContextFollowsTheRecords) {
  // Records are played between a header and an end-of-file record, and Check looks at the player
  // after the last one, so the context has to keep its state past the end.
  struct Case {
    const char* Name;
    QByteArray Records;
    std::function<void(const TEMFAbstractExport&)> Check;
  };
  // The return type is spelled out because a deduced one would copy the context.
  const auto dc = [](const TEMFAbstractExport& p) -> const TDeviceContext& { return p.DC(); };
  // Restoring by -3 with a single saved state goes back to that state, so the text colour is 1 and
  // not the 2 set after saving. Handles in these records are measured against the 8 the header
  // announces, which puts 300 outside the table.
  const Case cases[] = {
      {"restore one level",
       Rec(emf::EMR_SETTEXTCOLOR, {1}) + Rec(emf::EMR_SAVEDC, {}) +
           Rec(emf::EMR_SETTEXTCOLOR, {2}) + Rec(emf::EMR_RESTOREDC, {std::uint32_t(-1)}),
       [&](auto& p) { EXPECT_EQ(dc(p).Data().TextColor, 1u); }},
      {"restore more levels than saved",
       Rec(emf::EMR_SETTEXTCOLOR, {1}) + Rec(emf::EMR_SAVEDC, {}) +
           Rec(emf::EMR_SETTEXTCOLOR, {2}) + Rec(emf::EMR_RESTOREDC, {std::uint32_t(-3)}),
       [&](auto& p) { EXPECT_EQ(dc(p).Data().TextColor, 1u); }},
      {"stock system font", Rec(emf::EMR_SELECTOBJECT, {0x8000000D}),
       [&](auto& p) {
         // Handle 0x8000000D is the top bit plus 13, so the font comes from the stock objects and
         // no create record is needed.
         EXPECT_EQ(dc(p).FontFamily(), QStringLiteral("System"));
         EXPECT_EQ(dc(p).FontCharSet(), 1);
       }},
      {"stock null brush, no pen", Rec(emf::EMR_SELECTOBJECT, {0x80000005}),
       [&](auto& p) {
         // A null brush answers with a value above 0xFFFFFF, which no RGB colour can equal;
         // callers can tell it from black.
         EXPECT_EQ(dc(p).BrushColor(), 0x1FFFFFFFu);
         // No pen was selected in this case, so the width and style are the context's fallbacks.
         EXPECT_EQ(dc(p).PenWidth(), 1);
         EXPECT_EQ(dc(p).LogPenStyle(), 0x2200u);
       }},
      {"miter limit as an integer", Rec(emf::EMR_SETMITERLIMIT, {10}),
       [&](auto& p) { EXPECT_EQ(dc(p).MiterLimit(), 10); }},
      {"miter limit as a single", Rec(emf::EMR_SETMITERLIMIT, {0x40200000}),
       [&](auto& p) { EXPECT_EQ(dc(p).MiterLimit(), 2.5); }},
      {"pen created, selected, deleted",
       Rec(emf::EMR_CREATEPEN, {3, 0, 2, 0, 0xFF}) + Rec(emf::EMR_SELECTOBJECT, {3}) +
           Rec(emf::EMR_DELETEOBJECT, {3}),
       [&](auto& p) {
         // Deleting the selected pen also takes it out of the context, and the colour falls back
         // to 0 instead of staying 0xFF.
         EXPECT_EQ(dc(p).Data().Pen, nullptr);
         EXPECT_EQ(dc(p).PenColor(), 0u);
         // The table entry outlives the deletion: slot 3 still holds the record that created the
         // pen.
         EXPECT_EQ(p.ObjectTable()[3]->iType(), emf::EMR_CREATEPEN);
       }},
      {"object index beyond the table",
       Rec(emf::EMR_CREATEPEN, {300, 0, 2, 0, 0xFF}) + Rec(emf::EMR_SELECTOBJECT, {300}),
       [&](auto& p) { EXPECT_EQ(dc(p).Data().Pen, nullptr); }},
      {"exclude from a clip region",
       Rec(emf::EMR_EXTSELECTCLIPRGN,
           {48, emf::RGN_COPY, 32, 1, 1, 16, 0, 0, 100, 100, 0, 0, 100, 100}) +
           Rec(emf::EMR_EXCLUDECLIPRECT, {10, 10, 20, 20}),
       [&](auto& p) {
         // The region record carries 48 bytes: a 32-byte header and one 16-byte rectangle, here 0,
         // 0, 100, 100. Excluding 10 to 20 cuts a hole that holds (15, 15) and leaves (50, 50)
         // inside.
         ASSERT_TRUE(dc(p).Data().ClipRgn);
         EXPECT_FALSE(dc(p).Data().ClipRgn->contains(QPoint(15, 15)));
         EXPECT_TRUE(dc(p).Data().ClipRgn->contains(QPoint(50, 50)));
       }},
      {"exclude without a clip region", Rec(emf::EMR_EXCLUDECLIPRECT, {10, 10, 20, 20}),
       [&](auto& p) { EXPECT_FALSE(dc(p).Data().ClipRgn); }},
      {"difference of regions, then none",
       Rec(emf::EMR_EXTSELECTCLIPRGN,
           {48, emf::RGN_COPY, 32, 1, 1, 16, 0, 0, 100, 100, 0, 0, 100, 100}) +
           Rec(emf::EMR_EXTSELECTCLIPRGN,
               {48, emf::RGN_DIFF, 32, 1, 1, 16, 0, 0, 50, 100, 0, 0, 50, 100}),
       [&](auto& p) {
         // RGN_DIFF takes the strip from 0 to 50 off the 100 wide region, so x = 25 falls out and
         // x = 75 stays.
         EXPECT_FALSE(dc(p).Data().ClipRgn->contains(QPoint(25, 25)));
         EXPECT_TRUE(dc(p).Data().ClipRgn->contains(QPoint(75, 25)));
       }},
      {"region at the ends of the coordinate range, moved",
       Rec(emf::EMR_EXTSELECTCLIPRGN,
           {48, emf::RGN_COPY, 32, 1, 1, 16, 0x80000000, 0, 10, 10, 0x80000000, 0, 10, 10}) +
           Rec(emf::EMR_OFFSETCLIPRGN, {0xFFFFFFF6, 0x7FFFFFFF}),
       [&](auto& p) { EXPECT_TRUE(dc(p).Data().ClipRgn->contains(QPoint(5, 5))); }},
      {"region of no bytes", Rec(emf::EMR_EXTSELECTCLIPRGN, {0, emf::RGN_COPY}),
       [&](auto& p) { EXPECT_FALSE(dc(p).Data().ClipRgn); }},
      {"scale with a zero denominator",
       Rec(emf::EMR_SETMAPMODE, {emf::MM_ANISOTROPIC}) + Rec(emf::EMR_SETWINDOWEXTEX, {100, 100}) +
           Rec(emf::EMR_SCALEWINDOWEXTEX, {2, 0, 2, 1}),
       [&](auto& p) {
         // Only the x denominator is zero, yet y is not scaled to 200 either: the record is passed
         // over as a whole.
         EXPECT_EQ(dc(p).Data().WindowExtEx, (gfx::TSize{100, 100}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto p = Play(Header() + c.Records + Eof());
    c.Check(*p->Player);
  }
}

TEST_F(EmfTest, CoordinatesThroughMappingAndWorldTransform) {
  // A quarter turn: (10, 0) -> (0, 10) and (0, 10) -> (-10, 0).
  const auto turn = Play(
      Header() + Rec(emf::EMR_SETWORLDTRANSFORM, {0, 0x3F800000, 0xBF800000, 0, 0, 0}) + Eof());
  // The matrix words are 0, 1, -1, 0 as singles, so x' = -y and y' = x. The two points together
  // catch a swapped pair of off-diagonal terms, which would turn the other way.
  TrptPoint a{10, 0}, b{0, 10};
  turn->Player->ApplyWorldTransform(a);
  turn->Player->ApplyWorldTransform(b);
  EXPECT_NEAR(double(a.X), 0, 1e-6);
  EXPECT_NEAR(double(a.Y), 10, 1e-6);
  EXPECT_NEAR(double(b.X), -10, 1e-6);
  EXPECT_NEAR(double(b.Y), 0, 1e-6);

  const auto aniso = Play(Header() + Rec(emf::EMR_SETMAPMODE, {emf::MM_ANISOTROPIC}) +
                          Rec(emf::EMR_SETWINDOWEXTEX, {100, 100}) +
                          Rec(emf::EMR_SETVIEWPORTEXTEX, {50, 50}) + Eof());
  // Viewport extent 50 over window extent 100 halves a length: 40 * 50 / 100 = 20.
  EXPECT_EQ(double(aniso->Player->LogToDevX(40)), 20);      // frame at 0: no offset
  EXPECT_EQ(double(aniso->Player->LogToDevSizeX(0)), 0.5);  // one unit, halved
  // The same extents without a map mode record: in the default text mode they have no effect, so
  // 40 stays 40.
  const auto text = Play(Header() + Rec(emf::EMR_SETWINDOWEXTEX, {100, 100}) +
                         Rec(emf::EMR_SETVIEWPORTEXTEX, {50, 50}) + Eof());
  EXPECT_EQ(double(text->Player->LogToDevX(40)), 40);
  EXPECT_EQ(double(text->Player->LogToDevSizeX(0)), 1);

  // The pen position a poly-line leaves is the next record's current one.
  QByteArray polyTo = Rec(emf::EMR_POLYLINETO16, {0, 0, 0, 0, 2, 0x00020001, 0x0007FFFB});
  const auto pos = Play(Header() + Rec(emf::EMR_MOVETOEX, {3, 4}) + polyTo +
                        Rec(emf::EMR_LINETO, {9, 9}) + Eof());
  ASSERT_EQ(pos->Player->Positions.size(), 2);
  EXPECT_EQ(pos->Player->Positions[0].first, (gfx::TPoint{3, 4}));
  EXPECT_EQ(pos->Player->Positions[0].second, (gfx::TPoint{-5, 7}));
  EXPECT_EQ(pos->Player->Positions[1].first, (gfx::TPoint{-5, 7}));
}

TEST_F(EmfTest, DamagedMetafilesEndWithAnErrorNeverOutsideTheData) {
  struct Case {
    const char* Name;
    QByteArray Data;
    const char* Message;
  };
  QByteArray palette = Header();
  Put(palette, 68, 2);  // announces palette entries, no end-of-file record
  // A size of 0 would leave the player on the same record for ever, and 0x7f claims 127 bytes
  // where 12 are left. Only the low byte of the size field is replaced, as the others are zero
  // already.
  const Case cases[] = {
      {"record of size 0", Header() + Rec(emf::EMR_SAVEDC, {}).replace(4, 1, "\0", 1) + Eof(),
       "bad size"},
      {"record past the end", Header() + Rec(emf::EMR_SETBKMODE, {1}).replace(4, 1, "\x7f", 1),
       "bad size"},
      {"palette without end of file", palette + Rec(emf::EMR_SAVEDC, {}), "EMR_EoF not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      Play(c.Data);
      // Reached only when playing raised nothing, which would otherwise pass unnoticed.
      ADD_FAILURE() << "played";
    } catch (const rtl::EReadError& e) {
      // All cases raise the same exception class; the message tells which check caught the damage.
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << e.Message().toStdString();
    }
  }
  // A metafile that ends without its end-of-file record just ends.
  const auto p = Play(Header() + Rec(emf::EMR_SAVEDC, {}));
  EXPECT_EQ(p->Player->Records().size(), 2u);
}

// ------------------------------------------- recorded drawing, described --

// A report object that draws a few shapes and a text inside its box.
class TDrawingView : public TrptView {
 public:
  using TrptView::TrptView;
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override {
    // The base class draws first, so its records come before those of the shapes.
    TrptView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    gfx::TCanvas& c = *canvas;
    const int x = X(), y = Y();
    c.Pen()->SetColor(gfx::clRed);
    c.Brush()->SetColor(gfx::clYellow);
    c.Rectangle(x + 2, y + 2, x + 60, y + 30);
    c.Font()->SetName(QStringLiteral("Arial"));
    // Set after the rectangle, which needs the yellow fill, and before the text, which is to have
    // none behind it.
    c.Brush()->SetStyle(gfx::bsClear);
    c.TextOut(x + 64, y + 4, QStringLiteral("14.2"));
    c.Polyline({gfx::Point(x, y + 35), gfx::Point(x + 50, y + 38), gfx::Point(x + 119, y + 36)});
  }
};

TEST_F(EmfTest, RecordedDrawingPlaysWithDescriptions) {
  // A report object 0 pixels wide still makes a picture one unit wide.
  TDrawingView thin(nullptr);
  thin.SetBounds(5, 5, 0, 10);
  const auto thinPicture = thin.GetVectorGraphic(false);
  EXPECT_EQ(thinPicture->Width(), 1);
  EXPECT_EQ(thinPicture->Height(), 10);
  // The conversion must keep the sign of a negative coordinate.
  EXPECT_EQ(rptPointFromPoint(gfx::TPoint{-3, 7}).X, -3.0L);
  EXPECT_EQ(rptPointFromPoint(gfx::TPoint{-3, 7}).Y, 7.0L);

  // Placed anywhere on its page, the object's top-left corner is the origin.
  TDrawingView view(nullptr);
  // The corner (300, 200) must not show up in the records: the rectangle drawn at x + 2, y + 2 is
  // expected below as 2, 2.
  view.SetBounds(300, 200, 120, 40);
  auto stream = ViewToEMFStream(view);
  // The stream comes back rewound, so it can be handed to a player as it is.
  ASSERT_EQ(stream->Position(), 0);
  TRecordingPlayer player(stream.get());
  player.SetShowComments(true);
  player.PlayMetaFile();
  const QStringList& lines = player.Lines;
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith(QStringLiteral("EMR_Header    rclBounds: ")));
  // Colour 255 is red, since the red part sits in the low byte.
  EXPECT_TRUE(
      lines.contains(QStringLiteral("EMR_CreatePen    ihPen: 1    lopnStyle: 0    "
                                    "lopnWidth: 1, 0    lopnColor: 255")))
      << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("EMR_Rectangle    rclBox: 2, 2, 60, 30")));
  EXPECT_TRUE(
      lines.contains(QStringLiteral("EMR_Polyline16    rclBounds: 0, 35, 119, 38    "
                                    "cpts: 3 (0:35) (50:38) (119:36)")));
  // The text record is found by its beginning and checked for its string alone; its other fields
  // are left out of the comparison.
  const auto text = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
    return l.startsWith(QStringLiteral("EMR_ExtTextOutW"));
  });
  ASSERT_NE(text, lines.end());
  EXPECT_TRUE(text->contains(QStringLiteral("OutputString: 14.2")));
  EXPECT_TRUE(lines.last().startsWith(QStringLiteral("EMR_EoF")));
  // Read after the end of the metafile: the font and text colour last set are still in the
  // context.
  EXPECT_EQ(player.DC().FontFamily(), QStringLiteral("Arial"));
  EXPECT_EQ(player.DC().Data().TextColor, 0u);

  // The path is relative to the working directory. The descriptions are written there for reading;
  // nothing compares them, but the test fails if the file cannot be opened.
  QDir().mkpath(QStringLiteral("pictures/emf"));
  QFile dump(QStringLiteral("pictures/emf/recorded_drawing.txt"));
  ASSERT_TRUE(dump.open(QIODevice::WriteOnly));
  dump.write(lines.join(QLatin1Char('\n')).toUtf8());
}

}  // namespace
