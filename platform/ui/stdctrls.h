// Labels and buttons.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

enum TTextLayout { tlTop, tlCenter, tlBottom };
const rtl::TTypeInfo* RtlTypeInfo(TTextLayout*);

// Text on a form. '&' marks the accelerator character ("&&" is one '&')
// unless ShowAccelChar is off. With AutoSize the label fits its text.
class TLabel : public TControl {
  RTL_CLASS(TLabel)
 public:
  explicit TLabel(rtl::TComponent* owner);
  ~TLabel() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);
  // The caption as shown (accelerator marks removed).
  String DisplayText() const;
  void AdjustBounds();
  void Loaded() override;

 protected:
  void TextChanged() override;
  void FontChanged() override;
  void ColorChanged() override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void ApplyText();
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

// A push button. A ModalResult other than mrNone closes a modal form with
// that result when the button is clicked.
class TButton : public TWinControl {
  RTL_CLASS(TButton)
 public:
  explicit TButton(rtl::TComponent* owner);
  ~TButton() override;

  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int value) { FModalResult = value; }
  void Click() override;

 protected:
  void TextChanged() override;

 private:
  bool FDefault = false;
  bool FCancel = false;
  int FModalResult = 0;
};

}  // namespace ui
