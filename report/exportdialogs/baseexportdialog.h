// The export filters' options window: page range, "Save to" transport and
// "Open after export", OK and Cancel, over the filter's headless dialog
// options. Filters with settings of their own derive from it and add their
// controls (their window description is loaded on top of this one).
#pragma once

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptBaseExportDialog : public TrptBaseForm {
  RTL_CLASS(TrptBaseExportDialog)
 public:
  explicit TrptBaseExportDialog(rtl::TComponent* owner);
  ~TrptBaseExportDialog() override;

  // Captions from the resource table by each control's tag, the transport
  // list, with a single tab its controls moved onto the form, and the
  // window widened where the captions need more room.
  virtual void PrepareControls(const TrptExportDialogOptions& options);
  // The options shown in the controls, and the controls read back.
  virtual void OptionsToControls(const TrptExportDialogOptions& options);
  virtual void ControlsToOptions(TrptExportDialogOptions& options);
  // Raises the error of a setting the filter would refuse; OK then shows
  // the error and the window stays open.
  virtual void CheckOptions() {}

  void PageNumbersEChange(rtl::TObject* sender);
  void PageNumbersEKeyPress(rtl::TObject* sender, QChar& key);

  ui::TPageControl* PageControl1 = nullptr;
  ui::TTabSheet* ExportPage = nullptr;
  ui::TGroupBox* GroupPageRange = nullptr;
  ui::TRadioButton* AllRB = nullptr;
  ui::TRadioButton* CurPageRB = nullptr;
  ui::TRadioButton* PageNumbersRB = nullptr;
  ui::TEdit* PageNumbersE = nullptr;
  ui::TLabel* DescrL = nullptr;
  ui::TGroupBox* GroupQuality = nullptr;
  ui::TGroupBox* GroupBox1 = nullptr;
  ui::TComboBox* FiltersNameCB = nullptr;
  ui::TCheckBox* OpenCB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  bool CloseQuery() override;
  // Loads a description that adds to this window's controls.
  void LoadMoreControls(const String& className);

 private:
  void CaptionsByTag(ui::TWinControl* control);
};

// Shows `form` over `options` as every export's window runs: captions and
// controls prepared, the options shown, and after OK read back.
int rptRunExportDialog(TrptBaseExportDialog& form, TrptExportDialogOptions& options);

}  // namespace rpt
