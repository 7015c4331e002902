// Where the designer window meets its parts: the design surface, the script
// editor, the object inspector and the data and report trees. The window
// creates them and lays them out, and its commands reach them through the
// operations here.
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/tabset.h"
#include "platform/ui/treeview.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/objectpalette.h"
#include "report/designer/window/pagepopup.h"
#include "report/designer/window/pagetabs.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/designer/window/surfacelink.h"
#include "report/engine/report.h"
#include "report/model/datapage.h"
#include "report/model/page.h"

namespace rpt {

void TrptDesignerForm::CreateParts() {
  // The design surface.
  FSurfaceLink = std::make_unique<TrptSurfaceLink>(*this);
  Workspace = new TDesignerWorkspace(this, FSurfaceLink.get());
  Workspace->SetName(QStringLiteral("Workspace"));
  Workspace->SetParent(ScrollBox1);
  Workspace->SetPopupMenu(PagePopup);
  Workspace->SetObjects(&Objects());
  Workspace->SetSelectedObjects(&SelectedObjects());
  Workspace->OnModify = [this](rtl::TObject*) {
    FModifiedBy = Workspace;
    SetModified(true);
  };
  Workspace->OnSelectionChanged = [this](rtl::TObject*) { SelectionChanged(Workspace); };
  Workspace->OnInsert = [this](rtl::TObject*) { FSurfaceLink->Insert(); };
  // The window sees the surface's keys first.
  Workspace->OnKeyDown = [this](rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift) {
    FormKeyDown(sender, key, shift);
  };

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
  // A name dragged from the data tree goes in at the caret.
  CodeWindow->OnDragOver = [this](rtl::TObject*, rtl::TObject* source, int, int, bool& accept) {
    accept = DataTree && dynamic_cast<ui::TTreeView*>(source) &&
             static_cast<ui::TTreeView*>(source)->Owner() == DataTree &&
             !DataTree->GetFieldName(-1).isEmpty();
  };
  CodeWindow->OnDragDrop = [this](rtl::TObject*, rtl::TObject*, int, int) {
    CodeWindow->SetSelText(DataTree->GetFieldName(-1));
    if (CodeWindow->CanFocus()) CodeWindow->SetFocus();
  };

  // The code page's tool bar, the editor's events and the debugger panes.
  FCodePage = std::make_unique<TrptCodePage>(*this);

  // The page tabs.
  FPageTabs = std::make_unique<TrptPageTabs>(*this, TabPanel, ScrollBox1, TabPopup);
  // A running script keeps its page; the script typed on the code page
  // becomes a change of the report when the page is left.
  FPageTabs->OnLeaving = [this] {
    if (FDebugger->FScriptRunning) return false;
    if (FPageTabs->Strip()->TabIndex() == 0 && FCodePage->CodeModified()) {
      SetModified(true);
      FCodePage->SetCodeModified(false);
    }
    return true;
  };

  // The tool windows.
  auto makeToolWindow = [this](const char* name, ui::TWinControl* site, ui::TAlign align) {
    auto* panel = new ui::TPanel(this);
    panel->SetName(QString::fromLatin1(name));
    panel->SetCaption(String());
    panel->SetParent(site);
    panel->SetAlign(align);
    return panel;
  };
  // The object inspector.
  auto* inspector = new TrptObjectInspector(this);
  inspector->SetName(QStringLiteral("Inspector"));
  inspector->SetParent(RightDockSite);
  inspector->SetAlign(ui::alClient);
  inspector->OnModify = [this](rtl::TObject*) {
    FModifiedBy = Inspector;
    SetModified(true);
  };
  inspector->OnSelectionChanged = [this](rtl::TObject*) { SelectionChanged(Inspector); };
  inspector->OnDesignerKeyDown = [this](rtl::TObject* sender, rtl::Word& key,
                                        ui::TShiftState shift) { FormKeyDown(sender, key, shift); };
  Inspector = inspector;
  ReportTreePanel = makeToolWindow("ReportTreePanel", LeftDockSite1, ui::alTop);
  DataTreePanel = makeToolWindow("DataTreePanel", LeftDockSite1, ui::alClient);
  CreateTrees();
  FPalette->BuildObjectPalette();
}

void TrptDesignerForm::UpdateFormPPI(int newPPI) {
  TrptCustomDesigner::UpdateFormPPI(newPPI);
  // The first call comes while the window is made, before its parts.
  if (FDestroying) return;
  if (FormatBars) {
    FormatBars->ShowPictures();
    if (View) View->ShowStandardPictures();
    FitToolBars();
  }
  if (ObjectsTB1) {
    FPalette->BuildObjectPalette();
    if (Workspace) FPalette->UpdatePaletteForPage();
  }
  if (DataTree) DataTree->UpdateFormPPI(newPPI);
  if (ReportTree) ReportTree->UpdateFormPPI(newPPI);
}

void TrptDesignerForm::SetScale(Extended value) {
  // No zoom of zero or less: zero is 100 %, a negative one is refused.
  if (value < 0) return;
  if (value == 0) value = 1;
  if (value > 20) value = 20;
  Scale = value;
  if (Workspace && Page() && !dynamic_cast<TrptDataPage*>(Page())) Workspace->SetScale(value);
  if (View) View->ScaleChanged();
}

void TrptDesignerForm::UpdatePage() { Workspace->Invalidate(); }

namespace {

TrptObjectInspector* ObjectInspector(ui::TWinControl* inspector) {
  return dynamic_cast<TrptObjectInspector*>(inspector);
}

}  // namespace

void TrptDesignerForm::UpdateInspector() {
  if (InspectorLock()) return;
  if (TrptObjectInspector* inspector = ObjectInspector(Inspector))
    inspector->SetSelectedObjects(&SelectedObjects());
}

void TrptDesignerForm::InspectorCommitEdit() {
  if (TrptObjectInspector* inspector = ObjectInspector(Inspector)) inspector->CommitEdit();
}

void TrptDesignerForm::InspectorSetObjects() {
  if (TrptObjectInspector* inspector = ObjectInspector(Inspector))
    inspector->SetObjects(&Objects());
  UpdateInspector();
}

void TrptDesignerForm::UpdateDataTree() {
  if (DataTree) DataTree->UpdateItems();
}

void TrptDesignerForm::DataTreeUpdateSelection() {
  if (DataTree) DataTree->UpdateSelection();
}

void TrptDesignerForm::ReportTreeReload() {
  if (ReportTree) ReportTree->UpdateItems();
}

void TrptDesignerForm::ReportTreeUpdateSelection() {
  if (ReportTree) ReportTree->UpdateSelection();
}

bool TrptDesignerForm::CanEditScript() const { return CheckOp(drDontEditReportScript); }

void TrptDesignerForm::ShowCodeLine(int line, int column) {
  SwitchToCodeWindow();
  CodeWindow->Invalidate();
  CodeWindow->SetPos(column, line + 1);
}

void TrptDesignerForm::InternalCopy() { Workspace->InternalCopy(); }

void TrptDesignerForm::InternalPaste() { Workspace->InternalPaste(); }

bool TrptDesignerForm::InternalIsPasteAvailable() { return Workspace->InternalIsPasteAvailable(); }

}  // namespace rpt
