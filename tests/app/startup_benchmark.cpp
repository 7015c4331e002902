// Start-up time: from the start of the program to the end of its main
// window's first complete paint after every start-up step (the seven windows
// made, the database opened, the species list read, the objects query open,
// the language set), against the program folder the build lays out.
//   startup_benchmark [RUNS]   (default 10), each run in a new process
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
#include <vector>

#include "app/mainform.h"
#include "app/startup.h"
#include "platform/ui/application.h"

namespace {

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

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != FWindow || event->type() != QEvent::UpdateRequest || !FStepsDone || FMs >= 0)
      return false;
    // Paint now, so the time taken is the paint's end.
    FWindow->removeEventFilter(this);
    static_cast<QObject*>(FWindow)->event(event);
    FMs = FTimer.nsecsElapsed() / 1e6;
    QTimer::singleShot(0, [] { app::VudeZezADIzor->Close(); });
    return true;
  }

 private:
  QWidget* FWindow;
  const QElapsedTimer& FTimer;
  bool FStepsDone = false;
  double FMs = -1;
};

// One start of the program in this process; prints the milliseconds to the
// end of the main window's first paint after the start-up.
int RunOnce(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  ui::TApplication application(argc, argv);
  ui::Application->Initialize();
  ui::Application->SetMainFormOnTaskBar(true);
  const double made = timer.nsecsElapsed() / 1e6;
  app::CreateProgramWindows(ui::Application);
  const double created = timer.nsecsElapsed() / 1e6;
  QWidget* window = app::VudeZezADIzor->Widget();
  FirstPaintAfterStartup painted(window, timer);
  app::VudeZezADIzor->OnShow = [&](rtl::TObject* sender) {
    const double before = timer.nsecsElapsed() / 1e6;
    app::VudeZezADIzor->FormShow(sender);
    std::fprintf(stderr, "application %.1f ms, windows %.1f ms, start-up steps %.1f ms\n", made,
                 created - made, timer.nsecsElapsed() / 1e6 - before);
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
  std::printf("%.1f\n", painted.Milliseconds());
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("KORVI_FORMS_DIR", KORVI_PROGRAM_FOLDER "/forms");
    return RunOnce(argc, argv);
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
  std::vector<double> inside, whole;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      std::fprintf(stderr, "run %d failed: %s\n", i + 1, child.readAllStandardError().constData());
      return 1;
    }
    whole.push_back(timer.nsecsElapsed() / 1e6);
    if (i == 0) {
      for (const QByteArray& line : child.readAllStandardError().split('\n'))
        if (line.startsWith("application")) std::printf("first run: %s\n", line.constData());
    }
    inside.push_back(child.readAllStandardOutput().trimmed().toDouble());
  }
  std::sort(inside.begin(), inside.end());
  std::sort(whole.begin(), whole.end());
  std::printf(
      "main window painted after start-up in %.1f ms (median of %d; fastest %.1f, slowest %.1f)\n",
      inside[inside.size() / 2], runs, inside.front(), inside.back());
  std::printf("whole process (start, window shown, close, exit): median %.1f ms\n",
              whole[whole.size() / 2]);
  return 0;
}
