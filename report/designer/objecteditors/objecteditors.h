// The start of the object editors: the component editors of pages, lines,
// pictures, bands, dialog controls and sub-reports, the property editors
// of pictures, bitmaps, string lists, frames and fills, and the windows
// the view editors open for hyperlinks. Called by the designer's start
// after the standard editors, so these classes take their own editors.
#pragma once

namespace rpt {

// Registers once; later calls do nothing.
void rptRegisterObjectEditors();

}  // namespace rpt
