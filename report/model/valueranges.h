// The ranges of the numbers a template, a script or the designer's user sets
// on report objects: wide enough for every real report, narrow enough that
// no count or size makes the program loop or allocate without end. Each is
// published with its property (TPropBuilder::Range); readers of templates
// and scripts check them before they set a value.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

// Lengths in millimetres (paper, margins, page columns): 10 metres.
constexpr Extended rptMaxLengthMm = 10000;
// Lengths in pixels at 96 pixels per inch (objects, bands, data band
// columns, gaps, spacing): 10 metres.
constexpr Extended rptMaxLengthPx = 37800;
// Widths of frame lines, shadows and arrows, in pixels.
constexpr Extended rptMaxLineWidth = 1000;
// Columns of a page or a data band.
constexpr int rptMaxColumns = 256;
// Copies of a printed report.
constexpr int rptMaxCopies = 9999;
// Times a page is printed for each record.
constexpr int rptMaxPageRepeats = 10000;
// An endless page grows with its data: on prepared pages its paper and the
// places of its objects may be this many times what a template may give.
constexpr Extended rptEndlessPageFactor = 1000;
// Rows a band prints on its own (a data band without a dataset, a child
// band filled to a number of rows).
constexpr int rptMaxRowCount = 1000000;

}  // namespace rpt
