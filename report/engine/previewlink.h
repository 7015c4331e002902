// What a report asks of the preview control attached to it: the control
// lives in a window layer above the engine, so the report reaches it
// through this interface only.
#pragma once

#include "report/engine/report.h"

namespace rpt {

class TrptPreviewLink {
 public:
  virtual ~TrptPreviewLink() = default;
  // Shows the report's prepared pages; false when the call was ignored.
  virtual bool Init(TrptReport* report, TrptCustomPreviewPages* pages) = 0;
  // Forgets those pages.
  virtual void UnInit(TrptCustomPreviewPages* pages) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void RefreshReport() = 0;
  // A run, a print or an export starts, goes on (`progress` pages so far)
  // and stops.
  virtual void InternalOnProgressStart(TrptReport* report, TrptProgressType type) = 0;
  virtual void InternalOnProgress(TrptReport* report, TrptProgressType type, int progress) = 0;
  virtual void InternalOnProgressStop(TrptReport* report, TrptProgressType type) = 0;
  // A script of the run the control shows goes on: called about every
  // 50 ms while it runs, so the control can tell the user that it runs and
  // how to stop it.
  virtual void InternalOnScriptRunning(TrptReport* report) { (void)report; }
};

// The report's preview control as a link; nullptr when it has none.
inline TrptPreviewLink* rptPreviewLink(const TrptReport* report) {
  return report ? dynamic_cast<TrptPreviewLink*>(report->Preview()) : nullptr;
}

// A preview attached to the report shows a still picture of itself while
// the pages go to the printer or an export, and comes back to life once they
// have gone, however the run ends: a report printed or exported by itself
// leaves nobody else to wake its preview.
class TrptPreviewFreeze {
 public:
  explicit TrptPreviewFreeze(TrptReport* report);
  ~TrptPreviewFreeze();
  TrptPreviewFreeze(const TrptPreviewFreeze&) = delete;
  TrptPreviewFreeze& operator=(const TrptPreviewFreeze&) = delete;

 private:
  TrptPreviewLink* FLink;
};

}  // namespace rpt
