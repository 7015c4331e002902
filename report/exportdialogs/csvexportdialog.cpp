/*
 * Adds the OEM code page and separator settings to the shared export window. One table pairs each
 * control with its option field and serves both showing and reading back, after the base class has
 * handled the common settings.
 */
#include "report/exportdialogs/csvexportdialog.h"

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "report/export/csvexport.h"
#include "report/exportdialogs/optioncontrols.h"

namespace rpt {

RTL_CLASS_INFO(TrptCSVExportDialog, TrptBaseExportDialog)
void TrptCSVExportDialog::DescribeClass(rtl::TClassBuilder<TrptCSVExportDialog>& c) {
  using D = TrptCSVExportDialog;
  c.Property("OEMCB", &D::OEMCB);
  c.Property("SeparatorLB", &D::SeparatorLB);
  c.Property("SeparatorE", &D::SeparatorE);
}

TrptCSVExportDialog::TrptCSVExportDialog(rtl::TComponent* owner) : TrptBaseExportDialog(owner) {
  // Needs the shared window to be loaded already, which the base constructor has done.
  LoadMoreControls(QStringLiteral("TrptCSVExportDialog"));
}

TrptCSVExportDialog::~TrptCSVExportDialog() = default;

namespace {

// Built anew for each call from the current control pointers. A further setting needs a pair here
// to be both shown and read back.
TrptOptionControls<TrptCSVExportDialogOptions> OptionControls(const TrptCSVExportDialog& d) {
  using O = TrptCSVExportDialogOptions;
  return {{d.OEMCB, &O::OEMCodepage}, {d.SeparatorE, &O::Separator}};
}

}  // namespace

void TrptCSVExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  // Options of another type give null here, so just the shared settings are shown.
  if (const auto* o = dynamic_cast<const TrptCSVExportDialogOptions*>(&options))
    rptShowOptions(OptionControls(*this), *o);
}

void TrptCSVExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  if (auto* o = dynamic_cast<TrptCSVExportDialogOptions*>(&options))
    rptReadOptions(OptionControls(*this), *o);
}

}  // namespace rpt
