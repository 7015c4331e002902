// The least a toolkit program does to show a window: an 800 x 600 window of
// the toolkit's widgets, painted once, in a process of its own with none of
// the program's libraries. The start-up benchmark runs it beside the
// program. Its first paint is taken as the program's is: the window is
// painted while its first exposure is handled, and the moment is taken by a
// call queued then, once the paint is through. It prints that moment on the
// system's monotonic clock in milliseconds and its resident memory in MiB,
// then quits and prints its peak resident memory in MiB:
//   PAINTED_AT RESIDENT PEAK
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "tests/app/painttiming.h"

namespace {

using painttiming::MonotonicMs;
using painttiming::StatusMiB;

// Takes the moment after the window's first exposure has been handled (and
// the window painted with it), as the program's main window starts its
// database attach; counts the window's paints before that moment.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : FWindow(window) {
    window->installEventFilter(this);
    window->winId();  // the window's handle now, to watch its exposure
    window->windowHandle()->installEventFilter(this);
  }
  double At = -1, Resident = 0;
  int Paints = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == FWindow && event->type() == QEvent::Paint && At < 0) ++Paints;
    if (object == FWindow->windowHandle() && event->type() == QEvent::Expose && !FQueued &&
        FWindow->windowHandle()->isExposed()) {
      FQueued = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            At = MonotonicMs();
            Resident = StatusMiB("VmRSS:");
            QApplication::quit();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* FWindow;
  bool FQueued = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(800, 600);
  FirstPaint painted(&window);
  window.show();
  QTimer::singleShot(60000, [] { QApplication::quit(); });
  application.exec();
  if (painted.At < 0 || painted.Paints == 0) return 1;
  std::printf("%.3f %.1f %.1f\n", painted.At, painted.Resident, StatusMiB("VmHWM:"));
  return 0;
}
