// A push button with a picture (glyph) beside its caption, and a hook that
// lets a descendant draw over the button after it has painted itself.
#pragma once

#include <memory>

#include "platform/ui/stdctrls.h"

namespace ui {

// What a descendant gets after the button painted itself.
struct TButtonDrawInfo {
  gfx::TCanvas* Canvas = nullptr;
  gfx::TRect Rect;
  bool Pressed = false;
  bool Focused = false;
};

class TBitBtn : public TButton {
  RTL_CLASS(TBitBtn)
 public:
  explicit TBitBtn(rtl::TComponent* owner);
  ~TBitBtn() override;

  // The picture shown left of the caption (copied on assignment).
  gfx::TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(gfx::TBitmap* value);
  // Pixels between the glyph and the caption.
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);
  // A caption wider than the button is broken onto two lines. A caption
  // that still does not fit beside the glyph is drawn in a smaller font
  // (never below MinFitPixels), so no letter is cut off.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  // True while the button is drawn pressed.
  bool Down() const;
  // The width left for the caption beside the glyph and inside the frame.
  int CaptionRoom() const;
  static constexpr int MinFitPixels = 9;

 protected:
  // Called after the button painted itself; the base does nothing.
  virtual void AfterPaint(TButtonDrawInfo& info) {}
  // The glyph changed: the button shows it again.
  void GlyphChanged();
  void TextChanged() override;
  void FontChanged() override;
  void Resize() override;
  void Loaded() override;

 private:
  std::unique_ptr<gfx::TBitmap> FGlyph;
  int FSpacing = 4;
  bool FWordWrap = false;
};

}  // namespace ui
