/*
 * Asks for a text to find and remembers the last confirmed one for the rest of the run. The text
 * lives in one static shared by the dialogs, so a new dialog starts with what an earlier one
 * stored. DoShow copies it into TextE and selects it, and DoClose writes it back when the result
 * is mrOk.
 */
#include "report/widgets/searchdialog.h"

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/stdctrls.h"
#include "report/model/resources.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {
// Created at the first call and handed out by reference, so DoClose can assign through it and a
// reference from rptLastSearchText sees later changes.
String& LastText() {
  static String text;
  return text;
}
}  // namespace

const String& rptLastSearchText() { return LastText(); }

RTL_CLASS_INFO(TrptSearchDialog, TrptBaseForm)
void TrptSearchDialog::DescribeClass(rtl::TClassBuilder<TrptSearchDialog>& c) {
  c.Property("ReplacePanel", &TrptSearchDialog::ReplacePanel);
  c.Property("ReplaceL", &TrptSearchDialog::ReplaceL);
  c.Property("ReplaceE", &TrptSearchDialog::ReplaceE);
  c.Property("Panel2", &TrptSearchDialog::Panel2);
  c.Property("TextL", &TrptSearchDialog::TextL);
  c.Property("TextE", &TrptSearchDialog::TextE);
  c.Property("Panel3", &TrptSearchDialog::Panel3);
  c.Property("SearchL", &TrptSearchDialog::SearchL);
  c.Property("CaseCB", &TrptSearchDialog::CaseCB);
  c.Property("TopCB", &TrptSearchDialog::TopCB);
  c.Property("OkB", &TrptSearchDialog::OkB);
  c.Property("CancelB", &TrptSearchDialog::CancelB);
  c.Method("FormActivate", &TrptSearchDialog::FormActivate);
}

TrptSearchDialog::TrptSearchDialog(rtl::TComponent* owner) : TrptBaseForm(owner) {
  InitLibraryForm(this, QStringLiteral("TrptSearchDialog"));
}

TrptSearchDialog::~TrptSearchDialog() = default;

void TrptSearchDialog::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("300")));
  TextL->SetCaption(rptGetStr(QStringLiteral("301")));
  SearchL->SetCaption(rptGetStr(QStringLiteral("302")));
  ReplaceL->SetCaption(rptGetStr(QStringLiteral("303")));
  TopCB->SetCaption(rptGetStr(QStringLiteral("304")));
  CaseCB->SetCaption(rptGetStr(QStringLiteral("305")));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

void TrptSearchDialog::DoShow() {
  TextE->SetText(LastText());
  TrptBaseForm::DoShow();
  // The text has to be in TextE by now, because SelectAll covers only what is there.
  FormActivate(this);
}

void TrptSearchDialog::FormActivate(rtl::TObject*) {
  SetActiveControl(TextE);
  TextE->SetFocus();
  TextE->SelectAll();
}

void TrptSearchDialog::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  // Any other result leaves the remembered text alone. An empty text confirmed with OK replaces it
  // too.
  if (ModalResult() == ui::mrOk) LastText() = TextE->Text();
}

}  // namespace rpt
