/*
 * Decides whether a drag's stored picture can be reused: Shows matches it against a freshly filled
 * record, and Forget empties the lists so that the next drag starts anew.
 */
#include "report/designer/surface/draglayer.h"

#include <QImage>
#include <algorithm>

#include "platform/graphics/largepageimage.h"

namespace rpt {

bool TrptDragLayer::IsDragged(const TrptComponent* c) const {
  // The search needs Dragged sorted by address; in an unsorted list it could miss a dragged
  // object.
  return std::binary_search(Dragged.begin(), Dragged.end(), c);
}

void TrptDragLayer::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const QImage& pixels = Picture.Image();
  if (pixels.width() == width && pixels.height() == height) return;
  QImage image = gfx::LargePageImage(width, height);
  // Without a large-page image the bitmap allocates its own memory.
  if (image.isNull())
    Picture.SetSize(width, height);
  else
    Picture.FromImage(image);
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
