#include "report/exportdialogs/textexportdialog.h"

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/stdctrls.h"
#include "report/export/textexport.h"

namespace rpt {

RTL_CLASS_INFO(TrptSimpleTextExportDialog, TrptBaseExportDialog)
void TrptSimpleTextExportDialog::DescribeClass(rtl::TClassBuilder<TrptSimpleTextExportDialog>& c) {
  using D = TrptSimpleTextExportDialog;
  c.Property("PageBreaksCB", &D::PageBreaksCB);
  c.Property("FramesCB", &D::FramesCB);
  c.Property("EmptyLinesCB", &D::EmptyLinesCB);
  c.Property("OEMCB", &D::OEMCB);
}

TrptSimpleTextExportDialog::TrptSimpleTextExportDialog(rtl::TComponent* owner)
    : TrptBaseExportDialog(owner) {
  LoadMoreControls(QStringLiteral("TrptSimpleTextExportDialog"));
}

TrptSimpleTextExportDialog::~TrptSimpleTextExportDialog() = default;

void TrptSimpleTextExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  if (const auto* o = dynamic_cast<const TrptSimpleTextExportDialogOptions*>(&options)) {
    PageBreaksCB->SetChecked(o->PageBreaks);
    FramesCB->SetChecked(o->Frames);
    EmptyLinesCB->SetChecked(o->EmptyLines);
    OEMCB->SetChecked(o->OEMCodepage);
  }
}

void TrptSimpleTextExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  if (auto* o = dynamic_cast<TrptSimpleTextExportDialogOptions*>(&options)) {
    o->PageBreaks = PageBreaksCB->Checked();
    o->Frames = FramesCB->Checked();
    o->EmptyLines = EmptyLinesCB->Checked();
    o->OEMCodepage = OEMCB->Checked();
  }
}

}  // namespace rpt
