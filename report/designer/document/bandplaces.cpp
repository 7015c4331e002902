#include "report/designer/document/bandplaces.h"

#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/page.h"
#include "report/model/reportpage.h"

namespace rpt {

namespace {

std::vector<TrptBand*> BandsOf(TrptComponent* page) {
  std::vector<TrptBand*> bands;
  for (TrptComponent* c : page->Objects().List())
    if (auto* band = dynamic_cast<TrptBand*>(c)) bands.push_back(band);
  return bands;
}

bool RightAnchored(TrptBand* band) {
  for (TrptComponent* c : band->Objects().List())
    if (c->Anchors().Contains(fraRight)) return true;
  return false;
}

}  // namespace

void TrptBandPlaces::Read(TrptReport* report) {
  FPages.clear();
  if (!report) return;
  for (int i = 0; i < report->PagesCount(); ++i) {
    auto* page = dynamic_cast<TrptReportPage*>(report->Pages(i));
    if (!page || page->Name().isEmpty()) continue;
    QHash<rtl::String, Place>& places = FPages[page->Name()];
    for (TrptBand* band : BandsOf(page))
      if (!band->Name().isEmpty()) places.insert(band->Name(), Place{band->Top(), band->Width()});
  }
}

void TrptBandPlaces::Stacked(TrptPage* page) {
  if (!page) return;
  auto found = FPages.find(page->Name());
  if (found == FPages.end()) return;
  // The page gives its bands their widths, as its drawing on the surface
  // does.
  page->AlignChildren(false, {});
  for (TrptBand* band : BandsOf(page)) {
    auto place = found->find(band->Name());
    if (place == found->end() || place->IsStacked) continue;
    place->StackedTop = band->Top();
    place->StackedWidth = band->Width();
    place->IsStacked = true;
  }
}

TrptBandPlaces::TWriting::TWriting(const TrptBandPlaces& places, TrptReport* report) {
  if (!report) return;
  for (int i = 0; i < report->PagesCount(); ++i) {
    TrptComponent* page = report->Pages(i);
    const auto found = places.FPages.find(page->Name());
    if (found == places.FPages.end()) continue;
    const std::vector<TrptBand*> bands = BandsOf(page);
    // The template's heights only while the page holds the bands it read,
    // each where it was first stacked: a band put elsewhere moves the
    // others, whose kept heights would no longer tell their order.
    bool asStacked = bands.size() == size_t(found->size());
    for (TrptBand* band : bands) {
      const auto place = found->find(band->Name());
      asStacked = asStacked && place != found->end() && place->IsStacked &&
                  band->Top() == place->StackedTop;
    }
    for (TrptBand* band : bands) {
      const auto place = found->find(band->Name());
      if (place == found->end() || !place->IsStacked) continue;
      const bool top = asStacked && band->Top() != place->Top;
      // (A band whose objects keep their right edge to it would move them.)
      const bool width = band->Width() == place->StackedWidth && band->Width() != place->Width &&
                         !RightAnchored(band);
      if (!top && !width) continue;
      FMoved.push_back({band, band->Top(), band->Width()});
      if (top) band->SetTop(place->Top);
      if (width) band->SetWidth(place->Width);
    }
  }
}

TrptBandPlaces::TWriting::~TWriting() {
  for (const Moved& m : FMoved) {
    m.Band->SetTop(m.Top);
    m.Band->SetWidth(m.Width);
  }
}

}  // namespace rpt
