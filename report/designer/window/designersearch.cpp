// The designer window's Find, Replace and Find Next: memo texts on a
// design page, the script on the code page.
#include "report/designer/window/designersearch.h"

#include <memory>

#include "platform/rtl/format.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/window/designerform.h"
#include "report/model/messageboxes.h"
#include "report/widgets/searchdialog.h"

namespace rpt {

// The search state works on the form's document, and the form is kept by reference, so both must
// outlive this object.
TrptDesignerSearch::TrptDesignerSearch(TrptDesignerForm& form) : F(form), FState(form.Document()) {}

void TrptDesignerSearch::ShowDialog(bool replace) {
  std::unique_ptr<TrptSearchDialog, ui::TFormDeleter> dialog(new TrptSearchDialog(nullptr));
  dialog->ReplacePanel->SetVisible(replace);
  // The dialog is made taller by the replace panel's height only when that panel shows.
  if (replace) dialog->SetClientHeight(dialog->ClientHeight() + dialog->ReplacePanel->Height());
  // A design page is always searched from its first object.
  dialog->TopCB->SetEnabled(!F.Page());
  if (dialog->ShowModal() != ui::mrOk) return;
  FState.Text = dialog->TextE->Text();
  FState.ReplaceText = dialog->ReplaceE->Text();
  FState.CaseSensitive = dialog->CaseCB->Checked();
  FState.Replace = replace;
  // The script is searched from the caret unless the search from the top is ticked; a design page
  // starts at 0.
  FState.Index = !F.Page() && !dialog->TopCB->Checked() ? F.CodeWindow->GetPlainPos() : 0;
  F.FindNextCmd->SetEnabled(true);
  FindNext();
}

bool TrptDesignerSearch::FindNextHit() {
  if (!F.Page()) return F.CodeWindow->Find(FState.Text, FState.CaseSensitive, FState.Index);
  if (!FState.FindNextMemo()) return false;
  // The document picked the memo; the rest of the window learns of the new selection here.
  F.SelectionChanged(&F);
  return true;
}

void TrptDesignerSearch::ReplaceHit() {
  if (!F.Page()) {
    // Replacing "cat" by "tiger" moves Index by 5 - 3 = 2; a shorter text moves it back.
    F.CodeWindow->SetSelText(FState.ReplaceText);
    // The editor goes on after the replacement, not inside it.
    FState.Index += int(FState.ReplaceText.size()) - int(FState.Text.size());
  } else if (!FState.ReplaceInSelectedMemo()) {
    return;
  }
  F.SetModified(true);
}

bool TrptDesignerSearch::FindNext() {
  if (FState.Text.isEmpty()) return false;
  bool found = false;
  bool all = false;
  // A plain search stops at its first hit. A replacing one handles one hit per call, until All
  // makes it run through the remaining hits without asking.
  while (FindNextHit()) {
    found = true;
    if (!FState.Replace) break;
    int answer = ui::mrYes;
    if (!all) {
      answer = ui::MessageDlg(rtl::Format(rptDesignerStr("dsReplace"), {FState.Text}),
                              ui::mtConfirmation,
                              ui::TMsgDlgButtons{ui::mbYes, ui::mbNo, ui::mbCancel, ui::mbAll});
      if (answer == ui::mrAll) {
        all = true;
        answer = ui::mrYes;
      }
    }
    // No and Cancel both leave the hit unchanged and end this call.
    if (answer == ui::mrYes) ReplaceHit();
    if (!all) break;
  }
  // Running out of hits after a replacement gives no message, because `found` is already set.
  if (!found) rptShowInfo(rtl::Format(rptDesignerStr("dsTextNotFound"), {FState.Text}));
  return found;
}

void TrptDesignerSearch::ConnectCommands() {
  F.FindCmd->SetOnExecute([this](rtl::TObject*) { ShowDialog(false); });
  F.ReplaceCmd->SetOnExecute([this](rtl::TObject*) { ShowDialog(true); });
  F.FindNextCmd->SetOnExecute([this](rtl::TObject*) { FindNext(); });
}

}  // namespace rpt
