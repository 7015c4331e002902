#include "report/export/pdf/pdfviews.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/graphics/canvas.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/fills.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/shapeview.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace rpt {
namespace {

using testsupport::RunTool;

// Views exported through the filter against the same views drawn on a
// canvas: shapes become vector paths, a plain view becomes an image.
TEST(PdfViews, ShapesAndRasterViewsMatchTheCanvas) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  TrptComponent page(nullptr);
  page.SetBounds(0, 0, 480, 200);

  TrptShapeView ellipse(nullptr);
  ellipse.SetBounds(20, 20, 120, 80);
  ellipse.SetShape(skEllipse);
  ellipse.SetFillType(ftGlass);
  static_cast<TrptGlassFill*>(ellipse.Fill())->SetColor(gfx::TColor(0x30A0F0));
  ellipse.Frame()->SetWidth(2);

  TrptShapeView rounded(nullptr);
  rounded.SetBounds(160, 20, 120, 80);
  rounded.SetShape(skRoundRectangle);
  rounded.SetFillType(ftBrush);
  static_cast<TrptBrushFill*>(rounded.Fill())->SetBackColor(gfx::clYellow);
  static_cast<TrptBrushFill*>(rounded.Fill())->SetStyle(gfx::bsDiagCross);

  TrptShapeView diagonal(nullptr);
  diagonal.SetBounds(20, 120, 120, 60);
  diagonal.SetShape(skDiagonal1);
  diagonal.Frame()->SetWidth(3);

  TrptView plain(nullptr);  // kept from vector export: drawn as an image
  plain.SetBounds(300, 20, 160, 160);
  plain.SetAllowVectorExport(false);
  plain.SetFillType(ftGradient);
  static_cast<TrptGradientFill*>(plain.Fill())->SetEndColor(gfx::clGreen);
  plain.Frame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});
  plain.Frame()->SetWidth(3);
  plain.Frame()->SetColor(gfx::clMaroon);

  TrptView* views[] = {&ellipse, &rounded, &diagonal, &plain};
  TrptPDFExport filter(nullptr);
  filter.SetFileName(dir.filePath("views.pdf"));
  filter.SetShowDialog(false);
  ASSERT_TRUE(filter.DoStart());
  filter.StartPage(&page, 0);
  for (TrptView* view : views) filter.ExportObject(view);
  filter.FinishPage(&page, 0);
  filter.DoFinish();
  const QString path = dir.filePath("views.pdf");
  EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
  const QStringList images = RunTool("pdfimages", {"-list", path}).out.split('\n').filter("image");
  EXPECT_EQ(images.size(), 1) << "only the plain view is an image";

  const QImage rendered = testsupport::RenderFirstPage(path, "views");
  gfx::TBitmap bitmap;
  testsupport::WhitePage(bitmap, 480, 200);
  for (TrptView* view : views) view->Draw(bitmap.Canvas(), 1, 1, 0, 0);
  const QImage drawn = testsupport::CanvasPicture(bitmap, "views");
  ASSERT_EQ(rendered.size(), drawn.size());
  for (TrptView* view : views) {
    SCOPED_TRACE(view->ClassName().toStdString() + " at " + std::to_string(int(view->Left())));
    const QRect region(int(view->Left()) - 4, int(view->Top()) - 4, int(view->Width()) + 8,
                       int(view->Height()) + 8);
    // The hatched shape is lighter in the PDF (thin hatch lines, see the fill test).
    EXPECT_LT(testsupport::ToneDistance(rendered, drawn, region), view == &rounded ? 25 : 10);
  }
}

// Raster images of pictures and text objects: their pixel size follows the
// picture's own size, the resolution asked for or the three-times scale of
// text, and transparency gives them a soft mask.
struct RasterCase {
  const char* name;
  QSize picture;       // the picture's pixels; empty: an object without a picture
  bool alpha = false;  // the picture's left half is see-through
  bool transparent = false;
  bool transparency = true;  // the filter's option
  bool saveOriginal = true;
  int dpi = 0;
  QString expected;  // "width x height" of each image, then "+mask" when it has a soft mask
};

void SetPng(TrptPictureView& view, const QImage& image) {
  gfx::TPngImage png;
  png.FromImage(image);
  gfx::TPicture picture;
  picture.SetGraphic(&png);
  view.SetPicture(&picture);
}

// Writes the page with the views and gives the file's path.
QString ExportPage(TrptPDFExport& filter, const QString& path, const QList<TrptView*>& views) {
  TrptComponent page(nullptr);
  page.SetBounds(0, 0, 300, 200);
  filter.SetFileName(path);
  filter.SetShowDialog(false);
  EXPECT_TRUE(filter.DoStart());
  filter.StartPage(&page, 0);
  for (TrptView* view : views) filter.ExportObject(view);
  filter.FinishPage(&page, 0);
  filter.DoFinish();
  return path;
}

QString ImagesOf(const QString& path) {
  QStringList found;
  for (const QString& line : RunTool("pdfimages", {"-list", path}).out.split('\n')) {
    const QStringList cells = line.simplified().split(' ');
    if (cells.size() < 5 || (cells[2] != "image" && cells[2] != "smask")) continue;
    if (cells[2] == "smask")
      found.last() += "+mask";
    else
      found << cells[3] + "x" + cells[4];
  }
  return found.join(',');
}

TEST(PdfViews, RasterImagesTakeTheirSizeAndMaskFromThePicture) {
  testsupport::GuiApp();
  const RasterCase cases[] = {
      {"picture object without a picture shows no image", {}, false, false, true, true, 0, ""},
      {"larger picture keeps its pixel count", {384, 192}, false, false, true, true, 0, "384x192"},
      {"smaller picture is drawn at the box size", {48, 24}, false, false, true, true, 0, "96x48"},
      {"fixed resolution scales the box", {384, 192}, false, false, true, false, 192, "192x96"},
      {"neither keeps the box size", {384, 192}, false, false, true, false, 0, "96x48"},
      {"transparent PNG with alpha gets a soft mask",
       {96, 48},
       true,
       true,
       true,
       true,
       0,
       "96x48+mask"},
      {"alpha is written opaque without the transparency option",
       {96, 48},
       true,
       true,
       false,
       true,
       0,
       "96x48"},
      {"transparent colour of an opaque picture gives a mask",
       {96, 48},
       false,
       true,
       true,
       true,
       0,
       "96x48+mask"},
      {"opaque picture not marked transparent has no mask",
       {96, 48},
       true,
       false,
       true,
       true,
       0,
       "96x48"},
  };
  for (const RasterCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    TrptPictureView view(nullptr);
    view.SetBounds(10, 10, 96, 48);
    view.SetTransparent(c.transparent);
    if (!c.picture.isEmpty()) {
      // Blue on white: the white corner is the transparent colour.
      QImage image(c.picture, QImage::Format_ARGB32);
      image.fill(QColor(0, 0, 255));
      for (int y = 0; y < image.height() / 4; ++y)
        for (int x = 0; x < image.width() / 4; ++x) image.setPixelColor(x, y, Qt::white);
      if (c.alpha)
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width() / 2; ++x) image.setPixelColor(x, y, Qt::transparent);
      SetPng(view, image);
    }
    TrptPDFExport filter(nullptr);
    filter.SetTransparency(c.transparency);
    filter.SetSaveOriginalImages(c.saveOriginal);
    filter.SetPictureDPI(c.dpi);
    const QString path = ExportPage(filter, dir.filePath("picture.pdf"), {&view});
    EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
    EXPECT_EQ(ImagesOf(path).toStdString(), c.expected.toStdString());
    // The object is left as it was.
    EXPECT_TRUE(view.Stretched());
    EXPECT_EQ(view.Transparent(), c.transparent);
    EXPECT_EQ(view.Picture()->Width(), std::max(0, c.picture.width()));
  }
}

// Pictures far larger than their page, read from their stored bytes as a
// template holds them: a scan of 8,000 x 8,000 pixels, and a tiny picture
// stretched over an object of 10 metres or reaching past the page's corner,
// are in the PDF as the part of the object the page shows.
TEST(PdfViews, PicturesLargerThanThePageAreDrawnAsThePageShowsThem) {
  testsupport::GuiApp();
  const struct {
    const char* name;
    QSize picture;
    QRect bounds;  // on a page of 300 x 200
    const char* expected;
    QPoint beside;  // a point of the page outside the object
  } cases[] = {
      {"scan of 8000 x 8000 pixels", {8000, 8000}, {10, 10, 280, 180}, "280x180", {5, 5}},
      {"2 x 2 stretched over 37800 pixels", {2, 2}, {10, 10, 37800, 37800}, "290x190", {5, 5}},
      {"past the page's top left corner", {2, 2}, {-50, -20, 200, 100}, "150x80", {160, 90}},
  };
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           24;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QImage image(c.picture, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    rtl::TMemoryStream stored;
    stored.WriteBytes(bytes);
    stored.SetPosition(0);
    TrptPictureView view(nullptr);
    view.SetBounds(c.bounds.x(), c.bounds.y(), c.bounds.width(), c.bounds.height());
    view.SetKeepAspectRatio(false);
    ASSERT_EQ(view.LoadPictureFromStream(stored, true), rptPictureLoaded);
    TrptPDFExport filter(nullptr);
    filter.SetSaveOriginalImages(false);
    const QString path = ExportPage(filter, dir.filePath("picture.pdf"), {&view});
    EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
    EXPECT_EQ(ImagesOf(path).toStdString(), c.expected);
    // Blue where the object is on the page, white beside it.
    const QImage rendered = testsupport::RenderFirstPage(path, "large_picture");
    const QRect shown = c.bounds.intersected(QRect(0, 0, 300, 200));
    for (const QPoint at :
         {shown.center(), shown.topLeft() + QPoint(2, 2), shown.bottomRight() - QPoint(2, 2)})
      EXPECT_TRUE(near(rendered.pixelColor(at), Qt::blue)) << at.x() << "," << at.y();
    EXPECT_TRUE(near(rendered.pixelColor(c.beside), Qt::white));
  }
}

// A text object without a vector route is drawn at three times its size
// unless its brush is a hatch; the alpha mask follows the picture's alpha.
TEST(PdfViews, RasterTextIsDrawnAtThreeTimesAndAlphaMasksFollowThePicture) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  TrptMemoView memo(nullptr);
  memo.SetBounds(10, 10, 60, 20);
  memo.SetAllowVectorExport(false);
  memo.SetRotation(90);
  memo.SetText("Grain");
  TrptPictureView view(nullptr);
  view.SetBounds(100, 10, 80, 40);
  view.SetTransparent(true);
  QImage image(QSize(80, 40), QImage::Format_ARGB32);
  image.fill(QColor(0, 128, 0));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) image.setPixelColor(x, y, QColor(0, 128, 0, 0));
  SetPng(view, image);
  TrptPDFExport filter(nullptr);
  filter.SetTransparency(true);
  const QString path = ExportPage(filter, dir.filePath("text.pdf"), {&memo, &view});
  // Neither has a colour of its own: both let the page show through.
  EXPECT_EQ(ImagesOf(path).toStdString(), "180x60+mask,80x40+mask");
  // The mask's left half is clear and its right half opaque.
  const auto mask = RunTool("/usr/bin/python3", {"-c",
                                                 "import pikepdf,sys\n"
                                                 "pdf=pikepdf.open(sys.argv[1])\n"
                                                 "for im in pdf.pages[0].images.values():\n"
                                                 "  if im.Width==80:\n"
                                                 "    d=im.SMask.read_bytes()\n"
                                                 "    print(d[20*80+5], d[20*80+75])\n",
                                                 path});
  EXPECT_EQ(mask.out.trimmed().toStdString(), "0 255");
}

// A text object becomes PDF text and a line a stroked path: neither is an
// image, the text reads back, and both stand where the canvas draws them.
TEST(PdfViews, TextObjectsAndLinesAreVectors) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  TrptComponent page(nullptr);
  page.SetBounds(0, 0, 400, 160);

  TrptMemoView memo(nullptr);
  memo.SetBounds(20, 20, 240, 80);
  memo.Font()->SetName(QStringLiteral("Arial"));
  memo.Font()->SetSize(11);
  memo.SetText(QString::fromUtf8("Próbka 17: wilgotność 14,5 %\nТемпература 21 °C"));
  memo.Frame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});

  TrptLineView line(nullptr);
  line.SetBounds(20, 130, 300, 0);
  line.Frame()->SetWidth(2);
  line.SetArrowEnd(true);
  line.SetArrowSolid(true);

  TrptPDFExport filter(nullptr);
  rtl::TBytesStream out;
  filter.SetStream(&out);
  ASSERT_TRUE(filter.DoStart());
  filter.StartPage(&page, 0);
  filter.ExportObject(&memo);
  filter.ExportObject(&line);
  filter.FinishPage(&page, 0);
  filter.DoFinish();
  const QString path = dir.filePath("text.pdf");
  testsupport::WriteAll(path, out.Bytes());
  EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
  EXPECT_TRUE(RunTool("pdfimages", {"-list", path}).out.split('\n').filter("image").isEmpty());
  const QString text = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out;
  EXPECT_TRUE(text.contains(QString::fromUtf8("Próbka 17: wilgotność 14,5 %")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Температура 21 °C"))) << text.toStdString();

  const QImage rendered = testsupport::RenderFirstPage(path, "text_views");
  gfx::TBitmap bitmap;
  testsupport::WhitePage(bitmap, 400, 160);
  memo.Draw(bitmap.Canvas(), 1, 1, 0, 0);
  line.Draw(bitmap.Canvas(), 1, 1, 0, 0);
  const QImage drawn = testsupport::CanvasPicture(bitmap, "text_views");
  EXPECT_LT(testsupport::ToneDistance(rendered, drawn, QRect(16, 16, 248, 88)), 10);
  EXPECT_LT(testsupport::ToneDistance(rendered, drawn, QRect(16, 116, 312, 28)), 10);
}

// A text object that clips writes only the lines that show in its box,
// wherever its text stands in it and whether it is written as text or
// through its drawing (tags); what shows is what the unclipped text shows
// in the box, in the PDF and on a canvas.
TEST(PdfViews, AClippedTextWritesOnlyTheLinesThatShow) {
  testsupport::GuiApp();
  struct Case {
    const char* name;
    TrptVAlign align;
    bool tagged;
    const char* first;  // whether the first word shows ("" when not)
    const char* last;   // whether the last word shows
  };
  const Case cases[] = {
      {"top", vaTop, false, "w0001", ""},
      {"centre", vaCenter, false, "", ""},
      {"bottom", vaBottom, false, "", "w1500"},
      {"tagged top", vaTop, true, "w0001", ""},
      {"tagged bottom", vaBottom, true, "", "w1500"},
  };
  QStringList words;
  for (int i = 1; i <= 1500; ++i) words << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    TrptMemoView memo(nullptr);
    memo.SetBounds(20, 20, 200, 26);
    memo.Font()->SetName(QStringLiteral("Arial"));
    memo.Font()->SetSize(10);
    memo.SetVAlign(c.align);
    memo.SetAllowHTMLTags(c.tagged);
    memo.SetText(c.tagged ? QStringLiteral("<i>") + words.join(' ') + QStringLiteral("</i>")
                          : words.join(' '));
    TrptPDFExport filter(nullptr);
    const QString path = ExportPage(filter, dir.filePath("clipped.pdf"), {&memo});
    EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
    const QStringList shown =
        RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out.split(' ', Qt::SkipEmptyParts);
    EXPECT_GT(shown.size(), 0);
    EXPECT_LT(shown.size(), 40) << "of 1500 words";
    const QString text = shown.join(' ');
    EXPECT_EQ(text.contains("w0001"), *c.first != 0) << text.toStdString();
    EXPECT_EQ(text.contains("w1500"), *c.last != 0) << text.toStdString();

    const QImage rendered = testsupport::RenderFirstPage(path, "clipped_text");
    gfx::TBitmap clipped, unclipped;
    testsupport::WhitePage(clipped, 300, 200);
    testsupport::WhitePage(unclipped, 300, 200);
    memo.Draw(clipped.Canvas(), 1, 1, 0, 0);
    memo.SetClipped(false);
    memo.Draw(unclipped.Canvas(), 1, 1, 0, 0);
    const QImage drawn = testsupport::CanvasPicture(unclipped, "clipped_text_unclipped");
    const QRect box(22, 22, 196, 22);
    // (A block of hundreds of lines stands a few pixels apart in the two
    // when it is placed from its bottom: only the top is compared.)
    if (c.align == vaTop) {
      EXPECT_LT(testsupport::ToneDistance(rendered, drawn, box), 10);
    }
    EXPECT_EQ(testsupport::ToneDistance(testsupport::CanvasPicture(clipped, "clipped_text_canvas"),
                                        drawn, box),
              0);
  }
}

}  // namespace
}  // namespace rpt
