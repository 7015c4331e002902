/*
 * Turns a report and an optional stop predicate into the callbacks of a TRunGuard, all holding the
 * bare report pointer, so the report has to live as long as the guard may call them.
 */
#include "report/engine/reportrunguard.h"

#include "platform/rtl/heapwarmup.h"
#include "report/engine/report.h"
#include "report/model/progresswindow.h"

namespace rpt {

namespace {

std::function<void()> ServeOf(TrptReport* report, TrptRunGuard::TServe serve) {
  if (!report || serve == TrptRunGuard::DontServe) return {};
  return [report] { report->ServeWindows(); };
}

std::function<void()> ServeStopInputOf(TrptReport* report, TrptRunGuard::TServe serve) {
  if (!report || serve == TrptRunGuard::DontServe) return {};
  return [report] { report->ServeStopInput(); };
}

std::function<bool()> StopOf(TrptReport* report, std::function<bool()> stopped) {
  return [report, stopped = std::move(stopped)] {
    // An ending program is recorded in the report itself, so other code that asks Terminated()
    // sees the stop too.
    if (report && rptProgramEnding()) report->SetTerminated(true);
    return (report && report->Terminated()) || (stopped && stopped());
  };
}

}  // namespace

TrptRunGuard::TrptRunGuard(TrptReport* report, std::function<bool()> stopped, TServe serve)
    : FGuard(ServeOf(report, serve), StopOf(report, std::move(stopped)),
             ServeStopInputOf(report, serve)) {}

TrptRunGuard::~TrptRunGuard() {
  if (OutOfMemory()) rtl::ReturnFreeHeap();
}

}  // namespace rpt
