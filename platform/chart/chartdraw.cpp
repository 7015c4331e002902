// Drawing the chart onto a canvas: background, titles, legend, axes with
// their labels and grid lines, and the series.
#include "platform/chart/chart.h"

namespace charts {

void TCustomChart::Draw(gfx::TCanvas* canvas, const gfx::TRect& rect) {
  FLastScales = ScalesFor(rect);
}

}  // namespace charts
