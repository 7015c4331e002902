#include "report/designer/customdesigner.h"

#include "platform/rtl/custominifile.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"

namespace rpt {

RTL_CLASS_INFO(TrptCustomDesigner, TrptBaseForm)
void TrptCustomDesigner::DescribeClass(rtl::TClassBuilder<TrptCustomDesigner>&) {}

TrptCustomDesigner::TrptCustomDesigner(rtl::TComponent* owner, TrptReport* report,
                                       bool previewDesigner)
    : TrptBaseForm(owner),
      FReport(report),
      FIsPreviewDesigner(previewDesigner),
      FObjects(std::make_unique<rtl::TList>()),
      FSelectedObjects(std::make_unique<TrptSelectedObjectsList>()) {}

TrptCustomDesigner::~TrptCustomDesigner() = default;

void TrptCustomDesigner::SetModified(bool value) {
  FModified = value;
  if (value && FReport) FReport->SetModified(true);
}

rtl::TStrings* TrptCustomDesigner::Code() { return FReport ? FReport->ScriptText() : nullptr; }

bool TrptCustomDesigner::IsChangedExpression(const String& inExpr, String& outExpr) {
  outExpr.clear();
  const String edited = InsertExpression(inExpr);
  if (edited.isEmpty() || edited == inExpr) return false;
  outExpr = edited;
  return true;
}

void TrptCustomDesigner::Lock() {
  FObjects->Clear();
  FSelectedObjects->Clear();
}

std::unique_ptr<TrptReport> TrptCustomDesigner::CreateWorkReport() const {
  auto report = std::make_unique<TrptReport>(nullptr);
  if (!FReport) return report;
  report->EngineOptions()->Assign(FReport->EngineOptions());
  for (int i = 0; i < FReport->EnabledDataSets()->Count(); ++i)
    if (TrptDataSet* ds = FReport->EnabledDataSets()->Items(i)->DataSet())
      report->EnabledDataSets()->Add(ds);
  report->SetIniFile(FReport->IniFile());
  report->OnLoadTemplate = FReport->OnLoadTemplate;
  report->OnEditConnection = FReport->OnEditConnection;
  return report;
}

void TrptCustomDesigner::ReplaceReport(TrptReport* built) {
  if (!FReport || !built) return;
  Lock();
  FReport->AssignAll(built);
  FReport->SetFileName(String());
  ReloadReport();
}

std::unique_ptr<rtl::TCustomIniFile> TrptCustomDesigner::GetPreferencesStorage() {
  if (FReport) return FReport->GetIniFile();
  return TrptBaseForm::GetPreferencesStorage();
}

}  // namespace rpt
