// Delimiter-separated text from a prepared export matrix: one line per grid
// row, the texts of the row's objects in column order.
#pragma once

#include <QByteArray>

#include "platform/rtl/ustring.h"

namespace rtl {
class TStream;
}

namespace rpt {

class TrptIEMatrix;

struct TrptCSVOptions {
  // Its first character ends every field; empty: the locale's list separator.
  rtl::String Separator;
  // Field text in the OEM code page instead of the ANSI one.
  bool OEMCodepage = false;
  // Field text in UTF-8 instead of the ANSI code page.
  bool UTF8 = false;
  // Control characters (bytes below 32) removed from field text.
  bool NoSysSymbols = true;
  // Every non-empty field in double quotes.
  bool ForcedQuotes = false;
};

// The bytes of one field (its text already encoded), separator included:
// quoted when it holds the separator, a double quote or a control character
// (inner double quotes doubled), or always with ForcedQuotes; one trailing
// CR LF dropped.
QByteArray rptCSVField(QByteArray s, const TrptCSVOptions& options);

// Writes every grid row of the prepared matrix (rows 0 .. Height - 2) with
// CR LF line ends. An object spanning several columns adds one separator per
// further column, so later fields keep their columns. Marks written objects
// through their Counter.
void rptWriteCSVRows(TrptIEMatrix& matrix, const TrptCSVOptions& options, rtl::TStream& out);

}  // namespace rpt
