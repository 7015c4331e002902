// The objects a report takes from its parent report put back to the
// parent's state.
#include <vector>

#include "platform/rtl/streams.h"
#include "report/designer/document/designerdocument.h"
#include "report/engine/report.h"
#include "report/model/component.h"
#include "report/model/editors.h"

namespace rpt {

namespace {

// `c` takes the state of its namesake in `parent`: that object written
// with every value, default ones too, and read over `c` as it stands, so
// that the objects inside `c` stay. False when the parent has no such
// object of its class.
bool TakeParentState(TrptComponent* c, TrptReport* parent) {
  TrptComponent* ancestor = parent->FindObject(c->Name());
  if (!ancestor || ancestor->ClassType() != c->ClassType()) return false;
  rtl::TMemoryStream stream;
  ancestor->SaveToStream(stream, false, true);
  stream.SetPosition(0);
  const bool overItself = c->AncestorOnlyStream();
  c->SetAncestorOnlyStream(true);
  try {
    c->LoadFromStream(stream);
  } catch (...) {
    c->SetAncestorOnlyStream(overItself);
    throw;
  }
  c->SetAncestorOnlyStream(overItself);
  return true;
}

}  // namespace

bool TrptDesignerDocument::Inherited() const {
  return FReport && !FReport->ParentReport().isEmpty();
}

bool TrptDesignerDocument::FirstSelectedFromParent() const {
  if (FSelectedObjects->Count() == 0) return false;
  auto* first = dynamic_cast<TrptComponent*>(FSelectedObjects->Items(0));
  return first && first->IsAncestor();
}

bool TrptDesignerDocument::ResetToParent(bool withChildren) {
  TrptReport* parent = FReport ? FReport->ParentReportObject() : nullptr;
  if (!parent) return false;
  bool reset = false;
  for (int i = 0; i < FSelectedObjects->Count(); ++i) {
    auto* c = dynamic_cast<TrptComponent*>(FSelectedObjects->Items(i));
    if (!c || !c->IsAncestor()) continue;
    if (TakeParentState(c, parent)) reset = true;
    if (!withChildren) continue;
    const std::vector<TrptComponent*> inside = c->AllObjects();
    for (TrptComponent* inner : inside)
      if (inner->IsAncestor() && TakeParentState(inner, parent)) reset = true;
  }
  return reset;
}

}  // namespace rpt
