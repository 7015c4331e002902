/*
 * Forwards the designer's state to the document made in the constructor and handles swapping one
 * report for another. CreateWorkReport makes a separate report with the current one's settings,
 * the caller fills it, and ReplaceReport copies it back with AssignAll. The report object
 * therefore stays the same one, and pointers to it held elsewhere still point at the designer's
 * report. Report() may be null, and the methods that use it allow for that.
 */
#include "report/designer/customdesigner.h"

#include "platform/rtl/custominifile.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/clipboard.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"

namespace rpt {

RTL_CLASS_INFO(TrptCustomDesigner, TrptBaseForm)
void TrptCustomDesigner::DescribeClass(rtl::TClassBuilder<TrptCustomDesigner>&) {}

TrptCustomDesigner::TrptCustomDesigner(rtl::TComponent* owner, TrptReport* report,
                                       bool previewDesigner)
    : TrptBaseForm(owner),
      FDocument(std::make_unique<TrptDesignerDocument>(*this, report, previewDesigner)) {}

TrptCustomDesigner::~TrptCustomDesigner() = default;

void TrptCustomDesigner::SetModified(bool value) { FDocument->SetModified(value); }

rtl::TStrings* TrptCustomDesigner::Code() { return Report() ? Report()->ScriptText() : nullptr; }

bool TrptCustomDesigner::IsChangedExpression(const String& inExpr, String& outExpr) {
  // Emptied first so that a false result cannot leave the caller's previous text behind. An empty
  // answer counts as no change, so clearing "a" to "" also returns false.
  outExpr.clear();
  const String edited = InsertExpression(inExpr);
  if (edited.isEmpty() || edited == inExpr) return false;
  outExpr = edited;
  return true;
}

void TrptCustomDesigner::Lock() { FDocument->Forget(); }

String TrptCustomDesigner::ClipboardText() const { return ui::Clipboard()->AsText(); }

void TrptCustomDesigner::SetClipboardText(const String& text) { ui::Clipboard()->SetAsText(text); }

std::unique_ptr<TrptReport> TrptCustomDesigner::CreateWorkReport() const {
  TrptReport* const source = Report();
  auto report = std::make_unique<TrptReport>(nullptr);
  if (!source) return report;
  report->EngineOptions()->Assign(source->EngineOptions());
  // Entries whose dataset is not set are skipped. The datasets themselves are shared with the
  // source report, not copied.
  for (int i = 0; i < source->EnabledDataSets()->Count(); ++i)
    if (TrptDataSet* ds = source->EnabledDataSets()->Items(i)->DataSet())
      report->EnabledDataSets()->Add(ds);
  report->SetIniFile(source->IniFile());
  report->OnLoadTemplate = source->OnLoadTemplate;
  report->OnEditConnection = source->OnEditConnection;
  return report;
}

void TrptCustomDesigner::ReplaceReport(TrptReport* built) {
  TrptReport* report = Report();
  if (!report || !built) return;
  // Must come before AssignAll: the document's object list and selection refer to objects that the
  // assignment replaces.
  Lock();
  report->AssignAll(built);
  report->SetFileName(String());
  ReloadReport();
}

std::unique_ptr<rtl::TCustomIniFile> TrptCustomDesigner::GetPreferencesStorage() {
  if (Report()) return Report()->GetIniFile();
  return TrptBaseForm::GetPreferencesStorage();
}

}  // namespace rpt
