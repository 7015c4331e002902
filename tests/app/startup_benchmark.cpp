// Start-up time: from the start of the program to the end of its main
// window's first complete paint after every start-up step (the seven windows
// made, the database opened, the species list read, the objects query open,
// the language set), against the program folder the build lays out; beside
// it, in the same run, the first paint of a bare toolkit window, and the
// resident memory of both at that moment.
//   startup_benchmark [RUNS]   (default 10), each run in a new process
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/mainform.h"
#include "app/startup.h"
#include "platform/ui/application.h"

namespace {

// A monotonic clock shared by the parent and its children, in milliseconds.
double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// When the measured window's paint ended, on that clock.
double paintedAt = 0;

// Resident memory of this process in MiB.
double ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Waits for the main window's first repaint that begins after the start-up
// steps have all run, lets it paint (the window and every control in it,
// into the window's backing store), records the time at its end and closes
// the window. The steps process window messages, so paints during them do
// not count; the window asks for one more paint when they end.
class FirstPaintAfterStartup : public QObject {
 public:
  FirstPaintAfterStartup(QWidget* window, const QElapsedTimer& timer)
      : FWindow(window), FTimer(timer) {
    window->installEventFilter(this);
  }
  void StepsDone() {
    FStepsDone = true;
    FWindow->update();
  }
  // Milliseconds from the start to the end of that paint; -1 before it.
  double Milliseconds() const { return FMs; }
  double Resident() const { return FResident; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != FWindow || event->type() != QEvent::UpdateRequest || !FStepsDone || FMs >= 0)
      return false;
    // Paint now, so the time taken is the paint's end.
    FWindow->removeEventFilter(this);
    static_cast<QObject*>(FWindow)->event(event);
    FMs = FTimer.nsecsElapsed() / 1e6;
    FResident = ResidentMiB();
    paintedAt = MonotonicMs();
    QTimer::singleShot(0, [] { app::VudeZezADIzor->Close(); });
    return true;
  }

 private:
  QWidget* FWindow;
  const QElapsedTimer& FTimer;
  bool FStepsDone = false;
  double FMs = -1;
  double FResident = 0;
};

// A bare toolkit window of the main window's size: the time to the end of
// its first paint, and the resident memory then.
int RunBare(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  QApplication application(argc, argv);
  QWidget window;
  window.resize(800, 600);
  double ms = -1, resident = 0;
  class Painted : public QObject {
   public:
    Painted(QWidget* w, const QElapsedTimer& t, double& ms, double& resident)
        : FWindow(w), FTimer(t), FMs(ms), FResident(resident) {}
    bool eventFilter(QObject* object, QEvent* event) override {
      if (object != FWindow || event->type() != QEvent::UpdateRequest || FMs >= 0) return false;
      static_cast<QObject*>(FWindow)->event(event);
      FMs = FTimer.nsecsElapsed() / 1e6;
      FResident = ResidentMiB();
      paintedAt = MonotonicMs();
      paintedAt = MonotonicMs();
      QTimer::singleShot(0, [] { QApplication::quit(); });
      return true;
    }

   private:
    QWidget* FWindow;
    const QElapsedTimer& FTimer;
    double& FMs;
    double& FResident;
  } painted(&window, timer, ms, resident);
  window.installEventFilter(&painted);
  window.show();
  QTimer::singleShot(60000, [] { QApplication::quit(); });
  application.exec();
  if (ms < 0) return 1;
  std::printf("%.1f %.1f %.3f\n", ms, resident, paintedAt);
  return 0;
}

// One start of the program in this process; prints the milliseconds to the
// end of the main window's first paint after the start-up.
int RunOnce(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  ui::TApplication application(argc, argv);
  ui::Application->Initialize();
  ui::Application->SetMainFormOnTaskBar(true);
  const double made = timer.nsecsElapsed() / 1e6;
  const double madeResident = ResidentMiB();
  app::CreateProgramWindows(ui::Application);
  const double created = timer.nsecsElapsed() / 1e6;
  const double createdResident = ResidentMiB();
  QWidget* window = app::VudeZezADIzor->Widget();
  FirstPaintAfterStartup painted(window, timer);
  app::VudeZezADIzor->OnShow = [&](rtl::TObject* sender) {
    const double before = timer.nsecsElapsed() / 1e6;
    app::VudeZezADIzor->FormShow(sender);
    std::fprintf(stderr,
                 "application %.1f ms (%.1f MiB), windows %.1f ms (+%.1f MiB), start-up steps "
                 "%.1f ms (+%.1f MiB)\n",
                 made, madeResident, created - made, createdResident - madeResident,
                 timer.nsecsElapsed() / 1e6 - before, ResidentMiB() - createdResident);
    painted.StepsDone();
  };
  bool failed = false;
  ui::SetErrorBoxHook([&](const QString&, const QString& message) {
    std::fprintf(stderr, "error box: %s\n", message.toLocal8Bit().constData());
    failed = true;
  });
  // A start that never paints fails instead of hanging.
  QTimer::singleShot(60000, [&] {
    std::fprintf(stderr, "no paint of the main window after the start-up steps\n");
    failed = true;
    app::VudeZezADIzor->Close();
  });
  ui::Application->Run();
  if (painted.Milliseconds() < 0) return 1;
  std::printf("%.1f %.1f %.3f\n", painted.Milliseconds(), painted.Resident(), paintedAt);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool once = argc > 1 && std::strcmp(argv[1], "--once") == 0;
  const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
  if (once || bare) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("KORVI_FORMS_DIR", KORVI_PROGRAM_FOLDER "/forms");
    return once ? RunOnce(argc, argv) : RunBare(argc, argv);
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  QCoreApplication core(argc, argv);
  // The program's companions in a folder of their own, so a running
  // program does not hold the database.
  QTemporaryDir folder;
  for (const char* name : {"QMbase.fb", "GatunkiQMM.txt"}) {
    if (!QFile::copy(QStringLiteral(KORVI_PROGRAM_FOLDER "/") + QLatin1String(name),
                     folder.filePath(QLatin1String(name)))) {
      std::fprintf(stderr, "cannot copy %s from %s\n", name, KORVI_PROGRAM_FOLDER);
      return 1;
    }
  }
  QFile::setPermissions(folder.filePath(QStringLiteral("QMbase.fb")),
                        QFile::ReadOwner | QFile::WriteOwner);
  qputenv("KORVI_PROGRAM_DIR", folder.path().toLocal8Bit());

  // Program and bare window alternate, so a busy moment of the machine
  // falls on both alike.
  struct Figures {
    std::vector<double> paint, resident, whole, launched;
    double Median(std::vector<double>& v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    }
  } program, window;
  for (int i = 0; i < 2 * runs; ++i) {
    const bool ours = i % 2 == 0;
    Figures& figures = ours ? program : window;
    QElapsedTimer timer;
    timer.start();
    const double launch = MonotonicMs();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(ours ? "--once" : "--bare")});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      std::fprintf(stderr, "run %d failed: %s\n", i + 1, child.readAllStandardError().constData());
      return 1;
    }
    figures.whole.push_back(timer.nsecsElapsed() / 1e6);
    if (i == 0) {
      for (const QByteArray& line : child.readAllStandardError().split('\n'))
        if (line.startsWith("application")) std::printf("first run: %s\n", line.constData());
    }
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    figures.paint.push_back(out.value(0).toDouble());
    figures.resident.push_back(out.value(1).toDouble());
    figures.launched.push_back(out.value(2).toDouble() - launch);
  }
  const double paint = program.Median(program.paint), barePaint = window.Median(window.paint);
  const double resident = program.Median(program.resident),
               bareResident = window.Median(window.resident);
  std::printf(
      "main window painted after start-up in %.1f ms (median of %d; fastest %.1f, slowest %.1f)\n",
      paint, runs, program.paint.front(), program.paint.back());
  std::printf("bare toolkit window painted in %.1f ms (median of %d)\n", barePaint, runs);
  const double launched = program.Median(program.launched),
               bareLaunched = window.Median(window.launched);
  std::printf("from the launch of the process: program %.1f ms, bare window %.1f ms\n", launched,
              bareLaunched);
  std::printf("whole process (start, window shown, close, exit): median %.1f ms, bare %.1f ms\n",
              program.Median(program.whole), window.Median(window.whole));
  std::printf("resident memory at the first paint: %.1f MiB, bare %.1f MiB\n", resident,
              bareResident);
  std::printf("aim: first paint (from the launch) within 2x of the bare window's: %.2fx (%s)\n",
              launched / bareLaunched, launched <= 2 * bareLaunched ? "met" : "not met");
  std::printf("aim: resident memory within 2x of the bare window's: %.2fx (%s)\n",
              resident / bareResident, resident <= 2 * bareResident ? "met" : "not met");
  return 0;
}
