// Find and replace over the memos of the designed report's current page:
// what a search remembers from one search to the next, the next memo whose
// text holds the searched text, and the replacement in the memo found.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

class TrptDesignerDocument;

class TrptReportSearch {
 public:
  explicit TrptReportSearch(TrptDesignerDocument& document) : FDocument(document) {}
  TrptReportSearch(const TrptReportSearch&) = delete;
  TrptReportSearch& operator=(const TrptReportSearch&) = delete;

  String Text;
  String ReplaceText;
  bool CaseSensitive = false;
  // The search replaces (asking at every hit) rather than only finds.
  bool Replace = false;
  // On a design page the place in the document's object list to go on
  // from; on the code page the plain text index (1-based, 0 counts as 1).
  int Index = 0;

  // Whether `text` holds Text. Without CaseSensitive case is ignored by
  // the rule the replacement follows, so that a memo is found exactly when
  // its text has something to replace.
  bool Holds(const String& text) const;
  // The next memo of the page from Index on whose text holds Text becomes
  // the selection, and Index goes past it. False, with Index at the end of
  // the list, when there is none.
  bool FindNextMemo();
  // Every Text in the first selected memo becomes ReplaceText; false when
  // no memo is selected.
  bool ReplaceInSelectedMemo();

 private:
  TrptDesignerDocument& FDocument;
};

}  // namespace rpt
