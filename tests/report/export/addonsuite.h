// What every test of the add-on objects starts with: the drawing
// application, the report library with the add-on objects registered, and
// the folder their pictures go to.
#pragma once

#include <QDir>

#include "report/export/addonobjects.h"
#include "report/model/registration.h"
#include "tests/fixtures/guiapp.h"

namespace rpt::testing {

inline void StartAddOnSuite() {
  testsupport::GuiApp();
  rptInitialize();
  rptRegisterAddOnObjects();
  QDir().mkpath(QStringLiteral("pictures"));
}

}  // namespace rpt::testing
