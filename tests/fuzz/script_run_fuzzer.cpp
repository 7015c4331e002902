// libFuzzer target for running scripts: the input is a report's script,
// compiled and run by the report under each built-in language, with the
// report library's bindings (the report, its pages and objects, the add-on
// objects, the built-in functions, ini files, string lists) in reach. A run
// ends normally, with a script error in the report's errors, or stopped by
// its budget: the run guards' yield stops the script once it has run for
// kBudgetMs, and they end endless recursion and texts grown without end.
// The script runs as a template's script from elsewhere whose access to
// files, programs and automation objects is refused.
//
// One report serves every input; each run puts the report back as it was
// before the script changed it (DestroyForms), as the program's runs do.

#include <QElapsedTimer>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/stringlist.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "report/script/runguard.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "tests/fixtures/guiapp.h"

// A script may ask for more memory than there is: the allocator answers
// with std::bad_alloc, as the program's would, instead of stopping the run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

// Qt keeps the fontconfig patterns of its fallback fonts (made once per
// font and script) where the leak checker cannot see them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:QFontEngineMultiFontConfig::getMatchPatternForFallback\nleak:libfontconfig.so\n";
}

namespace {

// How long one script may run before it is stopped.
constexpr qint64 kBudgetMs = 60;

// The report every input runs in: one page with a band and a text object,
// so the script finds objects of the report to walk and change.
rpt::TrptReport& Report() {
  static rpt::TrptReport* report = [] {
    testsupport::GuiApp();
    rpt::rptStartLibrary();
    // ShowMessage and the scripts' other messages have nowhere to go.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::abort();
      }
    });
    auto* r = new rpt::TrptReport(nullptr);
    r->EngineOptions()->NewSilentMode = rpt::simSilent;
    r->SetShowProgress(false);
    r->OnLoadTemplate = [](rpt::TrptReport*, const rtl::String&) {};
    const char* text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<TrptReport ScriptLanguage=\"PascalScript\">"
        "<TrptReportPage Name=\"Page1\">"
        "<TrptMasterData Name=\"MasterData1\" Height=\"20\" Top=\"40\" RowCount=\"3\">"
        "<TrptMemoView Name=\"Memo1\" Width=\"200\" Height=\"18\" Text=\"[Line]\"/>"
        "</TrptMasterData></TrptReportPage></TrptReport>";
    rtl::TMemoryStream in;
    in.WriteBytes(QByteArray(text));
    in.SetPosition(0);
    r->LoadFromStream(in);
    return r;
  }();
  return *report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rpt::TrptReport& report = Report();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

  for (const char* language : {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"}) {
    sc::TscScript* script = report.Script();
    sc::TscTemplateOrigin origin;
    origin.IsTemplate = true;
    script->SetTemplateOrigin(origin);
    QElapsedTimer clock;
    clock.start();
    script->OnYield = [&clock](sc::TscScript*) {
      if (clock.elapsed() >= kBudgetMs)
        throw sc::EScriptStopped(QStringLiteral("Script stopped: its time is up"));
    };
    report.SetScriptLanguage(QString::fromLatin1(language));
    report.ScriptText()->SetText(text);
    try {
      report.PrepareReport();
    } catch (const rtl::Exception&) {
      // Reading the report back after the run refused what the script left.
      std::abort();
    }
    // The run's pages and errors dropped: what an input leaves behind
    // would count as growing memory, and each such input would be run
    // again under the leak checker.
    report.PreviewPages()->Clear();
    report.Errors().Clear();
  }
  report.ScriptText()->Clear();
  return 0;
}
