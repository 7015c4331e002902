#include "report/export/imageconverter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile.h"

namespace rpt {
namespace {

QImage Decode(const QByteArray& bytes, const char* format) {
  QImage image;
  EXPECT_TRUE(image.loadFromData(bytes, format)) << format;
  return image;
}

QByteArray Written(const gfx::TGraphic& graphic, int type) {
  rtl::TBytesStream out;
  rptWriteGraphicAs(graphic, out, type);
  return out.Bytes();
}

// A small drawing: white ground, a red box and a blue diagonal.
void Draw(gfx::TBitmap& bitmap) {
  bitmap.SetSize(37, 23);
  gfx::TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(gfx::clWhite);
  c->FillRect(gfx::TRect{0, 0, 37, 23});
  c->Brush()->SetColor(gfx::clRed);
  c->FillRect(gfx::TRect{5, 5, 20, 15});
  c->Pen()->SetColor(gfx::clBlue);
  c->MoveTo(0, 22);
  c->LineTo(36, 0);
}

TEST(ImageConverter, EveryTypeWritesAPictureOfTheGraphicsSize) {
  gfx::TBitmap bitmap;
  Draw(bitmap);
  const struct {
    int type;
    const char* format;
  } cases[] = {{gpPNG, "PNG"}, {gpBMP, "BMP"}, {gpJPG, "JPG"}, {gpGIF, "GIF"}};
  for (const auto& c : cases) {
    const QImage image = Decode(Written(bitmap, c.type), c.format);
    EXPECT_EQ(image.size(), QSize(37, 23)) << c.format;
    EXPECT_EQ(QColor(image.pixel(10, 10)).red() > 200 && QColor(image.pixel(10, 10)).green() < 60,
              true)
        << c.format << " keeps the red box";
  }
  // PNG declares white transparent; BMP is 24 bits a pixel with white kept.
  const QByteArray png = Written(bitmap, gpPNG);
  EXPECT_EQ(png.mid(png.indexOf("tRNS") - 4, 14), QByteArray("\0\0\0\6tRNS\0\xff\0\xff\0\xff", 14));
  EXPECT_LT(png.indexOf("tRNS"), png.indexOf("IDAT"));
  const QByteArray bmp = Written(bitmap, gpBMP);
  EXPECT_EQ(std::uint8_t(bmp[28]), 24);
  EXPECT_EQ(Decode(bmp, "BMP").pixel(36, 22) & 0xFFFFFF, 0xFFFFFFu);
}

// An enhanced metafile keeps the drawing as records of the picture's size.
TEST(ImageConverter, MetafileKeepsTheDrawing) {
  gfx::TBitmap bitmap;
  Draw(bitmap);
  const QByteArray emf = Written(bitmap, gpEMF);
  EXPECT_EQ(std::uint32_t(std::uint8_t(emf[0])), 1u) << "header record first";
  EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
  gfx::TMetafile metafile;
  rtl::TBytesStream in(emf);
  metafile.LoadFromStream(in);
  EXPECT_EQ(metafile.Width(), 37);
  EXPECT_EQ(metafile.Height(), 23);
  QImage played;
  metafile.ToImage(played);
  EXPECT_EQ(played.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_TRUE(Written(bitmap, gpWMF).isEmpty());
}

TEST(ImageConverter, UnknownTypeWritesNothing) {
  gfx::TBitmap bitmap;
  Draw(bitmap);
  EXPECT_TRUE(Written(bitmap, 17).isEmpty());
  EXPECT_TRUE(Written(bitmap, -1).isEmpty());
  EXPECT_EQ(rptPictureTypeExtension(gpPNG), "png");
  EXPECT_EQ(rptPictureTypeExtension(gpWMF), "wmf");
  EXPECT_EQ(rptPictureTypeExtension(6), "");
}

TEST(ImageConverter, OneColourGifDecodesAndCarriesItsComment) {
  gfx::TBitmap bitmap;
  bitmap.SetSize(2, 2);
  bitmap.Canvas()->Brush()->SetColor(gfx::clGreen);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, 2, 2});
  rtl::TBytesStream out;
  rptWriteGIF(out, bitmap);
  const QByteArray gif = out.Bytes();
  EXPECT_TRUE(gif.startsWith("GIF89a"));
  EXPECT_TRUE(gif.endsWith(";"));
  EXPECT_EQ(gif.mid(6 + 7 + 768 + 8, 14), QByteArray("\x21\xFE\x0ARuriDuveve\0", 14));
  const QImage image = Decode(gif, "GIF");
  ASSERT_EQ(image.size(), QSize(2, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, 0x008000u);
}

// The codes of a GIF's LZW data read as a standard decoder reads them: how
// many clear codes came, whether the end code closes the data, and whether
// every code after a clear was read at 9 bits.
struct LzwCodes {
  int clears = 0;
  bool ended = false;
  bool ninthBitAfterEachClear = true;
};

LzwCodes ReadLzwCodes(const QByteArray& gif) {
  // Header, screen descriptor, colour table, control and comment
  // extensions, image descriptor, then the minimum code size.
  int at = 6 + 7 + 768 + 8 + 14 + 10;
  EXPECT_EQ(gif[at], 8);
  QByteArray data;
  for (++at; at < gif.size() && gif[at] != 0; at += 1 + quint8(gif[at]))
    data.append(gif.mid(at + 1, quint8(gif[at])));
  LzwCodes result;
  int width = 9, next = 258, bit = 0;
  bool first = true, afterClear = false;
  while (bit + width <= data.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) code |= ((quint8(data[bit / 8]) >> (bit % 8)) & 1) << i;
    if (afterClear && width != 9) result.ninthBitAfterEachClear = false;
    afterClear = false;
    if (code == 256) {
      ++result.clears;
      width = 9;
      next = 258;
      first = afterClear = true;
      continue;
    }
    if (code == 257) {
      result.ended = true;
      break;
    }
    if (!first && next < 4096) ++next;
    first = false;
    if (next == (1 << width) && width < 12) ++width;
  }
  return result;
}

// Noise has far more than 4093 distinct strings, so the encoder clears its
// table and restarts at 9-bit codes; a standard decoder still reads every
// pixel back.
TEST(ImageConverter, LargeGifRestartsItsTableAndStillDecodes) {
  gfx::TBitmap bitmap;
  QImage noise(300, 200, QImage::Format_RGB32);
  QRandomGenerator random(7);
  const QRgb colours[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                          0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF800000};
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, colours[random.bounded(10)]);
  bitmap.FromImage(noise);
  rtl::TBytesStream out;
  rptWriteGIF(out, bitmap);
  const QByteArray gif = out.Bytes();
  // Far more output than the 4096 codes of one table could describe.
  EXPECT_GT(gif.size(), 20000);
  // The first clear opens the data; the table filled up and was cleared
  // again more than once, each time going back to 9-bit codes.
  const LzwCodes codes = ReadLzwCodes(gif);
  EXPECT_GT(codes.clears, 2);
  EXPECT_TRUE(codes.ended);
  EXPECT_TRUE(codes.ninthBitAfterEachClear);
  const QImage image = Decode(gif, "GIF");
  ASSERT_EQ(image.size(), noise.size());
  int wrong = 0;
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (noise.pixel(x, y) & 0xFFFFFF)) ++wrong;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace rpt
