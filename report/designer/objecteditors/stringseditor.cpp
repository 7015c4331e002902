/*
 * Lets the user edit a list of lines in a modal memo. rptEditStrings copies the lines into the
 * memo, and the buttons and keys merely set the modal result that ends ShowModal. The memo's text
 * goes back to the caller's list only when that result is OK.
 */
#include "report/designer/objecteditors/stringseditor.h"

#include <memory>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"
#include "platform/ui/keys.h"
#include "platform/ui/memo.h"
#include "platform/ui/toolbar.h"
#include "report/designer/objecteditors/editorfields.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/model/resources.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptStringsEditorForm, TrptBaseForm)
void TrptStringsEditorForm::DescribeClass(rtl::TClassBuilder<TrptStringsEditorForm>& c) {
  using F = TrptStringsEditorForm;
  c.Property("ToolBar", &F::ToolBar);
  c.Property("OkB", &F::OkB);
  c.Property("CancelB", &F::CancelB);
  c.Property("Memo", &F::Memo);
  c.Method("FormKeyDown", &F::FormKeyDown);
  c.Method("OkBClick", &F::OkBClick);
  c.Method("CancelBClick", &F::CancelBClick);
}

TrptStringsEditorForm::TrptStringsEditorForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddObjectEditorStrings();
  // Fills the control fields, which UpdateResouces then uses without a null check.
  InitLibraryForm(this, QStringLiteral("TrptStringsEditorForm"));
  UpdateResouces();
}

TrptStringsEditorForm::~TrptStringsEditorForm() = default;

void TrptStringsEditorForm::UpdateResouces() {
  SetCaption(rptObjectEditorStr("4800"));
  OkB->SetCaption(rptObjectEditorStr("1"));
  CancelB->SetCaption(rptObjectEditorStr("2"));
}

void TrptStringsEditorForm::FormKeyDown(rtl::TObject*, rtl::Word& key, ui::TShiftState shift) {
  // Enter without Ctrl passes through unchanged, so it can still start a new line in the memo.
  if (key == ui::VK_RETURN && shift.Contains(ui::ssCtrl)) {
    // Zeroing the key marks it as handled, so that closing the window does not also put a line
    // break into the text about to be copied back.
    key = 0;
    SetModalResult(ui::mrOk);
  } else if (key == ui::VK_ESCAPE) {
    key = 0;
    SetModalResult(ui::mrCancel);
  }
}

void TrptStringsEditorForm::OkBClick(rtl::TObject*) { SetModalResult(ui::mrOk); }
void TrptStringsEditorForm::CancelBClick(rtl::TObject*) { SetModalResult(ui::mrCancel); }

bool rptEditStrings(TrptCustomDesigner* designer, rtl::TStrings& lines) {
  std::unique_ptr<TrptStringsEditorForm, ui::TFormDeleter> form(
      new TrptStringsEditorForm(rptEditorOwner(designer)));
  // The memo holds its own copy, so typing does not touch the caller's list.
  form->Memo->Lines()->Assign(lines);
  if (form->ShowModal() != ui::mrOk) return false;
  lines.Assign(*form->Memo->Lines());
  return true;
}

}  // namespace rpt
