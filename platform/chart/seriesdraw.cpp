/*
 * Turns positions into pixel shapes, clips lines, tests points and paints shaded 3D faces. The
 * outline functions return corner lists that PolygonContains can test, so a shape can be hit as a
 * polygon however it was painted. DrawFaces drops the faces turned away, sorts the rest by
 * distance and shades each through Darker. No state is kept between calls, but DrawFaces leaves
 * the canvas's brush solid.
 */
#include "platform/chart/seriesdraw.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"

namespace charts {

// Clamping comes before rounding so that a far-off position still fits an int.
int Pixel(double v) { return int(std::lround(std::clamp(v, -1e6, 1e6))); }

// Liang-Barsky.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this edge is either wholly outside it or not limited by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p enters across this edge, a positive one leaves. From x0 = -10 to x1 = 10 with
    // left at 0, t is -10 / -20 = 0.5, so the clipped start is x = 0.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // The new start waits in locals because x1 and y1 are still worked out from the old one.
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  return true;
}

std::vector<gfx::TPoint> RectOutline(const gfx::TRect& r) {
  return {gfx::Point(r.Left, r.Top), gfx::Point(r.Right - 1, r.Top),
          gfx::Point(r.Right - 1, r.Bottom - 1), gfx::Point(r.Left, r.Bottom - 1)};
}

std::vector<gfx::TPoint> EllipseOutline(const gfx::TRect& r) {
  std::vector<gfx::TPoint> points;
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
  for (int i = 0; i < 36; ++i) {
    const double a = i * M_PI / 18;
    points.push_back(gfx::Point(Pixel(cx + rx * std::cos(a)), Pixel(cy + ry * std::sin(a))));
  }
  return points;
}

bool PolygonContains(const std::vector<gfx::TPoint>& polygon, int x, int y) {
  const size_t n = polygon.size();
  if (n == 0) return false;
  int minX = polygon[0].X, maxX = minX, minY = polygon[0].Y, maxY = minY;
  for (const gfx::TPoint& p : polygon) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  if (x < minX || x > maxX || y < minY || y > maxY) return false;
  // One or two points enclose no area, so their bounding box counts as the hit.
  if (n < 3) return true;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const gfx::TPoint& a = polygon[i];
    const gfx::TPoint& b = polygon[j];
    if ((a.Y > y) != (b.Y > y)) {
      // The test above means a.Y and b.Y differ, so the divisor is not zero. An odd number of
      // crossings to the right of x means inside.
      const double cross = a.X + double(y - a.Y) * (b.X - a.X) / double(b.Y - a.Y);
      if (x < cross) inside = !inside;
    }
  }
  // Points on an axis-parallel rectangle's edge count as inside.
  if (!inside && n == 4 && polygon[0].Y == polygon[1].Y && polygon[1].X == polygon[2].X)
    inside = true;
  return inside;
}

gfx::TColor Darker(gfx::TColor color, int percent) {
  const gfx::TColor c = gfx::ColorToRGB(color);
  const auto part = [percent](int v) { return v * (100 - percent) / 100; };
  return gfx::RGB(part(gfx::GetRValue(c)), part(gfx::GetGValue(c)), part(gfx::GetBValue(c)));
}

void DrawFaces(gfx::TCanvas* canvas, const TPlotProjection& view, std::vector<TFace3D> faces,
               gfx::TColor color, bool twoSided) {
  if (!twoSided)
    faces.erase(std::remove_if(faces.begin(), faces.end(),
                               [&](const TFace3D& f) { return !view.Faces(f); }),
                faces.end());
  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) order.emplace_back(view.Distance(faces[i]), i);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  canvas->Brush()->SetStyle(gfx::bsSolid);
  for (const auto& entry : order) {
    const TFace3D& f = faces[entry.second];
    if (f.size() < 3) continue;
    // The face's normal in the box: how much of it looks up or sideways.
    const TPoint3D& a = f[0];
    const TPoint3D& b = f[1];
    const TPoint3D& c = f[2];
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    const double up = length > 0 ? std::abs(ny) / length : 0;
    const double side = length > 0 ? std::abs(nx) / length : 0;
    // A face looking straight up is darkened by 15 percent, one looking along X by 30, one looking
    // along Z not at all.
    canvas->Brush()->SetColor(Darker(color, int(std::lround(15 * up + 30 * side))));
    canvas->Polygon(view.Pixels(f));
  }
}

}  // namespace charts
