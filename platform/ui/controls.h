// Controls: the bases every window element derives from. A control is a
// component (owned, named, published) that shows itself through a Qt widget;
// the control holds the values, the widget mirrors them.
//
// TControl         position, size, alignment, anchors, caption, colour, font,
//                  hint, mouse events, the window-message layer (Perform)
// TWinControl      a control that holds other controls and lays out the
//                  aligned ones (top, bottom, left, right, client, in that order)
// TGraphicControl  a control that paints itself through a canvas (Paint)
// TCustomControl   a TWinControl that paints itself through a canvas
#pragma once

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/published.h"  // rtl::TEvent

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
class QEvent;

namespace ui {

using rtl::String;
using gfx::TColor;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = rtl::TSet<TAnchorKind>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = rtl::TSet<TShiftStateItem>;
const rtl::TTypeInfo* RtlTypeInfo(TAlign*);
const rtl::TTypeInfo* RtlTypeInfo(TAnchorKind*);
const rtl::TTypeInfo* RtlTypeInfo(TAlignment*);
const rtl::TTypeInfo* RtlTypeInfo(TMouseButton*);
const rtl::TTypeInfo* RtlTypeInfo(TShiftStateItem*);

// Cursor shapes by their classic numbers.
using TCursor = int;
constexpr TCursor crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeWE = -9,
                  crSizeNS = -7, crHourGlass = -11, crHandPoint = -21, crHSplit = -14,
                  crVSplit = -15;

// Window messages: a message number and two parameters; the result goes back
// to the sender of Perform.
struct TMessage {
  unsigned Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};
constexpr unsigned WM_SIZE = 0x0005, WM_SETTEXT = 0x000C, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
                   WM_TIMER = 0x0113, WM_USER = 0x0400, CM_BASE = 0xB000,
                   CM_TEXTCHANGED = CM_BASE + 18, CM_FONTCHANGED = CM_BASE + 8,
                   CM_COLORCHANGED = CM_BASE + 9, CM_VISIBLECHANGED = CM_BASE + 22,
                   CM_ENABLEDCHANGED = CM_BASE + 3, CM_MOUSEENTER = CM_BASE + 19,
                   CM_MOUSELEAVE = CM_BASE + 20;

using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;
using TMouseEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = rtl::TEvent<void(rtl::TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::Word& Key, TShiftState Shift)>;
using TKeyPressEvent = rtl::TEvent<void(rtl::TObject* Sender, QChar& Key)>;

class TWinControl;
class TCustomForm;
class TControlBridge;

class TControl : public rtl::TComponent {
  RTL_CLASS(TControl)
 public:
  explicit TControl(rtl::TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  gfx::TRect BoundsRect() const { return gfx::Bounds(FLeft, FTop, FWidth, FHeight); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  gfx::TRect ClientRect() const { return gfx::Rect(0, 0, ClientWidth(), ClientHeight()); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value) { FAnchors = value; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and every parent visible too.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  String Text() const { return FCaption; }
  void SetText(const String& value) { SetCaption(value); }
  const String& Hint() const { return FHint; }
  void SetHint(const String& value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value) { FParentShowHint = value; }

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value) { FFont->Assign(value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);

  // The form this control is on (nullptr when it is on none).
  TCustomForm* ParentForm() const;
  gfx::TPoint ClientToScreen(gfx::TPoint p) const;
  gfx::TPoint ScreenToClient(gfx::TPoint p) const;

  void Invalidate();
  void Repaint();
  void Update();
  void BringToFront();
  void SendToBack();

  // Sends a message to the control's window procedure and returns its result.
  std::intptr_t Perform(unsigned msg, std::intptr_t wparam = 0, std::intptr_t lparam = 0);

  virtual void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // The widget that shows this control (nullptr before it has one or after
  // Qt destroyed it).
  QWidget* Widget() const;

  void Loaded() override;

 protected:
  // Gives the control its widget (called once by the concrete class's
  // constructor); the control then owns it.
  void SetWidget(QWidget* widget);
  // Every message goes through here; the default answers the CM_ changes
  // and ignores the rest.
  virtual void WndProc(TMessage& message);

  // Called from the widget's events; return true when the event is handled.
  virtual bool HandleEvent(QEvent* event);
  virtual void TextChanged();
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void Resize();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // The inherited font and colour changed.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  // Applies the colour and font to the widget's palette.
  virtual void ApplyLook();
  // The caption as the desktop's accessibility interface hears it.
  virtual void UpdateAccessibleName();
  void RequestAlign();
  bool ClickOnMouseUp = false;  // graphic controls that click like buttons

 private:
  friend class TWinControl;
  friend class TControlBridge;
  bool DispatchEvent(QEvent* event);

  TWinControl* FParent = nullptr;
  QPointer<QWidget> FWidget;
  std::unique_ptr<TControlBridge> FBridge;
  std::unique_ptr<gfx::TFont> FFont;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  bool FVisible = true;
  bool FEnabled = true;
  String FCaption;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TColor FColor = gfx::clBtnFace;
  bool FParentColor = false;
  bool FParentFont = true;
  TCursor FCursor = crDefault;
  bool FSyncingGeometry = false;
  bool FInheritingFont = false;
  bool FMouseDownInside = false;
};

class TWinControl : public TControl {
  RTL_CLASS(TWinControl)
 public:
  explicit TWinControl(rtl::TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(size_t(index)); }
  bool ContainsControl(const TControl* control) const;
  // Lays out the aligned children and moves the anchored ones.
  void Realign();
  void DisableAlign() { ++FAlignLock; }
  void EnableAlign();

  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int value) { FTabOrder = value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  bool Focused() const;
  virtual void SetFocus();
  bool CanFocus() const;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  void Loaded() override;

 protected:
  // The widget children are put into (the control's own widget by default).
  virtual QWidget* ClientWidget() const;
  virtual void InsertControl(TControl* control);
  virtual void RemoveControl(TControl* control);
  virtual void AlignControls(gfx::TRect& rect);
  // The part of the client area aligned children fill (inside borders).
  virtual void AdjustClientRect(gfx::TRect& rect) const {}
  // Fills its background with Color (panels, forms, pages).
  bool FillsBackground = false;
  bool HandleEvent(QEvent* event) override;
  void Resize() override;
  void FontChanged() override;
  void ColorChanged() override;

 private:
  friend class TControl;
  std::vector<TControl*> FControls;
  int FAlignLock = 0;
  int FTabOrder = -1;
  bool FTabStop = false;
  int FLastWidth = -1, FLastHeight = -1;
  bool FAligning = false;
};

// Draws itself through Canvas in Paint.
class TGraphicControl : public TControl {
  RTL_CLASS(TGraphicControl)
 public:
  explicit TGraphicControl(rtl::TComponent* owner);
  ~TGraphicControl() override;
  // The canvas while painting (nullptr outside Paint).
  gfx::TCanvas* Canvas() const { return FCanvas; }

 protected:
  virtual void Paint() {}
  bool HandleEvent(QEvent* event) override;

 private:
  gfx::TCanvas* FCanvas = nullptr;
};

class TCustomControl : public TWinControl {
  RTL_CLASS(TCustomControl)
 public:
  explicit TCustomControl(rtl::TComponent* owner);
  ~TCustomControl() override;
  gfx::TCanvas* Canvas() const { return FCanvas; }

 protected:
  virtual void Paint();
  bool HandleEvent(QEvent* event) override;

 private:
  gfx::TCanvas* FCanvas = nullptr;
};

// Registers every control class with the class registry, so window
// descriptions can name them. Safe to call more than once.
void RegisterControls();

}  // namespace ui
