// The start of the report library without windows: the object model and
// its classes, the engine and its prepared pages, the add-on report objects
// with their script bindings, the export texts and the spreadsheet server
// the spreadsheet export drives. Programs without a display (command-line
// tools, fuzz targets) call it; a program with windows calls
// rptStartLibraryWindows, which starts this first.
#pragma once

#include "report/library/libraryservices.h"

namespace rpt {

// The windowless services, in the order the start installs them.
const TrptLibraryServices& rptLibraryServices();
// Installs them (rptInstallServices: a later call installs only what is no
// longer in place). The services.
const TrptLibraryServices& rptStartLibrary();

}  // namespace rpt
