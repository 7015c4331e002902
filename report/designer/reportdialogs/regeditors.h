// The editors configurator: per report object class, where each of its
// in-place editors is offered (the preview, the designer). A change takes
// effect in the registry of in-place editors at once, whatever button
// then closes the dialog.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/model/editors.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptPopupForm;

class TrptRegEditorsDialog : public TrptBaseForm {
  RTL_CLASS(TrptRegEditorsDialog)
 public:
  explicit TrptRegEditorsDialog(rtl::TComponent* owner);
  ~TrptRegEditorsDialog() override;

  // The visibility set as the grid shows it: "[evPreview,evDesigner]".
  static String VisibilityText(TrptComponentEditorVisibility visibility);

  void FormShow(rtl::TObject* sender);
  void ComponentsLBClick(rtl::TObject* sender);
  // Shows the class at `index` of the registry.
  void ShowClass(int index);
  // The grid row (from 1) whose visibility is edited.
  void SelectRow(int row);
  void ComboBtnClick(rtl::TObject* sender);
  // A popup entry clicked: its value is toggled in the set being edited.
  void ToggleValue(int value);
  // The popup closed: the edited set becomes the row's editor's.
  void PopupClosed();
  TrptComponentEditorVisibility EditItem() const { return FEditItem; }
  int EditRow() const { return FEditRow; }
  TrptPopupForm* PopupForm() const { return FPopupForm; }

  ui::TListBox* ComponentsLB = nullptr;
  ui::TStringGrid* EditorsVL = nullptr;
  ui::TPanel* ComboPanel = nullptr;
  ui::TButton* ComboBtn = nullptr;
  ui::TButton* OkBTN = nullptr;
  ui::TButton* CancelBTN = nullptr;
  ui::TCheckListBox* FListBox = nullptr;

 private:
  void FillGrid();
  void FillPopup();
  // Columns as wide as the texts they may show, and the grid (with the
  // window) as wide as both.
  void FitColumns();

  TrptPopupForm* FPopupForm = nullptr;
  TrptComponentEditorsRegItem* FRegItem = nullptr;
  TrptComponentEditorVisibility FEditItem;
  int FEditRow = 0;
  bool FFilling = false;
};

}  // namespace rpt
