// The designer's undo history: whole snapshots of the edited report (or of
// one page) as template streams, oldest first, in an undo and a redo list.
// Picture views are written with only their index in the designer's
// picture cache, so snapshots stay small; loading a snapshot takes the
// pictures back from the cache.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/streams.h"
#include "report/model/modelfwd.h"

namespace rpt {

// The picture views of a component's subtree, the component included.
std::vector<TrptPictureView*> rptPictureViews(TrptComponent* component);

// Picture views that store only their picture's index in the designer's
// picture cache while this lives, and their pictures again afterwards.
class TrptPictureIndexOnly {
 public:
  explicit TrptPictureIndexOnly(std::vector<TrptPictureView*> views);
  ~TrptPictureIndexOnly();
  TrptPictureIndexOnly(const TrptPictureIndexOnly&) = delete;
  TrptPictureIndexOnly& operator=(const TrptPictureIndexOnly&) = delete;

 private:
  std::vector<TrptPictureView*> FViews;
};

class TrptUndoBuffer {
 public:
  TrptUndoBuffer();
  ~TrptUndoBuffer();
  TrptUndoBuffer(const TrptUndoBuffer&) = delete;
  TrptUndoBuffer& operator=(const TrptUndoBuffer&) = delete;

  // A new snapshot of `component` at the end of the list.
  void AddUndo(TrptComponent* component);
  void AddRedo(TrptComponent* component);
  // Loads `component` from the snapshot before the last one (the last is
  // the current state) and drops the last one. Only with two or more.
  void GetUndo(TrptComponent* component);
  // Loads `component` from the last redo snapshot and drops it. Only with
  // one or more.
  void GetRedo(TrptComponent* component);
  void ClearUndo() { FUndo.clear(); }
  void ClearRedo() { FRedo.clear(); }
  // Drops the newest undo snapshot, when there is one.
  void RemoveLastUndo();

  int UndoCount() const { return int(FUndo.size()); }
  int RedoCount() const { return int(FRedo.size()); }
  // The bytes the snapshots of both lists hold.
  rtl::Int64 MemorySize() const;
  // Each list keeps at most this many snapshots and, beyond its newest
  // one, at most this many bytes; the oldest go first.
  int MaxSteps = 100;
  rtl::Int64 MaxBytes = rtl::Int64(64) * 1024 * 1024;
  TrptPictureCache* PictureCache = nullptr;

 private:
  using Snapshots = std::vector<std::unique_ptr<rtl::TMemoryStream>>;
  void Add(Snapshots& list, TrptComponent* component);
  void Load(rtl::TMemoryStream& snapshot, TrptComponent* component);
  Snapshots FUndo;
  Snapshots FRedo;
};

// Writes `component` with its children as a template stream while every
// picture view in it stores only its picture's index in the cache (the
// views store their pictures again afterwards).
void rptSaveWithPictureIndexes(TrptComponent* component, rtl::TMemoryStream& stream);

}  // namespace rpt
