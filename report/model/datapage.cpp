/*
 * Publishes a data page's position and size and gives a new page its starting size.
 */
#include "report/model/datapage.h"

#include "platform/rtl/published.h"
#include "report/model/registration.h"
#include "report/model/valueranges.h"

namespace rpt {

RTL_CLASS_INFO(TrptDataPage, TrptPage)
void TrptDataPage::DescribeClass(rtl::TClassBuilder<TrptDataPage>& c) {
  using B = TrptComponent;
  // The Stored checks decide whether each of the four values is saved, so none needs a Default
  // here.
  c.Property("Left", &B::Left, &B::SetLeft)
      .Stored(&B::IsLeftStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Top", &B::Top, &B::SetTop)
      .Stored(&B::IsTopStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Width", &B::Width, &B::SetWidth)
      .Stored(&B::IsWidthStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
  c.Property("Height", &B::Height, &B::SetHeight)
      .Stored(&B::IsHeightStored)
      .Range(-rptMaxLengthPx, rptMaxLengthPx);
}

TrptDataPage::TrptDataPage(rtl::TComponent* owner) : TrptPage(owner) {
  // A starting size only: Width and Height are published, so a loaded value replaces it.
  SetWidth(1000);
  SetHeight(1000);
}

String TrptDataPage::GetDescription() const { return rptResourceText("obDataPage"); }

}  // namespace rpt
