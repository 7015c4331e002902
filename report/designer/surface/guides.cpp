/*
 * Computes how object edges and guides act on each other, in absolute page coordinates so that
 * objects with different parents compare directly. Guide texts are parsed anew on each lookup, and
 * edges are matched within a tolerance instead of exactly. Moving a guide takes two steps:
 * rptCollectGuideObjects sorts the objects on it into moved and sized ones, then
 * rptMoveGuideObjects applies the new value to both lists.
 */
#include "report/designer/surface/guides.h"

#include <cmath>

#include "platform/rtl/stringlist.h"
#include "report/designer/controls/guidetext.h"
#include "report/model/component.h"

namespace rpt {

namespace {

constexpr Extended kSameEdge = 0.001L;

bool Contained(TrptComponent* c) {
  return const_cast<TrptComponent*>(c)->rpComponentStyle().Contains(csContained);
}

}  // namespace

std::vector<Extended> rptGuideValues(const rtl::TStrings* guides) {
  std::vector<Extended> values;
  if (!guides) return values;
  for (int i = 0; i < guides->Count(); ++i) {
    // A text that is no number is no guide.
    Extended v = 0;
    if (rptTryParseFloat(guides->Get(i), v)) values.push_back(v);
  }
  return values;
}

bool rptGuideListContains(const rtl::TStrings* guides, Extended value) {
  for (Extended g : rptGuideValues(guides))
    if (std::fabs(g - value) < kSameEdge) return true;
  return false;
}

bool rptStickToGuides(const rtl::TStrings* guides, Extended at, Extended& d) {
  // The first match wins even if a later guide is nearer: with at 100, d 7 and guides 112 and 108,
  // 107 is within 6 of 112, so d becomes 12. Without a match d stays as it was.
  for (Extended g : rptGuideValues(guides))
    if (std::fabs(at + d - g) < kGuideStickDistance) {
      d = g - at;
      return true;
    }
  return false;
}

void rptHorzHints(TrptVirtualGuides& hints, const std::vector<TrptComponent*>& objects,
                  const TrptComponent* self, Extended x, Extended y, Extended dy) {
  for (TrptComponent* o : objects) {
    if (o == self) continue;
    const Extended top = o->AbsTop(), bottom = top + o->Height();
    if (std::fabs(y + dy - top) < kSameEdge) hints.push_back({x, top, o->AbsLeft(), top});
    if (std::fabs(y + dy - bottom) < kSameEdge) hints.push_back({x, bottom, o->AbsLeft(), bottom});
  }
}

void rptVertHints(TrptVirtualGuides& hints, const std::vector<TrptComponent*>& objects,
                  const TrptComponent* self, Extended x, Extended y, Extended dx) {
  for (TrptComponent* o : objects) {
    if (o == self) continue;
    const Extended left = o->AbsLeft(), right = left + o->Width();
    if (std::fabs(x + dx - left) < kSameEdge) hints.push_back({left, o->AbsTop(), left, y});
    if (std::fabs(x + dx - right) < kSameEdge) hints.push_back({right, o->AbsTop(), right, y});
  }
}

TrptGuideObjects rptCollectGuideObjects(const std::vector<TrptComponent*>& objects,
                                        const rtl::TStrings* guides, Extended value, bool vertical,
                                        Extended accuracy, bool asAnchor) {
  TrptGuideObjects out;
  for (TrptComponent* c : objects) {
    const Extended p = vertical ? c->AbsLeft() : c->AbsTop();
    const Extended s = vertical ? c->Width() : c->Height();
    const bool anchored = Contained(c) && asAnchor;
    // The left or top edge is tested first, so an object with both edges within accuracy is judged
    // by that one. With guides at 100 and 150, an object from 100 to 150 is sized when the guide
    // at 100 moves, as its far edge is held by the other.
    if (std::fabs(p - value) <= accuracy) {
      if (rptGuideListContains(guides, p + s) || anchored)
        out.Size.push_back(c);
      else
        out.Move.push_back(c);
    } else if (std::fabs(p + s - value) <= accuracy) {
      if (rptGuideListContains(guides, p) || anchored)
        out.Size.push_back(c);
      else
        out.Move.push_back(c);
    }
  }
  return out;
}

void rptMoveGuideObjects(const TrptGuideObjects& objects, Extended oldValue, Extended newValue,
                         bool vertical, Extended accuracy) {
  // Needs the old value and accuracy the objects were collected with; an object with neither edge
  // there keeps its place and size. For a guide going from 100 to 110, an object from 100 to 150
  // becomes 110 to 150 when sized and 110 to 160 when moved.
  auto follow = [&](TrptComponent* c, bool resize) {
    const Extended abs = vertical ? c->AbsLeft() : c->AbsTop();
    const Extended own = vertical ? c->Left() : c->Top();
    Extended p = abs;
    Extended s = vertical ? c->Width() : c->Height();
    if (std::fabs(p - oldValue) <= accuracy) {
      p = newValue;
      if (resize) s += oldValue - newValue;
    } else if (std::fabs(p + s - oldValue) <= accuracy) {
      if (resize)
        s = newValue - p;
      else
        p = newValue - s;
    }
    // The offset of the parent is kept.
    if (vertical) {
      // abs - own is the parent's absolute offset, taken off because SetLeft expects a
      // parent-relative value: with abs 130 and own 30, a new p of 140 sets Left to 40.
      c->SetLeft(p - (abs - own));
      c->SetWidth(s);
    } else {
      c->SetTop(p - (abs - own));
      c->SetHeight(s);
    }
  };
  for (TrptComponent* c : objects.Move) follow(c, false);
  for (TrptComponent* c : objects.Size) follow(c, true);
}

Extended rptGuideDropValue(int client, Extended scale, Extended grid, bool gridAlign) {
  Extended v = client / scale;
  // The grid test also avoids a division by zero. Client 95 at scale 2 is 47.5, which a grid of 10
  // takes down to 40; trunc goes toward zero, so -47.5 gives -40.
  if (gridAlign && grid > 0) v = std::trunc(v / grid) * grid;
  return rptRound8(v);
}

}  // namespace rpt
