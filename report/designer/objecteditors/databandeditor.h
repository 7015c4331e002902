// The dataset window of a data band: the report's datasets (or none, with
// a typed number of records) and the band's filter.
#pragma once

#include "platform/ui/listbox.h"
#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;

// OK writes the band only when the number of records reads as a whole
// number from 0 to 32767; otherwise a message names the field, the window
// stays open and the band is untouched.
class TrptDataBandEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptDataBandEditorForm)
 public:
  explicit TrptDataBandEditorForm(rtl::TComponent* owner);
  ~TrptDataBandEditorForm() override;
  void UpdateResouces() override;

  void DatasetsLBClick(rtl::TObject* sender);
  void DatasetsLBDblClick(rtl::TObject* sender);
  void DatasetsLBDrawItem(ui::TWinControl* control, int index, const gfx::TRect& rect,
                          ui::TOwnerDrawState state);
  void FilterBClick(rtl::TObject* sender);

  TrptDataBand* FDataBand = nullptr;
  TrptCustomDesigner* FDesigner = nullptr;

  ui::TGroupBox* DatasetGB = nullptr;
  ui::TListBox* DatasetsLB = nullptr;
  ui::TLabel* RecordsL = nullptr;
  ui::TEdit* RecordsE = nullptr;
  ui::TUpDown* RecordsUD = nullptr;
  ui::TGroupBox* FilterGB = nullptr;
  ui::TEdit* FilterE = nullptr;
  ui::TButton* FilterB = nullptr;
  ui::TButton* OKB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;
};

// Edits the band's dataset, record count and filter; true on OK.
bool rptEditDataBand(TrptCustomDesigner* designer, TrptDataBand* band);

}  // namespace rpt
