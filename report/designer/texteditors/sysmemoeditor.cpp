/*
 * Lets the user compose one piece of text from a system variable, an aggregate call or free text.
 * Showing the window fills the band and dataset lists and picks the radio button that fits the
 * starting text. The aggregate lists then feed each other: a band selects its dataset, a dataset
 * fills the fields, and each change rebuilds the sample line. Choice gathers the aggregate
 * controls for both the sample and the final text, so the two agree. The result is built in
 * CloseQuery, and only for OK, after an aggregate has passed its check.
 */
#include "report/designer/texteditors/sysmemoeditor.h"

#include <memory>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/texteditors/textstrings.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/messageboxes.h"

namespace rpt {

namespace {

// Creates a control with the form as owner and `parent` as the place it is shown in. The two
// differ for controls inside a group box: the form frees them, the box positions them.
template <class C>
C* Make(TrptSysMemoEditorForm* form, ui::TWinControl* parent, const char* name, int left, int top,
        int width, int height) {
  auto* c = new C(form);
  c->SetName(QString::fromLatin1(name));
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

// Compares with the same six strings that fill SysVariableCB, so a match here is also an entry of
// that list. The comparison is exact, including case.
bool IsSystemVariable(const String& text) {
  for (int i = 1; i <= 6; ++i)
    if (text == rptTextEditorStr(QStringLiteral("vt%1").arg(i).toLatin1().constData())) return true;
  return false;
}

}  // namespace

RTL_CLASS_INFO(TrptSysMemoEditorForm, TrptBaseForm)
void TrptSysMemoEditorForm::DescribeClass(rtl::TClassBuilder<TrptSysMemoEditorForm>&) {}

TrptSysMemoEditorForm::TrptSysMemoEditorForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddTextEditorStrings();
  SetName(QStringLiteral("rptSysMemoEditorForm"));
  FDesigner = dynamic_cast<TrptCustomDesigner*>(owner);
  // Without a designer there is no report either; the band and dataset lists then hold no names
  // and the handlers skip their lookups.
  FReport = FDesigner ? FDesigner->Report() : nullptr;
  SetBorderStyle(ui::bsDialog);
  SetPosition(ui::poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(440);

  ChoiceGB = Make<ui::TGroupBox>(this, this, "ChoiceGB", 8, 4, 404, 108);
  SysVariableRB = Make<ui::TRadioButton>(this, ChoiceGB, "SysVariableRB", 8, 18, 150, 20);
  SysVariableCB = Make<ui::TComboBox>(this, ChoiceGB, "SysVariableCB", 160, 16, 236, 24);
  AggregateRB = Make<ui::TRadioButton>(this, ChoiceGB, "AggregateRB", 8, 48, 150, 20);
  TextRB = Make<ui::TRadioButton>(this, ChoiceGB, "TextRB", 8, 78, 150, 20);
  TextE = Make<ui::TEdit>(this, ChoiceGB, "TextE", 160, 76, 236, 22);
  for (int i = 1; i <= 6; ++i)
    SysVariableCB->AddItem(rptTextEditorStr(QStringLiteral("vt%1").arg(i).toLatin1().constData()));

  AggregatePanel = Make<ui::TGroupBox>(this, this, "AggregatePanel", 8, 118, 404, 276);
  FunctionL = Make<ui::TLabel>(this, AggregatePanel, "FunctionL", 8, 20, 120, 16);
  FunctionCB = Make<ui::TComboBox>(this, AggregatePanel, "FunctionCB", 130, 16, 266, 24);
  FunctionCB->SetStyle(ui::csDropDownList);
  // These names go into the generated call as they are and "COUNT" is compared literally in the
  // text checks, so they must not be translated.
  for (const char* f : {"SUM", "MIN", "MAX", "AVG", "COUNT"})
    FunctionCB->AddItem(QString::fromLatin1(f));
  FunctionCB->SetItemIndex(0);
  DataBandL = Make<ui::TLabel>(this, AggregatePanel, "DataBandL", 8, 50, 120, 16);
  DataBandCB = Make<ui::TComboBox>(this, AggregatePanel, "DataBandCB", 130, 46, 266, 24);
  DataBandCB->SetStyle(ui::csDropDownList);
  DataSetL = Make<ui::TLabel>(this, AggregatePanel, "DataSetL", 8, 80, 120, 16);
  DataSetCB = Make<ui::TComboBox>(this, AggregatePanel, "DataSetCB", 130, 76, 266, 24);
  DataSetCB->SetStyle(ui::csDropDownList);
  DataFieldL = Make<ui::TLabel>(this, AggregatePanel, "DataFieldL", 8, 110, 120, 16);
  DataFieldCB = Make<ui::TComboBox>(this, AggregatePanel, "DataFieldCB", 130, 106, 266, 24);
  DataFieldCB->SetStyle(ui::csDropDownList);
  ExpressionL = Make<ui::TLabel>(this, AggregatePanel, "ExpressionL", 8, 140, 120, 16);
  ExpressionE = Make<ui::TEdit>(this, AggregatePanel, "ExpressionE", 130, 136, 236, 22);
  ExpressionB = Make<ui::TButton>(this, AggregatePanel, "ExpressionB", 370, 136, 26, 22);
  ExpressionB->SetCaption(QStringLiteral("..."));
  CountInvisibleCB = Make<ui::TCheckBox>(this, AggregatePanel, "CountInvisibleCB", 8, 170, 388, 20);
  RunningTotalCB = Make<ui::TCheckBox>(this, AggregatePanel, "RunningTotalCB", 8, 196, 388, 20);
  SampleL = Make<ui::TLabel>(this, AggregatePanel, "SampleL", 8, 236, 388, 16);

  OkB = Make<ui::TButton>(this, this, "OkB", 256, 406, 75, 25);
  OkB->SetModalResult(ui::mrOk);
  OkB->SetDefault(true);
  CancelB = Make<ui::TButton>(this, this, "CancelB", 337, 406, 75, 25);
  CancelB->SetModalResult(ui::mrCancel);
  CancelB->SetCancel(true);

  // One handler serves all controls whose change affects nothing but the sample. Handlers are
  // attached after the lists are filled, so filling them here runs none of this code.
  auto sample = [this](rtl::TObject*) { UpdateSample(); };
  FunctionCB->OnChange = sample;
  DataBandCB->OnChange = [this](rtl::TObject*) { DataBandChange(); };
  DataSetCB->OnChange = [this](rtl::TObject*) { DataSetChange(); };
  DataFieldCB->OnChange = [this](rtl::TObject*) { DataFieldChange(); };
  ExpressionE->OnChange = sample;
  ExpressionB->OnClick = [this](rtl::TObject*) { ExpressionButtonClick(); };
  CountInvisibleCB->OnClick = sample;
  RunningTotalCB->OnClick = sample;
  AggregateRB->OnClick = sample;
  SysVariableRB->OnClick = sample;
  TextRB->OnClick = sample;
  UpdateResouces();
  EnsureCreated();
}

TrptSysMemoEditorForm::~TrptSysMemoEditorForm() = default;

void TrptSysMemoEditorForm::UpdateResouces() {
  SetCaption(rptTextEditorStr("3300"));
  DataBandL->SetCaption(rptTextEditorStr("3301"));
  DataSetL->SetCaption(rptTextEditorStr("3302"));
  DataFieldL->SetCaption(rptTextEditorStr("3303"));
  FunctionL->SetCaption(rptTextEditorStr("3304"));
  ExpressionL->SetCaption(rptTextEditorStr("3305"));
  AggregateRB->SetCaption(rptTextEditorStr("3306"));
  SysVariableRB->SetCaption(rptTextEditorStr("3307"));
  CountInvisibleCB->SetCaption(rptTextEditorStr("3308"));
  TextRB->SetCaption(rptTextEditorStr("3309"));
  RunningTotalCB->SetCaption(rptTextEditorStr("3310"));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

void TrptSysMemoEditorForm::DoShow() {
  DataBandCB->Clear();
  // The blank entry stands for no band, which every function except COUNT accepts.
  DataBandCB->AddItem(String());
  if (FDesigner) {
    rtl::TList& objects = FDesigner->Objects();
    for (int i = 0; i < objects.Count(); ++i)
      if (auto* band = dynamic_cast<TrptDataBand*>(static_cast<rtl::TObject*>(objects.Items(i))))
        DataBandCB->AddItem(band->Name());
  }
  DataSetCB->Clear();
  if (FReport) {
    rtl::TStringList list;
    FReport->GetDataSetList(list);
    for (int i = 0; i < list.Count(); ++i) DataSetCB->AddItem(list.Get(i));
  }
  String start = FText;
  if (!start.isEmpty()) start.chop(std::min<int>(2, int(start.size())));
  // The aggregate-only form hides the choice box and moves the rest up. With the panel's height of
  // 276 the buttons land at 294 and the client height becomes 327. The starting text plays no part
  // in this branch.
  if (FAggregateOnly) {
    SetCaption(rptTextEditorStr("agAggregate"));
    AggregateRB->SetChecked(true);
    ChoiceGB->SetVisible(false);
    AggregatePanel->SetTop(4);
    OkB->SetTop(AggregatePanel->Height() + 18);
    CancelB->SetTop(AggregatePanel->Height() + 18);
    SetClientHeight(OkB->Top() + 33);
  } else if (!start.isEmpty() && !IsSystemVariable(start)) {
    // Text that is no system variable opens as free text, and that includes an aggregate call made
    // here earlier: nothing parses it back into the aggregate controls.
    TextRB->SetChecked(true);
    TextE->SetText(start);
  } else {
    // Reached with a system variable or with empty text. Empty text has no list entry to select
    // unless a variable's string is empty, so the index is checked first.
    SysVariableRB->SetChecked(true);
    SysVariableCB->SetText(start);
    const int index = SysVariableCB->IndexOf(start);
    if (index >= 0) SysVariableCB->SetItemIndex(index);
  }
  UpdateSample();
  TrptBaseForm::DoShow();
  if (TextRB->Checked() && TextE->CanFocus()) TextE->SetFocus();
}

// A snapshot of the controls without any check; an unselected list or an empty field passes
// through as it is.
TrptAggregateChoice TrptSysMemoEditorForm::Choice() const {
  TrptAggregateChoice c;
  c.Function = FunctionCB->SelectedText();
  c.Band = DataBandCB->SelectedText();
  c.DataSet = DataSetCB->SelectedText();
  c.DataField = DataFieldCB->SelectedText();
  c.Expression = ExpressionE->Text();
  c.CountInvisible = CountInvisibleCB->Checked();
  c.RunningTotal = RunningTotalCB->Checked();
  return c;
}

void TrptSysMemoEditorForm::UpdateSample() {
  // An unfinished choice is shown as well: SUM with no field picked reads SUM(<."">). The refusal
  // comes later, in CloseQuery.
  SampleL->SetCaption(AggregateRB->Checked() ? rptAggregateExpression(Choice()) : String());
}

// Follows a band to its dataset. The list holds names only, so the band is found again by name
// among the designer's objects, and the search stops at the first match.
void TrptSysMemoEditorForm::DataBandChange() {
  TrptComponent* found = nullptr;
  if (FDesigner) {
    rtl::TList& objects = FDesigner->Objects();
    for (int i = 0; i < objects.Count() && !found; ++i) {
      auto* c = dynamic_cast<TrptComponent*>(static_cast<rtl::TObject*>(objects.Items(i)));
      if (c && c->Name() == DataBandCB->SelectedText()) found = c;
    }
  }
  auto* band = dynamic_cast<TrptDataBand*>(found);
  // A user dataset is passed over, as is a band with no dataset; the dataset chosen before then
  // stays selected.
  if (band && band->DataSet() && !dynamic_cast<TrptUserDataSet*>(band->DataSet()) && FReport) {
    const int index = DataSetCB->IndexOf(FReport->GetAlias(band->DataSet()));
    if (index >= 0) {
      DataSetCB->SetItemIndex(index);
      // Refills the field list for the new dataset and refreshes the sample too, hence the return
      // right after it.
      DataSetChange();
      return;
    }
  }
  UpdateSample();
}

void TrptSysMemoEditorForm::DataSetChange() {
  // Cleared before the lookup, so an unknown dataset leaves an empty list and not the previous
  // dataset's fields.
  DataFieldCB->Clear();
  if (TrptDataSet* ds = FReport ? FReport->GetDataset(DataSetCB->SelectedText()) : nullptr) {
    rtl::TStringList fields;
    ds->GetFieldList(fields);
    for (int i = 0; i < fields.Count(); ++i) DataFieldCB->AddItem(fields.Get(i));
  }
  // An expression takes precedence over the field in the generated call, so one left here would
  // hide the field picked next.
  ExpressionE->SetText(String());
  UpdateSample();
}

void TrptSysMemoEditorForm::DataFieldChange() {
  // Cleared for the same reason as in DataSetChange: the picked field would otherwise be ignored.
  ExpressionE->SetText(String());
  UpdateSample();
}

void TrptSysMemoEditorForm::ExpressionButtonClick() {
  if (!FDesigner) return;
  const String expr = FDesigner->InsertExpression(ExpressionE->Text());
  // An empty answer keeps the expression already entered.
  if (!expr.isEmpty()) ExpressionE->SetText(expr);
  UpdateSample();
}

bool TrptSysMemoEditorForm::CloseQuery() {
  if (!TrptBaseForm::CloseQuery()) return false;
  // Any result but OK closes without a check and leaves FText as it was set.
  if (ModalResult() != ui::mrOk) return true;
  if (AggregateRB->Checked()) {
    const String problem = rptCheckAggregate(Choice());
    if (!problem.isEmpty()) {
      rptShowError(problem);
      return false;
    }
    // For example SUM over field Total of Orders with band Band1 and the running total on gives
    // [SUM(<Orders."Total">,Band1,2)].
    FText = QStringLiteral("[") + rptAggregateExpression(Choice()) + QStringLiteral("]");
  } else if (SysVariableRB->Checked()) {
    // A variable picked from the list, else the start text shown.
    FText = SysVariableCB->ItemIndex() >= 0 ? SysVariableCB->SelectedText() : SysVariableCB->Text();
  } else {
    FText = TextE->Text();
  }
  return true;
}

// `text` is both the starting value and the result, and it changes only on OK.
bool rptEditSysMemo(rtl::TComponent* designer, String& text, bool aggregateOnly) {
  std::unique_ptr<TrptSysMemoEditorForm, ui::TFormDeleter> form(
      new TrptSysMemoEditorForm(designer));
  form->SetText(text);
  form->SetAggregateOnly(aggregateOnly);
  if (form->ShowModal() != ui::mrOk) return false;
  text = form->Text();
  return true;
}

}  // namespace rpt
