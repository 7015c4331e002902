// Start-up time and memory: the program's start (its windows, the message
// loop; the main window's start-up then opens the database and starts the
// report library after the window's first paint) in a process of its own,
// beside a separate minimal toolkit program (startup_bare_window) showing
// one window, in turn, each from its launch. For the program it takes the end
// of the main window's first complete paint (the moment the database
// attach begins: the window has been painted by then), the end of the
// paint after the whole start-up (database open, grids filled, language
// set), the resident memory at the first paint and the peak resident
// memory up to the end of the start-up; for the bare window its first
// paint, its resident memory then and its peak. Medians, with the aims.
//   startup_benchmark [RUNS]   (default 10), each run in a new process
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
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
#include "platform/db/connection.h"
#include "platform/ui/application.h"
#include "tests/app/painttiming.h"

namespace {

using painttiming::MonotonicMs;
using painttiming::PaintNow;
using painttiming::StatusMiB;

// Watches the program's main window through its start: counts the paints
// of the window, takes the moment the database attach begins (the first
// paint is complete by then) and, once the start-up has run through, the
// end of the window's next paint, then closes it.
class StartWatch : public QObject {
 public:
  double AttachAt = -1, FirstResident = 0, ReadyAt = -1, Peak = 0;
  int PaintsBeforeAttach = 0;
  bool Failed = false;

  StartWatch() {
    FPoll.setInterval(1);
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FPoll.start();
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    app::TVudeZezADIzor* form = app::VudeZezADIzor;
    if (!form || !object->isWidgetType()) return false;
    // Any control of the window: the window itself is not painted where
    // its controls cover it.
    if (event->type() == QEvent::Paint && AttachAt < 0 &&
        static_cast<QWidget*>(object)->window() == form->Widget())
      ++PaintsBeforeAttach;
    if (object != form->Widget()) return false;
    if (event->type() == QEvent::Show && !FHooked) {
      FHooked = true;
      form->FDConnection1->BeforeConnect = [this](rtl::TObject*) {
        if (AttachAt >= 0) return;
        AttachAt = MonotonicMs();
        FirstResident = StatusMiB("VmRSS:");
      };
    } else if (event->type() == QEvent::UpdateRequest && FWantReady && ReadyAt < 0) {
      // Paint now, so the moment taken is the paint's end.
      ReadyAt = PaintNow(form->Widget(), event);
      Peak = StatusMiB("VmHWM:");
      QTimer::singleShot(0, [] {
        if (app::VudeZezADIzor) app::VudeZezADIzor->Close();
      });
      return true;
    }
    return false;
  }

 private:
  void Poll() {
    app::TVudeZezADIzor* form = app::VudeZezADIzor;
    if (!form || FWantReady || !form->StartedUp()) return;
    FWantReady = true;
    FPoll.stop();
    form->Widget()->update();
  }
  QTimer FPoll;
  bool FHooked = false, FWantReady = false;
};

// One start of the program in this process; prints the moments (on the
// shared clock) and the memory figures.
int RunOnce(int argc, char** argv) {
  app::StartEarlyPreparation();  // as main() does
  ui::TApplication application(argc, argv);
  ui::Application->Initialize();
  ui::Application->SetMainFormOnTaskBar(true);
  StartWatch watch;
  QCoreApplication::instance()->installEventFilter(&watch);
  ui::SetErrorBoxHook([&](const QString&, const QString& message) {
    std::fprintf(stderr, "error box: %s\n", message.toLocal8Bit().constData());
    watch.Failed = true;
  });
  // A start that never ends fails instead of hanging.
  QTimer::singleShot(60000, [&] {
    std::fprintf(stderr, "the start-up did not end\n");
    watch.Failed = true;
    if (app::VudeZezADIzor) app::VudeZezADIzor->Close();
  });
  const int code = app::RunProgram(ui::Application);
  QCoreApplication::instance()->removeEventFilter(&watch);
  if (code != 0 || watch.Failed || watch.ReadyAt < 0 || watch.AttachAt < 0) return 1;
  if (watch.PaintsBeforeAttach == 0) {
    std::fprintf(stderr, "the main window was not painted before the database attach\n");
    return 1;
  }
  std::printf("%.3f %.1f %.3f %.1f\n", watch.AttachAt, watch.FirstResident, watch.ReadyAt,
              watch.Peak);
  return 0;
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
  const QString bare =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("startup_bare_window"));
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
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));

  struct Figures {
    std::vector<double> paint, ready, resident, peak;
  } program, window;
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  // Program and bare window alternate, so a busy moment of the machine
  // falls on both alike.
  for (int i = 0; i < 2 * runs; ++i) {
    const bool ours = i % 2 == 0;
    const double launch = MonotonicMs();
    QProcess child;
    if (ours)
      child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
    else
      child.start(bare, {});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      std::fprintf(stderr, "run %d (%s) failed: %s\n", i + 1, ours ? "program" : "bare window",
                   child.readAllStandardError().constData());
      return 1;
    }
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (ours) {
      program.paint.push_back(out.value(0).toDouble() - launch);
      program.resident.push_back(out.value(1).toDouble());
      program.ready.push_back(out.value(2).toDouble() - launch);
      program.peak.push_back(out.value(3).toDouble());
    } else {
      window.paint.push_back(out.value(0).toDouble() - launch);
      window.resident.push_back(out.value(1).toDouble());
      window.peak.push_back(out.value(2).toDouble());
    }
  }
  const double paint = median(program.paint), barePaint = median(window.paint);
  const double ready = median(program.ready);
  const double resident = median(program.resident), bareResident = median(window.resident);
  const double peak = median(program.peak), barePeak = median(window.peak);
  std::printf("medians of %d runs each, from the launch of the process:\n", runs);
  std::printf("main window's first complete paint: %.1f ms (fastest %.1f, slowest %.1f)\n", paint,
              *std::min_element(program.paint.begin(), program.paint.end()),
              *std::max_element(program.paint.begin(), program.paint.end()));
  std::printf("start-up done (database open, grids filled, language set) and painted: %.1f ms\n",
              ready);
  std::printf("separate minimal toolkit window's first paint: %.1f ms\n", barePaint);
  std::printf("resident memory at the first paint: %.1f MiB, minimal window %.1f MiB\n", resident,
              bareResident);
  std::printf(
      "peak resident memory to the end of the start-up: %.1f MiB, minimal window %.1f MiB\n", peak,
      barePeak);
  std::printf("aim: first paint within 2x of the minimal window's: %.2fx (%s)\n", paint / barePaint,
              paint <= 2 * barePaint ? "met" : "not met");
  std::printf(
      "aim: resident memory at the first paint within 2x of the minimal window's: %.2fx (%s)\n",
      resident / bareResident, resident <= 2 * bareResident ? "met" : "not met");
  std::printf("peak resident memory against the minimal window's: %.2fx (%s the 2x aim)\n",
              peak / barePeak, peak <= 2 * barePeak ? "within" : "outside");
  return 0;
}
