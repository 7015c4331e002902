// The designer window's edit commands that act on the design surface:
// delete, select all, select the same type, z-order, grouping and the
// object's editor.
#include "platform/rtl/list.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagepopup.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/page.h"

namespace rpt {

// The form passes itself as sender, so SelectionChanged refreshes the report tree, the surface and
// the inspector alike; it skips one of them only when that part is the sender.
void TrptDesignerForm::SelectSameType(bool onPage) {
  if (Document().SelectSameType(onPage)) SelectionChanged(this);
}

void TrptDesignerForm::ChangeZOrder(bool toFront) {
  if (!Document().ChangeZOrder(toFront)) return;
  ReloadObjects(true);
  SetModified(true);
}

// Keys are tested in a fixed order, and a consumed key is set to 0 so that nothing later acts on
// it. Ctrl+E comes ahead of the debugger, which then sees the other keys before the commands do.
// Shift sets are compared for equality: Ctrl+Shift+S is not Ctrl+S and passes through unhandled.
void TrptDesignerForm::FormKeyDown(rtl::TObject*, rtl::Word& key, ui::TShiftState shift) {
  const ui::TShiftState ctrl{ui::ssCtrl};
  const ui::TShiftState shiftOnly{ui::ssShift};
  auto run = [&key](ui::TAction* action) {
    // A disabled command still consumes its key: Ctrl+S while SaveCmd is disabled does nothing and
    // goes no further.
    if (action->Enabled()) action->Execute();
    key = 0;
  };
  if (key == 'E' && shift == ctrl) {
    SwitchToCodeWindow();
    key = 0;
    return;
  }
  if (FDebugger->DebuggerKeyDown(key, shift)) {
    key = 0;
    return;
  }
  // Help and the file commands' shortcuts, on every page.
  if (key == ui::VK_F1 && shift == ui::TShiftState{}) return run(HelpContentsCmd);
  if (key == 'O' && shift == ctrl) return run(OpenCmd);
  if (key == 'S' && shift == ctrl) return run(SaveCmd);
  if (key == 'X' && shift == ui::TShiftState{ui::ssAlt}) return run(ExitCmd);
  // Find and replace, on a page and in the script alike.
  if (key == 'F' && shift == ctrl) return run(FindCmd);
  if (key == 'R' && shift == ctrl) return run(ReplaceCmd);
  if (key == ui::VK_F1 + 2 /* F3 */ && shift == ui::TShiftState{}) return run(FindNextCmd);
  // The rest needs a page shown; on the code page the editor has its own
  // keys.
  if (!Page()) return;
  // These combinations have to be tested before the Ctrl-only check further down, which would turn
  // away Shift+Insert, Shift+Delete and Ctrl+Alt+C.
  if (key == ui::VK_INSERT && shift == shiftOnly) return run(PasteCmd);
  if (key == ui::VK_INSERT && shift == ctrl) return run(CopyCmd);
  if (key == ui::VK_DELETE && shift == shiftOnly) return run(CutCmd);
  if (key == 'C' && shift == ui::TShiftState{ui::ssCtrl, ui::ssAlt})
    return run(FPopup->CopyContentCmd);
  // The commands' own shortcuts.
  if (shift != ctrl) return;
  switch (key) {
    case 'Z':
      return run(UndoCmd);
    case 'X':
      return run(CutCmd);
    case 'C':
      return run(CopyCmd);
    case 'V':
      return run(PasteCmd);
    case 'A':
      return run(SelectAllCmd);
    default:
      break;
  }
}

void TrptDesignerForm::RefreshEditCommandStates() {
  const bool page = Page() != nullptr;
  TrptComponent* first = Document().FirstSelectedObject();
  const bool selected = page && first;
  DeleteCmd->SetEnabled(selected);
  BringToFrontCmd->SetEnabled(selected);
  SendToBackCmd->SetEnabled(selected);
  GroupCmd->SetEnabled(selected);
  UngroupCmd->SetEnabled(selected);
  EditCmd->SetEnabled(page && SelectedObjects().Count() == 1);
  SelectAllOfTypeCmd->SetEnabled(page && SelectedObjects().Count() == 1 && first);
  // On the code page the command is always offered. On a page the object list must hold more than
  // two entries: 2 leaves it disabled, 3 enables it.
  SelectAllCmd->SetEnabled(!page || Objects().Count() > 2);
  // Has to come after the assignments above, which would otherwise switch commands back on while
  // the script is stopped.
  if (FDebugger->FScriptStopped) FDebugger->SetEditingCommandsEnabled(false);
  // FormCreate builds the popup only after the commands are connected and the tool bars made,
  // hence the null test.
  if (FPopup) FPopup->RefreshStates();
}

void TrptDesignerForm::ConnectEditCommands() {
  SelectAllOfTypeOnPageMI->SetOnClick([this](rtl::TObject*) { SelectSameType(true); });
  DeleteCmd->SetOnExecute([this](rtl::TObject*) {
    // Tested again here because the enabled state is only as fresh as the last refresh.
    if (!Page() || !Document().FirstSelectedObject()) return;
    Workspace->DeleteObjects();
  });
  SelectAllCmd->SetOnExecute([this](rtl::TObject*) {
    if (!Page()) {
      CodeWindow->SelectAll();
      return;
    }
    if (Document().SelectAll()) SelectionChanged(this);
  });
  SelectAllOfTypeCmd->SetOnExecute([this](rtl::TObject*) { SelectSameType(false); });
  EditCmd->SetOnExecute([this](rtl::TObject*) {
    if (Page()) Workspace->EditObject();
  });
  BringToFrontCmd->SetOnExecute([this](rtl::TObject*) { ChangeZOrder(true); });
  SendToBackCmd->SetOnExecute([this](rtl::TObject*) { ChangeZOrder(false); });
  GroupCmd->SetOnExecute([this](rtl::TObject*) {
    // SetModified also records a change in the document, so it is called only when the document
    // reports that it grouped something.
    if (Document().Group()) SetModified(true);
  });
  UngroupCmd->SetOnExecute([this](rtl::TObject*) {
    if (Document().Ungroup()) SetModified(true);
  });
}

}  // namespace rpt
