/*
 * Gives controls their behaviour on top of Qt widgets: bounds, a look inherited from the parent,
 * layout of children, and input. A Qt event comes in through the filter SetWidget installs;
 * DispatchEvent turns it into a message where there is one and sends that through FWindowProc, and
 * DefaultHandler passes the event to HandleEvent, which calls the methods and user handlers.
 * SetBounds works the other way, from control to widget, with FSyncingGeometry set so that its own
 * resize is not taken for the desktop's. Parents lay out their children in Realign, where
 * FAligning and FAlignLock hold back nested layouts.
 */
#include "platform/ui/controls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "platform/graphics/fonts.h"
#include "platform/rtl/published.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/forms.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtglue.h"

namespace ui {

namespace detail {

QColor ToQColor(TColor c) {
  const TColor rgb = gfx::ColorToRGB(c);
  return QColor(gfx::GetRValue(rgb), gfx::GetGValue(rgb), gfx::GetBValue(rgb));
}

Qt::CursorShape ToQtCursor(TCursor c) {
  switch (c) {
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crDrag:
    case crMultiDrag:
      return Qt::DragMoveCursor;
    case crNoDrop:
      return Qt::ForbiddenCursor;
    default:
      // Also the answer for a number not listed here. SetCursor deals with crDefault and the
      // registered cursors before it asks this function.
      return Qt::ArrowCursor;
  }
}

void ApplyBaseColor(QWidget* widget, TColor color) {
  QPalette pal = widget->palette();
  // For clNone and clDefault the palette keeps the base colour it has.
  if (color != gfx::clNone && color != gfx::clDefault)
    pal.setColor(QPalette::Base, ToQColor(color));
  widget->setPalette(pal);
  widget->setAutoFillBackground(false);
}

}  // namespace detail

using detail::ToQColor;
using detail::ToQtCursor;

RTL_DEFINE_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
RTL_DEFINE_ENUM(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
RTL_DEFINE_SET(TAnchors)
RTL_DEFINE_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
RTL_DEFINE_ENUM(TMouseButton, "mbLeft", "mbRight", "mbMiddle")
RTL_DEFINE_ENUM(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")
RTL_DEFINE_ENUM(TShiftStateItem, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle",
                "ssDouble")
RTL_DEFINE_SET(TShiftState)

const rtl::TTypeInfo* TypeInfoCaption() {
  // Made on the first call and kept, so later calls return the same pointer.
  static const rtl::TTypeInfo* info = rtl::MakeAliasTypeInfo(
      QStringLiteral("TCaption"), rtl::TypeInfoString(), QStringLiteral("Controls"));
  return info;
}

const rtl::TTypeInfo* TypeInfoCursor() {
  static const rtl::TTypeInfo* info = rtl::MakeAliasTypeInfo(
      QStringLiteral("TCursor"), rtl::TypeInfoInteger(), QStringLiteral("Controls"));
  return info;
}

// Watches a control's widget and hands its events to the control, inside the
// exception guard.
class TControlBridge : public QObject {
 public:
  explicit TControlBridge(TControl* control) : FControl(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events of a widget that is not the control's present one pass through untouched.
    if (watched != FControl->Widget()) return false;
    // Stays false when the handler throws, so Qt then goes on with the event. True stops the event
    // before the widget sees it.
    bool handled = false;
    SafeCall([&] { handled = FControl->DispatchEvent(event); });
    return handled;
  }

 private:
  // Not owned. The control owns this bridge and takes the filter off its widget before it goes.
  TControl* FControl;
};

// ----------------------------------------------------------------- keys --

rtl::Word VirtualKeyOf(int key) {
  // Qt numbers digits and capital letters by their ASCII codes, as the virtual keys do, so the
  // value carries over: Qt::Key_A is 65, and so is the virtual key for A.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return rtl::Word(key);
  // Both sets number the function keys in one run, so the distance from F1 carries over: F5 is
  // VK_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return rtl::Word(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      // 0 stands for a key without a code here, a semicolon for one. TWinControl::HandleEvent then
      // skips KeyDown and KeyUp but still offers the typed character to OnKeyPress.
      return 0;
  }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s;
  if (mods & Qt::ShiftModifier) s.Include(ssShift);
  if (mods & Qt::AltModifier) s.Include(ssAlt);
  if (mods & Qt::ControlModifier) s.Include(ssCtrl);
  if (buttons & Qt::LeftButton) s.Include(ssLeft);
  if (buttons & Qt::RightButton) s.Include(ssRight);
  if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

TMouseButton MouseButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  // Extra buttons (back, forward) count as left here too. HandleEvent tests Qt's own button for a
  // click, so they do not set one off.
  return mbLeft;
}

// ---------------------------------------------------------------- TControl --

RTL_CLASS_INFO(TControl, rtl::TComponent)
void TControl::DescribeClass(rtl::TClassBuilder<TControl>& c) {
  c.Property("Left", &TControl::Left, &TControl::SetLeft);
  c.Property("Top", &TControl::Top, &TControl::SetTop);
  c.Property("Width", &TControl::Width, &TControl::SetWidth);
  c.Property("Height", &TControl::Height, &TControl::SetHeight);
  c.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  c.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  c.Property("Color", &TControl::Color, &TControl::SetColor).Type(gfx::TypeInfoColor());
  c.Property("Cursor", &TControl::Cursor, &TControl::SetCursor)
      .Type(TypeInfoCursor())
      .Default(crDefault);
  c.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  c.Property("Font", &TControl::Font, &TControl::SetFont);
  c.Property("Hint", &TControl::Hint, &TControl::SetHint);
  c.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  c.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  c.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
      .Default(true);
  c.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
  c.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  c.Property("Action", &TControl::Action, &TControl::SetAction);
  c.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  c.Property("OnClick", &TControl::OnClick);
  c.Property("OnDblClick", &TControl::OnDblClick);
  c.Property("OnMouseDown", &TControl::OnMouseDown);
  c.Property("OnMouseMove", &TControl::OnMouseMove);
  c.Property("OnMouseUp", &TControl::OnMouseUp);
  c.Property("OnResize", &TControl::OnResize);
  c.Property("OnCanResize", &TControl::OnCanResize);
}

TControl::TControl(rtl::TComponent* owner)
    : rtl::TComponent(owner), FFont(std::make_unique<gfx::TFont>()) {
  // Messages enter through FWindowProc rather than by a direct call of WndProc, so SetWindowProc
  // can put another procedure in front.
  FWindowProc = [this](TMessage& m) { WndProc(m); };
  // A font changed directly stops following the parent's. FInheritingFont marks the change
  // ParentFontChanged itself makes, which must not clear FParentFont and is followed by its own
  // FontChanged call.
  FFont->OnChange = [this](gfx::TGraphicsObject*) {
    if (FInheritingFont) return;
    FParentFont = false;
    FontChanged();
  };
}

TControl::~TControl() {
  // Taking the widget off its parent moves the focus and hides it; what its
  // signals and events would set off must not reach a control this far
  // destroyed.
  if (FWidget) {
    MarkControlWidget(FWidget, nullptr);
    FWidget->removeEventFilter(FBridge.get());
    FWidget->blockSignals(true);
  }
  // RemoveControl still reads this control's widget and takes it off the parent's, so it has to
  // come before the delete.
  if (FParent) FParent->RemoveControl(this);
  delete FWidget.data();
}

QWidget* TControl::Widget() const { return FWidget.data(); }

void TControl::SetWidget(QWidget* widget) {
  // From here on the widget belongs to the control: the destructor deletes it.
  FWidget = widget;
  FBridge = std::make_unique<TControlBridge>(this);
  widget->installEventFilter(FBridge.get());
  MarkControlWidget(widget, this);
  widget->setObjectName(Name());
  // A control with no size yet takes the widget's. Otherwise the stored bounds win, as they may
  // have been set before there was a widget.
  if (FWidth == 0 && FHeight == 0) {
    FWidth = widget->width();
    FHeight = widget->height();
  }
  widget->setGeometry(FLeft, FTop, FWidth, FHeight);
  widget->setEnabled(FEnabled);
  ApplyLook();
  UpdateAccessibleName();
}

void TControl::Loaded() {
  rtl::TComponent::Loaded();
  if (FWidget) FWidget->setObjectName(Name());
  UpdateAccessibleName();
}

bool TControl::UseRightToLeftAlignment() const {
  return Widget() ? Widget()->isRightToLeft() : QGuiApplication::isRightToLeft();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  // Checked before the control leaves its old parent, so this error changes nothing.
  if (parent == this)
    throw rtl::EInvalidOperation(QStringLiteral("A control cannot be its own parent"));
  // RemoveControl clears FParent and InsertControl sets it, each together with the parent's list,
  // so a control is in the list of the parent it points to and in no other.
  if (FParent) FParent->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

bool TControl::Showing() const {
  // One hidden ancestor is enough to make the answer false. This reads the controls' own flags,
  // not whether the widgets are on the screen.
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // CanResize is asked when the size would change, and may alter both numbers: from a width of
  // 100, a request for 250 that the handler cuts to 200 stores 200. A refusal keeps the old size,
  // but the move still takes place.
  if ((width != FWidth || height != FHeight) && !CanResize(width, height)) {
    width = FWidth;
    height = FHeight;
  }
  const bool moved = left != FLeft || top != FTop;
  const bool resized = width != FWidth || height != FHeight;
  // Compared after CanResize, since its handler may have brought the size back to the old one.
  // Stopping here also ends chains of layouts that no longer change anything.
  if (!moved && !resized) return;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (FWidget) {
    // While this is set, HandleEvent ignores the Resize and Move events setGeometry sends; the
    // fields already hold the new values.
    FSyncingGeometry = true;
    // A window's bounds are its client area on the desktop, before and
    // after it is first shown (the frame is the desktop's), so a position
    // read back and set again stays where it was.
    FWidget->setGeometry(left, top, width, height);
    FSyncingGeometry = false;
  }
  if (resized) Resize();
  // A new size of an aligned control shifts its siblings, and a new place may change their order.
  // During the parent's own layout RequestAlign does nothing, so AlignControls can call SetBounds
  // without starting over.
  if (FAlign != alNone || (FParent && !FAnchors.Contains(akLeft))) RequestAlign();
}

// Adds what the frame takes: with a width of 200 and a client width of 196, asking for a client
// width of 300 sets a width of 304.
void TControl::SetClientWidth(int v) { SetWidth(v + (FWidth - ClientWidth())); }
void TControl::SetClientHeight(int v) { SetHeight(v + (FHeight - ClientHeight())); }

void TControl::RequestAlign() {
  if (FParent && !FParent->FAligning) FParent->Realign();
}

void TControl::SetAlign(TAlign value) {
  if (value == FAlign) return;
  FAlign = value;
  // The anchors follow the alignment and replace those set before. For alNone and alCustom they
  // stay as they are, so a control set back to alNone keeps the anchors of its last alignment.
  if (value == alTop || value == alBottom)
    FAnchors = TAnchors{akLeft, akTop, akRight};
  else if (value == alLeft || value == alRight)
    FAnchors = TAnchors{akLeft, akTop, akBottom};
  else if (value == alClient)
    FAnchors = TAnchors{akLeft, akTop, akRight, akBottom};
  // Asked for alNone as well, so that the siblings fill the room the control gives up.
  RequestAlign();
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  if (FWidget && (FParent || FWidget->isWindow())) FWidget->setVisible(value);
  // AlignControls passes over hidden controls, so the siblings take or give back the room.
  if (FAlign != alNone) RequestAlign();
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
}

void TControl::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  if (FWidget) FWidget->setEnabled(value);
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetCaption(const String& value) {
  if (value == FCaption) return;
  FCaption = value;
  TextChanged();
  Perform(CM_TEXTCHANGED);
}

void TControl::TextChanged() { UpdateAccessibleName(); }

namespace {
// A caption without its accelerator marks ("&Open" -> "Open", "&&" -> "&").
String StripAccelerators(const String& s) {
  String out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) == QLatin1Char('&')) {
      // Both characters of a pair are used up here and one is written; a single mark, also one at
      // the very end, is dropped. "A&&B &C" gives "A&B C".
      if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('&'))
        out += QLatin1Char('&');
      else
        continue;
      ++i;
      continue;
    }
    out += s.at(i);
  }
  return out;
}
}  // namespace

void TControl::UpdateAccessibleName() {
  if (!FWidget) return;
  // What the control shows; for one without a caption (a picture button)
  // what its hint says it does; its component name as the last resort.
  FWidget->setAccessibleName(!FCaption.isEmpty() ? StripAccelerators(FCaption)
                             : !FHint.isEmpty()  ? FHint
                                                 : Name());
  FWidget->setAccessibleDescription(FHint);
}

namespace {
bool EffectiveShowHint(const TControl* c) {
  // Climbs while the controls take the setting from their parent; the first one with a setting of
  // its own decides. Past the topmost control the application's setting counts, and without an
  // application hints show.
  for (; c; c = c->Parent())
    if (!c->ParentShowHint()) return c->ShowHint();
  return Application ? Application->ShowHint() : true;
}
}  // namespace

void TControl::SetHint(const String& value) {
  // There is no early return for an equal hint: SetShowHint and InsertControl pass the present
  // hint again so that the tool tip is worked out anew.
  FHint = value;
  if (FWidget) FWidget->setToolTip(EffectiveShowHint(this) ? value : String());
  UpdateAccessibleName();
}

void TControl::SetShowHint(bool value) {
  FShowHint = value;
  FParentShowHint = false;
  SetHint(FHint);
}

void TControl::SetColor(TColor value) {
  // Setting the colour the control already has leaves ParentColor as it is. A different one ends
  // the inheriting.
  if (value == FColor) return;
  FColor = value;
  FParentColor = false;
  ColorChanged();
}

void TControl::SetParentColor(bool value) {
  FParentColor = value;
  if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  // Without a parent the colour stays until InsertControl calls this again. In a TWinControl,
  // ColorChanged goes on to the children, so a new colour runs down the tree as far as ParentColor
  // is set.
  if (!FParentColor || !FParent) return;
  FColor = FParent->Color();
  ColorChanged();
}

void TControl::ColorChanged() {
  ApplyLook();
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentFont(bool value) {
  FParentFont = value;
  if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // Keeps the font's OnChange handler from taking the copy for a font set by hand, which would
  // clear FParentFont. FontChanged is then called once, after the whole font is copied.
  FInheritingFont = true;
  FFont->Assign(FParent->Font());
  FInheritingFont = false;
  FontChanged();
}

void TControl::FontChanged() {
  ApplyLook();
  Perform(CM_FONTCHANGED);
}

void TControl::ApplyLook() {
  if (!FWidget) return;
  FWidget->setFont(gfx::ToQFont(*FFont));
  // Starts from the widget's present palette, so roles not set below keep their values.
  QPalette pal = FWidget->palette();
  if (FColor != gfx::clNone && FColor != gfx::clDefault) {
    pal.setColor(QPalette::Window, ToQColor(FColor));
    // With clBtnFace the buttons keep the Button colour the palette already has.
    if (FColor != gfx::clBtnFace) pal.setColor(QPalette::Button, ToQColor(FColor));
  }
  const TColor fc = FFont->Color();
  if (fc != gfx::clNone && fc != gfx::clDefault) {
    // The disabled state keeps the style's greyed text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      pal.setColor(group, QPalette::WindowText, ToQColor(fc));
      pal.setColor(group, QPalette::ButtonText, ToQColor(fc));
      pal.setColor(group, QPalette::Text, ToQColor(fc));
    }
  }
  FWidget->setPalette(pal);
  // TControls that are not TWinControls have no FillsBackground, and their widget's setting is
  // left alone.
  if (auto* w = dynamic_cast<TWinControl*>(this))
    FWidget->setAutoFillBackground(w->FillsBackground);
  FWidget->update();
}

void TControl::SetCursor(TCursor value) {
  FCursor = value;
  if (!FWidget) return;
  QCursor registered;
  if (value == crDefault)
    FWidget->unsetCursor();
  else if (detail::RegisteredCursor(value, registered))
    FWidget->setCursor(registered);
  else
    FWidget->setCursor(ToQtCursor(value));
}

TCustomForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  // The topmost control is the form, if it is one: a form without a parent gives itself, and a
  // control in a tree not yet put on a form gives nullptr.
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

gfx::TPoint TControl::ClientToScreen(gfx::TPoint p) const {
  // Without a widget there is nothing to map by, so the point comes back unchanged.
  if (!FWidget) return p;
  const QPoint q = FWidget->mapToGlobal(QPoint(p.X, p.Y));
  return gfx::Point(q.x(), q.y());
}

gfx::TPoint TControl::ScreenToClient(gfx::TPoint p) const {
  if (!FWidget) return p;
  const QPoint q = FWidget->mapFromGlobal(QPoint(p.X, p.Y));
  return gfx::Point(q.x(), q.y());
}

void TControl::Invalidate() {
  // Asks for a paint that Qt does later, merging several requests into one. Repaint and Update
  // paint before they return.
  if (FWidget) FWidget->update();
}
void TControl::Repaint() {
  if (FWidget) FWidget->repaint();
}
void TControl::Update() {
  if (FWidget) FWidget->repaint();
}
void TControl::BringToFront() {
  if (FWidget) FWidget->raise();
  if (FParent) {
    auto& v = FParent->FControls;
    // The end of the parent's list is the front. The erase relies on the control being in that
    // list whenever FParent is set. The order also decides between aligned siblings at the same
    // position, as AlignControls sorts stably.
    v.erase(std::find(v.begin(), v.end(), this));
    v.push_back(this);
  }
}
void TControl::SendToBack() {
  if (FWidget) FWidget->lower();
  if (FParent) {
    auto& v = FParent->FControls;
    v.erase(std::find(v.begin(), v.end(), this));
    v.insert(v.begin(), this);
  }
}

std::intptr_t TControl::Perform(unsigned msg, std::intptr_t wparam, std::intptr_t lparam) {
  // Result starts at 0, which is what the caller gets when no handler sets it.
  TMessage m{msg, wparam, lparam, 0};
  FWindowProc(m);
  return m.Result;
}

void TControl::PostMessage(unsigned msg, std::intptr_t wparam, std::intptr_t lparam) {
  // A message is dropped when the control has no widget, or when the widget is gone before the
  // event loop gets to it. The destructor deletes the widget, so a queued message does not reach a
  // freed control.
  QPointer<QWidget> alive = FWidget;
  if (!alive) return;
  QMetaObject::invokeMethod(
      alive.data(),
      [this, alive, msg, wparam, lparam] {
        if (alive) SafeCall([&] { Perform(msg, wparam, lparam); });
      },
      Qt::QueuedConnection);
}

void TControl::SetWindowProc(TWndMethod proc) {
  // An empty procedure brings back the control's own WndProc, so FWindowProc can be called at any
  // time.
  FWindowProc = proc ? std::move(proc) : TWndMethod([this](TMessage& m) { WndProc(m); });
}

void TControl::WndProc(TMessage& message) { DefaultHandler(message); }

void TControl::DefaultHandler(TMessage& message) {
  // A message DispatchEvent made from a Qt event ends here, and HandleEvent gets the event itself,
  // not the message's numbers. FDefaultReached tells DispatchEvent that no procedure on the way
  // kept the message.
  if (IsEventMessage(message)) {
    FDefaultReached = true;
    FEventHandled = HandleEvent(FEvent);
    return;
  }
  switch (message.Msg) {
    case WM_SETTEXT:
      // LParam carries the address of a String, not of a character array, here and in WM_GETTEXT.
      if (message.LParam) SetCaption(*reinterpret_cast<const String*>(message.LParam));
      message.Result = 1;
      break;
    case WM_GETTEXT:
      if (message.LParam) *reinterpret_cast<String*>(message.LParam) = FCaption;
      // The length is returned even without a String to fill, so a caller can ask for it alone.
      message.Result = FCaption.size();
      break;
    default:
      break;
  }
}

namespace {

std::intptr_t MouseKeys(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  std::intptr_t k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

unsigned ButtonMessage(Qt::MouseButton b, unsigned left) {
  // The Windows button messages come in threes (down, up, double click) for left, right and middle
  // in turn. From WM_LBUTTONDOWN, 0x201, the right button's is 0x204 and the middle one's 0x207;
  // the same steps hold for up and double click.
  if (b == Qt::RightButton) return left + 3;
  if (b == Qt::MiddleButton) return left + 6;
  return left;
}

// The message a Qt event stands for; false for events without one.
bool MessageFromEvent(QEvent* e, const QWidget* w, TMessage& m) {
  switch (e->type()) {
    case QEvent::Move:
      m.Msg = WM_MOVE;
      m.LParam = MakeLParam(w->geometry().x(), w->geometry().y());
      return true;
    case QEvent::Resize:
      m.Msg = WM_SIZE;
      m.LParam = MakeLParam(w->width(), w->height());
      return true;
    case QEvent::FocusIn:
      m.Msg = WM_SETFOCUS;
      return true;
    case QEvent::FocusOut:
      m.Msg = WM_KILLFOCUS;
      return true;
    case QEvent::EnabledChange:
      m.Msg = WM_ENABLE;
      m.WParam = w->isEnabled() ? 1 : 0;
      return true;
    case QEvent::Paint:
      m.Msg = WM_PAINT;
      return true;
    case QEvent::Close:
      m.Msg = WM_CLOSE;
      return true;
    case QEvent::Enter:
      m.Msg = CM_MOUSEENTER;
      return true;
    case QEvent::Leave:
      m.Msg = CM_MOUSELEAVE;
      return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = me->position().toPoint();
      m.Msg = e->type() == QEvent::MouseMove          ? WM_MOUSEMOVE
              : e->type() == QEvent::MouseButtonPress ? ButtonMessage(me->button(), WM_LBUTTONDOWN)
              : e->type() == QEvent::MouseButtonRelease
                  ? ButtonMessage(me->button(), WM_LBUTTONUP)
                  : ButtonMessage(me->button(), WM_LBUTTONDBLCLK);
      m.WParam = MouseKeys(me->modifiers(), me->buttons());
      m.LParam = MakeLParam(p.x(), p.y());
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      m.Msg = e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
      // The number is 0 for a key VirtualKeyOf does not know. TWinControl::HandleEvent reads the
      // key from the event again, so changing WParam on the way does not change the key.
      m.WParam = VirtualKeyOf(ke->key());
      return true;
    }
    default:
      // The wheel and the context menu end up here: DispatchEvent gives them straight to
      // HandleEvent, and a procedure set by SetWindowProc does not see them.
      return false;
  }
}

}  // namespace

void TControl::Click() {
  // A handler replaces the action rather than adding to it; one that also wants the action must
  // execute it itself.
  if (OnClick.Assigned())
    OnClick(this);
  else if (FAction)
    FAction->Execute();
}

void TControl::SetAction(TAction* value) {
  if (value == FAction) return;
  if (FAction) FAction->RemoveClient(this);
  FAction = value;
  // Taking the action away leaves the caption, hint and states it gave.
  if (!FAction) return;
  FAction->AddClient(this);
  SetCaption(FAction->Caption());
  SetEnabled(FAction->Enabled());
  SetVisible(FAction->Visible());
  // An action without a hint does not wipe out the control's own.
  if (!FAction->Hint().isEmpty()) SetHint(FAction->Hint());
}

void TControl::SetPopupMenu(TPopupMenu* value) {
  if (value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = value;
  // Asks to be told when the menu is freed, so that Notification can clear the pointer. The old
  // menu's request was withdrawn above.
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TControl::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  // The base class has been told already; here the pointers are cleared before anything can use
  // the component that is going.
  if (component == FAction) FAction = nullptr;
  if (component == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::Resize() { OnResize(this); }

bool TControl::CanResize(int& newWidth, int& newHeight) {
  bool resize = true;
  OnCanResize(this, newWidth, newHeight, resize);
  // The handler may have written any number, so the sizes are brought back to 0 or more, as in
  // SetBounds.
  newWidth = std::max(newWidth, 0);
  newHeight = std::max(newHeight, 0);
  return resize;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, gfx::TPoint mousePos) {
  bool handled = false;
  OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

bool TControl::DispatchEvent(QEvent* event) {
  TMessage m;
  if (!FWidget || !MessageFromEvent(event, FWidget, m)) return HandleEvent(event);
  // A handler can set off another event before it returns, by resizing the control or running a
  // dialog. The inner call uses the same four fields, so Restore puts the outer event's values
  // back, also when an exception leaves this method.
  QEvent* savedEvent = FEvent;
  TMessage* savedMessage = FEventMessage;
  const bool savedReached = FDefaultReached, savedHandled = FEventHandled;
  FEvent = event;
  FEventMessage = &m;
  FDefaultReached = false;
  FEventHandled = false;
  struct Restore {
    TControl* C;
    QEvent* E;
    TMessage* M;
    bool R, H;
    ~Restore() {
      C->FEvent = E;
      C->FEventMessage = M;
      C->FDefaultReached = R;
      C->FEventHandled = H;
    }
  } restore{this, savedEvent, savedMessage, savedReached, savedHandled};
  FWindowProc(m);
  // Swallowed before the default handler: Qt does not see the event either.
  return !FDefaultReached || FEventHandled;
}

bool TControl::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::ContextMenu: {
      // Without a menu the event goes back to Qt, which may offer it to the parent widget.
      if (!FPopupMenu) break;
      const QPoint p = static_cast<QContextMenuEvent*>(event)->globalPos();
      FPopupMenu->SetPopupComponent(this);
      FPopupMenu->Popup(p.x(), p.y());
      return true;
    }
    case QEvent::Resize: {
      // Sizes set by SetBounds or by the correction below are already dealt with. What goes on
      // from here is a size that came from outside, such as the user pulling a window's edge.
      if (FSyncingGeometry || !FWidget) break;
      const QSize s = FWidget->size();
      if (s.width() != FWidth || s.height() != FHeight) {
        int width = s.width(), height = s.height();
        if (!CanResize(width, height)) {
          width = FWidth;
          height = FHeight;
        }
        if (width != s.width() || height != s.height()) {
          // The desktop resized the window: what the handler allowed wins.
          FSyncingGeometry = true;
          FWidget->resize(width, height);
          FSyncingGeometry = false;
        }
        // A refused resize ends here without OnResize. If a window 300 wide is pulled to 500 and
        // the handler allows 400, the widget goes back to 400, which is stored and reported once.
        if (width == FWidth && height == FHeight) break;
        FWidth = width;
        FHeight = height;
        Resize();
      }
      break;
    }
    case QEvent::Move:
      // The place of a child is set through its control. A window can be moved by the user, and is
      // read here in the same client-area coordinates that SetBounds writes.
      if (!FSyncingGeometry && FWidget && FWidget->isWindow()) {
        FLeft = FWidget->geometry().x();
        FTop = FWidget->geometry().y();
      }
      break;
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Set anew by each press, so pressing another button while the left one is held cancels the
      // click.
      FMouseDownInside = me->button() == Qt::LeftButton;
      MouseDown(MouseButtonOf(me->button()), ShiftStateOf(me->modifiers(), me->buttons()),
                me->position().toPoint().x(), me->position().toPoint().y());
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint p = me->position().toPoint();
      const bool pressedHere = FMouseDownInside;
      // Cleared before the handlers run. Qt sends a double click in place of a second press, so
      // the release after it finds false here, and a double click gives one Click and one
      // OnDblClick.
      FMouseDownInside = false;
      MouseUp(MouseButtonOf(me->button()), ShiftStateOf(me->modifiers(), me->buttons()), p.x(),
              p.y());
      // The click comes last: its handler may close the window and free this control.
      if (ClickOnMouseUp && pressedHere && me->button() == Qt::LeftButton &&
          ClientRect().Contains(gfx::Point(p.x(), p.y())))
        Click();
      break;
    }
    case QEvent::MouseButtonDblClick:
      OnDblClick(this);
      break;
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint p = me->position().toPoint();
      MouseMove(ShiftStateOf(me->modifiers(), me->buttons()), p.x(), p.y());
      break;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(event);
      const QPoint global = we->globalPosition().toPoint();
      // A wheel turned sideways reports its steps in x. The position passed on is in screen
      // pixels, unlike that of the other mouse handlers.
      const int delta = we->angleDelta().y() != 0 ? we->angleDelta().y() : we->angleDelta().x();
      if (DoMouseWheel(ShiftStateOf(we->modifiers(), we->buttons()), delta,
                       gfx::TPoint{global.x(), global.y()})) {
        we->accept();
        // When no handler took it, the event stays with the widget, which scrolls as Qt has it.
        return true;
      }
      break;
    }
    case QEvent::Enter:
      Perform(CM_MOUSEENTER);
      break;
    case QEvent::Leave:
      Perform(CM_MOUSELEAVE);
      break;
    default:
      break;
  }
  // False lets the widget do its own work too; the handlers above come in addition to it.
  return false;
}

// ------------------------------------------------------------- TWinControl --

RTL_CLASS_INFO(TWinControl, TControl)
void TWinControl::DescribeClass(rtl::TClassBuilder<TWinControl>& c) {
  c.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  c.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
  c.Property("OnEnter", &TWinControl::OnEnter);
  c.Property("OnExit", &TWinControl::OnExit);
  c.Property("OnKeyDown", &TWinControl::OnKeyDown);
  c.Property("OnKeyPress", &TWinControl::OnKeyPress);
  c.Property("OnKeyUp", &TWinControl::OnKeyUp);
}

TWinControl::TWinControl(rtl::TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children that outlive this control keep their widgets, parked.
  for (TControl* child : FControls) {
    child->FParent = nullptr;
    if (child->FWidget) {
      child->FWidget->hide();
      // Qt deletes child widgets with their parent, and ~TControl deletes this control's widget
      // right after this destructor. The list is walked without RemoveControl, which would change
      // it during the loop and lay out again each time.
      child->FWidget->setParent(nullptr);
    }
  }
  FControls.clear();
}

QWidget* TWinControl::ClientWidget() const { return Widget(); }

bool TWinControl::ContainsControl(const TControl* control) const {
  // The control itself counts as contained, so InsertControl also catches a direct loop.
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  if (control == this || (dynamic_cast<TWinControl*>(control) &&
                          static_cast<TWinControl*>(control)->ContainsControl(this)))
    throw rtl::EInvalidOperation(QStringLiteral("A control cannot contain its own parent"));
  // SetParent has taken the control out of its old parent by now. Called directly for a control
  // that still has one, this would leave it in two lists.
  FControls.push_back(control);
  // Set before the font, colour and hint below are passed on, as those read them through FParent.
  control->FParent = this;
  if (QWidget* w = control->Widget()) {
    w->setParent(ClientWidget());
    w->setGeometry(control->Left(), control->Top(), control->Width(), control->Height());
    // Qt hides a widget when its parent changes, so it has to be shown again.
    w->setVisible(control->Visible());
  }
  control->ParentFontChanged();
  control->ParentColorChanged();
  // Whether hints show may depend on the new parent, so the tool tip is set again.
  control->SetHint(control->Hint());
  Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(FControls.begin(), FControls.end(), control);
  // A control that is not a child here is ignored. ~TControl calls this too, when the control's
  // derived parts are already gone, so just its TControl part may be used.
  if (it == FControls.end()) return;
  FControls.erase(it);
  control->FParent = nullptr;
  if (QWidget* w = control->Widget()) {
    w->hide();
    w->setParent(nullptr);
  }
  Realign();
}

void TWinControl::ManualFloat(const gfx::TRect& rect, TWinControl* owner) {
  // Floating and having a parent exclude each other: the control leaves the parent's layout before
  // its widget becomes a window.
  if (Parent()) SetParent(nullptr);
  QWidget* w = Widget();
  if (!w) return;
  // As a tool window of the owner's window it stays above that window. Without an owner, or one
  // without a widget, it stands alone.
  QWidget* above = owner && owner->Widget() ? owner->Widget()->window() : nullptr;
  w->setParent(above, Qt::Tool);
  FFloating = true;
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  // SetBounds leaves the widget alone when the stored bounds already match, and a handler may
  // refuse the size, so the window's geometry is also set directly.
  w->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  if (Visible()) w->show();
}

void TWinControl::ManualDock(TWinControl* site) {
  if (FFloating) {
    FFloating = false;
    if (QWidget* w = Widget()) {
      w->hide();
      // Takes off the tool window flag, so that the widget can become an ordinary child when
      // SetParent puts it into the site.
      w->setParent(nullptr, Qt::Widget);
    }
  }
  SetParent(site);
  if (QWidget* w = Widget()) w->setVisible(Visible());
}

void TWinControl::EnableAlign() {
  // FAlignLock counts nested holds, and the call that brings it to 0 does the one layout put off
  // till then. A call without a hold does nothing.
  if (FAlignLock > 0 && --FAlignLock == 0) Realign();
}

void TWinControl::FlipChildren(bool allLevels) {
  const int width = ClientWidth();
  // SetAlign and SetBounds below each ask for a layout, which would move children not mirrored
  // yet. One layout follows at the end.
  DisableAlign();
  for (TControl* c : FControls) {
    switch (c->Align()) {
      case alLeft:
        c->SetAlign(alRight);
        break;
      case alRight:
        c->SetAlign(alLeft);
        break;
      default:
        break;
    }
    // Read after SetAlign, which has just given new anchors to a child that changed sides.
    TAnchors anchors = c->Anchors();
    const bool left = anchors.Contains(akLeft);
    // Children held at both sides or at neither look the same mirrored and keep their anchors.
    if (left != anchors.Contains(akRight)) {
      anchors.Exclude(left ? akLeft : akRight);
      anchors.Include(left ? akRight : akLeft);
      c->SetAnchors(anchors);
    }
    // The gap at the left becomes the gap at the right: in a width of 200, a child at 10 that is
    // 50 wide goes to 140. Aligned children keep their order too, since the one nearest the old
    // edge is now nearest the opposite one.
    c->SetBounds(width - c->Left() - c->Width(), c->Top(), c->Width(), c->Height());
    if (auto* w = dynamic_cast<TWinControl*>(c); w && allLevels) w->FlipChildren(true);
  }
  EnableAlign();
}

void TWinControl::Realign() {
  // A layout refused during loading is made up for by Loaded, and one refused under a hold by
  // EnableAlign.
  if (FAlignLock > 0 || FAligning || IsLoading()) return;
  gfx::TRect r = ClientRect();
  AdjustClientRect(r);
  FAligning = true;
  try {
    AlignControls(r);
  } catch (...) {
    FAligning = false;
    // The flag is cleared first, or this control would never lay out its children again.
    throw;
  }
  FAligning = false;
}

void TWinControl::AlignControls(gfx::TRect& r) {
  auto take = [&](TAlign align) {
    // A list of its own, so sorting leaves FControls, and with it the stacking order, as it is.
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->Align() == align && c->Visible()) list.push_back(c);
    // The present positions decide the order, from the edge inwards, so moving an aligned child
    // past its neighbour swaps the two. Bottom and right compare far edges, because those are what
    // lies nearest the side.
    std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop:
          return a->Top() < b->Top();
        case alBottom:
          return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft:
          return a->Left() < b->Left();
        case alRight:
          return a->Left() + a->Width() > b->Left() + b->Width();
        default:
          return false;
      }
    });
    return list;
  };
  // Each group takes its strip off what the ones before left. In 400 by 300, a top child 30 high
  // and a bottom one 20 high leave rows 30 to 280; a left child 100 wide then gets 0, 30 at 100 by
  // 250, and a client child 100, 30 at 300 by 250.
  for (TControl* c : take(alTop)) {
    c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
    // The height is read back after SetBounds, since the child's OnCanResize may have changed it.
    r.Top += c->Height();
  }
  for (TControl* c : take(alBottom)) {
    r.Bottom -= c->Height();
    c->SetBounds(r.Left, r.Bottom, r.Width(), c->Height());
  }
  for (TControl* c : take(alLeft)) {
    c->SetBounds(r.Left, r.Top, c->Width(), std::max(r.Height(), 0));
    r.Left += c->Width();
  }
  for (TControl* c : take(alRight)) {
    r.Right -= c->Width();
    c->SetBounds(r.Right, r.Top, c->Width(), std::max(r.Height(), 0));
  }
  // Several client children all get the same remaining area and lie on top of one another.
  for (TControl* c : take(alClient))
    c->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

void TWinControl::Resize() {
  // Anchored children keep their distance to the right and bottom edges.
  if (FLastWidth >= 0 && !IsLoading()) {
    const int dw = Width() - FLastWidth;
    const int dh = Height() - FLastHeight;
    // A child without akLeft asks for a layout in SetBounds; this holds it back until the loop is
    // done and Realign runs below.
    FAligning = true;
    for (TControl* c : FControls) {
      if (c->Align() != alNone) continue;
      const TAnchors a = c->Anchors();
      int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      // When the width goes from 300 to 340, a child held at the right moves by 40, one held at
      // both sides grows by 40, and one held at the left stays. Heights go the same way.
      if (a.Contains(akRight)) {
        if (a.Contains(akLeft))
          w += dw;
        else
          l += dw;
      }
      if (a.Contains(akBottom)) {
        if (a.Contains(akTop))
          h += dh;
        else
          t += dh;
      }
      c->SetBounds(l, t, w, h);
    }
    FAligning = false;
  }
  FLastWidth = Width();
  FLastHeight = Height();
  Realign();
  // Comes last, so that an OnResize handler finds the children in their new places.
  TControl::Resize();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // The loaded size is what later changes are measured from; with an older one, the first Resize
  // would shift the anchored children.
  FLastWidth = Width();
  FLastHeight = Height();
  Realign();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Each child decides by its own ParentFont, and one that takes the font passes it on to its
  // children in turn.
  for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* c : FControls) c->ParentColorChanged();
}

void TWinControl::SetTabStop(bool value) {
  FTabStop = value;
  // Without a tab stop the control can still get the focus by a click.
  if (Widget()) Widget()->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::Focused() const { return Widget() && Widget()->hasFocus(); }

bool TWinControl::CanFocus() const { return Showing() && Enabled(); }

void TWinControl::SetFocus() {
  // Raised for a hidden parent too, since CanFocus asks Showing. Callers that are not sure should
  // ask CanFocus first.
  if (!CanFocus())
    throw rtl::EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
  if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      OnEnter(this);
      break;
    case QEvent::FocusOut:
      OnExit(this);
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(event);
      rtl::Word key = VirtualKeyOf(ke->key());
      const TShiftState shift = ShiftStateOf(ke->modifiers(), Qt::NoButton);
      const bool down = event->type() == QEvent::KeyPress;
      if (key != 0) {
        if (down)
          KeyDown(key, shift);
        else
          KeyUp(key, shift);
        // A handler swallows the key by setting it to 0. Returning here keeps it from the widget,
        // and OnKeyPress is not called either.
        if (key == 0) return true;
      }
      // Characters come with the press alone, and from the event's text, so keys VirtualKeyOf does
      // not know are offered too. A null character swallows the key in the same way.
      if (down && !ke->text().isEmpty() && OnKeyPress.Assigned()) {
        QChar ch = ke->text().at(0);
        OnKeyPress(this, ch);
        if (ch.isNull()) return true;
      }
      break;
    }
    default:
      break;
  }
  return TControl::HandleEvent(event);
}

void TWinControl::KeyDown(rtl::Word& key, TShiftState shift) { OnKeyDown(this, key, shift); }

void TWinControl::KeyUp(rtl::Word& key, TShiftState shift) { OnKeyUp(this, key, shift); }

// --------------------------------------------------------- painted controls --

RTL_CLASS_INFO(TGraphicControl, TControl)
void TGraphicControl::DescribeClass(rtl::TClassBuilder<TGraphicControl>&) {}

TGraphicControl::TGraphicControl(rtl::TComponent* owner) : TControl(owner) {
  // No window of their own to click: a left press and release over them clicks.
  ClickOnMouseUp = true;
}
TGraphicControl::~TGraphicControl() = default;

namespace detail {
bool PaintThroughCanvas(TControl* control, QWidget* w, gfx::TCanvas*& slot,
                        const std::function<void()>& paint) {
  // Works just inside a paint event, where Qt allows painting on a widget. The canvas draws
  // through this painter and is declared after it, so that it is destroyed first.
  QPainter p(w);
  gfx::TQtCanvas canvas(&p, control->ClientRect());
  canvas.Font()->Assign(control->Font());
  canvas.Brush()->SetColor(control->Color());
  // Paint reaches the canvas through this pointer, which is valid during the call below and reset
  // on both ways out, as the canvas dies with this function.
  slot = &canvas;
  try {
    paint();
  } catch (...) {
    slot = nullptr;
    throw;
  }
  slot = nullptr;
  // True keeps Qt's own painting of the widget from running over what was drawn.
  return true;
}
}  // namespace detail

bool TGraphicControl::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::Paint && Widget())
    return detail::PaintThroughCanvas(this, Widget(), FCanvas, [this] { Paint(); });
  return TControl::HandleEvent(event);
}

RTL_DEFINE_ENUM(TScrollBarKind, "sbHorizontal", "sbVertical")

RTL_CLASS_INFO(TControlScrollBar, rtl::TPersistent)
void TControlScrollBar::DescribeClass(rtl::TClassBuilder<TControlScrollBar>& c) {
  c.Property("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement)
      .Default(8);
  c.Property("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
  c.Property("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
  c.Property("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
}

TControlScrollBar::TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind)
    : FControl(control), FKind(kind) {}

void TControlScrollBar::Assign(rtl::TPersistent* source) {
  auto* other = dynamic_cast<TControlScrollBar*>(source);
  // A source of another class is left to the base class.
  if (!other) {
    rtl::TPersistent::Assign(source);
    return;
  }
  FIncrement = other->FIncrement;
  FRange = other->FRange;
  FVisible = other->FVisible;
  FControl->Realign();
  // Comes after the range and the layout, because a QScrollBar cuts its value to the range it has
  // at that moment.
  SetPosition(other->Position());
}

QScrollBar* TControlScrollBar::Bar() const { return FControl->ScrollBarWidget(FKind); }

void TControlScrollBar::SetIncrement(int value) {
  FIncrement = std::max(1, value);
  FControl->Realign();
}

int TControlScrollBar::Position() const {
  QScrollBar* bar = Bar();
  // The widget's value wins, as the user may have scrolled. FPosition answers while there is no
  // scroll bar widget.
  return bar ? bar->value() : FPosition;
}

void TControlScrollBar::SetPosition(int value) {
  // Stored even when a widget takes it, which may cut it to its range; Position then gives the cut
  // value.
  FPosition = std::max(0, value);
  if (QScrollBar* bar = Bar()) bar->setValue(FPosition);
}

// The larger of the range set and what the control reports: with 500 set and an extent of 800 this
// gives 800, so reading it back need not give what SetRange stored.
int TControlScrollBar::Range() const { return std::max(FRange, FControl->ScrollExtent(FKind)); }

void TControlScrollBar::SetRange(int value) {
  FRange = std::max(0, value);
  FControl->Realign();
}

void TControlScrollBar::SetVisible(bool value) {
  FVisible = value;
  FControl->Realign();
}

RTL_CLASS_INFO(TScrollingWinControl, TWinControl)
void TScrollingWinControl::DescribeClass(rtl::TClassBuilder<TScrollingWinControl>& c) {
  c.Property("HorzScrollBar", &TScrollingWinControl::HorzScrollBar,
             &TScrollingWinControl::SetHorzScrollBar);
  c.Property("VertScrollBar", &TScrollingWinControl::VertScrollBar,
             &TScrollingWinControl::SetVertScrollBar);
}

TScrollingWinControl::TScrollingWinControl(rtl::TComponent* owner)
    : TWinControl(owner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

RTL_CLASS_INFO(TCustomControl, TWinControl)
void TCustomControl::DescribeClass(rtl::TClassBuilder<TCustomControl>&) {}

TCustomControl::TCustomControl(rtl::TComponent* owner) : TWinControl(owner) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {
  // FCanvas is set just while HandleEvent paints, so Paint must not be called directly; Invalidate
  // or Repaint leads to it.
  FCanvas->Brush()->SetColor(Color());
  FCanvas->FillRect(ClientRect());
}

bool TCustomControl::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::Paint && Widget())
    return detail::PaintThroughCanvas(this, Widget(), FCanvas, [this] { Paint(); });
  return TWinControl::HandleEvent(event);
}

}  // namespace ui
