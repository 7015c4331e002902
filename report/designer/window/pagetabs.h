// The designer's page tab strip above its work area: tab 0 is the code
// page, tab i the report's page i - 1. It names the tabs from the report
// (a subreport's page by its subreport, the data page and pages named as
// the designer names new ones in the language in force), shows the page of
// the tab the user picks (moving on past the code and data tabs where the
// designer's component keeps them), moves a page with its tab dragged onto
// another, opens the tab menu on a right click, and keeps the scroll
// position of each tab.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/types.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

class TrptCustomDesigner;

class TrptPageTabs {
 public:
  // The strip, owned by `designer` and aligned to the top of `parent`, over
  // the designer's report; `scrollBox` is the work area whose positions the
  // tabs keep, `popup` the menu of a right click (either may be nullptr).
  TrptPageTabs(TrptCustomDesigner& designer, ui::TWinControl* parent, ui::TScrollBox* scrollBox,
               ui::TPopupMenu* popup);
  // The strip lets go of its handlers here (it is freed with its owner).
  ~TrptPageTabs();
  TrptPageTabs(const TrptPageTabs&) = delete;
  TrptPageTabs& operator=(const TrptPageTabs&) = delete;

  ui::TTabSet* Strip() const { return FTabs; }

  // Asked before the user's pick is shown: false keeps the current tab.
  // The designer's own checks (a preview designer keeps its page) come
  // first.
  std::function<bool()> OnLeaving;

  // The tabs again from the report's pages, then the page of `index` shown
  // as the designer's document picks it (-1 the code page, -2 the first
  // page that holds no data).
  void Reload(int index);
  // The tab of `page` (nullptr: the code page) current, without its events.
  void Select(TrptPage* page);
  // The tab caption of the report's page `pageIndex`.
  String TabCaption(int pageIndex) const;
  // The tabs' captions again, in the language in force.
  void CaptionTabs();
  // Moves the tab `source` to the place of tab `target` (both 2 or
  // higher), and the page with it; the designer is told of the change.
  void MoveTab(int source, int target);

  // The scroll positions of the tabs ("horizontal:vertical").
  rtl::TStringList* PagePositions() const { return FPagePositions.get(); }
  void SavePagePosition();
  void RestorePagePosition();

 private:
  void ConnectTabEvents(bool connect);
  void TabChanging(int newTab, bool& allowChange);
  void TabChange();
  void PopupTabMenu(int x, int y);
  void TabMouseDown(bool rightButton, int x, int y);
  void TabMouseMove(int x, int y);
  void TabMouseUp(bool rightButton, int x, int y);

  TrptCustomDesigner& FDesigner;
  ui::TTabSet* FTabs = nullptr;
  ui::TScrollBox* FScrollBox = nullptr;
  ui::TPopupMenu* FPopup = nullptr;
  std::unique_ptr<rtl::TStringList> FPagePositions;
  // A press on a tab, and whether the mouse has moved past the drag
  // threshold since.
  bool FTabDragging = false;
  bool FTabDragMoved = false;
  gfx::TPoint FTabDragStart;
  int FTabDragSource = -1;
};

}  // namespace rpt
