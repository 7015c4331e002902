// The designer window's Find, Replace and Find Next: the search dialog,
// the question at each hit, and the search itself over the memos of a
// design page or the script on the code page.
#pragma once

#include "report/designer/document/reportsearch.h"

namespace rpt {

class TrptDesignerForm;

class TrptDesignerSearch {
 public:
  explicit TrptDesignerSearch(TrptDesignerForm& form);
  TrptDesignerSearch(const TrptDesignerSearch&) = delete;
  TrptDesignerSearch& operator=(const TrptDesignerSearch&) = delete;

  // The window's Find, Replace and Find Next commands run the search.
  void ConnectCommands();
  // Asks for the text (and its replacement) and searches from the start.
  void ShowDialog(bool replace);
  // Goes on with the search; with Replace asks at each hit. Tells when
  // nothing was found; true when something was.
  bool FindNext();
  // What the last search asked for and where it goes on from.
  const TrptReportSearch& State() const { return FState; }

 private:
  // The next memo or script text holding the search text, selected.
  bool FindNextHit();
  // The selected hit replaced.
  void ReplaceHit();

  TrptDesignerForm& F;
  TrptReportSearch FState;
};

}  // namespace rpt
