#include "report/designer/window/surfacelink.h"

#include <algorithm>

#include "platform/ui/checklst.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/objectpalette.h"
#include "report/designer/window/pagepopup.h"
#include "report/model/datapage.h"
#include "report/model/dialogcomponent.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/lineview.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/model/utils.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

namespace {

// The grid step on dialog pages, pixels.
constexpr Extended kDialogGridStep = 4;

}  // namespace

TrptDesignerDocument& TrptSurfaceLink::Document() const { return FForm.Document(); }

void TrptSurfaceLink::ReloadPages(int index) { FForm.ReloadPages(index); }

void TrptSurfaceLink::SetScale(Extended value) { FForm.SetScale(value); }

void TrptSurfaceLink::WheelZoom(int wheelDelta) {
  if (FForm.View) FForm.View->WheelZoom(wheelDelta);
}

bool TrptSurfaceLink::DataDropOf(rtl::TObject* source, TrptDataDrop& drop) const {
  TrptDataTreeForm* data = FForm.DataTree;
  auto* tree = dynamic_cast<ui::TTreeView*>(source);
  if (!tree || !data || tree->Owner() != data) return false;
  drop.Held = data->GetFieldName(-1);
  drop.HeldDataSet = data->ActiveDS();
  drop.DataFields = data->IsDataField();
  drop.InsertField = data->InsFieldCB->Checked();
  drop.InsertCaption = data->InsCaptionCB->Checked();
  drop.Items.clear();
  const int count = std::max(data->GetSelectionCount(), 1);
  for (int i = 0; i < count; ++i)
    drop.Items.push_back({data->GetFieldName(i), data->GetDataSet(i)});
  return true;
}

TrptPoint TrptSurfaceLink::DefaultObjectSize() const {
  switch (FForm.Units) {
    case duCM:
      return rptMakePoint(rp1cm * 2.5L, rp1cm * 0.5L);
    case duInches:
      return rptMakePoint(rp1in, rp1in * 0.2L);
    case duPixels:
      return rptMakePoint(80, 16);
    case duChars:
      return rptMakePoint(rp1CharX * 10, rp1CharY);
  }
  return rptMakePoint(80, 16);
}

void TrptSurfaceLink::ShowPage(TrptPage* page) {
  TDesignerWorkspace* surface = FForm.Workspace;
  TrptDialogForm* dialogForm = FForm.DialogForm();
  TrptDesignerView* view = FForm.View;
  surface->SetPage(page);
  if (dynamic_cast<TrptReportPage*>(page) || dynamic_cast<TrptDataPage*>(page)) {
    surface->SetParent(FForm.ScrollBox1);
    surface->SetAlign(ui::alNone);
    surface->SetColor(gfx::clWhite);
    if (dynamic_cast<TrptDMPPage*>(page)) {
      surface->SetGridType(gtChar);
      surface->SetGridX(rp1CharX);
      surface->SetGridY(rp1CharY);
    } else if (dynamic_cast<TrptDataPage*>(page)) {
      surface->SetGridType(gtNone);
    } else if (surface->GridType() == gtChar || surface->GridType() == gtNone ||
               surface->GridType() == gtDialog) {
      surface->SetGridType(gt1cm);
      surface->SetGridX(rp01cm);
      surface->SetGridY(rp01cm);
    }
    surface->SetScale(dynamic_cast<TrptDataPage*>(page) ? 1 : FForm.Scale);
  } else if (auto* dialog = dynamic_cast<TrptDialogPage*>(page); dialog && dialogForm) {
    // The dialog's own form stands in for the sheet: the surface covers its
    // client area, over the form's controls, which it draws as objects.
    surface->SetParent(dialogForm);
    surface->SetAlign(ui::alClient);
    surface->BringToFront();
    surface->SetGridType(gtDialog);
    surface->SetGridX(kDialogGridStep);
    surface->SetGridY(kDialogGridStep);
    surface->SetColor(dialog->Color());
    surface->SetScale(dialogForm->CurrentFormPPI() / 96.0L);
    surface->SetPageDimensions(0, 0, gfx::TRect{});
  }
  // The grid of the units and the page's guides on the rulers.
  if (view) {
    // Report pages take the grid of other units than centimetres, or of a
    // centimetre step of the user's own.
    if (FForm.Units != duCM || view->GridSize(1) != 0.1L) view->ApplyGrid();
    view->UpdateRulerGuides();
  }
  surface->EnableUpdate();
  surface->AdjustBands();
  // The bands stand in the designer's stack once the surface holds the
  // page's own objects (a page newly set still finds the last page's).
  if (dynamic_cast<TrptReportPage*>(page) && FForm.Objects().IndexOf(page) >= 0)
    FForm.Document().BandPlaces.Stacked(page);
  surface->Invalidate();
}

void TrptSurfaceLink::Changed() {
  FForm.Workspace->Invalidate();
  FForm.Workspace->AdjustBands();
}

void TrptSurfaceLink::DeleteSelection() {
  TDesignerWorkspace* surface = FForm.Workspace;
  // The command that deletes reports the change itself.
  auto onModify = surface->OnModify;
  surface->OnModify = nullptr;
  try {
    surface->DeleteObjects();
  } catch (...) {
    surface->OnModify = onModify;
    throw;
  }
  surface->OnModify = onModify;
}

void TrptSurfaceLink::Insert() {
  TDesignerWorkspace* surface = FForm.Workspace;
  const TrptInsertion ins = surface->Insertion();
  const TrptObjectRequest request{ins.ComponentClass, ins.Left,   ins.Top,
                                  ins.Width,          ins.Height, ins.Flags};
  if (!TrptDesignerDocument::MayInsert(request)) {
    surface->SetInsertion(nullptr, 0, 0, 0);
    FForm.Palette().PressSelectTool();
    return;
  }
  if (!FForm.Page() || !ins.ComponentClass || (ins.Width == 0 && ins.Height == 0)) return;
  // Lines are drawn one after another; anything else ends the insertion
  // (the text tool stays).
  if (ins.ComponentClass->InheritsFrom(TrptCustomLineView::StaticClass())) {
    surface->SetInsertion(ins.ComponentClass, ins.OriginalWidth, ins.OriginalHeight, ins.Flags);
  } else {
    surface->SetInsertion(nullptr, 0, 0, 0);
    if (surface->Tool() != dtText) FForm.Palette().PressSelectTool();
  }
  const TSampleFormat* sample = FForm.FormatBars ? &FForm.FormatBars->SampleFormat() : nullptr;
  TrptComponent* obj = FForm.Document().InsertObject(request, sample);
  if (!obj) return;
  FForm.SelectionChanged(&FForm);
  // One step to undo, a subreport with its page.
  FForm.SetModified(true);
  // Its editor at once, when the user wants it so (not for a subreport,
  // whose page is shown, nor a dialog page's controls and components).
  if (FForm.Prefs.EditAfterInsert && !dynamic_cast<TrptSubreport*>(obj) &&
      !dynamic_cast<TrptDialogControlBase*>(obj) && !dynamic_cast<TrptDialogComponent*>(obj))
    FForm.Popup().EditSelectedObject();
  // A dialog control made on the dialog's form would lie over the surface
  // that covers the form.
  surface->BringToFront();
}

}  // namespace rpt
