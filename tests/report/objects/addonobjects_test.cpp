// The check box and gradient objects: their marks and patterns drawn on a
// bitmap (pictures saved under pictures/ to look at), their state from data,
// expressions and clicks, and their place in templates and scripts.
#include "report/objects/addonobjects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/bandkinds.h"
#include "report/model/dataset.h"
#include "report/model/editors.h"
#include "report/model/frames.h"
#include "report/model/registration.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/objects/checkboxview.h"
#include "report/objects/gradientview.h"
#include "report/script/script.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"
#include "tests/report/objects/addonsuite.h"
#include "tests/report/objects/drawnview.h"

namespace rpt {
namespace {

// Shared fixture: the add-on suite is started once, before the first test, and the helpers turn a
// view into an image and count its pixels.
class AddOnObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::StartAddOnSuite(); }
  // The view is drawn with a margin on each side, so a 40 by 40 box gives a 48 by 48 image at the
  // default of 4.
  static QImage Drawn(TrptView& view, int margin = 4) { return testing::DrawnView(view, margin); }
  // Counts exact matches only, ignoring the alpha byte; a pixel blended with its neighbours by
  // smoothing is not counted.
  static int PixelsOf(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return n;
  }
};

// ---------------------------------------------------------------- check box

TEST_F(AddOnObjects, NewCheckBoxIsACheckedHalfCentimetreSquareWithABlackCross) {
  TrptCheckBoxView box(nullptr);
  // Half a centimetre at 96 dots per inch: 0.5 * 37.7953 pixels per centimetre = 18.89765.
  EXPECT_NEAR(double(box.Width()), 18.89765, 1e-6);
  EXPECT_NEAR(double(box.Height()), 18.89765, 1e-6);
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(box.Mark(), cmCross);
  EXPECT_EQ(box.CheckColor(), gfx::clBlack);
  EXPECT_EQ(box.GetDescription(), QStringLiteral("CheckBox object"));
  EXPECT_EQ(rtl::GetClass(QStringLiteral("TrptCheckBoxView")), TrptCheckBoxView::StaticClass());
}

TEST_F(AddOnObjects, EveryCheckStyleDrawsItsMarkAndUsEmptyDrawsNothing) {
  const struct {
    const char* Name;
    bool Checked;
    // Holds a value of either the check or the uncheck enumeration, depending on Checked; that is
    // why it is a plain int.
    int Style;
    TrptCheckMark Mark;
  } rows[] = {
      {"checked_cross", true, csCross, cmCross},
      {"checked_tick", true, csCheck, cmCheck},
      {"checked_line_cross", true, csLineCross, cmLineCross},
      {"checked_plus", true, csPlus, cmPlus},
      {"unchecked_empty", false, usEmpty, cmNone},
      {"unchecked_cross", false, usCross, cmCross},
      {"unchecked_line_cross", false, usLineCross, cmLineCross},
      {"unchecked_minus", false, usMinus, cmMinus},
  };
  // One 48-pixel column per row of the table: the 40-pixel box plus a margin of 4 on both sides. A
  // ninth row would need a wider strip, or its pixels would fall outside.
  QImage strip(8 * 48, 48, QImage::Format_RGB32);
  strip.fill(Qt::white);
  int column = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TrptCheckBoxView box(nullptr);
    box.SetBounds(0, 0, 40, 40);
    box.SetChecked(row.Checked);
    // Both styles get the same number, but only the one that matches the checked state decides the
    // mark. In the row for usMinus the box is unchecked, so Mark() must follow the uncheck style.
    box.SetCheckStyle(TrptCheckStyle(row.Style));
    box.SetUncheckStyle(TrptUncheckStyle(row.Style));
    box.SetCheckColor(gfx::clRed);
    box.Frame()->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    EXPECT_EQ(box.Mark(), row.Mark);
    const QImage image = Drawn(box);
    // Only the mark is red; the frame is black.
    const int red = PixelsOf(image, qRgb(255, 0, 0));
    // An empty mark must leave no red pixel at all, while a drawn one needs more than 20, a low
    // bar that does not depend on the exact line shape.
    if (row.Mark == cmNone)
      EXPECT_EQ(red, 0);
    else
      EXPECT_GT(red, 20);
    QImage copy = image;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) strip.setPixel(column * 48 + x, y, copy.pixel(x, y));
    ++column;
  }
  strip.save(QStringLiteral("pictures/checkbox_styles.png"));
}

TEST_F(AddOnObjects, APlusOnABoxNarrowerThanSixPixelsIsDrawnAsGiven) {
  TrptCheckBoxView box(nullptr);
  // Only the absence of an exception is required at this size; how the tiny plus looks is not
  // tested.
  box.SetBounds(0, 0, 3, 3);
  box.SetCheckStyle(csPlus);
  EXPECT_NO_THROW(Drawn(box));
}

TEST_F(AddOnObjects, CheckBoxStateFromAFieldFirstThenFromItsExpression) {
  TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  auto* page = new TrptReportPage(&report);
  page->SetParent(&report);
  auto* box = new TrptCheckBoxView(&report);
  box->SetParent(page);
  TrptUserDataSet data(nullptr);
  Variant field;
  // The lambda holds field by reference, so each row's assignment below is what the next GetData
  // call receives.
  data.OnGetValue = [&field](const String&, Variant& value) { value = field; };

  const struct {
    const char* Name;
    Variant Field;
    bool Expected;
  } rows[] = {
      {"null field is unchecked", rtl::Null(), false},
      {"zero is unchecked", Variant(0), false},
      {"any other number is checked", Variant(7), true},
      {"text true is checked", Variant(QStringLiteral("True")), true},
  };
  box->SetDataSet(&data);
  box->SetDataField(QStringLiteral("MARK"));
  box->SetExpression(QStringLiteral("1 = 1"));  // never asked while the field is set
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    field = row.Field;
    // The box starts in the opposite state, so a GetData that changed nothing would fail in each
    // row.
    box->SetChecked(!row.Expected);
    box->GetData();
    EXPECT_EQ(box->Checked(), row.Expected);
  }

  // Without a data set the expression decides, although the field name is still set. The last row
  // left the box checked, so the false result of "2 > 3" has to come from evaluating the
  // expression.
  box->SetDataSet(nullptr);
  box->SetExpression(QStringLiteral("2 > 3"));
  box->GetData();
  EXPECT_FALSE(box->Checked());
  box->SetExpression(QString());
  box->SetChecked(true);
  box->GetData();
  EXPECT_TRUE(box->Checked());  // neither: the state stays
}

TEST_F(AddOnObjects, AClickInThePreviewTurnsTheBoxOverAndTheDesignerLeavesIt) {
  TrptHeader band(nullptr);
  auto* box = new TrptCheckBoxView(&band);
  box->SetParent(&band);
  TrptInteractiveEventsParams params;
  params.EventSender = esPreview;
  // A new box is checked, so one click must leave it unchecked and ask the preview, through
  // params, to repaint and to note the change.
  box->MouseDown(5, 5, mbLeft, TrptShiftState{}, params);
  EXPECT_FALSE(box->Checked());
  EXPECT_TRUE(params.Refresh);
  EXPECT_TRUE(params.Modified);

  // Drawn by the designer's surface, the box is being designed.
  gfx::TBitmap bitmap;
  bitmap.SetSize(40, 40);
  // The last argument marks the drawing as the designer's, and the children remember it:
  // IsDesigning must hold before the second click means anything.
  band.DrawChilds(bitmap.Canvas(), 1, 1, 0, 0, false, true);
  ASSERT_TRUE(box->IsDesigning());
  // Fresh parameters keep the first click's Modified from carrying over. The box is unchecked by
  // now, so a click that still toggled it would show as checked.
  TrptInteractiveEventsParams design;
  box->MouseDown(5, 5, mbLeft, TrptShiftState{}, design);
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(design.Modified);
}

// ---------------------------------------------------------------- gradient

TEST_F(AddOnObjects, NewGradientRunsFromWhiteToGreyAndReadsAsTheGreyHalfway) {
  TrptGradientView gradient(nullptr);
  EXPECT_EQ(gradient.BeginColor(), gfx::clWhite);
  EXPECT_EQ(gradient.EndColor(), gfx::TColor(0x808080));
  // 255 + (128 - 255) * 127 / 255 = 191.75 rounds to 192.
  EXPECT_EQ(rtl::GetOrdProp(&gradient, QStringLiteral("Color")), 0xC0C0C0);
  EXPECT_EQ(gradient.GetDescription(), QStringLiteral("Gradient object"));

  gradient.SetBounds(0, 0, 100, 20);
  // With no margin, image columns are the gradient's own columns.
  const QImage image = Drawn(gradient, 0);
  // 256 steps over 100 pixels: the first column shows a step or two in.
  EXPECT_GE(qRed(image.pixel(0, 10)), 252);
  EXPECT_EQ(image.pixel(99, 10) & 0xFFFFFF, 0x808080u);
}

TEST_F(AddOnObjects, GradientColourStepsRoundEachChannelAndWrapToAByte) {
  // The last two arguments are the step and the number of steps. Step 1 of 2 from 0 to 255 gives
  // 127.5, which becomes 128, or 0x80, in each channel.
  EXPECT_EQ(rptGradientColor(0x000000, 0xFFFFFF, 1, 2), 0x808080);  // 127.5 rounds up
  // The last step must land exactly on the end colour, with no rounding error left over.
  EXPECT_EQ(rptGradientColor(0x0000FF, 0xFF0000, 255, 255), 0xFF0000);
  // A step count of 0 returns the begin colour instead of dividing by zero.
  EXPECT_EQ(rptGradientColor(0x123456, 0x654321, 3, 0), 0x123456);  // no step to take
}

TEST_F(AddOnObjects, EveryGradientStyleFillsItsBoxAndEqualColoursPaintOneColour) {
  const struct {
    const char* Name;
    TrptGradientStyle Style;
  } rows[] = {
      {"horizontal", gsHorizontal}, {"vertical", gsVertical},      {"elliptic", gsElliptic},
      {"rectangle", gsRectangle},   {"vert_center", gsVertCenter}, {"horiz_center", gsHorizCenter},
  };
  const int margin = 6;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TrptGradientView gradient(nullptr);
    gradient.SetBounds(10, 10, 120, 60);
    gradient.SetStyle(row.Style);
    // TColor keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is blue, the reverse of
    // QRgb. The pixel count below therefore looks for qRgb(255, 0, 0).
    gradient.SetBeginColor(gfx::TColor(0x0000FF));
    gradient.SetEndColor(gfx::TColor(0xFF0000));
    const QImage image = Drawn(gradient, margin);
    image.save(QStringLiteral("pictures/gradient_%1.png").arg(QString::fromLatin1(row.Name)));
    // Nothing outside the object's rectangle.
    for (int x = 0; x < image.width(); ++x) {
      // The box covers image rows 6 to 65, so rows 5 and 66 are the nearest ones outside it and
      // must stay white.
      EXPECT_EQ(image.pixel(x, margin - 1) & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_EQ(image.pixel(x, margin + 60) & 0xFFFFFF, 0xFFFFFFu);
    }
    // The middle is red, blue or between, never white.
    EXPECT_NE(image.pixel(margin + 60, margin + 30) & 0xFFFFFF, 0xFFFFFFu);

    // With both ends red, each painted pixel has one known colour, so counting red measures how
    // much of the box is covered.
    gradient.SetEndColor(gfx::TColor(0x0000FF));
    const QImage flat = Drawn(gradient, margin);
    const int inside = 120 * 60;
    const int red = PixelsOf(flat, qRgb(255, 0, 0));
    // The rectangle style leaves its thin outer strip unpainted.
    EXPECT_GE(red, row.Style == gsRectangle ? inside * 9 / 10 : inside);
  }
}

TEST_F(AddOnObjects, CentredGradientsUnderTwoPixelsPaintNothing) {
  for (TrptGradientStyle style : {gsVertCenter, gsHorizCenter}) {
    TrptGradientView gradient(nullptr);
    gradient.SetStyle(style);
    // The style decides which side is made too thin: gsVertCenter gets 50 by 1 and gsHorizCenter 1
    // by 50.
    gradient.SetBounds(0, 0, style == gsVertCenter ? 50 : 1, style == gsVertCenter ? 1 : 50);
    gradient.SetBeginColor(gfx::clRed);
    EXPECT_EQ(PixelsOf(Drawn(gradient), qRgb(255, 0, 0)), 0);
  }
}

TEST_F(AddOnObjects, EllipticGradientLeavesTheCanvasClippingAsItWas) {
  gfx::TBitmap bitmap;
  bitmap.SetSize(100, 100);
  gfx::TCanvas* canvas = bitmap.Canvas();
  // This clip differs from both the whole bitmap (0 to 100) and the gradient's box (20 to 60), so
  // neither a dropped clip nor one left at the box could pass for it.
  canvas->SetClipRect(gfx::TRect{5, 5, 95, 95});
  TrptGradientView gradient(nullptr);
  gradient.SetStyle(gsElliptic);
  gradient.SetBounds(20, 20, 40, 40);
  gradient.Draw(canvas, 1, 1, 0, 0);
  const gfx::TRect clip = canvas->ClipRect();
  EXPECT_EQ(clip.Left, 5);
  EXPECT_EQ(clip.Bottom, 95);
}

// ---------------------------------------------------------------- templates, scripts, palette

TEST_F(AddOnObjects, PaletteHoldsBothObjectsWithTheirImages) {
  TrptObjectCollection& registry = GetObjectRegistry();
  // The value -1 stays if a class is not registered, and the comparisons at the end then fail.
  int checkBox = -1, gradient = -1;
  for (int i = 0; i < registry.Count(); ++i) {
    const TrptObjectItem* item = registry.GetObjectItem(i);
    if (item->ClassRef == TrptCheckBoxView::StaticClass()) checkBox = item->ButtonImageIndex;
    if (item->ClassRef == TrptGradientView::StaticClass()) gradient = item->ButtonImageIndex;
  }
  EXPECT_EQ(checkBox, 24);
  EXPECT_EQ(gradient, 50);
}

TEST_F(AddOnObjects, TemplateKeepsBothObjectsAndAScriptTurnsTheBoxOver) {
  TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  auto* page = new TrptReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetParent(&report);
  auto* box = new TrptCheckBoxView(&report);
  // The script and FindObject reach the objects by name, so the names must be set before saving.
  box->SetName(QStringLiteral("CheckBox1"));
  box->SetParent(page);
  box->SetCheckStyle(csPlus);
  box->SetUncheckStyle(usMinus);
  box->SetCheckColor(gfx::clBlue);
  auto* gradient = new TrptGradientView(&report);
  gradient->SetName(QStringLiteral("Gradient1"));
  gradient->SetParent(page);
  gradient->SetStyle(gsElliptic);
  gradient->SetEndColor(gfx::clNavy);
  // The script assigns values other than the saved ones, so its effect can be told from what
  // loading restored.
  report.ScriptText()->SetText(
      QStringLiteral("begin\r\n  CheckBox1.Checked := False;\r\n"
                     "  Gradient1.Style := gsVertCenter;\r\n"
                     "  CheckBox1.CheckStyle := csCheck;\r\nend."));

  rtl::TMemoryStream stream;
  report.SaveToStream(stream);
  TrptReport loaded(nullptr);
  loaded.EngineOptions()->NewSilentMode = simSilent;
  // Saving leaves the position at the end of the stream; loading has to start from the beginning.
  stream.SetPosition(0);
  loaded.LoadFromStream(stream);
  auto* box2 = dynamic_cast<TrptCheckBoxView*>(loaded.FindObject(QStringLiteral("CheckBox1")));
  auto* gradient2 = dynamic_cast<TrptGradientView*>(loaded.FindObject(QStringLiteral("Gradient1")));
  ASSERT_TRUE(box2 && gradient2);
  EXPECT_EQ(box2->CheckStyle(), csPlus);
  EXPECT_EQ(box2->UncheckStyle(), usMinus);
  EXPECT_EQ(box2->CheckColor(), gfx::clBlue);
  EXPECT_EQ(gradient2->Style(), gsElliptic);
  EXPECT_EQ(gradient2->EndColor(), gfx::clNavy);

  // Compiling comes first and may fail; the report's own error text then goes into the test
  // output. Execute acts on the objects of the loaded report, which is why box2 and gradient2 are
  // checked afterwards.
  ASSERT_TRUE(loaded.PrepareScript()) << loaded.Errors().Text().toStdString();
  loaded.Script()->Execute();
  EXPECT_FALSE(box2->Checked());
  EXPECT_EQ(box2->CheckStyle(), csCheck);
  EXPECT_EQ(gradient2->Style(), gsVertCenter);
}

}  // namespace
}  // namespace rpt

namespace rpt {
namespace {

// Check boxes reach the PDF as stroked paths, not pictures: a ticked box
// with a line cross and an unticked one with a minus, read back by poppler.
TEST_F(AddOnObjects, CheckBoxesBecomeVectorMarksInPDF) {
  QTemporaryDir dir;
  TrptComponent page(nullptr);
  page.SetBounds(0, 0, 200, 100);
  TrptCheckBoxView ticked(nullptr), unticked(nullptr);
  ticked.SetBounds(20, 20, 40, 40);
  ticked.SetCheckStyle(csLineCross);
  unticked.SetBounds(100, 20, 40, 40);
  // A new box is checked, so only this one needs its state changed; the other relies on the
  // default.
  unticked.SetChecked(false);
  unticked.SetUncheckStyle(usMinus);
  for (TrptCheckBoxView* box : {&ticked, &unticked}) {
    box->Frame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});
    // Without a background fill, the dark pixels sampled later can only come from the frame or the
    // mark.
    box->SetColor(gfx::clNone);
  }
  TrptPDFExport filter(nullptr);
  const QString path = dir.filePath("boxes.pdf");
  filter.SetFileName(path);
  filter.SetShowDialog(false);
  filter.SetCompressed(false);
  // The export calls are made in a fixed order: start, open the page, add the objects, close the
  // page, finish. The file is read only after DoFinish.
  ASSERT_TRUE(filter.DoStart());
  filter.StartPage(&page, 0);
  filter.ExportObject(&ticked);
  filter.ExportObject(&unticked);
  filter.FinishPage(&page, 0);
  filter.DoFinish();
  EXPECT_EQ(testsupport::RunTool("qpdf", {"--check", path}).exitCode, 0);
  // The listing names each embedded picture on a line containing "image", so no such line means
  // that both marks were drawn as paths.
  EXPECT_TRUE(
      testsupport::RunTool("pdfimages", {"-list", path}).out.split('\n').filter("image").isEmpty());
  const QImage rendered = testsupport::RenderFirstPage(path, "checkboxes");
  // The cross's middle is dark; the minus box is dark at its middle row
  // and white above it.
  EXPECT_LT(qGray(rendered.pixel(40, 40)), 128);
  EXPECT_LT(qGray(rendered.pixel(120, 40)), 128);
  // The unticked box has its centre at 120, 40. Ten units higher lies between the top frame line
  // and the minus; a plus would have its upright there and be dark.
  EXPECT_GT(qGray(rendered.pixel(120, 30)), 200);
}

}  // namespace
}  // namespace rpt
