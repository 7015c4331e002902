// The line object: horizontal or vertical (drawn as one side of its
// frame) or diagonal, with optional arrow heads at either end.
#pragma once

#include "report/model/view.h"

namespace rpt {

class TrptCustomLineView : public TrptStretcheable {
  RTL_CLASS(TrptCustomLineView)
 public:
  explicit TrptCustomLineView(rtl::TComponent* owner);

  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  // A negative width or height is drawn as the positive one, moved.
  std::unique_ptr<gfx::TMetafile> GetVectorGraphic(bool drawFill = false) override;
  bool IsContain(Extended x, Extended y) const override;
  bool IsInRect(const TrptRect& rect) const override;
  String GetDescription() const override;
  // 0: a plain line; otherwise diagonal, with an end arrow for 2 and 4 and
  // a start arrow for 3 and 4.
  void DesignCreated(int flags) override;

  gfx::TColor Color() const { return FColor; }
  void SetColor(gfx::TColor value) { FColor = value; }
  bool Diagonal() const { return FDiagonal; }
  void SetDiagonal(bool value) { FDiagonal = value; }
  bool ArrowEnd() const { return FArrowEnd; }
  void SetArrowEnd(bool value) { FArrowEnd = value; }
  rtl::Integer ArrowLength() const { return FArrowLength; }
  void SetArrowLength(rtl::Integer value) { FArrowLength = value; }
  bool ArrowSolid() const { return FArrowSolid; }
  void SetArrowSolid(bool value) { FArrowSolid = value; }
  bool ArrowStart() const { return FArrowStart; }
  void SetArrowStart(bool value) { FArrowStart = value; }
  rtl::Integer ArrowWidth() const { return FArrowWidth; }
  void SetArrowWidth(rtl::Integer value) { FArrowWidth = value; }

 private:
  // The arrow head whose tip is (tx, ty), pointing away from (ox, oy).
  void DrawArrow(int tx, int ty, int ox, int oy);

  gfx::TColor FColor = gfx::clNone;
  bool FDiagonal = false;
  bool FArrowEnd = false;
  rtl::Integer FArrowLength = 20;
  bool FArrowSolid = false;
  bool FArrowStart = false;
  rtl::Integer FArrowWidth = 5;
};

class TrptLineView : public TrptCustomLineView {
  RTL_CLASS(TrptLineView)
 public:
  using TrptCustomLineView::TrptCustomLineView;
};

}  // namespace rpt
