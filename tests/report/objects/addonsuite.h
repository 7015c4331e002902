// What every test of the add-on objects starts with: the drawing
// application, the report library started (the add-on objects with it), and
// the folder their pictures go to.
#pragma once

#include <QDir>

#include "report/library/librarystart.h"
#include "tests/fixtures/guiapp.h"

namespace rpt::testing {

inline void StartAddOnSuite() {
  testsupport::GuiApp();
  rptStartLibrary();
  QDir().mkpath(QStringLiteral("pictures"));
}

}  // namespace rpt::testing
