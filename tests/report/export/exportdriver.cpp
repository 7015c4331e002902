/*
 * Gives the test page its class information, with TrptComponent named as the parent, and publishes
 * its four margins, orientation and margin mirroring as properties under their own names.
 */
#include "tests/report/export/exportdriver.h"

#include "platform/rtl/published.h"

namespace rpt::testing {

RTL_CLASS_INFO(TExportTestPage, TrptComponent)
void TExportTestPage::DescribeClass(rtl::TClassBuilder<TExportTestPage>& c) {
  using C = TExportTestPage;
  c.Property("LeftMargin", &C::LeftMargin);
  c.Property("TopMargin", &C::TopMargin);
  c.Property("RightMargin", &C::RightMargin);
  c.Property("BottomMargin", &C::BottomMargin);
  c.Property("Orientation", &C::Orientation);
  c.Property("MirrorMargins", &C::MirrorMargins);
}

}  // namespace rpt::testing
