// The gradient object: a colour gradient from BeginColor to EndColor in one
// of six patterns, inside its frame.
#pragma once

#include "report/model/view.h"

namespace rpt {

// TrptGradientStyle, the six patterns, is the gradient fill's (fills.h).

// The colour `step` / `steps` of the way from `begin` to `end`, each channel
// apart in integer arithmetic rounded to nearest and cut to its low 8 bits;
// `begin` when `steps` is 0.
gfx::TColor rptGradientColor(gfx::TColor begin, gfx::TColor end, int step, int steps);

class TrptGradientView : public TrptView {
  RTL_CLASS(TrptGradientView)
 public:
  explicit TrptGradientView(rtl::TComponent* owner);

  String GetDescription() const override;
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;

  gfx::TColor BeginColor() const { return FBeginColor; }
  void SetBeginColor(gfx::TColor value) { FBeginColor = value; }
  gfx::TColor EndColor() const { return FEndColor; }
  void SetEndColor(gfx::TColor value) { FEndColor = value; }
  TrptGradientStyle Style() const { return FStyle; }
  void SetStyle(TrptGradientStyle value) { FStyle = value; }
  // The colour halfway between the two (127 of 255 steps).
  gfx::TColor GradientColor() const;

 private:
  void DrawGradient();

  gfx::TColor FBeginColor = gfx::clWhite;
  gfx::TColor FEndColor = gfx::TColor(0x808080);
  TrptGradientStyle FStyle = gsHorizontal;
};

}  // namespace rpt
