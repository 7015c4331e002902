// What the designer window's Find, Replace and Find Next remember from one
// search to the next.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

struct TrptDesignerSearch {
  rtl::String Text;
  rtl::String ReplaceText;
  bool CaseSensitive = false;
  // The search replaces (asking at every hit) rather than only finds.
  bool Replace = false;
  // On a design page the place in the designer's object list to go on
  // from; on the code page the plain text index (1-based, 0 counts as 1).
  int Index = 0;
};

}  // namespace rpt
