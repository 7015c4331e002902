// The progress window of long report work (preparing, printing,
// exporting): a message, a Cancel button. The report library shows no
// window itself: the window layer installs the factory that makes one
// (rptSetProgressWindowFactory); without it the work shows no window and
// is stopped only through the report's Terminated.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/ustring.h"

namespace rpt {

class TrptProgressWindow {
 public:
  virtual ~TrptProgressWindow() = default;
  // Shows the window with the message and, when `showCancel`, its Cancel
  // button; pending window messages are processed.
  virtual void Execute(const rtl::String& message, bool showCancel) = 0;
  // Shows the text and processes pending window messages, so Cancel is
  // seen while the work goes on.
  virtual void SetMessage(const rtl::String& message) = 0;
  // True once the user pressed Cancel.
  virtual bool Terminated() const = 0;
};

using TrptProgressWindowFactory = std::function<std::unique_ptr<TrptProgressWindow>()>;
// Installs the factory; returns the one it replaces.
TrptProgressWindowFactory rptSetProgressWindowFactory(TrptProgressWindowFactory factory);
// A new progress window, or nullptr without a window layer.
std::unique_ptr<TrptProgressWindow> rptCreateProgressWindow();

// Whether the program is ending (its main window closed, a request from the
// desktop to end it): long work and running scripts stop. The window layer
// installs the question with its progress window; without one the program
// is never taken to be ending.
void rptSetProgramEndingQuery(std::function<bool()> query);
bool rptProgramEnding();

// Lets through only the pending input that stops long work (a Cancel
// button pressed, Escape, a window closed) where the windows may not be
// served otherwise: paints and all other input wait or are dropped. The
// window layer installs it with its progress window; without one it does
// nothing.
void rptSetStopInputServer(std::function<void()> server);
void rptServeStopInput();

}  // namespace rpt
