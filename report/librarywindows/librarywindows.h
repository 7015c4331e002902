// The start of the report library with its windows: the windowless start
// (rptStartLibrary) and then the preview window with its print dialog and
// in-place editors, the export dialogs, the message boxes, the progress
// windows of runs and exports, the password prompt, the file dialog as the
// exports' transport, the windows of templates' dialog pages, the window,
// control and graphics classes of scripts with their ShowMessage box, the
// printer error and font checksum boxes and the inheritance question. The
// program calls it once at start, and so do the tests that run the library
// with windows.
#pragma once

#include "report/library/libraryservices.h"

namespace rpt {

// The windowless services and then those with windows, in the order the
// start installs them.
const TrptLibraryServices& rptLibraryWindowsServices();
// Installs them (rptInstallServices: a later call installs only what is no
// longer in place). The services.
const TrptLibraryServices& rptStartLibraryWindows();

}  // namespace rpt
