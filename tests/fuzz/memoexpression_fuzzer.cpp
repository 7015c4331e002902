// libFuzzer target for the text of text objects as templates hold it: plain
// text with expressions in brackets ("[Line * 2 #N0.00]"), inline formats,
// aggregates and macros. The input is the text of a text object on a data
// band of three rows, and the report is prepared: the run ends with pages
// or with errors in the report's errors, never with an exception, and
// within a run guard whose budget is small (expressions that would take
// more memory stop the run) and which stops a run that goes on for long.
//
// One report serves every input; each run puts the report back as it was.

#include <QElapsedTimer>
#include <cstdint>

#include "platform/rtl/runlimits.h"
#include "platform/rtl/streams.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

// An expression may ask for more memory than there is: the allocator
// answers with std::bad_alloc, as the program's would.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:" KORVI_FUZZ_ALLOCATOR_OPTIONS ":" KORVI_FUZZ_SHORT_STACKS
         ":" KORVI_FUZZ_SHADOW_CLEARING;
}

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

// What one run may grow the process by, and how long it may go on.
constexpr qint64 kBudgetBytes = qint64(256) << 20;
constexpr qint64 kBudgetMs = 2000;

const char kTemplate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<TrptReport ScriptLanguage=\"PascalScript\">"
    "<TrptReportPage Name=\"Page1\">"
    "<TrptPageHeader Name=\"PageHeader1\" Height=\"20\" Top=\"0\">"
    "<TrptSysMemoView Name=\"SysMemo1\" Width=\"200\" Height=\"18\" Text=\"[PAGE#] of "
    "[TOTALPAGES#]\"/>"
    "</TrptPageHeader>"
    "<TrptMasterData Name=\"MasterData1\" Height=\"20\" Top=\"40\" RowCount=\"3\">"
    "<TrptMemoView Name=\"Memo1\" Width=\"200\" Height=\"18\" StretchMode=\"smActualHeight\"/>"
    "</TrptMasterData>"
    "<TrptReportSummary Name=\"ReportSummary1\" Height=\"20\" Top=\"80\">"
    "<TrptMemoView Name=\"Memo2\" Width=\"200\" Height=\"18\" Text=\"[SUM(&#60;Line&#62; * 2, "
    "MasterData1)] [COUNT(MasterData1)]\"/>"
    "</TrptReportSummary>"
    "</TrptReportPage></TrptReport>";

rpt::TrptReport& ReportUnderTest() {
  static rpt::TrptReport* const report = [] {
    testsupport::GuiApp();
    fuzzsupport::QuietToolkitMessages();
    rpt::rptStartLibrary();
    rtl::SetRunBudget(kBudgetBytes);
    auto* r = new rpt::TrptReport(nullptr);
    r->EngineOptions()->NewSilentMode = rpt::simSilent;
    r->SetShowProgress(false);
    r->OnLoadTemplate = [](rpt::TrptReport*, const rtl::String&) {};
    fuzzsupport::MustSucceed("the report does not load", [r] {
      rtl::TBytesStream in{QByteArray(kTemplate)};
      r->LoadFromStream(in);
    });
    return r;
  }();
  return *report;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  ReportUnderTest();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rpt::TrptReport& report = ReportUnderTest();
  // Each run reloads the template: the text object is looked up anew.
  auto* memo = dynamic_cast<rpt::TrptMemoView*>(report.FindObject(QStringLiteral("Memo1")));
  fuzzsupport::Check(memo != nullptr, "the text object is gone");
  memo->SetText(rtl::String::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));

  QElapsedTimer clock;
  clock.start();
  {
    rtl::TRunGuard guard(nullptr, [&clock] { return clock.elapsed() > kBudgetMs; });
    fuzzsupport::MustSucceed("the run raised", [&report] { report.PrepareReport(); });
  }
  // The run's pages and errors dropped: what an input leaves behind would
  // count as growing memory.
  report.PreviewPages()->Clear();
  report.Errors().Clear();
  return 0;
}
