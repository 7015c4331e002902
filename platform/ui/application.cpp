#include "platform/ui/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <new>

#include "platform/graphics/fonts.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/thread.h"
#include "platform/ui/forms.h"
#include "platform/ui/qtglue.h"

namespace ui {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

TErrorBoxHook& ErrorBoxHook() {
  static TErrorBoxHook hook;
  return hook;
}

// Qt's widget application with the last line of defence: an exception that
// escapes any event handler Qt calls is handed to the application object.
class TQtApplication : public QApplication {
 public:
  TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      HandleCurrentException();
      return false;
    }
  }
};

}  // namespace

TErrorBoxHook SetErrorBoxHook(TErrorBoxHook hook) {
  TErrorBoxHook old = std::move(ErrorBoxHook());
  ErrorBoxHook() = std::move(hook);
  return old;
}

void HandleCurrentException(rtl::TObject* sender) {
  try {
    if (Application) {
      Application->HandleException(sender);
      return;
    }
    try {
      throw;
    } catch (const rtl::EAbort&) {
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "Unknown exception\n");
    }
  } catch (...) {
    // The handler itself failed; nothing may leave the event boundary.
    std::fprintf(stderr, "Exception in the exception handler\n");
  }
}

void SafeCall(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    HandleCurrentException();
  }
}

// ------------------------------------------------------------ TApplication --

struct TApplication::Impl {
  std::unique_ptr<TQtApplication> Qt;
  bool OwnsQt = false;
};

RTL_CLASS_INFO(TApplication, rtl::TComponent)
void TApplication::DescribeClass(rtl::TClassBuilder<TApplication>& c) {
  c.Property("Title", &TApplication::Title, &TApplication::SetTitle);
  c.Property("MainFormOnTaskBar", &TApplication::MainFormOnTaskBar,
             &TApplication::SetMainFormOnTaskBar)
      .Default(false);
  c.Property("ShowHint", &TApplication::ShowHint, &TApplication::SetShowHint).Default(true);
  c.Property("OnException", &TApplication::OnException);
}

TApplication::TApplication(int& argc, char** argv)
    : rtl::TComponent(nullptr), D(std::make_unique<Impl>()) {
  if (Application)
    throw rtl::EInvalidOperation(QStringLiteral("The application object exists already"));
  // Fontconfig's configuration, the largest part of the first text's
  // cost, is read meanwhile (it needs no toolkit).
  gfx::StartFontConfiguration();
  if (!QCoreApplication::instance()) {
    D->Qt = std::make_unique<TQtApplication>(argc, argv);
    D->OwnsQt = true;
  } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw rtl::EInvalidOperation(QStringLiteral("Another kind of Qt application is running"));
  }
  // The rest of the first text's fonts is prepared meanwhile too, on a
  // thread of its own: it needs the toolkit's application.
  gfx::StartFontPreparation(gfx::TFont().Name());
  QApplication::setQuitOnLastWindowClosed(false);
  RegisterControls();
  Application = this;
  // A call queued for the main thread that raises is reported like any event.
  rtl::SetSynchronizeExceptionHandler([this](std::exception_ptr error) {
    try {
      std::rethrow_exception(std::move(error));
    } catch (...) {
      HandleException(this);
    }
  });
  if (!Screen) Screen = new TScreen(this);
  // Windows read fonts from here on, and the toolkit fontconfig's
  // configuration with them: it is complete first.
  gfx::AwaitFontConfiguration();
}

TApplication::~TApplication() {
  gfx::FinishFontPreparation();
  rtl::SetSynchronizeExceptionHandler(nullptr);
  FormsBeforeDestruction(this);
  Destroying();
  DestroyComponents();  // forms first, while Qt is still there
  Screen = nullptr;
  Application = nullptr;
}

void TApplication::FormCreated(TCustomForm* form) {
  form->EnsureCreated();
  if (!FMainForm) FMainForm = form;
}

void TApplication::FormDestroyed(TCustomForm* form) {
  if (FMainForm == form) FMainForm = nullptr;
}

void TApplication::Run() {
  if (FMainForm && !FTerminated) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

void TApplication::Terminate() {
  FTerminated = true;
  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::None));
}

void TApplication::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Minimize() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->setWindowState(w->windowState() | Qt::WindowMinimized);
}

void TApplication::Restore() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (w->windowState() & Qt::WindowMinimized))
      w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
}

void TApplication::HandleMessage() {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::HandleException(rtl::TObject* sender) {
  try {
    throw;
  } catch (const rtl::EAbort&) {
    // silent by design
  } catch (rtl::Exception& e) {
    if (OnException.Assigned())
      OnException(sender ? sender : this, e);
    else
      ShowException(e);
  } catch (const std::bad_alloc&) {
    // In the user's words, never the library's: inside a long piece of work
    // (a window served from it) its own message.
    rtl::EOutOfMemory wrapped(QStringLiteral("Out of memory"));
    if (rtl::TRunGuard::Current()) {
      try {
        rtl::RaiseRunOutOfMemory();
      } catch (const rtl::Exception& e) {
        wrapped = rtl::EOutOfMemory(e.Message());
      }
    }
    if (OnException.Assigned())
      OnException(sender ? sender : this, wrapped);
    else
      ShowException(wrapped);
  } catch (const std::exception& e) {
    rtl::Exception wrapped(QString::fromUtf8(e.what()));
    if (OnException.Assigned())
      OnException(sender ? sender : this, wrapped);
    else
      ShowException(wrapped);
  } catch (...) {
    rtl::Exception wrapped(QStringLiteral("Unknown exception"));
    if (OnException.Assigned())
      OnException(sender ? sender : this, wrapped);
    else
      ShowException(wrapped);
  }
}

void TApplication::ShowException(const rtl::Exception& e) {
  // A period is added unless the text ends in one or in a character that
  // sorts before it (such as '!' or ',').
  String message = e.Message();
  if (!message.isEmpty() && message.back().unicode() > u'.') message += QLatin1Char('.');
  const String title = ShownTitle();
  if (ErrorBoxHook()) {
    ErrorBoxHook()(title, message);
    return;
  }
  // Also in the session's log, where a box nobody sees still leaves a trace.
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok);
  box.exec();
}

String TApplication::ShownTitle() const {
  if (!FTitle.isEmpty()) return FTitle;
  if (FMainForm && !FMainForm->Caption().isEmpty()) return FMainForm->Caption();
  return QCoreApplication::applicationName();
}

void TApplication::SetTitle(const String& value) {
  FTitle = value;
  QCoreApplication::setApplicationName(value);
}

String TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

// ----------------------------------------------------------------- TScreen --

RTL_CLASS_INFO(TScreen, rtl::TComponent)
void TScreen::DescribeClass(rtl::TClassBuilder<TScreen>& c) {
  c.Property("Cursor", &TScreen::Cursor, &TScreen::SetCursor)
      .Type(TypeInfoCursor())
      .Default(crDefault);
}

TScreen::TScreen(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TScreen::~TScreen() {
  if (FCursor != crDefault) QApplication::restoreOverrideCursor();
  if (Screen == this) Screen = nullptr;
}

void TScreen::SetCursor(TCursor value) {
  if (value == FCursor) return;
  if (FCursor != crDefault) QApplication::restoreOverrideCursor();
  FCursor = value;
  if (value != crDefault) QApplication::setOverrideCursor(detail::ToQtCursor(value));
}

int TScreen::Width() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

TCustomForm* TScreen::ActiveForm() const {
  for (TCustomForm* f : FForms)
    if (f->Active()) return f;
  return nullptr;
}

int TScreen::MonitorCount() const { return int(QGuiApplication::screens().size()); }

gfx::TRect TScreen::MonitorBounds(int index) const {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (index < 0 || index >= screens.size()) return gfx::Rect(0, 0, Width(), Height());
  const QRect g = screens.at(index)->geometry();
  return gfx::Bounds(g.x(), g.y(), g.width(), g.height());
}

int TScreen::MonitorOf(const TControl* control) const {
  const QWidget* w = control ? control->Widget() : nullptr;
  const int at = w && w->screen() ? int(QGuiApplication::screens().indexOf(w->screen())) : -1;
  return at >= 0 ? at : 0;
}

TWaitCursor::TWaitCursor() : FSaved(Screen ? Screen->Cursor() : crDefault) {
  if (Screen) Screen->SetCursor(crHourGlass);
}

TWaitCursor::~TWaitCursor() {
  if (Screen) Screen->SetCursor(FSaved);
}

}  // namespace ui
