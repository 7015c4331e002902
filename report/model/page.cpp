/*
 * Base for the report's pages: publishes Font and Visible and marks the page as accepting report
 * components.
 */
#include "report/model/page.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"

namespace rpt {

RTL_CLASS_INFO(TrptPage, TrptComponent)
void TrptPage::DescribeClass(rtl::TClassBuilder<TrptPage>& c) {
  using B = TrptComponent;
  c.Property("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  c.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
}

TrptPage::TrptPage(rtl::TComponent* owner) : TrptComponent(owner) {
  FComponentStyle.Include(csAcceptsRptComponents);
}

// Empty and not pure, so a page kind that draws nothing need not override it.
void TrptPage::Draw(gfx::TCanvas*, Extended, Extended, Extended, Extended) {}

}  // namespace rpt
