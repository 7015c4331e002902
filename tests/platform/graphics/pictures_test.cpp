// Pictures written and read back in each format, and bad picture data.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdlib>
#include <thread>

#include "platform/graphics/canvas.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "tests/fixtures/guiapp.h"

using namespace gfx;

namespace {

class Pictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::GuiApp(); }
  // Four colour blocks: large flat areas survive JPEG compression well.
  static void Paint(TBitmap& b) {
    b.SetSize(32, 16);
    TCanvas* c = b.Canvas();
    const TColor colors[] = {clRed, clLime, clBlue, clWhite};
    for (int i = 0; i < 4; ++i) {
      c->Brush()->SetColor(colors[i]);
      c->FillRect(Rect(i * 8, 0, i * 8 + 8, 16));
    }
  }
  static bool Near(TColor a, TColor b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
  }
  QTemporaryDir Dir;
};

TEST_F(Pictures, BmpAndPngKeepEveryPixel) {
  for (bool png : {false, true}) {
    std::unique_ptr<TBitmap> src =
        png ? std::make_unique<TPngImage>() : std::make_unique<TBitmap>();
    Paint(*src);
    src->Canvas()->SetPixel(31, 15, RGB(1, 2, 3));
    rtl::TMemoryStream mem;
    src->SaveToStream(mem);
    mem.SetPosition(0);
    char magic[4] = {};
    mem.ReadBuffer(magic, 4);
    EXPECT_EQ(QByteArray(magic + (png ? 1 : 0), png ? 3 : 2),
              png ? QByteArray("PNG") : QByteArray("BM"));
    mem.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(mem);
    ASSERT_EQ(back.Width(), 32);
    ASSERT_EQ(back.Height(), 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x)
        ASSERT_EQ(back.Canvas()->Pixel(x, y), src->Canvas()->Pixel(x, y))
            << x << "," << y << " png=" << png;
  }
}

TEST_F(Pictures, JpegRoundTripWithQuality) {
  TBitmap src;
  Paint(src);
  TJPEGImage jpeg;
  jpeg.Assign(&src);
  jpeg.SetCompressionQuality(95);
  const String file = Dir.filePath(QStringLiteral("blocks.jpg"));
  jpeg.SaveToFile(file);
  QImage viaQt(file);  // another reader agrees it is a JPEG picture
  EXPECT_EQ(viaQt.size(), QSize(32, 16));

  TPicture pic;
  pic.LoadFromFile(file);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), 32);
  TBitmap* back = pic.Bitmap();
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(Near(back->Canvas()->Pixel(i * 8 + 4, 8), src.Canvas()->Pixel(i * 8 + 4, 8), 12))
        << i;

  // A lower quality gives a smaller file.
  TJPEGImage low;
  low.Assign(&src);
  low.SetCompressionQuality(10);
  rtl::TMemoryStream a, b;
  jpeg.SaveToStream(a);
  low.SaveToStream(b);
  EXPECT_LT(b.Size(), a.Size());

  // Drawn onto a canvas like any graphic.
  TBitmap target;
  target.SetSize(40, 20);
  target.Canvas()->Draw(4, 2, pic.Graphic());
  EXPECT_TRUE(Near(target.Canvas()->Pixel(4 + 4, 2 + 8), clRed, 12));
}

TEST_F(Pictures, BadDataRaisesAndLeavesTheGraphicEmpty) {
  const QByteArray junk("\xFF\xD8\xFF\xE0 this is no picture at all");
  for (int kind = 0; kind < 2; ++kind) {
    rtl::TMemoryStream mem;
    mem.WriteBuffer(junk.constData(), junk.size());
    mem.SetPosition(0);
    std::unique_ptr<TGraphic> g;
    if (kind == 0)
      g = std::make_unique<TJPEGImage>();
    else
      g = std::make_unique<TBitmap>();
    EXPECT_THROW(g->LoadFromStream(mem), rtl::EInvalidOperation) << kind;
    EXPECT_TRUE(g->Empty());
  }
  TPicture pic;
  EXPECT_THROW(pic.LoadFromFile(Dir.filePath(QStringLiteral("x.gif"))), rtl::EInvalidOperation);
  EXPECT_THROW(pic.LoadFromFile(Dir.filePath(QStringLiteral("missing.png"))), rtl::EFOpenError);
}

// Picture bytes as another program would write them: PNG at the strongest
// compression (the toolkit's own writer picks another), or BMP.
QByteArray EncodedPicture(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (QByteArray(format) == "png") writer.setCompression(9);
  EXPECT_TRUE(writer.write(image)) << format;
  return bytes;
}

QByteArray SavedBytes(const TGraphic& g) {
  rtl::TMemoryStream out;
  g.SaveToStream(out);
  return QByteArray(static_cast<const char*>(out.Memory()), qsizetype(out.Size()));
}

void ReadInto(TGraphic& g, const QByteArray& bytes) {
  rtl::TMemoryStream in;
  in.WriteBuffer(bytes.constData(), bytes.size());
  in.SetPosition(0);
  g.LoadFromStream(in);
}

// A picture of stripes in every channel, with alpha where asked.
QImage Stripes(QImage::Format format) {
  QImage image(37, 23, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(
          x, y,
          qRgba(x * 7, y * 11, (x + y) * 5, format == QImage::Format_ARGB32 ? 40 + x * 5 : 255));
  return image.convertToFormat(format);
}

// A picture read from bytes answers its size and whether it is solid from
// the bytes' header, draws as the bytes decode, copies and saves back the
// very bytes it was read from until its pixels change.
TEST_F(Pictures, ReadPicturesKeepTheirSizeDrawingAndBytes) {
  QImage palette = Stripes(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
  const struct {
    const char* Name;
    QImage Image;
    const char* Format;
    bool Png;  // read into a PNG picture (else a bitmap, which saves BMP)
    bool Solid;
  } cases[] = {
      {"solid PNG", Stripes(QImage::Format_RGB32), "png", true, true},
      {"PNG with alpha", Stripes(QImage::Format_ARGB32), "png", true, false},
      {"palette PNG", palette, "png", true, false},
      {"BMP", Stripes(QImage::Format_RGB32), "bmp", false, true},
      {"PNG read into a bitmap", Stripes(QImage::Format_RGB32), "png", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray bytes = EncodedPicture(c.Image, c.Format);
    QImage expected;
    ASSERT_TRUE(expected.loadFromData(bytes));
    std::unique_ptr<TBitmap> picture =
        c.Png ? std::make_unique<TPngImage>() : std::make_unique<TBitmap>();
    ReadInto(*picture, bytes);
    EXPECT_FALSE(picture->Empty());
    EXPECT_EQ(picture->Width(), 37);
    EXPECT_EQ(picture->Height(), 23);
    // Only a solid picture of a format that says so in its header counts
    // as solid; palette pictures may carry alpha in their colours.
    EXPECT_EQ(picture->Opaque(), c.Solid);
    const bool pngBytes = QByteArray(c.Format) == "png";
    const bool ownFormat = c.Png == pngBytes;
    if (ownFormat) {
      EXPECT_EQ(SavedBytes(*picture), bytes);
    }

    // A copy, taken before or after the pixels are read, saves the same.
    TPngImage copyBefore;
    copyBefore.Assign(picture.get());
    QImage drawn;
    picture->ToImage(drawn);
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(picture->Opaque(), !expected.hasAlphaChannel());
    TPngImage copyAfter;
    copyAfter.Assign(picture.get());
    if (ownFormat) {
      EXPECT_EQ(SavedBytes(*picture), bytes);
    }
    if (pngBytes) {
      EXPECT_EQ(SavedBytes(copyBefore), bytes);
      EXPECT_EQ(SavedBytes(copyAfter), bytes);
    }
    QImage copied;
    copyBefore.ToImage(copied);
    EXPECT_EQ(copied, drawn);

    // Changed pixels are saved as they are now.
    picture->Canvas()->SetPixel(3, 4, RGB(1, 2, 3));
    const QByteArray changed = SavedBytes(*picture);
    EXPECT_NE(changed, bytes);
    TBitmap back;
    ReadInto(back, changed);
    EXPECT_EQ(back.Canvas()->Pixel(3, 4), RGB(1, 2, 3));
    EXPECT_EQ(back.Canvas()->Pixel(5, 4), picture->Canvas()->Pixel(5, 4));
    if (pngBytes) {
      EXPECT_EQ(SavedBytes(copyBefore), bytes);
    }
    QImage stillCopied;
    copyBefore.ToImage(stillCopied);
    EXPECT_EQ(stillCopied, drawn);  // the copy kept its own pixels
  }
}

// Picture bytes whose header is sound but whose picture is damaged are read
// (their damage shows only when they are drawn): the picture keeps its
// header's size, draws blank, and saves back the bytes as they were.
// A header naming a picture larger than the toolkit would ever decode is
// refused at once.
TEST_F(Pictures, DamagedPictureDataDrawsBlankAndHugeHeadersAreRefused) {
  const QByteArray sound = EncodedPicture(Stripes(QImage::Format_RGB32), "png");
  QByteArray scrambled = sound;
  const qsizetype data = scrambled.indexOf("IDAT") + 4;
  for (qsizetype i = data + 2; i < data + 40; ++i) scrambled[i] = char(scrambled[i] ^ 0x5A);
  for (const QByteArray& damaged : {scrambled, sound.left(sound.size() / 2)}) {
    TPngImage picture;
    ReadInto(picture, damaged);
    EXPECT_EQ(picture.Width(), 37);
    EXPECT_EQ(picture.Height(), 23);
    TBitmap target;
    target.SetSize(40, 30);
    target.Canvas()->Brush()->SetColor(clRed);
    target.Canvas()->FillRect(Rect(0, 0, 40, 30));
    target.Canvas()->Draw(0, 0, &picture);
    EXPECT_EQ(target.Canvas()->Pixel(39, 29), clRed);  // outside the picture
    EXPECT_EQ(SavedBytes(picture), damaged);
  }
  TPngImage scrambledPicture;
  ReadInto(scrambledPicture, scrambled);
  QImage blank;
  scrambledPicture.ToImage(blank);
  EXPECT_EQ(blank.size(), QSize(37, 23));
  EXPECT_EQ(blank.pixel(20, 10), qRgb(255, 255, 255));

  // A BMP header naming 60000 x 60000 pixels of 32 bits, and no pixels.
  QByteArray huge = EncodedPicture(QImage(1, 1, QImage::Format_RGB32), "bmp");
  const qint32 side = 60000;
  huge.replace(18, 4, reinterpret_cast<const char*>(&side), 4);
  huge.replace(22, 4, reinterpret_cast<const char*>(&side), 4);
  TBitmap refused;
  EXPECT_THROW(ReadInto(refused, huge), rtl::EInvalidOperation);
  EXPECT_TRUE(refused.Empty());
}

// A BMP whose rows are stored as they are must hold every row its header
// declares; only the last row's padding may be missing. A file short of
// that is refused, however few bytes are missing, so a few bytes cannot
// declare a picture of many megabytes.
TEST_F(Pictures, BmpShortOfItsRowsIsRefused) {
  const QByteArray sound = EncodedPicture(Stripes(QImage::Format_RGB32), "bmp");
  ASSERT_EQ(sound.mid(28, 2), QByteArray("\x18\x00", 2));  // 24 bits: rows of 111 + 1 bytes
  const auto withHeight = [&](qint32 height, qsizetype keep) {
    QByteArray bytes = sound.left(keep);
    bytes.replace(22, 4, reinterpret_cast<const char*>(&height), 4);
    return bytes;
  };
  const struct {
    const char* Name;
    QByteArray Bytes;
    bool Read;
  } cases[] = {
      {"whole", sound, true},
      {"last row without its padding", sound.left(sound.size() - 1), true},
      {"last row short of a byte", sound.left(sound.size() - 2), false},
      {"top-down, short of a row", withHeight(-23, sound.size() - 112), false},
      {"655356 rows declared, 82 bytes of rows", withHeight(655356, 136), false},
      {"no rows", sound.left(54), false},
  };
  for (const auto& c : cases) {
    TBitmap picture;
    if (c.Read) {
      ReadInto(picture, c.Bytes);
      EXPECT_EQ(picture.Width(), 37) << c.Name;
      EXPECT_EQ(picture.Height(), 23) << c.Name;
      QImage drawn;
      picture.ToImage(drawn);
      EXPECT_EQ(drawn.pixel(36, 22), Stripes(QImage::Format_RGB32).pixel(36, 22)) << c.Name;
    } else {
      EXPECT_THROW(ReadInto(picture, c.Bytes), rtl::EInvalidOperation) << c.Name;
      EXPECT_TRUE(picture.Empty()) << c.Name;
    }
  }
}

// A JPEG's header declares its size, and libjpeg decodes every declared row
// of a file cut short: a few hundred bytes declaring 60000 x 60000 pixels
// are refused before anything is allocated for them.
TEST_F(Pictures, JpegDeclaringAHugePictureIsRefused) {
  TBitmap stripes;
  ReadInto(stripes, EncodedPicture(Stripes(QImage::Format_RGB32), "bmp"));
  TJPEGImage sound;
  sound.Assign(&stripes);
  const QByteArray bytes = SavedBytes(sound);
  const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(sof, 0);
  ASSERT_EQ(bytes.mid(sof + 5, 4), QByteArray("\x00\x17\x00\x25", 4));  // 23 rows of 37
  const auto declaring = [&](quint16 rows, quint16 columns) {
    QByteArray b = bytes;
    const char size[] = {char(rows >> 8), char(rows & 0xFF), char(columns >> 8),
                         char(columns & 0xFF)};
    b.replace(sof + 5, 4, size, 4);
    return b;
  };
  TJPEGImage picture;
  ReadInto(picture, declaring(23, 37));
  EXPECT_EQ(picture.Width(), 37);
  EXPECT_EQ(picture.Height(), 23);
  for (const QByteArray& huge : {declaring(60000, 60000), declaring(9000, 65000)}) {
    TJPEGImage refused;
    try {
      ReadInto(refused, huge);
      ADD_FAILURE() << "read";
    } catch (const rtl::EInvalidOperation& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("too large"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(refused.Empty());
  }
}

// Threads that only read one picture read it decoded once, alike.
TEST_F(Pictures, ThreadsReadingOnePictureSeeTheSamePixels) {
  const QByteArray bytes = EncodedPicture(Stripes(QImage::Format_ARGB32), "png");
  TPngImage picture;
  ReadInto(picture, bytes);
  QImage seen[4];
  std::vector<std::thread> readers;
  for (QImage& image : seen) readers.emplace_back([&picture, &image] { picture.ToImage(image); });
  for (std::thread& reader : readers) reader.join();
  for (const QImage& image : seen) EXPECT_EQ(image, seen[0]);
  EXPECT_EQ(seen[0].size(), QSize(37, 23));
}

// A picture decoded ahead on a worker thread draws what it would have drawn
// decoding when first drawn, damaged bytes included; bytes read anew while
// it decodes are the ones drawn; a picture freed while it decodes goes
// quietly, and one already decoded has nothing to do.
TEST_F(Pictures, PicturesDecodedAheadDrawTheirOwnBytes) {
  const QByteArray solid = EncodedPicture(Stripes(QImage::Format_RGB32), "png");
  const QByteArray alpha = EncodedPicture(Stripes(QImage::Format_ARGB32), "png");
  const QByteArray cut = solid.left(solid.size() / 2);
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {{"solid", solid}, {"with alpha", alpha}, {"cut short", cut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPngImage asDrawn, ahead;
    ReadInto(asDrawn, c.Bytes);
    ReadInto(ahead, c.Bytes);
    ahead.DecodeAhead();
    ahead.DecodeAhead();  // already on its way
    EXPECT_EQ(ahead.Width(), 37);
    QImage expected, drawn;
    asDrawn.ToImage(expected);
    ahead.ToImage(drawn);
    EXPECT_EQ(drawn, expected);
    ahead.DecodeAhead();  // decoded: nothing to do
    QImage again;
    ahead.ToImage(again);
    EXPECT_EQ(again, expected);
  }

  TPngImage reread, alphaPicture;
  ReadInto(reread, solid);
  reread.DecodeAhead();
  ReadInto(reread, alpha);
  ReadInto(alphaPicture, alpha);
  QImage drawn, expected;
  reread.ToImage(drawn);
  alphaPicture.ToImage(expected);
  EXPECT_EQ(drawn, expected);

  {
    TPngImage freed;
    ReadInto(freed, solid);
    freed.DecodeAhead();
  }
}

TEST_F(Pictures, StretchDrawScalesIntoTheRectangle) {
  TBitmap src;
  Paint(src);
  TBitmap target;
  target.SetSize(64, 32);
  target.Canvas()->Brush()->SetColor(clBlack);
  target.Canvas()->FillRect(Rect(0, 0, 64, 32));
  target.Canvas()->StretchDraw(Rect(0, 0, 64, 32), &src);
  EXPECT_TRUE(Near(target.Canvas()->Pixel(2, 2), clRed, 8));
  EXPECT_TRUE(Near(target.Canvas()->Pixel(61, 29), clWhite, 8));
}

}  // namespace
