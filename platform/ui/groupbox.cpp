/*
 * Passes the caption on to a QGroupBox as its title and takes the title's height and a 2-pixel
 * edge off the area for child controls.
 */
#include "platform/ui/groupbox.h"

#include <QGroupBox>

#include "platform/rtl/published.h"

namespace ui {

RTL_CLASS_INFO(TGroupBox, TWinControl)
void TGroupBox::DescribeClass(rtl::TClassBuilder<TGroupBox>& c) {
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
}

TGroupBox::TGroupBox(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 105);
  SetWidget(new QGroupBox());
}

TGroupBox::~TGroupBox() = default;

void TGroupBox::TextChanged() {
  if (auto* w = qobject_cast<QGroupBox*>(Widget())) w->setTitle(Caption());
  TWinControl::TextChanged();
}

void TGroupBox::AdjustClientRect(gfx::TRect& rect) const {
  const QWidget* w = Widget();
  const int title = w ? w->fontMetrics().height() : 13;
  // With a title height of 13, (0, 0, 185, 105) becomes (2, 15, 183, 103).
  rect = gfx::Rect(rect.Left + 2, rect.Top + title + 2, rect.Right - 2, rect.Bottom - 2);
}

}  // namespace ui
