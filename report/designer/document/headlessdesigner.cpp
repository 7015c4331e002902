#include "report/designer/document/headlessdesigner.h"

#include "report/engine/report.h"

namespace rpt {

TrptHeadlessDesigner::TrptHeadlessDesigner(TrptReport* report, bool pageOnly)
    : FDocument(*this, report, pageOnly) {}

TrptHeadlessDesigner::~TrptHeadlessDesigner() = default;

void TrptHeadlessDesigner::Lock() { FDocument.Forget(); }

void TrptHeadlessDesigner::ReloadPages(int index) {
  ++PageReloads;
  FDocument.SetPage(FDocument.PageAt(index));
  FDocument.CollectObjects(true);
}

void TrptHeadlessDesigner::ReloadObjects(bool resetSelection) {
  FDocument.CollectObjects(resetSelection);
}

void TrptHeadlessDesigner::SetModified(bool value) {
  FDocument.SetModified(value);
  FDocument.RecordChange();
}

void TrptHeadlessDesigner::ReloadReport() {
  FDocument.EnsurePages();
  ReloadPages(-2);
  FDocument.ResetHistory();
  SetModified(false);
}

rtl::TStrings* TrptHeadlessDesigner::Code() {
  return FDocument.Report() ? FDocument.Report()->ScriptText() : nullptr;
}

}  // namespace rpt
