// Writes a workbook of the spreadsheet automation server as an Office Open
// XML workbook (.xlsx) through libxlsxwriter.
#pragma once

#include "platform/automation/sheetmodel.h"

namespace automation {

// Writes `book` to `fileName`. The file appears only when complete: it is
// written beside its final name and renamed. Raises rtl::EFCreateError with
// the reason when the file cannot be written.
void WriteSheetBookFile(TSheetBook& book, const String& fileName);

}  // namespace automation
