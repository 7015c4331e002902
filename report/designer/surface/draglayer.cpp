#include "report/designer/surface/draglayer.h"

#include <algorithm>

namespace rpt {

bool TrptDragLayer::IsDragged(const TrptComponent* c) const {
  return std::binary_search(Dragged.begin(), Dragged.end(), c);
}

void TrptDragLayer::Forget() {
  Dragged.clear();
  Still.clear();
  State.clear();
}

bool TrptDragLayer::Shows(const TrptDragLayer& now, const gfx::TRect& area) const {
  return area.Left >= Area.Left && area.Top >= Area.Top && area.Right <= Area.Right &&
         area.Bottom <= Area.Bottom && Dragged == now.Dragged && Still == now.Still &&
         State == now.State;
}

}  // namespace rpt
