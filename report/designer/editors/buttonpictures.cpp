/*
 * Puts pictures of the shared list on a tool bar or a single button, and falls back to captions or
 * to no glyph where the list or picture is missing.
 */
#include "report/designer/editors/buttonpictures.h"

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/ui/buttons.h"
#include "platform/ui/toolbar.h"
#include "report/model/resources.h"

namespace rpt {

void rptSetBarPictures(ui::TToolBar* bar, int lastPicture) {
  gfx::TImageList* images = rptGetResources()->MainButtonImages();
  // Pictures count from 0, so number 37 needs at least 38 in the list.
  const bool pictured = images && images->Count() > lastPicture;
  bar->SetImages(pictured ? images : nullptr);
  bar->SetShowCaptions(!pictured);
}

void rptSetButtonPicture(ui::TBitBtn* button, int index) {
  gfx::TImageList* images = rptGetResources()->MainButtonImages();
  gfx::TBitmap glyph;
  if (images && images->GetBitmap(index, glyph))
    button->SetGlyph(&glyph);
  else
    button->SetGlyph(nullptr);
}

}  // namespace rpt
