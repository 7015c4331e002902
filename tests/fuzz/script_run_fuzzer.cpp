// libFuzzer target for running scripts: the input is a report's script,
// compiled and run by the report, with the report library's bindings (the
// report, its pages and objects, the add-on objects, the built-in functions,
// ini files, string lists) in reach. The script is in PascalScript unless
// its first line names another built-in language ("#language JScript"):
// the report then runs in that language, as a template of that language
// does. A run ends normally, with a script error in the report's errors, or
// stopped by its budget: a run is stopped at its next statement once it has
// run kBudgetCalls statements and loop rounds or, under the sanitizers'
// allocator, asked for kBudgetBytes; the run guards end endless recursion.
// The script runs as a template's script from elsewhere whose access to
// files, programs and automation objects is refused.
//
// One report serves every input; each run puts the report back as it was
// before the script changed it (DestroyForms), as the program's runs do.

#include <QRegularExpression>
#include <QtGlobal>
#include <atomic>
#include <cstddef>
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
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

// A script may ask for more memory than there is: the allocator answers
// with std::bad_alloc, as the program's would, instead of stopping the run.
// It records two frames of where blocks were allocated and freed, the
// fewest with which leaks are still found (fuzzallocator.h); every fault is
// reported with the whole stack of the faulting access. A script error
// passes up through every nested call with an exception.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:" KORVI_FUZZ_ALLOCATOR_OPTIONS ":" KORVI_FUZZ_SHORT_STACKS
         ":" KORVI_FUZZ_SHADOW_CLEARING;
}

// The sanitizers' allocator tells hooks of every block it hands out; there
// is none without the sanitizers.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

// Qt keeps the fontconfig patterns of its fallback fonts (made once per
// font and script) where the leak checker cannot see them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:QFontEngineMultiFontConfig::getMatchPatternForFallback\nleak:libfontconfig.so\n";
}

namespace {

// How many statements and loop rounds one run may take before it is
// stopped: counted, so an input runs the same way every time.
constexpr unsigned kBudgetCalls = 4096;
// How many bytes one run may ask for before it is stopped: a text doubled
// without end stops after a few doublings instead of copying hundreds of
// megabytes up to the scripts' limit first.
constexpr std::size_t kBudgetBytes = std::size_t(64) << 20;

// Bytes asked for since the current run began; the hook may be called on
// any thread.
std::atomic<std::size_t> gAllocated{0};

void CountAllocation(const volatile void*, std::size_t size) {
  gAllocated.fetch_add(size, std::memory_order_relaxed);
}
// The allocator installs hooks only in pairs.
void IgnoreFree(const volatile void*) {}

const char* const kLanguages[] = {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"};

// The language the input's first line names ("#language NAME"), or
// PascalScript; the translator skips that line itself.
QString LanguageOf(const QString& text) {
  static const QRegularExpression line(QStringLiteral("^#language[ \\t]+([^\\r\\n]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = line.match(text);
  if (match.hasMatch()) {
    const QString name = match.captured(1).trimmed();
    for (const char* language : kLanguages)
      if (name.compare(QLatin1String(language), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(language);
  }
  return QString::fromLatin1(kLanguages[0]);
}

// The report every input runs in: one page with a band and a text object,
// so the script finds objects of the report to walk and change.
rpt::TrptReport& Report() {
  static rpt::TrptReport* report = [] {
    testsupport::GuiApp();
    rpt::rptStartLibrary();
    // ShowMessage and the scripts' other messages have nowhere to go.
    fuzzsupport::QuietToolkitMessages();
    if (__sanitizer_install_malloc_and_free_hooks)
      __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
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

  sc::TscScript* script = report.Script();
  sc::TscTemplateOrigin origin;
  origin.IsTemplate = true;
  script->SetTemplateOrigin(origin);
  // The budget is looked at on every statement; a loop without statements
  // reaches no line and is stopped when the run guards first ask the host
  // in (runguard.h).
  const unsigned start = sc::runguard::tCalls;
  const auto stop = [] {
    throw sc::EScriptStopped(QStringLiteral("Script stopped: its time is up"));
  };
  script->OnRunLine = [start, stop](sc::TscScript*, const rtl::String&, const rtl::String&) {
    if (sc::runguard::tCalls - start >= kBudgetCalls ||
        gAllocated.load(std::memory_order_relaxed) >= kBudgetBytes)
      stop();
  };
  gAllocated = 0;
  script->OnYield = [stop](sc::TscScript*) { stop(); };
  report.SetScriptLanguage(LanguageOf(text));
  report.ScriptText()->SetText(text);
  // Reading the report back after the run must not refuse what the script
  // left.
  fuzzsupport::MustSucceed("the run raised", [&report] { report.PrepareReport(); });
  // The run's pages and errors dropped: what an input leaves behind would
  // count as growing memory, and each such input would be run again under
  // the leak checker.
  report.PreviewPages()->Clear();
  report.Errors().Clear();
  report.ScriptText()->Clear();
  script->OnRunLine = nullptr;
  return 0;
}
