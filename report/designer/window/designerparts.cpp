// Where the designer window meets its parts: the design surface, the script
// editor, the object inspector and the data and report trees. Until a part
// is wired in, a plain control stands in its place and the operations the
// window asks of it do what the stand-in can (nothing, for most).
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/tabset.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/page.h"

namespace rpt {

void TrptDesignerForm::CreateParts() {
  // The design surface.
  auto* workspace = new ui::TPanel(this);
  workspace->SetName(QStringLiteral("Workspace"));
  workspace->SetBevelOuter(ui::bvNone);
  workspace->SetParent(ScrollBox1);
  Workspace = workspace;

  // The script editor.
  RegisterScriptCodeResources();
  CodeWindow = new TrptSyntaxMemo(this);
  CodeWindow->SetName(QStringLiteral("CodeWindow"));
  CodeWindow->SetParent(CodePanel);
  CodeWindow->SetAlign(ui::alClient);
  CodeWindow->SetColor(gfx::clWindow);
  if (TrptReport* report = Report()) {
    CodeWindow->Lines()->Assign(*report->ScriptText());
    CodeWindow->SetScript(report->Script());
    CodeWindow->SetSyntax(report->ScriptLanguage());
  }
  // Typing takes no snapshot; the editor undoes it itself.
  CodeWindow->OnChangeText = [this](rtl::TObject*) { UndoCmd->SetEnabled(true); };

  // The page tabs.
  FTabs = new ui::TTabSet(this);
  FTabs->SetName(QStringLiteral("FTabs"));
  FTabs->SetParent(TabPanel);
  FTabs->SetAlign(ui::alTop);
  FTabs->SetShrinkToFit(true);
  FTabs->SetSoftTop(true);
  FTabs->SetTabPosition(ui::tpTop);
  FTabs->Font()->SetSize(8);
  FTabs->SetHeight(std::abs(FTabs->Font()->Height()) + 8);
  TabPanel->SetHeight(FTabs->Height());

  // The tool windows.
  auto makeToolWindow = [this](const char* name, ui::TWinControl* site, ui::TAlign align) {
    auto* panel = new ui::TPanel(this);
    panel->SetName(QString::fromLatin1(name));
    panel->SetCaption(String());
    panel->SetParent(site);
    panel->SetAlign(align);
    return panel;
  };
  Inspector = makeToolWindow("Inspector", RightDockSite, ui::alClient);
  ReportTree = makeToolWindow("ReportTree", LeftDockSite1, ui::alTop);
  DataTree = makeToolWindow("DataTree", LeftDockSite1, ui::alClient);
}

void TrptDesignerForm::WorkspaceSetPage(TrptPage*) {}

void TrptDesignerForm::WorkspaceChanged() { UpdatePage(); }

void TrptDesignerForm::WorkspaceRepaintSelection() { UpdatePage(); }

void TrptDesignerForm::WorkspaceDeleteSelection() {
  // Until the design surface deletes what it selected, the window frees
  // the selected objects that may be deleted.
  std::vector<TrptComponent*> doomed;
  for (int i = 0; i < SelectedObjects().Count(); ++i) {
    auto* obj = dynamic_cast<TrptComponent*>(SelectedObjects().Items(i));
    if (obj && obj != Page() && obj != Report() && !obj->Restrictions().Contains(rfDontDelete))
      doomed.push_back(obj);
  }
  SelectedObjects().Clear();
  for (TrptComponent* obj : doomed) {
    Objects().Remove(obj);
    delete obj;
  }
  ReloadObjects(true);
}

void TrptDesignerForm::UpdatePage() { Workspace->Invalidate(); }

void TrptDesignerForm::UpdateInspector() {
  if (InspectorLock()) return;
}

void TrptDesignerForm::InspectorCommitEdit() {}

void TrptDesignerForm::InspectorSetObjects() { UpdateInspector(); }

void TrptDesignerForm::UpdateDataTree() {}

void TrptDesignerForm::DataTreeUpdateSelection() {}

void TrptDesignerForm::ReportTreeReload() {}

void TrptDesignerForm::ReportTreeUpdateSelection() {}

bool TrptDesignerForm::CodeModified() const { return CodeWindow->Modified(); }

void TrptDesignerForm::SetCodeModified(bool value) { CodeWindow->SetModified(value); }

void TrptDesignerForm::InternalCopy() {}

void TrptDesignerForm::InternalPaste() {}

bool TrptDesignerForm::InternalIsPasteAvailable() { return false; }

}  // namespace rpt
