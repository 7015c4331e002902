#include "report/designer/compeditors/restorepoint.h"

#include "platform/rtl/streams.h"
#include "report/model/component.h"

namespace rpt {

TrptRestorePoint::TrptRestorePoint() = default;
TrptRestorePoint::~TrptRestorePoint() = default;

void TrptRestorePoint::Add(TrptComponent* component) {
  if (!component) return;
  for (const auto& saved : FSaved)
    if (saved.first == component) return;
  auto stream = std::make_unique<rtl::TMemoryStream>();
  component->SaveToStream(*stream, false, true);
  FSaved.emplace_back(component, std::move(stream));
}

void TrptRestorePoint::Restore() {
  for (auto& [component, stream] : FSaved) {
    stream->SetPosition(0);
    // Read over the object as it stands: its children are not in the
    // stream and must not be dropped.
    const bool ancestorOnly = component->AncestorOnlyStream();
    component->SetAncestorOnlyStream(true);
    try {
      component->LoadFromStream(*stream);
    } catch (...) {
      // Putting back runs while an error is on its way; that error is the
      // one the caller gets.
    }
    component->SetAncestorOnlyStream(ancestorOnly);
  }
}

}  // namespace rpt
