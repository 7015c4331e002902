#include "report/export/pdf/pdfviews.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/graphics/canvas.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/fills.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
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

}  // namespace
}  // namespace rpt
