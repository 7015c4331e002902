// The preview's way into the designer: a prepared page edited in place of
// itself, and the report's template opened from the preview.
#include <memory>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/dmppage.h"
#include "report/model/reportpage.h"
#include "report/model/view.h"
#include "report/preview/preview.h"

namespace rpt {

namespace {

// What the designer edits of a prepared page: no view is bound to data or
// restricted, and the objects of each band stand on the page where they
// were printed, keeping their font; the bands are gone.
void MakeEditable(TrptReportPage* page) {
  const std::vector<TrptComponent*> all = page->AllObjects();
  for (TrptComponent* object : all) {
    object->SetRestrictions({});
    if (auto* view = dynamic_cast<TrptView*>(object)) {
      view->SetDataField(String());
      view->SetDataSet(nullptr);
    }
  }
  std::vector<TrptBand*> bands;
  for (TrptComponent* object : page->Objects().List())
    if (auto* band = dynamic_cast<TrptBand*>(object)) bands.push_back(band);
  for (TrptBand* band : bands) {
    const std::vector<TrptComponent*> children = band->Objects().List();
    for (TrptComponent* child : children) {
      const Extended left = child->AbsLeft() - page->AbsLeft();
      const Extended top = child->AbsTop() - page->AbsTop();
      child->SetParentFont(false);
      if (auto* view = dynamic_cast<TrptView*>(child))
        if (view->Align() == baBottom || view->Align() == baClient) view->SetAlign(baNone);
      child->SetParent(page);
      child->SetLeft(left);
      child->SetTop(top);
    }
    delete band;
  }
}

// The report page of `report` (the designer may have put a new one in the
// first one's place).
TrptReportPage* FirstReportPage(TrptReport& report) {
  for (TrptComponent* object : report.Objects().List())
    if (auto* page = dynamic_cast<TrptReportPage*>(object)) return page;
  return nullptr;
}

}  // namespace

void TrptPreview::Edit() {
  TrptCustomPreviewPages* pages = PreviewPages();
  if (!Report() || !pages || FRunning || PageCount() == 0) return;
  const int index = FPageNo - 1;
  try {
    auto* source = dynamic_cast<TrptReportPage*>(pages->GetPage(index));
    if (!source) return;
    TrptReport copy(nullptr);
    TrptReportPage* page =
        dynamic_cast<TrptDMPPage*>(source) ? new TrptDMPPage(&copy) : new TrptReportPage(&copy);
    page->AssignAll(source);
    MakeEditable(page);
    if (!copy.DesignPreviewPage()) return;
    page = FirstReportPage(copy);
    if (!page) return;
    Lock();
    pages->ModifyPage(index, page);
    Unlock();
  } catch (...) {
    // The designer's failures leave the prepared page as it was.
    if (FLocked) Unlock();
  }
}

void TrptPreview::ShowTemplate() {
  TrptReport* report = Report();
  if (!report || FRunning || report->Designer()) return;
  report->DesignReport(true);
}

}  // namespace rpt
