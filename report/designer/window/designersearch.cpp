// The designer window's Find, Replace and Find Next: memo texts on a
// design page, the script on the code page.
#include "report/designer/window/designersearch.h"

#include "platform/rtl/format.h"
#include "platform/rtl/list.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/window/designerform.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/widgets/searchdialog.h"

namespace rpt {

namespace {

// Ignoring case by the same rule the replacement follows, so that a memo
// is found exactly when its text has something to replace.
bool Contains(const String& text, const String& part, bool caseSensitive) {
  if (caseSensitive) return text.contains(part, Qt::CaseSensitive);
  return rtl::ContainsText(text, part);
}

}  // namespace

void TrptDesignerForm::ShowSearchDialog(bool replace) {
  std::unique_ptr<TrptSearchDialog, ui::TFormDeleter> dialog(new TrptSearchDialog(nullptr));
  dialog->ReplacePanel->SetVisible(replace);
  if (replace) dialog->SetClientHeight(dialog->ClientHeight() + dialog->ReplacePanel->Height());
  // A design page is always searched from its first object.
  dialog->TopCB->SetEnabled(!Page());
  if (dialog->ShowModal() != ui::mrOk) return;
  FSearch->Text = dialog->TextE->Text();
  FSearch->ReplaceText = dialog->ReplaceE->Text();
  FSearch->CaseSensitive = dialog->CaseCB->Checked();
  FSearch->Replace = replace;
  FSearch->Index = !Page() && !dialog->TopCB->Checked() ? CodeWindow->GetPlainPos() : 0;
  FindNextCmd->SetEnabled(true);
  FindNextText();
}

bool TrptDesignerForm::FindNextHit() {
  if (!Page()) return CodeWindow->Find(FSearch->Text, FSearch->CaseSensitive, FSearch->Index);
  rtl::TList& objects = Objects();
  for (int i = std::max(FSearch->Index, 0); i < objects.Count(); ++i) {
    auto* memo = dynamic_cast<TrptCustomMemoView*>(objects.Items(i));
    if (!memo || !Contains(memo->Text(), FSearch->Text, FSearch->CaseSensitive)) continue;
    FSearch->Index = i + 1;
    SelectedObjects().Clear();
    SelectedObjects().Add(memo);
    SelectionChanged(this);
    return true;
  }
  FSearch->Index = objects.Count();
  return false;
}

void TrptDesignerForm::ReplaceHit() {
  if (!Page()) {
    CodeWindow->SetSelText(FSearch->ReplaceText);
    // The editor goes on after the replacement, not inside it.
    FSearch->Index += int(FSearch->ReplaceText.size()) - int(FSearch->Text.size());
  } else {
    auto* memo = dynamic_cast<TrptCustomMemoView*>(Document().FirstSelectedObject());
    if (!memo) return;
    rtl::TReplaceFlags flags = rtl::rfReplaceAll;
    if (!FSearch->CaseSensitive) flags |= rtl::rfIgnoreCase;
    memo->SetText(rtl::StringReplace(memo->Text(), FSearch->Text, FSearch->ReplaceText, flags));
  }
  SetModified(true);
}

bool TrptDesignerForm::FindNextText() {
  if (FSearch->Text.isEmpty()) return false;
  bool found = false;
  bool all = false;
  while (FindNextHit()) {
    found = true;
    if (!FSearch->Replace) break;
    int answer = ui::mrYes;
    if (!all) {
      answer = ui::MessageDlg(rtl::Format(rptDesignerStr("dsReplace"), {FSearch->Text}),
                              ui::mtConfirmation,
                              ui::TMsgDlgButtons{ui::mbYes, ui::mbNo, ui::mbCancel, ui::mbAll});
      if (answer == ui::mrAll) {
        all = true;
        answer = ui::mrYes;
      }
    }
    if (answer == ui::mrYes) ReplaceHit();
    if (!all) break;
  }
  if (!found) rptShowInfo(rtl::Format(rptDesignerStr("dsTextNotFound"), {FSearch->Text}));
  return found;
}

void TrptDesignerForm::ConnectSearchCommands() {
  FindCmd->SetOnExecute([this](rtl::TObject*) { ShowSearchDialog(false); });
  ReplaceCmd->SetOnExecute([this](rtl::TObject*) { ShowSearchDialog(true); });
  FindNextCmd->SetOnExecute([this](rtl::TObject*) { FindNextText(); });
}

}  // namespace rpt
