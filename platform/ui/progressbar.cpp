/*
 * Keeps a range and a position in its own fields and mirrors them in a QProgressBar. Every setter
 * first restores Min <= Position <= Max and then calls Apply, which copies all three to the
 * widget.
 */
#include "platform/ui/progressbar.h"

#include <QProgressBar>
#include <algorithm>

#include "platform/rtl/published.h"

namespace ui {

RTL_CLASS_INFO(TProgressBar, TWinControl)
void TProgressBar::DescribeClass(rtl::TClassBuilder<TProgressBar>& c) {
  c.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
  c.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
  c.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
}

TProgressBar::TProgressBar(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 17);
  auto* w = new QProgressBar();
  w->setTextVisible(false);
  SetWidget(w);
  // Must follow SetWidget, as Apply gets the bar through Widget().
  Apply();
}

TProgressBar::~TProgressBar() = default;

void TProgressBar::Apply() {
  auto* w = qobject_cast<QProgressBar*>(Widget());
  if (!w) return;
  w->setRange(FMin, FMax);
  w->setValue(FPosition);
}

void TProgressBar::SetMin(int value) {
  FMin = value;
  // The other limit gives way, which std::clamp needs: from 0 to 100 at 40, SetMin(150) makes all
  // three 150.
  if (FMax < FMin) FMax = FMin;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Apply();
}

void TProgressBar::SetMax(int value) {
  FMax = value;
  if (FMin > FMax) FMin = FMax;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Apply();
}

void TProgressBar::SetPosition(int value) {
  FPosition = std::clamp(value, FMin, FMax);
  Apply();
}

}  // namespace ui
