// The progress window a long export shows, with a cancel button. The
// exports run without a display: a window layer installs the factory that
// makes the window (rptSetExportProgressFactory); without one an export
// shows no progress and cannot be cancelled.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/ustring.h"

namespace rpt {

class TrptExportProgress {
 public:
  virtual ~TrptExportProgress() = default;
  // Restarts the window: the bar's maximum, the message, whether the cancel
  // button and the bar show; pending window messages are processed.
  virtual void Execute(int maxValue, const rtl::String& message, bool showCancel, bool showBar) = 0;
  // Advances the bar by one step within its range.
  virtual void Tick() = 0;
  // True once the user pressed cancel.
  virtual bool Terminated() const = 0;
};

using TrptExportProgressFactory = std::function<std::unique_ptr<TrptExportProgress>()>;
// Installs the factory; returns the one it replaces.
TrptExportProgressFactory rptSetExportProgressFactory(TrptExportProgressFactory factory);
// A new progress window, or nullptr without a window layer.
std::unique_ptr<TrptExportProgress> rptCreateExportProgress();

}  // namespace rpt
