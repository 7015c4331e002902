#include "report/export/pdf/pdfmemo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "platform/graphics/canvas.h"
#include "platform/rtl/stringlist.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/model/drawtext.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace rpt {
namespace {

using testsupport::RunTool;

const QString kParagraphs = QString::fromUtf8(
    "Wilgotność ziarna pszenicy po suszeniu wynosi czternaście i pół procent, a temperatura "
    "dwadzieścia jeden stopni.\n"
    "Die Feuchtigkeit des Weizens beträgt nach dem Trocknen vierzehneinhalb Prozent bei "
    "einundzwanzig Grad.\n"
    "Влажность зерна пшеницы после сушки составляет четырнадцать с половиной процентов.");

struct Memo {
  Memo(double left, double top, double width, double height, TrptHAlign align,
       const QString& text) {
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(10);
    font.SetColor(gfx::clBlack);
    lines.SetText(text);
    m.AbsLeft = left;
    m.AbsTop = top;
    m.Width = width;
    m.Height = height;
    m.HAlign = align;
    m.Font = &font;
    m.Lines = &lines;
  }
  gfx::TFont font;
  rtl::TStringList lines;
  TrptPDFMemoText m;
};

// The same memo drawn by the text layout on a canvas.
void DrawOnCanvas(gfx::TCanvas& canvas, const TrptPDFMemoText& m) {
  TrptDrawText& layout = rptGlobalDrawText();
  TrptDrawTextLock lock(layout);
  layout.SetFont(*m.Font);
  layout.SetOptions(m.WordWrap, false, m.RTLReading, m.WordBreak, m.Clipped, m.Wysiwyg, 0);
  layout.SetGaps(m.ParagraphGap, m.CharSpacing, m.LineSpacing);
  const int left = int(m.AbsLeft + m.GapX), top = int(m.AbsTop + m.GapY);
  const gfx::TRect r{left, top, int(m.AbsLeft + m.Width - m.GapX + 1),
                     int(m.AbsTop + m.Height - m.GapY + 1)};
  layout.SetDimensions(1, 1, 1, r, r);
  layout.SetText(*m.Lines);
  layout.DrawText(canvas, m.HAlign, m.VAlign);
}

// Bands of rows holding ink inside a column range (a gap of one blank row,
// as under an accent, does not end a band), each with its ink's left and right.
struct Band {
  int top, bottom, left, right;
};
std::vector<Band> InkBands(const QImage& image, int x0, int x1) {
  std::vector<Band> bands;
  for (int y = 0; y < image.height(); ++y) {
    int l = -1, r = -1;
    for (int x = x0; x < x1; ++x)
      if (qGray(image.pixel(x, y)) < 140) {
        if (l < 0) l = x;
        r = x;
      }
    if (l < 0) continue;
    if (bands.empty() || y - bands.back().bottom > 2) bands.push_back({y, y, l, r});
    Band& b = bands.back();
    b.bottom = y;
    b.left = std::min(b.left, l);
    b.right = std::max(b.right, r);
  }
  return bands;
}

TEST(PdfMemo, WrappedParagraphsMatchTheLayoutOnACanvas) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  Memo justified(20, 20, 300, 260, haBlock, kParagraphs);
  Memo centred(340, 20, 200, 60, haCenter, QStringLiteral("Sample 17\nWheat"));
  Memo right(340, 100, 200, 60, haRight, QString::fromUtf8("Próbka nr 17"));

  TrptPDFDocument doc;
  doc.EmbeddedFonts = true;
  rtl::TBytesStream out;
  doc.Start(out);
  TrptPDFPageSetup page;
  page.Width = 560;
  page.Height = 300;
  doc.StartPage(page, 0);
  for (Memo* memo : {&justified, &centred, &right}) ExportMemoText(doc, memo->m);
  doc.FinishPage();
  doc.Finish();
  const QString path = dir.filePath("memo.pdf");
  testsupport::WriteAll(path, out.Bytes());
  EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);

  // Every word comes back, in reading order.
  QString text = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out;
  text = text.simplified();
  EXPECT_TRUE(text.startsWith(QString(kParagraphs).replace('\n', ' ').simplified()))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Sample 17 Wheat"));

  const QImage rendered = testsupport::RenderFirstPage(path, "memo");
  gfx::TBitmap bitmap;
  testsupport::WhitePage(bitmap, 560, 300);
  for (Memo* memo : {&justified, &centred, &right}) DrawOnCanvas(*bitmap.Canvas(), memo->m);
  const QImage drawn = testsupport::CanvasPicture(bitmap, "memo");
  ASSERT_EQ(rendered.size(), drawn.size());

  // The same lines (breaks, positions, alignment) within a pixel or two.
  for (const auto& [x0, x1] : {std::pair{0, 330}, std::pair{330, 560}}) {
    const std::vector<Band> a = InkBands(rendered, x0, x1), b = InkBands(drawn, x0, x1);
    const auto show = [](const std::vector<Band>& bands) {
      std::string text;
      for (const Band& b : bands)
        text += std::to_string(b.top) + "-" + std::to_string(b.bottom) + ":" +
                std::to_string(b.left) + "-" + std::to_string(b.right) + " ";
      return text;
    };
    ASSERT_EQ(a.size(), b.size()) << "columns " << x0 << "-" << x1 << "\npdf:    " << show(a)
                                  << "\ncanvas: " << show(b);
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(a[i].top, b[i].top, 2);
      EXPECT_NEAR(a[i].bottom, b[i].bottom, 2);
      EXPECT_NEAR(a[i].left, b[i].left, 2);
      EXPECT_NEAR(a[i].right, b[i].right, 3);
    }
  }
}

}  // namespace
}  // namespace rpt
