// How a 3D chart is seen: the points of the chart's box (the plot's front
// plane and the depth behind it) mapped onto the canvas, either obliquely
// (the depth drawn straight up and to the right) or turned about the
// vertical axis by the rotation, tilted by the elevation, seen with
// perspective and zoomed. Faces tell whether they are turned towards the
// viewer, and points how far from the viewer they are, so the drawing can
// leave out the back faces and draw what is far before what is near.
#pragma once

#include <vector>

#include "platform/graphics/graphics.h"

namespace charts {

// A point of the chart's box: X across and Y down in pixels of the front
// plane (the flat plot), Z pixels back from the front plane.
struct TPoint3D {
  double X = 0;
  double Y = 0;
  double Z = 0;
};

// A point on the canvas, before rounding to a pixel.
struct TPoint2D {
  double X = 0;
  double Y = 0;
};

// A face of a solid: its corners run clockwise on the canvas when the face
// is seen from outside the solid straight from the front.
using TFace3D = std::vector<TPoint3D>;

class TPlotProjection {
 public:
  // The flat view: the front plane as it is, depth ignored.
  TPlotProjection() = default;

  // Depth drawn up and to the right, a pixel each way per pixel of depth,
  // everything scaled by `zoom` percent about `centre`.
  static TPlotProjection Oblique(int zoom, TPoint2D centre);

  // The box `front` x [0, depth] turned by `rotation` degrees about its
  // vertical axis (345 shows its right side, 15 its left) and tilted by
  // `elevation` degrees (345 shows its top), with `perspective` percent of
  // perspective (0: none, 100: strong), scaled so that the whole box just
  // fits into `into` and then by `zoom` percent about the middle of `into`.
  static TPlotProjection Turned(int rotation, int elevation, int perspective, int zoom,
                                const gfx::TRect& front, double depth, const gfx::TRect& into);

  bool Flat() const { return FKind == kFlat; }
  bool Oblique() const { return FKind == kOblique; }
  TPoint2D Project(const TPoint3D& p) const;
  gfx::TPoint Pixel(const TPoint3D& p) const;
  std::vector<gfx::TPoint> Pixels(const TFace3D& face) const;
  // How far the point is from the viewer, in any unit: larger is farther.
  double Distance(const TPoint3D& p) const;
  // The mean distance of a face's corners.
  double Distance(const TFace3D& face) const;
  // Whether the face turns its outside towards the viewer (a face seen
  // edge-on does not).
  bool Faces(const TFace3D& face) const;

 private:
  enum Kind { kFlat, kOblique, kTurned };
  // Camera coordinates of a point: across, up, away from the viewer.
  void Camera(const TPoint3D& p, double& x, double& y, double& z) const;
  TPoint2D Unfitted(const TPoint3D& p) const;

  Kind FKind = kFlat;
  double FScale = 1;  // zoom, and the fit of a turned view
  TPoint2D FCentre;   // the oblique view's zoom centre; the turned view's place on the canvas
  // The turned view: the box's centre, the angles' sines and cosines, the
  // viewer's distance (0: no perspective), the middle of the unfitted picture.
  TPoint3D FBoxCentre;
  double FCosR = 1, FSinR = 0, FCosE = 1, FSinE = 0;
  double FViewer = 0;
  TPoint2D FMiddle;
};

// The six faces of the box between two corners (Y down, Z back), in the
// order front, back, top, bottom, left, right.
std::vector<TFace3D> BoxFaces(double x0, double y0, double z0, double x1, double y1, double z1);

}  // namespace charts
