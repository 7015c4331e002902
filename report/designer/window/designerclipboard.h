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

class TrptCustomDesigner;

// The header of the designer's clipboard text.
extern const char* const rptClipboardHeader;

class TrptClipboard {
 public:
  explicit TrptClipboard(TrptCustomDesigner* designer) : FDesigner(designer) {}

  // Puts the selected objects on the clipboard (objects contained in
  // another object go through the designer's own copy).
  void Copy();
  // True when report objects were pasted from the clipboard; otherwise the
  // designer's own paste runs. The designer re-reads its objects either way.
  bool Paste();
  bool PasteAvailable() const;

  // The clipboard text for the designer's selection.
  String CopyText() const;
  // Pastes the objects of a clipboard text into the current page; true
  // when it was the designer's format.
  bool PasteText(const String& text);

  TrptCustomDesigner* Designer() const { return FDesigner; }
  TrptPictureCache* PictureCache = nullptr;

 private:
  String WriteObject(TrptComponent* obj, long double minLeft, long double minTop) const;
  TrptCustomDesigner* FDesigner;
};

}  // namespace rpt
