// The page that holds a report's non-visual data objects (datasets,
// database connections).
#pragma once

#include "report/model/page.h"

namespace rpt {

class TrptDataPage : public TrptPage {
  RTL_CLASS(TrptDataPage)
 public:
  // 1000 x 1000 pixels.
  explicit TrptDataPage(rtl::TComponent* owner);
  String GetDescription() const override;
};

}  // namespace rpt
