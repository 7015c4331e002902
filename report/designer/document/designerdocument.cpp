/*
 * Keeps the state of one report being edited and carries out the selection, stacking, page and
 * undo commands on it. CollectObjects fills the object list from the current page, and Group later
 * searches that list, so it has to be current. The page commands that reload lock the host first,
 * change the report, then pass ReloadPages an index of the kind PageAt resolves. History works on
 * whole snapshots: RecordChange stores the state after a change, so the newest undo step equals
 * what is on screen and Undo needs two. The edit commands return whether they acted and leave
 * recording to their caller.
 */
#include "report/designer/document/designerdocument.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/list.h"
#include "platform/rtl/stringlist.h"
#include "report/designer/document/designerclipboard.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/document/documenthost.h"
#include "report/designer/document/undobuffer.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/datapage.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/editors.h"
#include "report/model/page.h"
#include "report/model/picturecache.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"

namespace rpt {

namespace {

// The item is a report component that is neither a page nor the report.
TrptComponent* DesignedObjectOf(rtl::TObject* item) {
  // dynamic_cast passes a null item through as null, so callers may hand in an empty slot.
  auto* c = dynamic_cast<TrptComponent*>(item);
  if (!c || dynamic_cast<TrptPage*>(c) || c->AsReportBase()) return nullptr;
  return c;
}

}  // namespace

TrptDesignerDocument::TrptDesignerDocument(TrptDocumentHost& host, TrptReport* report,
                                           bool pageOnly)
    : FHost(host),
      FReport(report),
      FPageOnly(pageOnly),
      FObjects(std::make_unique<rtl::TList>()),
      FSelectedObjects(std::make_unique<TrptSelectedObjectsList>()),
      FPictureCache(std::make_unique<TrptPictureCache>()),
      FUndoBuffer(std::make_unique<TrptUndoBuffer>()),
      FClipboard(std::make_unique<TrptClipboard>(*this)),
      FRecentFiles(std::make_unique<rtl::TStringList>()) {
  // File names that differ in case alone count as the same entry when the list is searched.
  FRecentFiles->SetCaseSensitive(false);
  // The save question and the file filters are looked up there.
  rptAddDesignerStrings();
  // The undo buffer and the clipboard borrow one cache. Members are destroyed in reverse order of
  // declaration and FPictureCache is declared ahead of both, so it outlives them; keep that order
  // in the header.
  FUndoBuffer->PictureCache = FPictureCache.get();
  FClipboard->PictureCache = FPictureCache.get();
}

// Defined here because the header only forward-declares the undo buffer and the clipboard, and
// unique_ptr needs the complete types to delete them. The report is not deleted.
TrptDesignerDocument::~TrptDesignerDocument() = default;

// Looks at item 0 alone: with the page or the report selected first the result is null, whatever
// follows it.
TrptComponent* TrptDesignerDocument::FirstSelectedObject() const {
  return FSelectedObjects->Count() > 0 ? DesignedObjectOf(FSelectedObjects->Items(0)) : nullptr;
}

// Empties the two lists but leaves FPage set; a caller dropping the page as well has to call
// SetPage(nullptr).
void TrptDesignerDocument::Forget() {
  FObjects->Clear();
  FSelectedObjects->Clear();
}

void TrptDesignerDocument::CollectObjects(bool resetSelection) {
  FObjects->Clear();
  if (resetSelection) FSelectedObjects->Clear();
  // Without a page, as when the script is shown, the object list stays empty.
  if (!FPage || !FReport) return;
  for (TrptComponent* obj : FPage->AllObjects()) FObjects->Add(obj);
  FObjects->Add(FReport);
  FObjects->Add(FPage);
  if (resetSelection) FSelectedObjects->Add(FPage);
}

TrptPage* TrptDesignerDocument::PageAt(int index) const {
  if (!FReport || index == -1 || FReport->PagesCount() == 0) return nullptr;
  if (index == -2) {
    for (int i = 0; i < FReport->PagesCount(); ++i)
      if (!dynamic_cast<TrptDataPage*>(FReport->Pages(i)))
        return dynamic_cast<TrptPage*>(FReport->Pages(i));
    return nullptr;
  }
  // With three pages, 2 gives the last one, while 3 or -7 falls back to page 0. The count check at
  // the top guarantees that page 0 exists.
  return dynamic_cast<TrptPage*>(
      FReport->Pages(index >= 0 && index < FReport->PagesCount() ? index : 0));
}

void TrptDesignerDocument::EnsurePages() {
  if (!FReport) return;
  if (FReport->PagesCount() == 0) {
    // Constructing a page with the report as its owner is what puts it there. The data page is
    // made first, so it gets index 0, which MovePage relies on.
    auto* data = new TrptDataPage(FReport);
    data->SetName(QStringLiteral("Data"));
    TrptReportPage* page =
        FReport->DotMatrixReport() ? new TrptDMPPage(FReport) : new TrptReportPage(FReport);
    page->SetDefaults();
    page->SetName(QStringLiteral("Page1"));
  }
  if (!FPageOnly) FReport->CheckDataPage();
}

void TrptDesignerDocument::SetModified(bool value) {
  FModified = value;
  // Passing false clears the document's flag alone; the report's own flag stays as it was.
  if (value && FReport) FReport->SetModified(true);
}

bool TrptDesignerDocument::Allows(TrptDesignerRestriction op) {
  TrptDesigner* comp = rptDesignerComp();
  // Without a settings component nothing is restricted.
  return !comp || comp->CheckOp(op);
}

// ---------------------------------------------------------- edit commands --

bool TrptDesignerDocument::Group() {
  if (!FPage || !FirstSelectedObject()) return false;
  std::vector<TrptComponent*> chosen;
  for (int i = 0; i < FSelectedObjects->Count(); ++i)
    if (auto* c = dynamic_cast<TrptComponent*>(FSelectedObjects->Items(i))) chosen.push_back(c);
  // The old numbers are cleared before the search, so a number held just by the selected objects
  // counts as free and can be taken again.
  for (TrptComponent* c : chosen) c->SetGroupIndex(0);
  auto used = [this](int group) {
    for (int j = 0; j < FObjects->Count(); ++j) {
      auto* c = dynamic_cast<TrptComponent*>(FObjects->Items(j));
      if (c && c->GroupIndex() == group) return true;
    }
    return false;
  };
  // Zero means no group, so the search starts at 1. If other objects hold 1 and 3, the selection
  // gets 2.
  int group = 1;
  while (used(group)) ++group;
  for (TrptComponent* c : chosen) c->SetGroupIndex(group);
  return true;
}

bool TrptDesignerDocument::Ungroup() {
  if (!FPage || !FirstSelectedObject()) return false;
  for (int i = 0; i < FSelectedObjects->Count(); ++i)
    if (auto* c = dynamic_cast<TrptComponent*>(FSelectedObjects->Items(i))) c->SetGroupIndex(0);
  return true;
}

bool TrptDesignerDocument::ChangeZOrder(bool toFront) {
  if (!FPage) return false;
  std::vector<TrptComponent*> chosen;
  for (int i = 0; i < FSelectedObjects->Count(); ++i)
    if (TrptComponent* c = DesignedObjectOf(FSelectedObjects->Items(i)))
      if (c->Parent() && !c->Restrictions().Contains(rfDontMove)) chosen.push_back(c);
  if (chosen.empty()) return false;
  // Objects move one by one in selection order, and the position is looked up afresh because
  // earlier moves shift the siblings. With A, B, C, D and A then C chosen, bringing to front gives
  // B, C, D, A and then B, D, A, C.
  for (TrptComponent* c : chosen) {
    TrptObjectsNotifyList& siblings = c->Parent()->Objects();
    const int at = siblings.IndexOf(c);
    siblings.Move(at, toFront ? siblings.Count() - 1 : 0);
  }
  return true;
}

bool TrptDesignerDocument::SelectAll() {
  if (!FPage) return false;
  // The page is the default container; a single selected band, or the band directly holding the
  // single selected object, replaces it.
  TrptComponent* container = FPage;
  if (FSelectedObjects->Count() == 1)
    if (TrptComponent* only = DesignedObjectOf(FSelectedObjects->Items(0))) {
      if (dynamic_cast<TrptBand*>(only))
        container = only;
      else if (dynamic_cast<TrptBand*>(only->Parent()))
        container = only->Parent();
    }
  // Checked before the selection is cleared, so an empty container leaves the selection alone.
  if (container->Objects().Count() == 0) return false;
  FSelectedObjects->Clear();
  for (TrptComponent* c : container->Objects().List()) FSelectedObjects->Add(c);
  return true;
}

bool TrptDesignerDocument::SelectSameType(bool onPage) {
  if (!FPage || FSelectedObjects->Count() != 1) return false;
  TrptComponent* only = DesignedObjectOf(FSelectedObjects->Items(0));
  if (!only) return false;
  TrptComponent* scope = onPage ? FPage : only->Parent();
  if (!scope) return false;
  // Compared for equality below, so objects of a derived class are not picked up.
  const rtl::TClassInfo* cls = only->ClassType();
  FSelectedObjects->Clear();
  for (TrptComponent* c : scope->AllObjects())
    if (c->ClassType() == cls) FSelectedObjects->Add(c);
  return true;
}

// ------------------------------------------------------------------ pages --

TrptReportPage* TrptDesignerDocument::AddReportPage() {
  // The page is left for the caller to show, which lets AddSubreportPage set it up before
  // ReloadPages runs. A refusal returns before the host is locked.
  if (!FReport || !Allows(drDontCreatePage)) return nullptr;
  FHost.Lock();
  TrptReportPage* page =
      FReport->DotMatrixReport() ? new TrptDMPPage(FReport) : new TrptReportPage(FReport);
  page->CreateUniqueName();
  page->SetDefaults();
  return page;
}

TrptReportPage* TrptDesignerDocument::NewPage() {
  TrptReportPage* page = AddReportPage();
  if (page) FHost.ReloadPages(FReport->PagesCount() - 1);
  return page;
}

TrptDialogPage* TrptDesignerDocument::NewDialogPage() {
  if (!FReport || !Allows(drDontCreatePage)) return nullptr;
  FHost.Lock();
  auto* page = new TrptDialogPage(FReport);
  page->CreateUniqueName();
  page->SetBounds(265, 150, 300, 200);
  if (TrptDesigner* comp = rptDesignerComp()) page->SetFont(comp->DefaultFont());
  FHost.ReloadPages(FReport->PagesCount() - 1);
  return page;
}

TrptReportPage* TrptDesignerDocument::AddSubreportPage(TrptSubreport* sub, TrptReportPage* holder) {
  TrptReportPage* page = AddReportPage();
  if (!page) return nullptr;
  // The last page, printed on the paper of the page the subreport is on,
  // with its margins and columns.
  if (holder) {
    // Without a holder the page keeps what SetDefaults gave it.
    page->SetOrientation(holder->Orientation());
    page->SetSizeAndDimensions(holder->PaperSize(), holder->PaperWidth(), holder->PaperHeight());
    page->SetLeftMargin(holder->LeftMargin());
    page->SetRightMargin(holder->RightMargin());
    page->SetTopMargin(holder->TopMargin());
    page->SetBottomMargin(holder->BottomMargin());
    page->Bin = holder->Bin;
    page->BinOtherPages = holder->BinOtherPages;
    page->SetColumns(holder->Columns());
    page->SetColumnWidth(holder->ColumnWidth());
    page->SetColumnPositions(holder->ColumnPositions());
    page->PrintOnPreviousPage = holder->PrintOnPreviousPage;
    page->MirrorMargins = holder->MirrorMargins;
    page->EndlessWidth = holder->EndlessWidth;
    page->EndlessHeight = holder->EndlessHeight;
    page->LargeDesignHeight = holder->LargeDesignHeight;
    page->Duplex = holder->Duplex;
  }
  // The link is set before the reload, so the pages are shown again with the subreport already
  // tied to its page. `sub` must not be null.
  sub->SetSubPage(page);
  FHost.ReloadPages(FReport->PagesCount() - 1);
  return page;
}

bool TrptDesignerDocument::CanDeletePage() const {
  // The data page counts too: with Data and two other pages the count is 3 and one may go, with
  // Data and one other it is 2 and the deletion is refused.
  return FReport && FPage && FReport->PagesCount() > 2 && !dynamic_cast<TrptDataPage*>(FPage) &&
         Allows(drDontDeletePage) && !FPage->IsAncestor();
}

bool TrptDesignerDocument::DeletePage() {
  if (!CanDeletePage()) return false;
  TrptPage* page = FPage;
  FHost.Lock();
  // Cleared before the page is destroyed, so the document does not keep a pointer to a deleted
  // page.
  FPage = nullptr;
  // The subreport object printing the page goes with it.
  if (dynamic_cast<TrptReportPage*>(page))
    for (TrptComponent* obj : FReport->AllObjects())
      if (auto* sub = dynamic_cast<TrptSubreport*>(obj); sub && sub->SubPage() == page) {
        delete sub;
        // The loop must end here, since the collection being walked may still hold the object just
        // deleted.
        break;
      }
  delete page;
  FHost.ReloadPages(-2);
  return true;
}

bool TrptDesignerDocument::MovePage(int source, int target) {
  if (!FReport || FPageOnly || source < 1 || target < 1 || source == target) return false;
  if (source >= FReport->PagesCount() || target >= FReport->PagesCount()) return false;
  // Page indexes are used directly as positions in the report's Objects(), so the two numberings
  // must agree. With Data, P1, P2, P3, moving 1 to 3 gives Data, P2, P3, P1.
  FReport->Objects().Move(source, target);
  return true;
}

// ------------------------------------------------------------ the history --

TrptComponent* TrptDesignerDocument::SnapshotTarget() const {
  if (FPageOnly) return FPage;
  return FReport;
}

void TrptDesignerDocument::ResetHistory() {
  FPictureCache->Clear();
  if (FReport)
    for (TrptComponent* obj : FReport->AllObjects())
      if (auto* view = dynamic_cast<TrptPictureView*>(obj)) FPictureCache->AddPicture(view);
  // The undo count is now 0. A RecordChange has to store the starting state before the first edit,
  // or there is nothing for Undo to return to.
  FUndoBuffer->ClearUndo();
}

void TrptDesignerDocument::RecordChange() {
  // The host may edit the script in a list of its own, so its text is copied into the report
  // before the snapshot is taken. When both are the same list there is nothing to copy.
  if (FReport)
    if (rtl::TStrings* code = FHost.Code(); code && code != FReport->ScriptText())
      FReport->ScriptText()->Assign(*code);
  if (TrptComponent* target = SnapshotTarget()) FUndoBuffer->AddUndo(target);
  // A new change starts from the present state, so the steps undone earlier no longer follow from
  // it.
  FUndoBuffer->ClearRedo();
}

void TrptDesignerDocument::PictureChanged(TrptPictureView* view) {
  if (view) FPictureCache->AddPicture(view);
}

// Three snapshots give two undoable steps; an empty buffer would give -1, which is raised to 0.
int TrptDesignerDocument::UndoSteps() const { return std::max(FUndoBuffer->UndoCount() - 1, 0); }

int TrptDesignerDocument::RedoSteps() const { return FUndoBuffer->RedoCount(); }

void TrptDesignerDocument::ReplacePage(const std::function<void(TrptComponent* page)>& load) {
  TrptPage* old = FPage;
  if (!old || !FReport) return;
  // Kind, position and name are read while the old page still exists, because it is deleted before
  // its successor is made.
  const bool dotMatrix = dynamic_cast<TrptDMPPage*>(old) != nullptr;
  const int index = FReport->Objects().IndexOf(old);
  // A snapshot of a page holds everything but the page's own name.
  const String name = old->Name();
  FPage = nullptr;
  delete old;
  TrptPage* page = dotMatrix ? static_cast<TrptPage*>(new TrptDMPPage(FReport))
                             : static_cast<TrptPage*>(new TrptReportPage(FReport));
  page->SetName(name);
  FPage = page;
  const int at = FReport->Objects().IndexOf(page);
  // The new page joins at the end, so it is moved back to the old page's position before `load`
  // fills it.
  if (index >= 0 && at != index) FReport->Objects().Move(at, index);
  load(page);
}

bool TrptDesignerDocument::Undo() {
  if (!FPage || !FReport || FUndoBuffer->UndoCount() < 2) return false;
  FHost.Lock();
  rtl::TStrings* code = FHost.Code();
  // Script text still in the editor goes into the report first, so the redo step taken below
  // includes it.
  if (code && code != FReport->ScriptText()) FReport->ScriptText()->Assign(*code);
  int index = 1;
  if (FPageOnly) {
    FUndoBuffer->AddRedo(FPage);
    ReplacePage([this](TrptComponent* page) { FUndoBuffer->GetUndo(page); });
    index = FReport->Objects().IndexOf(FPage);
  } else {
    // Read before the snapshot is loaded, because that may replace the report's pages and leave
    // FPage pointing at none of them. The page-only branch asks afterwards, when ReplacePage has
    // set FPage to the new page.
    index = FReport->Objects().IndexOf(FPage);
    FUndoBuffer->AddRedo(FReport);
    FUndoBuffer->GetUndo(FReport);
    if (code && code != FReport->ScriptText()) code->Assign(*FReport->ScriptText());
  }
  FHost.ReloadPages(index);
  return true;
}

bool TrptDesignerDocument::Redo() {
  if (!FPage || !FReport || FUndoBuffer->RedoCount() == 0) return false;
  FHost.Lock();
  int index = 1;
  if (FPageOnly) {
    ReplacePage([this](TrptComponent* page) {
      FUndoBuffer->GetRedo(page);
      // The state just restored goes back on the undo buffer, so that its newest step again
      // matches the current state.
      FUndoBuffer->AddUndo(page);
    });
    index = FReport->Objects().IndexOf(FPage);
  } else {
    index = FReport->Objects().IndexOf(FPage);
    FUndoBuffer->GetRedo(FReport);
    FUndoBuffer->AddUndo(FReport);
    rtl::TStrings* code = FHost.Code();
    // The restored script is copied back to the editor's list, or the next RecordChange would
    // overwrite it with the old text.
    if (code && code != FReport->ScriptText()) code->Assign(*FReport->ScriptText());
  }
  FHost.ReloadPages(index);
  return true;
}

}  // namespace rpt
