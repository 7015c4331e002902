// The chart object and the chart component's classes as report scripts see
// them: two binding modules, the chart component's types and the report's
// chart types.
#pragma once

namespace rpt {

void rptAddChartBindings();
void rptRemoveChartBindings();

}  // namespace rpt
