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
#include "report/export/gradientview.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace rpt {
namespace {

using testsupport::RunTool;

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

TEST(PdfViaEMF, TextObjectsAndVectorPicturesAreVectors) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  TrptComponent page(nullptr);
  page.SetBounds(0, 0, 420, 340);

  gfx::TMetafile chart;  // a line chart as the chart window hands it over
  chart.SetWidth(180);
  chart.SetHeight(90);
  {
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

  std::unique_ptr<TrptView> views[] = {
      Memo(20, 20, QStringLiteral("<b>Wheat</b> at <font color=\"#C00000\">14.2 %</font>"),
           [](TrptMemoView& m) {
             m.SetAllowHTMLTags(true);
             m.SetColor(gfx::TColor(0xE0FFE0));
             m.Frame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});
             m.Frame()->SetWidth(2);
           }),
      Memo(220, 20, QStringLiteral("Spaced probe"), [](TrptMemoView& m) { m.SetCharSpacing(3); }),
      Memo(20, 120, QStringLiteral("Barley, sample 7"),
           [](TrptMemoView& m) {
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
  picture->Picture()->SetGraphic(&chart);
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
  views[5] = gradient(225, gsHorizontal);
  views[6] = gradient(278, gsElliptic);

  TrptPDFExport filter(nullptr);
  rtl::TBytesStream out;
  filter.SetStream(&out);
  ASSERT_TRUE(filter.DoStart());
  filter.StartPage(&page, 0);
  for (const auto& view : views) filter.ExportObject(view.get());
  filter.FinishPage(&page, 0);
  filter.DoFinish();
  const QString path = dir.filePath("emfviews.pdf");
  testsupport::WriteAll(path, out.Bytes());
  const testsupport::ToolResult check = RunTool("qpdf", {"--check", path});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  EXPECT_TRUE(RunTool("pdfimages", {"-list", path}).out.split('\n').filter("image").isEmpty());
  const QString text = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out;
  for (const char* words : {"Wheat", "14.2 %", "Barley, sample 7"})
    EXPECT_TRUE(text.contains(QLatin1String(words))) << words << "\n" << text.toStdString();

  const QImage rendered = testsupport::RenderFirstPage(path, "emf_views");
  gfx::TBitmap bitmap;
  testsupport::WhitePage(bitmap, 420, 340);
  for (const auto& view : views) view->Draw(bitmap.Canvas(), 1, 1, 0, 0);
  const QImage drawn = testsupport::CanvasPicture(bitmap, "emf_views");
  ASSERT_EQ(rendered.size(), drawn.size());
  for (const auto& view : views) {
    SCOPED_TRACE(view->ClassName().toStdString() + " at " + std::to_string(int(view->Left())) +
                 ", " + std::to_string(int(view->Top())));
    const QRect region(int(view->Left()) - 4, int(view->Top()) - 4, int(view->Width()) + 8,
                       int(view->Height()) + 8);
    EXPECT_LT(testsupport::ToneDistance(rendered, drawn, region), 8);
  }
}

}  // namespace
}  // namespace rpt
