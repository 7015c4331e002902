#include "report/designer/document/headlessdesigner.h"

#include "report/engine/report.h"
#include "report/model/page.h"

namespace rpt {

TrptHeadlessDesigner::TrptHeadlessDesigner(TrptReport* report, bool pageOnly)
    : FDocument(*this, report, pageOnly) {}

TrptHeadlessDesigner::~TrptHeadlessDesigner() = default;

void TrptHeadlessDesigner::Lock() { FDocument.Forget(); }

void TrptHeadlessDesigner::ReloadPages(int index) {
  ++PageReloads;
  FDocument.SetPage(FDocument.PageAt(index));
  ReloadObjects(true);
}

void TrptHeadlessDesigner::ReloadObjects(bool resetSelection) {
  FDocument.CollectObjects(resetSelection);
  // What is shown is being designed, as the window's surface marks the
  // objects it draws: bands then answer the hit tests that place new
  // objects.
  if (TrptPage* page = FDocument.Page()) {
    page->FIsDesigning = true;
    for (TrptComponent* obj : page->AllObjects()) obj->FIsDesigning = true;
  }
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
