// Plain text from a prepared export matrix: the page's objects placed on a
// grid of characters whose cell size is derived from the texts, sizes and
// fonts of the objects, optionally framed with "|" and "-".
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

class TrptIEMatrix;

struct TrptTextOptions {
  // A form feed after every page.
  bool PageBreaks = true;
  // Frame sides drawn with "|" and "-".
  bool Frames = false;
  // Empty lines kept.
  bool EmptyLines = false;
  // Text in the OEM code page instead of the ANSI one.
  bool OEMCodepage = false;
  // Runs of empty columns shortened to two.
  bool DeleteEmptyColumns = true;
};

// Writes one page (the matrix prepared from that page's objects only) of
// the given size in report pixels, lines ending with CR LF.
void rptWriteTextPage(TrptIEMatrix& matrix, const TrptTextOptions& options, rtl::Extended pageWidth,
                      rtl::Extended pageHeight, rtl::TStream& out);

}  // namespace rpt
