// The base of the report's direct children: the printable report page, the
// dialog page and the data page.
#pragma once

#include "platform/graphics/graphicsfwd.h"
#include "report/model/component.h"

namespace rpt {

class TrptPage : public TrptComponent {
  RTL_CLASS(TrptPage)
 public:
  // Takes report objects as children.
  explicit TrptPage(rtl::TComponent* owner);

  // A point p of the page lands at Offset + Scale x p. The base draws the
  // decorations of the in-place editors attached to the page (none here).
  virtual void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                    Extended offsetY);
};

}  // namespace rpt
