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
#include "report/designer/trees/datatree.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/objectpalette.h"
#include "report/designer/window/pagepopup.h"
#include "report/designer/window/pagesurface.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/datapage.h"
#include "report/model/dialogcomponent.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/lineview.h"
#include "report/model/page.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

namespace {

// The grid step on dialog pages, pixels.
constexpr Extended kDialogGridStep = 4;

}  // namespace

void TrptDesignerForm::CreateParts() {
  // The design surface.
  Workspace = new TDesignerWorkspace(this);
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
  Workspace->OnInsert = [this](rtl::TObject*) { WorkspaceInsert(); };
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
  CreateCodePage();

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

void TrptDesignerForm::WorkspaceSetPage(TrptPage* page) {
  Workspace->SetPage(page);
  if (dynamic_cast<TrptReportPage*>(page) || dynamic_cast<TrptDataPage*>(page)) {
    Workspace->SetParent(ScrollBox1);
    Workspace->SetAlign(ui::alNone);
    Workspace->SetColor(gfx::clWhite);
    if (dynamic_cast<TrptDMPPage*>(page)) {
      Workspace->SetGridType(gtChar);
      Workspace->SetGridX(rp1CharX);
      Workspace->SetGridY(rp1CharY);
    } else if (dynamic_cast<TrptDataPage*>(page)) {
      Workspace->SetGridType(gtNone);
    } else if (Workspace->GridType() == gtChar || Workspace->GridType() == gtNone ||
               Workspace->GridType() == gtDialog) {
      Workspace->SetGridType(gt1cm);
      Workspace->SetGridX(rp01cm);
      Workspace->SetGridY(rp01cm);
    }
    Workspace->SetScale(dynamic_cast<TrptDataPage*>(page) ? 1 : Scale);
  } else if (auto* dialog = dynamic_cast<TrptDialogPage*>(page); dialog && FDialogForm) {
    // The dialog's own form stands in for the sheet: the surface covers its
    // client area, over the form's controls, which it draws as objects.
    Workspace->SetParent(FDialogForm);
    Workspace->SetAlign(ui::alClient);
    Workspace->BringToFront();
    Workspace->SetGridType(gtDialog);
    Workspace->SetGridX(kDialogGridStep);
    Workspace->SetGridY(kDialogGridStep);
    Workspace->SetColor(dialog->Color());
    Workspace->SetScale(FDialogForm->CurrentFormPPI() / 96.0L);
    Workspace->SetPageDimensions(0, 0, gfx::TRect{});
  }
  // The grid of the units and the page's guides on the rulers.
  if (View) {
    // Report pages take the grid of other units than centimetres, or of a
    // centimetre step of the user's own.
    if (Units != duCM || View->GridSize(1) != 0.1L) View->ApplyGrid();
    View->UpdateRulerGuides();
  }
  Workspace->EnableUpdate();
  Workspace->AdjustBands();
  // The bands stand in the designer's stack once the surface holds the
  // page's own objects (a page newly set still finds the last page's).
  if (dynamic_cast<TrptReportPage*>(page) && Objects().IndexOf(page) >= 0)
    Document().BandPlaces.Stacked(page);
  Workspace->Invalidate();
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

void TrptDesignerForm::WorkspaceChanged() {
  Workspace->Invalidate();
  Workspace->AdjustBands();
}

void TrptDesignerForm::WorkspaceRepaintSelection() { Workspace->Repaint(); }

void TrptDesignerForm::WorkspaceDeleteSelection() {
  // The command that deletes reports the change itself.
  auto onModify = Workspace->OnModify;
  Workspace->OnModify = nullptr;
  try {
    Workspace->DeleteObjects();
  } catch (...) {
    Workspace->OnModify = onModify;
    throw;
  }
  Workspace->OnModify = onModify;
}

void TrptDesignerForm::WorkspaceInsert() {
  const TrptInsertion ins = Workspace->Insertion();
  TrptPage* page = Page();
  if (!CheckOp(drDontInsertObject) || ins.Top < 0) {
    Workspace->SetInsertion(nullptr, 0, 0, 0);
    FPalette->PressSelectTool();
    return;
  }
  if (!page || !ins.ComponentClass || (ins.Width == 0 && ins.Height == 0)) return;
  // Lines are drawn one after another; anything else ends the insertion
  // (the text tool stays).
  if (ins.ComponentClass->InheritsFrom(TrptCustomLineView::StaticClass())) {
    Workspace->SetInsertion(ins.ComponentClass, ins.OriginalWidth, ins.OriginalHeight, ins.Flags);
  } else {
    Workspace->SetInsertion(nullptr, 0, 0, 0);
    if (Workspace->Tool() != dtText) FPalette->PressSelectTool();
  }
  // The new object goes into the band or container under its top-left
  // corner, where it was drawn.
  TrptComponent* container = page->GetContainedComponent(ins.Left + 1, ins.Top + 1);
  while (container && !container->IsAcceptControls()) container = container->Parent();
  if (!container) container = page;
  TrptComponent* obj = TrptComponent::DesignCreate(ins.ComponentClass, container, ins.Flags);
  if (!obj) return;
  obj->CreateUniqueName();
  ApplySampleFormat(obj);
  obj->SetBounds(ins.Left - (container == page ? 0 : container->AbsLeft()),
                 ins.Top - (container == page ? 0 : container->AbsTop()), ins.Width, ins.Height);
  if (auto* band = dynamic_cast<TrptBand*>(container)) Workspace->FitBandToObjects(band);
  ReloadObjects(false);
  SelectedObjects().Clear();
  SelectedObjects().Add(obj);
  if (TrptDesigner* comp = rptDesignerComp()) comp->OnInsertObject(obj);
  SelectionChanged(this);
  // A subreport prints a page of its own, shown at once.
  if (auto* sub = dynamic_cast<TrptSubreport*>(obj)) {
    Document().AddSubreportPage(sub, dynamic_cast<TrptReportPage*>(page));
    // One step to undo: the subreport and its page together.
    SetModified(true);
    return;
  }
  SetModified(true);
  // Its editor at once, when the user wants it so (not for a dialog page's
  // controls and components).
  if (Prefs.EditAfterInsert && !dynamic_cast<TrptDialogControlBase*>(obj) &&
      !dynamic_cast<TrptDialogComponent*>(obj))
    FPopup->EditSelectedObject();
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

bool TrptDesignerForm::CodeModified() const { return CodeWindow->Modified(); }

void TrptDesignerForm::SetCodeModified(bool value) { CodeWindow->SetModified(value); }

void TrptDesignerForm::InternalCopy() { Workspace->InternalCopy(); }

void TrptDesignerForm::InternalPaste() { Workspace->InternalPaste(); }

bool TrptDesignerForm::InternalIsPasteAvailable() { return Workspace->InternalIsPasteAvailable(); }

}  // namespace rpt
