// Where the designer window meets its formatting tool bars: the bar area
// at the top, the Text, Frame and Alignment bars over the selection, and
// the sample format new memos take.
#include <algorithm>

#include "platform/graphics/imglist.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/editors/highlighteditor.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/model/memoview.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// A row of the bar area: a button (its picture and a margin of 7) with 5
// to spare; 28 at 96 pixels per inch, and for buttons that show words.
int BarRowHeight() {
  gfx::TImageList* images = rptGetResources()->MainButtonImages();
  return std::max(28, images && images->Count() > 0 ? images->Height() + 12 : 0);
}

}  // namespace

void TrptDesignerForm::CreateToolBars() {
  // The bars lie in rows the user drags them between, or off to float.
  DockTop = new ui::TControlBar(this);
  DockTop->SetName(QStringLiteral("DockTop"));
  DockTop->SetRowSize(BarRowHeight());
  DockTop->SetParent(this);
  DockTop->SetAlign(ui::alTop);
  FormatBars = new TrptFormatBars(this, this, Workspace, DockTop);
  for (ui::TToolBar* bar : {FormatBars->TextTB, FormatBars->FrameTB, FormatBars->AlignTB})
    bar->SetHeight(BarRowHeight());
  // A change from the bars is the window's own: one undo step.
  FormatBars->OnModified = [this] {
    FModifiedBy = this;
    SetModified(true);
  };
  // The Frame bar's editor buttons open the format editors.
  FormatBars->EditFrame = [](TrptFrame& frame) { return rptEditFrame(frame); };
  FormatBars->EditFill = [](std::unique_ptr<TrptCustomFill>& fill, bool simpleOnly) {
    return rptEditFill(fill, simpleOnly);
  };
  // The highlights of the first selected memo that may be changed.
  FormatBars->EditHighlight = [this] {
    for (int i = 0; i < SelectedObjects().Count(); ++i)
      if (auto* memo = dynamic_cast<TrptCustomMemoView*>(SelectedObjects().Items(i));
          memo && !memo->Restrictions().Contains(rfDontModify))
        return rptEditHighlights(memo, this);
    return false;
  };
  // The second area, along the bottom of the window: empty until a bar is
  // dragged there from the top, or from its floating window.
  DockBottom = new ui::TControlBar(this);
  DockBottom->SetName(QStringLiteral("DockBottom"));
  DockBottom->SetRowSize(BarRowHeight());
  DockBottom->SetParent(this);
  DockBottom->SetAlign(ui::alBottom);
  DockTop->LinkBar(DockBottom);
  View = new TrptDesignerView(this);
  for (ui::TControlBar* dock : {DockTop, DockBottom}) {
    // The bars go on in further rows where the window is too narrow for
    // them (their words take much more room than their pictures).
    dock->OnResize = [this](rtl::TObject*) { FitToolBars(); };
    // A bar floated is one row long; docked again, it fits the window.
    dock->OnBandMove = [this](rtl::TObject*) { FitToolBars(); };
  }
  if (TrptDesigner* comp = rptDesignerComp())
    FormatBars->SampleFormat().SetDefaults(comp->DefaultFont(), comp->RTLLanguage,
                                           comp->MemoParentFont);
}

void TrptDesignerForm::FitToolBars() {
  if (!DockTop || FFittingToolBars) return;
  FFittingToolBars = true;
  for (ui::TControlBar* dock : {DockTop, DockBottom})
    if (dock) FitBarsOf(dock);
  FFittingToolBars = false;
}

void TrptDesignerForm::FitBarsOf(ui::TControlBar* dock) {
  const int rowHeight = BarRowHeight();
  dock->SetRowSize(rowHeight);
  // The room a bar has after its grip.
  const int room = std::max(dock->ClientWidth() - ui::TControlBar::GripWidth, rowHeight);
  for (int i = 0; i < dock->ControlCount(); ++i) {
    auto* bar = dynamic_cast<ui::TToolBar*>(dock->Controls(i));
    if (!bar || !bar->Visible()) continue;
    // As long as its controls take in one row while they fit the window,
    // else as wide as the window and as many rows as they take there.
    bar->SetWrapable(false);
    int length = 0;
    for (int j = 0; j < bar->ControlCount(); ++j)
      if (ui::TControl* c = bar->Controls(j); c->Visible())
        length = std::max(length, c->Left() + c->Width());
    length += 2;
    int lastRow = 0;
    if (length > room) {
      bar->SetWidth(room);
      bar->SetWrapable(true);
      for (int j = 0; j < bar->ControlCount(); ++j)
        if (ui::TControl* c = bar->Controls(j); c->Visible()) lastRow = std::max(lastRow, c->Top());
    }
    const int width = std::min(length, room);
    const int height = lastRow + rowHeight;
    if (bar->Width() != width || bar->Height() != height)
      bar->SetBounds(bar->Left(), bar->Top(), width, height);
  }
  dock->Realign();
}

void TrptDesignerForm::RefreshFormatBars() {
  if (!FormatBars) return;
  FormatBars->FillStyleList();
  FormatBars->UpdateControls();
}

}  // namespace rpt
