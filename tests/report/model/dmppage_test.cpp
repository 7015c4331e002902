// The dot-matrix page: paper of whole characters and lines, its font
// attributes reaching the objects that use its font.
#include "report/model/dmppage.h"

#include <gtest/gtest.h>

#include "platform/rtl/classregistry.h"
#include "report/model/registration.h"

namespace {

using namespace rpt;

constexpr double Cell = 9.6;

TEST(DMPPageTest, PaperOfWholeCharactersAndLines) {
  TrptDMPPage page(nullptr);
  page.SetDefaults();
  // Pixels per millimetre at 96 dots per inch, 96 / 25.4.
  const double mm = 3.77953;
  EXPECT_NEAR(double(page.PaperWidth()), 82 * Cell / mm, 1e-6);  // A4: 82 characters
  EXPECT_NEAR(double(page.PaperHeight()), 66 * 17 / mm, 1e-6);   // 66 lines
  EXPECT_NEAR(double(page.LeftMargin()), Cell / mm, 1e-9);
  EXPECT_NEAR(double(page.TopMargin()), 17 / mm, 1e-9);
  page.SetPaperWidth(100);  // 39.4 characters
  EXPECT_NEAR(double(page.PaperWidth()), 39 * Cell / mm, 1e-6);
  page.SetPaperHeight(100);  // 22.2 lines
  EXPECT_NEAR(double(page.PaperHeight()), 22 * 17 / mm, 1e-6);
}

TEST(DMPPageTest, PageFontStyleReachesObjectsUsingTheParentFont) {
  TrptDMPPage page(nullptr);
  auto* follows = new TrptDMPMemoView(&page);
  auto* own = new TrptDMPMemoView(&page);
  // This has to come before the page's style changes: it ends the memo's use of the parent font,
  // so the bold set on the page must pass it by.
  own->SetFontStyle({fsxItalic});
  auto* line = new TrptDMPLineView(&page);
  page.SetFontStyle({fsxBold});
  EXPECT_TRUE(page.Font()->Style().Contains(gfx::fsBold));
  EXPECT_TRUE(follows->Font()->Style().Contains(gfx::fsBold));
  EXPECT_TRUE(follows->FontStyle() == TrptDMPFontStyles{fsxBold});
  EXPECT_TRUE(line->FontStyle() == TrptDMPFontStyles{fsxBold});
  EXPECT_FALSE(own->Font()->Style().Contains(gfx::fsBold));
  EXPECT_TRUE(own->FontStyle() == TrptDMPFontStyles{fsxItalic});
}

TEST(DMPPageTest, TemplatesMayNameIt) {
  rptInitialize();
  EXPECT_EQ(rtl::GetClass(QStringLiteral("TrptDMPPage")), TrptDMPPage::StaticClass());
}

}  // namespace
