/*
 * Shows one message in a modal dialog and returns to the caller once it is closed.
 */
#include "app/dialogs/infoform.h"

#include "platform/rtl/published.h"
#include "platform/ui/buttons.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace app {

RTL_CLASS_INFO(TInfoForm, ui::TForm)
void TInfoForm::DescribeClass(rtl::TClassBuilder<TInfoForm>& c) {
  c.Property("Shape1", &TInfoForm::Shape1);
  c.Property("Label2", &TInfoForm::Label2);
  c.Property("BitBtn1", &TInfoForm::BitBtn1);
}

TInfoForm::TInfoForm(rtl::TComponent* owner) : ui::TForm(owner) {
  InitForm(QStringLiteral("infoform"));
}

void TInfoForm::DlgShow(const String& nazwa) {
  // The caption has to be set first, because ShowModal does not return until the dialog closes.
  Label2->SetCaption(nazwa);
  ShowModal();
}

}  // namespace app
