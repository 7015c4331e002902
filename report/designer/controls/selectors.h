// The drop-down pickers of the designer's tool bars and editors: a colour
// picker (the shared palette and an "Other..." button for the colour
// dialog) and a line-style picker, each shown in a pop-up window under the
// control that opened it.
#pragma once

#include "report/widgets/docking.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

class TrptPopupForm;

// A picker in a pop-up window of its own; created with the control that
// opens it as owner, it shows at once at that control's lower left corner.
class TrptCustomSelector : public TrptDPIAwarePanel {
  RTL_CLASS(TrptCustomSelector)
 public:
  // `owner` is the control the pop-up opens under (a control), or any
  // component.
  explicit TrptCustomSelector(rtl::TComponent* owner);
  ~TrptCustomSelector() override;
  TrptPopupForm* Popup() const { return FPopup; }
  // The item under the pointer (-1: none).
  int HotItem() const { return FHotItem; }

 protected:
  // Sizes the pop-up to the picker's client size and shows it.
  void ShowPopup(int clientWidth, int clientHeight);
  void HidePopup();
  virtual int ItemAt(int x, int y) const = 0;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void WndProc(ui::TMessage& message) override;
  int FclWidth = 0;
  int FclHeight = 0;
  bool FButtonDown = false;

 private:
  TrptPopupForm* FPopup = nullptr;
  int FHotItem = -1;
};

// Six rows of eight palette cells and the "Other..." button below them.
class TrptColorSelector : public TrptCustomSelector {
  RTL_CLASS(TrptColorSelector)
 public:
  static constexpr int kRows = 6;
  static constexpr int kColumns = 8;
  static constexpr int kGap = 4;
  static constexpr int kCell = 14;
  static constexpr int kButtonHeight = 20;

  explicit TrptColorSelector(rtl::TComponent* owner);
  gfx::TColor Color() const { return FColor; }
  void SetColor(gfx::TColor value) { FColor = value; }
  const String& BtnCaption() const { return FBtnCaption; }
  void SetBtnCaption(const String& value);
  ui::TNotifyEvent OnColorChanged;

  // The palette index under (x, y), kRows * kColumns for the button.
  int ItemAt(int x, int y) const override;

 protected:
  void Paint() override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  int Gap() const;
  int Cell() const;
  gfx::TColor FColor = gfx::clBlack;
  String FBtnCaption;
};

// Six line styles: solid, dash, dot, dash-dot, dash-dot-dot and double.
class TrptLineSelector : public TrptCustomSelector {
  RTL_CLASS(TrptLineSelector)
 public:
  explicit TrptLineSelector(rtl::TComponent* owner);
  int Style() const { return FStyle; }
  void SetStyle(int value) { FStyle = value; }
  ui::TNotifyEvent OnStyleChanged;

  int ItemAt(int x, int y) const override;

 protected:
  void Paint() override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  int ItemHeight() const;
  int FStyle = 0;
};

// Draws line style `style` (0 to 5) from x1 to x2 at y, `width` pixels
// wide; the double style as two lines `gap` pixels above and below.
void rptDrawLineStyle(gfx::TCanvas* canvas, int style, int x1, int x2, int y, int width, int gap);

}  // namespace rpt
