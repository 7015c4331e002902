// The desktop's clipboard: text, and pictures (bitmaps and enhanced
// metafiles) on top of the toolkit's clipboard.
#pragma once

#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/ustring.h"

namespace ui {

using rtl::String;

// Clipboard formats by the numbers the callers know them by.
enum TClipboardFormat : unsigned {
  CF_TEXT = 1,
  CF_BITMAP = 2,
  CF_METAFILEPICT = 3,
  CF_UNICODETEXT = 13,
  CF_ENHMETAFILE = 14,
  // A picture of any format this program knows (a bitmap or a metafile).
  CF_PICTURE = 0xC000,
};

// The media type a metafile travels under; other programs also offer
// "image/emf".
extern const char* const kMetafileMimeType;

class TClipboard {
 public:
  // The clipboard's text; empty when it holds none or cannot be read.
  String AsText() const;
  // Replaces the clipboard's content by the text.
  void SetAsText(const String& value);
  // Whether the clipboard holds text.
  bool HasText() const;

  // Whether the clipboard holds data of that format: CF_BITMAP any
  // picture Qt reads as an image, CF_METAFILEPICT and CF_ENHMETAFILE an
  // enhanced metafile, CF_PICTURE either.
  bool HasFormat(unsigned format) const;
  // Replaces the clipboard's content by the graphic: a metafile as its
  // records (and, for programs without metafiles, as an image of it), any
  // other graphic as an image. An empty graphic clears the clipboard.
  void Assign(const gfx::TGraphic& graphic);
  void Assign(const gfx::TPicture& picture);
  // The clipboard's picture as a new graphic: a metafile when it holds one
  // that reads as such, else a bitmap; nullptr when it holds no picture.
  std::unique_ptr<gfx::TGraphic> GetGraphic() const;
  // Puts the clipboard's picture into `picture`; false (the picture left as
  // it was) when there is none.
  bool AssignTo(gfx::TPicture& picture) const;
  // Empties the clipboard.
  void Clear();
};

// The process-wide clipboard (the application object must exist).
TClipboard* Clipboard();

}  // namespace ui
