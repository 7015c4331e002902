#include "report/exportdialogs/odfexportdialog.h"

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/stdctrls.h"
#include "report/export/odsexport.h"

namespace rpt {

RTL_CLASS_INFO(TrptODFExportDialog, TrptBaseExportDialog)
void TrptODFExportDialog::DescribeClass(rtl::TClassBuilder<TrptODFExportDialog>& c) {
  using D = TrptODFExportDialog;
  c.Property("ContinuousCB", &D::ContinuousCB);
  c.Property("PageBreaksCB", &D::PageBreaksCB);
  c.Property("WCB", &D::WCB);
  c.Property("BackgrCB", &D::BackgrCB);
}

TrptODFExportDialog::TrptODFExportDialog(rtl::TComponent* owner) : TrptBaseExportDialog(owner) {
  LoadMoreControls(QStringLiteral("TrptODFExportDialog"));
}

TrptODFExportDialog::~TrptODFExportDialog() = default;

void TrptODFExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  if (const auto* o = dynamic_cast<const TrptODFExportDialogOptions*>(&options)) {
    ContinuousCB->SetChecked(o->Continuous);
    PageBreaksCB->SetChecked(o->PageBreaks);
    WCB->SetChecked(o->Wysiwyg);
    BackgrCB->SetChecked(o->Background);
  }
}

void TrptODFExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  if (auto* o = dynamic_cast<TrptODFExportDialogOptions*>(&options)) {
    o->Continuous = ContinuousCB->Checked();
    o->PageBreaks = PageBreaksCB->Checked();
    o->Wysiwyg = WCB->Checked();
    o->Background = BackgrCB->Checked();
  }
}

}  // namespace rpt
