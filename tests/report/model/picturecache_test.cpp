#include "report/model/picturecache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <random>

#include "platform/graphics/jpeg.h"
#include "platform/rtl/exceptions.h"
#include "report/model/xmldocument.h"

using namespace rpt;
using rtl::String;

namespace {

// A graphic whose stream form is its bytes as they stand: shows exactly what
// the cache hands a loader. `FailAfter` >= 0 makes the saver write that many
// bytes and then fail.
class TRawGraphic : public gfx::TGraphic {
 public:
  explicit TRawGraphic(QByteArray bytes = {}) : Bytes(std::move(bytes)) {}
  // Goes by the bytes, not by the dimensions, so a test can set the two against each other.
  bool Empty() const override { return Bytes.isEmpty(); }
  int Width() const override { return W; }
  int Height() const override { return H; }
  void SetWidth(int value) override { W = value; }
  void SetHeight(int value) override { H = value; }
  void LoadFromStream(rtl::TStream& stream) override {
    // Taken before reading: this is the end of the stream as a loader sees it, which need not be
    // the picture's length.
    SizeSeen = stream.Size();
    Bytes = stream.ReadAll();
    // Tells a loader that was not called from one that was called and found no bytes.
    ++Loads;
  }
  void SaveToStream(rtl::TStream& stream) const override {
    if (FailAfter >= 0) {
      // Part of the picture reaches the stream before the error, so the cache has something to
      // undo.
      stream.WriteBuffer(Bytes.constData(), FailAfter);
      throw rtl::EWriteError(QStringLiteral("disk full"));
    }
    stream.WriteBuffer(Bytes.constData(), Bytes.size());
  }
  void ToImage(QImage&) const override {}

  QByteArray Bytes;
  // 1 x 1 by default, because the cache passes over a graphic whose width and height are both 0.
  int W = 1, H = 1;
  int FailAfter = -1;
  int Loads = 0;
  rtl::Int64 SizeSeen = -1;
};

// A cache whose segments split after a few bytes.
class TSmallSegmentCache : public TrptPictureCache {
 public:
  // The limit has to be in place before the first picture is added, hence the constructor.
  explicit TSmallSegmentCache(rtl::Int64 limit) { FMaxSegmentSize = limit; }
};

// The picture view's side of the cache: holder, index and own loader.
struct TTestView {
  gfx::TPicture* Picture() { return &Holder; }
  int ImageIndex() const { return Index; }
  void SetImageIndex(int value) { Index = value; }
  int LoadPictureFromStream(rtl::TStream& s, bool resetStreamPos) {
    // The cache has already moved the stream to the picture's place in its segment; going back to
    // the start would load the segment's first picture instead.
    EXPECT_FALSE(resetStreamPos);
    gfx::TBitmap bmp;
    bmp.LoadFromStream(s);
    Holder.SetGraphic(&bmp);
    return 0;
  }
  gfx::TPicture Holder;
  // A number the cache does not give out, so a test can see that the index was really written.
  int Index = -5;
};

std::unique_ptr<gfx::TBitmap> MakeBitmap(int w, int h, int seed, bool png = false) {
  // Both branches become a pointer to the base class TBitmap, so callers handle either kind alike
  // while saving still goes through the actual class.
  auto bmp = png ? std::make_unique<gfx::TPngImage>() : std::make_unique<gfx::TBitmap>();
  QImage img(w, h, QImage::Format_RGB32);
  // Red changes across, green changes down and blue holds the seed, so a shifted or exchanged
  // picture does not compare equal. The mask wraps large values: seed 1 at x = 7 gives 260, stored
  // as 4.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb((x * 37 + seed) & 255, (y * 11) & 255, seed & 255));
  bmp->FromImage(img);
  return bmp;
}

// Brings both sides of a comparison to one pixel format, since QImage's equality also looks at the
// format.
QImage Pixels(const gfx::TGraphic& g) {
  QImage img;
  g.ToImage(img);
  return img.convertToFormat(QImage::Format_RGB32);
}

QByteArray Saved(const gfx::TGraphic& g) {
  rtl::TMemoryStream s;
  g.SaveToStream(s);
  return s.Data();
}

// Starts from an empty graphic, so an index the cache does not know gives an empty array.
QByteArray ReadBack(TrptPictureCache& cache, int index) {
  TRawGraphic raw;
  cache.GetPicture(&raw, index);
  return raw.Bytes;
}

QByteArray SaveDoc(TrptXMLDocument& doc) {
  rtl::TMemoryStream out;
  doc.SaveToStream(out);
  return out.Data();
}

}  // namespace

TEST(PictureCacheStream, EndLimitStopsSeeksToTheEndAndReads) {
  TrptMemoryStream m;
  m.WriteBytes("0123456789");
  m.SetPosition(3);
  // The limit is a position in the stream, not a count from the current place: reading from 3 up
  // to 6 gives bytes 3, 4 and 5.
  m.FSz = 6;
  m.FSzSet = true;
  EXPECT_EQ(m.Seek(0, rtl::soFromEnd), 6);
  EXPECT_EQ(m.Position(), 3);  // did not move
  EXPECT_EQ(m.Size(), 6);
  EXPECT_EQ(m.ReadAll(), QByteArray("345"));
  // Four more bytes are stored behind the limit, but at the limit nothing is left to read.
  EXPECT_EQ(m.ReadBytes(4), QByteArray());
  // With the limit off, a seek from the end moves again: 10 - 2 = 8.
  m.FSzSet = false;
  EXPECT_EQ(m.Seek(-2, rtl::soFromEnd), 8);
  EXPECT_EQ(m.ReadAll(), QByteArray("89"));
}

TEST(PictureCache, IndexesAreOneBasedAndEachAddStoresAnotherPicture) {
  TrptPictureCache cache;
  // Starts at 7 to show that a picture that is not accepted leaves the caller's index alone.
  int index = 7;
  cache.AddPicture(nullptr, index);
  TRawGraphic empty("xx");
  // It has bytes but no size, and the size decides: nothing is stored and no segment is opened.
  empty.W = empty.H = 0;
  cache.AddPicture(&empty, index);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.SegmentCount(), 0);

  TRawGraphic a("AAAA"), b("BB"), thin("T");
  thin.W = 0;  // one dimension 0 is still a picture
  cache.AddPicture(&a, index);
  EXPECT_EQ(index, 1);
  cache.AddPicture(&b, index);
  EXPECT_EQ(index, 2);
  cache.AddPicture(&a, index);  // the same picture again: stored again
  EXPECT_EQ(index, 3);
  cache.AddPicture(&thin, index);
  EXPECT_EQ(index, 4);
  ASSERT_EQ(cache.Count(), 4);
  // Entry 1 is picture 2 and starts behind the 4 bytes of "AAAA". Entry 3 starts at 4 + 2 + 4 =
  // 10.
  EXPECT_EQ(cache.Items().Get(1).Offset, 4);
  EXPECT_EQ(cache.Items().Get(3).Offset, 10);
  EXPECT_THROW(cache.Items().Get(4), rtl::EListError);

  // The next offset ends a picture, the segment's size ends the last one,
  // and a loader reading to the end sees only its picture.
  TRawGraphic raw;
  cache.GetPicture(&raw, 2);
  EXPECT_EQ(raw.Bytes, QByteArray("BB"));
  // The end of "BB" counted from the segment's start: offset 4 plus 2 bytes.
  EXPECT_EQ(raw.SizeSeen, 6);
  EXPECT_EQ(ReadBack(cache, 1), QByteArray("AAAA"));
  EXPECT_EQ(ReadBack(cache, 3), QByteArray("AAAA"));
  EXPECT_EQ(ReadBack(cache, 4), QByteArray("T"));

  // The valid indexes are 1 to 4. Outside them the call returns quietly and does not touch the
  // target.
  for (int bad : {0, -1, 5}) {
    TRawGraphic untouched("keep");
    cache.GetPicture(&untouched, bad);
    EXPECT_EQ(untouched.Loads, 0) << bad;
    EXPECT_EQ(untouched.Bytes, QByteArray("keep"));
  }
  cache.GetPicture(static_cast<gfx::TGraphic*>(nullptr), 1);

  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.SegmentCount(), 0);
  // An index handed out before Clear() no longer leads to a picture.
  TRawGraphic none("keep");
  cache.GetPicture(&none, 1);
  EXPECT_EQ(none.Loads, 0);
}

TEST(PictureCache, RealPicturesComeBackPixelForPixel) {
  TrptPictureCache cache;
  const auto bmp = MakeBitmap(13, 7, 1);
  const auto png = MakeBitmap(5, 9, 2, true);
  gfx::TJPEGImage jpeg;
  jpeg.Assign(MakeBitmap(16, 16, 3).get());
  jpeg.Compress();
  int i1 = 0, i2 = 0, i3 = 0;
  cache.AddPicture(bmp.get(), i1);
  cache.AddPicture(&jpeg, i2);
  cache.AddPicture(png.get(), i3);
  ASSERT_EQ((std::vector<int>{i1, i2, i3}), (std::vector<int>{1, 2, 3}));

  gfx::TBitmap outBmp;
  cache.GetPicture(&outBmp, 1);
  EXPECT_EQ(Pixels(outBmp), Pixels(*bmp));
  gfx::TJPEGImage outJpeg;
  cache.GetPicture(&outJpeg, 2);
  EXPECT_EQ(Saved(outJpeg), Saved(jpeg));
  // JPEG compression loses detail, so the expected pixels come from decoding the same bytes again,
  // not from the bitmap that was compressed.
  gfx::TJPEGImage decoded;
  rtl::TBytesStream jpegBytes(Saved(jpeg));
  decoded.LoadFromStream(jpegBytes);
  EXPECT_EQ(Pixels(outJpeg), Pixels(decoded));
  gfx::TPngImage outPng;
  cache.GetPicture(&outPng, 3);
  EXPECT_EQ(Pixels(outPng), Pixels(*png));
}

TEST(PictureCache, PictureViewsTakeTheirIndexAndLoadThroughTheirOwnLoader) {
  TrptPictureCache cache;
  TTestView without;
  cache.AddPicture(&without);
  // 0 means no picture. It replaces the -5 the view started with, so the cache does write an index
  // here.
  EXPECT_EQ(without.ImageIndex(), 0);

  TTestView first, second;
  first.Holder.SetGraphic(MakeBitmap(4, 3, 9).get());
  second.Holder.SetGraphic(MakeBitmap(6, 2, 8).get());
  cache.AddPicture(&first);
  cache.AddPicture(&second);
  EXPECT_EQ(first.ImageIndex(), 1);
  EXPECT_EQ(second.ImageIndex(), 2);
  EXPECT_EQ(cache.Count(), 2);

  TTestView shown;
  shown.SetImageIndex(1);
  cache.GetPicture(&shown);
  ASSERT_NE(shown.Holder.Graphic(), nullptr);
  EXPECT_EQ(Pixels(*shown.Holder.Graphic()), Pixels(*first.Holder.Graphic()));
  shown.SetImageIndex(2);
  cache.GetPicture(&shown);
  EXPECT_EQ(Pixels(*shown.Holder.Graphic()), Pixels(*second.Holder.Graphic()));

  // Two pictures are stored, so 3 is unknown. A view is emptied in that case, whereas a plain
  // graphic keeps what it had.
  shown.SetImageIndex(3);
  cache.GetPicture(&shown);
  EXPECT_EQ(shown.Holder.Graphic(), nullptr);
}

TEST(PictureCache, AFailedSaveStoresNothing) {
  TrptPictureCache cache;
  TRawGraphic a("AAAA"), broken("BROKEN"), c("CC");
  broken.FailAfter = 3;
  int index = 0;
  cache.AddPicture(&a, index);
  EXPECT_THROW(cache.AddPicture(&broken, index), rtl::EWriteError);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(ReadBack(cache, 1), QByteArray("AAAA"));
  cache.AddPicture(&c, index);
  EXPECT_EQ(index, 2);
  // "CC" starts at 4, right behind "AAAA", and not at 7: the three bytes written before the
  // failure do not count.
  EXPECT_EQ(cache.Items().Get(1).Offset, 4);
  EXPECT_EQ(ReadBack(cache, 2), QByteArray("CC"));
}

TEST(PictureCache, FileSegmentsLiveInTheTempFolderUntilCleared) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto bmp = MakeBitmap(8, 8, 4);
  // Declared outside the block so that the file can still be looked for after the cache is
  // destroyed.
  String name;
  {
    TrptPictureCache cache;
    cache.SetUseFileCache(true);
    cache.SetTempDir(dir.path());  // no trailing separator
    int index = 0;
    cache.AddPicture(bmp.get(), index);
    cache.SetUseFileCache(false);  // fixed from the first picture on
    cache.SetTempDir(QStringLiteral("/nonexistent"));
    EXPECT_TRUE(cache.UseFileCache());
    EXPECT_EQ(cache.TempDir(), dir.path());
    TRawGraphic raw("R");
    cache.AddPicture(&raw, index);
    EXPECT_EQ(index, 2);
    // Both pictures share one file, as they would share one segment in memory.
    ASSERT_EQ(cache.TempFiles().size(), 1u);
    name = cache.TempFiles()[0];
    EXPECT_TRUE(name.startsWith(dir.path() + QStringLiteral("/rpPic"))) << name.toStdString();
    EXPECT_TRUE(QFile::exists(name));

    gfx::TBitmap out;
    cache.GetPicture(&out, 1);
    EXPECT_EQ(Pixels(out), Pixels(*bmp));
    EXPECT_EQ(ReadBack(cache, 2), QByteArray("R"));

    // Clear() deletes the file but leaves the cache in file mode, as the next picture shows by
    // opening a file again.
    cache.Clear();
    EXPECT_FALSE(QFile::exists(name));
    cache.AddPicture(&raw, index);  // a new file, taken out by the destructor
    name = cache.TempFiles()[0];
    EXPECT_TRUE(QFile::exists(name));
  }
  EXPECT_FALSE(QFile::exists(name));
  // Looks at the whole folder, so a file that was left behind under another name would be noticed
  // too.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(PictureCache, FullSegmentsAreFollowedByNewOnes) {
  // The limit is compared with what a segment already holds, before a picture is added. "jklmnopq"
  // therefore still joins the 2 bytes of "hi", and no picture is split between segments.
  TSmallSegmentCache cache(5);
  const QList<QByteArray> pictures = {"abc", "defg", "hi", "jklmnopq", "r"};
  int index = 0;
  for (const QByteArray& p : pictures) {
    TRawGraphic g(p);
    cache.AddPicture(&g, index);
  }
  // Segment 0 holds 3 + 4 bytes (more than 5 only after the second), then
  // 2 + 8, then 1.
  std::vector<std::pair<int, int>> placed;
  for (int i = 0; i < cache.Count(); ++i)
    placed.emplace_back(cache.Items().Get(i).Segment, cache.Items().Get(i).Offset);
  EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{0, 0}, {0, 3}, {1, 0}, {1, 2}, {2, 0}}));
  for (int i = 0; i < pictures.size(); ++i) EXPECT_EQ(ReadBack(cache, i + 1), pictures[i]) << i;

  // The XML form is the same whatever the segments.
  TrptXMLItem xml;
  cache.SaveToXML(&xml);
  TrptPictureCache single;
  single.LoadFromXML(&xml);
  // With the default limit the 3 + 4 + 2 + 8 + 1 = 18 bytes fit in one segment.
  EXPECT_EQ(single.SegmentCount(), 1);
  for (int i = 0; i < pictures.size(); ++i) EXPECT_EQ(ReadBack(single, i + 1), pictures[i]) << i;
}

TEST(PictureCacheXml, ItemsCarryTheBytesAsUpperCaseHex) {
  TrptPictureCache cache;
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end.
  TRawGraphic a(QByteArray("\x01\xab\x00\xff", 4)), b("");
  b.W = 3;  // an empty picture keeps its place
  int index = 0;
  cache.AddPicture(&a, index);
  cache.AddPicture(&b, index);
  cache.AddPicture(&a, index);

  TrptXMLItem xml;
  // Saving replaces the children the item already has: 3 items are expected below, not 4.
  xml.Add(QStringLiteral("old"));
  cache.SaveToXML(&xml);
  ASSERT_EQ(xml.Count(), 3);
  EXPECT_EQ(xml.Items(0)->Name(), QStringLiteral("item"));
  EXPECT_EQ(xml.Items(0)->Text(), QStringLiteral("stream=\"01AB00FF\""));
  // The empty picture starts at 4, and so does the one after it; equal offsets give a length of 0.
  EXPECT_EQ(xml.Items(1)->Text(), QStringLiteral("stream=\"\""));
  EXPECT_EQ(xml.Items(2)->Text(), QStringLiteral("stream=\"01AB00FF\""));
}

TEST(PictureCacheXml, DocumentRoundTripKeepsEveryPictureAndEveryByte) {
  TrptPictureCache cache;
  const auto bmp = MakeBitmap(11, 6, 5);
  const auto png = MakeBitmap(3, 3, 6, true);
  int index = 0;
  cache.AddPicture(bmp.get(), index);
  cache.AddPicture(png.get(), index);
  cache.AddPicture(bmp.get(), index);

  TrptXMLDocument doc;
  doc.Root()->SetName(QStringLiteral("preparedreport"));
  cache.SaveToXML(doc.Root()->Add(QStringLiteral("picturecache")));
  const QByteArray first = SaveDoc(doc);

  TrptXMLDocument loaded;
  rtl::TBytesStream in(first);
  loaded.LoadFromStream(in);
  TrptPictureCache again;
  again.LoadFromXML(loaded.Root()->FindItem(QStringLiteral("picturecache")));
  ASSERT_EQ(again.Count(), 3);
  gfx::TBitmap out1, out3;
  gfx::TPngImage out2;
  again.GetPicture(&out1, 1);
  again.GetPicture(&out2, 2);
  again.GetPicture(&out3, 3);
  EXPECT_EQ(Pixels(out1), Pixels(*bmp));
  EXPECT_EQ(Pixels(out2), Pixels(*png));
  EXPECT_EQ(Pixels(out3), Pixels(*bmp));

  TrptXMLDocument second;
  second.Root()->SetName(QStringLiteral("preparedreport"));
  again.SaveToXML(second.Root()->Add(QStringLiteral("picturecache")));
  // The names of root and item match those of the first document, so a difference can come from
  // the pictures alone.
  EXPECT_EQ(SaveDoc(second), first);
}

TEST(PictureCacheXml, DamagedHexGivesTheBytesUpToTheDamage) {
  struct Case {
    const char* text;
    QByteArray bytes;
  };
  // The number of bytes is half the number of characters, rounded down, whatever the characters
  // are: "41&42" has 5, so 2 bytes, of which the second stays zero.
  const Case cases[] = {
      {"stream=\"0aFf\"", QByteArray("\x0a\xff")},
      {"stream=\"414\"", QByteArray("A")},                // odd last digit ignored
      {"stream=\"41zz4243\"", QByteArray("A\0\0\0", 4)},  // stops, rest zero
      {"stream=\"4G41\"", QByteArray("\0\0", 2)},
      {"other=\"4142\"", QByteArray()},                // no stream attribute
      {"stream=\"41&amp;42\"", QByteArray("A\0", 2)},  // read as "41&42"
      {"", QByteArray()},
  };
  // The items are not called "item" here: loading takes them by position and ignores the name.
  TrptXMLItem xml;
  for (const Case& c : cases)
    xml.Add(QStringLiteral("whatever"))->SetText(QString::fromLatin1(c.text));
  TrptPictureCache cache;
  TRawGraphic stale("stale");
  int index = 0;
  // Loading must drop this picture, or the count below would be one too high.
  cache.AddPicture(&stale, index);
  cache.LoadFromXML(&xml);
  ASSERT_EQ(cache.Count(), int(std::size(cases)));
  for (int i = 0; i < cache.Count(); ++i)
    EXPECT_EQ(ReadBack(cache, i + 1), cases[i].bytes) << cases[i].text;

  // Empty or cut picture data: the picture's own loader refuses it and the
  // graphic stays as it was.
  const auto bmp = MakeBitmap(4, 4, 7, true);
  const String hex = QString::fromLatin1(Saved(*bmp).toHex().toUpper());
  TrptXMLItem cut;
  cut.Add(QStringLiteral("item"))
      ->SetText(QStringLiteral("stream=\"%1\"").arg(hex.left(hex.size() / 2)));
  cut.Add(QStringLiteral("item"));
  cut.Add(QStringLiteral("item"))->SetText(QStringLiteral("stream=\"%1\"").arg(hex));
  cache.LoadFromXML(&cut);
  // Item 1 holds half a picture and item 2 has no data. The target is 2 x 2 beforehand, so the
  // width shows that a failed load left it alone.
  for (int i : {1, 2}) {
    gfx::TBitmap target;
    target.SetSize(2, 2);
    EXPECT_THROW(cache.GetPicture(&target, i), rtl::Exception) << i;
    EXPECT_EQ(target.Width(), 2);
  }
  // The third item is whole and still reads correctly behind the two bad ones.
  gfx::TPngImage whole;
  cache.GetPicture(&whole, 3);
  EXPECT_EQ(Pixels(whole), Pixels(*bmp));
  // A missing item is treated as an empty cache: the three pictures are gone.
  cache.LoadFromXML(nullptr);
  EXPECT_EQ(cache.Count(), 0);
}

// Mangled cache documents: reading, showing and writing them again must
// neither crash nor leak, whatever the readers make of them.
TEST(PictureCacheXml, MangledDocumentsAreSurvived) {
  TrptPictureCache source;
  const auto png = MakeBitmap(6, 5, 1, true);
  const auto bmp = MakeBitmap(3, 2, 2);
  gfx::TJPEGImage jpeg;
  jpeg.Assign(MakeBitmap(8, 8, 3).get());
  int index = 0;
  source.AddPicture(png.get(), index);
  source.AddPicture(&jpeg, index);
  source.AddPicture(bmp.get(), index);
  TrptXMLDocument doc;
  doc.Root()->SetName(QStringLiteral("picturecache"));
  source.SaveToXML(doc.Root());
  const QByteArray original = SaveDoc(doc);

  // The fixed seed gives the same 300 documents on each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  const char alphabet[] = "<>/=\" 0123456789ABCDEFabcdefxz&;\n";
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes = original;
    const int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      // Taken from the current size, because earlier edits may have made the document longer or
      // shorter.
      const int pos = int(rng() % uint32_t(bytes.size()));
      switch (rng() % 4) {
        case 0:
          // The size of the array includes the closing zero byte; subtracting 1 keeps it out of
          // the choice.
          bytes[pos] = alphabet[rng() % (sizeof(alphabet) - 1)];
          break;
        case 1:
          bytes.remove(pos, 1 + int(rng() % 40));
          break;
        case 2:
          bytes.insert(pos, alphabet[rng() % (sizeof(alphabet) - 1)]);
          break;
        default:
          bytes[pos] = char(rng() & 0xFF);
          break;
      }
    }
    TrptXMLDocument mangled;
    try {
      rtl::TBytesStream in(bytes);
      mangled.LoadFromStream(in);
    } catch (const rtl::Exception&) {
      // A document the XML reader refuses ends the round. Other kinds of exception are not caught
      // and fail the test.
      continue;
    }
    TrptPictureCache cache;
    cache.LoadFromXML(mangled.Root());
    // Runs from 0 to one past the last index, so both neighbours of the valid range are tried as
    // well.
    for (int i = 0; i <= cache.Count() + 1; ++i) {
      gfx::TBitmap b;
      gfx::TJPEGImage j;
      TTestView view;
      view.SetImageIndex(i);
      try {
        cache.GetPicture(&b, i);
      } catch (const rtl::Exception&) {
      }
      try {
        cache.GetPicture(&j, i);
      } catch (const rtl::Exception&) {
      }
      try {
        cache.GetPicture(&view);
      } catch (const rtl::Exception&) {
      }
    }
    TrptXMLItem out;
    cache.SaveToXML(&out);
    // Damaged pictures keep their places when written again.
    EXPECT_EQ(out.Count(), cache.Count());
  }
}
