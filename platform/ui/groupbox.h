// A framed box with a title that holds other controls.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

// The caption is the title on the frame; aligned children fill the inside
// of the frame below the title.
class TGroupBox : public TWinControl {
  RTL_CLASS(TGroupBox)
 public:
  explicit TGroupBox(rtl::TComponent* owner);
  ~TGroupBox() override;

 protected:
  void TextChanged() override;
  void AdjustClientRect(gfx::TRect& rect) const override;
};

}  // namespace ui
