// A small program over the report library for the termination test: it
// prepares the template named on its command line the way the program does
// (with the program's progress window and its answer to SIGTERM and SIGINT),
// prints what the script shows and the report's errors, and exits with 0
// when a request to end the program ended the run.
#include <cstdio>

#include "platform/ui/application.h"
#include "platform/ui/termsignals.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/options.h"
#include "report/script/sysfunctions.h"
#include "report/widgets/progress.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  ui::TApplication application(argc, argv);
  rpt::rptStartLibrary();
  // Of the library's windows, which a program of the engine's tests does not
  // link, only the progress window the run's end is asked through; what the
  // script shows goes to the output the test reads.
  rpt::rptInstallProgressWindow();
  sc::SetScriptMessageHandler([](const rtl::String& text) {
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
  });
  const ui::TTerminationSignals endOnSignals;
  int code = 3;
  {
    rpt::TrptReport report(nullptr);
    report.EngineOptions()->NewSilentMode = rpt::simSilent;
    if (!report.LoadFromFile(QString::fromLocal8Bit(argv[1]))) return 4;
    const bool prepared = report.PrepareReport();
    std::printf("%s\n", report.Errors().Text().toUtf8().constData());
    if (!prepared && application.Terminated()) code = 0;
  }
  std::fflush(stdout);
  return code;
}
