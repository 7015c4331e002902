// Pictures written and read back in each format, and bad picture data.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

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
