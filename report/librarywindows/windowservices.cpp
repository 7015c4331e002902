/*
 * Puts message boxes and a modal form behind the library's hooks: each installer hands a
 * captureless lambda to a hook setter, and the window is created only when the library calls the
 * hook.
 */
#include "report/librarywindows/windowservices.h"

#include <memory>

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/radiobutton.h"
#include "report/engine/report.h"
#include "report/export/pdf/truetype/ttffont.h"
#include "report/model/messageboxes.h"
#include "report/model/printers.h"
#include "report/script/sysfunctions.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

void rptInstallScriptMessageBox() {
  sc::SetScriptMessageHandler(
      [](const String& text) { ui::MessageDlg(text, ui::mtCustom, {ui::mbOK}); });
}

void rptInstallPrinterErrorBox() {
  rptSetPrinterErrorHandler([](const String& message) { rptShowError(message); });
}

void rptInstallFontChecksumBox() {
  SetTrueTypeChecksumWarning([](const String& message) {
    ui::MessageDlg(message, ui::mtWarning, {ui::mbYes, ui::mbNo});
    return true;
  });
}

void rptInstallInheritErrorWindow() {
  rptSetInheritErrorQuery([](bool& deleteDuplicates) {
    std::unique_ptr<TrptInheritErrorForm, ui::TFormDeleter> form(new TrptInheritErrorForm(nullptr));
    // Any result but OK returns before deleteDuplicates is written, so the caller's value stays as
    // it was.
    if (form->ShowModal() != ui::mrOk) return false;
    deleteDuplicates = form->DeleteRB->Checked();
    return true;
  });
}

}  // namespace rpt
