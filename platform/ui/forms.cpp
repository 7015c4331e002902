/*
 * Implements top-level windows over Qt widgets, from loading the description to deferred freeing.
 * Construction makes a hidden window and registers it with Screen; InitForm then fills it from its
 * description and runs the create event. Becoming visible, closing and running modally all pass
 * through SetVisible, CloseQuery and DoClose, where events and hooks fire in a fixed order. Flags
 * on the form keep the create and destroy steps to one run each and stop Close from nesting.
 * Destruction has two stages, because handlers in a form subclass can run only while the object is
 * still whole.
 */
#include "platform/ui/forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/objecthandle.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/formloader.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtglue.h"
#include "platform/ui/stdctrls.h"

namespace ui {

// The names stand in the order of the enumerators in forms.h; a new value goes into both lists at
// the same place.
RTL_DEFINE_ENUM(TCloseAction, "caNone", "caHide", "caFree", "caMinimize")
RTL_DEFINE_ENUM(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
RTL_DEFINE_ENUM(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                "bsSizeToolWin")
RTL_DEFINE_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
RTL_DEFINE_ENUM(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")

const rtl::TTypeInfo* TypeInfoModalResult() {
  static const rtl::TTypeInfo* info = rtl::MakeAliasTypeInfo(
      QStringLiteral("TModalResult"), rtl::TypeInfoInteger(), QStringLiteral("Forms"));
  return info;
}

// A variable that is set but empty counts as unset. The fallback needs the application object to
// exist, since Qt derives the program's folder from it.
String FormsFolder() {
  const QByteArray env = qgetenv("KORVI_FORMS_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("forms"));
}

RTL_CLASS_INFO(TDataModule, rtl::TComponent)
void TDataModule::DescribeClass(rtl::TClassBuilder<TDataModule>&) {}

RTL_CLASS_INFO(TCustomForm, TScrollingWinControl)
void TCustomForm::DescribeClass(rtl::TClassBuilder<TCustomForm>& c) {
  // The Default values below repeat the initial values of the fields in forms.h, so change both
  // together.
  c.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  c.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
      .Default(bsSizeable);
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
  // A pointer to a virtual member dispatches at run time, so a form answers with its own override,
  // which returns Height().
  c.Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).Stored(false);
  c.Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).Stored(false);
  c.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  c.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  c.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  // The setter drops its value, so a description may name this property without effect.
  c.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
      .Stored(false);
  c.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition)
      .Default(poDefaultPosOnly);
  c.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState)
      .Default(wsNormal);
  c.Property("OnActivate", &TCustomForm::OnActivate);
  c.Property("OnClose", &TCustomForm::OnClose);
  c.Property("OnCloseQuery", &TCustomForm::OnCloseQuery);
  c.Property("OnCreate", &TCustomForm::OnCreate);
  c.Property("OnDeactivate", &TCustomForm::OnDeactivate);
  c.Property("OnDestroy", &TCustomForm::OnDestroy);
  c.Property("OnHide", &TCustomForm::OnHide);
  c.Property("OnShow", &TCustomForm::OnShow);
  c.Property("OnPaint", &TCustomForm::OnPaint);
}

TCustomForm::TCustomForm(rtl::TComponent* owner) : TScrollingWinControl(owner) {
  FillsBackground = true;
  // The qualified call bypasses this class's SetVisible, so no placement, hook or OnHide runs
  // during construction.
  TControl::SetVisible(false);
  SetBounds(0, 0, 320, 240);
  auto* w = new QWidget(nullptr, Qt::Window);
  // The widget must survive a window close: the form may be shown again, and its lifetime is not
  // tied to closing.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  SetWidget(w);
  if (Screen) Screen->FForms.push_back(this);
}

void FormsBeforeDestruction(rtl::TComponent* owner) {
  for (int i = owner->ComponentCount() - 1; i >= 0; --i)
    if (auto* f = dynamic_cast<TCustomForm*>(owner->Components(i))) f->BeforeDestruction();
}

void TCustomForm::BeforeDestruction() {
  // A form whose OnCreate stage was never reached gets no OnDestroy. Setting the flag before any
  // handler runs makes a nested call return at once.
  if (!FCreated || FDestroyed) return;
  FDestroyed = true;
  FormsBeforeDestruction(this);
  try {
    RunHooks(fhDestroy);
    DoDestroy();
  } catch (...) {
    // The exception stops here, so a failing handler can't prevent the deletion that follows or
    // escape from the destructor.
    HandleCurrentException(this);
  }
}

int TCustomForm::AddHook(TFormHookKind kind, TFormHook hook) {
  // Ids count up from 1 and are not reused, so removing an old id again can't hit a newer hook.
  FHooks.push_back(Hook{FNextHookId, kind, std::move(hook)});
  return FNextHookId++;
}

void TCustomForm::RemoveHook(int id) {
  FHooks.erase(
      std::remove_if(FHooks.begin(), FHooks.end(), [id](const Hook& h) { return h.Id == id; }),
      FHooks.end());
}

void TCustomForm::RunHooks(TFormHookKind kind) {
  // Because of the copy, a hook removed during this pass still runs if its turn has not come, and
  // one added now waits for the next pass.
  const std::vector<Hook> hooks = FHooks;  // a hook may remove itself
  for (const Hook& h : hooks)
    if (h.Kind == kind && h.Fn) h.Fn(this);
}

void TCustomForm::Free() {
  BeforeDestruction();
  delete this;
}

TCustomForm::~TCustomForm() {
  FormsBeforeDestruction(this);
  // Only a handler that does not live in this (half-destroyed) form can run now.
  if (!FDestroyed && OnDestroy.Method().Data == this) FDestroyed = true;
  BeforeDestruction();
  // Owned components go while this object is still a TCustomForm, so a removal notice still
  // reaches its Notification and FMenu can be cleared.
  Destroying();
  DestroyComponents();
  if (Screen) {
    auto& v = Screen->FForms;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  if (Application) Application->FormDestroyed(this);
}

void TCustomForm::InitForm(const String& name) {
  // Loading comes first because OnCreate itself is bound by the description. If loading raises,
  // FCreated stays false and no OnDestroy will run either.
  LoadFormFile(this, FormFile(name));
  EnsureCreated();
}

void TCustomForm::EnsureCreated() {
  if (FCreated) return;
  // Set before the handler runs, so a nested call does nothing and a form whose OnCreate failed
  // still gets its OnDestroy.
  FCreated = true;
  try {
    DoCreate();
  } catch (...) {
    HandleCurrentException(this);
  }
}

void TCustomForm::DoCreate() { OnCreate(this); }
void TCustomForm::DoDestroy() { OnDestroy(this); }
void TCustomForm::DoShow() { OnShow(this); }
void TCustomForm::DoHide() { OnHide(this); }
void TCustomForm::DoClose(TCloseAction& action) { OnClose(this, action); }

void TCustomForm::TextChanged() {
  if (Widget()) Widget()->setWindowTitle(Caption());
  TWinControl::TextChanged();
}

void TCustomForm::PlaceOnScreen() {
  QWidget* w = Widget();
  if (!w) return;
  // Stays invalid for the positions not handled below, which leaves the bounds as they are.
  QRect area;
  if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
    if (const QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
  } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
    TCustomForm* ref = FPosition == poOwnerFormCenter
                           ? dynamic_cast<TCustomForm*>(Owner())
                           : (Application ? Application->MainForm() : nullptr);
    if (ref && ref != this && ref->Widget())
      area = ref->Widget()->geometry();
    else if (const QScreen* s = QGuiApplication::primaryScreen())
      area = s->availableGeometry();
  }
  // Centres on the area, including its offset: a 320 by 240 form over one at (100, 50) sized 800
  // by 600 lands at x = 100 + 480 / 2 = 340, y = 50 + 360 / 2 = 230.
  if (area.isValid())
    SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2,
              Width(), Height());
}

void TCustomForm::SetVisible(bool value) {
  if (value == Visible()) return;
  if (value && !FShownOnce) {
    // Set first so that a hook changing visibility can't start the first-show steps again. Hooks
    // run after placement and can therefore override the position.
    FShownOnce = true;
    PlaceOnScreen();
    RunHooks(fhBeforeFirstShow);
  }
  TWinControl::SetVisible(value);
  if (value) {
    Realign();
    DoShow();
  } else {
    DoHide();
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::BringToFront() {
  if (Widget()) {
    Widget()->raise();
    Widget()->activateWindow();
  }
}

bool TCustomForm::Active() const { return Widget() && Widget()->isActiveWindow(); }

bool TCustomForm::CloseQuery() {
  // Without a handler the answer stays true. Hooks run only after consent, so a refused close
  // doesn't reach them.
  bool canClose = true;
  OnCloseQuery(this, canClose);
  if (canClose) RunHooks(fhCloseAllowed);
  return canClose;
}

void TCustomForm::Close() {
  if (FClosing) return;
  FClosing = true;
  // Clears the flag on every way out, exceptions included. It writes to the form at exit, which is
  // why caFree below goes through Release and its queued deletion.
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FClosing};
  if (FModal) {
    // A result already chosen is kept; otherwise closing the window counts as cancelling.
    if (FModalResult == mrNone) FModalResult = mrCancel;
    return;  // ShowModal's loop closes the form
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // For the main form, any action except caNone means hide and terminate, even caFree or
  // caMinimize.
  if (Application && Application->MainForm() == this) {
    Hide();
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

// OnHide runs at once, the deletion later. After two calls in a row the second queued one finds no
// form behind the handle.
void TCustomForm::Release() {
  Hide();
  // Freed after the current event, if still alive then. The handle names
  // this form alone: once its owner has freed it, a form made later in the
  // same memory is not taken for it.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [handle = rtl::HandleOfObject(this)] {
        if (!Screen) return;
        if (auto* form = dynamic_cast<TCustomForm*>(rtl::ObjectOfHandle(handle))) form->Free();
      },
      Qt::QueuedConnection);
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || FModal)
    throw rtl::EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  FModal = true;
  FModalResult = mrNone;
  // Set before showing, since Qt applies a changed modality only when the window is next shown.
  if (Widget()) Widget()->setWindowModality(Qt::ApplicationModal);
  Show();
  TModalResult result = mrNone;
  try {
    for (;;) {
      // Waits until a result is set, the form is hidden or the application ends. With mrOk set,
      // the loop stops, CloseQuery and DoClose are asked, and 1 is returned.
      while (FModalResult == mrNone && Visible() && !(Application && Application->Terminated())) {
        if (Application)
          Application->HandleMessage();
        else
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      }
      if (FModalResult == mrNone) break;  // hidden or terminated
      bool closing = CloseQuery();
      TCloseAction action = caHide;
      if (closing) DoClose(action);
      // Any action but caNone just ends the loop; the form is hidden, not freed, and stays with
      // the caller.
      if (closing && action != caNone) break;
      // The close was refused, so the result is cleared; otherwise the wait above would end
      // immediately.
      FModalResult = mrNone;
    }
  } catch (...) {
    EndModal();
    throw;
  }
  result = FModalResult == mrNone ? mrCancel : FModalResult;
  EndModal();
  return result;
}

void TCustomForm::EndModal() {
  FModal = false;
  // Hidden while still modal, so the toolkit takes the window off its list
  // of modal windows and unblocks the others; only then is the modality
  // cleared.
  Hide();
  if (Widget()) Widget()->setWindowModality(Qt::NonModal);
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  FFormStyle = value;
  if (Widget()) Widget()->setWindowFlag(Qt::WindowStaysOnTopHint, value == fsStayOnTop);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  FBorderStyle = value;
  QWidget* w = Widget();
  if (!w) return;
  // The flags are rebuilt from nothing, so stay-on-top has to be added again. bsSingle and
  // bsSizeable both keep the plain window type.
  Qt::WindowFlags flags = Qt::Window;
  if (value == bsDialog)
    flags = Qt::Dialog;
  else if (value == bsToolWindow || value == bsSizeToolWin)
    flags = Qt::Tool;
  if (value == bsNone) flags |= Qt::FramelessWindowHint;
  if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  const bool shown = w->isVisible();
  w->setWindowFlags(flags);
  // Qt hides a window when its flags change.
  if (shown) w->show();
}

TWindowState TCustomForm::WindowState() const {
  if (!Widget()) return FWindowState;
  const Qt::WindowStates s = Widget()->windowState();
  // Tested first because a maximised window that is minimised carries both flags; it reports
  // wsMinimized.
  if (s & Qt::WindowMinimized) return wsMinimized;
  if (s & Qt::WindowMaximized) return wsMaximized;
  return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState value) {
  FWindowState = value;
  if (!Widget()) return;
  Widget()->setWindowState(value == wsMinimized   ? Qt::WindowMinimized
                           : value == wsMaximized ? Qt::WindowMaximized
                                                  : Qt::WindowNoState);
}

void TCustomForm::SetActiveControl(TWinControl* value) {
  FActiveControl = value;
  // On a hidden form the control is only remembered.
  if (value && Visible() && value->CanFocus()) value->SetFocus();
}

void TCustomForm::DefaultHandler(TMessage& message) {
  if (!IsEventMessage(message) && message.Msg == WM_CLOSE) {
    Close();
    return;
  }
  if (!IsEventMessage(message) && message.Msg == CM_RELEASE) {
    Release();
    return;
  }
  TWinControl::DefaultHandler(message);
}

bool TCustomForm::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Close:
      // Ignoring the event keeps Qt from hiding the window itself; Close and its handlers decide.
      event->ignore();
      Close();
      return true;
    case QEvent::KeyPress: {
      // Enter and Escape the focused control left alone press the form's
      // default and cancel buttons.
      const int key = static_cast<QKeyEvent*>(event)->key();
      const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
      if (!enter && key != Qt::Key_Escape) break;
      // The first match in component order wins; hidden or disabled buttons are passed over.
      // Without a match the key goes on to the inherited handler.
      for (int i = 0; i < ComponentCount(); ++i) {
        auto* b = dynamic_cast<TButton*>(Components(i));
        if (b && (enter ? b->Default() : b->Cancel()) && b->Showing() && b->Enabled()) {
          b->Click();
          return true;
        }
      }
      break;
    }
    case QEvent::WindowActivate:
      OnActivate(this);
      break;
    case QEvent::Paint:
      if (OnPaint.Assigned() && Widget())
        return detail::PaintThroughCanvas(this, Widget(), FCanvas, [this] { OnPaint(this); });
      break;
    case QEvent::WindowDeactivate:
      OnDeactivate(this);
      break;
    default:
      break;
  }
  return TWinControl::HandleEvent(event);
}

void TCustomForm::SetMenu(TMainMenu* value) {
  if (value == FMenu) return;
  if (FMenu) {
    FMenu->AttachTo(nullptr);
    FMenu->RemoveFreeNotification(this);
  }
  FMenu = value;
  if (FMenu) {
    // Asks to be told when the menu is freed, so Notification can clear the pointer.
    FMenu->FreeNotification(this);
    FMenu->AttachTo(Widget());
  }
  Realign();
}

void TCustomForm::AdjustClientRect(gfx::TRect& rect) const {
  QWidget* bar = FMenu ? FMenu->BarWidget() : nullptr;
  if (!bar) return;
  const int height = bar->sizeHint().height();
  // Also positions the bar, across the full width at the top. A 24 pixel bar moves rect.Top from 0
  // to 24, so aligned controls start below it.
  bar->setGeometry(0, 0, Width(), height);
  rect.Top += height;
}

void TCustomForm::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == rtl::opRemove && component == FMenu) {
    // The menu is already going away, so it is only forgotten, not detached; Realign then gives
    // its space back to the controls.
    FMenu = nullptr;
    Realign();
  }
}

RTL_CLASS_INFO(TForm, TCustomForm)
void TForm::DescribeClass(rtl::TClassBuilder<TForm>&) {}

TForm::TForm(rtl::TComponent* owner) : TCustomForm(owner) {}

}  // namespace ui
