// The preview's way into the designer: a prepared page edited in place of
// itself, and the report's template opened from the preview.
#include <memory>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/dmppage.h"
#include "report/model/reportpage.h"
#include "report/model/serializer.h"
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

// Gives the copy's objects the names of the objects they copy; a name
// that the page already holds (a prepared page repeats the names of its
// bands and their objects) becomes a new one.
void NameLikeSource(TrptComponent* source, TrptComponent* copy) {
  const std::vector<TrptComponent*>& from = source->Objects().List();
  const std::vector<TrptComponent*>& to = copy->Objects().List();
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
    try {
      to[i]->SetName(from[i]->Name());
    } catch (const rtl::Exception&) {
      to[i]->CreateUniqueName();
    }
    NameLikeSource(from[i], to[i]);
  }
}

// `page` becomes a copy of the prepared page `source`, every object of it
// (copying by name would take a repeated name for the same object).
void CopyPage(TrptReportPage* source, TrptReportPage* page) {
  rtl::TMemoryStream stream;
  source->SaveToStream(stream, true, true);
  stream.SetPosition(0);
  TrptXMLSerializer reader(&stream);
  reader.HandleNestedProperties = true;
  reader.Owner = page->Report();
  reader.IgnoreName = true;
  reader.ReadRootComponent(page);
  NameLikeSource(source, page);
}

// The page edited takes the name of the template's page it was printed
// from, which the designer's tab, tree and inspector show; a prepared page
// without one is given a new name.
void NamePage(TrptReportPage* source, TrptReportPage* page) {
  try {
    page->SetName(source->Name());
  } catch (const rtl::Exception&) {
    page->SetName(String());
  }
  if (page->Name().isEmpty()) page->CreateUniqueName();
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
    // The copy bears the report's name, which the inspector's list shows.
    copy.SetName(Report()->Name());
    if (copy.Name().isEmpty()) copy.CreateUniqueName();
    TrptReportPage* page =
        dynamic_cast<TrptDMPPage*>(source) ? new TrptDMPPage(&copy) : new TrptReportPage(&copy);
    CopyPage(source, page);
    NamePage(source, page);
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
