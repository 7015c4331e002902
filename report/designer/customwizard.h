// The base of the designer's wizards: a component owned by the designer
// window that keeps the designer and its report, names itself for the
// lists that offer it and runs once. A wizard that makes a new report
// builds it into a report of its own and hands it to the designer only
// when the build succeeded, so the report being edited is never lost to a
// cancelled or failed wizard.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/classes.h"

namespace rpt {

using rtl::String;

class TrptCustomDesigner;
class TrptReport;

class TrptCustomWizard : public rtl::TComponent {
  RTL_CLASS(TrptCustomWizard)
 public:
  // `owner` is the designer window.
  explicit TrptCustomWizard(rtl::TComponent* owner);
  ~TrptCustomWizard() override;

  TrptCustomDesigner* Designer() const { return FDesigner; }
  TrptReport* Report() const { return FReport; }
  // The report the wizard works on: the designer's, unless a wizard that
  // builds a report apart runs it on that one.
  void SetReport(TrptReport* report) { FReport = report; }

  // The text the lists of wizards show.
  virtual String GetDescription() const { return String(); }
  // Runs the wizard: true when it changed the report.
  virtual bool Execute() { return false; }

 protected:
  // Asks the designer's save question, builds a new report with `build`
  // and, when `build` returns true, makes it the designer's report. The
  // designer's report is untouched on Cancel, on false and on an
  // exception (which goes on to the caller).
  bool BuildNewReport(const std::function<bool(TrptReport* built)>& build);

 private:
  TrptCustomDesigner* FDesigner = nullptr;
  TrptReport* FReport = nullptr;
};

}  // namespace rpt
