// The report being designed, apart from any window: the report, its
// current page with that page's objects, the selection, the modified flag,
// the undo history with the picture cache its steps take their pictures
// from, the clipboard, and the commands that change them. A window shows
// it and turns its commands' results into what it shows through the
// document's host.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptClipboard;
class TrptDocumentHost;
class TrptReport;
class TrptUndoBuffer;

class TrptDesignerDocument {
 public:
  // The document of `report` (not owned); with `pageOnly` it edits one
  // page of it (a prepared page from the preview), and its undo steps hold
  // that page alone.
  TrptDesignerDocument(TrptDocumentHost& host, TrptReport* report, bool pageOnly);
  ~TrptDesignerDocument();
  TrptDesignerDocument(const TrptDesignerDocument&) = delete;
  TrptDesignerDocument& operator=(const TrptDesignerDocument&) = delete;

  TrptDocumentHost& Host() const { return FHost; }
  TrptReport* Report() const { return FReport; }
  bool PageOnly() const { return FPageOnly; }

  // The current page; nullptr while the script is shown.
  TrptPage* Page() const { return FPage; }
  void SetPage(TrptPage* page) { FPage = page; }
  // Every object of the current page, then the report, then the page.
  rtl::TList& Objects() { return *FObjects; }
  TrptSelectedObjectsList& SelectedObjects() { return *FSelectedObjects; }
  // The first selected object when it is neither a page nor the report.
  TrptComponent* FirstSelectedObject() const;
  // The objects and the selection forgotten.
  void Forget();
  // Objects filled from the current page (its objects, the report, the
  // page); with `resetSelection` the page alone is selected.
  void CollectObjects(bool resetSelection);
  // The page the pages are shown again at: -1 none (the script), -2 the
  // first page that holds no data (none when there is none), an index
  // below the page count that page, any other index page 0.
  TrptPage* PageAt(int index) const;

  bool Modified() const { return FModified; }
  // Stores the flag; true also marks the report modified.
  void SetModified(bool value);

  TrptPictureCache& PictureCache() const { return *FPictureCache; }
  TrptUndoBuffer& UndoBuffer() const { return *FUndoBuffer; }
  TrptClipboard& Clipboard() const { return *FClipboard; }

  // ---- the history
  // The report as read: its pictures in the cache and no undo step.
  void ResetHistory();
  // The report (the page when PageOnly) as it is now, with the script being
  // edited, becomes the newest undo step; the redo steps go.
  void RecordChange();
  // A picture view was given a new picture: its undo steps find it again.
  void PictureChanged(TrptPictureView* view);
  // The steps that can be undone (the newest step is the current state)
  // and redone.
  int UndoSteps() const;
  int RedoSteps() const;
  // Back to the step before the newest, or on to the newest redo step:
  // the report (or the page) read from it, the script with it, the pages
  // shown again at the page that was current. False when there was no
  // step to go to.
  bool Undo();
  bool Redo();

  // ---- edit commands on the current page's selection; each is true when
  // it changed the report (the host then reports the change)
  // The selected objects take the smallest group number no other object
  // of the page holds; ungrouping sets them to none.
  bool Group();
  bool Ungroup();
  // The selected objects that may move go to the end (drawn last, in
  // front) or the start of their parent's objects; the objects are
  // collected again.
  bool ChangeZOrder(bool toFront);
  // Every object of the page, or of the band of the one selected object
  // (the band itself when it is selected); false when there is none.
  bool SelectAll();
  // Every object of the one selected object's class on the page or in its
  // parent.
  bool SelectSameType(bool onPage);

 private:
  // The report, or the current page when PageOnly.
  TrptComponent* SnapshotTarget() const;
  // Replaces the current page by a new one of its kind that `load` fills.
  void ReplacePage(const std::function<void(TrptComponent* page)>& load);

  TrptDocumentHost& FHost;
  TrptReport* FReport;
  bool FPageOnly;
  TrptPage* FPage = nullptr;
  bool FModified = false;
  std::unique_ptr<rtl::TList> FObjects;
  std::unique_ptr<TrptSelectedObjectsList> FSelectedObjects;
  std::unique_ptr<TrptPictureCache> FPictureCache;
  std::unique_ptr<TrptUndoBuffer> FUndoBuffer;
  std::unique_ptr<TrptClipboard> FClipboard;
};

}  // namespace rpt
