#include "tests/app/apptest.h"

#include "app/startup.h"
#include "tests/fixtures/testapp.h"

namespace apptest {

ui::TApplication* App() {
  ui::TApplication* app = testsupport::App();
  // The report library the program starts before its windows.
  app::StartReportLibrary();
  return app;
}
QStringList& Errors() { return testsupport::Errors(); }

}  // namespace apptest
