// Report objects the PDF filter writes through their metafiles: text objects
// with tags, rotation, character spacing or a negative gap, pictures holding
// vector drawings and gradient objects come out as vector paths and real
// text, where the canvas draws them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/objects/gradientview.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"
#include "tests/report/export/pdf/pdftextsizes.h"

namespace rpt {
namespace {

using testsupport::RunTool;

// `set` runs after the defaults are in place, so a caller can replace any of them: the turned
// memos swap the 180 by 70 box for one 40 wide and 200 high.
std::unique_ptr<TrptMemoView> Memo(double left, double top, const String& text,
                                   const std::function<void(TrptMemoView&)>& set) {
  auto memo = std::make_unique<TrptMemoView>(nullptr);
  memo->SetBounds(left, top, 180, 70);
  memo->Font()->SetName(QStringLiteral("Arial"));
  memo->Font()->SetSize(12);
  memo->SetText(text);
  set(*memo);
  return memo;
}

// The views exported onto one page of a PDF file at `path`, which qpdf finds sound.
template <std::size_t N>
QString ExportPage(TrptComponent& page, const std::unique_ptr<TrptView> (&views)[N],
                   const QString& path) {
  TrptPDFExport filter(nullptr);
  rtl::TBytesStream out;
  filter.SetStream(&out);
  // The calls must keep this order: the document is started, then the page, then the objects go
  // onto it, and the bytes are taken from `out` only after DoFinish has closed the document.
  EXPECT_TRUE(filter.DoStart());
  filter.StartPage(&page, 0);
  // Each entry is handed over as it stands, so every slot of the array must hold a view by now.
  for (const auto& view : views) filter.ExportObject(view.get());
  filter.FinishPage(&page, 0);
  filter.DoFinish();
  testsupport::WriteAll(path, out.Bytes());
  // qpdf ends with a nonzero code when the check finds a problem, and its output then becomes the
  // failure message. The expectation does not stop the test, so the later comparisons still run on
  // the same file.
  const testsupport::ToolResult check = RunTool("qpdf", {"--check", path});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  return path;
}

// Two independent checks cover one exported page. Command-line tools show that the PDF holds no
// images and that its words can be extracted, then the rendered page is compared, view by view,
// with the same views drawn on a canvas.
TEST(PdfViaEMF, TextObjectsAndVectorPicturesAreVectors) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  TrptComponent page(nullptr);
  // The white bitmap further down has to be given these same dimensions, or the two pictures could
  // not be compared pixel for pixel.
  page.SetBounds(0, 0, 420, 340);

  gfx::TMetafile chart;  // a line chart as the chart window hands it over
  chart.SetWidth(180);
  chart.SetHeight(90);
  {
    // The inner block ends the recording canvas before the picture view is given the chart.
    gfx::TMetafileCanvas c(&chart);
    c.Pen()->SetColor(gfx::clGray);
    c.MoveTo(10, 80);
    c.LineTo(175, 80);
    c.MoveTo(10, 80);
    c.LineTo(10, 5);
    c.Pen()->SetColor(gfx::clRed);
    c.Pen()->SetWidth(2);
    c.Polyline({gfx::Point(10, 70), gfx::Point(60, 30), gfx::Point(110, 50), gfx::Point(170, 12)});
  }

  // The last three slots start out null and are filled below, because those views need more setup
  // than Memo offers. Both the export and the drawing loop dereference every slot.
  std::unique_ptr<TrptView> views[] = {
      Memo(20, 20, QStringLiteral("<b>Wheat</b> at <font color=\"#C00000\">14.2 %</font>"),
           [](TrptMemoView& m) {
             m.SetAllowHTMLTags(true);
             m.SetColor(gfx::TColor(0xE0FFE0));
             // A frame two units wide can reach past the memo's bounds, which the margin around
             // the compared region takes in.
             m.Frame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});
             m.Frame()->SetWidth(2);
           }),
      Memo(220, 20, QStringLiteral("Spaced probe"), [](TrptMemoView& m) { m.SetCharSpacing(3); }),
      Memo(20, 120, QStringLiteral("Barley, sample 7"),
           [](TrptMemoView& m) {
             // Negative gaps can push text over the memo's left and top edges. The compared region
             // reaches four units beyond the bounds, more than either gap.
             m.SetGapX(-2);
             m.SetGapY(-1);
           }),
      Memo(330, 110, QStringLiteral("Turned"),
           [](TrptMemoView& m) {
             m.SetBounds(330, 110, 40, 200);
             m.SetRotation(90);
           }),
      nullptr,
      nullptr,
      nullptr,
  };
  auto picture = std::make_unique<TrptPictureView>(nullptr);
  picture->SetBounds(40, 220, 180, 90);
  // The chart is declared before `views` and is therefore destroyed after it, so the pointer given
  // here stays valid for as long as the picture view exists.
  picture->Picture()->SetGraphic(&chart);
  // This has to come before the move below, which leaves `picture` null. A picture that does not
  // qualify for the metafile route ends the test here, not later with a less telling image count.
  ASSERT_TRUE(picture->IsEMFExportable());
  views[4] = std::move(picture);
  const auto gradient = [](double left, TrptGradientStyle style) {
    auto view = std::make_unique<TrptGradientView>(nullptr);
    view->SetBounds(left, 250, 50, 70);
    view->SetBeginColor(gfx::clYellow);
    view->SetEndColor(gfx::clNavy);
    view->SetStyle(style);
    return view;
  };
  // This gradient ends at 225 + 50 = 275 and the next begins at 278. With four units of margin
  // their compared regions overlap, so each one also sees its neighbour's edge.
  views[5] = gradient(225, gsHorizontal);
  views[6] = gradient(278, gsElliptic);

  const QString path = ExportPage(page, views, dir.filePath("emfviews.pdf"));
  // pdfimages prints a heading and then a row for each image, with the word "image" as its type.
  // An object that had been turned into pixels would leave such a row behind.
  EXPECT_TRUE(RunTool("pdfimages", {"-list", path}).out.split('\n').filter("image").isEmpty());
  const QString text = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out;
  // The tagged memo is looked up in two pieces, so the spacing between its differently styled runs
  // does not matter here. The spaced and the turned text are left to the picture comparison.
  for (const char* words : {"Wheat", "14.2 %", "Barley, sample 7"})
    EXPECT_TRUE(text.contains(QLatin1String(words))) << words << "\n" << text.toStdString();

  const QImage rendered = testsupport::RenderFirstPage(path, "emf_views");
  gfx::TBitmap bitmap;
  testsupport::WhitePage(bitmap, 420, 340);
  // Scale 1 and offset 0 make one view unit one pixel, which is what lets view bounds serve as
  // pixel regions below.
  for (const auto& view : views) view->Draw(bitmap.Canvas(), 1, 1, 0, 0);
  const QImage drawn = testsupport::CanvasPicture(bitmap, "emf_views");
  ASSERT_EQ(rendered.size(), drawn.size());
  for (const auto& view : views) {
    SCOPED_TRACE(view->ClassName().toStdString() + " at " + std::to_string(int(view->Left())) +
                 ", " + std::to_string(int(view->Top())));
    // Moving the corner by 4 and adding 8 to the size leaves four pixels on each side: the memo at
    // 20, 20 of 180 by 70 is compared over 188 by 78 pixels from 16, 16.
    const QRect region(int(view->Left()) - 4, int(view->Top()) - 4, int(view->Width()) + 8,
                       int(view->Height()) + 8);
    // The limit is wider than the 3 of the next test, where the reference picture is itself played
    // from a metafile.
    EXPECT_LT(testsupport::ToneDistance(rendered, drawn, region), 8);
  }
}

// Text through the metafile keeps the size the metafile drew it at (not
// rounded to whole points) and reads back as words, although every glyph
// stands where the metafile put it.
TEST(PdfViaEMF, TextKeepsItsDrawnSizeAndReadsAsWords) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  TrptComponent page(nullptr);
  page.SetBounds(0, 0, 420, 300);
  // 11, 10 and 9 points are drawn 15, 13 and 12 pixels high: 11.25, 9.75
  // and 9 points.
  std::unique_ptr<TrptView> views[] = {
      Memo(20, 20, QStringLiteral("<b>Grain</b> temperature <i>rising</i>"),
           [](TrptMemoView& m) {
             m.SetAllowHTMLTags(true);
             // At 96 pixels to the inch 11 points are 14.67 pixels, drawn as 15, and 15 * 72 / 96
             // gives 11.25 points. A size taken from the font instead would be 11.
             m.Font()->SetSize(11);
           }),
      Memo(340, 20, QStringLiteral("Temperature"),
           [](TrptMemoView& m) {
             m.SetBounds(340, 20, 40, 200);
             m.SetRotation(90);
             m.Font()->SetSize(10);
           }),
      Memo(20, 130, QStringLiteral("Temperature probe"),
           [](TrptMemoView& m) {
             m.SetBounds(20, 130, 200, 120);
             m.SetRotation(30);
             m.SetVAlign(vaBottom);
             m.Font()->SetSize(9);
           }),
  };
  std::vector<double> asked;
  for (const auto& view : views) {
    const std::vector<double> sizes = testsupport::MetafileTextSizes(*view);
    asked.insert(asked.end(), sizes.begin(), sizes.end());
  }
  // The runs are bold, plain and italic from the first memo and one from each of the other two, 3
  // + 1 + 1.
  ASSERT_EQ(asked.size(), 5u);  // the tagged memo draws one run per style

  const QString path = ExportPage(page, views, dir.filePath("emftext.pdf"));
  // pdffonts gives each font a row naming its encoding. The plain text of all three memos shares
  // one font although its sizes differ, so only the style adds rows.
  EXPECT_EQ(RunTool("pdffonts", {path}).out.count(QStringLiteral("Identity-H")), 3)
      << "regular, bold and italic";

  testsupport::ExpectSameSizes(asked, testsupport::PdfTextSizes(path));

  // One line per text: no blanks between the letters of a word.
  const QStringList lines = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"})
                                .out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // `contains` on a string list matches whole entries, so "Temperature" needs a line of its own
  // and is not satisfied by "Temperature probe".
  for (const char* words : {"Grain temperature rising", "Temperature", "Temperature probe"})
    EXPECT_TRUE(lines.contains(QLatin1String(words)))
        << words << "\n"
        << lines.join(QLatin1Char('\n')).toStdString();

  const QImage rendered = testsupport::RenderFirstPage(path, "emf_text");
  gfx::TBitmap bitmap;
  testsupport::WhitePage(bitmap, 420, 300);
  for (const auto& view : views) {
    // The reference is the view's metafile played into its export bounds, not the view's own Draw,
    // so a difference points at the step from metafile to PDF.
    const std::unique_ptr<gfx::TMetafile> metafile = view->GetVectorGraphic(false);
    const TrptRect b = view->GetExportBounds();
    gfx::PlayMetafile(*metafile, *bitmap.Canvas(),
                      gfx::TRect{int(b.Left), int(b.Top), int(b.Right), int(b.Bottom)});
  }
  const QImage drawn = testsupport::CanvasPicture(bitmap, "emf_text");
  ASSERT_EQ(rendered.size(), drawn.size());
  for (const auto& view : views) {
    SCOPED_TRACE("memo at " + std::to_string(int(view->Left())) + ", " +
                 std::to_string(int(view->Top())));
    const QRect region(int(view->Left()), int(view->Top()), int(view->Width()),
                       int(view->Height()));
    EXPECT_LT(testsupport::ToneDistance(rendered, drawn, region), 3);
    // The glyphs stand where the metafile put them (a pixel either way at
    // the edges of turned glyphs, which the two rasterisers round apart).
    const QRect ink = testsupport::InkBox(rendered, region),
                played = testsupport::InkBox(drawn, region);
    // Each edge is compared by itself, so text that starts in the right place but runs too wide
    // still fails on the right. Left edges at 25 and 27 pass, 25 and 28 do not.
    for (const auto& [a, b] : {std::pair{ink.left(), played.left()},
                               {ink.top(), played.top()},
                               {ink.right(), played.right()},
                               {ink.bottom(), played.bottom()}})
      EXPECT_NEAR(a, b, 2);
  }
}

}  // namespace
}  // namespace rpt
