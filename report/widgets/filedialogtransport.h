// The local-file transport that asks the user for the file in the
// desktop's open or save dialog first. The dialog also offers the other
// transports that are visible to its caller's file lists; choosing one of
// them hands the job on to a copy of that transport. Export filters that
// show their dialog get this transport by default.
#pragma once

#include <memory>

#include "platform/ui/uifwd.h"
#include "report/model/iotransport.h"

namespace rpt {

class TrptIOTransportFileDialog : public TrptIOTransportFile {
  RTL_CLASS(TrptIOTransportFileDialog)
 public:
  explicit TrptIOTransportFileDialog(rtl::TComponent* owner);
  ~TrptIOTransportFileDialog() override;

  void SetVisibility(TrptFilterVisibility value) override { FVisibility = value; }
  // True when a file was chosen (and, when another transport was chosen in
  // the dialog, that transport opened).
  bool OpenFilter() override;
  void CloseFilter() override;
  rtl::TStream* GetStream(const String& fileName = String()) override;
  void FreeStream(rtl::TStream* stream, const String& fileName = String()) override;
  bool DoFilterProcessStream(rtl::TStream* stream, rtl::TObject* processingObject) override;
  String GetDescription() const override;

  // The transport chosen in the dialog instead of the plain file; none
  // when the file was chosen, and outside a job.
  TrptCustomIOTransport* ChosenTransport() const { return FFilter.get(); }

 private:
  std::unique_ptr<ui::TFileDialog> FSaveDialog;
  std::unique_ptr<TrptCustomIOTransport> FFilter;
};

// Makes the file-dialog transport the one export filters take when they
// show their dialog (unless another is set), and lists one instance of it
// as "File" for the designer, the preview and the export options. Done
// once, by the program's start-up; rptFinalize frees the instance.
void rptRegisterFileDialogTransport();

}  // namespace rpt
