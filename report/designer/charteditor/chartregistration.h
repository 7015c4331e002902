// What the chart editors add to the report library's registries when the
// designer is installed: the chart's properties the object inspector does
// not show, the chart object's component editor and its in-place editors.
#pragma once

namespace rpt {

// Safe to call more than once.
void rptRegisterChartEditors();

}  // namespace rpt
