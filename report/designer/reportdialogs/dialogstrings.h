// The texts of the report-wide dialogs, added to the library's string
// table once per process.
#pragma once

namespace rpt {

void rptAddReportDialogStrings();

}  // namespace rpt
