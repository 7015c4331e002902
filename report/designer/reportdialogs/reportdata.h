// The report datasets dialog: which of the datasets offered to the report
// it uses, or, for a stand-alone designer, which stored connection it
// uses. Its size is kept for the rest of the program run.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptReport;

class TrptReportDataForm : public TrptBaseForm {
  RTL_CLASS(TrptReportDataForm)
 public:
  TrptReportDataForm(rtl::TComponent* owner, TrptReport* report, bool standalone);
  ~TrptReportDataForm() override;

  TrptReport* Report() const { return FReport; }
  bool Standalone() const { return FStandalone; }

  void FormShow(rtl::TObject* sender);
  void FormHide(rtl::TObject* sender);
  void DatasetsLBClickCheck(rtl::TObject* sender);
  void OKBClick(rtl::TObject* sender);

  ui::TCheckListBox* DatasetsLB = nullptr;
  ui::TButton* OKB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void UpdateResouces() override;

 private:
  void FillConnections();
  void FillDatasets();

  TrptReport* FReport;
  bool FStandalone;
};

}  // namespace rpt
