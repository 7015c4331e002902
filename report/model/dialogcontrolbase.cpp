/*
 * Passes a new screen resolution down through nested dialog controls.
 */
#include "report/model/dialogcontrolbase.h"

#include "platform/rtl/published.h"

namespace rpt {

RTL_CLASS_INFO(TrptDialogControlBase, TrptReportComponent)
void TrptDialogControlBase::DescribeClass(rtl::TClassBuilder<TrptDialogControlBase>&) {}

void TrptDialogControlBase::ApplyPPI(int newPPI) {
  // Loops over a copy, so a child may change Objects() meanwhile.
  for (TrptComponent* child : std::vector<TrptComponent*>(Objects().List()))
    if (auto* control = dynamic_cast<TrptDialogControlBase*>(child)) control->ApplyPPI(newPPI);
  FCurrentPPI = newPPI;
}

}  // namespace rpt
