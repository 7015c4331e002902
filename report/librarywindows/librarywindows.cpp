/*
 * Builds the list of services that give the library its windows and hands it to
 * rptInstallServices. The list starts as a copy of the windowless services, so one call brings up
 * both layers, and WindowServices then adds the window features. An entry holds a name, the
 * function that installs the feature and a probe that tells whether it is in place. The probes ask
 * the hooks, the editor registry, the transport class and the script module list, so a repeated
 * start can restore a feature that was taken out.
 */
#include "report/librarywindows/librarywindows.h"

#include <algorithm>

#include "report/engine/printloop.h"
#include "report/engine/report.h"
#include "report/export/exportprogress.h"
#include "report/export/pdf/truetype/ttffont.h"
#include "report/exportdialogs/exportdialogs.h"
#include "report/exportdialogs/exportprogresswindow.h"
#include "report/exportdialogs/xlsexportdialog.h"
#include "report/library/librarystart.h"
#include "report/librarywindows/windowservices.h"
#include "report/model/dialogforminterface.h"
#include "report/model/editors.h"
#include "report/model/exportfilter.h"
#include "report/model/iotransport.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/printers.h"
#include "report/model/progresswindow.h"
#include "report/preview/inplaceeditors.h"
#include "report/preview/previewform.h"
#include "report/preview/printdialogrunner.h"
#include "report/script/modules.h"
#include "report/script/sysfunctions.h"
#include "report/scriptui/dialogsrtti.h"
#include "report/scriptui/formsrtti.h"
#include "report/scriptui/graphicsrtti.h"
#include "report/scriptui/uimodules.h"
#include "report/widgets/dialogform.h"
#include "report/widgets/filedialogtransport.h"
#include "report/widgets/messageboxwindows.h"
#include "report/widgets/progress.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

namespace {

// Tells whether a script module class is in the registered list. A null list counts as not
// registered, which keeps the search from dereferencing it.
bool ScriptModule(sc::TscRTTIModuleClass module) {
  const std::vector<sc::TscRTTIModuleClass>* modules = sc::GetRTTIModuleClasses();
  return modules && std::find(modules->begin(), modules->end(), module) != modules->end();
}

TrptLibraryServices WindowServices() {
  // Copied by value, so the entries added below leave the shared windowless list as it is.
  TrptLibraryServices services = rptLibraryServices();
  const TrptLibraryServices windows = {
      {"preview window", &rptInstallPreviewWindow,
       [] { return rptHookIsSet(&rptSetPreviewShower); }},
      {"print dialog", &rptRegisterPrintDialog,
       [] { return rptHookIsSet(&rptSetPrintDialogRunner); }},
      {"in-place editors", &rptRegisterInPlaceEditors,
       [] { return rptComponentEditors().IndexOf(TrptMemoView::StaticClass()->ClassName()) >= 0; }},
      {"export dialogs", &rptInstallExportDialogs,
       [] { return rptHookIsSet(&rptSetExportDialogRunner); }},
      {"spreadsheet export dialog", &rptInstallXLSExportDialog,
       [] { return rptHookIsSet(&rptSetExportDialogRunner); }},
      {"message boxes", &rptInstallMessageBoxes,
       [] { return rptHookIsSet(&rptSetMessageBoxHandler); }},
      {"progress window", &rptInstallProgressWindow,
       [] { return rptHookIsSet(&rptSetProgressWindowFactory); }},
      {"export progress window", &rptInstallExportProgressWindow,
       [] { return rptHookIsSet(&rptSetExportProgressFactory); }},
      {"password window", &rptInstallPasswordWindow,
       [] { return rptHookIsSet(&rptSetPasswordQuery); }},
      {"file dialog transport", &rptRegisterFileDialogTransport,
       [] { return rptDialogTransportClass() != nullptr; }},
      {"dialog page windows", &rptUseDialogForms,
       [] { return rptHookIsSet(&rptSetDialogFormFactory); }},
      {"script windows, controls and graphics", &sc::RegisterScriptUiModules,
       [] {
         // One install function stands for three modules, so the service counts as in place only
         // while all three are listed; a single missing one makes the next start run the
         // registration again.
         return ScriptModule(&sc::formsrtti::TFunctions::Make) &&
                ScriptModule(&sc::graphicsrtti::TFunctions::Make) &&
                ScriptModule(&sc::dialogsrtti::TFunctions::Make);
       }},
      {"script message box", &rptInstallScriptMessageBox,
       [] { return rptHookIsSet(&sc::SetScriptMessageHandler); }},
      {"printer error box", &rptInstallPrinterErrorBox,
       [] { return rptHookIsSet(&rptSetPrinterErrorHandler); }},
      {"font checksum box", &rptInstallFontChecksumBox,
       [] { return rptHookIsSet(&SetTrueTypeChecksumWarning); }},
      {"inheritance question", &rptInstallInheritErrorWindow,
       [] { return rptHookIsSet(&rptSetInheritErrorQuery); }},
  };
  // Appended at the end because the services are installed in list order and the windowless ones
  // have to come first.
  services.insert(services.end(), windows.begin(), windows.end());
  return services;
}

}  // namespace

const TrptLibraryServices& rptLibraryWindowsServices() {
  // Built on the first call and shared from then on, so references to the list stay valid; C++
  // runs this initialization once even when threads race for it.
  static const TrptLibraryServices services = WindowServices();
  return services;
}

const TrptLibraryServices& rptStartLibraryWindows() {
  rptInstallServices(rptLibraryWindowsServices());
  return rptLibraryWindowsServices();
}

}  // namespace rpt
