/*
 * Lets the user edit one string in a modal window. EditName loads the edit box and waits in
 * ShowModal, which ends when a modal result is set, for instance by FormKeyDown. The caller's
 * string changes only if that result is OK.
 */
#include "app/dialogs/formeditname.h"

#include "localisation/langclient.h"
#include "platform/rtl/published.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace app {

RTL_CLASS_INFO(TFormEditName, ui::TForm)
void TFormEditName::DescribeClass(rtl::TClassBuilder<TFormEditName>& c) {
  c.Property("Shape1", &TFormEditName::Shape1);
  c.Property("LangKitClient1", &TFormEditName::LangKitClient1);
  c.Property("Label1", &TFormEditName::Label1);
  c.Property("Edit1", &TFormEditName::Edit1);
  c.Property("BitBtn1", &TFormEditName::BitBtn1);
  c.Property("BitBtn2", &TFormEditName::BitBtn2);
  c.Method("FormKeyDown", &TFormEditName::FormKeyDown);
}

TFormEditName::TFormEditName(rtl::TComponent* owner) : ui::TForm(owner) {
  InitForm(QStringLiteral("formeditname"));
}

void TFormEditName::FormKeyDown(rtl::TObject*, rtl::Word& Key, ui::TShiftState) {
  // 27 is Escape and 13 is Enter. Key is left unchanged, so the key press is not swallowed here.
  if (Key == 27) SetModalResult(ui::mrCancel);
  if (Key == 13) SetModalResult(ui::mrOk);
}

void TFormEditName::DoShow() {
  ui::TForm::DoShow();
  // The active control takes the focus as the window opens.
  if (ActiveControl() && ActiveControl()->CanFocus()) ActiveControl()->SetFocus();
}

bool TFormEditName::EditName(String& name, int maxLength) {
  Edit1->SetMaxLength(maxLength);
  Edit1->SetText(name);
  // Any result other than OK returns before the assignment, so the caller's name keeps its old
  // value.
  if (ShowModal() != ui::mrOk) return false;
  name = Edit1->Text();
  return true;
}

}  // namespace app
