// A rectangle its owner paints in OnPaint through the canvas.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

class TPaintBox : public TGraphicControl {
  RTL_CLASS(TPaintBox)
 public:
  explicit TPaintBox(rtl::TComponent* owner);
  ~TPaintBox() override;
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

}  // namespace ui
