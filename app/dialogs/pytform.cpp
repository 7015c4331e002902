/*
 * Asks one of two questions, chosen by NumerKomunikatu, which the caller sets before showing the
 * dialog; the answer is the dialog's modal result.
 */
#include "app/dialogs/pytform.h"

#include "localisation/langclient.h"
#include "platform/rtl/published.h"
#include "platform/ui/buttons.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace app {

RTL_CLASS_INFO(TPytForm, ui::TForm)
void TPytForm::DescribeClass(rtl::TClassBuilder<TPytForm>& c) {
  c.Property("Shape1", &TPytForm::Shape1);
  c.Property("LangKitClient1", &TPytForm::LangKitClient1);
  c.Property("Label1", &TPytForm::Label1);
  c.Property("Label2", &TPytForm::Label2);
  c.Property("BitBtn1", &TPytForm::BitBtn1);
  c.Property("BitBtn2", &TPytForm::BitBtn2);
  c.Method("FormShow", &TPytForm::FormShow);
}

TPytForm::TPytForm(rtl::TComponent* owner) : ui::TForm(owner) {
  InitForm(QStringLiteral("pytform"));
}

void TPytForm::FormShow(rtl::TObject*) {
  // Both are hidden first, since the dialog can be shown again: after question 1, asking 2 would
  // otherwise leave both texts visible.
  Label1->Hide();
  Label2->Hide();
  if (NumerKomunikatu == 1) Label1->Show();
  if (NumerKomunikatu == 2) Label2->Show();
}

void TPytForm::DoShow() {
  ui::TForm::DoShow();
  // Cancel has the focus, so Enter cancels too.
  if (ActiveControl() && ActiveControl()->CanFocus()) ActiveControl()->SetFocus();
}

}  // namespace app
