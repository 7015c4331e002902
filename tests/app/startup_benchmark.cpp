// Start-up time: from the start of the program to its main window shown
// (the seven windows made, the database opened, the species list read, the
// objects query open), against the program folder the build lays out.
//   startup_benchmark [RUNS]   (default 10), each run in a new process
#include <QCoreApplication>
#include <QElapsedTimer>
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

// One start of the program in this process; prints the milliseconds to the
// main window shown.
int RunOnce(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  ui::TApplication application(argc, argv);
  ui::Application->Initialize();
  ui::Application->SetMainFormOnTaskBar(true);
  const double made = timer.nsecsElapsed() / 1e6;
  app::CreateProgramWindows(ui::Application);
  const double created = timer.nsecsElapsed() / 1e6;
  app::VudeZezADIzor->OnShow = [&](rtl::TObject* sender) {
    const double before = timer.nsecsElapsed() / 1e6;
    app::VudeZezADIzor->FormShow(sender);
    std::fprintf(stderr, "application %.1f ms, windows %.1f ms, start-up steps %.1f ms\n", made,
                 created - made, timer.nsecsElapsed() / 1e6 - before);
  };
  bool failed = false;
  ui::SetErrorBoxHook([&](const QString&, const QString& message) {
    std::fprintf(stderr, "error box: %s\n", message.toLocal8Bit().constData());
    failed = true;
  });
  QTimer::singleShot(0, [&] {
    ui::Application->ProcessMessages();
    std::printf("%.1f\n", timer.nsecsElapsed() / 1e6);
    app::VudeZezADIzor->Close();
  });
  ui::Application->Run();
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
  std::printf("main window shown after %.1f ms (median of %d; fastest %.1f, slowest %.1f)\n",
              inside[inside.size() / 2], runs, inside.front(), inside.back());
  std::printf("whole process (start, window shown, close, exit): median %.1f ms\n",
              whole[whole.size() / 2]);
  return 0;
}
