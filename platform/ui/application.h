// The application object: the message loop, the error box that every
// exception escaping an event ends in, and the screen's cursor.
//
// Every place Qt calls into our code (events, paints, timers, signals) runs
// inside a guard that hands an exception to Application->HandleException, so
// no exception ever crosses Qt's event loop and the program keeps running.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/ui/controls.h"
#include "platform/ui/uifwd.h"

namespace rtl {
class Exception;
}

namespace ui {

using TExceptionEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::Exception& E)>;

class TApplication : public rtl::TComponent {
  RTL_CLASS(TApplication)
 public:
  // Starts Qt's widget application (one per process) and registers the
  // control classes (RegisterControls). The application owns the forms
  // created through CreateForm.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  void Initialize() {}
  // Creates a form owned by the application; the first one becomes the main
  // form. The form's constructor loads its window description.
  template <class T>
  T* CreateForm(T** reference = nullptr);
  // Shows the main form and runs the message loop until Terminate or the
  // main form closes.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles every pending message, then returns; may be called from an event
  // handler (re-entrantly).
  void ProcessMessages();
  // Minimizes every shown window of the program; Restore brings each back
  // as it was (a maximized window maximized again).
  void Minimize();
  void Restore();
  // Waits for at least one message and handles it.
  void HandleMessage();

  // Handles the exception being caught: EAbort is silent; otherwise
  // OnException when assigned, else ShowException. Call it from a catch block.
  void HandleException(rtl::TObject* sender);
  void ShowException(const rtl::Exception& e);

  TCustomForm* MainForm() const { return FMainForm; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value);
  // The title message boxes carry: Title, else the main form's caption,
  // else the executable's name.
  String ShownTitle() const;
  String ExeName() const;
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }
  // The main form is the window the desktop's task bar shows (every form is
  // a top-level window here, so this only records the choice).
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool value) { FMainFormOnTaskBar = value; }

  TExceptionEvent OnException;

  // Forms created through CreateForm report here once created.
  void FormCreated(TCustomForm* form);
  void FormDestroyed(TCustomForm* form);

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  TCustomForm* FMainForm = nullptr;
  String FTitle;
  bool FTerminated = false;
  bool FShowHint = true;
  bool FMainFormOnTaskBar = false;
};

// The application object; nullptr before it is made and after it is gone.
extern TApplication* Application;

// Cursor and the forms on screen.
class TScreen : public rtl::TComponent {
  RTL_CLASS(TScreen)
 public:
  explicit TScreen(rtl::TComponent* owner);
  ~TScreen() override;
  // crHourGlass (or any non-default shape) over the whole application.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  int Width() const;
  int Height() const;
  int PixelsPerInch() const { return gfx::ScreenPixelsPerInch; }
  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int index) const { return FForms.at(size_t(index)); }
  TCustomForm* ActiveForm() const;
  // The monitors of the desktop and their bounds (screen pixels); the
  // monitor a control's window is on (the first when it is on none).
  int MonitorCount() const;
  gfx::TRect MonitorBounds(int index) const;
  int MonitorOf(const TControl* control) const;

 private:
  friend class TCustomForm;
  TCursor FCursor = crDefault;
  std::vector<TCustomForm*> FForms;
};

extern TScreen* Screen;

// Shows the hourglass while it lives.
class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  TCursor FSaved;
};

// What the error box does, replaceable (tests record the message instead of
// showing a modal box). Returns the previous hook; an empty hook restores
// the box.
using TErrorBoxHook = std::function<void(const String& title, const String& message)>;
TErrorBoxHook SetErrorBoxHook(TErrorBoxHook hook);

// Runs `f`, handing any exception to the application (or, without one, to
// standard error). Every call from Qt into control code goes through here.
void SafeCall(const std::function<void()>& f);
// The catch-all part of SafeCall, for use inside a catch (...) block.
void HandleCurrentException(rtl::TObject* sender = nullptr);

template <class T>
T* TApplication::CreateForm(T** reference) {
  auto* form = new T(this);  // owned by the application
  if (reference) *reference = form;
  FormCreated(form);
  return form;
}

}  // namespace ui
