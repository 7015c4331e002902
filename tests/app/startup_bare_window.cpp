// The least a toolkit program does to show a window: an 800 x 600 window of
// the toolkit's widgets, painted once, in a process of its own with none of
// the program's libraries. The start-up benchmark runs it beside the
// program. At the end of the first paint it prints that moment on the
// system's monotonic clock in milliseconds and its resident memory in MiB,
// then quits and prints its peak resident memory in MiB:
//   PAINTED_AT RESIDENT PEAK
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "tests/app/painttiming.h"

namespace {

using painttiming::PaintNow;
using painttiming::StatusMiB;

// Paints the window's first update request itself, so that the moment
// taken is the end of the paint.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : FWindow(window) { window->installEventFilter(this); }
  double At = -1, Resident = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != FWindow || event->type() != QEvent::UpdateRequest || At >= 0) return false;
    At = PaintNow(FWindow, event);
    Resident = StatusMiB("VmRSS:");
    QTimer::singleShot(0, [] { QApplication::quit(); });
    return true;
  }

 private:
  QWidget* FWindow;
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
  if (painted.At < 0) return 1;
  std::printf("%.3f %.1f %.1f\n", painted.At, painted.Resident, StatusMiB("VmHWM:"));
  return 0;
}
