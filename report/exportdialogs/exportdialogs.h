// The export filters' options windows as the library's dialog runner.
#pragma once

namespace rpt {

// Puts the shared export window and the windows of the PDF, CSV, plain-text,
// OpenDocument and picture exports into the export dialog runner: filters naming them get them,
// shown modally, and the runner answers their modal result; other filters go to the runner
// installed before, or, without one, to the shared window. Also adds the export texts to the
// resource table.
void rptInstallExportDialogs();

}  // namespace rpt
