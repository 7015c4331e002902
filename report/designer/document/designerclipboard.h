// The designer's clipboard: the selected objects of the current page as
// text on the desktop's clipboard, in the library's own format, and such
// text pasted back as new objects of the current page.
//
// The text is the header "#RE3 clipboard#", a line feed and a carriage
// return, then the objects one after another in the page's order: a
// container with its children as one XML element, any other object as one
// empty element "<Class Name="..." attributes/>". Positions are relative to
// the selection's top left corner.
#pragma once

#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

class TrptDesignerDocument;

// The header of the designer's clipboard text.
extern const char* const rptClipboardHeader;

class TrptClipboard {
 public:
  explicit TrptClipboard(TrptDesignerDocument& document) : FDocument(document) {}

  // Puts the selected objects on the clipboard (objects contained in
  // another object go through the host's own copy).
  void Copy();
  // True when report objects were pasted from the clipboard; otherwise the
  // host's own paste runs. The host re-reads the objects either way.
  bool Paste();
  bool PasteAvailable() const;

  // The clipboard text for the document's selection.
  String CopyText() const;
  // Pastes the objects of a clipboard text into the current page; true
  // when it was the designer's format.
  bool PasteText(const String& text);

  TrptPictureCache* PictureCache = nullptr;

 private:
  String WriteObject(TrptComponent* obj, long double minLeft, long double minTop) const;
  TrptDesignerDocument& FDocument;
};

}  // namespace rpt
