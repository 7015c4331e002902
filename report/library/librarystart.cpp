/*
 * Lists the library's services in the order they are installed, each with its installer and a test
 * that it is in place, and starts the library by running that list. Starting again is possible, as
 * rptInstallServices then repeats only what is needed.
 */
#include "report/library/librarystart.h"

#include "platform/automation/dispatch.h"
#include "platform/automation/sheetserver.h"
#include "platform/rtl/classregistry.h"
#include "report/engine/engine.h"
#include "report/engine/enginebases.h"
#include "report/engine/previewpages.h"
#include "report/export/exportstrings.h"
#include "report/model/registration.h"
#include "report/model/resources.h"
#include "report/objects/addonobjects.h"

namespace rpt {

namespace {

// Both factories must be set; one alone counts as not installed, so the registration runs again.
bool PreparedPagesSet() {
  const TrptEngineFactories& f = rptEngineFactories();
  return f.PreviewPages && f.Outline;
}

// Asks by really creating an object, which is released at once. Any exception counts as no server,
// so a failed creation leads to another registration and not to a failed start.
bool ServerAnswers() {
  try {
    return automation::CreateAutomationObject(automation::SpreadsheetProgId()) != nullptr;
  } catch (...) {
    return false;
  }
}

}  // namespace

const TrptLibraryServices& rptLibraryServices() {
  static const TrptLibraryServices services = {
      {"report classes and shared variables", &rptInitialize,
       [] { return rptSharedVariables() && rtl::GetClass(QStringLiteral("TrptMemoView")); }},
      {"prepared pages", &rptRegisterPreviewPages, &PreparedPagesSet},
      {"engine", &rptRegisterEngine, [] { return bool(rptEngineFactories().Engine); }},
      {"add-on report objects", &rptRegisterAddOnObjects,
       [] { return rtl::GetClass(QStringLiteral("TrptChartView")) != nullptr; }},
      {"export texts", &rptAddExportStrings,
       [] { return rptGetResources()->Has(QStringLiteral("CSVExport")); }},
      {"spreadsheet server", &automation::RegisterSpreadsheetServer, &ServerAnswers},
  };
  return services;
}

// Hands back the same table it installed from, so a caller can run each service's test afterwards.
const TrptLibraryServices& rptStartLibrary() {
  rptInstallServices(rptLibraryServices());
  return rptLibraryServices();
}

}  // namespace rpt
