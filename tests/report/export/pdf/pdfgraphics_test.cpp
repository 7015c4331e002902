/*
 * Checks how fills, frames, shapes, lines and check boxes are turned into PDF drawing. The colour
 * and dash helpers are compared as strings; the rest is drawn on one page, which the fixture opens
 * in its constructor and Render closes, saves and turns into an image. Fills and frames are also
 * drawn on a canvas of the same size and the two pictures are compared by tone, while shapes are
 * probed at single pixels.
 */
#include "report/export/pdf/pdfgraphics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/graphics/canvas.h"
#include "platform/rtl/streams.h"
#include "report/model/fills.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace rpt {
namespace {

using testsupport::RunTool;

TEST(PdfGraphics, ColourAndDashTexts) {
  // The low byte is red, then come green and blue. Each is divided by 255 and cut, not rounded, to
  // two decimals: 20 / 255 is 0.078 and gives 0.07. Full and zero components are written as plain
  // 1 and 0.
  EXPECT_EQ(FrameColorText(gfx::TColor(20 | 128 << 8 | 255 << 16)), "0.07 0.50 1");
  EXPECT_EQ(FrameColorText(gfx::clBlack), "0 0 0");
  // An empty array is an unbroken line, used for solid, double and hair-thin lines. Other lengths
  // are multiples of the width: dash-dot-dot is 6 6 2 6 2 6, so a width of 0.5 gives 3 3 1 3 1 3.
  // A lone 6 means six on and six off.
  EXPECT_EQ(DashPattern(fsSolid, 2), "[] 0 d");
  EXPECT_EQ(DashPattern(fsDash, 0.005), "[] 0 d");
  EXPECT_EQ(DashPattern(fsDouble, 2), "[] 0 d");
  EXPECT_EQ(DashPattern(fsDash, 1), "[6.00 ] 0 d");
  EXPECT_EQ(DashPattern(fsDot, 1), "[2.00 6.00 ] 0 d");
  EXPECT_EQ(DashPattern(fsDashDotDot, 0.5), "[3.00 3.00 1.00 3.00 1.00 3.00 ] 0 d");
  EXPECT_EQ(DashPattern(fsSquare, 1), "[2.00 2.00 ] 0 d");
}

// One page of a document, written and rendered at 96 pixels per inch.
class PdfGraphicsPage : public ::testing::Test {
 protected:
  PdfGraphicsPage() {
    testsupport::GuiApp();
    doc.Start(out);
    TrptPDFPageSetup page;
    page.Width = 400;
    page.Height = 200;
    doc.StartPage(page, 0);
    testsupport::WhitePage(canvas, 400, 200);
  }
  // Ends both the page and the document, so it is called once per test, after all the drawing.
  QImage Render(const char* name) {
    doc.FinishPage();
    doc.Finish();
    const QString path = dir.filePath(QLatin1String(name) + ".pdf");
    testsupport::WriteAll(path, out.Bytes());
    EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
    testsupport::CanvasPicture(canvas, QLatin1String(name));
    return testsupport::RenderFirstPage(path, QLatin1String(name));
  }
  static TrptPDFShapeArea Area(const TrptPDFDocument& doc, double l, double t, double w, double h,
                               TrptPDFOutline outline = poRectangle) {
    TrptPDFShapeArea area;
    // Box is in pixels from the page's top left. Clip is the rectangle ViewRect derives from it
    // for this document, and it is what ExportFrame receives.
    area.Box = {l, t, w, h};
    area.Outline = outline;
    area.Clip = ViewRect(doc, area.Box, 0);
    return area;
  }
  QTemporaryDir dir;
  // Declared before doc, so the stream is destroyed after the document that was started on it.
  rtl::TBytesStream out;
  TrptPDFDocument doc;
  gfx::TBitmap canvas;
};

// Fills and frames as the report objects draw them on a canvas.
TEST_F(PdfGraphicsPage, FillsAndFramesMatchTheCanvas) {
  TrptBrushFill brush;
  brush.SetBackColor(gfx::TColor(0x40C0F0));
  TrptBrushFill hatch;
  hatch.SetBackColor(gfx::clWhite);
  hatch.SetForeColor(gfx::clRed);
  hatch.SetStyle(gfx::bsCross);
  TrptGradientFill gradient;
  gradient.SetStartColor(gfx::clWhite);
  gradient.SetEndColor(gfx::clNavy);
  TrptGlassFill glass;
  glass.SetColor(gfx::TColor(0x2080F0));
  TrptFrame frame;
  frame.SetTyp({ftLeft, ftTop, ftRight, ftBottom});
  frame.SetWidth(2);
  frame.SetColor(gfx::clBlue);
  frame.SetDropShadow(true);

  // Hatch lines are 0.56 points wide in the PDF against whole pixels on
  // the canvas, so a hatch is lighter there; the bound still tells a
  // missing hatch (about 30) from a drawn one.
  const struct {
    TrptCustomFill* fill;
    int left;
    double bound;
  } boxes[] = {{&brush, 20, 10}, {&hatch, 110, 40}, {&gradient, 200, 10}, {&glass, 290, 10}};
  for (const auto& b : boxes) {
    const TrptPDFShapeArea area = Area(doc, b.left, 40, 80, 100);
    ExportFill(doc, b.fill, area);
    ExportFrame(doc, frame, area.Clip);
    b.fill->Draw(canvas.Canvas(), b.left, 40, b.left + 80, 140, 1, 1);
    frame.Draw(canvas.Canvas(), b.left, 40, b.left + 80, 140, 1, 1);
  }
  const QImage rendered = Render("fills");
  const QImage drawn = testsupport::CanvasPicture(canvas, "fills");
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.left);
    // The compared area reaches 4 pixels past the box at the left and top, 12 at the right and 8
    // at the bottom, so the frame and its drop shadow count as well as the fill.
    EXPECT_LT(testsupport::ToneDistance(rendered, drawn, QRect(b.left - 4, 36, 96, 112)), b.bound);
  }
}

// Shapes, lines with arrows and check marks where they belong.
TEST_F(PdfGraphicsPage, ShapesLinesAndCheckBoxes) {
  TrptFrame frame;
  frame.SetColor(gfx::clBlack);
  frame.SetWidth(2);
  TrptBrushFill red;
  red.SetBackColor(gfx::clRed);
  const TrptPDFShapeArea ellipse = Area(doc, 20, 20, 100, 60, poEllipse);
  ExportFill(doc, &red, ellipse);
  ExportShapeOutline(doc, frame, ellipse);
  const TrptPDFShapeArea diamond = Area(doc, 140, 20, 60, 60, poDiamond);
  ExportFill(doc, &red, diamond);
  ExportShapeOutline(doc, frame, diamond);

  TrptPDFLine arrow;
  arrow.X1 = doc.PointX(20);
  arrow.Y1 = doc.PointY(150);
  arrow.X2 = doc.PointX(200);
  arrow.Y2 = doc.PointY(150);
  arrow.Width = 2;
  arrow.ArrowEnd = arrow.ArrowSolid = true;
  arrow.ArrowLength = arrow.ArrowWidth = 10;
  ExportLine(doc, arrow);

  ExportCheckBox(doc, {240, 20, 40, 40}, pcmCross, gfx::clBlack, 1, gfx::clYellow, true);
  ExportCheckBox(doc, {300, 20, 40, 40}, pcmCheck, gfx::clBlack, 1, gfx::clNone, true);

  const QImage image = Render("shapes");
  const auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(70, 50), 0xFF0000u) << "inside the ellipse";
  EXPECT_EQ(at(22, 22), 0xFFFFFFu) << "the ellipse's box corner";
  EXPECT_EQ(at(170, 50), 0xFF0000u) << "inside the diamond";
  EXPECT_EQ(at(142, 22), 0xFFFFFFu);
  EXPECT_LT(qGray(image.pixel(100, 150)), 100) << "the line";
  // The head is as wide as it is long, so 6 pixels behind the tip at x = 200 it reaches 3 pixels
  // to either side and covers the row 2 above the line.
  EXPECT_LT(qGray(image.pixel(194, 148)), 100) << "the arrow head beside the line's end";
  // The cross's diagonals pass x = 276 near y = 24 and y = 56, so this point shows the fill and
  // not the mark.
  EXPECT_EQ(at(276, 45), 0xFFFF00u) << "the check box's fill keeps its colour under the mark";
  EXPECT_LT(qGray(image.pixel(260, 40)), 100) << "the cross's middle";
  EXPECT_LT(qGray(image.pixel(240, 30)), 100) << "the box outline";
  EXPECT_EQ(at(320, 22), 0xFFFFFFu) << "an unfilled box stays white";
}

}  // namespace
}  // namespace rpt
