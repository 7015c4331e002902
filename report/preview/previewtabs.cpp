/*
 * Keeps the tabs of a preview and moves zoom, scroll and page between the preview and the tab
 * shown. SetCurrentTab saves the preview's state into the tab being left and hands the new one to
 * ShowTab; AddTab just appends and leaves the current tab as it is. Removal goes through
 * DeleteTab, which decides whether the report is freed, while ForgetReport serves reports
 * destroyed elsewhere.
 */
#include "report/preview/previewtabs.h"

#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/preview/preview.h"
#include "report/preview/workspace.h"

namespace rpt {

TrptPreviewTabs::TrptPreviewTabs(TrptPreview* preview) : FPreview(preview) {}

TrptPreviewTabs::~TrptPreviewTabs() { ClearItems(); }

TrptPreviewTabItem* TrptPreviewTabs::AddTab(TrptReport* report, const String& detailPage,
                                            const String& tabName, bool freeObjects) {
  auto item = std::make_unique<TrptPreviewTabItem>();
  item->Name = tabName;
  item->Report = report;
  item->PreviewPages = report ? report->PreviewPages() : nullptr;
  item->DetailPage = detailPage;
  item->Zoom = FPreview->Zoom();
  item->ZoomMode = FPreview->ZoomMode();
  item->PageNo = 1;
  item->FreeObjects = freeObjects;
  // Told when the report goes, whichever tab is shown then.
  if (report) report->FreeNotification(FPreview);
  // The returned pointer stays valid while the vector grows, since the items live on the heap.
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

void TrptPreviewTabs::DeleteTab(int index) {
  if (index < 0 || index >= Count()) return;
  // Out of the list first, so the IndexOf below finds just the other tabs that show this report.
  std::unique_ptr<TrptPreviewTabItem> item = std::move(FItems[size_t(index)]);
  FItems.erase(FItems.begin() + index);
  if (FCurTab >= Count()) FCurTab = std::max(0, Count() - 1);
  if (!item->Report) return;
  if (item->Report->Preview() == FPreview && FPreview->Report() != item->Report)
    item->Report->SetPreview(nullptr);
  // A report the tab owns goes with it, unless it is the first tab's or
  // another tab shows it.
  if (item->FreeObjects && index > 0 && IndexOf(item->Report) < 0) {
    if (item->Report->Preview() == FPreview) item->Report->SetPreview(nullptr);
    delete item->Report;
  }
}

void TrptPreviewTabs::SetCurrentTab(int index) {
  if (index < 0 || index >= Count()) return;
  if (FCurTab >= 0 && FCurTab < Count()) {
    TrptPreviewTabItem& leaving = *FItems[size_t(FCurTab)];
    leaving.Zoom = FPreview->Zoom();
    leaving.ZoomMode = FPreview->ZoomMode();
    leaving.Left = FPreview->Workspace()->HorzPosition();
    leaving.Top = FPreview->Workspace()->VertPosition();
    leaving.ThumbTop = FPreview->Thumbnail()->VertPosition();
    leaving.PageNo = FPreview->PageNo();
  }
  FCurTab = index;
  FPreview->ShowTab(*FItems[size_t(index)]);
}

// Runs from the last tab down, so the first tab is still at index 0 when its turn comes and its
// report is kept; from the front, later tabs would move to index 0 and leave reports they own
// alive.
void TrptPreviewTabs::ClearItems() {
  while (Count() > 0) DeleteTab(Count() - 1);
}

void TrptPreviewTabs::ForgetReport(const rtl::TComponent* report) {
  for (auto& item : FItems)
    if (item->Report && static_cast<const rtl::TComponent*>(item->Report) == report) {
      // Without the pointer DeleteTab returns early and cannot delete the report a second time.
      item->Report = nullptr;
      item->PreviewPages = nullptr;
      item->FreeObjects = false;
    }
}

int TrptPreviewTabs::IndexOf(const TrptReport* report, bool samePages) const {
  for (int i = 0; i < Count(); ++i) {
    const TrptPreviewTabItem& item = *FItems[size_t(i)];
    // With samePages `report` must not be null, since its pages are read.
    if (item.Report == report && (!samePages || item.PreviewPages == report->PreviewPages()))
      return i;
  }
  return -1;
}

int TrptPreviewTabs::IndexOf(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->Name == name) return i;
  return -1;
}

}  // namespace rpt
