/*
 * Runs the JPEG export filter on pages built in memory and reads back the pictures it leaves in a
 * temporary directory. A test adds pages with coloured boxes, sets the options it is about and
 * calls RunExport; the size, pixels and quantisation table of the result then show whether the
 * options took effect.
 */
#include "report/export/imageexport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "report/model/shapeview.h"
#include "tests/fixtures/files.h"
#include "tests/report/export/exportdriver.h"

namespace rpt {
namespace {

using testing::RunExport;
using testing::TestPage;

// The first entry of a JPEG file's first quantisation table.
int FirstQuantiser(const QByteArray& jpeg) {
  // The marker takes two bytes, the segment length two and the table's precision and number one,
  // so the first entry sits at offset 5; -1 means no marker was found.
  const qsizetype at = jpeg.indexOf("\xFF\xDB");
  return at < 0 ? -1 : static_cast<unsigned char>(jpeg.at(at + 5));
}

// The same entry of the standard luminance table scaled to a quality.
int StandardQuantiser(int quality) {
  // Quality 50 gives scale 100 and entry 16; quality 90 gives scale 20 and (320 + 50) / 100 = 3.
  // The quality divides, so it must not be 0.
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  return std::clamp((16 * scale + 50) / 100, 1, 255);
}

class JPEGExport : public ::testing::Test {
 protected:
  void SetUp() override {
    filter = TrptCustomExportFilter::CreateNoRegister<TrptJPEGExport>();
    filter->SetShowDialog(false);
    filter->SetFileName(dir.filePath("chart.jpg"));
  }
  void TearDown() override { delete filter; }
  TestPage& Page(int width, int height) {
    // The reference holds only until the next call, which may move the vector's elements, so a
    // page gets its boxes before another is added.
    pages.emplace_back(width, height);
    return pages.back();
  }
  TrptShapeView* Box(TestPage& page, double left, double top, double width, double height,
                     gfx::TColor color) {
    auto* box = page.Add<TrptShapeView>(left, top, width, height);
    box->SetColor(color);
    return box;
  }

  QTemporaryDir dir;
  TrptJPEGExport* filter = nullptr;
  std::vector<TestPage> pages;
};

TEST_F(JPEGExport, PageAtTheChosenResolutionAndQuality) {
  // Colours keep red in the low byte, so this box is red and 0xFF0000 is blue.
  Box(Page(800, 1000), 100, 100, 200, 100, 0x0000FF);
  filter->SetResolution(192);
  filter->SetJPEGQuality(50);
  ASSERT_TRUE(RunExport(*filter, pages));
  const QByteArray bytes = testsupport::ReadAll(dir.filePath("chart.1.jpg"));
  QImage image;
  ASSERT_TRUE(image.loadFromData(bytes, "JPEG"));
  EXPECT_EQ(image.size(), QSize(1600, 2000));
  // The red box lies at twice its place; the rest of the page is white.
  const QColor inside = image.pixelColor(400, 300);
  EXPECT_GT(inside.red(), 200);
  EXPECT_LT(inside.green(), 60);
  EXPECT_EQ(image.pixelColor(1500, 1900), QColor(Qt::white));
  EXPECT_EQ(FirstQuantiser(bytes), StandardQuantiser(50));
}

TEST_F(JPEGExport, CroppedToTheCoveredArea) {
  Box(Page(794, 1123), 100, 100, 50, 20, 0x00FF00);
  filter->SetCropImages(true);
  ASSERT_TRUE(RunExport(*filter, pages));
  QImage image(dir.filePath("chart.1.jpg"));
  EXPECT_EQ(image.size(), QSize(51, 21));
  // No quality was set here, so this pins the filter's default of 90.
  EXPECT_EQ(FirstQuantiser(testsupport::ReadAll(dir.filePath("chart.1.jpg"))),
            StandardQuantiser(90));
}

TEST_F(JPEGExport, SeparateFilesOrOneJoinedPicture) {
  Box(Page(400, 300), 0, 0, 400, 100, 0xFF0000);
  Box(Page(400, 300), 0, 200, 400, 100, 0x0000FF);
  ASSERT_TRUE(RunExport(*filter, pages));
  EXPECT_EQ(QImage(dir.filePath("chart.1.jpg")).size(), QSize(400, 300));
  EXPECT_EQ(QImage(dir.filePath("chart.2.jpg")).size(), QSize(400, 300));

  filter->SetSeparateFiles(false);
  ASSERT_TRUE(RunExport(*filter, pages));
  const QImage joined(dir.filePath("chart.jpg"));
  // Two pages of 300 stack to 600, which puts the second page's box at rows 500 to 600.
  ASSERT_EQ(joined.size(), QSize(400, 600));
  // The second page's box lies below the first page.
  EXPECT_GT(joined.pixelColor(200, 550).red(), 200);
  EXPECT_GT(joined.pixelColor(200, 50).blue(), 200);
}

TEST_F(JPEGExport, NothingWithoutFileOrStream) {
  filter->SetFileName(QString());
  Page(100, 100);
  EXPECT_FALSE(RunExport(*filter, pages));
}

}  // namespace
}  // namespace rpt
