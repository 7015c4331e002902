/*
 * Edits the display formats of a memo on a copy, one format for each expression found in its text,
 * and writes them back only on OK. ShowStep fills the copy and the controls; choosing another
 * expression checks and stores the shown format before the next one appears, and HideStep does the
 * same for the last one and then assigns the copy to the memo. The controls work in the form's own
 * window, where CloseQuery ends the step, or inside another host between HostControls and
 * UnhostControls. SetMemo has to be called before either is shown.
 */
#include "report/designer/texteditors/formateditor.h"

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/texteditors/textchecks.h"
#include "report/designer/texteditors/textstrings.h"
#include "report/model/displayformat.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The order has to match the values of TrptFormatKind, because ShowFormat and StoreFormat convert
// between kind and list index by a cast. The names also serve as keys for the captions and as the
// start of the keys of the table's entries.
const char* const kCategories[] = {"fkText", "fkNumber", "fkDateTime", "fkBoolean"};

// The form becomes the owner whatever the parent is, while the bounds count from the parent, as
// with the controls inside GroupBox1.
template <class C>
C* Make(TrptFormatEditorForm* form, ui::TWinControl* parent, const char* name, int left, int top,
        int width, int height) {
  auto* c = new C(form);
  c->SetName(QString::fromLatin1(name));
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

}  // namespace

RTL_CLASS_INFO(TrptFormatEditorForm, TrptBaseForm)
void TrptFormatEditorForm::DescribeClass(rtl::TClassBuilder<TrptFormatEditorForm>&) {}

TrptFormatEditorForm::TrptFormatEditorForm(rtl::TComponent* owner)
    : TrptBaseForm(owner), FFormats(std::make_unique<TrptFormatCollection>()) {
  rptAddTextEditorStrings();
  SetName(QStringLiteral("rptFormatEditorForm"));
  SetBorderStyle(ui::bsDialog);
  SetPosition(ui::poScreenCenter);
  SetClientWidth(400);
  SetClientHeight(330);
  ExpressionL = Make<ui::TLabel>(this, this, "ExpressionL", 8, 8, 200, 16);
  ComboBox1 = Make<ui::TComboBox>(this, this, "ComboBox1", 8, 26, 384, 24);
  ComboBox1->SetStyle(ui::csDropDownList);
  ComboBox1->OnChange = [this](rtl::TObject*) { ComboBox1Change(); };
  CategoryL = Make<ui::TLabel>(this, this, "CategoryL", 8, 58, 150, 16);
  CategoryLB = Make<ui::TListBox>(this, this, "CategoryLB", 8, 76, 150, 140);
  CategoryLB->OnClick = [this](rtl::TObject*) { CategoryLBClick(); };
  FormatL = Make<ui::TLabel>(this, this, "FormatL", 166, 58, 200, 16);
  FormatLB = Make<ui::TListBox>(this, this, "FormatLB", 166, 76, 226, 140);
  FormatLB->OnClick = [this](rtl::TObject*) { FormatLBClick(); };
  GroupBox1 = Make<ui::TGroupBox>(this, this, "GroupBox1", 8, 222, 384, 68);
  FormatStrL = Make<ui::TLabel>(this, GroupBox1, "FormatStrL", 8, 20, 130, 16);
  FormatE = Make<ui::TEdit>(this, GroupBox1, "FormatE", 140, 16, 236, 22);
  SeparatorL = Make<ui::TLabel>(this, GroupBox1, "SeparatorL", 8, 44, 130, 16);
  SeparatorE = Make<ui::TEdit>(this, GroupBox1, "SeparatorE", 140, 40, 40, 22);
  SeparatorE->SetMaxLength(1);
  OkB = Make<ui::TButton>(this, this, "OkB", 232, 298, 75, 25);
  OkB->SetModalResult(ui::mrOk);
  OkB->SetDefault(true);
  CancelB = Make<ui::TButton>(this, this, "CancelB", 317, 298, 75, 25);
  CancelB->SetModalResult(ui::mrCancel);
  CancelB->SetCancel(true);
  // Only the outermost controls are listed: the edits and labels inside GroupBox1 move along with
  // it. The two buttons stay behind on the form.
  FHosted = {CategoryL, CategoryLB, FormatL, FormatLB, GroupBox1, ComboBox1, ExpressionL};
  UpdateResouces();
  EnsureCreated();
}

TrptFormatEditorForm::~TrptFormatEditorForm() = default;

void TrptFormatEditorForm::UpdateResouces() {
  SetCaption(rptTextEditorStr("4500"));
  CategoryL->SetCaption(rptTextEditorStr("4501"));
  FormatL->SetCaption(rptTextEditorStr("4502"));
  FormatStrL->SetCaption(rptTextEditorStr("4503"));
  SeparatorL->SetCaption(rptTextEditorStr("4504"));
  ExpressionL->SetCaption(rptTextEditorStr("4401"));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

// The text is taken now and ShowStep searches this copy, so a later change of the memo's text
// needs another call.
void TrptFormatEditorForm::SetMemo(TrptCustomMemoView* value) {
  FMemo = value;
  FMemoText = value ? value->Text() : String();
}

void TrptFormatEditorForm::DoShow() {
  TrptBaseForm::DoShow();
  // When hosted, HostControls has already filled the controls, and filling them again would throw
  // away what was edited.
  if (!FHostedNow) ShowStep();
}

void TrptFormatEditorForm::ShowStep() {
  FFormats->Clear();
  if (FMemo) FFormats->Assign(FMemo->Formats());
  ComboBox1->Clear();
  const QList<String> expressions =
      rptFindExpressions(FMemoText, FMemo ? FMemo->ExpressionDelimiters() : String());
  // Expression i, line i of ComboBox1 and format i belong together. Three expressions with one
  // format add two formats here; one expression with three formats loses the last two in the loop
  // below.
  for (int i = 0; i < expressions.size(); ++i) {
    if (i >= FFormats->Count()) FFormats->Add();
    ComboBox1->AddItem(expressions[i]);
  }
  while (FFormats->Count() > expressions.size() && FFormats->Count() > 0)
    FFormats->Delete(FFormats->Count() - 1);
  ComboBox1->SetEnabled(!expressions.isEmpty());
  ExpressionL->SetEnabled(!expressions.isEmpty());
  if (expressions.isEmpty()) {
    // The object's display format is its first format; reading it through
    // DisplayFormat() would add one to an object that has none, so a
    // cancelled window would still have changed the object.
    auto* only = static_cast<TrptFormat*>(FFormats->Add());
    if (FMemo && FMemo->Formats()->Count() > 0) only->Assign(FMemo->Formats()->Items(0));
  }
  CategoryLB->Items()->Clear();
  for (const char* key : kCategories) CategoryLB->Items()->Add(rptTextEditorStr(key));
  if (ComboBox1->ItemCount() > 0) ComboBox1->SetItemIndex(0);
  // There is a format 0 in either case: the loop made one for the first expression, or the branch
  // above added one.
  FCurFormat = FFormats->Items(0);
  ShowFormat(FCurFormat);
}

void TrptFormatEditorForm::ShowFormat(TrptFormat* format) {
  if (!format) return;
  CategoryLB->SetItemIndex(int(format->Kind()));
  // Called by hand because it fills FFormatStrings for the category, which the search below goes
  // through.
  CategoryLBClick();
  // A format string that is not in the table leaves no line selected; the edit field still shows
  // it.
  FormatLB->SetItemIndex(-1);
  for (size_t i = 0; i < FFormatStrings.size(); ++i)
    if (FFormatStrings[i] == format->FormatStr()) FormatLB->SetItemIndex(int(i));
  FormatE->SetText(format->FormatStr());
  SeparatorE->SetText(format->DecimalSeparator());
}

void TrptFormatEditorForm::CategoryLBClick() {
  const int category = CategoryLB->ItemIndex();
  FormatLB->Items()->Clear();
  FFormatStrings.clear();
  // The index follows kCategories: text (0) has nothing to set, and only numbers (1) have a
  // decimal separator.
  FormatE->SetEnabled(category > 0);
  FormatStrL->SetEnabled(category > 0);
  SeparatorE->SetEnabled(category == 1);
  SeparatorL->SetEnabled(category == 1);
  if (category <= 0 || category > 3) return;
  // The table's entries of the category, numbered 1 to 10; a number the
  // table does not know is skipped.
  for (int n = 1; n <= 10; ++n) {
    // Category 1 and n = 3 give the key "fkNumber3".
    const String key = QString::fromLatin1(kCategories[category]) + String::number(n);
    const String entry = rptGetResources()->Get(key);
    // A text containing "fk" counts as a key that was not found, so a real entry must not contain
    // these letters.
    if (entry.contains(QLatin1String("fk"))) continue;
    // The split is at the first semicolon: "A;B;C" lists "A" and keeps "B;C" as the format string.
    // Without a semicolon an empty string is kept, so that FFormatStrings stays in step with the
    // lines of FormatLB.
    const int semicolon = entry.indexOf(QLatin1Char(';'));
    FormatLB->Items()->Add(semicolon < 0 ? entry : entry.left(semicolon));
    FFormatStrings.push_back(semicolon < 0 ? String() : entry.mid(semicolon + 1));
  }
}

void TrptFormatEditorForm::FormatLBClick() {
  const int index = FormatLB->ItemIndex();
  if (index >= 0 && index < int(FFormatStrings.size()))
    FormatE->SetText(FFormatStrings[size_t(index)]);
}

// The combo box already shows the new choice when this runs, while FCurFormat is still the one in
// the controls. A failed check therefore has to set the choice back to the line of FCurFormat.
void TrptFormatEditorForm::ComboBox1Change() {
  const int index = ComboBox1->ItemIndex();
  if (index < 0 || index >= FFormats->Count()) return;
  if (FCurFormat) {
    if (!CheckShownFormat()) {
      // The shown format stays until it is right.
      for (int i = 0; i < FFormats->Count(); ++i)
        if (FFormats->Items(i) == FCurFormat) ComboBox1->SetItemIndex(i);
      return;
    }
    StoreFormat(FCurFormat);
  }
  FCurFormat = FFormats->Items(index);
  ShowFormat(FCurFormat);
}

// No selected category counts as 0, text. Text loses its format string and both separators; for
// the other kinds the thousand separator stays as it was.
void TrptFormatEditorForm::StoreFormat(TrptFormat* format) {
  const int category = std::max(CategoryLB->ItemIndex(), 0);
  format->SetKind(TrptFormatKind(category));
  format->SetFormatStr(category == fkText ? String() : FormatE->Text());
  const String separator = SeparatorE->Text();
  format->SetDecimalSeparator(separator.isEmpty() ? String() : separator.left(1));
  if (category == fkText) {
    format->SetDecimalSeparator(String());
    format->SetThousandSeparator(String());
  }
}

// Tries the controls' values on a copy, so FCurFormat is unchanged when the check fails. The copy
// starts from FCurFormat to carry over what StoreFormat does not set, such as the thousand
// separator.
bool TrptFormatEditorForm::CheckShownFormat() {
  if (!FCurFormat) return true;
  TrptFormat probe;
  probe.Assign(FCurFormat);
  StoreFormat(&probe);
  const String problem = rptCheckFormat(probe);
  if (problem.isEmpty()) return true;
  rptShowError(problem);
  return false;
}

// Without OK it returns true and writes nothing; formats stored while switching expressions are
// then only in FFormats and never reach the memo. False means that the shown format was refused
// and the step must stay open.
bool TrptFormatEditorForm::HideStep(bool ok) {
  if (!ok || !FCurFormat) return true;
  if (!CheckShownFormat()) return false;
  StoreFormat(FCurFormat);
  if (FMemo) FMemo->Formats()->Assign(FFormats.get());
  return true;
}

bool TrptFormatEditorForm::CloseQuery() {
  if (!TrptBaseForm::CloseQuery()) return false;
  // While hosted, closing this form writes nothing; UnhostControls decides that.
  if (FHostedNow) return true;
  return HideStep(ModalResult() == ui::mrOk);
}

void TrptFormatEditorForm::HostControls(ui::TWinControl* host) {
  FHostedNow = true;
  for (ui::TControl* c : FHosted) c->SetParent(host);
  ShowStep();
}

bool TrptFormatEditorForm::UnhostControls(int modalResult) {
  if (!FHostedNow) return true;
  const bool written = HideStep(modalResult == ui::mrOk);
  // After a refusal the controls stay with the host and FHostedNow stays true, so the user can
  // correct the format and the call can be made again.
  if (!written) return false;
  for (ui::TControl* c : FHosted) c->SetParent(this);
  FHostedNow = false;
  return true;
}

// The memo is set before ShowModal because showing the form runs ShowStep. By the time ShowModal
// returns OK, CloseQuery has already written the formats to the memo.
bool rptEditDisplayFormat(rtl::TComponent* designer, TrptCustomMemoView* memo) {
  if (!memo) return false;
  std::unique_ptr<TrptFormatEditorForm, ui::TFormDeleter> form(new TrptFormatEditorForm(designer));
  form->SetMemo(memo);
  return form->ShowModal() == ui::mrOk;
}

}  // namespace rpt
