// The report and export commands over many results: two ticked samples
// with N ticked results between them (200,000 unless given) in a copy of
// the program's fresh database, each command pressed as the user presses
// it. For each command it prints the whole time, the longest stretch in
// which the program served no window (a timer's ticks stood still), and
// the longest stretch without any window beside the main one showing the
// work (no progress window, no preview). The aim: no stretch without
// feedback longer than a fraction of a second.
//   commands_benchmark [RESULTS]
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/chartform.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filedialogs.h"
#include "report/engine/engine.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "tests/fixtures/resultsdb.h"

namespace {

// Watches the event loop while one command runs.
class Watch {
 public:
  explicit Watch(QWidget* main) : FMain(main) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
  }
  void Run(const char* name, const std::function<void()>& command) {
    FWhole.start();
    FLast = 0;
    FLastFeedback = 0;
    FLongest = 0;
    FLongestBlind = 0;
    FTimer.start();
    command();
    Tick();
    FTimer.stop();
    std::printf("%-28s whole %6.2f s, longest unserved %6.2f s, longest without feedback %6.2f s\n",
                name, FWhole.elapsed() / 1000.0, FLongest / 1000.0, FLongestBlind / 1000.0);
    std::fflush(stdout);
  }
  // Runs `act` once on the first tick where `when` holds.
  std::function<bool()> When;
  std::function<void()> Act;

 private:
  void Tick() {
    const qint64 now = FWhole.elapsed();
    FLongest = std::max(FLongest, now - FLast);
    FLast = now;
    bool feedback = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != FMain && w->isVisible()) feedback = true;
    if (feedback) FLastFeedback = now;
    FLongestBlind = std::max(FLongestBlind, now - FLastFeedback);
    if (When && When()) {
      When = nullptr;
      if (Act) Act();
    }
  }
  QWidget* FMain;
  QTimer FTimer;
  QElapsedTimer FWhole;
  qint64 FLast = 0, FLastFeedback = 0, FLongest = 0, FLongestBlind = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int results = argc > 1 ? std::atoi(argv[1]) : 200000;
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  qputenv("KORVI_FORMS_DIR", KORVI_PROGRAM_FOLDER "/forms");
  QTemporaryDir folder;
  QStringList files = {QStringLiteral("QMbase.fb"), QStringLiteral("GatunkiQMM.txt"),
                       QStringLiteral("KorvQMchart.re3")};
  files += QDir(QStringLiteral(KORVI_PROGRAM_FOLDER)).entryList({QStringLiteral("KorvQMrep_*")});
  for (const QString& name : files) {
    if (!QFile::copy(QStringLiteral(KORVI_PROGRAM_FOLDER "/") + name, folder.filePath(name))) {
      std::fprintf(stderr, "cannot copy %s from %s\n", qPrintable(name), KORVI_PROGRAM_FOLDER);
      return 1;
    }
  }
  QFile::setPermissions(folder.filePath(QStringLiteral("QMbase.fb")),
                        QFile::ReadOwner | QFile::WriteOwner);
  qputenv("KORVI_PROGRAM_DIR", folder.path().toLocal8Bit());
  QFile registry(folder.filePath(QStringLiteral("registry")));
  if (!registry.open(QIODevice::WriteOnly)) return 1;
  registry.write(
      "[HKEY_CLASSES_ROOT\\Excel.Application\\CurVer]\n"
      "[HKEY_CLASSES_ROOT\\soffice.StarCalcDocument\\CurVer]\n");
  registry.close();
  qputenv("KORVI_REGISTRY", registry.fileName().toLocal8Bit());
  QElapsedTimer filling;
  filling.start();
  testsupport::StoreTickedResults(folder.filePath(QStringLiteral("QMbase.fb")), results);
  std::printf("%d results stored in %.1f s\n", results, filling.elapsed() / 1000.0);

  ui::TApplication application(argc, argv);
  ui::Application->Initialize();
  ui::SetErrorBoxHook([&](const QString&, const QString& message) {
    std::fprintf(stderr, "error box: %s\n", message.toLocal8Bit().constData());
  });
  ui::SetMessageDlgHook([](const QString& text, ui::TMsgDlgType, auto) {
    std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    return int(ui::mrOk);
  });
  QString answer;
  int answerIndex = 1;
  ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    d.SetFileName(folder.filePath(answer));
    d.SetFilterIndex(answerIndex);
    return true;
  });
  app::StartReportLibrary();
  app::CreateProgramWindows(ui::Application);
  app::TVudeZezADIzor* form = app::VudeZezADIzor;
  form->Show();
  // The start-up opens the database after the window's first paint.
  while (!form->StartedUp())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);

  Watch watch(form->Widget());
  auto press = [](ui::TControl* button) {
    qobject_cast<QAbstractButton*>(button->Widget())->click();
  };
  // The preview closes once its pages are all prepared.
  watch.When = [form] {
    rpt::TrptReport* report = form->rptReport1;
    auto* preview = dynamic_cast<ui::TControl*>(report->Preview());
    return preview && preview->Widget()->window()->isVisible() && !report->Engine()->Running &&
           report->PreviewPages()->Count() > 0;
  };
  watch.Act = [form] {
    dynamic_cast<ui::TControl*>(form->rptReport1->Preview())->Widget()->window()->close();
  };
  watch.Run("Report (preview)", [&] { press(form->btnRaport); });
  answer = QStringLiteral("report.pdf");
  watch.Run("Export to PDF", [&] { press(form->btnExportPDF); });
  const char* const data[] = {"data.xls", "data.ods", "data.txt"};
  for (int index = 1; index <= 3; ++index) {
    answer = QString::fromLatin1(data[index - 1]);
    answerIndex = index;
    watch.Run(qPrintable(QStringLiteral("Export data %1").arg(answer)),
              [&] { press(form->btnExportXLS); });
  }
  watch.When = [] { return app::WykresForm->Visible(); };
  watch.Act = [] { app::WykresForm->Close(); };
  watch.Run("Chart", [&] { form->actChartExecute(nullptr); });
  answer = QStringLiteral("chart.jpg");
  watch.Run("Chart exported as a picture", [&] { app::WykresForm->BitBtn1Click(nullptr); });
  form->Close();
  return 0;
}
