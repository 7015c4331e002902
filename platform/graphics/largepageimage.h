// A picture whose pixels lie in memory the system may map in large pages:
// a screen-sized picture in small pages pays a page fault for every 4 KiB
// when it is first drawn into, which can cost more than the drawing.
#pragma once

#include <QImage>

namespace gfx {

// A white width x height picture of 32-bit pixels in memory taken in whole
// large pages and marked for the system to map as such; a null picture
// when the size is empty or that memory cannot be had.
QImage LargePageImage(int width, int height);

}  // namespace gfx
