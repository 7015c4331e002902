#include "report/designer/format/alignment.h"

#include <algorithm>
#include <cmath>

#include "report/model/band.h"
#include "report/model/component.h"
#include "report/model/utils.h"

namespace rpt {

using rtl::Extended;

int rptAlignNeeds(TrptAlignCommand command) {
  switch (command) {
    case TrptAlignCommand::SpaceHorz:
    case TrptAlignCommand::SpaceVert:
      return 3;
    case TrptAlignCommand::CenterHorz:
    case TrptAlignCommand::CenterVert:
      return 1;
    default:
      return 2;
  }
}

namespace {

bool MaySize(const TrptComponent* c) { return !c->Restrictions().Contains(rfDontSize); }
bool MayMove(const TrptComponent* c) { return !c->Restrictions().Contains(rfDontMove); }

// Top for an object whose top edge goes to the page position `absTop`:
// an object placed on the page directly takes it as it is, one inside a
// parent keeps its offset from the parent.
Extended TopFor(const TrptComponent* c, Extended absTop) {
  if (std::fabs(double(c->Top() - c->AbsTop())) < 0.0001) return absTop;
  return absTop - c->AbsTop() + c->Top();
}

// Spreads the objects between the first and last (in order of `key`)
// evenly, by their positions.
void Space(std::vector<TrptComponent*> objects, bool horizontal) {
  auto pos = [horizontal](const TrptComponent* c) { return horizontal ? c->Left() : c->Top(); };
  // By the positions' values: compared as texts, a position with more
  // digits or a sign would land in the wrong place.
  std::stable_sort(objects.begin(), objects.end(),
                   [&](const TrptComponent* a, const TrptComponent* b) { return pos(a) < pos(b); });
  const Extended step = (pos(objects.back()) - pos(objects.front())) / Extended(objects.size() - 1);
  for (size_t i = 1; i + 1 < objects.size(); ++i) {
    TrptComponent* c = objects[i];
    if (!MayMove(c)) continue;
    const Extended value = rptRound8(pos(objects[i - 1]) + step);
    if (horizontal)
      c->SetLeft(value);
    else
      c->SetTop(value);
  }
}

}  // namespace

bool rptAlignObjects(TrptAlignCommand command, const std::vector<TrptComponent*>& selection,
                     Extended pageWidth, Extended pageHeight) {
  if (int(selection.size()) < rptAlignNeeds(command)) return false;
  TrptComponent* ref = selection.front();
  using C = TrptAlignCommand;
  if (command == C::SpaceHorz || command == C::SpaceVert) {
    Space(selection, command == C::SpaceHorz);
    return true;
  }
  if (command == C::CenterHorz || command == C::CenterVert) {
    for (TrptComponent* c : selection) {
      if (!MayMove(c)) continue;
      auto* band = dynamic_cast<TrptBand*>(c->Parent());
      if (command == C::CenterHorz)
        c->SetLeft(rptRound8(((band ? band->Width() : pageWidth) - c->Width()) / 2));
      else
        c->SetTop(rptRound8(((band ? band->Height() : pageHeight) - c->Height()) / 2));
    }
    return true;
  }
  for (size_t i = 1; i < selection.size(); ++i) {
    TrptComponent* c = selection[i];
    const bool sizes = command == C::SameWidth || command == C::SameHeight;
    if (sizes ? !MaySize(c) : !MayMove(c)) continue;
    switch (command) {
      case C::AlignLefts:
        c->SetLeft(ref->Left());
        break;
      case C::AlignHorzCenters:
        c->SetLeft(rptRound8(ref->Left() + ref->Width() / 2 - c->Width() / 2));
        break;
      case C::AlignRights:
        c->SetLeft(rptRound8(ref->Left() + ref->Width() - c->Width()));
        break;
      case C::AlignTops:
        c->SetTop(rptRound8(TopFor(c, ref->AbsTop())));
        break;
      case C::AlignVertCenters:
        c->SetTop(rptRound8(ref->Top() + ref->Height() / 2 - c->Height() / 2));
        break;
      case C::AlignBottoms:
        c->SetTop(rptRound8(TopFor(c, ref->AbsTop()) + ref->Height() - c->Height()));
        break;
      case C::SameWidth:
        c->SetWidth(ref->Width());
        break;
      case C::SameHeight:
        c->SetHeight(ref->Height());
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace rpt
