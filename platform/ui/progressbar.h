// A progress bar.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

// Shows Position between Min and Max; Position is kept inside that range.
class TProgressBar : public TWinControl {
  RTL_CLASS(TProgressBar)
 public:
  explicit TProgressBar(rtl::TComponent* owner);
  ~TProgressBar() override;

  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int Position() const { return FPosition; }
  void SetPosition(int value);

 private:
  void Apply();
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
};

}  // namespace ui
