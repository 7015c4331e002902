// Delimiter-separated text from prepared export matrices: one line per grid
// row that holds objects, the texts of the row's objects in column order.
// The rows of every page are kept as text until the export ends, since the
// file's encoding depends on every character written.
#pragma once

#include <QByteArray>

#include "platform/rtl/ustring.h"

namespace rpt {

class TrptIEMatrix;

struct TrptCSVOptions {
  // Its first character ends every field; empty: the locale's list separator.
  rtl::String Separator;
  // Field text in the OEM code page instead of the ANSI one.
  bool OEMCodepage = false;
  // Field text in UTF-8 instead of the ANSI code page.
  bool UTF8 = false;
  // Control characters (below 32) removed from field text.
  bool NoSysSymbols = true;
  // Every non-empty field in double quotes.
  bool ForcedQuotes = false;
};

// One field, separator included: quoted when it holds the separator, a
// double quote or a control character (inner double quotes doubled), or
// always with ForcedQuotes; one trailing CR LF dropped.
rtl::String rptCSVField(rtl::String s, const TrptCSVOptions& options);

// The text of the rows written so far and its bytes.
class TrptCSVText {
 public:
  // Adds every grid row of the prepared matrix (rows 0 .. Height - 2) that
  // holds objects, each ended by CR LF. An object spanning several columns
  // adds one separator per further column, so later fields keep their
  // columns. Marks written objects through their Counter.
  void AddRows(TrptIEMatrix& matrix, const TrptCSVOptions& options);
  const rtl::String& Text() const { return FText; }
  void Clear() { FText.clear(); }

  // The file's bytes: with UTF8, UTF-8; otherwise the ANSI (or with
  // OEMCodepage the OEM) code page when every character has its place
  // there, else UTF-8 with a byte-order mark, so no character is lost.
  QByteArray Encoded(const TrptCSVOptions& options) const;

 private:
  rtl::String FText;
};

}  // namespace rpt
