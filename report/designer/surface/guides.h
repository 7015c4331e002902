// Guides and alignment hints of a report page's design surface: the guide
// lists' values, the edge of an object drawn to a guide nearby, the hint
// lines that show an edge lined up with another object's, the objects that
// sit on a guide and travel with it, and where a guide pulled from a ruler
// lands.
#pragma once

#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "report/model/modelfwd.h"
#include "report/model/utils.h"

namespace rpt {

// How near (page units) an edge must come to a guide to be drawn onto it.
constexpr Extended kGuideStickDistance = 6;

// One hint line from (Left, Top) to (Right, Bottom), page units.
struct TrptGuideItem {
  Extended Left = 0;
  Extended Top = 0;
  Extended Right = 0;
  Extended Bottom = 0;
};
using TrptVirtualGuides = std::vector<TrptGuideItem>;

// The guide list's values (texts with "," or "." as decimal separator;
// texts that are no number are skipped).
std::vector<Extended> rptGuideValues(const rtl::TStrings* guides);
// Some value of the list lies within 0.001 of `value`.
bool rptGuideListContains(const rtl::TStrings* guides, Extended value);

// The first guide (in list order) within kGuideStickDistance of `at + d`
// makes `d` = guide - at. True when one did.
bool rptStickToGuides(const rtl::TStrings* guides, Extended at, Extended& d);

// Hint lines for an object `self` whose top edge (or bottom edge) at `y`
// moves by `dy`: a line to each other object whose top or bottom lies at
// the same height. `x` is where the line starts.
void rptHorzHints(TrptVirtualGuides& hints, const std::vector<TrptComponent*>& objects,
                  const TrptComponent* self, Extended x, Extended y, Extended dy);
// The same across: an edge at `x` moving by `dx`, lines down to `y`.
void rptVertHints(TrptVirtualGuides& hints, const std::vector<TrptComponent*>& objects,
                  const TrptComponent* self, Extended x, Extended y, Extended dx);

// The objects that sit on a guide at `value` (within `accuracy`): those
// whose other edge is on another guide of the same list (or, being inside
// a container, every one with `asAnchor`) are sized by the guide, the rest
// move with it. `vertical`: the guide runs down the page (an x value).
struct TrptGuideObjects {
  std::vector<TrptComponent*> Move;
  std::vector<TrptComponent*> Size;
};
TrptGuideObjects rptCollectGuideObjects(const std::vector<TrptComponent*>& objects,
                                        const rtl::TStrings* guides, Extended value, bool vertical,
                                        Extended accuracy, bool asAnchor);
// The guide moved from `oldValue` to `newValue`: the objects follow.
void rptMoveGuideObjects(const TrptGuideObjects& objects, Extended oldValue, Extended newValue,
                         bool vertical, Extended accuracy);

// The page value (units of the page) of a guide dropped at client pixel
// `client` at zoom `scale`; with `gridAlign` the value goes down to a
// whole grid step. Rounded to 8 decimals.
Extended rptGuideDropValue(int client, Extended scale, Extended grid, bool gridAlign);

}  // namespace rpt
