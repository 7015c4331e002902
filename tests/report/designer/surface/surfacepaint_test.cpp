// The design surface drawn: the sheet, margins, grid, band strips, objects
// and selection handles at any zoom, checked pixel by pixel, and pictures
// of the moisture template's page at 100% and 200% written into the build
// folder for a person to look at.
#include <QDir>

#include "platform/rtl/rtlmath.h"
#include "platform/ui/extctrls.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/designer/surface/marginspanel.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/surface/surfacefixture.h"

namespace surfacetest {
namespace {

using namespace rpt;

QRgb Rgb(unsigned bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

bool Dark(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 200; }

class SurfacePaintTest : public SurfaceTest {};

TEST_F(SurfacePaintTest, PageDrawnAtEveryZoomHasItsSheetMarginsGridBandsAndObjects) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    ShowPage(scale);
    Select({Object("Memo2")});
    const QImage image = Picture();
    const QString file = QDir::current().absoluteFilePath(
        QStringLiteral("designsurface_%1.png").arg(int(scale * 100)));
    ASSERT_TRUE(image.save(file)) << file.toStdString();

    // The sheet: A4 at the zoom, with a dark border.
    const int sheetWidth = int(rtl::Round(rtl::Round(210 * 96 / 25.4L) * scale));
    EXPECT_EQ(image.width(), sheetWidth);
    EXPECT_EQ(image.pixel(0, 0), Rgb(0x505050));
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() / 2), Rgb(0x505050));
    // The printable area starts 10 mm in; its dotted outline lies one
    // pixel outside it.
    const int margin = int(rtl::Round(rtl::Round(10 * 96 / 25.4L) * scale));
    EXPECT_EQ(Surface->Left() - Surface->MarginsPanel()->Left(), margin);
    int dots = 0;
    for (int y = margin; y < margin + 40; ++y)
      if (image.pixel(margin - 1, y) == Rgb(0xC0C0C0)) ++dots;
    EXPECT_GT(dots, 5);
    EXPECT_LT(dots, 40) << "the outline is dotted";

    // A strong grid line every centimetre, a faint one every 5 mm, none
    // between. Looked at below the last band, where only the grid shows.
    auto* lastBand = static_cast<TrptBand*>(Objects.Items(0));
    for (int i = 0; i < Objects.Count(); ++i)
      if (auto* b = dynamic_cast<TrptBand*>(Objects.Items(i)))
        if (b->Top() > lastBand->Top()) lastBand = b;
    const int gridY = margin + int(rtl::Round((lastBand->Top() + lastBand->Height() + 40) * scale));
    auto gridAt = [&](Extended units) {
      return image.pixel(margin + int(rtl::Round(units * rp01cm * scale)), gridY);
    };
    EXPECT_EQ(gridAt(10), Rgb(0xE8E8E8));
    EXPECT_EQ(gridAt(5), Rgb(0xF8F8F8));
    EXPECT_EQ(gridAt(15), Rgb(0xF8F8F8));
    EXPECT_EQ(gridAt(10.5L + 0.5L / rp01cm), Rgb(0xFFFFFF));

    // The title band's caption strip sits above it in the band colour,
    // with its caption written in it.
    auto* title = static_cast<TrptBand*>(Object("ReportTitle1"));
    const int stripTop = margin + int(rtl::Round((title->Top() - Surface->BandHeader()) * scale));
    const QRgb strip = image.pixel(margin + 200, stripTop + 3);
    EXPECT_EQ(strip, Rgb(unsigned(gfx::ColorToRGB(title->GetBandTitleColor()))));
    int captionInk = 0;
    for (int x = margin + 2; x < margin + int(100 * scale); ++x)
      for (int y = stripTop + 1; y < margin + int(rtl::Round(title->Top() * scale)); ++y)
        if (Dark(image.pixel(x, y))) ++captionInk;
    EXPECT_GT(captionInk, 10);

    // The title's text is drawn inside its memo.
    TrptComponent* memo = Object("Memo1");
    int ink = 0;
    for (int x = 0; x < int(200 * scale); ++x)
      for (int y = 0; y < int(memo->Height() * scale); ++y)
        if (Dark(image.pixel(margin + int(rtl::Round(memo->AbsLeft() * scale)) + x,
                             margin + int(rtl::Round(memo->AbsTop() * scale)) + y)))
          ++ink;
    EXPECT_GT(ink, 50);

    // The selected memo shows its handles, exclusive-or on white: black
    // squares of 5 pixels at 100% and 7 at 200%, at the corners and edge
    // middles.
    memo = Object("Memo2");
    const int half = scale < 1.7 ? 2 : 3;
    const int right = margin + int(rtl::Round((memo->AbsLeft() + memo->Width()) * scale));
    const int middle = margin + int(rtl::Round((memo->AbsTop() + memo->Height() / 2) * scale));
    for (int d = -half; d <= half; ++d) EXPECT_TRUE(Dark(image.pixel(right + d, middle)));
    EXPECT_FALSE(Dark(image.pixel(right + half + 2, middle)));
  }
}

// The caption strip's height by grid type, and none without captions.
TEST_F(SurfacePaintTest, CaptionStripFollowsTheGridAndVanishesWithoutCaptions) {
  struct Case {
    TrptGridType Type;
    Extended Header;
  };
  const Case cases[] = {
      {gt1pt, 16}, {gt1cm, 5 * rp01cm}, {gt1in, 2 * rp01in}, {gtDialog, 16}, {gtChar, rp1CharY}};
  ShowPage();
  for (const Case& c : cases) {
    Surface->SetShowBandCaptions(true);
    Surface->SetGridType(c.Type);
    EXPECT_DOUBLE_EQ(double(Surface->BandHeader()), double(c.Header)) << int(c.Type);
    auto* first = static_cast<TrptBand*>(Objects.Items(0));
    EXPECT_DOUBLE_EQ(double(first->Top()), double(Round8(c.Header))) << int(c.Type);
    Surface->SetShowBandCaptions(false);
    EXPECT_EQ(Surface->BandHeader(), 0) << int(c.Type);
  }
  // gtNone keeps the strip it had.
  Surface->SetShowBandCaptions(true);
  Surface->SetGridType(gt1in);
  Surface->SetGridType(gtNone);
  EXPECT_DOUBLE_EQ(double(Surface->BandHeader()), double(2 * rp01in));
}

// The dot grids: dots on every step, none when a step shrinks to 2 pixels
// or less; no grid at all with gtNone.
TEST_F(SurfacePaintTest, DotGridIsDrawnOnlyWhenItsStepsAreWiderThanTwoPixels) {
  ShowPage();
  Surface->SetShowBandCaptions(false);
  Surface->SetGridType(gt1pt);
  Surface->SetGridX(rp01cm);
  Surface->SetGridY(rp01cm);
  auto greyDotsBelowBands = [&]() {
    const QImage image = Picture();
    const int margin = Surface->Left() - Surface->MarginsPanel()->Left();
    int dots = 0;
    for (int y = image.height() - 200; y < image.height() - 60; ++y)
      for (int x = margin; x < margin + 200; ++x)
        if (image.pixel(x, y) == Rgb(0x808080)) ++dots;
    return dots;
  };
  const int atFull = greyDotsBelowBands();
  // 140 rows and 200 columns at 3.78 pixels: about 37 x 53 dots.
  EXPECT_GT(atFull, 1500);
  Surface->SetScale(0.5);
  EXPECT_EQ(greyDotsBelowBands(), 0);
  Surface->SetScale(1);
  Surface->SetGridType(gtNone);
  EXPECT_EQ(greyDotsBelowBands(), 0);
}

}  // namespace
}  // namespace surfacetest
