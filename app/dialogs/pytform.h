// The question dialog: asks before records or an object are deleted.
#pragma once

#include <cstdint>

#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"

namespace localisation {
class TLangKitClient;
}  // namespace localisation

namespace app {

class TPytForm : public ui::TForm {
  RTL_CLASS(TPytForm)
 public:
  explicit TPytForm(rtl::TComponent* owner);

  ui::TShape* Shape1 = nullptr;
  ui::TLabel* Label1 = nullptr;  // 1: deleting marked records
  ui::TLabel* Label2 = nullptr;  // 2: deleting an object and its records
  ui::TBitBtn* BitBtn1 = nullptr;
  ui::TBitBtn* BitBtn2 = nullptr;
  // Brings the window to the program's language (bound to the main
  // window's engine by the program).
  localisation::TLangKitClient* LangKitClient1 = nullptr;

  // The question to ask, set before showing: 1 or 2; any other shows none.
  std::int32_t NumerKomunikatu = 0;

  void FormShow(rtl::TObject* Sender);

 protected:
  void DoShow() override;
};

}  // namespace app
