#include "report/designer/compeditors/restorepoint.h"

#include "platform/rtl/streams.h"
#include "report/model/component.h"
#include "report/model/displayformat.h"
#include "report/model/highlight.h"
#include "report/model/memoview.h"

namespace rpt {

TrptRestorePoint::TrptRestorePoint() = default;
TrptRestorePoint::~TrptRestorePoint() = default;

void TrptRestorePoint::Add(TrptComponent* component) {
  if (!component) return;
  for (const Saved& saved : FSaved)
    if (saved.Component == component) return;
  Saved saved{component, std::make_unique<rtl::TMemoryStream>(), nullptr, nullptr};
  component->SaveToStream(*saved.Stream, false, true);
  if (auto* memo = dynamic_cast<TrptCustomMemoView*>(component)) {
    auto formats = std::make_unique<TrptFormatCollection>();
    formats->Assign(memo->Formats());
    saved.Formats = std::move(formats);
    auto highlights = std::make_unique<TrptHighlightCollection>();
    highlights->Assign(memo->Highlights());
    saved.Highlights = std::move(highlights);
  }
  FSaved.push_back(std::move(saved));
}

void TrptRestorePoint::Restore() {
  for (Saved& saved : FSaved) {
    TrptComponent* component = saved.Component;
    saved.Stream->SetPosition(0);
    // Read over the object as it stands: its children are not in the
    // stream and must not be dropped.
    const bool ancestorOnly = component->AncestorOnlyStream();
    component->SetAncestorOnlyStream(true);
    try {
      component->LoadFromStream(*saved.Stream);
      if (auto* memo = dynamic_cast<TrptCustomMemoView*>(component)) {
        if (saved.Formats) memo->Formats()->Assign(saved.Formats.get());
        if (saved.Highlights) memo->Highlights()->Assign(saved.Highlights.get());
      }
    } catch (...) {
      // Putting back runs while an error is on its way; that error is the
      // one the caller gets.
    }
    component->SetAncestorOnlyStream(ancestorOnly);
  }
}

}  // namespace rpt
