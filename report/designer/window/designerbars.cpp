// Where the designer window meets its formatting tool bars: the bar area
// at the top, the Text, Frame and Alignment bars over the selection, and
// the sample format new memos take.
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

namespace rpt {

namespace {

constexpr int kBarRowHeight = 28;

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
    bar->SetHeight(kBarRowHeight);
  DockTop->SetHeight(3 * kBarRowHeight);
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
  if (TrptDesigner* comp = rptDesignerComp())
    FormatBars->SampleFormat().SetDefaults(comp->DefaultFont(), comp->RTLLanguage,
                                           comp->MemoParentFont);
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
