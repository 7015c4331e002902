// The library's progress window behind the exports' progress interface.
#pragma once

namespace rpt {

// Long exports show the library's progress window from now on.
void rptInstallExportProgressWindow();

}  // namespace rpt
