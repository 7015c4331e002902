// The picture of what a drag leaves in place on the design surface: the
// background, the grid, the page and every object that does not move,
// drawn once when the drag starts. Each step of the drag copies it in and
// draws only the dragged objects over it. It stands as long as the part
// of the surface it covers, the drawing settings and the places of the
// objects in it are the ones it was drawn with; the objects' contents do
// not change while the pointer drags.
#pragma once

#include <vector>

#include "platform/graphics/graphics.h"
#include "report/model/modelfwd.h"
#include "report/model/utils.h"

namespace rpt {

class TrptDragLayer {
 public:
  // The part of the surface the picture covers, client pixels.
  gfx::TRect Area{};
  // The dragged objects with everything inside them, in address order.
  std::vector<const TrptComponent*> Dragged;
  // The objects in the picture, in drawing order.
  std::vector<const TrptComponent*> Still;
  // The drawing settings, then the absolute place and size of each object
  // in the picture.
  std::vector<Extended> State;
  gfx::TBitmap Picture;

  bool IsDragged(const TrptComponent* c) const;
  // Gives the picture this size, white where the size changes; it keeps its
  // memory and pixels otherwise. New memory is taken in large pages
  // where the system gives them: a screen-sized picture in small pages
  // costs a page fault for every 4 KiB on its first drawing, more than
  // drawing the page into it.
  void SetSize(int width, int height);
  // Keeps the picture's memory for the next drag but nothing of what it
  // showed.
  void Forget();
  // The same objects, settings and places, and `area` inside the picture.
  bool Shows(const TrptDragLayer& now, const gfx::TRect& area) const;
};

}  // namespace rpt
