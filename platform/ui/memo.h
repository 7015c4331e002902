// A multi-line text box.
#pragma once

#include <memory>

#include "platform/rtl/stringlist.h"
#include "platform/ui/controls.h"

namespace ui {

// The text is the control's caption (Text), its lines are Lines; both
// always show what the box holds. Without WordWrap long lines scroll
// sideways. Without WantReturns Enter goes to the form (its default
// button); WantTabs keeps Tab in the text instead of moving the focus.
class TMemo : public TWinControl {
  RTL_CLASS(TMemo)
 public:
  explicit TMemo(rtl::TComponent* owner);
  ~TMemo() override;

  rtl::TStrings* Lines() const { return FLines.get(); }
  void SetLines(rtl::TStrings* value) { FLines->Assign(*value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  void Clear() { SetText(String()); }
  void SelectAll();
  String SelText() const;
  // Replaces the selection (at the caret when nothing is selected) with
  // `value`; the caret ends after it.
  void SetSelText(const String& value);
  // The caret's position in the text, counted in characters from 0.
  int SelStart() const;
  void SetSelStart(int value);

  // Fires after every change of the text, typed or set in code.
  TNotifyEvent OnChange;

 protected:
  void TextChanged() override;
  void ApplyLook() override;
  // The desktop reads the text as the box's value; its name is what the
  // hint says the box holds (its component name without a hint).
  void UpdateAccessibleName() override;
  bool HandleEvent(QEvent* event) override;

 private:
  void WidgetTextChanged();
  std::unique_ptr<rtl::TStrings> FLines;
  bool FReadOnly = false;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  TAlignment FAlignment = taLeftJustify;
};

}  // namespace ui
