// The desktop's clipboard as text.
#pragma once

#include "platform/rtl/ustring.h"

namespace ui {

using rtl::String;

class TClipboard {
 public:
  // The clipboard's text; empty when it holds none or cannot be read.
  String AsText() const;
  // Replaces the clipboard's content by the text.
  void SetAsText(const String& value);
  // Whether the clipboard holds text.
  bool HasText() const;
};

// The process-wide clipboard (the application object must exist).
TClipboard* Clipboard();

}  // namespace ui
