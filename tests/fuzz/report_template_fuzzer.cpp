// libFuzzer target for reading report templates into object trees: any
// input either loads (problems become lines of the report's errors) or
// raises the library's exceptions; what loads saves, and the saved template
// loads into a tree that saves to the same bytes. The attribute reader, the
// single-component form and the binary property block are fed directly too.
// The input is also loaded as a whole report (pages, datasets, variables,
// styles, options, a parent template named in it) and its script compiled,
// never run.
//
// The library starts once; the whole report is made once and reloaded.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "report/model/registration.h"
#include "report/model/serializer.h"
#include "report/model/variables.h"
#include "report/script/script.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"
#include "tests/report/model/testobjects.h"

using namespace rpttest;

// The allocator of the whole-report targets, recording two frames of where
// blocks were allocated and freed, the fewest with which leaks are still
// found (fuzzallocator.h): storing thirty was about a tenth of an input here.
// Every fault is still found and reported with the stack of the faulting
// access; replaying a crash with ASAN_OPTIONS=malloc_context_size=30 gives
// where its block was allocated and freed.
extern "C" const char* __asan_default_options() {
  return KORVI_FUZZ_ALLOCATOR_OPTIONS ":" KORVI_FUZZ_SHORT_STACKS;
}

namespace {

// The library starts once, and one whole report serves every input:
// loading a template clears what the last one left.
rpt::TrptReport* WholeReportUnderTest() {
  static rpt::TrptReport* const whole = [] {
    rpt::rptInitialize();
    RegisterTestClasses();
    auto* report = new rpt::TrptReport(nullptr);
    report->EngineOptions()->NewSilentMode = rpt::simSilent;
    // A parent template the input names is not read from disk.
    report->OnLoadTemplate = [](rpt::TrptReport*, const rtl::String&) {};
    return report;
  }();
  return whole;
}

}  // namespace

// Started before the first input, so that what starting runs is counted as
// coverage of no input (the plain replay driver starts it on its first).
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  WholeReportUnderTest();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rpt::TrptReport* const whole = WholeReportUnderTest();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

  QByteArray first;
  try {
    auto report = LoadTree(input);
    first = SaveTree(report.get());
  } catch (const rtl::Exception&) {
  }
  if (!first.isEmpty()) {
    auto again = fuzzsupport::MustSucceed("the saved template does not load",
                                          [&] { return LoadTree(first); });
    const QByteArray second = SaveTree(again.get());
    if (second != first)
      fuzzsupport::Finding("the saved template loads into another tree:\nfirst:\n%s\nsecond:\n%s",
                           first.constData(), second.constData());
  }

  // Attribute texts and single components straight from the input.
  const rtl::String text = rtl::String::fromUtf8(input);
  {
    TTestReport report(nullptr);
    auto* memo = new TTestMemo(&report);
    rpt::TrptXMLSerializer s(nullptr);
    s.Owner = &report;
    s.XMLToObj(text, memo);
    s.FixupReferences();
    try {
      s.ReadComponentStr(&report, QStringLiteral("TTestMemo ") + text);
    } catch (const rtl::Exception&) {
    }
  }

  // The whole report: loaded, its script compiled (not run). A parent
  // template it names is not read from disk.
  try {
    rtl::TMemoryStream in;
    in.WriteBytes(input);
    in.SetPosition(0);
    whole->LoadFromStream(in);
    whole->PrepareScript();
    rtl::TMemoryStream out;
    whole->SaveToStream(out);
  } catch (const rtl::Exception&) {
  }
  // Emptied again: what an input leaves behind would count as growing
  // memory at the next one. The script keeps what every compile shares (the
  // bindings, the report's own functions) and drops what this input's
  // report and script added.
  whole->Clear();
  whole->Script()->ClearItems(whole);
  whole->Errors().Clear();

  // Variables files.
  try {
    rpt::TrptVariables vars;
    rtl::TMemoryStream in;
    in.WriteBytes(input);
    in.SetPosition(0);
    vars.LoadFromStream(in);
  } catch (const rtl::Exception&) {
  }
  return 0;
}
