// The resolution of the report library's windows.
#include "report/widgets/windowppi.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

// Puts a panel on a form and checks that rptGetWindowPPI gives the primary screen's logical DPI,
// rounded to a whole number, for the form, its child panel and a null window. The application
// object comes first, before any window.
TEST(ReportWindowPPI, TheScreenTheWindowIsOn) {
  testsupport::App();
  ui::TForm form(nullptr);
  ui::TPanel panel(&form);
  panel.SetParent(&form);
  QScreen* primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);
  const int expected = int(std::lround(primary->logicalDotsPerInch()));
  EXPECT_GT(expected, 0);
  EXPECT_EQ(rptGetWindowPPI(&form), expected);
  EXPECT_EQ(rptGetWindowPPI(&panel), expected);
  EXPECT_EQ(rptGetWindowPPI(nullptr), expected);
}

}  // namespace
