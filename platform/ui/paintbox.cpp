/*
 * A graphic control over a plain QWidget, 105 by 105 at first, whose Paint only fires OnPaint with
 * itself as the sender, leaving the picture to the handler.
 */
#include "platform/ui/paintbox.h"

#include <QWidget>

#include "platform/rtl/published.h"
#include "platform/ui/accessible.h"

namespace ui {

RTL_CLASS_INFO(TPaintBox, TGraphicControl)
void TPaintBox::DescribeClass(rtl::TClassBuilder<TPaintBox>& c) {
  c.Property("OnPaint", &TPaintBox::OnPaint);
}

TPaintBox::TPaintBox(rtl::TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 105, 105);
  auto* w = new QWidget();
  SetAccessibleRole(w, QAccessible::Graphic);
  SetWidget(w);
  SetParentColor(true);
}

TPaintBox::~TPaintBox() = default;

void TPaintBox::Paint() { OnPaint(this); }

}  // namespace ui
