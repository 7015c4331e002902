// The progress window of long report work (preparing, printing,
// exporting): a message, a bar and a Cancel button. The work polls
// Terminated between its steps; Cancel sets it.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

// While it lives the window that was active when it was made is disabled
// (the progress window alone takes input) and enabled again when the
// progress window hides or goes. A press anywhere on it drags it.
class TrptProgress : public TrptBaseForm {
  RTL_CLASS(TrptProgress)
 public:
  explicit TrptProgress(rtl::TComponent* owner);
  ~TrptProgress() override;

  // Clears Terminated, shows Cancel when `canceled`, the bar when
  // `progress` (range 0..maxValue, at 0) and the message, then shows the
  // window (not modal) on the active window's monitor and lets pending
  // messages through.
  void Execute(int maxValue, const String& msg, bool canceled, bool progress);
  // One step on, never past the end of the bar.
  void Tick();
  void Reset() { SetPosition(0); }

  int Position() const { return FPosition; }
  // Moves the bar, brings the window up and lets pending messages through,
  // so the window answers during long work.
  void SetPosition(int value);
  const String& Message() const { return FMessage; }
  void SetMessage(const String& value);
  bool ShowProgress() const { return FProgress; }
  void SetShowProgress(bool value);
  bool Terminated() const { return FTerminated; }
  // True also closes the window.
  void SetTerminated(bool value);

  void UpdateResouces() override;

  ui::TPanel* Panel1 = nullptr;
  ui::TLabel* LMessage = nullptr;
  ui::TProgressBar* Bar = nullptr;
  ui::TButton* CancelB = nullptr;
  void CancelBClick(rtl::TObject* sender);
  void PanelMouseDown(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                      int y);
  void PanelMouseMove(rtl::TObject* sender, ui::TShiftState shift, int x, int y);

 protected:
  void DoHide() override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void EnableActiveForm();
  ui::TCustomForm* FActiveForm = nullptr;
  bool FTerminated = false;
  int FPosition = 0;
  String FMessage;
  bool FProgress = false;
  gfx::TPoint FDragFrom{};
  bool FDragging = false;
};

// Makes this window the report library's progress window
// (rptSetProgressWindowFactory), and the application's ending the program's
// ending (rptSetProgramEndingQuery).
void rptInstallProgressWindow();

}  // namespace rpt
