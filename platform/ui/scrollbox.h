// A box whose content scrolls: the controls on it may reach beyond its
// visible part, and scroll bars appear as they are needed.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

// A control's border; window descriptions name the values "bsNone" and
// "bsSingle" (the names the form's border style also uses).
enum TBorderStyle { bsNoBorder, bsSingleBorder };
const rtl::TTypeInfo* RtlTypeInfo(TBorderStyle*);

// The controls on the box are placed in its scrolled area, which is as large
// as the visible part or as far as the controls reach. Aligned controls
// fill the visible part.
class TScrollBox : public TScrollingWinControl {
  RTL_CLASS(TScrollBox)
 public:
  explicit TScrollBox(rtl::TComponent* owner);
  ~TScrollBox() override;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // The visible part.
  int ClientWidth() const override;
  int ClientHeight() const override;
  // The width of the visible part once content `height` pixels high and no
  // wider than the box is placed on it: less a vertical scroll bar's width
  // where that content needs one, whether the bar shows yet or not.
  int ClientWidthFor(int height) const;
  // How far the content is scrolled (pixels).
  int HorzPosition() const;
  void SetHorzPosition(int value);
  int VertPosition() const;
  void SetVertPosition(int value);
  // The size of the scrolled area.
  int HorzRange() const;
  int VertRange() const;
  // Scrolls so that `control` is visible.
  void ScrollInView(TControl* control);

 protected:
  QScrollBar* ScrollBarWidget(TScrollBarKind kind) const override;
  int ScrollExtent(TScrollBarKind kind) const override;
  QWidget* ClientWidget() const override;
  void AlignControls(gfx::TRect& rect) override;
  bool HandleEvent(QEvent* event) override;

 private:
  void UpdateExtent();
  QWidget* FContent = nullptr;
  TBorderStyle FBorderStyle = bsSingleBorder;
};

}  // namespace ui
