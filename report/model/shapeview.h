// The shape object: a rectangle, rounded rectangle, ellipse, triangle,
// diamond or one of the two diagonals, outlined in the frame's colour,
// style and width and filled with the object's fill or hatch.
#pragma once

#include "report/model/view.h"

namespace rpt {

enum TrptShapeKind {
  skRectangle,
  skRoundRectangle,
  skEllipse,
  skTriangle,
  skDiamond,
  skDiagonal1,
  skDiagonal2
};
const rtl::TTypeInfo* RtlTypeInfo(TrptShapeKind*);

class TrptShapeView : public TrptView {
  RTL_CLASS(TrptShapeView)
 public:
  explicit TrptShapeView(rtl::TComponent* owner);

  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  String Diff(TrptComponent* component) override;
  String GetDescription() const override;
  // `flags` is the shape kind.
  void DesignCreated(int flags) override;

  rtl::Integer Curve() const { return FCurve; }
  void SetCurve(rtl::Integer value) { FCurve = value; }
  TrptShapeKind Shape() const { return FShape; }
  void SetShape(TrptShapeKind value) { FShape = value; }

 private:
  void PaintShape();
  // The outline of the shape, filled with the canvas's brush.
  void DrawOutline();

  rtl::Integer FCurve = 0;
  TrptShapeKind FShape = skRectangle;
};

}  // namespace rpt
