/*
 * Keeps a list of figures and draws them in exclusive-or. Toggle and Clear change the list first
 * and then ask Qt to repaint the area of the figures concerned; nothing is drawn at that moment.
 * Paint later draws whatever the list then holds, so a removed figure vanishes because it is left
 * out.
 */
#include "platform/ui/overlay.h"

#include <QWidget>
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/ui/controls.h"

namespace ui {

void TXorOverlay::Toggle(const TOverlayFigure& figure) {
  auto it = std::find(FFigures.begin(), FFigures.end(), figure);
  if (it != FFigures.end())
    FFigures.erase(it);
  else
    FFigures.push_back(figure);
  InvalidateFigure(figure);
}

bool TXorOverlay::IsOn(const TOverlayFigure& figure) const {
  return std::find(FFigures.begin(), FFigures.end(), figure) != FFigures.end();
}

void TXorOverlay::Clear() {
  std::vector<TOverlayFigure> figures;
  // The swap empties the list while keeping the old figures at hand, as their areas are still
  // needed below.
  figures.swap(FFigures);
  for (const TOverlayFigure& f : figures) InvalidateFigure(f);
}

void TXorOverlay::InvalidateFigure(const TOverlayFigure& figure) {
  QWidget* w = FControl ? FControl->Widget() : nullptr;
  if (!w) return;
  const int l = std::min(figure.Rect.Left, figure.Rect.Right);
  const int r = std::max(figure.Rect.Left, figure.Rect.Right);
  const int t = std::min(figure.Rect.Top, figure.Rect.Bottom);
  const int b = std::max(figure.Rect.Top, figure.Rect.Bottom);
  // One pixel of margin on every side: a line from (10,5) to (4,5) gives QRect(3, 4, 9, 3),
  // columns 3 to 11 and rows 4 to 6.
  w->update(QRect(l - 1, t - 1, r - l + 3, b - t + 3));
}

void TXorOverlay::Paint(gfx::TCanvas* canvas) const {
  if (!canvas || FFigures.empty()) return;
  gfx::TPen* pen = canvas->Pen();
  gfx::TBrush* brush = canvas->Brush();
  const gfx::TPenMode oldMode = pen->Mode();
  const gfx::TPenStyle oldStyle = pen->Style();
  const gfx::TColor oldColor = pen->Color();
  const gfx::TBrushStyle oldBrush = brush->Style();
  for (const TOverlayFigure& f : FFigures) {
    pen->SetMode(gfx::pmXor);
    pen->SetWidth(1);
    pen->SetStyle(f.Style);
    pen->SetColor(f.Color);
    if (f.Kind == TOverlayFigure::okLine) {
      canvas->MoveTo(f.Rect.Left, f.Rect.Top);
      canvas->LineTo(f.Rect.Right, f.Rect.Bottom);
    } else {
      // With a clear brush only the outline is inverted, not the inside.
      brush->SetStyle(gfx::bsClear);
      canvas->Rectangle(f.Rect.Left, f.Rect.Top, f.Rect.Right + 1, f.Rect.Bottom + 1);
    }
  }
  pen->SetMode(oldMode);
  pen->SetStyle(oldStyle);
  pen->SetColor(oldColor);
  brush->SetStyle(oldBrush);
}

}  // namespace ui
