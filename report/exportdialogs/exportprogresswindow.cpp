/*
 * Lets exports report progress through the interface TrptExportProgress while a TrptProgress
 * window does the work: the installed factory makes a new adapter each time it is called, and each
 * adapter owns its own window and forwards every call to it.
 */
#include "report/exportdialogs/exportprogresswindow.h"

#include "report/export/exportprogress.h"
#include "report/widgets/progress.h"

namespace rpt {

namespace {

class TProgressWindow : public TrptExportProgress {
 public:
  TProgressWindow() : FWindow(std::make_unique<TrptProgress>(nullptr)) {}
  void Execute(int maxValue, const rtl::String& message, bool showCancel, bool showBar) override {
    FWindow->Execute(maxValue, message, showCancel, showBar);
  }
  void Tick() override { FWindow->Tick(); }
  bool Terminated() const override { return FWindow->Terminated(); }

 private:
  std::unique_ptr<TrptProgress> FWindow;
};

}  // namespace

void rptInstallExportProgressWindow() {
  rptSetExportProgressFactory([] { return std::make_unique<TProgressWindow>(); });
}

}  // namespace rpt
