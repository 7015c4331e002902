// Printing prepared pages: the print job over the report's print options
// (copies, collation, page range, odd or even pages, reverse order, paper
// bins, duplex) in the four print modes: a page per sheet, a page scaled to
// the sheet, a large page split over several sheets, and several pages
// joined on one sheet.
#pragma once

#include <functional>

#include "platform/rtl/rtlfwd.h"
#include "report/model/options.h"

namespace rpt {

class TrptPreviewPages;
class TrptReport;

// Shows the print dialog for the report; true when it was closed with OK,
// `duplex` then holds the mode chosen. The window layer installs it;
// without one the options print as they stand.
using TrptPrintDialogRunner = std::function<bool(TrptReport* report, TrptDuplexMode& duplex)>;
// Returns the previous runner.
TrptPrintDialogRunner rptSetPrintDialogRunner(TrptPrintDialogRunner runner);

// Prints the pages on the selected printer. True only when every page
// asked for went to the printer: false when there is no printer, the dialog
// was cancelled, the options cannot be used (told to the user), printing
// was stopped or the print service refused the job.
bool rptPrintPreparedPages(TrptPreviewPages* pages);

// A page range such as "1,3,5-12" or "4-" expanded for a report of
// `lastPage` pages (numbers beyond it stay and are skipped by the caller).
// False, after telling the user, for a range that names no page or is not
// one; never raises.
bool rptExpandPrintRange(const String& text, int lastPage, rtl::TStrings& list);

}  // namespace rpt
