#include "report/designer/window/surfacelink.h"

#include <algorithm>

#include "platform/ui/checklst.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/objectpalette.h"
#include "report/model/dialogcomponent.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/lineview.h"
#include "report/model/subreport.h"

namespace rpt {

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

TrptPoint TrptSurfaceLink::DefaultObjectSize() const { return FForm.GetDefaultObjectSize(); }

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
    FForm.EditSelectedObject();
}

}  // namespace rpt
