// The extended control bases: one overridable layer between the platform's
// controls and the library's own. Each turns the component notifications
// (mouse entering and leaving, colour, font, text and visibility changes,
// focus, hints, dialog codes, background erasing) into virtual methods whose
// base behaviour hands the notification on unchanged, and adds a hint
// colour, a hover flag, a hint window class and, for windowed controls, an
// optional two-pixel highlight frame.
#pragma once

#include <cstdint>

#include "platform/ui/buttons.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

namespace controls {

using gfx::TColor;
using rtl::String;
using ui::TMessage;
using ui::TShiftState;

// Component notifications.
constexpr unsigned CM_DIALOGKEY = 0xB005, CM_DIALOGCHAR = 0xB006, CM_FOCUSCHANGED = 0xB007,
                   CM_PARENTFONTCHANGED = 0xB008, CM_PARENTCOLORCHANGED = 0xB009,
                   CM_HITTEST = 0xB00A, CM_VISIBLECHANGED = 0xB00B, CM_ENABLEDCHANGED = 0xB00C,
                   CM_COLORCHANGED = 0xB00D, CM_FONTCHANGED = 0xB00E, CM_CURSORCHANGED = 0xB00F,
                   CM_TEXTCHANGED = 0xB012, CM_MOUSEENTER = 0xB013, CM_MOUSELEAVE = 0xB014,
                   CM_SHOWINGCHANGED = 0xB019, CM_SHOWHINTCHANGED = 0xB022,
                   CM_PARENTSHOWHINTCHANGED = 0xB023, CM_CONTROLLISTCHANGE = 0xB02C,
                   CM_HINTSHOW = 0xB030, CM_CONTROLLISTCHANGING = 0xB036, CM_ISUXEXCONTROL = 0xB7D0;
constexpr unsigned WM_MOUSEACTIVATE = 0x21, WM_CHANGEUISTATE = 0x127;
constexpr std::intptr_t DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
                        DLGC_HASSETSEL = 0x0008, DLGC_WANTCHARS = 0x0080, DLGC_BUTTON = 0x2000;

enum TControlDialogCode {
  cdWantAllKeys,
  cdWantArrows,
  cdWantChars,
  cdButton,
  cdHasSetSel,
  cdWantTab,
  cdNative
};
using TControlDialogCodes = rtl::TSet<TControlDialogCode>;

// What a hint shows; the controls resolve its colour.
struct THintInfo {
  ui::TControl* HintControl = nullptr;
  const rtl::TClassInfo* HintWindowClass = nullptr;
  gfx::TPoint HintPos;
  int HintMaxWidth = 0;
  TColor HintColor = gfx::clInfoBk;
  gfx::TRect CursorRect;
  gfx::TPoint CursorPos;
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
};

// The colour the application gives hints.
constexpr TColor ApplicationHintColor = gfx::clInfoBk;

// Holds no data: the published AboutUXCL entry of every library control.
class TUXCLAboutInfo : public rtl::TPersistent {
  RTL_CLASS(TUXCLAboutInfo)
};

std::intptr_t KeyDataFromShift(TShiftState shift);
TControlDialogCodes DlgcToCodeSet(std::intptr_t dlgc);
std::intptr_t CodeSetToDlgc(TControlDialogCodes codes);
// Always false here: there is no form designer at run time.
bool IsDesignerMessage(ui::TControl* control, const TMessage& message);
void ResolveHintColor(THintInfo& hintInfo, ui::TControl* control, TColor hintColor);
// The two-pixel frame: dark blue when hot, else a grey outer and a `color`
// inner ring.
void DrawHighlightFrame(gfx::TCanvas& canvas, gfx::TRect rect, TColor color, bool hot);
void PaintHighlightFrame(ui::TWinControl* control, TColor color, bool mouseOver);
void UpdateHighlightFrame(ui::TWinControl* control, const TMessage& message, bool mouseOver,
                          TColor color);

// The overridable layer over a platform control class. Windowed is false for
// the graphic control (no focus, erase, dialog-code or frame handling).
template <class Base, bool Windowed>
class TUxExControlT : public Base {
 public:
  explicit TUxExControlT(rtl::TComponent* owner);

  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor value) { FHintColor = value; }
  bool MouseOver() const { return FMouseOver; }
  const rtl::TClassInfo* HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(const rtl::TClassInfo* value) { FHintWindowClass = value; }
  bool DotNetHighlighting() const { return FDotNetHighlighting; }
  void SetDotNetHighlighting(bool value);
  TUXCLAboutInfo* AboutUXCL() const { return nullptr; }
  void SetAboutUXCL(TUXCLAboutInfo*) {}

  // Passes a message to the platform's window procedure, bypassing the
  // dispatch below, and returns its result.
  std::intptr_t BaseWndProc(unsigned msg, std::intptr_t wparam = 0, std::intptr_t lparam = 0);

  ui::TNotifyEvent OnMouseEnter;
  ui::TNotifyEvent OnMouseLeave;
  ui::TNotifyEvent OnParentColorChange;

 protected:
  void WndProc(TMessage& message) override;

  virtual void TextChangedEx() { BaseWndProc(CM_TEXTCHANGED); }
  virtual bool WantKey(int key, TShiftState shift) {
    return BaseWndProc(CM_DIALOGCHAR, std::uint16_t(key), KeyDataFromShift(shift)) != 0;
  }
  virtual bool HitTest(int x, int y) {
    return BaseWndProc(CM_HITTEST, 0, ui::MakeLParam(x, y)) != 0;
  }
  virtual void BoundsChanged() {}
  virtual void GetDlgCode(TControlDialogCodes& codes) {}
  virtual void FocusSet(std::intptr_t previousWindow) {
    BaseWndProc(ui::WM_SETFOCUS, previousWindow);
  }
  virtual void FocusKilled(std::intptr_t nextWindow) { BaseWndProc(ui::WM_KILLFOCUS, nextWindow); }
  // Return true when the background was erased. Overriding it is what makes
  // the erase message reach it (see HasEraseBackground).
  virtual bool DoEraseBackground(gfx::TCanvas* canvas, std::intptr_t param) {
    return BaseWndProc(ui::WM_ERASEBKGND, 0, param) != 0;
  }
  virtual bool HasEraseBackground() const { return false; }
  virtual void FocusChanged(ui::TWinControl* control) {
    BaseWndProc(CM_FOCUSCHANGED, 0, reinterpret_cast<std::intptr_t>(control));
  }
  virtual void VisibleChanged() { BaseWndProc(CM_VISIBLECHANGED); }
  virtual void EnabledChanged() { BaseWndProc(CM_ENABLEDCHANGED); }
  virtual void ColorChangedEx() { BaseWndProc(CM_COLORCHANGED); }
  virtual void FontChangedEx() { BaseWndProc(CM_FONTCHANGED); }
  virtual void ParentFontChangedEx() { BaseWndProc(CM_PARENTFONTCHANGED); }
  virtual void ParentColorChangedEx();
  virtual void ParentShowHintChanged() { BaseWndProc(CM_PARENTSHOWHINTCHANGED); }
  virtual bool HintShow(THintInfo& hintInfo);
  virtual void MouseEnter(ui::TControl* control);
  virtual void MouseLeave(ui::TControl* control);
  virtual void CursorChanged() { BaseWndProc(CM_CURSORCHANGED); }
  virtual void ShowingChanged() { BaseWndProc(CM_SHOWINGCHANGED); }
  virtual void ShowHintChanged() { BaseWndProc(CM_SHOWHINTCHANGED); }
  virtual void ControlsListChanging(ui::TControl* control, bool inserting) {
    BaseWndProc(inserting ? CM_CONTROLLISTCHANGE : CM_CONTROLLISTCHANGING,
                reinterpret_cast<std::intptr_t>(control), inserting ? 1 : 0);
  }
  virtual void ControlsListChanged(ui::TControl* control, bool inserting) {
    BaseWndProc(inserting ? CM_CONTROLLISTCHANGING : CM_CONTROLLISTCHANGE,
                reinterpret_cast<std::intptr_t>(control), inserting ? 1 : 0);
  }

  TColor FHintColor = gfx::clDefault;
  bool FMouseOver = false;
  const rtl::TClassInfo* FHintWindowClass = nullptr;
  bool FDotNetHighlighting = false;

 private:
  void Dispatch(TMessage& message);
  bool FBypass = false;
};

class TUxExCustomControl : public TUxExControlT<ui::TCustomControl, true> {
  RTL_CLASS(TUxExCustomControl)
 public:
  explicit TUxExCustomControl(rtl::TComponent* owner) : TUxExControlT(owner) {}
};

class TUxExDBGrid : public TUxExControlT<ui::TDBGrid, true> {
  RTL_CLASS(TUxExDBGrid)
 public:
  explicit TUxExDBGrid(rtl::TComponent* owner) : TUxExControlT(owner) {}
};

class TUxExBitBtn : public TUxExControlT<ui::TBitBtn, true> {
  RTL_CLASS(TUxExBitBtn)
 public:
  explicit TUxExBitBtn(rtl::TComponent* owner) : TUxExControlT(owner) {}
};

class TUxExGraphicControl : public TUxExControlT<ui::TGraphicControl, false> {
  RTL_CLASS(TUxExGraphicControl)
 public:
  explicit TUxExGraphicControl(rtl::TComponent* owner) : TUxExControlT(owner) {}
};

class TUxExForm : public TUxExControlT<ui::TForm, true> {
  RTL_CLASS(TUxExForm)
 public:
  explicit TUxExForm(rtl::TComponent* owner) : TUxExControlT(owner) {}

 protected:
  void ShowingChanged() override;
  void WndProc(TMessage& message) override;
};

// A form that may refuse activation by the mouse.
class TUxForm : public TUxExForm {
  RTL_CLASS(TUxForm)
 public:
  explicit TUxForm(rtl::TComponent* owner) : TUxExForm(owner) {}
  bool IsFocusable() const { return FIsFocusable; }
  void SetIsFocusable(bool value) { FIsFocusable = value; }

 protected:
  void WndProc(TMessage& message) override;

 private:
  bool FIsFocusable = true;
};

// The library's non-visual base component.
class TUxComponent : public rtl::TComponent {
  RTL_CLASS(TUxComponent)
 public:
  explicit TUxComponent(rtl::TComponent* owner) : rtl::TComponent(owner) {}
  TUXCLAboutInfo* AboutUXCL() const { return nullptr; }
  void SetAboutUXCL(TUXCLAboutInfo*) {}
};

extern template class TUxExControlT<ui::TCustomControl, true>;
extern template class TUxExControlT<ui::TDBGrid, true>;
extern template class TUxExControlT<ui::TBitBtn, true>;
extern template class TUxExControlT<ui::TGraphicControl, false>;
extern template class TUxExControlT<ui::TForm, true>;

}  // namespace controls
