// The PDF export's options window: the shared export settings with the PDF
// standard and version, compression, fonts, background, outline,
// transparency and JPEG quality, then pages for the document information,
// the passwords and permissions, and the viewer preferences. Choosing a
// standard applies its rules to the other controls at once.
#pragma once

#include <utility>
#include <vector>

#include "report/exportdialogs/baseexportdialog.h"

namespace rpt {

class TrptPDFExportDialogOptions;

class TrptPDFExportDialog : public TrptBaseExportDialog {
  RTL_CLASS(TrptPDFExportDialog)
 public:
  explicit TrptPDFExportDialog(rtl::TComponent* owner);
  ~TrptPDFExportDialog() override;

  void PrepareControls(const TrptExportDialogOptions& options) override;
  void OptionsToControls(const TrptExportDialogOptions& options) override;
  void ControlsToOptions(TrptExportDialogOptions& options) override;
  // Refuses a JPEG quality that is not a whole number.
  void CheckOptions() override;

  void PDFStandardComboBoxChange(rtl::TObject* sender);

  ui::TLabel* PDFStandardLabel = nullptr;
  ui::TComboBox* PDFStandardComboBox = nullptr;
  ui::TLabel* PDFVersionLabel = nullptr;
  ui::TComboBox* PDFVersionComboBox = nullptr;
  ui::TCheckBox* CompressedCB = nullptr;
  ui::TCheckBox* EmbeddedCB = nullptr;
  ui::TCheckBox* BackgrCB = nullptr;
  ui::TCheckBox* PrintOptCB = nullptr;
  ui::TCheckBox* OutlineCB = nullptr;
  ui::TCheckBox* TransparentCB = nullptr;
  ui::TLabel* Label2 = nullptr;
  ui::TEdit* QualityEdit = nullptr;

  ui::TTabSheet* InfoPage = nullptr;
  ui::TGroupBox* DocInfoGB = nullptr;
  ui::TLabel *TitleL = nullptr, *AuthorL = nullptr, *SubjectL = nullptr, *KeywordsL = nullptr,
             *CreatorL = nullptr, *ProducerL = nullptr;
  ui::TEdit *TitleE = nullptr, *AuthorE = nullptr, *SubjectE = nullptr, *KeywordsE = nullptr,
            *CreatorE = nullptr, *ProducerE = nullptr;

  ui::TTabSheet* SecurityPage = nullptr;
  ui::TGroupBox* SecGB = nullptr;
  ui::TLabel* OwnPassL = nullptr;
  ui::TEdit* OwnPassE = nullptr;
  ui::TLabel* UserPassL = nullptr;
  ui::TEdit* UserPassE = nullptr;
  ui::TGroupBox* PermGB = nullptr;
  ui::TCheckBox *PrintCB = nullptr, *ModCB = nullptr, *CopyCB = nullptr, *AnnotCB = nullptr;

  ui::TTabSheet* ViewerPage = nullptr;
  ui::TGroupBox* ViewerGB = nullptr;
  ui::TCheckBox *HideToolbarCB = nullptr, *HideMenubarCB = nullptr, *HideWindowUICB = nullptr,
                *FitWindowCB = nullptr, *CenterWindowCB = nullptr, *PrintScalingCB = nullptr;

 private:
  // The rule-bound controls (standard, version, fonts, transparency,
  // security groups) shown as `options` holds them.
  void ShowStandardControls(const TrptPDFExportDialogOptions& options);
  // The PDF settings the controls hold now.
  void ReadPDFControls(TrptPDFExportDialogOptions& options);
};

}  // namespace rpt
