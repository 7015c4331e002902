// Forms: top-level windows with their life cycle.
//
//   constructor      the form subclass's constructor ends with
//                    InitForm("name"): its window description
//                    (forms/name.form) is loaded, components created and
//                    bound to the form's fields and methods, then OnCreate
//   Show / first show  OnShow each time the form becomes visible
//   Close            OnCloseQuery may refuse; OnClose chooses the action
//                    (hide, free, minimise, none); closing the main form
//                    ends the application
//   destruction      OnDestroy runs before any destructor: when the owner
//                    (application or form) frees its forms, on Release, and
//                    through Free / TFormDeleter. A form deleted directly
//                    runs OnDestroy only for a handler of another object
//                    (the form's own methods are gone by then).
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/uifwd.h"

namespace ui {

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
const rtl::TTypeInfo* RtlTypeInfo(TCloseAction*);
const rtl::TTypeInfo* RtlTypeInfo(TFormStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TFormBorderStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TPosition*);
const rtl::TTypeInfo* RtlTypeInfo(TWindowState*);

using TModalResult = int;
// The alias ModalResult properties are published with.
const rtl::TTypeInfo* TypeInfoModalResult();
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9, mrTryAgain = 10,
                       mrContinue = 11, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

// Moments other components (a form-state storage) follow without taking the
// form's own events: before the first show (before OnShow), when a close was
// asked and allowed (after OnCloseQuery), and before OnDestroy.
enum TFormHookKind { fhBeforeFirstShow, fhCloseAllowed, fhDestroy };
using TFormHook = std::function<void(TCustomForm* Form)>;

using TCloseEvent = rtl::TEvent<void(rtl::TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = rtl::TEvent<void(rtl::TObject* Sender, bool& CanClose)>;

class TCustomForm : public TScrollingWinControl {
  RTL_CLASS(TCustomForm)
 public:
  explicit TCustomForm(rtl::TComponent* owner);
  ~TCustomForm() override;

  // Loads the window description `name` (a file name, or a name looked up as
  // forms/<name>.form, see FormsFolder) and runs OnCreate. Descendants call
  // it at the end of their constructor.
  void InitForm(const String& name);
  // Runs OnCreate once, if InitForm did not.
  void EnsureCreated();
  bool Created() const { return FCreated; }

  void Show();
  void Close();
  // Frees the form once the current event has been handled.
  void Release();
  // Runs OnDestroy (once); then the form may be deleted.
  void BeforeDestruction();
  // BeforeDestruction, then delete.
  void Free();
  // Shows the form modally; returns the ModalResult that ended it.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  bool Modal() const { return FModal; }
  bool Active() const;
  void BringToFront();

  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value) { FPosition = value; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState value);
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  // The menu bar shown above the client area (nullptr: none).
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* value);
  int PixelsPerInch() const { return gfx::ScreenPixelsPerInch; }
  void SetPixelsPerInch(int) {}
  // The client area: the whole window on this platform (frames are the
  // desktop's).
  int ClientWidth() const override { return Width(); }
  int ClientHeight() const override { return Height(); }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  // Paints the form's own surface through Canvas, which is there only
  // while OnPaint runs.
  TNotifyEvent OnPaint;
  gfx::TCanvas* Canvas() const { return FCanvas; }
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  virtual bool CloseQuery();

  // Adds a hook; the id removes it again.
  int AddHook(TFormHookKind kind, TFormHook hook);
  void RemoveHook(int id);

 protected:
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  bool HandleEvent(QEvent* event) override;
  void DefaultHandler(TMessage& message) override;
  void AdjustClientRect(gfx::TRect& rect) const override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void SetVisible(bool value) override;
  void TextChanged() override;

 private:
  void PlaceOnScreen();
  void EndModal();
  void RunHooks(TFormHookKind kind);
  struct Hook {
    int Id;
    TFormHookKind Kind;
    TFormHook Fn;
  };
  std::vector<Hook> FHooks;
  int FNextHookId = 1;
  bool FCreated = false;
  bool FDestroyed = false;
  bool FShownOnce = false;
  bool FModal = false;
  bool FClosing = false;
  TModalResult FModalResult = mrNone;
  TFormStyle FFormStyle = fsNormal;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDefaultPosOnly;
  TWindowState FWindowState = wsNormal;
  gfx::TCanvas* FCanvas = nullptr;
  TWinControl* FActiveControl = nullptr;
  TMainMenu* FMenu = nullptr;
  bool FKeyPreview = false;
};

// For std::unique_ptr<SomeForm, TFormDeleter>.
struct TFormDeleter {
  void operator()(TCustomForm* form) const { form->Free(); }
};

// Runs BeforeDestruction of the forms `owner` owns (before it frees them).
void FormsBeforeDestruction(rtl::TComponent* owner);

// A container of non-visual components (datasets, dialogs) that scripts
// and window descriptions name like a form.
class TDataModule : public rtl::TComponent {
  RTL_CLASS(TDataModule)
 public:
  using rtl::TComponent::TComponent;
};

class TForm : public TCustomForm {
  RTL_CLASS(TForm)
 public:
  explicit TForm(rtl::TComponent* owner);
};

// The folder holding window descriptions: $KORVI_FORMS_DIR when set, else
// "forms" beside the program.
String FormsFolder();

}  // namespace ui
