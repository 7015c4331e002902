// The progress window of the download: which stage it is in (one status
// label at a time), how far it has come, and the button that stops it.
#pragma once

#include <functional>

#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"

namespace localisation {
class TLangKitClient;
}  // namespace localisation

namespace app {

class TProgresForm : public ui::TForm {
  RTL_CLASS(TProgresForm)
 public:
  explicit TProgresForm(rtl::TComponent* owner);

  ui::TShape* Shape1 = nullptr;
  ui::TLabel* LabSearch = nullptr;    // "Searching"
  ui::TLabel* LabNodevice = nullptr;  // "Device not connected"
  ui::TLabel* LabImport = nullptr;    // "Importing data"
  ui::TLabel* LabError = nullptr;     // "Import error"
  ui::TLabel* LabelFTDI = nullptr;    // never shown
  ui::TProgressBar* ProgressBar1 = nullptr;
  ui::TBitBtn* ButtonStop = nullptr;  // "Cancel": stops the download
  // Brings the window to the program's language (bound to the main
  // window's engine by the program).
  localisation::TLangKitClient* LangKitClient1 = nullptr;

  // How long a failure stays on screen, in milliseconds (2000; tests
  // shorten it).
  int FailureDisplayTime = 2000;

  // Shows `label` and hides the other status labels.
  void ShowStatus(ui::TLabel* label);
  // The start of a download: "Searching", progress 0, no stop asked for,
  // the window shown (not modally) and painted.
  void StartSearch();
  void SetProgress(int position);
  // A failure: shows `label` for FailureDisplayTime (less when the user
  // presses "Cancel"), then hides the window. Pending messages are handled
  // meanwhile, so the windows keep painting (and their commands stay
  // usable, as during the rest of a download).
  void ShowFailure(ui::TLabel* label);
  // True once the user pressed "Cancel" since the download started.
  bool StopRequested() const { return FStopRequested; }

  void ButtonStopClick(rtl::TObject* Sender);

 private:
  bool FStopRequested = false;
};

// Waits `milliseconds` while handling the messages that arrive, so the
// windows keep painting; ends early once `done` (when given) answers true
// after a message.
void WaitProcessingMessages(int milliseconds, const std::function<bool()>& done = {});

}  // namespace app
