// The guard of one piece of a report's work (platform/rtl/runlimits.h):
// preparing it, exporting, printing, opening prepared pages and drawing
// them. The windows are served through the report (ServeWindows: the
// progress window's Cancel and the preview's Cancel, Escape and close reach
// the report meanwhile), and the work stops once the report is terminated
// or `stopped` says so.
#pragma once

#include <functional>
#include <new>
#include <utility>

#include "platform/rtl/runlimits.h"

namespace rpt {

class TrptReport;

class TrptRunGuard {
 public:
  enum TServe { Serve, DontServe };
  // Without a report (prepared pages of none) only `stopped` stops the
  // work. DontServe for work that must not let the windows answer (the
  // drawing of a window's own picture).
  explicit TrptRunGuard(TrptReport* report, std::function<bool()> stopped = {},
                        TServe serve = Serve);
  // Hands the freed heap back to the system when the work ran out of memory.
  ~TrptRunGuard();
  TrptRunGuard(const TrptRunGuard&) = delete;
  TrptRunGuard& operator=(const TrptRunGuard&) = delete;

  bool OutOfMemory() const { return !FGuard.OutOfMemoryMessage().isEmpty(); }
  // The one message the work ended with for want of memory; empty if none.
  const rtl::String& OutOfMemoryMessage() const { return FGuard.OutOfMemoryMessage(); }

  // Runs `work` as the edge of the guarded work: an allocation failure
  // inside it ends it with the out-of-memory message (ERunOutOfMemory),
  // naming the object it failed in, never with the library's own text.
  template <class F>
  decltype(auto) Run(F&& work) {
    try {
      return std::forward<F>(work)();
    } catch (const std::bad_alloc&) {
      rtl::RaiseRunOutOfMemory();
    }
  }

 private:
  rtl::TRunGuard FGuard;
};

}  // namespace rpt
