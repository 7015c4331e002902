// The texts of the chart editor window, its series chooser and the chart
// object's context menu, added to the report library's string table.
#pragma once

namespace rpt {

// Adds the texts once (a table that has them already is left alone).
void rptAddChartEditorStrings();

}  // namespace rpt
