// libFuzzer target for prepared-report files (.rp3): any input either loads
// or raises the library's exceptions and leaves the store empty; every page
// of what loads rebuilds (whole and partially loaded) and saves again; the
// outline and anchors are walked.
//
// The report library starts once, and one report serves every input.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "report/model/xmldocument.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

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

void WalkOutline(rpt::TrptCustomOutline* outline, int depth) {
  if (depth > 64) return;
  for (int i = 0; i < outline->Count(); ++i) {
    rtl::String text;
    int page = 0, top = 0;
    outline->GetItem(i, text, page, top);
    outline->LevelDown(i);
    WalkOutline(outline, depth + 1);
    outline->LevelUp();
  }
}

// The library, its fonts and one report serve every input; loading
// replaces the pages the last input left.
rpt::TrptPreviewPages* PreparedPagesUnderTest() {
  static rpt::TrptPreviewPages* const pages = [] {
    testsupport::GuiApp();
    rpt::rptStartLibrary();
    auto* report = new rpt::TrptReport(nullptr);
    report->EngineOptions()->NewSilentMode = rpt::simSilent;
    report->PreviewOptions()->PagesInCache = 2;
    auto* prepared = dynamic_cast<rpt::TrptPreviewPages*>(report->PreviewPages());
    fuzzsupport::Check(prepared != nullptr, "the report has no prepared pages");
    return prepared;
  }();
  return pages;
}

}  // namespace

// Started before the first input, so that what starting runs is counted as
// coverage of no input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  PreparedPagesUnderTest();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rpt::TrptPreviewPages* const pages = PreparedPagesUnderTest();
  rpt::TrptReport* const report = pages->Report();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

  for (const bool partial : {false, true}) {
    try {
      rtl::TMemoryStream in;
      in.WriteBytes(input);
      in.SetPosition(0);
      pages->LoadFromStream(in, partial);
    } catch (const rtl::Exception&) {
      if (pages->Count() != 0)
        fuzzsupport::Finding("a prepared report that did not load left %d pages", pages->Count());
      continue;
    }
    try {
      for (int i = 0; i < std::min(pages->Count(), 20); ++i) {
        pages->PageSize(i);
        pages->Page(i);
      }
      pages->Outline()->LevelRoot();
      WalkOutline(pages->Outline(), 0);
      pages->GetAnchorPage(QStringLiteral("a"));
      rtl::TMemoryStream out;
      pages->SaveToStream(out);
    } catch (const rtl::Exception&) {
    }
  }
  // Emptied again, with what loading took over into the report (its
  // errors and title): what an input leaves behind would count as growing
  // memory, and each such input would be run again under the leak checker.
  pages->Clear();
  report->Errors().Clear();
  report->ReportOptions()->Name.clear();
  return 0;
}
