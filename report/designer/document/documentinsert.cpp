// Objects drawn on the current page by the designer's tools: made in the
// band or container under them, named, in the sample format, selected.
#include <algorithm>

#include "platform/rtl/list.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/document/documenthost.h"
#include "report/designer/document/sampleformat.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/memoview.h"
#include "report/model/page.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/model/view.h"

namespace rpt {

bool TrptDesignerDocument::MayInsert(const TrptObjectRequest& request) {
  return Allows(drDontInsertObject) && request.Top >= 0;
}

TrptComponent* TrptDesignerDocument::InsertObject(const TrptObjectRequest& request,
                                                  const TSampleFormat* sample) {
  if (!MayInsert(request) || !FPage || !request.Class ||
      (request.Width == 0 && request.Height == 0))
    return nullptr;
  // The new object goes into the band or container under its top-left
  // corner, where it was drawn.
  TrptComponent* container = FPage->GetContainedComponent(request.Left + 1, request.Top + 1);
  while (container && !container->IsAcceptControls()) container = container->Parent();
  if (!container) container = FPage;
  TrptComponent* obj = TrptComponent::DesignCreate(request.Class, container, request.Flags);
  if (!obj) return nullptr;
  obj->CreateUniqueName();
  if (auto* memo = dynamic_cast<TrptCustomMemoView*>(obj); memo && sample)
    sample->ApplySample(memo);
  const bool onPage = container == FPage;
  obj->SetBounds(request.Left - (onPage ? 0 : container->AbsLeft()),
                 request.Top - (onPage ? 0 : container->AbsTop()), request.Width, request.Height);
  if (auto* band = dynamic_cast<TrptBand*>(container)) FitBandToObjects(band);
  FHost.ReloadObjects(false);
  FSelectedObjects->Clear();
  FSelectedObjects->Add(obj);
  if (TrptDesigner* comp = rptDesignerComp()) comp->OnInsertObject(obj);
  // A subreport prints a page of its own, shown at once.
  if (auto* sub = dynamic_cast<TrptSubreport*>(obj))
    AddSubreportPage(sub, dynamic_cast<TrptReportPage*>(FPage));
  return obj;
}

void TrptDesignerDocument::FitBandToObjects(TrptBand* band) {
  if (!band) return;
  Extended lowest = 0, highest = 0;
  for (TrptComponent* c : band->Objects().List()) {
    if (auto* view = dynamic_cast<TrptView*>(c))
      if (view->Align() == baBottom || view->Align() == baClient) continue;
    lowest = std::max(lowest, c->Top() + c->Height());
    highest = std::min(highest, c->Top());
  }
  if (lowest - highest > band->Height()) band->SetHeight(lowest - highest);
  if (highest < 0)
    for (TrptComponent* c : band->Objects().List()) c->SetTop(c->Top() - highest);
}

}  // namespace rpt
