// A one-line text entry box.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

// The text is the control's caption (Text). MaxLength limits what the user
// can type and what a text set in code keeps (0: no limit). With AutoSelect
// the whole text is selected when the box gets the focus.
class TEdit : public TWinControl {
  RTL_CLASS(TEdit)
 public:
  explicit TEdit(rtl::TComponent* owner);
  ~TEdit() override;

  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // Shown in place of each character typed (a password box); #0: none.
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  int SelStart() const;
  int SelLength() const;
  String SelText() const;
  void SelectAll();
  void Clear() { SetText(String()); }

  // Fires after every change of the text, typed or set in code.
  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  void TextChanged() override;
  void ApplyLook() override;
  bool HandleEvent(QEvent* event) override;

 private:
  void WidgetTextChanged();
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FAutoSelect = true;
  QChar FPasswordChar;
};

}  // namespace ui
