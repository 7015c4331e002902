#include "report/exportdialogs/xlsexportdialog.h"

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/export/exportstrings.h"
#include "report/export/xlsexport.h"
#include "report/model/resources.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptXLSExportDialog, TrptBaseForm)
void TrptXLSExportDialog::DescribeClass(rtl::TClassBuilder<TrptXLSExportDialog>& c) {
  using D = TrptXLSExportDialog;
  c.Property("GroupPageRange", &D::GroupPageRange);
  c.Property("AllRB", &D::AllRB);
  c.Property("CurPageRB", &D::CurPageRB);
  c.Property("PageNumbersRB", &D::PageNumbersRB);
  c.Property("PageNumbersE", &D::PageNumbersE);
  c.Property("DescrL", &D::DescrL);
  c.Property("GroupQuality", &D::GroupQuality);
  c.Property("ContinuousCB", &D::ContinuousCB);
  c.Property("PicturesCB", &D::PicturesCB);
  c.Property("MergeCB", &D::MergeCB);
  c.Property("WCB", &D::WCB);
  c.Property("AsTextCB", &D::AsTextCB);
  c.Property("BackgrCB", &D::BackgrCB);
  c.Property("FastExpCB", &D::FastExpCB);
  c.Property("PageBreaksCB", &D::PageBreaksCB);
  c.Property("cbGrid", &D::cbGrid);
  c.Property("OpenCB", &D::OpenCB);
  c.Property("OkB", &D::OkB);
  c.Property("CancelB", &D::CancelB);
  c.Method("PageNumbersEChange", &D::PageNumbersEChange);
}

TrptXLSExportDialog::TrptXLSExportDialog(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddExportStrings();
  InitLibraryForm(this, QStringLiteral("TrptXLSExportDialog"));
  UpdateResouces();
}

TrptXLSExportDialog::~TrptXLSExportDialog() = default;

void TrptXLSExportDialog::UpdateResouces() {
  if (Tag() > 0) SetCaption(rptGetResString(Tag()));
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* control = dynamic_cast<ui::TControl*>(Components(i));
    if (control && control->Tag() > 0) control->SetCaption(rptGetResString(control->Tag()));
  }
}

void TrptXLSExportDialog::PageNumbersEChange(rtl::TObject*) {
  if (!PageNumbersE->Text().isEmpty()) PageNumbersRB->SetChecked(true);
}

void TrptXLSExportDialog::OptionsToForm(const TrptXLSExportDialogOptions& o) {
  AllRB->SetChecked(o.PageRange == TrptExportDialogOptions::prAll);
  CurPageRB->SetChecked(o.PageRange == TrptExportDialogOptions::prCurrentPage);
  PageNumbersRB->SetChecked(o.PageRange == TrptExportDialogOptions::prPageNumbers);
  PageNumbersE->SetText(o.PageNumbersText);
  const std::pair<ui::TCheckBox*, bool> boxes[] = {
      {ContinuousCB, o.Continuous}, {PicturesCB, o.Pictures},
      {MergeCB, o.Merge},           {WCB, o.Wysiwyg},
      {AsTextCB, o.AsText},         {BackgrCB, o.Background},
      {FastExpCB, o.FastExport},    {PageBreaksCB, o.PageBreaks},
      {cbGrid, o.GridLines},        {OpenCB, o.OpenAfterExport}};
  for (auto [box, checked] : boxes) box->SetChecked(checked);
  OpenCB->SetVisible(o.OpenVisible);
  OpenCB->SetEnabled(o.OpenEnabled);
}

void TrptXLSExportDialog::FormToOptions(TrptXLSExportDialogOptions& o) const {
  o.PageRange = CurPageRB->Checked()       ? TrptExportDialogOptions::prCurrentPage
                : PageNumbersRB->Checked() ? TrptExportDialogOptions::prPageNumbers
                                           : TrptExportDialogOptions::prAll;
  o.PageNumbersText = PageNumbersE->Text();
  o.Continuous = ContinuousCB->Checked();
  o.Pictures = PicturesCB->Checked();
  o.Merge = MergeCB->Checked();
  o.Wysiwyg = WCB->Checked();
  o.AsText = AsTextCB->Checked();
  o.Background = BackgrCB->Checked();
  o.FastExport = FastExpCB->Checked();
  o.PageBreaks = PageBreaksCB->Checked();
  o.GridLines = cbGrid->Checked();
  o.OpenAfterExport = OpenCB->Checked();
}

TrptModalResult rptShowXLSExportDialog(TrptBaseDialogExportFilter* filter,
                                       TrptExportDialogOptions& options) {
  auto* xls = dynamic_cast<TrptXLSExportDialogOptions*>(&options);
  if (!xls) return rptModalCancel;
  TrptXLSExportDialog dialog(nullptr);
  dialog.OptionsToForm(*xls);
  const TrptModalResult result = dialog.ShowModal();
  if (result == rptModalOk) dialog.FormToOptions(*xls);
  return result;
}

void rptInstallXLSExportDialog() {
  auto previous = std::make_shared<TrptExportDialogRunner>();
  *previous = rptSetExportDialogRunner(
      [previous](TrptBaseDialogExportFilter* filter, TrptExportDialogOptions& options) {
        if (filter->ExportDialogClass() == QLatin1String("TrptXLSExportDialog"))
          return rptShowXLSExportDialog(filter, options);
        return *previous ? (*previous)(filter, options) : rptModalOk;
      });
}

}  // namespace rpt
