#include "platform/ui/termsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace ui {

namespace {

// The write end of the pipe the handler signals through; -1 when none.
volatile sig_atomic_t SignalPipe = -1;

void OnSignal(int signal) {
  const int saved = errno;
  const char byte = char(signal);
  if (SignalPipe >= 0 && write(SignalPipe, &byte, 1) < 0) {
    // a full pipe already holds a request
  }
  errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGINT};

// Dismisses the boxes waiting for an answer (an error shown while the
// window starts, say): their own message loops would keep an ending
// program alive.
void RejectOpenDialogs() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
}

}  // namespace

struct TTerminationSignals::Impl {
  int Pipe[2] = {-1, -1};
  struct sigaction Previous[2] = {};
  std::unique_ptr<QSocketNotifier> Notifier;
};

TTerminationSignals::TTerminationSignals() : D(std::make_unique<Impl>()) {
  if (pipe2(D->Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  SignalPipe = D->Pipe[1];
  D->Notifier = std::make_unique<QSocketNotifier>(D->Pipe[0], QSocketNotifier::Read);
  QObject::connect(D->Notifier.get(), &QSocketNotifier::activated, D->Notifier.get(), [this] {
    char bytes[16];
    while (read(D->Pipe[0], bytes, sizeof bytes) > 0) {
    }
    SafeCall([] {
      if (!Application) return;
      if (TCustomForm* main = Application->MainForm())
        main->Close();
      else
        Application->Terminate();
      if (Application && Application->Terminated()) RejectOpenDialogs();
    });
  });
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], nullptr, &D->Previous[i]);
  Install();
}

void TTerminationSignals::Install() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals() {
  if (D->Pipe[0] >= 0) {
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &D->Previous[i], nullptr);
    SignalPipe = -1;
    D->Notifier.reset();
    close(D->Pipe[0]);
    close(D->Pipe[1]);
  }
}

}  // namespace ui
