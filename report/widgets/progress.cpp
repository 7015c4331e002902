/*
 * Shows the progress window and plugs it into the report library through an adapter that the
 * installed factory makes. The constructor disables the window that was active, and hiding or
 * destroying the progress window enables it again. The work drives the window: a position change
 * also handles pending messages, which is how a click on Cancel gets through to set the terminated
 * flag while the work is still running.
 */
#include "report/widgets/progress.h"

#include <QWidget>
#include <algorithm>
#include <memory>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/stdctrls.h"
#include "report/model/progresswindow.h"
#include "report/widgets/libraryforms.h"
#include "report/widgets/stopinput.h"

namespace rpt {

RTL_CLASS_INFO(TrptProgress, TrptBaseForm)
void TrptProgress::DescribeClass(rtl::TClassBuilder<TrptProgress>& c) {
  c.Property("Panel1", &TrptProgress::Panel1);
  c.Property("LMessage", &TrptProgress::LMessage);
  c.Property("Bar", &TrptProgress::Bar);
  c.Property("CancelB", &TrptProgress::CancelB);
  c.Method("CancelBClick", &TrptProgress::CancelBClick);
}

TrptProgress::TrptProgress(rtl::TComponent* owner) : TrptBaseForm(owner) {
  if (ui::Screen) FActiveForm = ui::Screen->ActiveForm();
  // The window must not disable itself.
  if (FActiveForm == this) FActiveForm = nullptr;
  InitLibraryForm(this, QStringLiteral("TrptProgress"));
  // Dragging the panel moves the window (it has no caption to drag).
  Panel1->OnMouseDown.Bind(this, &TrptProgress::PanelMouseDown);
  Panel1->OnMouseMove.Bind(this, &TrptProgress::PanelMouseMove);
  Bar->SetMin(0);
  Bar->SetMax(100);
  Bar->SetPosition(0);
  if (FActiveForm) {
    // Without this notification FActiveForm would dangle if that window were freed during the
    // work.
    FActiveForm->FreeNotification(this);
    FActiveForm->SetEnabled(false);
  }
}

TrptProgress::~TrptProgress() { EnableActiveForm(); }

// Reached from both DoHide and the destructor; clearing the pointer makes the second call do
// nothing.
void TrptProgress::EnableActiveForm() {
  if (!FActiveForm) return;
  FActiveForm->RemoveFreeNotification(this);
  FActiveForm->SetEnabled(true);
  FActiveForm = nullptr;
}

void TrptProgress::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptBaseForm::Notification(component, operation);
  if (operation == rtl::opRemove && component == FActiveForm) FActiveForm = nullptr;
}

void TrptProgress::DoHide() {
  EnableActiveForm();
  TrptBaseForm::DoHide();
}

void TrptProgress::UpdateResouces() { CancelB->SetCaption(rptGetStr(QStringLiteral("2"))); }

void TrptProgress::Execute(int maxValue, const String& msg, bool canceled, bool progress) {
  FTerminated = false;
  CancelB->SetVisible(canceled);
  SetShowProgress(progress);
  Bar->SetMax(maxValue);
  Bar->SetMin(0);
  FPosition = 0;
  Bar->SetPosition(0);
  SetMessage(msg);
  Show();
  // Fully onto the monitor of the window that was active.
  if (FActiveForm && ui::Screen) {
    const gfx::TRect area = ui::Screen->MonitorBounds(ui::Screen->MonitorOf(FActiveForm));
    // std::clamp needs an upper bound not below the lower one, so std::max covers a window larger
    // than the monitor, which then sits at the left edge. On a monitor from 0 to 1920, a window
    // 400 wide at 1700 moves to 1520.
    const int left = std::clamp(Left(), area.Left, std::max(area.Left, area.Right - Width()));
    const int top = std::clamp(Top(), area.Top, std::max(area.Top, area.Bottom - Height()));
    SetBounds(left, top, Width(), Height());
  }
  if (ui::Application) ui::Application->ProcessMessages();
}

void TrptProgress::Tick() {
  // With a maximum of 100, a tick at 99 goes to 100 and further ticks do nothing, not even handle
  // messages.
  if (FPosition >= Bar->Min() && FPosition < Bar->Max()) SetPosition(FPosition + 1);
}

void TrptProgress::SetPosition(int value) {
  FPosition = value;
  Bar->SetPosition(value);
  BringToFront();
  // Handlers run here, inside the caller's work, so FTerminated may have changed by the time this
  // returns.
  if (ui::Application) ui::Application->ProcessMessages();
}

void TrptProgress::SetMessage(const String& value) {
  FMessage = value;
  LMessage->SetCaption(value);
  // Painted directly, because this method does not let pending messages through itself.
  LMessage->Repaint();
}

void TrptProgress::SetShowProgress(bool value) {
  FProgress = value;
  Bar->SetVisible(value);
  // Without the bar the text sits in the middle.
  LMessage->SetTop(value ? 15 : 35);
}

void TrptProgress::SetTerminated(bool value) {
  // Set before Close, so code run by the closing already sees it; false only clears the flag and
  // does not show the window again.
  FTerminated = value;
  if (value) Close();
}

void TrptProgress::CancelBClick(rtl::TObject*) { SetTerminated(true); }

void TrptProgress::PanelMouseDown(rtl::TObject*, ui::TMouseButton button, ui::TShiftState, int x,
                                  int y) {
  FDragging = button == ui::mbLeft;
  FDragFrom = gfx::Point(x, y);
}

void TrptProgress::PanelMouseMove(rtl::TObject*, ui::TShiftState shift, int x, int y) {
  // No release handler is bound here, so a move without the left button held is what ends the
  // drag.
  if (!FDragging || !shift.Contains(ui::ssLeft)) {
    FDragging = false;
    return;
  }
  // The coordinates are relative to the panel, which moves along with the window, so FDragFrom
  // stays fixed: pressed at x 10 and now at 14, the window moves 4 to the right.
  SetBounds(Left() + x - FDragFrom.X, Top() + y - FDragFrom.Y, Width(), Height());
}

namespace {

class TProgressWindow : public TrptProgressWindow {
 public:
  TProgressWindow() : FWindow(std::make_unique<TrptProgress>(nullptr)) {}
  void Execute(const rtl::String& message, bool showCancel) override {
    // The bar is hidden in this use, so the maximum of 0 does not show.
    FWindow->Execute(0, message, showCancel, false);
  }
  void SetMessage(const rtl::String& message) override {
    FWindow->SetMessage(message);
    // The form's SetMessage handles no messages, so without this Cancel would get no chance
    // between message changes.
    if (ui::Application) ui::Application->ProcessMessages();
  }
  bool Terminated() const override { return FWindow->Terminated(); }

 private:
  std::unique_ptr<TrptProgress> FWindow;
};

}  // namespace

void rptInstallProgressWindow() {
  rptSetProgressWindowFactory([] { return std::make_unique<TProgressWindow>(); });
  // Without an application object the program does not count as ending.
  rptSetProgramEndingQuery([] { return ui::Application && ui::Application->Terminated(); });
  rptInstallStopInputServer();
}

}  // namespace rpt
