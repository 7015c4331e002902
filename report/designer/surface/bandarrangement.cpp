// Keeping a report page's bands in a tidy stack: objects attached to the
// band or container under them, the bands ordered by kind and position with
// children behind their parents, placed on whole grid rows one below the
// other with a caption strip above each and a gap where the top group ends
// and the bottom group begins; and a band grown to hold its objects.
#include <algorithm>
#include <cmath>

#include "platform/rtl/list.h"
#include "platform/rtl/rtlmath.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/dialogpage.h"
#include "report/model/page.h"
#include "report/model/reportpage.h"
#include "report/model/view.h"

namespace rpt {

namespace {

enum TBandGroup { bgNone, bgTop, bgMiddle, bgBottom };

template <class Kind>
bool BandIs(const TrptBand* band) {
  return dynamic_cast<const Kind*>(band) != nullptr;
}

Extended BandKey(TrptBand* band, bool titleBeforeHeader) {
  if (BandIs<TrptPageHeader>(band)) return titleBeforeHeader ? 0.01L : 0;
  if (BandIs<TrptReportTitle>(band)) return titleBeforeHeader ? 0 : 0.01L;
  if (BandIs<TrptColumnHeader>(band)) return 0.02L;
  if (BandIs<TrptColumnFooter>(band)) return 99999;
  if (BandIs<TrptReportSummary>(band)) return 100000;
  if (BandIs<TrptPageFooter>(band)) return 100001;
  return std::fabs(band->Top());
}

TBandGroup GroupOf(const TrptBand* band) {
  if (BandIs<TrptPageHeader>(band) || BandIs<TrptReportTitle>(band) ||
      BandIs<TrptColumnHeader>(band))
    return bgTop;
  if (BandIs<TrptPageFooter>(band) || BandIs<TrptReportSummary>(band) ||
      BandIs<TrptColumnFooter>(band))
    return bgBottom;
  return bgMiddle;
}

Extended GroupGap(TrptGridType type) {
  switch (type) {
    case gt1pt:
      return 40;
    case gt1cm:
      return rp1cm;
    case gt1in:
      return rp1in * 0.4L;
    case gtChar:
      return rp1CharY;
    default:
      return 0;
  }
}

}  // namespace

void TrptDesignerWorkspace::AdjustBands() {
  if (!FPage || FDisableUpdate || !FObjects) return;
  auto* reportPage = dynamic_cast<TrptReportPage*>(FPage);
  const bool titleBeforeHeader = reportPage && reportPage->TitleBeforeHeader;

  // 2. The horizontal bands by their keys; of two equal keys the band
  // later in the object list comes first.
  struct Entry {
    TrptBand* Band;
    Extended Key;
    int Index;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* band = dynamic_cast<TrptBand*>(FObjects->Items(i));
    if (band && !band->Vertical()) entries.push_back({band, BandKey(band, titleBeforeHeader), i});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const auto ka = rtl::Round(a.Key * 100), kb = rtl::Round(b.Key * 100);
    if (ka != kb) return ka < kb;
    return a.Index > b.Index;
  });
  std::vector<TrptBand*> bands;
  bands.reserve(entries.size());
  for (const Entry& e : entries) bands.push_back(e.Band);

  // 3. Children follow their parents.
  for (size_t i = 0; i < bands.size(); ++i) {
    TrptBand* child = bands[i]->Child();
    if (!child) continue;
    auto it = std::find(bands.begin(), bands.end(), child);
    if (it == bands.end()) continue;
    size_t at = size_t(it - bands.begin());
    if (at == i + 1) continue;
    bands.erase(it);
    if (at < i) --i;
    bands.insert(bands.begin() + long(i) + 1, child);
  }

  // 4. Groups: a band's children share its group.
  std::vector<TBandGroup> groups(bands.size(), bgNone);
  for (size_t i = 0; i < bands.size(); ++i) {
    if (groups[i] == bgNone) groups[i] = GroupOf(bands[i]);
    std::vector<TrptBand*> seen;
    for (TrptBand* c = bands[i]->Child(); c && std::find(seen.begin(), seen.end(), c) == seen.end();
         c = c->Child()) {
      seen.push_back(c);
      auto it = std::find(bands.begin(), bands.end(), c);
      if (it != bands.end()) groups[size_t(it - bands.begin())] = groups[i];
    }
  }

  // 5. Stacking on whole grid rows.
  if (!FFreeBandsPlacement && !bands.empty()) {
    const Extended groupGap = GroupGap(FGridType);
    const Extended gridY = FGridY > 0 ? FGridY : 1;
    bands[0]->SetTop(Round8(FBandHeader));
    for (size_t i = 1; i < bands.size(); ++i) {
      TrptBand* prev = bands[i - 1];
      Extended gap = 0;
      if ((groups[i - 1] == bgTop && groups[i] != bgTop) ||
          (groups[i] == bgBottom && groups[i - 1] != bgBottom))
        gap = groupGap;
      const Extended below = prev->Top() + prev->Height() + FBandHeader + FGapBetweenBands;
      bands[i]->SetTop(Round8(Extended(rtl::Round(below / gridY)) * gridY + gap));
    }
  }

  // 6. The selection joins the band or container under its top-left corner.
  if (FSelectedObjects) {
    for (int i = 0; i < FSelectedObjects->Count(); ++i) {
      auto* obj = dynamic_cast<TrptComponent*>(FSelectedObjects->Items(i));
      if (!obj || dynamic_cast<TrptPage*>(obj) || obj->AsReportBase() ||
          obj->rpComponentStyle().Contains(csContained))
        continue;
      TrptComponent* parent = obj->Parent();
      if (parent && parent->rpComponentStyle().Contains(csContained) &&
          !parent->rpComponentStyle().Contains(csAcceptsRptComponents))
        continue;
      const Extended absLeft = obj->AbsLeft(), absTop = obj->AbsTop();
      TrptComponent* container = FPage->GetContainedComponent(absLeft + 1, absTop + 1, obj);
      if (container && container != obj) {
        if (container != obj->Parent()) obj->SetParent(container);
        if (dynamic_cast<TrptDialogPage*>(container)) {
          obj->SetLeft(absLeft);
          obj->SetTop(absTop);
          BringToFront();
        } else {
          obj->SetLeft(absLeft - container->AbsLeft());
          obj->SetTop(absTop - container->AbsTop());
        }
      }
      if (obj->IsAcceptControls() && obj != FPage && obj->Parent()) {
        std::vector<TrptComponent*> siblings(obj->Parent()->Objects().List());
        for (TrptComponent* other : siblings) {
          if (other == obj) continue;
          const Extended l = other->AbsLeft(), t = other->AbsTop();
          TrptComponent* into = obj->GetContainedComponent(l, t, other);
          if (!into || into == other) continue;
          other->SetParent(into);
          other->SetLeft(l - into->AbsLeft());
          other->SetTop(t - into->AbsTop());
        }
      }
    }
  }

  // 7. The object list: bands first, then the page's other objects in tree
  // order; what the list held besides the page's objects (the report and
  // the page, for the designer) stays at its end.
  std::vector<rtl::TObject*> listed;
  std::vector<rtl::TObject*> rest;
  const std::vector<TrptComponent*>& all = FPage->AllObjects();
  for (int i = 0; i < FObjects->Count(); ++i) {
    rtl::TObject* item = FObjects->Items(i);
    if (dynamic_cast<TrptBand*>(item) &&
        std::find(all.begin(), all.end(), static_cast<TrptComponent*>(item)) != all.end())
      listed.push_back(item);
    else if (!dynamic_cast<TrptComponent*>(item) ||
             std::find(all.begin(), all.end(), static_cast<TrptComponent*>(item)) == all.end())
      rest.push_back(item);
  }
  for (TrptComponent* c : all)
    if (dynamic_cast<TrptBand*>(c) && std::find(listed.begin(), listed.end(), c) == listed.end())
      listed.push_back(c);
  for (TrptComponent* c : all)
    if (!dynamic_cast<TrptBand*>(c) && !dynamic_cast<TrptPage*>(c)) listed.push_back(c);
  FObjects->Clear();
  for (rtl::TObject* item : listed) FObjects->Add(item);
  for (rtl::TObject* item : rest) FObjects->Add(item);
}

void TrptDesignerWorkspace::FitBandToObjects(TrptBand* band) {
  TrptDesignerDocument::FitBandToObjects(band);
}

}  // namespace rpt
