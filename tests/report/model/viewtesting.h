// What the tests of printed report objects share: a sheet of white paper
// to draw on and its pixels, pictures saved for a person to look at
// (pictures/views/ beside the test program), and templates written and
// read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/graphics.h"
#include "testobjects.h"

namespace rpttest {

class ViewTestBase : public ::testing::Test {
 protected:
  // The GUI application, the report classes and the test classes.
  static void SetUpTestSuite();

  // A new white bitmap of w x h.
  static std::unique_ptr<gfx::TBitmap> NewPaper(int w, int h);
  // `Bmp` becomes a white bitmap of w x h.
  void Paper(int w, int h);
  gfx::TColor Px(int x, int y);
  static void SavePicture(gfx::TBitmap& bmp, const QString& name);

  static QByteArray SaveTemplate(rpt::TrptComponent* root);
  static std::unique_ptr<TTestReport> LoadTemplate(const QByteArray& xml);

  gfx::TBitmap Bmp;
};

}  // namespace rpttest
