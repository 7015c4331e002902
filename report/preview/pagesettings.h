// The preview's "Page Settings" dialog: paper size, orientation and margins
// of one report page, shown in the designer's units (inches, else
// centimetres), and whether the change goes to the current page or to all
// pages of the report.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/preview/designerunits.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptReport;

// Every typed number is checked when the dialog closes with OK: one that is
// not a number, or a size below 0 (a paper side of 0), is shown as a
// message naming the field, and the dialog stays open with the page
// unchanged.
class TrptPageSettingsForm : public TrptBaseForm {
  RTL_CLASS(TrptPageSettingsForm)
 public:
  explicit TrptPageSettingsForm(rtl::TComponent* owner);
  ~TrptPageSettingsForm() override;

  void UpdateResouces() override;
  TrptPreferencesTypes DefaultPreferences() const override;
  // The designer's units of the settings file.
  void LoadFormPreferences(rtl::TCustomIniFile& storage) override;
  void SaveFormPreferences(rtl::TCustomIniFile& storage) override {}
  // The report's settings file when it names one; else the base form's.
  std::unique_ptr<rtl::TCustomIniFile> GetPreferencesStorage() override;

  void SizeCBClick(rtl::TObject* sender);
  void WidthEChange(rtl::TObject* sender);
  void OrientationImgPaint(rtl::TObject* sender);

  TrptReportPage* Page() const { return FPage; }
  void SetPage(TrptReportPage* value) { FPage = value; }
  TrptReport* Report() const { return FReport; }
  void SetReport(TrptReport* value) { FReport = value; }
  TrptDesignerUnits Units() const { return FUnits; }
  void SetUnits(TrptDesignerUnits value) { FUnits = value; }
  // "Apply to all pages" is chosen: the report is to be prepared again.
  bool NeedRebuild() const;

  ui::TGroupBox* SizeL = nullptr;
  ui::TComboBox* SizeCB = nullptr;
  ui::TLabel* WidthL = nullptr;
  ui::TEdit* WidthE = nullptr;
  ui::TLabel* WidthUL = nullptr;
  ui::TLabel* HeightL = nullptr;
  ui::TEdit* HeightE = nullptr;
  ui::TLabel* HeightUL = nullptr;
  ui::TGroupBox* OrientationL = nullptr;
  ui::TRadioButton* PortraitRB = nullptr;
  ui::TRadioButton* LandscapeRB = nullptr;
  ui::TPaintBox* PortraitImg = nullptr;
  ui::TPaintBox* LandscapeImg = nullptr;
  ui::TGroupBox* MarginsL = nullptr;
  ui::TLabel* LeftL = nullptr;
  ui::TEdit* MarginLeftE = nullptr;
  ui::TLabel* LeftUL = nullptr;
  ui::TLabel* TopL = nullptr;
  ui::TEdit* MarginTopE = nullptr;
  ui::TLabel* TopUL = nullptr;
  ui::TLabel* RightL = nullptr;
  ui::TEdit* MarginRightE = nullptr;
  ui::TLabel* RightUL = nullptr;
  ui::TLabel* BottomL = nullptr;
  ui::TEdit* MarginBottomE = nullptr;
  ui::TLabel* BottomUL = nullptr;
  ui::TGroupBox* OtherL = nullptr;
  ui::TRadioButton* ApplyToCurRB = nullptr;
  ui::TRadioButton* ApplyToAllRB = nullptr;
  ui::TButton* OKB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  // Millimetres shown in the dialog's unit, and back.
  String ToUnits(rtl::Extended mm) const;
  rtl::Extended UnitsPerMM() const;
  // The millimetres typed into `edit`; false (with `message` naming the
  // field `caption`) when it is not a size from 0 up (above 0 unless
  // `allowZero`).
  bool ReadMM(ui::TEdit* edit, const String& caption, bool allowZero, rtl::Extended& mm,
              String& message) const;
  void ShowOrientationPicture();

  TrptReportPage* FPage = nullptr;
  TrptReport* FReport = nullptr;
  TrptDesignerUnits FUnits = duCM;
  bool FUpdating = false;
};

}  // namespace rpt
