// The small sheet picture beside a page's orientation choice.
#pragma once

#include "platform/ui/uifwd.h"

namespace rpt {

// Draws a sheet with lines of text into the box: on its side when landscape,
// upright otherwise. Does nothing while the box has no canvas.
void rptDrawOrientationPicture(ui::TPaintBox* box, bool landscape);

}  // namespace rpt
