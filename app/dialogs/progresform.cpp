/*
 * Shows the stages of a download and records the user's wish to stop it. The window is not modal,
 * so it paints and takes clicks only while messages are handled, which StartSearch and ShowFailure
 * do themselves. The stop button merely sets a flag; the download ends when its session asks
 * StopRequested.
 */
#include "app/dialogs/progresform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include "localisation/langclient.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/stdctrls.h"

namespace app {

RTL_CLASS_INFO(TProgresForm, ui::TForm)
void TProgresForm::DescribeClass(rtl::TClassBuilder<TProgresForm>& c) {
  c.Property("Shape1", &TProgresForm::Shape1);
  c.Property("LangKitClient1", &TProgresForm::LangKitClient1);
  c.Property("LabSearch", &TProgresForm::LabSearch);
  c.Property("LabNodevice", &TProgresForm::LabNodevice);
  c.Property("LabImport", &TProgresForm::LabImport);
  c.Property("LabError", &TProgresForm::LabError);
  c.Property("LabelFTDI", &TProgresForm::LabelFTDI);
  c.Property("ProgressBar1", &TProgresForm::ProgressBar1);
  c.Property("ButtonStop", &TProgresForm::ButtonStop);
  c.Method("ButtonStopClick", &TProgresForm::ButtonStopClick);
}

TProgresForm::TProgresForm(rtl::TComponent* owner) : ui::TForm(owner) {
  InitForm(QStringLiteral("progresform"));
}

void TProgresForm::ShowStatus(ui::TLabel* label) {
  for (ui::TLabel* l : {LabSearch, LabNodevice, LabImport, LabError})
    if (l != label) l->Hide();
  // Null or LabelFTDI leaves all four status labels hidden.
  if (label && label != LabelFTDI) label->Show();
}

void TProgresForm::StartSearch() {
  // A stop left over from the previous download would otherwise end the new one at once.
  FStopRequested = false;
  ShowStatus(LabSearch);
  SetProgress(0);
  Show();
  if (ui::Application) ui::Application->ProcessMessages();
}

void TProgresForm::SetProgress(int position) { ProgressBar1->SetPosition(position); }

void TProgresForm::ShowFailure(ui::TLabel* label) {
  ShowStatus(label);
  if (ui::Application) ui::Application->ProcessMessages();
  // The flag is not cleared here, so a stop pressed before the failure ends the wait immediately.
  WaitProcessingMessages(FailureDisplayTime, [this] { return FStopRequested; });
  Hide();
}

void TProgresForm::ButtonStopClick(rtl::TObject*) { FStopRequested = true; }

void WaitProcessingMessages(int milliseconds, const std::function<bool()>& done) {
  const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
  // The timer wakes the wait when nothing else arrives before the end.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (;;) {
    // Worked out again after each wake-up: if a message arrives 300 ms into a wait of 2000, the
    // timer restarts with about 1700.
    const qint64 remaining = deadline.remainingTime();
    if (remaining <= 0 || (done && done())) break;
    wake.start(int(remaining));
    if (ui::Application) {
      // Checked before blocking, so that a closing program does not sit out the remaining time.
      if (ui::Application->Terminated()) break;
      ui::Application->HandleMessage();
    } else {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
  }
}

}  // namespace app
