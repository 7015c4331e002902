/*
 * Runs the options window shared by the export filters. The constructor loads the window
 * description, and rptRunExportDialog then prepares the controls, shows the options in them, runs
 * the window and reads the controls back after OK. The steps are virtual, so a derived window
 * extends them and keeps the same sequence. CloseQuery stands between OK and the read-back and can
 * keep the window open.
 */
#include "report/exportdialogs/baseexportdialog.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/model/exportfilter.h"
#include "report/model/resources.h"
#include "report/widgets/captionroom.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptBaseExportDialog, TrptBaseForm)
void TrptBaseExportDialog::DescribeClass(rtl::TClassBuilder<TrptBaseExportDialog>& c) {
  using D = TrptBaseExportDialog;
  c.Property("PageControl1", &D::PageControl1);
  c.Property("ExportPage", &D::ExportPage);
  c.Property("GroupPageRange", &D::GroupPageRange);
  c.Property("AllRB", &D::AllRB);
  c.Property("CurPageRB", &D::CurPageRB);
  c.Property("PageNumbersRB", &D::PageNumbersRB);
  c.Property("PageNumbersE", &D::PageNumbersE);
  c.Property("DescrL", &D::DescrL);
  c.Property("GroupQuality", &D::GroupQuality);
  c.Property("GroupBox1", &D::GroupBox1);
  c.Property("FiltersNameCB", &D::FiltersNameCB);
  c.Property("OpenCB", &D::OpenCB);
  c.Property("OkB", &D::OkB);
  c.Property("CancelB", &D::CancelB);
  c.Method("PageNumbersEChange", &D::PageNumbersEChange);
  c.Method("PageNumbersEKeyPress", &D::PageNumbersEKeyPress);
}

// The class name is a literal, so a derived window gets this shared description first and adds its
// own through LoadMoreControls.
TrptBaseExportDialog::TrptBaseExportDialog(rtl::TComponent* owner) : TrptBaseForm(owner) {
  InitLibraryForm(this, QStringLiteral("TrptBaseExportDialog"));
}

TrptBaseExportDialog::~TrptBaseExportDialog() = default;

void TrptBaseExportDialog::LoadMoreControls(const String& className) {
  InitLibraryForm(this, className);
}

// Walks the control tree depth first, using each positive tag as a resource key: tag 107 looks up
// "107". A control with tag 0 or less keeps its caption, but its children are still visited.
void TrptBaseExportDialog::CaptionsByTag(ui::TWinControl* control) {
  if (control->Tag() > 0) control->SetCaption(rptGetStr(QString::number(control->Tag())));
  for (int i = 0; i < control->ControlCount(); ++i) {
    ui::TControl* child = control->Controls(i);
    if (auto* container = dynamic_cast<ui::TWinControl*>(child))
      CaptionsByTag(container);
    else if (child->Tag() > 0)
      child->SetCaption(rptGetStr(QString::number(child->Tag())));
  }
}

void TrptBaseExportDialog::PrepareControls(const TrptExportDialogOptions& options) {
  // Runs first so that the named captions below replace whatever a tag has set.
  CaptionsByTag(this);
  ExportPage->SetCaption(rptGetStr(QStringLiteral("107")));
  // The library's table gives 7, 8 and 162 to the print dialog and the
  // preview; the export window's group captions have names of their own.
  GroupPageRange->SetCaption(rptGetStr(QStringLiteral("ExportPageRange")));
  // A window whose settings group carries a tag keeps that caption.
  if (GroupQuality->Tag() <= 0)
    GroupQuality->SetCaption(rptGetStr(QStringLiteral("ExportSettings")));
  GroupBox1->SetCaption(rptGetStr(QStringLiteral("ExportSaveTo")));
  // The list keeps the order of Transports, because TransportIndex is used directly as the combo
  // box index. It must be filled before OptionsToControls selects an item.
  FiltersNameCB->Clear();
  for (int i = 0; i < options.Transports.Count(); ++i)
    FiltersNameCB->AddItem(options.Transports.Strings(i));
  if (PageControl1->PageCount() == 1) {
    // Changing the parent takes the child off ExportPage, so index 0 is the next child each time
    // and the loop ends when the page is empty. Counting an index upwards would skip controls.
    while (ExportPage->ControlCount() > 0) {
      ui::TControl* child = ExportPage->Controls(0);
      // The position is worked out before the parent changes. A child at (16, 24) on a page at (4,
      // 26) in a page control at (8, 8) moves to (28, 32): the page's own top is left out of the
      // sum.
      const int left = child->Left() + ExportPage->Left() + PageControl1->Left();
      const int top = child->Top() + PageControl1->Top();
      child->SetParent(this);
      child->SetBounds(left, top, child->Width(), child->Height());
    }
    PageControl1->SetVisible(false);
  }
  // The captions of other languages are longer than the English ones the
  // descriptions are drawn for.
  rptMakeRoomForCaptions(this);
}

// Expects PrepareControls to have run, since the transport index refers to the list filled there.
void TrptBaseExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  AllRB->SetChecked(options.PageRange == TrptExportDialogOptions::prAll);
  CurPageRB->SetChecked(options.PageRange == TrptExportDialogOptions::prCurrentPage);
  PageNumbersE->SetText(options.PageNumbersText);
  PageNumbersRB->SetChecked(options.PageRange == TrptExportDialogOptions::prPageNumbers);
  FiltersNameCB->SetItemIndex(options.TransportIndex);
  FiltersNameCB->SetEnabled(options.TransportsEnabled);
  FiltersNameCB->SetVisible(options.TransportsVisible);
  // The group box goes with its combo box, so no empty frame is left when transports are hidden.
  GroupBox1->SetVisible(options.TransportsVisible);
  OpenCB->SetChecked(options.OpenAfterExport);
  OpenCB->SetVisible(options.OpenVisible);
  OpenCB->SetEnabled(options.OpenEnabled);
}

void TrptBaseExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  // AllRB is not consulted: when neither of the other two buttons is checked, the range is all
  // pages.
  options.PageRange = CurPageRB->Checked()       ? TrptExportDialogOptions::prCurrentPage
                      : PageNumbersRB->Checked() ? TrptExportDialogOptions::prPageNumbers
                                                 : TrptExportDialogOptions::prAll;
  options.PageNumbersText = PageNumbersE->Text();
  options.TransportIndex = FiltersNameCB->ItemIndex();
  options.OpenAfterExport = OpenCB->Checked();
}

// A refusal by the base class stands, and any result other than OK closes without a check, so bad
// settings never block Cancel. ControlsToOptions has not run yet at this point, so an override of
// CheckOptions must look at the controls, not at the caller's options.
bool TrptBaseExportDialog::CloseQuery() {
  if (!TrptBaseForm::CloseQuery()) return false;
  if (ModalResult() != ui::mrOk) return true;
  try {
    CheckOptions();
    return true;
  } catch (const rtl::Exception& e) {
    ui::Application->ShowException(e);
    return false;
  }
}

// Typing page numbers chooses "Pages:".
void TrptBaseExportDialog::PageNumbersEChange(rtl::TObject*) {
  // Clearing the text leaves the chosen button alone.
  if (!PageNumbersE->Text().isEmpty()) PageNumbersRB->SetChecked(true);
}

void TrptBaseExportDialog::PageNumbersEKeyPress(rtl::TObject*, QChar& key) {
  // A null character tells the edit control to drop the key. Which keys pass is decided by the
  // options class, so the rule is not repeated here.
  if (!TrptExportDialogOptions::IsPageNumberKey(key.unicode())) key = QChar();
}

// The options change only after OK; with any other result the caller's values stay as they were
// passed in, apart from what an override of the earlier steps might do to its own controls.
int rptRunExportDialog(TrptBaseExportDialog& form, TrptExportDialogOptions& options) {
  form.PrepareControls(options);
  form.OptionsToControls(options);
  const int result = form.ShowModal();
  if (result == ui::mrOk) form.ControlsToOptions(options);
  return result;
}

}  // namespace rpt
