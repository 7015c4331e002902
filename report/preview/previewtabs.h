// The reports a preview shows side by side in tabs: the first tab is the
// report the preview was opened for; later ones hold other reports or
// detail pages of the same report. Each tab keeps its own zoom, position
// and page while another is shown.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "report/model/options.h"

namespace rpt {

class TrptCustomPreviewPages;
class TrptPreview;
class TrptReport;

struct TrptPreviewTabItem {
  String Name;
  int Top = 0;
  int Left = 0;
  int PageNo = 0;
  int ThumbTop = 0;
  TrptReport* Report = nullptr;
  TrptCustomPreviewPages* PreviewPages = nullptr;
  // The page prepared in this tab (drill-down detail tabs); empty for a
  // whole report.
  String DetailPage;
  Extended Zoom = 1;
  TrptZoomMode ZoomMode = zmDefault;
  // The tab owns its report (or, for the report of another tab, nothing).
  bool FreeObjects = false;
};

class TrptPreviewTabs {
 public:
  explicit TrptPreviewTabs(TrptPreview* preview);
  ~TrptPreviewTabs();

  TrptPreviewTabItem* AddTab(TrptReport* report, const String& detailPage, const String& tabName,
                             bool freeObjects);
  // Removes the tab; an owned report no other tab shows is freed.
  void DeleteTab(int index);
  // Keeps the state of the tab being left and shows tab `index`.
  void SetCurrentTab(int index);
  void ClearItems();
  // A report that is being destroyed: no tab refers to it or its pages any
  // more.
  void ForgetReport(const rtl::TComponent* report);
  int Count() const { return int(FItems.size()); }
  TrptPreviewTabItem* GetItems(int index) const { return FItems.at(size_t(index)).get(); }
  int CurTab() const { return FCurTab; }
  // The first tab showing `report` (with its current pages when
  // `samePages`); -1 when none.
  int IndexOf(const TrptReport* report, bool samePages = false) const;
  int IndexOf(const String& name) const;

 private:
  TrptPreview* FPreview;
  std::vector<std::unique_ptr<TrptPreviewTabItem>> FItems;
  int FCurTab = 0;
};

}  // namespace rpt
