// The program's own spreadsheet automation server: the object model of the
// spreadsheet program (application, workbooks, sheets, ranges, styles,
// borders, page set-up, pictures) over an in-memory workbook that is saved
// as an Office Open XML workbook (.xlsx).
//
// Clients reach it by its program name through CreateOleObject once it is
// registered, which lists that name in the registry:
//
//   [HKEY_CLASSES_ROOT\Excel.Application\CurVer]
//
// Pictures are pasted from the automation layer's own pasteboard
// (pasteboard.h). The server has no window: made visible, it hands its
// saved workbook to the desktop to open.
#pragma once

#include "platform/rtl/ustring.h"

namespace automation {

// The program name the server answers to.
rtl::String SpreadsheetProgId();

// Makes the server available in this process (idempotent).
void RegisterSpreadsheetServer();

}  // namespace automation
