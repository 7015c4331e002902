/*
 * Gives the designer four ways to start a report and enters them in the wizard registry. Each
 * Execute hands BuildNewReport a callback that fills the report it is given and answers whether
 * the work succeeded. Two wizards leave the filling to a modal form and the other two call
 * EmptyReport, so the ordinary and dot-matrix variants of a pair differ by one flag. Registration
 * and removal work on the same four classes.
 */
#include "report/designer/wizards/stdwizards.h"

#include <memory>

#include "platform/rtl/published.h"
#include "report/designer/customdesigner.h"
#include "report/designer/wizards/stdwizardform.h"
#include "report/designer/wizards/wizardstrings.h"
#include "report/engine/report.h"
#include "report/model/datapage.h"
#include "report/model/dmppage.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/widgets/baseform.h"

namespace rpt {

RTL_CLASS_INFO(TrptStdWizard, TrptCustomWizard)
void TrptStdWizard::DescribeClass(rtl::TClassBuilder<TrptStdWizard>&) {}
RTL_CLASS_INFO(TrptStdEmptyWizard, TrptCustomWizard)
void TrptStdEmptyWizard::DescribeClass(rtl::TClassBuilder<TrptStdEmptyWizard>&) {}
RTL_CLASS_INFO(TrptDotMatrixWizard, TrptCustomWizard)
void TrptDotMatrixWizard::DescribeClass(rtl::TClassBuilder<TrptDotMatrixWizard>&) {}
RTL_CLASS_INFO(TrptDMPEmptyWizard, TrptCustomWizard)
void TrptDMPEmptyWizard::DescribeClass(rtl::TClassBuilder<TrptDMPEmptyWizard>&) {}

namespace {

// The strings are added before each lookup, so a description can be asked for before any wizard
// has run; once the table is filled the call returns early.
String Text(const char* name) {
  rptAddWizardStrings();
  return rptGetStr(QString::fromLatin1(name));
}

// Shared by the two wizards with a form. `build` wraps the caller's own BuildNewReport, and the
// lambda given to it returns true just when the form closes with mrOk, so any other way out counts
// as a refusal.
bool RunWizardForm(TrptCustomWizard& wizard, bool dotMatrix,
                   const std::function<bool(const std::function<bool(TrptReport*)>&)>& build) {
  return build([&](TrptReport* built) {
    std::unique_ptr<TrptStdWizardForm, ui::TFormDeleter> form(
        new TrptStdWizardForm(wizard.Owner(), wizard.Designer(), built, dotMatrix));
    return form->ShowModal() == ui::mrOk;
  });
}

// An empty report of the kind: the data page and "Page1" with its defaults.
bool EmptyReport(TrptReport* built, bool dotMatrix) {
  built->Clear();
  built->SetFileName(String());
  built->SetDotMatrixReport(dotMatrix);
  (new TrptDataPage(built))->SetName(QStringLiteral("Data"));
  // The data page is made first, the order rptBuildWizardReport also counts on: the data page,
  // then the page to fill.
  TrptReportPage* page = dotMatrix ? new TrptDMPPage(built) : new TrptReportPage(built);
  page->SetName(QStringLiteral("Page1"));
  page->SetDefaults();
  return true;
}

}  // namespace

String TrptStdWizard::GetDescription() const { return Text("wzStd"); }
String TrptStdEmptyWizard::GetDescription() const { return Text("wzStdEmpty"); }
String TrptDotMatrixWizard::GetDescription() const { return Text("wzDMP"); }
String TrptDMPEmptyWizard::GetDescription() const { return Text("wzDMPEmpty"); }

bool TrptStdWizard::Execute() {
  return RunWizardForm(*this, false, [this](const auto& b) { return BuildNewReport(b); });
}

bool TrptDotMatrixWizard::Execute() {
  return RunWizardForm(*this, true, [this](const auto& b) { return BuildNewReport(b); });
}

bool TrptStdEmptyWizard::Execute() {
  return BuildNewReport([](TrptReport* built) { return EmptyReport(built, false); });
}

bool TrptDMPEmptyWizard::Execute() {
  return BuildNewReport([](TrptReport* built) { return EmptyReport(built, true); });
}

void rptRegisterStdWizards() {
  TrptWizardCollection& registry = GetWizardRegistry();
  registry.Register1(TrptStdWizard::StaticClass(), 1);
  registry.Register1(TrptStdEmptyWizard::StaticClass(), 0);
  registry.Register1(TrptDotMatrixWizard::StaticClass(), 1);
  registry.Register1(TrptDMPEmptyWizard::StaticClass(), 0);
}

// Goes over the classes registered above; a wizard added to one list has to be added to the other
// too.
void rptUnregisterStdWizards() {
  TrptWizardCollection& registry = GetWizardRegistry();
  for (const rtl::TClassInfo* cls :
       {TrptStdWizard::StaticClass(), TrptStdEmptyWizard::StaticClass(),
        TrptDotMatrixWizard::StaticClass(), TrptDMPEmptyWizard::StaticClass()})
    registry.Unregister(cls);
}

}  // namespace rpt
