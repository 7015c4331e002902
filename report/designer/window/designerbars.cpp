// Where the designer window meets its formatting tool bars: the bar area
// at the top, the Text, Frame and Alignment bars over the selection, and
// the sample format new memos take.
#include <algorithm>

#include "platform/graphics/imglist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/editors/highlighteditor.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/window/designercomponent.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/pagesurface.h"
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
  DockTop = new ui::TPanel(this);
  DockTop->SetName(QStringLiteral("DockTop"));
  DockTop->SetCaption(String());
  DockTop->SetBevelOuter(ui::bvNone);
  DockTop->SetParent(this);
  DockTop->SetAlign(ui::alTop);
  FormatBars = new TrptFormatBars(this, this, Workspace, DockTop);
  for (ui::TToolBar* bar : {FormatBars->TextTB, FormatBars->FrameTB, FormatBars->AlignTB})
    bar->SetHeight(BarRowHeight());
  DockTop->SetHeight(3 * BarRowHeight());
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
  View = new TrptDesignerView(this);
  // The bars go on in further rows where the window is too narrow for them
  // (their words take much more room than their pictures).
  DockTop->OnResize = [this](rtl::TObject*) { FitToolBars(); };
  if (TrptDesigner* comp = rptDesignerComp())
    FormatBars->SampleFormat().SetDefaults(comp->DefaultFont(), comp->RTLLanguage,
                                           comp->MemoParentFont);
}

void TrptDesignerForm::FitToolBars() {
  if (!DockTop || FFittingToolBars) return;
  FFittingToolBars = true;
  int total = 0;
  const int rowHeight = BarRowHeight();
  for (int i = 0; i < DockTop->ControlCount(); ++i) {
    auto* bar = dynamic_cast<ui::TToolBar*>(DockTop->Controls(i));
    if (!bar || !bar->Visible()) continue;
    // One row while the controls fit the bar's width, else as many rows
    // as they take there.
    bar->SetWrapable(false);
    bool fits = true;
    for (int j = 0; j < bar->ControlCount(); ++j)
      if (ui::TControl* c = bar->Controls(j); c->Visible() && c->Left() + c->Width() > bar->Width())
        fits = false;
    int lastRow = 0;
    if (!fits) {
      bar->SetWrapable(true);
      for (int j = 0; j < bar->ControlCount(); ++j)
        if (ui::TControl* c = bar->Controls(j); c->Visible()) lastRow = std::max(lastRow, c->Top());
    }
    const int height = lastRow + rowHeight;
    if (bar->Height() != height) bar->SetHeight(height);
    total += height;
  }
  if (DockTop->Height() != total) DockTop->SetHeight(total);
  FFittingToolBars = false;
}

void TrptDesignerForm::ApplySampleFormat(TrptComponent* inserted) {
  if (auto* memo = dynamic_cast<TrptCustomMemoView*>(inserted))
    FormatBars->SampleFormat().ApplySample(memo);
}

void TrptDesignerForm::RefreshFormatBars() {
  if (!FormatBars) return;
  FormatBars->FillStyleList();
  FormatBars->UpdateControls();
}

}  // namespace rpt
