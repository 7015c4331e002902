/*
 * Edits the break condition and options of a group header in a modal window. DoShow splits the
 * stored condition into a dataset and field where the report can resolve it and otherwise shows it
 * as an expression; Condition puts the text together again, and DoClose stores it with the
 * options. The field list depends on the selected dataset, so FillFields has to run after each
 * change of that selection. The DataFieldRB button decides which half of the window is enabled,
 * checked and stored.
 */
#include "report/designer/objecteditors/groupeditor.h"

#include <memory>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/objecteditors/editorfields.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/dataset.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptGroupEditorForm, TrptBaseForm)
void TrptGroupEditorForm::DescribeClass(rtl::TClassBuilder<TrptGroupEditorForm>& c) {
  using F = TrptGroupEditorForm;
  c.Property("BreakOnL", &F::BreakOnL);
  c.Property("DataFieldRB", &F::DataFieldRB);
  c.Property("DataSetCB", &F::DataSetCB);
  c.Property("DataFieldCB", &F::DataFieldCB);
  c.Property("ExpressionRB", &F::ExpressionRB);
  c.Property("ExpressionE", &F::ExpressionE);
  c.Property("ExprB", &F::ExprB);
  c.Property("OptionsL", &F::OptionsL);
  c.Property("KeepGroupCB", &F::KeepGroupCB);
  c.Property("StartNewPageCB", &F::StartNewPageCB);
  c.Property("OutlineCB", &F::OutlineCB);
  c.Property("DrillCB", &F::DrillCB);
  c.Property("ResetCB", &F::ResetCB);
  c.Property("OKB", &F::OKB);
  c.Property("CancelB", &F::CancelB);
  c.Method("ChoiceClick", &F::ChoiceClick);
  c.Method("DataSetCBChange", &F::DataSetCBChange);
  c.Method("ExprBClick", &F::ExprBClick);
}

// Strings come first and captions last: UpdateResouces needs the registered texts as well as the
// control pointers that InitLibraryForm has to set.
TrptGroupEditorForm::TrptGroupEditorForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddObjectEditorStrings();
  InitLibraryForm(this, QStringLiteral("TrptGroupEditorForm"));
  UpdateResouces();
}

TrptGroupEditorForm::~TrptGroupEditorForm() = default;

void TrptGroupEditorForm::UpdateResouces() {
  auto s = [](const char* name) { return rptObjectEditorStr(name); };
  SetCaption(s("3200"));
  BreakOnL->SetCaption(s("3201"));
  OptionsL->SetCaption(s("3202"));
  DataFieldRB->SetCaption(s("3203"));
  ExpressionRB->SetCaption(s("3204"));
  KeepGroupCB->SetCaption(s("3205"));
  StartNewPageCB->SetCaption(s("3206"));
  OutlineCB->SetCaption(s("3207"));
  DrillCB->SetCaption(s("bvDrillDown"));
  ResetCB->SetCaption(s("bvResetPageNo"));
  OKB->SetCaption(s("1"));
  CancelB->SetCaption(s("2"));
}

void TrptGroupEditorForm::DoShow() {
  TrptBaseForm::DoShow();
  if (!FGroupHeader) return;
  // Kept in a field because FillFields needs it again whenever the user picks another dataset.
  FReport = dynamic_cast<TrptReport*>(FGroupHeader->Report());
  DataSetCB->Clear();
  if (FReport) {
    rtl::TStringList names;
    FReport->GetDataSetList(names);
    for (int i = 0; i < names.Count(); ++i) DataSetCB->AddItem(names.Get(i));
  }
  const String condition = FGroupHeader->Condition;
  TrptDataSet* dataSet = nullptr;
  String field;
  if (FReport && !condition.trimmed().isEmpty())
    FReport->GetDatasetAndField(condition, dataSet, field);
  // Three starting states: a blank condition offers the first dataset with its fields, a condition
  // that resolves to a dataset and a field selects both, and anything else goes unchanged into the
  // expression edit.
  if (condition.trimmed().isEmpty()) {
    // -1 selects nothing when the report has no datasets; FillFields then leaves the field list
    // empty.
    DataSetCB->SetItemIndex(DataSetCB->ItemCount() > 0 ? 0 : -1);
    FillFields();
    DataFieldRB->SetChecked(true);
  } else if (dataSet && !field.isEmpty()) {
    DataSetCB->SetItemIndex(DataSetCB->IndexOf(FReport->GetAlias(dataSet)));
    FillFields();
    // Must follow FillFields, which clears the list and with it any selection.
    DataFieldCB->SetItemIndex(DataFieldCB->IndexOf(field));
    DataFieldRB->SetChecked(true);
  } else {
    ExpressionE->SetText(condition);
    ExpressionRB->SetChecked(true);
  }
  KeepGroupCB->SetChecked(FGroupHeader->KeepTogether);
  StartNewPageCB->SetChecked(FGroupHeader->StartNewPage);
  // The box shows only whether there is an outline text, not what it says.
  OutlineCB->SetChecked(!FGroupHeader->OutlineText.trimmed().isEmpty());
  DrillCB->SetChecked(FGroupHeader->DrillDown);
  ResetCB->SetChecked(FGroupHeader->ResetPageNumbers);
  EnableChoices();
  // Comes after EnableChoices, since a disabled combo box cannot take the focus.
  if (DataFieldRB->Checked() && condition.trimmed().isEmpty()) DataFieldCB->SetFocus();
}

void TrptGroupEditorForm::FillFields() {
  // Cleared before the dataset is looked up, so the old dataset's fields vanish even when the new
  // name finds none.
  DataFieldCB->Clear();
  TrptDataSet* dataSet = FReport ? FReport->GetDataset(DataSetCB->SelectedText()) : nullptr;
  if (!dataSet) return;
  rtl::TStringList fields;
  dataSet->GetFieldList(fields);
  for (int i = 0; i < fields.Count(); ++i) DataFieldCB->AddItem(fields.Get(i));
}

// Exactly one side is usable at a time. DoShow has to call this itself after setting the radio
// buttons and ChoiceClick repeats it for the user's clicks.
void TrptGroupEditorForm::EnableChoices() {
  const bool byField = DataFieldRB->Checked();
  DataSetCB->SetEnabled(byField);
  DataFieldCB->SetEnabled(byField);
  ExpressionE->SetEnabled(!byField);
  ExprB->SetEnabled(!byField);
}

void TrptGroupEditorForm::ChoiceClick(rtl::TObject*) { EnableChoices(); }

// Refilling drops the chosen field, so a new one has to be picked before OK is accepted in field
// mode.
void TrptGroupEditorForm::DataSetCBChange(rtl::TObject*) { FillFields(); }

void TrptGroupEditorForm::ExprBClick(rtl::TObject*) {
  if (!FDesigner) return;
  const String expr = FDesigner->InsertExpression(ExpressionE->Text());
  // An empty result keeps the expression already typed.
  if (!expr.isEmpty()) ExpressionE->SetText(expr);
}

// Dataset Orders with field City gives Orders."City". The quotes enclose the field name only, and
// DoShow hands text of this form to GetDatasetAndField to find both parts again.
String TrptGroupEditorForm::Condition() const {
  if (DataFieldRB->Checked())
    return DataSetCB->SelectedText() + QStringLiteral(".\"") + DataFieldCB->SelectedText() +
           QLatin1Char('"');
  return ExpressionE->Text();
}

void TrptGroupEditorForm::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  if (ModalResult() != ui::mrOk || !FGroupHeader) return;
  // Only the field choice is checked; an expression is stored as typed, even when empty. The focus
  // goes to the first combo box without a selection, and nothing has been written to the header
  // yet.
  if (DataFieldRB->Checked() &&
      (DataSetCB->SelectedText().isEmpty() || DataFieldCB->SelectedText().isEmpty())) {
    rptShowError(rptObjectEditorStr("oeNoField"));
    (DataSetCB->SelectedText().isEmpty() ? DataSetCB : DataFieldCB)->SetFocus();
    action = ui::caNone;
    return;
  }
  const String condition = Condition();
  FGroupHeader->Condition = condition;
  FGroupHeader->KeepTogether = KeepGroupCB->Checked();
  FGroupHeader->StartNewPage = StartNewPageCB->Checked();
  // A ticked box makes the outline text equal to the new condition and a cleared one empties it,
  // which is what DoShow tests to set the tick.
  FGroupHeader->OutlineText = OutlineCB->Checked() ? condition : String();
  FGroupHeader->DrillDown = DrillCB->Checked();
  FGroupHeader->ResetPageNumbers = ResetCB->Checked();
}

bool rptEditGroup(TrptCustomDesigner* designer, TrptGroupHeader* header) {
  std::unique_ptr<TrptGroupEditorForm, ui::TFormDeleter> form(
      new TrptGroupEditorForm(rptEditorOwner(designer)));
  // Set before ShowModal, as DoShow fills the window from the header and leaves early without one.
  form->FGroupHeader = header;
  form->FDesigner = designer;
  return form->ShowModal() == ui::mrOk;
}

}  // namespace rpt
