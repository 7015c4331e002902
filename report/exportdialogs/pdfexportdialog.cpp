/*
 * Shows and reads the PDF export's settings and keeps them in line with the chosen PDF standard.
 * The combo box lists are filled first, then the values are shown, and the controls are read back
 * into an options object at the end. Settings without rules of their own go through a table of
 * control and field pairs, while those bound to the standard have their own method. That method
 * also serves the standard's change handler, which reads the controls, applies the rules and shows
 * the outcome.
 */
#include "report/exportdialogs/pdfexportdialog.h"

#include <utility>
#include <vector>

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/stdctrls.h"
#include "report/export/pdf/pdfdialogoptions.h"
#include "report/exportdialogs/optioncontrols.h"

namespace rpt {

RTL_CLASS_INFO(TrptPDFExportDialog, TrptBaseExportDialog)
void TrptPDFExportDialog::DescribeClass(rtl::TClassBuilder<TrptPDFExportDialog>& c) {
  using D = TrptPDFExportDialog;
  c.Property("PDFStandardLabel", &D::PDFStandardLabel);
  c.Property("PDFStandardComboBox", &D::PDFStandardComboBox);
  c.Property("PDFVersionLabel", &D::PDFVersionLabel);
  c.Property("PDFVersionComboBox", &D::PDFVersionComboBox);
  c.Property("CompressedCB", &D::CompressedCB);
  c.Property("EmbeddedCB", &D::EmbeddedCB);
  c.Property("BackgrCB", &D::BackgrCB);
  c.Property("PrintOptCB", &D::PrintOptCB);
  c.Property("OutlineCB", &D::OutlineCB);
  c.Property("TransparentCB", &D::TransparentCB);
  c.Property("Label2", &D::Label2);
  c.Property("QualityEdit", &D::QualityEdit);
  c.Property("InfoPage", &D::InfoPage);
  c.Property("DocInfoGB", &D::DocInfoGB);
  c.Property("TitleL", &D::TitleL);
  c.Property("AuthorL", &D::AuthorL);
  c.Property("SubjectL", &D::SubjectL);
  c.Property("KeywordsL", &D::KeywordsL);
  c.Property("CreatorL", &D::CreatorL);
  c.Property("ProducerL", &D::ProducerL);
  c.Property("TitleE", &D::TitleE);
  c.Property("AuthorE", &D::AuthorE);
  c.Property("SubjectE", &D::SubjectE);
  c.Property("KeywordsE", &D::KeywordsE);
  c.Property("CreatorE", &D::CreatorE);
  c.Property("ProducerE", &D::ProducerE);
  c.Property("SecurityPage", &D::SecurityPage);
  c.Property("SecGB", &D::SecGB);
  c.Property("OwnPassL", &D::OwnPassL);
  c.Property("OwnPassE", &D::OwnPassE);
  c.Property("UserPassL", &D::UserPassL);
  c.Property("UserPassE", &D::UserPassE);
  c.Property("PermGB", &D::PermGB);
  c.Property("PrintCB", &D::PrintCB);
  c.Property("ModCB", &D::ModCB);
  c.Property("CopyCB", &D::CopyCB);
  c.Property("AnnotCB", &D::AnnotCB);
  c.Property("ViewerPage", &D::ViewerPage);
  c.Property("ViewerGB", &D::ViewerGB);
  c.Property("HideToolbarCB", &D::HideToolbarCB);
  c.Property("HideMenubarCB", &D::HideMenubarCB);
  c.Property("HideWindowUICB", &D::HideWindowUICB);
  c.Property("FitWindowCB", &D::FitWindowCB);
  c.Property("CenterWindowCB", &D::CenterWindowCB);
  c.Property("PrintScalingCB", &D::PrintScalingCB);
  // Published by name, as no line of this class ties the handler to the combo box itself.
  c.Method("PDFStandardComboBoxChange", &D::PDFStandardComboBoxChange);
}

TrptPDFExportDialog::TrptPDFExportDialog(rtl::TComponent* owner) : TrptBaseExportDialog(owner) {
  LoadMoreControls(QStringLiteral("TrptPDFExportDialog"));
}

TrptPDFExportDialog::~TrptPDFExportDialog() = default;

// Must run before OptionsToControls: the standard and version are selected there by looking their
// texts up in the lists filled here.
void TrptPDFExportDialog::PrepareControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::PrepareControls(options);
  if (auto* pdf = dynamic_cast<const TrptPDFExportDialogOptions*>(&options)) {
    PDFStandardComboBox->SetItems(pdf->StandardItems);
    PDFVersionComboBox->SetItems(pdf->VersionItems);
  }
}

// Sets selections, checks and states but not the lists, so the texts in the options have to come
// from the items already in the combo boxes. Hiding the two security groups clears nothing: the
// password and permission controls keep their contents, and ReadPDFControls reads them all the
// same.
void TrptPDFExportDialog::ShowStandardControls(const TrptPDFExportDialogOptions& o) {
  PDFStandardComboBox->SetItemIndex(PDFStandardComboBox->IndexOf(o.StandardText));
  PDFVersionComboBox->SetItemIndex(PDFVersionComboBox->IndexOf(o.VersionText));
  PDFVersionComboBox->SetEnabled(o.VersionEnabled);
  SecGB->SetVisible(o.SecurityVisible);
  PermGB->SetVisible(o.SecurityVisible);
  EmbeddedCB->SetChecked(o.EmbeddedFonts);
  EmbeddedCB->SetEnabled(o.EmbeddedFontsEnabled);
  TransparentCB->SetChecked(o.Transparency);
  TransparentCB->SetEnabled(o.TransparencyEnabled);
}

namespace {

// The controls that show one setting each (the standard's rule-bound ones,
// fonts and transparency, are shown apart).
TrptOptionControls<TrptPDFExportDialogOptions> OptionControls(const TrptPDFExportDialog& d) {
  using O = TrptPDFExportDialogOptions;
  // One row serves both showing and reading. Fonts and transparency stay out because their values
  // can change with the standard, and a change of standard must refresh them without rewriting the
  // controls listed here.
  return {{d.CompressedCB, &O::Compressed},
          {d.PrintOptCB, &O::PrintOptimized},
          {d.OutlineCB, &O::Outline},
          {d.BackgrCB, &O::Background},
          {d.PrintCB, &O::PrintAllowed},
          {d.ModCB, &O::ModifyAllowed},
          {d.CopyCB, &O::CopyAllowed},
          {d.AnnotCB, &O::AnnotAllowed},
          {d.HideToolbarCB, &O::HideToolbar},
          {d.HideMenubarCB, &O::HideMenubar},
          {d.HideWindowUICB, &O::HideWindowUI},
          {d.FitWindowCB, &O::FitWindow},
          {d.CenterWindowCB, &O::CenterWindow},
          {d.PrintScalingCB, &O::PrintScaling},
          {d.QualityEdit, &O::QualityText},
          {d.OwnPassE, &O::OwnerPassword},
          {d.UserPassE, &O::UserPassword},
          {d.TitleE, &O::Title},
          {d.AuthorE, &O::Author},
          {d.SubjectE, &O::Subject},
          {d.KeywordsE, &O::Keywords},
          {d.CreatorE, &O::Creator},
          {d.ProducerE, &O::Producer}};
}

}  // namespace

void TrptPDFExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  const auto* o = dynamic_cast<const TrptPDFExportDialogOptions*>(&options);
  // For options of another kind only the shared settings are shown.
  if (!o) return;
  ShowStandardControls(*o);
  rptShowOptions(OptionControls(*this), *o);
  // Set only when the options are shown; a change of standard leaves the outline box's enabled
  // state alone.
  OutlineCB->SetEnabled(o->OutlineEnabled);
}

// Reads every PDF setting, whether its control is enabled, visible or neither. The flags that say
// what is enabled or visible are not taken from the controls, so they keep the values the passed
// object already has.
void TrptPDFExportDialog::ReadPDFControls(TrptPDFExportDialogOptions& o) {
  o.StandardItems = PDFStandardComboBox->Items();
  o.VersionItems = PDFVersionComboBox->Items();
  o.StandardText = PDFStandardComboBox->SelectedText();
  o.VersionText = PDFVersionComboBox->SelectedText();
  o.EmbeddedFonts = EmbeddedCB->Checked();
  o.Transparency = TransparentCB->Checked();
  rptReadOptions(OptionControls(*this), o);
}

void TrptPDFExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  if (auto* o = dynamic_cast<TrptPDFExportDialogOptions*>(&options)) ReadPDFControls(*o);
}

// The converted number is dropped; the call is made for the exception it raises. The edit gets the
// focus before the same error goes on, so the user is taken to the text to correct.
void TrptPDFExportDialog::CheckOptions() {
  try {
    rtl::StrToInt(QualityEdit->Text());
  } catch (const rtl::Exception&) {
    QualityEdit->SetFocus();
    throw;
  }
}

// Works on a temporary options object, so the options the window was opened with stay untouched
// until ControlsToOptions runs. The controls are read first so that the rules apply to the current
// choices and not to those at opening. Only the rule-bound controls are then written back, which
// leaves titles, passwords and other typed text as they stand.
void TrptPDFExportDialog::PDFStandardComboBoxChange(rtl::TObject*) {
  TrptPDFExportDialogOptions o;
  ReadPDFControls(o);
  o.UpdateStandardControls();
  ShowStandardControls(o);
}

}  // namespace rpt
