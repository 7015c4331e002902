// Exporting prepared pages: an export filter driven through its transport,
// its start, every page with its objects, and its finish.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptPreviewPages;

// Raised when the report is stopped while it is being exported; ends the
// export quietly.
RTL_DECLARE_EXCEPTION(EExportTerminated, rtl::Exception);

// Exports the pages through the filter. True only when the filter went
// through every page asked for and finished: false without a filter, when
// its dialog or transport was cancelled, the page range cannot be used
// (told to the user), the export was stopped or an error ended it (the
// error is in the report's Errors and reported). A stopped or failed export
// ends with the filter's AbortExport rather than its finish, so it writes
// no file (a file of that name keeps its earlier content); a stop is told
// as the file that was not written, unless the report is silent.
// `fileName`, when given, is the file of this run only, in place of the
// filter's FileName (which the run leaves as it was).
bool rptExportPreparedPages(TrptPreviewPages* pages, TrptCustomExportFilter* filter,
                            const rtl::String& fileName = rtl::String());

}  // namespace rpt
