// A radio button: one choice among the radio buttons of the same parent.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

// Checking a radio button (the user's click or code) unchecks the other
// radio buttons on the same parent and fires OnClick; unchecking fires
// nothing.
class TRadioButton : public TWinControl {
  RTL_CLASS(TRadioButton)
 public:
  explicit TRadioButton(rtl::TComponent* owner);
  ~TRadioButton() override;
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);

 protected:
  void TextChanged() override;

 private:
  void ShowChecked();
  bool FChecked = false;
};

}  // namespace ui
