// The message dialog: one message, already translated by its caller.
#pragma once

#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"

namespace app {

using rtl::String;

class TInfoForm : public ui::TForm {
  RTL_CLASS(TInfoForm)
 public:
  explicit TInfoForm(rtl::TComponent* owner);

  ui::TShape* Shape1 = nullptr;
  ui::TLabel* Label2 = nullptr;
  ui::TBitBtn* BitBtn1 = nullptr;

  // Shows `nazwa` modally until OK (or Enter) closes the dialog.
  void DlgShow(const String& nazwa);
};

}  // namespace app
