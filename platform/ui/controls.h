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

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"  // rtl::TEvent
#include "platform/ui/uifwd.h"

class QWidget;
class QEvent;
class QScrollBar;

namespace ui {

using gfx::TColor;
using rtl::String;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = rtl::TSet<TAnchorKind>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Which scroll bars a scrolling control shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = rtl::TSet<TShiftStateItem>;
const rtl::TTypeInfo* RtlTypeInfo(TAlign*);
const rtl::TTypeInfo* RtlTypeInfo(TAnchorKind*);
const rtl::TTypeInfo* RtlTypeInfo(TAlignment*);
const rtl::TTypeInfo* RtlTypeInfo(TMouseButton*);
const rtl::TTypeInfo* RtlTypeInfo(TScrollStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TShiftStateItem*);
const rtl::TTypeInfo* RtlTypeInfo(TAnchors*);
const rtl::TTypeInfo* RtlTypeInfo(TShiftState*);

// Cursor shapes by their classic numbers.
using TCursor = int;
// Aliases that Caption and Cursor properties are published with, so editors
// and scripts see "TCaption" and "TCursor" rather than string and Integer.
const rtl::TTypeInfo* TypeInfoCaption();
const rtl::TTypeInfo* TypeInfoCursor();
constexpr TCursor crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crHourGlass = -11,
                  crHandPoint = -21, crSizeAll = -22, crHSplit = -14, crVSplit = -15;

// Window messages: a message number and two parameters; the result goes back
// to the sender of Perform. Qt's events reach a control as these messages
// through its WindowProc (replaceable, to hook a control's messages) and
// WndProc; a message that reaches DefaultHandler gets Qt's own handling of
// the event, one that is swallowed earlier does not.
struct TMessage {
  unsigned Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};
using TWndMethod = std::function<void(TMessage& Message)>;

constexpr unsigned WM_NULL = 0x0000, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
                   WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
                   WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
                   WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018, WM_CANCELMODE = 0x001F,
                   WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_GETDLGCODE = 0x0087,
                   WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSCOMMAND = 0x0112,
                   WM_TIMER = 0x0113, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
                   WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
                   WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
                   WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A,
                   WM_USER = 0x0400;
constexpr unsigned CM_BASE = 0xB000, CM_ENABLEDCHANGED = CM_BASE + 3, CM_FONTCHANGED = CM_BASE + 8,
                   CM_COLORCHANGED = CM_BASE + 9, CM_TEXTCHANGED = CM_BASE + 18,
                   CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
                   CM_VISIBLECHANGED = CM_BASE + 22, CM_RELEASE = CM_BASE + 33;
// Answers to WM_GETDLGCODE: the keys a control handles itself.
constexpr std::intptr_t DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004;
// Mouse-message key flags (WParam).
constexpr std::intptr_t MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08,
                        MK_MBUTTON = 0x10;

constexpr std::intptr_t MakeLParam(int lo, int hi) {
  return std::intptr_t((unsigned(lo) & 0xFFFF) | ((unsigned(hi) & 0xFFFF) << 16));
}
constexpr int LoWord(std::intptr_t v) { return int(v & 0xFFFF); }
constexpr int HiWord(std::intptr_t v) { return int((v >> 16) & 0xFFFF); }
// Signed coordinates packed by MakeLParam.
constexpr int XOfLParam(std::intptr_t v) { return int(std::int16_t(v & 0xFFFF)); }
constexpr int YOfLParam(std::intptr_t v) { return int(std::int16_t((v >> 16) & 0xFFFF)); }

using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;
using TMouseEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = rtl::TEvent<void(rtl::TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = rtl::TEvent<void(rtl::TObject* Sender, TShiftState Shift, int WheelDelta,
                                          gfx::TPoint MousePos, bool& Handled)>;
using TKeyEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::Word& Key, TShiftState Shift)>;
using TKeyPressEvent = rtl::TEvent<void(rtl::TObject* Sender, QChar& Key)>;
// Asked before a control takes a new size: the handler may change the size
// or refuse it by clearing Resize.
using TCanResizeEvent =
    rtl::TEvent<void(rtl::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;

class TControlBridge;

class TControl : public rtl::TComponent {
  RTL_CLASS(TControl)
 public:
  explicit TControl(rtl::TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);
  // The control reads right to left (its widget's layout direction, which
  // follows the application's).
  bool UseRightToLeftAlignment() const;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  // Asks OnCanResize about a new size, which it may change; false when
  // the control keeps its size.
  virtual bool CanResize(int& newWidth, int& newHeight);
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
  // Queues the message; it is delivered by the message loop (and dropped
  // when the control is gone by then).
  void PostMessage(unsigned msg, std::intptr_t wparam = 0, std::intptr_t lparam = 0);
  // The message entry point; replace it to see (and pass on, or swallow)
  // every message of the control. The default calls WndProc.
  const TWndMethod& WindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod proc);

  virtual void Click();

  // A bound action gives the control its caption, enabled and visible
  // state, and runs on a click when OnClick is not assigned.
  TAction* Action() const { return FAction; }
  void SetAction(TAction* value);
  // Shown at the cursor on a right click (context-menu request).
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* value);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  // The widget that shows this control (nullptr before it has one or after
  // Qt destroyed it).
  QWidget* Widget() const;

  void Loaded() override;

 protected:
  // Gives the control its widget (called once by the concrete class's
  // constructor); the control then owns it.
  void SetWidget(QWidget* widget);
  // Every message goes through here; the default passes it to DefaultHandler.
  virtual void WndProc(TMessage& message);
  // The end of the chain: Qt's handling of the event the message came from,
  // or the platform's answer to a message sent in code (WM_SETTEXT,
  // WM_GETTEXT into a String* LParam, WM_CLOSE on forms).
  virtual void DefaultHandler(TMessage& message);
  // True while `message` is the one made from the Qt event being dispatched.
  bool IsEventMessage(const TMessage& message) const { return &message == FEventMessage; }

  // Called from the widget's events; return true when the event is handled.
  virtual bool HandleEvent(QEvent* event);
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  virtual void TextChanged();
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void Resize();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // The wheel turned over the control (`wheelDelta` in eighths of a degree,
  // 120 a notch; `mousePos` in screen coordinates). True when it was handled
  // here, so that the parents do not scroll as well.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, gfx::TPoint mousePos);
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
  TAction* FAction = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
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
  TWndMethod FWindowProc;
  QEvent* FEvent = nullptr;
  TMessage* FEventMessage = nullptr;
  bool FDefaultReached = false;
  bool FEventHandled = false;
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
  // Mirrors the children left to right: left-aligned ones become
  // right-aligned and the other way round, the others move to the mirrored
  // place; `allLevels` mirrors their children too.
  virtual void FlipChildren(bool allLevels);
  void DisableAlign() { ++FAlignLock; }
  void EnableAlign();

  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int value) { FTabOrder = value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  bool Focused() const;
  virtual void SetFocus();
  bool CanFocus() const;

  // Floating: the control in a tool window of its own at `rect` (screen
  // pixels). With an `owner`, the tool window belongs to the owner's
  // window: it stays above that window and goes with it.
  bool Floating() const { return FFloating; }
  void ManualFloat(const gfx::TRect& rect, TWinControl* owner = nullptr);
  // Puts a floating or docked control onto `site`.
  void ManualDock(TWinControl* site);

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
  // A key went down or up while the control had the focus; the defaults
  // call OnKeyDown and OnKeyUp. Clearing `key` swallows it.
  virtual void KeyDown(rtl::Word& key, TShiftState shift);
  virtual void KeyUp(rtl::Word& key, TShiftState shift);

 private:
  friend class TControl;
  std::vector<TControl*> FControls;
  int FAlignLock = 0;
  int FTabOrder = -1;
  bool FTabStop = false;
  bool FFloating = false;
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

enum TScrollBarKind { sbHorizontal, sbVertical };
RTL_ENUM(TScrollBarKind);

// One scroll bar of a scrolling control: how far the contents are scrolled
// (Position), how large the scrolled area is at least (Range), the step of
// one click on an arrow (Increment) and whether the bar may show at all.
// The values are kept while the control has no bar to show them.
class TControlScrollBar : public rtl::TPersistent {
  RTL_CLASS(TControlScrollBar)
 public:
  TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind);
  void Assign(rtl::TPersistent* source) override;

  TScrollBarKind Kind() const { return FKind; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int value);
  int Position() const;
  void SetPosition(int value);
  // The set range, or the extent of the controls when they reach further.
  int Range() const;
  void SetRange(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

 private:
  QScrollBar* Bar() const;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int FIncrement = 8;
  int FPosition = 0;
  int FRange = 0;
  bool FVisible = true;
};

// A windowed control whose contents may scroll: forms and scroll boxes.
class TScrollingWinControl : public TWinControl {
  RTL_CLASS(TScrollingWinControl)
 public:
  explicit TScrollingWinControl(rtl::TComponent* owner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  void SetHorzScrollBar(TControlScrollBar* value) { FHorzScrollBar->Assign(value); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetVertScrollBar(TControlScrollBar* value) { FVertScrollBar->Assign(value); }

 protected:
  friend class TControlScrollBar;
  // The platform's bar of that kind; nullptr when the control has none.
  virtual QScrollBar* ScrollBarWidget(TScrollBarKind) const { return nullptr; }
  // How far the controls reach in the bar's direction (pixels).
  virtual int ScrollExtent(TScrollBarKind) const { return 0; }

 private:
  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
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
