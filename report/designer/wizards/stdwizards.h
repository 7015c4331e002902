// The report library's wizards: the standard report wizard and the
// dot-matrix report wizard, which build a first report from one dataset,
// and the two that start an empty ordinary or dot-matrix report. Each
// builds a report of its own and makes it the designer's only when done.
#pragma once

#include "report/designer/customwizard.h"

namespace rpt {

class TrptStdWizard : public TrptCustomWizard {
  RTL_CLASS(TrptStdWizard)
 public:
  using TrptCustomWizard::TrptCustomWizard;
  String GetDescription() const override;
  bool Execute() override;
};

class TrptStdEmptyWizard : public TrptCustomWizard {
  RTL_CLASS(TrptStdEmptyWizard)
 public:
  using TrptCustomWizard::TrptCustomWizard;
  String GetDescription() const override;
  bool Execute() override;
};

class TrptDotMatrixWizard : public TrptCustomWizard {
  RTL_CLASS(TrptDotMatrixWizard)
 public:
  using TrptCustomWizard::TrptCustomWizard;
  String GetDescription() const override;
  bool Execute() override;
};

class TrptDMPEmptyWizard : public TrptCustomWizard {
  RTL_CLASS(TrptDMPEmptyWizard)
 public:
  using TrptCustomWizard::TrptCustomWizard;
  String GetDescription() const override;
  bool Execute() override;
};

// The four in the wizard registry, in that order (once each); and taken
// out again.
void rptRegisterStdWizards();
void rptUnregisterStdWizards();

}  // namespace rpt
