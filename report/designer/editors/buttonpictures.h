// Pictures of the designer's shared button image list on the frame and
// highlight windows' buttons. The windows set them again whenever their
// resolution changes, since the list is cut anew for every resolution.
#pragma once

#include "platform/ui/uifwd.h"

namespace rpt {

// Picture numbers in the shared designer list.
enum TrptEditorPicture {
  epFrameTop = 32,
  epFrameBottom = 33,
  epFrameLeft = 34,
  epFrameRight = 35,
  epFrameAll = 36,
  epFrameNone = 37,
  epFill = 38,
  epFont = 59,
  epUp = 100,
  epDown = 101,
  epAdd = 97,  // the watch list's add and delete pictures
  epDelete = 98,
};

// The bar shows the shared list at the current resolution; a list that
// lacks `lastPicture` (no picture strip found) leaves the buttons their
// captions instead.
void rptSetBarPictures(ui::TToolBar* bar, int lastPicture);
// Picture `index` of the shared list becomes the button's glyph; without
// that picture (no picture strip found) the button keeps its caption only.
void rptSetButtonPicture(ui::TBitBtn* button, int index);

}  // namespace rpt
