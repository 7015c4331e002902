// Geometry the series share while drawing and hit testing.
#pragma once

#include <vector>

#include "platform/chart/projection.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"

namespace charts {

// A pixel coordinate from a position, held within a million pixels.
int Pixel(double v);
// Clips the segment (x0,y0)-(x1,y1) to the box; false when nothing of it
// is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom);
// The corners of a rectangle (right and bottom exclusive).
std::vector<gfx::TPoint> RectOutline(const gfx::TRect& r);
// Points around an ellipse in the rectangle.
std::vector<gfx::TPoint> EllipseOutline(const gfx::TRect& r);
// Whether (x, y) lies inside the closed polygon (or on its edge).
bool PolygonContains(const std::vector<gfx::TPoint>& polygon, int x, int y);
// `color` made darker by `percent` (the sides of 3D boxes).
gfx::TColor Darker(gfx::TColor color, int percent);
// Faces of 3D solids filled from the farthest to the nearest with the
// canvas's pen, in `color` shaded by where they face (fronts as they are,
// tops darker, sides darker still). Faces turned away from the viewer are
// left out, unless `twoSided` (a ribbon, seen from both sides).
void DrawFaces(gfx::TCanvas* canvas, const TPlotProjection& view, std::vector<TFace3D> faces,
               gfx::TColor color, bool twoSided);

}  // namespace charts
