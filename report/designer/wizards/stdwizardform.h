// The standard report wizard's dialog: five steps from a dataset to a
// grouped, tabular or columnar report in a chosen style (four steps for a
// dot-matrix report, which takes no style). It builds into the report it
// is given when "Finish" is pressed.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;
class TrptReport;
struct TrptWizardChoices;

class TrptStdWizardForm : public TrptBaseForm {
  RTL_CLASS(TrptStdWizardForm)
 public:
  // `report` is the report to build into: it gets its data page and
  // "Page1" with the designer's defaults at once.
  TrptStdWizardForm(rtl::TComponent* owner, TrptCustomDesigner* designer, TrptReport* report,
                    bool dotMatrix);
  ~TrptStdWizardForm() override;

  TrptReport* Report() const { return FReport; }
  TrptStyleSheet* StyleSheet() const { return FStyleSheet.get(); }
  TrptReport* StyleReport() const { return FStyleReport.get(); }
  TrptReport* LayoutReport() const { return FLayoutReport.get(); }
  // The choices as the pages now show them.
  TrptWizardChoices Choices() const;

  // ---- pages
  void DatasetsCBChange(rtl::TObject* sender);
  void AddFieldBClick(rtl::TObject* sender);
  void AddAllFieldsBClick(rtl::TObject* sender);
  void RemoveFieldBClick(rtl::TObject* sender);
  void RemoveAllFieldsBClick(rtl::TObject* sender);
  void FieldUpBClick(rtl::TObject* sender);
  void FieldDownBClick(rtl::TObject* sender);
  void AddGroupBClick(rtl::TObject* sender);
  void RemoveGroupBClick(rtl::TObject* sender);
  void GroupUpBClick(rtl::TObject* sender);
  void GroupDownBClick(rtl::TObject* sender);
  void LayoutRBClick(rtl::TObject* sender);
  void StyleLBClick(rtl::TObject* sender);
  // Runs the registered dataset wizard of the button on the report being
  // built: the dataset it adds is offered and chosen.
  void NewTableBClick(rtl::TObject* sender);
  void NextBClick(rtl::TObject* sender);
  void BackBClick(rtl::TObject* sender);
  void FinishBClick(rtl::TObject* sender);
  void PagesChange(rtl::TObject* sender);
  void StylePBPaint(rtl::TObject* sender);
  void LayoutPBPaint(rtl::TObject* sender);

  ui::TPageControl* Pages = nullptr;
  ui::TTabSheet* DataTab = nullptr;
  ui::TTabSheet* FieldsTab = nullptr;
  ui::TTabSheet* GroupsTab = nullptr;
  ui::TTabSheet* LayoutTab = nullptr;
  ui::TTabSheet* StyleTab = nullptr;
  ui::TLabel* Step1L = nullptr;
  ui::TLabel* Step2L = nullptr;
  ui::TLabel* Step3L = nullptr;
  ui::TLabel* Step4L = nullptr;
  ui::TLabel* Step5L = nullptr;
  ui::TComboBox* DatasetsCB = nullptr;
  // "New table..." and "New query...": the wizard a program registered
  // under the name of its kind makes a dataset (nothing without one).
  ui::TButton* NewTableB = nullptr;
  ui::TButton* NewQueryB = nullptr;
  ui::TLabel* AvailableFieldsL = nullptr;
  ui::TLabel* SelectedFieldsL = nullptr;
  ui::TListBox* FieldsLB = nullptr;
  ui::TListBox* SelectedFieldsLB = nullptr;
  ui::TButton* AddFieldB = nullptr;
  ui::TButton* AddAllFieldsB = nullptr;
  ui::TButton* RemoveFieldB = nullptr;
  ui::TButton* RemoveAllFieldsB = nullptr;
  ui::TButton* FieldUpB = nullptr;
  ui::TButton* FieldDownB = nullptr;
  ui::TLabel* AvailableFieldsL1 = nullptr;
  ui::TLabel* GroupsL = nullptr;
  ui::TListBox* AvailableFieldsLB = nullptr;
  ui::TListBox* GroupsLB = nullptr;
  ui::TButton* AddGroupB = nullptr;
  ui::TButton* RemoveGroupB = nullptr;
  ui::TButton* GroupUpB = nullptr;
  ui::TButton* GroupDownB = nullptr;
  ui::TGroupBox* OrientationGB = nullptr;
  ui::TGroupBox* LayoutGB = nullptr;
  ui::TRadioButton* PortraitRB = nullptr;
  ui::TRadioButton* LandscapeRB = nullptr;
  ui::TRadioButton* TabularRB = nullptr;
  ui::TRadioButton* ColumnarRB = nullptr;
  ui::TCheckBox* FitWidthCB = nullptr;
  ui::TPaintBox* LayoutPB = nullptr;
  ui::TListBox* StyleLB = nullptr;
  ui::TPaintBox* StylePB = nullptr;
  ui::TButton* BackB = nullptr;
  ui::TButton* NextB = nullptr;
  ui::TButton* FinishB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void UpdateResouces() override;

 private:
  void FillDatasets();
  void FillFields();
  // After any change of the chosen fields: the groups start again.
  void SelectedFieldsChanged();
  // Moves the selected entries of `from` to the end of `to`.
  void MoveSelected(ui::TListBox* from, ui::TListBox* to);
  void Exchange(ui::TListBox* list, int a, int b);
  void UpdateButtons();
  void LoadLayoutPreview();
  void ShowStylePreview();
  void FillStyleList();
  void PaintPreview(ui::TPaintBox* box, TrptReport* preview);
  TrptDataSet* CurrentDataSet() const;

  TrptCustomDesigner* FDesigner;
  TrptReport* FReport;
  bool FDotMatrix;
  std::unique_ptr<TrptReport> FStyleReport;
  std::unique_ptr<TrptReport> FLayoutReport;
  std::unique_ptr<TrptStyleSheet> FStyleSheet;
  std::vector<TrptDataSet*> FDataSets;
};

}  // namespace rpt
