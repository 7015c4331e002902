/*
 * Lets the user edit named database connections, with the rows of a list view as the working copy.
 * Showing the list form fills the rows from the system's and the user's store; New and Edit pass a
 * row's values through the modal item editor and take them back on OK; the stores are written when
 * the form hides with an OK result. A row's kind is not held as a flag but read back from its
 * displayed text, so the language must not change while rows exist, and the texts for the two
 * kinds must differ.
 */
#include "report/designer/reportdialogs/connections.h"

#include <memory>

#include "platform/rtl/published.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/edits.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/listview.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/reportdialogs/connectionstore.h"
#include "report/designer/reportdialogs/dialogstrings.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// The type column's text for a system or a user connection, in the
// language in force.
String ConnectionKind(bool system) { return rptGetStr(QLatin1String(system ? "5818" : "5819")); }
// Fills the database column and doubles as a mark: editing and saving pass over a row whose second
// sub-item is anything else.
const char* const kAdo = "ADO Database";

}  // namespace

// ------------------------------------------------------ TrptConnectionItemEdit

RTL_CLASS_INFO(TrptConnectionItemEdit, TrptBaseForm)
void TrptConnectionItemEdit::DescribeClass(rtl::TClassBuilder<TrptConnectionItemEdit>& c) {
  using F = TrptConnectionItemEdit;
  c.Property("NameL", &F::NameL);
  c.Property("NameE", &F::NameE);
  c.Property("ConnL", &F::ConnL);
  c.Property("ConnE", &F::ConnE);
  c.Property("ConnB", &F::ConnB);
  c.Property("TypeGB", &F::TypeGB);
  c.Property("SystemRB", &F::SystemRB);
  c.Property("UserRB", &F::UserRB);
  c.Property("OkB", &F::OkB);
  c.Property("CancelB", &F::CancelB);
  c.Method("ConnBClick", &F::ConnBClick);
  c.Method("OkBClick", &F::OkBClick);
}

TrptConnectionItemEdit::TrptConnectionItemEdit(rtl::TComponent* owner, TrptReport* report)
    : TrptBaseForm(owner), FReport(report) {
  // The order matters: the texts must be in the string table before the first lookup, and the
  // control pointers are null until InitLibraryForm has run.
  rptAddReportDialogStrings();
  InitLibraryForm(this, QStringLiteral("TrptConnectionItemEdit"));
  SetCaption(rptGetStr(QStringLiteral("5805")));
  NameL->SetCaption(rptGetStr(QStringLiteral("5806")));
  ConnL->SetCaption(rptGetStr(QStringLiteral("5807")));
  TypeGB->SetCaption(rptGetStr(QStringLiteral("5808")));
  SystemRB->SetCaption(rptGetStr(QStringLiteral("5809")));
  SystemRB->SetHint(rptGetStr(QStringLiteral("5811")));
  UserRB->SetCaption(rptGetStr(QStringLiteral("5810")));
  UserRB->SetHint(rptGetStr(QStringLiteral("5812")));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

TrptConnectionItemEdit::~TrptConnectionItemEdit() = default;

void TrptConnectionItemEdit::ConnBClick(rtl::TObject*) {
  // Without a handler the click does nothing. The handler's answer replaces the text whatever it
  // is, so a handler that wants no change must return the string it was given.
  if (FReport && FReport->OnEditConnection)
    ConnE->SetText(FReport->OnEditConnection(ConnE->Text()));
}

void TrptConnectionItemEdit::OkBClick(rtl::TObject*) {
  const String name = rtl::Trim(NameE->Text());
  const bool system = SystemRB->Checked();
  auto lineBreak = [](const String& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
  };
  String problem;
  // The empty test comes first because front() in the next test needs at least one character.
  if (name.isEmpty()) {
    problem = rptGetStr(QStringLiteral("5813"));
  } else if (name.contains(QLatin1Char('=')) || lineBreak(name) ||
             QStringLiteral("[;#").contains(name.front())) {
    // The registry keeps a value's name before "=" on a line of its own.
    problem = rptGetStr(QStringLiteral("5814"));
  } else if (lineBreak(ConnE->Text())) {
    problem = rptGetStr(QStringLiteral("5815"));
  } else {
    // Names clash only within one kind, as each kind has its own store. With a user connection
    // "Sales" present, "SALES" is refused for the user but accepted for the system.
    for (const TrptConnection& other : Others)
      if (other.System == system && other.Name.compare(name, Qt::CaseInsensitive) == 0)
        problem = rptGetStr(QStringLiteral("5816")).replace(QStringLiteral("%s"), other.Name);
  }
  // On success the modal result stays as it is, and the trimmed name goes back into the box
  // because the caller reads the name from there. The connection string is left as typed.
  if (problem.isEmpty()) {
    NameE->SetText(name);
    return;
  }
  // Takes back the closing result, so the dialog stays open with the input intact after the
  // message.
  SetModalResult(ui::mrNone);
  rptShowError(problem);
}

// ---------------------------------------------------------- TrptConnEditorForm

RTL_CLASS_INFO(TrptConnEditorForm, TrptBaseForm)
void TrptConnEditorForm::DescribeClass(rtl::TClassBuilder<TrptConnEditorForm>& c) {
  using F = TrptConnEditorForm;
  c.Property("ConnLV", &F::ConnLV);
  c.Property("NewB", &F::NewB);
  c.Property("EditB", &F::EditB);
  c.Property("DeleteB", &F::DeleteB);
  c.Property("TestB", &F::TestB);
  c.Property("OKB", &F::OKB);
  c.Method("FormShow", &F::FormShow);
  c.Method("FormHide", &F::FormHide);
  c.Method("NewBClick", &F::NewBClick);
  c.Method("EditBClick", &F::EditBClick);
  c.Method("DeleteBClick", &F::DeleteBClick);
  c.Method("OKBClick", &F::OKBClick);
}

TrptConnEditorForm::TrptConnEditorForm(rtl::TComponent* owner, TrptReport* report)
    : TrptBaseForm(owner), FReport(report) {
  rptAddReportDialogStrings();
  InitLibraryForm(this, QStringLiteral("TrptConnEditorForm"));
  // The column order is the row layout relied on below: the caption is the name, and sub-items 0,
  // 1 and 2 are kind, database and connection string.
  ConnLV->AddColumn(rptGetStr(QStringLiteral("cpName")), 120);
  ConnLV->AddColumn(rptGetStr(QStringLiteral("5803")), 60);
  ConnLV->AddColumn(rptGetStr(QStringLiteral("5804")), 100);
  ConnLV->AddColumn(rptGetStr(QStringLiteral("5805")), 220);
  UpdateResouces();
}

TrptConnEditorForm::~TrptConnEditorForm() = default;

void TrptConnEditorForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("5800")));
  NewB->SetCaption(rptGetStr(QStringLiteral("5801")));
  DeleteB->SetCaption(rptGetStr(QStringLiteral("5802")));
  OKB->SetCaption(rptGetStr(QStringLiteral("clClose")));
  EditB->SetCaption(rptGetStr(QStringLiteral("132")));
}

// Builds a row in the column layout and returns it without selecting it; loading needs no
// selection, and NewBClick selects the row itself.
ui::TListItem* TrptConnEditorForm::AddEntry(const String& name, bool system,
                                            const String& connection) {
  ui::TListItem* item = ConnLV->Add();
  item->SetCaption(name);
  item->SetSubItems({ConnectionKind(system), QString::fromLatin1(kAdo), connection});
  return item;
}

void TrptConnEditorForm::FormShow(rtl::TObject*) {
  // Emptied first, so that showing the form again reloads the stores instead of doubling the rows.
  // System connections are listed before the user's.
  ConnLV->Clear();
  ConnLV->BeginUpdate();
  for (bool system : {true, false})
    for (const TrptConnection& c : rptReadConnections(system))
      AddEntry(c.Name, system, c.ConnectionString);
  ConnLV->EndUpdate();
}

std::vector<TrptConnection> TrptConnEditorForm::EntriesBut(const ui::TListItem* skipped) const {
  std::vector<TrptConnection> entries;
  for (int i = 0; i < ConnLV->Count(); ++i) {
    ui::TListItem* item = ConnLV->Item(i);
    // Rows are told apart by pointer, not by name, since a system and a user connection may share
    // a name.
    if (item == skipped) continue;
    entries.push_back({item->Caption(), item->SubItems().value(2),
                       item->SubItems().value(0) == ConnectionKind(true)});
  }
  return entries;
}

void TrptConnEditorForm::NewBClick(rtl::TObject*) {
  std::unique_ptr<TrptConnectionItemEdit, ui::TFormDeleter> edit(
      new TrptConnectionItemEdit(this, FReport));
  // Must be set before ShowModal, because the editor's OK handler checks the new name against this
  // list.
  edit->Others = EntriesBut(nullptr);
  if (edit->ShowModal() != ui::mrOk) return;
  ConnLV->SetSelected(
      AddEntry(edit->NameE->Text(), edit->SystemRB->Checked(), edit->ConnE->Text()));
}

void TrptConnEditorForm::EditBClick(rtl::TObject*) {
  ui::TListItem* item = ConnLV->Selected();
  if (!item || item->SubItems().value(1) != QLatin1String(kAdo)) return;
  std::unique_ptr<TrptConnectionItemEdit, ui::TFormDeleter> edit(
      new TrptConnectionItemEdit(this, FReport));
  edit->NameE->SetText(item->Caption());
  const bool system = item->SubItems().value(0) == ConnectionKind(true);
  edit->SystemRB->SetChecked(system);
  edit->UserRB->SetChecked(!system);
  edit->ConnE->SetText(item->SubItems().value(2));
  // The edited row is left out; otherwise pressing OK with the name "Sales" unchanged would be
  // refused as a duplicate of itself.
  edit->Others = EntriesBut(item);
  if (edit->ShowModal() != ui::mrOk) return;
  item->SetCaption(edit->NameE->Text());
  // A changed kind moves the connection to the other store on saving. If "Sales" goes from system
  // to user, the system pass of FormHide no longer lists it and its value is deleted there, while
  // the user pass writes it.
  item->SetSubItems(
      {ConnectionKind(edit->SystemRB->Checked()), QString::fromLatin1(kAdo), edit->ConnE->Text()});
  ConnLV->SetSelected(item);
}

void TrptConnEditorForm::DeleteBClick(rtl::TObject*) {
  ui::TListItem* item = ConnLV->Selected();
  if (!item) return;
  if (rptAskConfirm(
          rptGetStr(QStringLiteral("5817")).replace(QStringLiteral("%s"), item->Caption()),
          rptMbYesNo | rptMbIconQuestion) != rptIdYes)
    return;
  // Only the row goes here; the stored value is removed when FormHide writes the shorter list.
  ConnLV->Delete(item->Index());
}

void TrptConnEditorForm::OKBClick(rtl::TObject*) {
  ConnLV->SetSelected(nullptr);
  SetModalResult(ui::mrOk);
}

void TrptConnEditorForm::FormHide(rtl::TObject*) {
  // With any other result the stores stay untouched and the edits in the rows are dropped.
  if (ModalResult() != ui::mrOk) return;
  for (bool system : {true, false}) {
    std::vector<TrptConnection> list;
    for (int i = 0; i < ConnLV->Count(); ++i) {
      ui::TListItem* item = ConnLV->Item(i);
      const QStringList& sub = item->SubItems();
      if (sub.value(1) != QLatin1String(kAdo)) continue;
      if ((sub.value(0) == ConnectionKind(true)) != system) continue;
      list.push_back({item->Caption(), sub.value(2), system});
    }
    // Written even when the list is empty, for that is how the last connection of a kind gets
    // removed from its store.
    rptWriteConnections(system, list);
  }
}

}  // namespace rpt
