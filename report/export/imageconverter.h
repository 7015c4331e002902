// Writing any graphic as a picture file of a chosen type, with the program's
// own GIF89a writer (LZW compressed) for GIF.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"

namespace rpt {

enum TrptPictureType { gpPNG, gpBMP, gpJPG, gpGIF, gpEMF, gpWMF };

// "png", "bmp", "jpg", "gif", "emf", "wmf"; empty for any other value.
rtl::String rptPictureTypeExtension(int pictureType);

// Draws the graphic at its own size onto a fresh picture of the chosen type
// and writes that to the stream. An unknown type, and gpWMF, write nothing.
void rptWriteGraphicAs(const gfx::TGraphic& graphic, rtl::TStream& stream, int pictureType);

// Paints the whole bitmap white.
void rptFillWhite(gfx::TBitmap& bitmap);

// Writes a GIF89a file of the bitmap, reduced to 256 colours in place first.
void rptWriteGIF(rtl::TStream& stream, gfx::TBitmap& bitmap);

}  // namespace rpt
