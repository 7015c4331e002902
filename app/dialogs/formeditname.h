// The name entry window: the user types a new name for a sample or a probe.
#pragma once

#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"

namespace localisation {
class TLangKitClient;
}  // namespace localisation

namespace app {

using rtl::String;

// What the objects table holds of each name, in characters: the sample
// name (OPIS) and the user's own name of an object (NAZWA_LONG).
constexpr int OpisMaxLength = 250;
constexpr int NazwaLongMaxLength = 50;

class TFormEditName : public ui::TForm {
  RTL_CLASS(TFormEditName)
 public:
  explicit TFormEditName(rtl::TComponent* owner);

  ui::TShape* Shape1 = nullptr;
  ui::TLabel* Label1 = nullptr;
  ui::TEdit* Edit1 = nullptr;
  ui::TBitBtn* BitBtn1 = nullptr;
  ui::TBitBtn* BitBtn2 = nullptr;
  // Brings the window to the program's language (bound to the main
  // window's engine by the program).
  localisation::TLangKitClient* LangKitClient1 = nullptr;

  // Key preview: Enter confirms and Escape cancels, whichever control has
  // the focus; other keys go on to the controls.
  void FormKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift);

  // Shows the window modally with `name` in the edit box, which takes at
  // most `maxLength` characters (0: no limit). On OK `name` receives the
  // text and the result is true; Cancel leaves it alone.
  bool EditName(String& name, int maxLength);

 protected:
  void DoShow() override;
};

}  // namespace app
