/*
 * Maps points of the chart's box to canvas positions in one of three ways: flat, oblique or
 * turned. Two factories fill in the fields of a view, and the queries then switch on its kind
 * without changing it. In a turned view a point goes through Camera, which rotates it, then
 * Unfitted, which adds perspective, and last Project, which scales it and moves it into place.
 * Pixel, Pixels and Faces build on Project, while Distance reads the camera depth directly.
 */
#include "platform/chart/projection.h"

#include <algorithm>
#include <cmath>

namespace charts {

namespace {

double Radians(int degrees) { return double(degrees % 360) * M_PI / 180; }

// The clamp keeps far-off positions within what an int can hold before the conversion.
int ToPixel(double v) { return int(std::lround(std::clamp(v, -1e6, 1e6))); }

}  // namespace

TPlotProjection TPlotProjection::Oblique(int zoom, TPoint2D centre) {
  TPlotProjection p;
  p.FKind = kOblique;
  // A zoom below 1 counts as 1, so the picture cannot collapse to a point or turn over.
  p.FScale = std::max(zoom, 1) / 100.0;
  p.FCentre = centre;
  return p;
}

TPlotProjection TPlotProjection::Turned(int rotation, int elevation, int perspective, int zoom,
                                        const gfx::TRect& front, double depth,
                                        const gfx::TRect& into) {
  TPlotProjection p;
  p.FKind = kTurned;
  p.FBoxCentre = {(front.Left + front.Right) / 2.0, (front.Top + front.Bottom) / 2.0, depth / 2};
  // A rotation of 345 turns the box's back to the right, an elevation of
  // 345 lifts it: the viewer stands right of the front and above it.
  const double r = -Radians(rotation), e = -Radians(elevation);
  p.FCosR = std::cos(r);
  p.FSinR = std::sin(r);
  p.FCosE = std::cos(e);
  p.FSinE = std::sin(e);
  const double halfDiagonal = std::sqrt(double(front.Width()) * front.Width() +
                                        double(front.Height()) * front.Height() + depth * depth) /
                              2;
  // Perspective 100 puts the viewer a box away from its nearest corner,
  // smaller values farther off.
  const int strength = std::clamp(perspective, 0, 100);
  // Measured from the box's centre in half diagonals: strength 100 gives 2, strength 50 gives 3,
  // strength 25 gives 5. The corners lie at most one half diagonal from the centre, so the box
  // stays in front of the viewer.
  p.FViewer = strength > 0 ? halfDiagonal * (1 + 100.0 / strength) : 0;

  // Fit the turned box's picture into `into`, then zoom about its middle.
  const double xs[2] = {double(front.Left), double(front.Right - 1)};
  const double ys[2] = {double(front.Top), double(front.Bottom - 1)};
  const double zs[2] = {0, depth};
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (double x : xs)
    for (double y : ys)
      for (double z : zs) {
        // Unfitted reads the box centre, the angles and the viewer's distance, so those must be
        // set before this loop. The scale and the middle are worked out from its results.
        const TPoint2D q = p.Unfitted({x, y, z});
        minX = std::min(minX, q.X);
        maxX = std::max(maxX, q.X);
        minY = std::min(minY, q.Y);
        maxY = std::max(maxY, q.Y);
      }
  const double w = std::max(maxX - minX, 1.0), h = std::max(maxY - minY, 1.0);
  // The tighter direction decides. A picture of 200 by 200 going into 401 by 301 gives min(400 /
  // 200, 300 / 200) = 1.5. The lower limits of 1 keep the divisions and the scale away from zero.
  const double fit =
      std::min(std::max(into.Width() - 1, 1) / w, std::max(into.Height() - 1, 1) / h);
  p.FScale = fit * std::max(zoom, 1) / 100.0;
  p.FMiddle = {(minX + maxX) / 2, (minY + maxY) / 2};
  p.FCentre = {(into.Left + into.Right - 1) / 2.0, (into.Top + into.Bottom - 1) / 2.0};
  return p;
}

void TPlotProjection::Camera(const TPoint3D& p, double& x, double& y, double& z) const {
  // Y is flipped here so that up is positive during the turns; Unfitted flips it back for the
  // canvas.
  const double px = p.X - FBoxCentre.X, py = FBoxCentre.Y - p.Y, pz = p.Z - FBoxCentre.Z;
  // About the vertical axis, then about the horizontal one.
  x = px * FCosR + pz * FSinR;
  const double z1 = -px * FSinR + pz * FCosR;
  y = py * FCosE + z1 * FSinE;
  z = -py * FSinE + z1 * FCosE;
}

TPoint2D TPlotProjection::Unfitted(const TPoint3D& p) const {
  double x = 0, y = 0, z = 0;
  Camera(p, x, y, z);
  if (FViewer > 0) {
    // The lower limit matters for points outside the box that lie level with the viewer or behind
    // it, where the divisor would reach zero or change sign.
    const double s = FViewer / std::max(FViewer + z, 1e-6);
    x *= s;
    y *= s;
  }
  return {x, -y};
}

TPoint2D TPlotProjection::Project(const TPoint3D& p) const {
  switch (FKind) {
    case kFlat:
      return {p.X, p.Y};
    case kOblique:
      // At zoom 100 the centre cancels out: the point (10, 20) at depth 5 lands on (15, 15).
      return {FCentre.X + (p.X + p.Z - FCentre.X) * FScale,
              FCentre.Y + (p.Y - p.Z - FCentre.Y) * FScale};
    case kTurned: {
      const TPoint2D q = Unfitted(p);
      return {FCentre.X + (q.X - FMiddle.X) * FScale, FCentre.Y + (q.Y - FMiddle.Y) * FScale};
    }
  }
  return {p.X, p.Y};
}

gfx::TPoint TPlotProjection::Pixel(const TPoint3D& p) const {
  const TPoint2D q = Project(p);
  return gfx::Point(ToPixel(q.X), ToPixel(q.Y));
}

std::vector<gfx::TPoint> TPlotProjection::Pixels(const TFace3D& face) const {
  std::vector<gfx::TPoint> points;
  points.reserve(face.size());
  for (const TPoint3D& p : face) points.push_back(Pixel(p));
  return points;
}

double TPlotProjection::Distance(const TPoint3D& p) const {
  switch (FKind) {
    case kFlat:
      return p.Z;
    case kOblique:
      // The oblique view looks along (-1, 1, 1): down, left and back.
      return -p.X + p.Y + p.Z;
    case kTurned: {
      double x = 0, y = 0, z = 0;
      Camera(p, x, y, z);
      return z;
    }
  }
  return p.Z;
}

double TPlotProjection::Distance(const TFace3D& face) const {
  if (face.empty()) return 0;
  double sum = 0;
  for (const TPoint3D& p : face) sum += Distance(p);
  return sum / double(face.size());
}

bool TPlotProjection::Faces(const TFace3D& face) const {
  // Twice the signed area on the canvas (Y down): positive for clockwise.
  double area = 0;
  // The modulo joins the last corner to the first. Projected corners are used, so perspective
  // counts too, and an empty face gives area 0 and false.
  for (std::size_t i = 0, n = face.size(); i < n; ++i) {
    const TPoint2D a = Project(face[i]), b = Project(face[(i + 1) % n]);
    area += a.X * b.Y - b.X * a.Y;
  }
  return area > 1e-6;
}

std::vector<TFace3D> BoxFaces(double x0, double y0, double z0, double x1, double y1, double z1) {
  // The corner lists below run clockwise only for ordered coordinates. One reversed pair would
  // mirror the box, and Faces would take its outsides for insides.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  if (z0 > z1) std::swap(z0, z1);
  return {
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},  // front
      {{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}},  // back
      {{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}},  // top
      {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}},  // bottom
      {{x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}},  // left
      {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}},  // right
  };
}

}  // namespace charts
