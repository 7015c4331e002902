// The rulers: marks and labels in the four units at several zooms (drawn
// offscreen and read back by pixel, pictures saved in the build folder),
// guides added by a double click and removed by a right click, the pointer
// line with its value, and guide texts that keep "." in any locale.
#include "report/designer/controls/ruler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"
#include "report/designer/controls/guidetext.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

bool Dark(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 200; }

class RulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    Form = std::make_unique<ui::TForm>(nullptr);
    Form->SetBounds(0, 0, 700, 400);
    Ruler = new TrptRuler(Form.get());
    Ruler->SetParent(Form.get());
    Ruler->SetBounds(0, 0, 640, 24);
    Form->Show();
  }
  QImage Picture() {
    Ruler->Repaint();
    return Ruler->Widget()->grab().toImage();
  }
  void MoveTo(int x, int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), Ruler->Widget()->mapToGlobal(QPointF(x, y)),
                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Ruler->Widget(), &e);
  }
  // Whether a mark crosses the middle of the strip at column x.
  static bool MarkAt(const QImage& image, int x) {
    const int mid = (3 + image.height() - 5) / 2;
    return Dark(image.pixel(x, mid));
  }

  std::unique_ptr<ui::TForm> Form;
  TrptRuler* Ruler = nullptr;
};

TEST_F(RulerTest, MarksFollowTheUnitsAndDisappearWhenTheZoomCrowdsThem) {
  struct Case {
    const char* Name;
    TrptRulerUnits Units;
    double Scale;
    double At;  // page pixels at zoom 1
    bool Mark;
  };
  const Case cases[] = {
      {"cm 100%: no minor marks (a cm is under 41 pixels)", ruCM, 1, double(rp01cm), false},
      {"cm 100%: a half mark at 5 mm", ruCM, 1, double(5 * rp01cm), true},
      {"cm 100%: nothing between marks", ruCM, 1, double(2.5L * rp01cm), false},
      {"cm 150%: a minor mark at 1 mm", ruCM, 1.5, double(rp01cm), true},
      {"cm 50%: half marks gone (a cm is under 21 pixels)", ruCM, 0.5, double(5 * rp01cm), false},
      {"inches 100%: a minor mark at 0.1 in", ruInches, 1, 9.6, true},
      {"inches 100%: a half mark at 0.5 in", ruInches, 1, 48, true},
      {"pixels: no minor marks", ruPixels, 1, 1, false},
      {"pixels: a half mark every 50", ruPixels, 1, 50, true},
      {"characters: a character is under 21 pixels, so no half marks", ruChars, 1, 4.8, false},
      {"characters 500%: a half mark at half a character", ruChars, 5, 4.8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Ruler->SetUnits(c.Units);
    Ruler->SetScale(c.Scale);
    const QImage image = Picture();
    int x = int(rtl::Round(c.At * c.Scale));
    // Characters count from the middle of the first one.
    if (c.Units == ruChars) x += int(rtl::Round(9.6L * c.Scale / 2));
    EXPECT_EQ(MarkAt(image, x), c.Mark) << "column " << x;
  }
}

TEST_F(RulerTest, CentimetreRulersAt100And150PercentArePicturedWithTheirLabels) {
  for (double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    Ruler->SetUnits(ruCM);
    Ruler->SetScale(scale);
    Ruler->SetOffset(20);
    const QImage image = Picture();
    const QString file =
        QDir::current().absoluteFilePath(QStringLiteral("ruler_cm_%1.png").arg(int(scale * 100)));
    ASSERT_TRUE(image.save(file)) << file.toStdString();
    // Left of the offset is the button face; the strip is the window colour.
    EXPECT_FALSE(Dark(image.pixel(10, 12)));
    // A label ("1") is written across the strip at 1 cm instead of a mark:
    // dark pixels near the mark's column, above and below its middle.
    const int at = 20 + int(rtl::Round(rp1cm * scale));
    int dark = 0;
    for (int x = at - 4; x <= at + 4; ++x)
      for (int y = 4; y < image.height() - 5; ++y) {
        const QRgb p = image.pixel(x, y);
        dark += qRed(p) + qGreen(p) + qBlue(p) < 600;
      }
    EXPECT_GE(dark, 5);
  }
}

TEST_F(RulerTest, ADoubleClickAddsAGuideAndARightClickRemovesTheLastOneNearIt) {
  rtl::TStringList guides;
  guides.Add(QStringLiteral("100"));
  guides.Add(QStringLiteral("103.5"));
  guides.Add(QStringLiteral("300"));
  Ruler->SetGuides(&guides);
  int added = 0;
  Ruler->OnPointerAdded = [&](rtl::TObject*) { ++added; };
  Ruler->OnUpdateVirtualLines = [](rtl::TObject*, Extended) {};
  Ruler->SetScale(1.5);
  Ruler->SetOffset(10);

  // The pointer at client x 260: (260 - 10) / 1.5 = 166.67 page pixels.
  MoveTo(260, 12);
  EXPECT_NEAR(double(Ruler->Position()), 250 / 1.5, 1e-9);
  QTest::mouseDClick(Ruler->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(260, 12));
  ASSERT_EQ(guides.Count(), 4);
  EXPECT_EQ(guides.Strings(3), QStringLiteral("166.67"));

  // A right click at 102 (client 163) removes 103.5 only, the last within 5.
  MoveTo(163, 12);
  QTest::mouseClick(Ruler->Widget(), Qt::RightButton, Qt::NoModifier, QPoint(163, 12));
  EXPECT_EQ(guides.Text(), QStringLiteral("100\r\n300\r\n166.67\r\n"));
  EXPECT_EQ(added, 2);
}

TEST_F(RulerTest, ThePointerLineFollowsTheMouseAndGoesWhenItLeaves) {
  Extended reported = -1;
  Ruler->OnUpdateVirtualLines = [&](rtl::TObject*, Extended p) { reported = p; };
  MoveTo(151, 12);
  EXPECT_NEAR(double(reported), 151, 1e-9);
  EXPECT_NEAR(double(Ruler->VirtualGuide()), 151, 1e-9);
  const QImage image = Picture();
  // The white pointer with its black outline sits at the mark's column.
  EXPECT_TRUE(Dark(image.pixel(150, image.height() - 2)) ||
              Dark(image.pixel(150, image.height() - 3)));
  EXPECT_EQ(Ruler->VirtualGuideText(rp1cm * 4), QStringLiteral(" 4.00 cm "));
  // The unit in the language in force.
  const QString tables = QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + u'/';
  rptGetResources()->LoadLanguage(tables + QStringLiteral("russian.rrc"));
  EXPECT_EQ(Ruler->VirtualGuideText(rp1cm * 4), QStringLiteral(" 4.00 см "));
  rptGetResources()->LoadLanguage(tables + QStringLiteral("english.rrc"));
  Ruler->SetUnits(ruInches);
  EXPECT_EQ(Ruler->VirtualGuideText(144), QStringLiteral(" 1.50 in "));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Ruler->Widget(), &leave);
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(Ruler->VirtualGuide(), 0);
}

TEST_F(RulerTest, ZoomOfZeroOrLessIsRefused) {
  Ruler->SetScale(2);
  Ruler->SetScale(0);
  Ruler->SetScale(-1);
  EXPECT_EQ(Ruler->Scale(), 2);
  MoveTo(100, 12);  // no division by zero
  EXPECT_NEAR(double(Ruler->Position()), 50, 1e-9);
}

TEST(GuideTextTest, GuidesAreWrittenWithAPointInAnyLocale) {
  rtl::TFormatSettings& fs = rtl::FormatSettings();
  const auto old = fs.DecimalSeparator;
  fs.DecimalSeparator = QLatin1Char(',');
  EXPECT_EQ(rptGuideText(98.2677800001L), QStringLiteral("98.26778"));
  EXPECT_EQ(rptGuideText(166.666666L, 2), QStringLiteral("166.67"));
  EXPECT_EQ(rptGuideText(40), QStringLiteral("40"));
  Extended v = 0;
  EXPECT_TRUE(rptTryParseFloat(QStringLiteral("12,5"), v));
  EXPECT_EQ(v, 12.5L);
  EXPECT_FALSE(rptTryParseFloat(QStringLiteral("x"), v));
  fs.DecimalSeparator = old;
}

}  // namespace
