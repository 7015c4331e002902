// Enhanced metafiles: drawing recorded on a metafile canvas, saved as a file,
// loaded back and played onto a bitmap must look like the same drawing made
// on the bitmap directly; the files follow the format, and damaged files are
// refused or passed over without reading outside their bytes.
#include "platform/graphics/metafile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/graphics/dib.h"
#include "platform/graphics/emf.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/pictures.h"

using namespace gfx;
namespace emf = gfx::emf;

namespace {

using TScene = std::function<void(TCanvas&)>;

// The same scene goes down two paths, straight onto a bitmap and through a recorded file, and the
// tests compare the resulting images.
class MetafileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    // The tests write their files relative to the working directory, and saving does not create
    // missing directories. mkpath also succeeds when the path is already there.
    QDir().mkpath(QStringLiteral("pictures/metafile"));
  }

  static QImage Direct(const TScene& scene, int w, int h) {
    TBitmap bmp;
    bmp.SetSize(w, h);
    scene(*bmp.Canvas());
    return bmp.Image();
  }

  static std::unique_ptr<TMetafile> Record(const TScene& scene, int w, int h) {
    auto mf = std::make_unique<TMetafile>();
    // The size is set before the canvas is made, so recording begins with the picture's dimensions
    // known.
    mf->SetWidth(w);
    mf->SetHeight(h);
    {
      // The inner block ends the canvas before the metafile is handed out, so the recording is
      // finished by the time anyone reads its data.
      TMetafileCanvas canvas(mf.get());
      scene(canvas);
    }
    return mf;
  }

  // 30 x 30: a bitmap at the top left, a lime square from 10 to 20, a blue
  // line across at 25.
  static std::unique_ptr<TMetafile> BitmapSquareAndLine();

  // Recorded, saved to a file, loaded back and played onto a white bitmap.
  static QImage ThroughFile(const TScene& scene, int w, int h, const QString& file) {
    const auto mf = Record(scene, w, h);
    mf->SaveToFile(file);
    TMetafile loaded;
    loaded.LoadFromFile(file);
    TBitmap bmp;
    bmp.SetSize(w, h);
    // The target has the size of the recording, so playback is one to one and can be compared
    // pixel by pixel with the direct drawing.
    bmp.Canvas()->StretchDraw(Rect(0, 0, w, h), &loaded);
    return bmp.Image();
  }
};

// Pixels whose x + y is odd are red, the others navy, so 0,0 is navy and 1,0 red. With 8 columns
// and 6 rows, mirroring in one direction swaps the colours everywhere: row 0 moved to row 5 turns
// 0,0 red.
std::unique_ptr<TBitmap> Checker() {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) b->Canvas()->SetPixel(x, y, (x + y) % 2 ? clRed : clNavy);
  return b;
}

std::unique_ptr<TMetafile> MetafileTest::BitmapSquareAndLine() {
  return Record(
      [](TCanvas& c) {
        const auto b = Checker();
        // The order of the three drawings matters: tests damage the bitmap's record, or insert
        // others right after it, and then look at the square to see that playback went on. The
        // checker dies with this lambda, so the recording cannot depend on it later.
        c.Draw(0, 0, b.get());
        c.Brush()->SetColor(clLime);
        c.FillRect(Rect(10, 10, 20, 20));
        c.Pen()->SetColor(clBlue);
        c.Polyline({Point(0, 25), Point(29, 25)});
      },
      30, 30);
}

// The name also becomes part of the scene's file names, so it should hold only characters a file
// name allows.
struct SceneCase {
  const char* Name;
  TScene Draw;
};

// Scenes are drawn on an area of 200 x 100. The format test picks the bitmap scene by its index,
// 6, so inserting or reordering entries above it would change what that test records.
const SceneCase Scenes[] = {
    {"lines_and_polygons",
     [](TCanvas& c) {
       c.Pen()->SetColor(clBlue);
       c.MoveTo(5, 5);
       c.LineTo(110, 40);
       c.Pen()->SetWidth(3);
       c.Pen()->SetColor(clGreen);
       c.Polyline({Point(10, 70), Point(40, 50), Point(70, 90), Point(100, 60)});
       // Back to one pixel first, because the dashed styles of GDI's simple pens apply only to
       // that width.
       c.Pen()->SetWidth(1);
       c.Pen()->SetStyle(psDash);
       c.Pen()->SetColor(clMaroon);
       c.Brush()->SetColor(clYellow);
       c.Polygon({Point(120, 10), Point(180, 30), Point(150, 80)});
       c.Pen()->SetStyle(psSolid);
       // XOR with white inverts what lies beneath. At y = 50 the line runs over white, then
       // through the yellow triangle from about x = 137 to 168: white turns black and yellow turns
       // blue.
       c.Pen()->SetMode(pmXor);
       c.Pen()->SetColor(clWhite);
       c.MoveTo(120, 50);
       c.LineTo(190, 50);
     }},
    {"shapes_with_pens_and_brushes",
     [](TCanvas& c) {
       c.Pen()->SetColor(clBlack);
       c.Brush()->SetColor(clRed);
       c.Rectangle(5, 5, 60, 40);
       c.Pen()->SetWidth(4);
       c.Pen()->SetColor(clNavy);
       // A clear brush leaves the inside of the rectangle as it was, so only the thick outline is
       // drawn.
       c.Brush()->SetStyle(bsClear);
       c.Rectangle(70, 5, 130, 45);
       c.Pen()->SetWidth(1);
       c.Brush()->SetStyle(bsSolid);
       c.Brush()->SetColor(clAqua);
       c.Ellipse(140, 5, 195, 60);
       c.Brush()->SetColor(clLime);
       c.RoundRect(5, 50, 80, 95, 20, 14);
       c.Brush()->SetColor(clFuchsia);
       c.FillRect(Rect(90, 60, 120, 95));
       c.Brush()->SetColor(clGreen);
       // The frame is drawn with the brush, not with the pen.
       c.FrameRect(Rect(125, 65, 160, 95));
       c.SetPixel(170, 80, clRed);
       c.SetPixel(172, 80, clBlue);
     }},
    {"hatches",
     [](TCanvas& c) {
       const TBrushStyle styles[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                     bsBDiagonal,  bsCross,    bsDiagCross};
       int x = 5;
       for (TBrushStyle s : styles) {
         c.Brush()->SetStyle(s);
         c.Brush()->SetColor(clPurple);
         c.Rectangle(x, 10, x + 28, 90);
         // Six boxes 28 wide at steps of 32 start at 5, 37 and so on up to 165; the last ends at
         // 193, inside the picture.
         x += 32;
       }
     }},
    {"text_with_fonts",
     [](TCanvas& c) {
       c.Font()->SetName(QStringLiteral("Arial"));
       c.Font()->SetHeight(-16);
       c.Font()->SetColor(clNavy);
       // With a clear brush the text leaves its background alone; the solid brush set further down
       // fills the cell behind the letters.
       c.Brush()->SetStyle(bsClear);
       c.TextOut(5, 5, QStringLiteral("Moisture 14.2 %"));
       c.Font()->SetName(QStringLiteral("Times New Roman"));
       c.Font()->SetStyle(TFontStyles{fsBold, fsItalic});
       c.Font()->SetColor(clMaroon);
       c.Brush()->SetStyle(bsSolid);
       c.Brush()->SetColor(clYellow);
       c.TextOut(5, 30, QStringLiteral("Wheat \u017Cyto"));
       c.Font()->SetName(QStringLiteral("Courier New"));
       c.Font()->SetStyle(TFontStyles{fsUnderline});
       c.Font()->SetHeight(-12);
       c.Brush()->SetColor(clSilver);
       c.TextRect(Rect(5, 60, 80, 75), 10, 60, QStringLiteral("clipped to the box"));
     }},
    {"text_with_advances_and_rotation",
     [](TCanvas& c) {
       c.Font()->SetName(QStringLiteral("Arial"));
       c.Font()->SetHeight(-14);
       c.Font()->SetColor(clGreen);
       const String spaced = QStringLiteral("W I D E");
       // One advance for each of the seven characters, 14 for a letter and 6 for a space, so the
       // letters start at 5, 25, 45 and 65.
       const int dx[] = {14, 6, 14, 6, 14, 6, 14};
       c.ExtTextOut(5, 5, 0, nullptr, spaced, dx);
       c.Brush()->SetColor(clSkyBlue);
       const TRect box = Rect(5, 30, 70, 48);
       c.ExtTextOut(8, 31, ETO_OPAQUE | ETO_CLIPPED, &box, QStringLiteral("boxed and cut off"),
                    nullptr);
       c.Font()->SetOrientation(900);
       c.Font()->SetColor(clMaroon);
       c.Brush()->SetStyle(bsClear);
       c.TextOut(120, 95, QStringLiteral("Upwards"));
       // The orientation belongs to the font and stays until it is changed: the previous text ran
       // at 90 degrees, this one runs at 30.
       c.Font()->SetOrientation(300);
       c.ExtTextOut(140, 90, 0, nullptr, QStringLiteral("Slanted"), nullptr);
     }},
    {"clip_saved_and_restored",
     [](TCanvas& c) {
       c.Brush()->SetColor(clBlue);
       c.SaveDC();
       c.IntersectClipRect(Rect(10, 10, 110, 90));
       c.SaveDC();
       // Intersected with the outer clip this leaves 50,10 to 110,60, so only that part of the
       // ellipse appears.
       c.IntersectClipRect(Rect(50, 0, 200, 60));
       c.Font()->SetHeight(-20);
       c.Brush()->SetColor(clYellow);
       c.Ellipse(0, 0, 200, 100);
       // Brings back the latest saved state: the outer clip, the blue brush and the former font
       // height all return together.
       c.RestoreDC(-1);
       c.Pen()->SetColor(clRed);
       c.Polyline({Point(0, 80), Point(199, 80)});  // clipped to the outer rectangle only
       // Goes back to the first state, saved before any clip was set. The text at the end is
       // therefore unclipped and has the font height from before the nested change.
       c.RestoreDC(1);
       c.Rectangle(150, 70, 190, 95);  // the blue brush again, unclipped
       c.Brush()->SetStyle(bsClear);
       c.TextOut(120, 5, QStringLiteral("after"));
     }},
    {"bitmaps_stretched",
     [](TCanvas& c) {
       const auto b = Checker();
       c.Draw(5, 5, b.get());
       c.StretchDraw(Rect(20, 5, 100, 65), b.get());
       TBitmap half;
       QImage img(10, 10, QImage::Format_ARGB32);
       // Blue at alpha 128, about half. Its target lies partly over the yellow square and partly
       // over white, so the blend is checked against two backgrounds; over yellow it gives a
       // middle grey.
       img.fill(qRgba(0, 0, 255, 128));
       half.FromImage(img);
       c.Brush()->SetColor(clYellow);
       c.FillRect(Rect(110, 5, 150, 45));
       c.StretchDraw(Rect(120, 15, 180, 75), &half);
     }},
    {"clipping",
     [](TCanvas& c) {
       c.SetClipRect(Rect(20, 20, 120, 70));
       c.Brush()->SetColor(clRed);
       c.Ellipse(0, 0, 150, 100);
       // The line at y = 95 lies below the clip just used, so it shows only if the reset was
       // recorded too.
       c.ResetClip();
       c.Pen()->SetColor(clBlue);
       c.MoveTo(0, 95);
       c.LineTo(199, 95);
       c.SetClipRect(Rect(150, 10, 170, 30));
       c.Brush()->SetColor(clGreen);
       // The fill is 59 wide and 50 high, but the clip leaves just the 20 x 20 square at 150,10.
       c.FillRect(Rect(140, 0, 199, 50));
     }},
};

TEST_F(MetafileTest, PlayedBackLooksLikeTheDrawingItself) {
  for (const SceneCase& s : Scenes) {
    SCOPED_TRACE(s.Name);
    // The white background is part of the scene, so it is recorded as well and both paths start
    // from the same pixels. The XOR line depends on that.
    const auto white = [&](TCanvas& c) {
      c.Brush()->SetColor(clWhite);
      c.FillRect(Rect(0, 0, 200, 100));
      s.Draw(c);
    };
    const QString base = QStringLiteral("pictures/metafile/%1").arg(QLatin1String(s.Name));
    const QImage direct = Direct(white, 200, 100);
    const QImage played = ThroughFile(white, 200, 100, base + QStringLiteral(".emf"));
    direct.save(base + QStringLiteral("_direct.png"));
    played.save(base + QStringLiteral("_played.png"));
    // Allows 40 of the 20000 pixels to differ. The check below compares with an untouched bitmap,
    // as two empty pictures would otherwise agree perfectly.
    EXPECT_LE(testsupport::DifferentPixels(direct, played), 200 * 100 / 500);
    EXPECT_GT(testsupport::DifferentPixels(direct, Direct([](TCanvas&) {}, 200, 100)), 0)
        << "the scene draws something";
  }
}

// The recording canvas measures text as a bitmap canvas does, and each
// answers a text's height alone as the height of its extent.
TEST_F(MetafileTest, MeasuresTextAsABitmapCanvas) {
  struct Case {
    const char* Name;
    int Size;
    TFontStyles Style;
  };
  const Case cases[] = {{"Arial", 12, {}}, {"Tahoma", 8, {fsBold}}, {"Courier New", 20, {}}};
  TBitmap bmp;
  bmp.SetSize(10, 10);
  auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(10);
  mf->SetHeight(10);
  // Declared after the metafile it was given, so it is destroyed before it.
  TMetafileCanvas recording(mf.get());
  for (const Case& c : cases) {
    // Both canvases must get the same font before anything is measured; the extents of the
    // bitmap's canvas then serve as the reference for the recording one.
    for (TCanvas* canvas : {bmp.Canvas(), static_cast<TCanvas*>(&recording)}) {
      canvas->Font()->SetName(QString::fromUtf8(c.Name));
      canvas->Font()->SetSize(c.Size);
      canvas->Font()->SetStyle(c.Style);
    }
    // The empty string is included: its height, too, must be the height of its extent.
    for (const QString& text : {QString(), QStringLiteral("Wg"), QStringLiteral("Wheat, oats")}) {
      const TSize extent = bmp.Canvas()->TextExtent(text);
      EXPECT_EQ(bmp.Canvas()->TextHeight(text), extent.cy) << c.Name;
      EXPECT_EQ(recording.TextExtent(text).cx, extent.cx) << c.Name;
      EXPECT_EQ(recording.TextHeight(text), extent.cy) << c.Name;
    }
  }
}

TEST_F(MetafileTest, PlaysStretchedOntoAnyRectangle) {
  const auto mf = Record(
      [](TCanvas& c) {
        c.Brush()->SetColor(clRed);
        // Without an outline the filled area alone decides which pixels are red.
        c.Pen()->SetStyle(psClear);
        c.Rectangle(10, 10, 20, 20);
      },
      40, 30);
  TBitmap bmp;
  bmp.SetSize(100, 80);
  bmp.Canvas()->StretchDraw(Rect(10, 5, 90, 65), mf.get());  // twice the size
  bmp.Image().save(QStringLiteral("pictures/metafile/stretched.png"));
  EXPECT_EQ(bmp.Canvas()->Pixel(30, 25), clRed);  // 10,10 -> 30,25
  EXPECT_EQ(bmp.Canvas()->Pixel(49, 44), clRed);  // 19,19 -> 48..49,43..44
  EXPECT_EQ(bmp.Canvas()->Pixel(29, 25), clWhite);
  // Both axes scale by two, 80 / 40 and 60 / 30, and the target's corner is added: the square's
  // far corner 20,20 goes to 10 + 40 and 5 + 40. That edge is exclusive, so 50,45 is the first
  // pixel outside.
  EXPECT_EQ(bmp.Canvas()->Pixel(50, 45), clWhite);
}

TEST_F(MetafileTest, FilesFollowTheFormatAndLoadBackRecordForRecord) {
  const auto mf = Record(Scenes[6].Draw, 200, 100);  // bitmaps, with and without alpha
  const QByteArray& data = mf->Data();
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData());
  // The checks below read header fields at fixed offsets, so stop here if the data is shorter than
  // the 108-byte header.
  ASSERT_GE(data.size(), 108);
  EXPECT_EQ(emf::GetU32(p), emf::EMR_HEADER);
  EXPECT_EQ(emf::GetU32(p + 40), emf::ENHMETA_SIGNATURE);
  EXPECT_EQ(emf::GetU32(p + 44), 0x10000u);
  EXPECT_EQ(emf::GetU32(p + 48), std::uint32_t(data.size()));  // nBytes
  // The frame is the picture's size in hundredths of a millimetre.
  EXPECT_EQ(emf::GetI32(p + 32), 5292);
  // At 96 pixels per inch, 200 pixels are 200 * 2540 / 96 = 5291.7 hundredths of a millimetre and
  // 100 pixels are 2645.8, both rounded to the nearest.
  EXPECT_EQ(emf::GetI32(p + 36), 2646);

  emf::TEmfReader reader(p, std::size_t(data.size()));
  emf::TEmfRecord r;
  std::uint32_t records = 0, last = 0;
  std::vector<std::uint32_t> types;
  // Counts every record, the header and the closing one included, as the header's own count does.
  // Sizes and offsets must be multiples of 4, since each record starts where the one before it
  // ends.
  while (reader.Next(r)) {
    ++records;
    EXPECT_EQ(r.Size % 4, 0u);
    EXPECT_EQ(r.Offset % 4, 0u);
    last = r.Type;
    types.push_back(r.Type);
  }
  // Next returns false at the end as well as on an error, so only this tells a complete walk from
  // one that broke off.
  EXPECT_FALSE(reader.Failed()) << reader.Error().toStdString();
  EXPECT_EQ(records, emf::GetU32(p + 52));  // nRecords
  EXPECT_EQ(last, emf::EMR_EOF);
  // The three kinds of drawing in the scene: the opaque checker, the half-transparent image and
  // the plain fill.
  EXPECT_NE(std::find(types.begin(), types.end(), emf::EMR_STRETCHDIBITS), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), emf::EMR_ALPHABLEND), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), emf::EMR_BITBLT), types.end());

  rtl::TMemoryStream stream;
  mf->SaveToStream(stream);
  // Saving leaves the position at the end of the stream, so it has to be rewound before loading.
  stream.SetPosition(0);
  TMetafile loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.Data(), data);
  EXPECT_EQ(loaded.Width(), 200);
  EXPECT_EQ(loaded.Height(), 100);

  // Pictures open .emf files by their extension.
  mf->SaveToFile(QStringLiteral("pictures/metafile/picture.emf"));
  TPicture picture;
  picture.LoadFromFile(QStringLiteral("pictures/metafile/picture.emf"));
  ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 200);
}

// A small valid metafile to damage: header, a red brush, a filled rectangle, end.
QByteArray SmallMetafile() {
  const auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(20);
  mf->SetHeight(20);
  {
    TMetafileCanvas c(mf.get());
    c.Brush()->SetColor(clRed);
    c.FillRect(Rect(2, 2, 18, 18));
  }
  // Returned by value: the caller's bytes outlive the metafile, which is destroyed here.
  return mf->Data();
}

void PutAt(QByteArray& data, int at, std::uint32_t v) {
  // Does no range check; the caller must leave room for four bytes at `at`. The non-const data()
  // detaches a shared array first, so damaging a copy leaves the original as it was.
  emf::PutU32(reinterpret_cast<std::uint8_t*>(data.data()) + at, v);
}

// Offset of the first record of `type` in a metafile's bytes.
int FindRecord(const QByteArray& data, std::uint32_t type) {
  emf::TEmfReader reader(reinterpret_cast<const std::uint8_t*>(data.constData()),
                         std::size_t(data.size()));
  emf::TEmfRecord r;
  while (reader.Next(r))
    if (r.Type == type) return int(r.Offset);
  // The search also ends here when the reader stops at a bad record. The callers require an offset
  // above 0, as offset 0 is the header.
  return -1;
}

TEST_F(MetafileTest, DamagedFilesAreRefusedWithWhatIsWrong) {
  const QByteArray good = SmallMetafile();
  const int second = 108;  // the record after the header
  struct Case {
    const char* Name;
    std::function<void(QByteArray&)> Damage;
    const char* Message;
  };
  // Bytes 4 to 7 of a record hold its size, so `second + 4` damages the size of the first record
  // after the header. In the file of 200 x's the size reads 0x78787878, far beyond the data.
  const Case cases[] = {
      {"empty", [](QByteArray& d) { d.clear(); }, "empty"},
      {"not a metafile", [](QByteArray& d) { d = QByteArray(200, 'x'); }, "past the end"},
      {"no signature", [](QByteArray& d) { PutAt(d, 40, 0); }, "not an enhanced metafile"},
      {"record of size 0", [&](QByteArray& d) { PutAt(d, second + 4, 0); }, "bad size"},
      {"size not a multiple of 4", [&](QByteArray& d) { PutAt(d, second + 4, 13); }, "bad size"},
      {"record past the end", [&](QByteArray& d) { PutAt(d, second + 4, 0x7FFFFFF0); },
       "past the end"},
      {"cut short", [](QByteArray& d) { d.chop(22); }, "past the end"},
      {"second header", [&](QByteArray& d) { PutAt(d, second, emf::EMR_HEADER); }, "second header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray bad = good;
    c.Damage(bad);
    TMetafile mf;
    // A good picture is loaded first, so that the check after the refusal has something that must
    // have survived.
    mf.SetData(good);
    try {
      mf.SetData(bad);
      ADD_FAILURE() << "accepted";
    } catch (const rtl::EInvalidOperation& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << e.Message().toStdString();
    }
    EXPECT_EQ(mf.Data(), good) << "a refused load keeps the picture";
  }
}

TEST_F(MetafileTest, BitmapsWithAbsurdSizesAreRefusedBeforeAllocating) {
  // A 40-byte bitmap header: width at 4, height at 8, planes at 12 and bits per pixel at 14. The
  // other fields stay zero, which means uncompressed and without a palette size.
  QByteArray info(40, '\0');
  auto* h = reinterpret_cast<std::uint8_t*>(info.data());
  // Exactly 4 rows of 4 pixels at 4 bytes. With every byte the same, the expected grey does not
  // depend on the order of channels or rows.
  const QByteArray bits(64, '\x7f');
  struct Case {
    const char* Name;
    std::int32_t Width, Height;
    int Bpp;
    const char* Message;
  };
  // "huge" needs 2^62 bytes, which wraps to 0 in 32 bits. "many pixels" is 900 million of them
  // though each takes one bit. "more rows than bytes" needs 4 * 4 * 5 = 80 bytes where there are
  // 64. A negative height means the rows run from the top, so its magnitude counts.
  const Case cases[] = {
      {"huge", 0x40000000, 0x40000000, 32, "too large"},
      {"many pixels", 30000, 30000, 1, "too large"},
      {"more rows than bytes", 4, 5, 32, "cut short"},
      {"no pixels", 0, 4, 24, "no pixels"},
      {"odd depth", 2, 2, 7, "not supported"},
      {"fits", 4, 4, 32, nullptr},
      {"top-down fits", 4, -4, 32, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    emf::PutU32(h, 40);
    emf::PutU32(h + 4, std::uint32_t(c.Width));
    emf::PutU32(h + 8, std::uint32_t(c.Height));
    emf::PutU16(h + 12, 1);
    emf::PutU16(h + 14, std::uint16_t(c.Bpp));
    const auto* ip = reinterpret_cast<const std::uint8_t*>(info.constData());
    const auto* bp = reinterpret_cast<const std::uint8_t*>(bits.constData());
    // No message marks the cases that must be accepted.
    if (!c.Message) {
      const auto bmp = DibToBitmap(ip, 40, bp, 64, false);
      EXPECT_EQ(bmp->Width(), 4);
      EXPECT_EQ(bmp->Canvas()->Pixel(0, 0), RGB(0x7f, 0x7f, 0x7f));
      continue;
    }
    try {
      DibToBitmap(ip, 40, bp, 64, false);
      ADD_FAILURE() << "accepted";
    } catch (const rtl::EInvalidOperation& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << e.Message().toStdString();
    }
  }
}

// `records` put at `at` in `data`, the header counting them.
QByteArray WithRecords(QByteArray data, int at, const std::vector<QByteArray>& records) {
  // Every insertion at the same offset pushes the earlier ones back, so going through the list in
  // reverse keeps its order: for A, B first B goes in, then A before it. `at` has to be the start
  // of a record.
  for (auto record = records.rbegin(); record != records.rend(); ++record) data.insert(at, *record);
  const auto* header = reinterpret_cast<const std::uint8_t*>(data.constData());
  // The header must agree with the new contents: the number of records is at 52 and the size in
  // bytes at 48. Its pointer is taken after the insertions, which may move the array.
  PutAt(data, 52, emf::GetU32(header + 52) + std::uint32_t(records.size()));
  PutAt(data, 48, std::uint32_t(data.size()));
  return data;
}

// A record of `type` whose 32-bit numbers after its size are `numbers`.
QByteArray NumbersRecord(std::uint32_t type, std::initializer_list<std::int32_t> numbers) {
  // Eight bytes for type and size plus four per number: a clip record with four numbers comes to
  // 24 bytes, always a multiple of 4.
  QByteArray r(int(8 + 4 * numbers.size()), '\0');
  PutAt(r, 0, type);
  PutAt(r, 4, std::uint32_t(r.size()));
  int at = 8;
  // The exchange hands over the current offset and moves `at` on to the next number.
  for (std::int32_t n : numbers) PutAt(r, std::exchange(at, at + 4), std::uint32_t(n));
  return r;
}

// Records whose numbers reach the ends of 32 bits, so that their sums leave
// the integers: each is drawn as far as it can be or passed over, and what
// follows is still drawn.
TEST_F(MetafileTest, RecordsWithNumbersAtTheEndsOfTheirRangeArePlayedWithoutOverflow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const auto mf = BitmapSquareAndLine();
  const QByteArray good = mf->Data();
  const int dib = FindRecord(good, emf::EMR_STRETCHDIBITS);
  ASSERT_GT(dib, 0);
  // Records put between the bitmap and the square.
  const int afterDib =
      dib + int(emf::GetU32(reinterpret_cast<const std::uint8_t*>(good.constData()) + dib + 4));
  const auto with = [&](const std::vector<QByteArray>& records) {
    return WithRecords(good, afterDib, records);
  };
  const QByteArray text = [] {
    // Two characters at the current position, which then moves on.
    QByteArray r =
        NumbersRecord(emf::EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 76, 0, 0, 0, 0, 0, 0});
    // The 17 numbers above end at 8 + 4 * 17 = 76, the string offset given among them. The length
    // is passed because the text holds zero bytes; it is two UTF-16 characters, which bring the
    // record to 80 bytes, so its size is written again.
    r.append("A\0B\0", 4);
    PutAt(r, 4, std::uint32_t(r.size()));
    return r;
  }();
  struct Case {
    const char* Name;
    std::function<QByteArray()> Make;
    // Whether the checker must still appear. The lime square must appear in every case.
    bool BitmapDrawn;
  };
  const Case cases[] = {
      {"bitmap's source left plus width",
       [&] {
         QByteArray d = good;
         // Offsets 32, 36, 40 and 44 of this record hold the source's left, top, width and height.
         // The checker is 8 wide, so left plus width comes to kMax + 6.
         PutAt(d, dib + 32, std::uint32_t(kMax - 2));
         return d;
       },
       false},
      {"bitmap's source top plus height",
       [&] {
         QByteArray d = good;
         PutAt(d, dib + 36, std::uint32_t(kMax));
         PutAt(d, dib + 44, std::uint32_t(kMax));
         return d;
       },
       false},
      {"bitmap's source from its second column over the widest width",
       [&] {
         QByteArray d = good;
         PutAt(d, dib + 32, 1);
         // 1 + kMax is one more than 32 bits can hold, yet the bitmap does have columns from 1 on,
         // so here the record has to be drawn and not passed over.
         PutAt(d, dib + 40, std::uint32_t(kMax));
         return d;
       },
       true},
      {"pie in the widest box",
       [&] {
         return with(
             {NumbersRecord(emf::EMR_PIE, {kMax, kMax, kMax, kMax, kMin, kMin, kMax, kMax})});
       },
       true},
      {"clip moved again and again",
       [&] {
         std::vector<QByteArray> records = {
             NumbersRecord(emf::EMR_INTERSECTCLIPRECT, {0, 0, 30, 30})};
         // Three hundred moves by almost 2^31 add up to some 6.4 * 10^11, far outside 32 bits. The
         // clip ends nowhere near the picture and would hide the square if it were still in force.
         for (int i = 0; i < 300; ++i)
           records.push_back(NumbersRecord(emf::EMR_OFFSETCLIPRGN, {kMax, kMin}));
         // No clip for the square.
         records.push_back(NumbersRecord(emf::EMR_EXTSELECTCLIPRGN, {0, emf::RGN_COPY}));
         return with(records);
       },
       true},
      {"text moving the current position past the end",
       [&] {
         // With this alignment each text starts at the current position and moves it by its width.
         // Starting one short of kMax, the first text already carries it past the end and the
         // second has to start from there.
         return with({NumbersRecord(emf::EMR_MOVETOEX, {kMax - 1, 0}),
                      NumbersRecord(emf::EMR_SETTEXTALIGN, {emf::TA_UPDATECP}), text, text,
                      NumbersRecord(emf::EMR_SETTEXTALIGN, {0})});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMetafile played;
    played.SetData(c.Make());
    TBitmap bmp;
    bmp.SetSize(30, 30);
    bmp.Canvas()->StretchDraw(Rect(0, 0, 30, 30), &played);
    // 1,0 is a red pixel of the checker, and the bitmap is white where nothing is drawn. The
    // square's record comes after the inserted ones, so the next check shows that playback carried
    // on.
    EXPECT_EQ(bmp.Canvas()->Pixel(1, 0) != clWhite, c.BitmapDrawn);
    EXPECT_EQ(bmp.Canvas()->Pixel(15, 15), clLime);
  }
}

TEST_F(MetafileTest, DamagedRecordsInsideAreSkippedOneByOne) {
  // A bitmap record whose header announces an absurd size, then a rectangle:
  // the bitmap is passed over and the rectangle still drawn.
  const auto mf = BitmapSquareAndLine();
  QByteArray data = mf->Data();
  const int dib = FindRecord(data, emf::EMR_STRETCHDIBITS);
  ASSERT_GT(dib, 0);
  // The record's fixed part is 80 bytes long and the bitmap's header follows it, with the width 4
  // bytes in.
  PutAt(data, dib + 80 + 4, 0x7FFFFFFF);  // biWidth
  // The polyline claims more points than it holds.
  const int line = FindRecord(data, emf::EMR_POLYLINE16);
  ASSERT_GT(line, 0);
  // The number of points is at 24, after type, size and bounds. At 4 bytes a point, 0x40000000 of
  // them take 2^32 bytes, which would wrap to 0 in 32 bits and pass a careless length check.
  PutAt(data, line + 24, 0x40000000);
  TMetafile damaged;
  // Accepted, since the type and size of each record are intact; the damage inside comes to light
  // only when the picture is played.
  damaged.SetData(data);
  TBitmap bmp;
  bmp.SetSize(30, 30);
  bmp.Canvas()->StretchDraw(Rect(0, 0, 30, 30), &damaged);
  EXPECT_EQ(bmp.Canvas()->Pixel(0, 0), clWhite);
  EXPECT_EQ(bmp.Canvas()->Pixel(15, 15), clLime);
  // The line was recorded from 0,25 to 29,25, so white here means that its record was passed over
  // as a whole.
  EXPECT_EQ(bmp.Canvas()->Pixel(5, 25), clWhite);
}

}  // namespace
