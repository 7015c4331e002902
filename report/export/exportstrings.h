// The English texts of the export filters and their option dialogs (file
// filters, default extensions, descriptions, dialog captions, progress
// messages), looked up in the library's resource table by number or name.
#pragma once

#include <QByteArray>

namespace rpt {

// The table as it is added to the resource table.
const QByteArray& rptExportStringsTable();
// Adds the table to the process-wide resource table once; the export
// filters call it when they are made. A language table loaded afterwards
// replaces the texts it defines.
void rptAddExportStrings();

}  // namespace rpt
