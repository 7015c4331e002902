// Forward declarations of the graphics library's classes, for headers that
// name them only through pointers and references.
#pragma once

namespace gfx {
class TBitmap;
class TBrush;
class TCanvas;
class TFont;
class TGraphic;
class TImageList;
class TJPEGImage;
class TMetafile;
class TPen;
class TPicture;
class TPngImage;
}  // namespace gfx
