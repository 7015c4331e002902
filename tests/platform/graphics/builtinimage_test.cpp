// Pictures of the toolkit's own formats written and read without its
// format plugins: the same bytes as its writer, the same pixels back.
#include "platform/graphics/builtinimage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "tests/fixtures/guiapp.h"

namespace {

// A picture with a different colour in every pixel.
QImage Gradient(int width, int height, QImage::Format format) {
  // Each channel wraps at 256: pixel (7, 0) has red 7 * 37 = 259, kept as 3. The alpha of 200
  // survives in ARGB32 alone; RGB32 stores opaque pixels.
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgba((x * 37 + y) & 255, (y * 53 + x) & 255, (x * y) & 255, 200));
  return image;
}

QByteArray ToolkitFile(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes;
}

class BuiltInImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::GuiApp(); }
};

TEST_F(BuiltInImages, BmpBytesAreTheToolkitWritersForEveryRowPaddingAndResolution) {
  struct Case {
    const char* What;
    QImage Image;
  };
  QImage dotted = Gradient(5, 4, QImage::Format_RGB32);
  dotted.setDotsPerMeterX(3780);
  // The two directions differ, so a writer that swapped them would give other bytes.
  dotted.setDotsPerMeterY(5000);
  QImage noDots = Gradient(2, 2, QImage::Format_RGB32);
  noDots.setDotsPerMeterX(0);
  noDots.setDotsPerMeterY(0);
  // A 24-bit row is filled up to a multiple of four bytes: widths 1, 3, 6 and 16 take 3, 9, 18 and
  // 48 bytes, and so get 1, 3, 2 and 0 more.
  const Case cases[] = {
      {"one pixel", Gradient(1, 1, QImage::Format_RGB32)},
      {"rows padded by 3, 2 and 1 bytes", Gradient(3, 2, QImage::Format_RGB32)},
      {"rows padded by 2 bytes", Gradient(6, 3, QImage::Format_RGB32)},
      {"a flag, alpha dropped", Gradient(16, 16, QImage::Format_ARGB32)},
      {"its own resolution", dotted},
      {"no resolution", noDots},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const QByteArray ours = gfx::EncodeBmp24(c.Image);
    // Just the toolkit's side is converted beforehand; EncodeBmp24 gets the ARGB32 picture as it
    // is and has to drop the alpha itself.
    EXPECT_EQ(ours, ToolkitFile(c.Image.convertToFormat(QImage::Format_RGB32), "BMP"));
    const QImage back = gfx::DecodeBuiltInImage(ours, "bmp");
    ASSERT_FALSE(back.isNull());
    // Images of different formats never compare equal, hence RGB32 on both sides. The comparison
    // ignores resolution, which the byte check above covers.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
              c.Image.convertToFormat(QImage::Format_RGB32));
  }
}

TEST_F(BuiltInImages, PngAndBmpDecodeToTheirPixelsAndDamagedBytesToNothing) {
  const QImage opaque = Gradient(7, 5, QImage::Format_RGB32);
  const QImage clear = Gradient(4, 9, QImage::Format_ARGB32);
  EXPECT_EQ(gfx::DecodeBuiltInImage(ToolkitFile(opaque, "PNG"), "png")
                .convertToFormat(QImage::Format_RGB32),
            opaque);
  EXPECT_EQ(gfx::DecodeBuiltInImage(ToolkitFile(clear, "PNG"), "png")
                .convertToFormat(QImage::Format_ARGB32),
            clear);
  const QByteArray png = ToolkitFile(opaque, "PNG");
  // The cut leaves a valid signature and header but not all the pixel data; the result must be a
  // null image, not a partly filled one.
  EXPECT_TRUE(gfx::DecodeBuiltInImage(png.left(png.size() / 2), "png").isNull());
  // The first two bytes are a bitmap's signature, so the refusal has to come from what follows
  // them.
  EXPECT_TRUE(gfx::DecodeBuiltInImage(QByteArray("BM not a picture"), "bmp").isNull());
  // Bytes of another format are not guessed at.
  EXPECT_TRUE(gfx::DecodeBuiltInImage(png, "bmp").isNull());
}

}  // namespace
