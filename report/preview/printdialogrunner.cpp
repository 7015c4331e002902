/*
 * Connects the print loop to the dialog: the installed runner makes a new dialog for each call,
 * hands it the report and duplex mode, and writes the mode back just when the user accepts.
 */
#include "report/preview/printdialogrunner.h"

#include <memory>

#include "platform/ui/forms.h"
#include "platform/ui/printdialogs.h"
#include "report/engine/printloop.h"
#include "report/preview/printdialog.h"

namespace rpt {

void rptRegisterPrintDialog() {
  // The dialog's "Properties..." shows the printer's own window.
  ui::InstallPrinterProperties();
  rptSetPrintDialogRunner([](TrptReport* report, TrptDuplexMode& duplex) {
    std::unique_ptr<TrptPrintDialog, ui::TFormDeleter> dialog(new TrptPrintDialog(nullptr));
    dialog->AReport = report;
    dialog->ADuplexMode = duplex;
    if (dialog->ShowModal() != ui::mrOk) return false;
    duplex = dialog->ADuplexMode;
    return true;
  });
}

}  // namespace rpt
