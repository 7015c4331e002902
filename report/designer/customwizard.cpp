/*
 * Ties a wizard to the designer that owns it and runs the steps that replace the designer's report
 * with a newly built one.
 */
#include "report/designer/customwizard.h"

#include "platform/rtl/published.h"
#include "report/designer/customdesigner.h"
#include "report/engine/report.h"

namespace rpt {

RTL_CLASS_INFO(TrptCustomWizard, rtl::TComponent)
void TrptCustomWizard::DescribeClass(rtl::TClassBuilder<TrptCustomWizard>&) {}

TrptCustomWizard::TrptCustomWizard(rtl::TComponent* owner) : rtl::TComponent(owner) {
  // With an owner that is not a designer both pointers stay null, and BuildNewReport then returns
  // false without calling `build`.
  FDesigner = dynamic_cast<TrptCustomDesigner*>(owner);
  FReport = FDesigner ? FDesigner->Report() : nullptr;
}

TrptCustomWizard::~TrptCustomWizard() = default;

bool TrptCustomWizard::BuildNewReport(const std::function<bool(TrptReport* built)>& build) {
  if (!FDesigner || !FReport) return false;
  if (!FDesigner->QueryReplaceReport()) return false;
  std::unique_ptr<TrptReport> built = FDesigner->CreateWorkReport();
  // Returning here frees the half-built report; the designer's own is first touched by
  // ReplaceReport below.
  if (!build(built.get())) return false;
  FDesigner->ReplaceReport(built.get());
  return true;
}

}  // namespace rpt
