// Figures drawn in exclusive-or over a control's painting: a rubber band,
// the outline of what is being inserted, a cross under the pointer. Drawing
// a figure a second time takes it away again, as exclusive-or drawing on
// the window did; the control repaints only the figure's own pixels and
// draws the figures that are on at the end of each of its paints.
#pragma once

#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"
#include "platform/ui/uifwd.h"

namespace ui {

struct TOverlayFigure {
  enum TKind { okRectangle, okLine };
  TKind Kind = okRectangle;
  // A rectangle's corners (its right and bottom edges drawn), or a line's
  // two ends (the end point left out).
  gfx::TRect Rect{};
  gfx::TColor Color = gfx::clWhite;
  gfx::TPenStyle Style = gfx::psSolid;
  bool operator==(const TOverlayFigure&) const = default;
};

class TXorOverlay {
 public:
  explicit TXorOverlay(TControl* control) : FControl(control) {}

  // Draws the figure, or takes it away when it is on already.
  void Toggle(const TOverlayFigure& figure);
  bool IsOn(const TOverlayFigure& figure) const;
  // Takes every figure away.
  void Clear();
  bool Empty() const { return FFigures.empty(); }
  const std::vector<TOverlayFigure>& Figures() const { return FFigures; }
  // Draws the figures that are on; the control's Paint calls this last.
  void Paint(gfx::TCanvas* canvas) const;

 private:
  void InvalidateFigure(const TOverlayFigure& figure);
  TControl* FControl;
  std::vector<TOverlayFigure> FFigures;
};

}  // namespace ui
