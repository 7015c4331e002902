/*
 * Keeps undo and redo history by saving a component into memory streams and loading it back from
 * them. Saving switches the picture views to index-only storage for the length of the write, and
 * loading then fetches the pictures from the cache. The newest undo snapshot stands for the
 * current state, so a caller adds one after a change, not before it.
 */
#include "report/designer/document/undobuffer.h"

#include <algorithm>

#include "platform/rtl/streams.h"
#include "report/engine/report.h"
#include "report/model/picturecache.h"
#include "report/model/pictureview.h"

namespace rpt {

std::vector<TrptPictureView*> rptPictureViews(TrptComponent* component) {
  std::vector<TrptPictureView*> views;
  if (auto* view = dynamic_cast<TrptPictureView*>(component)) views.push_back(view);
  for (TrptComponent* obj : component->AllObjects())
    if (auto* view = dynamic_cast<TrptPictureView*>(obj)) views.push_back(view);
  return views;
}

TrptPictureIndexOnly::TrptPictureIndexOnly(std::vector<TrptPictureView*> views)
    : FViews(std::move(views)) {
  for (TrptPictureView* view : FViews) {
    view->FIsPictureStored = false;
    view->FIsImageIndexStored = true;
  }
}

TrptPictureIndexOnly::~TrptPictureIndexOnly() {
  for (TrptPictureView* view : FViews) {
    // The destructor sets fixed values rather than the earlier ones, so two of these over the same
    // views must not overlap: the first to end switches pictures back on for both.
    view->FIsPictureStored = true;
    view->FIsImageIndexStored = false;
  }
}

namespace {

// Sets the report's reloading flag while it lives.
class ReloadingReport {
 public:
  // Only a whole report has the flag; for a page the pointer is null and nothing is set.
  explicit ReloadingReport(TrptComponent* component)
      : FReport(dynamic_cast<TrptReport*>(component)) {
    if (FReport) FReport->SetReloading(true);
  }
  ~ReloadingReport() {
    if (FReport) FReport->SetReloading(false);
  }
  ReloadingReport(const ReloadingReport&) = delete;
  ReloadingReport& operator=(const ReloadingReport&) = delete;

 private:
  TrptReport* FReport;
};

}  // namespace

void rptSaveWithPictureIndexes(TrptComponent* component, rtl::TMemoryStream& stream) {
  TrptPictureIndexOnly storage(rptPictureViews(component));
  component->SaveToStream(stream, true, false);
}

TrptUndoBuffer::TrptUndoBuffer() = default;
TrptUndoBuffer::~TrptUndoBuffer() = default;

void TrptUndoBuffer::Add(Snapshots& list, TrptComponent* component) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  rptSaveWithPictureIndexes(component, *stream);
  list.push_back(std::move(stream));
  // A whole report per change adds up: the oldest snapshots go once the
  // list holds too many or too much.
  auto bytes = [&list] {
    rtl::Int64 total = 0;
    for (const auto& s : list) total += s->Size();
    return total;
  };
  // Two snapshots stay whatever the limits, since GetUndo needs the current state and the one
  // before it. With MaxSteps 100 the 101st snapshot pushes out the oldest.
  while (list.size() > 2 && (int(list.size()) > std::max(MaxSteps, 2) || bytes() > MaxBytes))
    list.erase(list.begin());
}

rtl::Int64 TrptUndoBuffer::MemorySize() const {
  rtl::Int64 total = 0;
  for (const auto& s : FUndo) total += s->Size();
  for (const auto& s : FRedo) total += s->Size();
  return total;
}

void TrptUndoBuffer::AddUndo(TrptComponent* component) { Add(FUndo, component); }

void TrptUndoBuffer::AddRedo(TrptComponent* component) { Add(FRedo, component); }

void TrptUndoBuffer::Load(rtl::TMemoryStream& snapshot, TrptComponent* component) {
  snapshot.SetPosition(0);
  {
    // The inner block clears the reloading flag before the pictures are fetched, also when loading
    // throws.
    ReloadingReport reloading(component);
    component->LoadFromStream(snapshot);
  }
  if (!PictureCache) return;
  for (TrptPictureView* view : rptPictureViews(component)) PictureCache->GetPicture(view);
}

void TrptUndoBuffer::GetUndo(TrptComponent* component) {
  if (FUndo.size() < 2) return;
  // With snapshots A, B, C this loads B and leaves A, B. Loading comes first, so a failed load
  // keeps the list whole. Nothing moves to the redo list: a caller who wants redo calls AddRedo
  // beforehand.
  Load(*FUndo[FUndo.size() - 2], component);
  FUndo.pop_back();
}

void TrptUndoBuffer::GetRedo(TrptComponent* component) {
  if (FRedo.empty()) return;
  Load(*FRedo.back(), component);
  FRedo.pop_back();
}

void TrptUndoBuffer::RemoveLastUndo() {
  if (!FUndo.empty()) FUndo.pop_back();
}

}  // namespace rpt
