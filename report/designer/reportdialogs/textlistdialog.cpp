/*
 * Shows a list of lines in a modal memo and copies the text back only when the user confirms. The
 * form class is private to this code; callers go through rptEditTextList.
 */
#include "report/designer/reportdialogs/textlistdialog.h"

#include <memory>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/memo.h"
#include "platform/ui/stdctrls.h"
#include "report/widgets/baseform.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

class TrptTextListForm : public TrptBaseForm {
  RTL_CLASS(TrptTextListForm)
 public:
  explicit TrptTextListForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
    // Loading the form fills the control pointers, so the captions can only be set after it.
    InitLibraryForm(this, QStringLiteral("TrptTextListForm"));
    OkB->SetCaption(rptGetStr(QStringLiteral("1")));
    CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
  }
  ui::TMemo* Memo = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;
};

RTL_CLASS_INFO(TrptTextListForm, TrptBaseForm)
void TrptTextListForm::DescribeClass(rtl::TClassBuilder<TrptTextListForm>& c) {
  c.Property("Memo", &TrptTextListForm::Memo);
  c.Property("OkB", &TrptTextListForm::OkB);
  c.Property("CancelB", &TrptTextListForm::CancelB);
}

bool rptEditTextList(rtl::TComponent* owner, const String& caption, rtl::TStrings& lines) {
  // The form is released through its deleter on either return.
  std::unique_ptr<TrptTextListForm, ui::TFormDeleter> form(new TrptTextListForm(owner));
  form->SetCaption(caption);
  // The memo holds its own lines, so a cancelled edit leaves the caller's list as it was.
  form->Memo->Lines()->Assign(lines);
  if (form->ShowModal() != ui::mrOk) return false;
  lines.Assign(*form->Memo->Lines());
  return true;
}

}  // namespace rpt
