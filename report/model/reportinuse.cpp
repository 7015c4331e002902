#include "report/model/reportinuse.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "report/model/component.h"
#include "report/script/scriptobjects.h"

namespace rpt {

namespace {

// The reports running on this thread, a report once per mark. A script runs
// on the thread of the report that runs it, so a script asks only about
// the reports of its own thread.
std::vector<const TrptReportBase*>& RunningReports() {
  thread_local std::vector<const TrptReportBase*> running;
  return running;
}

// Whether a published property of `holder` whose type is a report object
// names `object`. Only such properties are read: their getters read a field,
// where a sub-object's getter may make what it returns.
bool NamedByProperty(const TrptComponent* holder, const rtl::TObject* object) {
  const rtl::TClassInfo* component = TrptComponent::StaticClass();
  for (const rtl::TPropInfo* prop : rtl::GetPropList(holder->ClassType(), {rtl::tkClass})) {
    const rtl::TClassInfo* type = prop->PropType ? prop->PropType->ClassType : nullptr;
    if (!type || !type->InheritsFrom(component) || !prop->Readable()) continue;
    if (rtl::GetObjectProp(holder, *prop) == object) return true;
  }
  return false;
}

// Whether `holder` or an object under it names `object`. Walks the tree
// itself: AllObjects refills a list the engine may be going through.
bool NamedInTree(const TrptComponent* holder, const rtl::TObject* object) {
  if (NamedByProperty(holder, object)) return true;
  const std::vector<TrptComponent*>& children = holder->Objects().List();
  return std::any_of(children.begin(), children.end(),
                     [&](const TrptComponent* c) { return NamedInTree(c, object); });
}

bool Holds(const TrptReportBase* report, const rtl::TObject* object) {
  if (report->References(object)) return true;
  // Only report objects are named by the properties looked at.
  return dynamic_cast<const TrptComponent*>(object) && NamedInTree(report, object);
}

}  // namespace

TrptReportInUse::TrptReportInUse(TrptReportBase* report) : FReport(report) {
  if (!report) return;
  sc::SetInUseQuestion(&rptHeldByRunningReport);
  RunningReports().push_back(report);
}

TrptReportInUse::~TrptReportInUse() {
  if (!FReport) return;
  std::vector<const TrptReportBase*>& running = RunningReports();
  const auto it = std::find(running.rbegin(), running.rend(), FReport);
  if (it != running.rend()) running.erase(std::next(it).base());
}

bool rptReportInUse(const TrptReportBase* report) {
  const std::vector<const TrptReportBase*>& running = RunningReports();
  return report && std::find(running.begin(), running.end(), report) != running.end();
}

bool rptHeldByRunningReport(const rtl::TObject* object) {
  const std::vector<const TrptReportBase*>& running = RunningReports();
  if (!object || running.empty()) return false;
  if (auto* c = dynamic_cast<const TrptComponent*>(object); c && rptReportInUse(c->Report()))
    return true;
  if (std::any_of(running.begin(), running.end(),
                  [&](const TrptReportBase* report) { return Holds(report, object); }))
    return true;
  // Freeing or clearing an object frees what it owns and its children too:
  // a memo made on a page apart and then put on a running band is still
  // owned by that page.
  if (auto* component = dynamic_cast<const rtl::TComponent*>(object))
    for (int i = 0; i < component->ComponentCount(); ++i)
      if (rptHeldByRunningReport(component->Components(i))) return true;
  if (auto* c = dynamic_cast<const TrptComponent*>(object))
    for (const TrptComponent* child : c->Objects().List())
      if (rptHeldByRunningReport(child)) return true;
  return false;
}

}  // namespace rpt
