// Drops onto the page surface: what an object under the pointer takes
// itself (its in-place editors), a ruler's guide, and fields, variables,
// functions or whole datasets dragged from the designer's data tree, shown
// as an outline sized to the grid and made into objects by the document.
#include <algorithm>

#include "platform/rtl/rtlmath.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/surface/surfacehost.h"
#include "report/engine/report.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"

namespace rpt {

namespace {

TrptDragState ToRpt(ui::TDragState state) { return TrptDragState(int(state)); }

// The text without its first and last character.
String DropInner(const String& text) {
  return text.size() >= 2 ? text.mid(1, text.size() - 2) : String();
}

}  // namespace

bool TDesignerWorkspace::DataDropOf(rtl::TObject* source, TrptDataDrop& drop) const {
  if (!FHost || !FHost->DataDropOf(source, drop)) return false;
  drop.Left = FInsertion.Left;
  drop.Top = FInsertion.Top;
  drop.Width = FInsertion.Width;
  drop.Height = FInsertion.Height;
  return true;
}

void TDesignerWorkspace::WndProc(ui::TMessage& message) {
  if (ui::AnswerDragMessage(
          message,
          [this](rtl::TObject* source, int x, int y, ui::TDragState state, bool& accept) {
            DragOver(source, x, y, state, accept);
          },
          [this](rtl::TObject* source, int x, int y) { DragDrop(source, x, y); }))
    return;
  TrptDesignerWorkspace::WndProc(message);
}

void TDesignerWorkspace::DragOver(rtl::TObject* source, int x, int y, ui::TDragState state,
                                  bool& accept) {
  accept = false;
  if (FDisableUpdate || !FHost) return;
  if (state == ui::dsDragLeave) {
    FGuidePreview = -1;
    ClearLastView();
    HideInsertionMark();
    return;
  }
  // A ruler makes a guide.
  if (auto* ruler = dynamic_cast<TrptRuler*>(source)) {
    accept = RulerDragOver(ruler, x, y);
    return;
  }
  // The object under the pointer (the drag's moves do not reach the surface
  // as pointer moves).
  MouseMove({}, x, y);
  TrptInteractiveEventsParams params;
  SetDefaultEventParams(params);
  if (FLastObjectOver) {
    bool taken = false;
    if (FLastObjectOver->DragOver(source, x, y, ToRpt(state), taken, params) && taken) {
      if (FInsertion.ComponentClass) SetInsertion(nullptr, 0, 0, 0);
      FMode = dmDrag;
      if (params.Refresh) Repaint();
      accept = true;
      return;
    }
  }
  TrptDataDrop drop;
  const bool reportPage = dynamic_cast<TrptReportPage*>(FPage) != nullptr;
  accept = DataDropOf(source, drop) && reportPage &&
           TrptDesignerDocument::Allows(drDontInsertObject) &&
           (!drop.Held.isEmpty() || !drop.HeldDataSet.isEmpty());
  if (!accept) {
    if (FMode == dmDrag) HideInsertionMark();
    return;
  }
  FMode = dmDrag;
  if (!FInsertion.ComponentClass && (drop.InsertField || drop.InsertCaption || !drop.DataFields)) {
    TrptDataSet* ds = nullptr;
    String field;
    if (TrptReport* report = FHost->Document().Report())
      report->GetDatasetAndField(DropInner(drop.Held), ds, field);
    int chars = 10;
    if (ds && !field.isEmpty()) {
      try {
        chars = ds->DisplayWidth(field);
      } catch (...) {
        chars = 10;
      }
    }
    chars = std::min(chars, 50);
    const Extended width = rtl::Round(chars * 8 / FGridX) * FGridX;
    SetInsertion(TrptMemoView::StaticClass(), width, FHost->DefaultObjectSize().Y, 0);
    FMode = dmDrag;
  }
  // The outline's top-left follows 8 pixels up and left of the pointer.
  MouseMove({}, x - 8, y - 8);
}

void TDesignerWorkspace::DragDrop(rtl::TObject* source, int x, int y) {
  if (FDisableUpdate || !FHost) return;
  if (auto* ruler = dynamic_cast<TrptRuler*>(source)) {
    RulerDrop(ruler, x, y);
    return;
  }
  TrptInteractiveEventsParams params;
  SetDefaultEventParams(params);
  if (FLastObjectOver && FMode == dmDrag && !FInsertion.ComponentClass &&
      FLastObjectOver->DragDrop(source, x, y, params)) {
    SetInsertion(nullptr, 0, 0, 0);
    FModifyFlag = params.Modified;
    FMouseDown = true;
    TrptDesignerWorkspace::MouseUp(ui::mbLeft, {}, x, y);
    CheckSelectionUpdated();
    SelectionChanged();
    return;
  }
  TrptDataDrop drop;
  if (!DataDropOf(source, drop)) return;
  const bool made = FObjects && FHost->Document().DropData(drop);
  SetInsertion(nullptr, 0, 0, 0);
  if (!made) return;
  FModifyFlag = true;
  FMouseDown = true;
  TrptDesignerWorkspace::MouseUp(ui::mbLeft, {}, x, y);
  SelectionChanged();
}

}  // namespace rpt
