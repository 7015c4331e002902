/*
 * Keeps a row of tabs in step with the report's pages: tab 0 stands for the code, and the page at
 * index i has tab i + 1. Reload rebuilds the row and selects the designer's page. A user's click
 * passes through TabChanging, which can refuse it and stores the scroll position of the tab being
 * left, and then TabChange, which gives the designer its new page. Dragging a tab past the
 * threshold ends in MoveTab, which reorders the document first and the row after it. Reload and
 * MoveTab disconnect the tab events while they work, so their own changes are not taken for the
 * user's.
 */
#include "report/designer/window/pagetabs.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "platform/rtl/stringlist.h"
#include "platform/ui/controls.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/tabset.h"
#include "report/designer/customdesigner.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/document/designerstrings.h"
#include "report/engine/report.h"
#include "report/model/datapage.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"

namespace rpt {

namespace {

// Tabs past this one keep no scroll position.
constexpr int kLastKeptTab = 254;

// Whether the designer's component (if any) allows the operation.
bool PageTabsAllow(TrptDesignerRestriction op) {
  // Without a designer component nothing is restricted.
  TrptDesigner* comp = rptDesignerComp();
  return !comp || comp->CheckOp(op);
}

}  // namespace

TrptPageTabs::TrptPageTabs(TrptCustomDesigner& designer, ui::TWinControl* parent,
                           ui::TScrollBox* scrollBox, ui::TPopupMenu* popup)
    : FDesigner(designer),
      FScrollBox(scrollBox),
      FPopup(popup),
      FPagePositions(std::make_unique<rtl::TStringList>()) {
  // Put and Get need an existing entry, so the list is filled in advance: indices 0 to 255, which
  // covers every tab that SavePagePosition may store.
  for (int i = 0; i <= kLastKeptTab + 1; ++i) FPagePositions->Add(String());
  FTabs = new ui::TTabSet(&designer);
  FTabs->SetName(QStringLiteral("FTabs"));
  FTabs->SetParent(parent);
  FTabs->SetAlign(ui::alTop);
  FTabs->SetShrinkToFit(true);
  FTabs->SetSoftTop(true);
  FTabs->SetTabPosition(ui::tpTop);
  FTabs->Font()->SetSize(8);
  // The font height may be negative, hence the absolute value: a height of -11 gives a row of 19
  // pixels. The parent panel then takes the same height.
  FTabs->SetHeight(std::abs(FTabs->Font()->Height()) + 8);
  if (parent) parent->SetHeight(FTabs->Height());
}

// The handlers capture this object, while the tab set is created with the designer as owner and is
// not deleted here. They must be gone before this object is.
TrptPageTabs::~TrptPageTabs() { ConnectTabEvents(false); }

// ------------------------------------------------------------- the tabs --

void TrptPageTabs::Reload(int index) {
  TrptReport* report = FDesigner.Report();
  if (!report) return;
  // Clearing and filling the row and setting its index must not run TabChanging or TabChange,
  // which would store a position or switch pages halfway through.
  ConnectTabEvents(false);
  rtl::TStrings* tabs = FTabs->Tabs();
  tabs->BeginUpdate();
  tabs->Clear();
  tabs->Add(rptDesignerStr("dsCode"));
  for (int i = 0; i < report->PagesCount(); ++i) tabs->Add(TabCaption(i));
  tabs->EndUpdate();
  FDesigner.SetPage(FDesigner.Document().PageAt(index));
  // The tab follows the page the designer holds after SetPage, not the index passed in.
  Select(FDesigner.Page());
  ConnectTabEvents(true);
}

void TrptPageTabs::Select(TrptPage* page) {
  TrptReport* report = FDesigner.Report();
  // A null page selects the code tab. So does a page not in the list: IndexOf gives -1, and -1 + 1
  // is 0.
  FTabs->SetTabIndex(page && report ? report->Objects().IndexOf(page) + 1 : 0);
}

// The first rule that fits wins: the name of the subreport that shows this page, the data page's
// text, a translated "Page" with the number from the name, the page's own name, and last its
// position. A page named "Page3" keeps the 3 wherever it stands, while a nameless page at index 3
// is shown with 4. The report must exist; Reload and CaptionTabs check that before they call.
String TrptPageTabs::TabCaption(int pageIndex) const {
  TrptReport* report = FDesigner.Report();
  TrptComponent* page = report->Pages(pageIndex);
  if (dynamic_cast<TrptReportPage*>(page))
    for (TrptComponent* obj : report->AllObjects())
      if (auto* sub = dynamic_cast<TrptSubreport*>(obj); sub && sub->SubPage() == page)
        return sub->Name();
  if (dynamic_cast<TrptDataPage*>(page)) return rptDesignerStr("dsData");
  // A page named as the designer names new pages ("Page1") is shown in the
  // language in force; the name templates and scripts use stays.
  static const QRegularExpression kPageName(QStringLiteral("^Page([0-9]+)$"));
  if (const QRegularExpressionMatch m = kPageName.match(page->Name()); m.hasMatch())
    return rptDesignerStr("dsPage") + m.captured(1);
  if (!page->Name().isEmpty()) return page->Name();
  return rptDesignerStr("dsPage") + String::number(pageIndex + 1);
}

void TrptPageTabs::CaptionTabs() {
  TrptReport* report = FDesigner.Report();
  rtl::TStrings* tabs = FTabs->Tabs();
  // Captions are replaced in place, which is right only while the row matches the report: three
  // pages need four tabs. Otherwise nothing is touched, and Reload has to rebuild the row.
  if (!report || tabs->Count() != report->PagesCount() + 1) return;
  tabs->Put(0, rptDesignerStr("dsCode"));
  for (int i = 0; i < report->PagesCount(); ++i) tabs->Put(i + 1, TabCaption(i));
}

void TrptPageTabs::MoveTab(int source, int target) {
  // Tab numbers are one above page indices, so dragging tab 3 to tab 1 calls MovePage(2, 0). If
  // the document refuses, the row stays as it was.
  if (!FDesigner.Document().MovePage(source - 1, target - 1)) return;
  ConnectTabEvents(false);
  FTabs->Tabs()->Move(source, target);
  FTabs->SetTabIndex(target);
  ConnectTabEvents(true);
  FDesigner.SetModified(true);
}

// ------------------------------------------------------------- tab events --

void TrptPageTabs::ConnectTabEvents(bool connect) {
  // Connecting and disconnecting handle the same five events; a handler added to one half belongs
  // in the other too, as the destructor relies on this to drop them all.
  if (!connect) {
    FTabs->OnChange = nullptr;
    FTabs->OnClick = nullptr;
    FTabs->OnMouseDown = nullptr;
    FTabs->OnMouseMove = nullptr;
    FTabs->OnMouseUp = nullptr;
    return;
  }
  FTabs->OnChange = [this](rtl::TObject*, int newTab, bool& allow) { TabChanging(newTab, allow); };
  FTabs->OnClick = [this](rtl::TObject*) { TabChange(); };
  FTabs->OnMouseDown = [this](rtl::TObject*, ui::TMouseButton button, ui::TShiftState, int x,
                              int y) { TabMouseDown(button == ui::mbRight, x, y); };
  FTabs->OnMouseMove = [this](rtl::TObject*, ui::TShiftState, int x, int y) { TabMouseMove(x, y); };
  FTabs->OnMouseUp = [this](rtl::TObject*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    TabMouseUp(button == ui::mbRight, x, y);
  };
}

void TrptPageTabs::TabChanging(int, bool& allowChange) {
  // An OnLeaving that is not set counts as consent; one that returns false keeps the user on the
  // current tab.
  if (FDesigner.IsPreviewDesigner() || (OnLeaving && !OnLeaving())) {
    allowChange = false;
    return;
  }
  // SavePagePosition files the position under the current tab index, so it has to run here, before
  // the row moves on to the new tab.
  SavePagePosition();
}

void TrptPageTabs::TabChange() {
  TrptReport* report = FDesigner.Report();
  int tab = FTabs->TabIndex();
  // The two tests build on each other: with both script and datasets barred, a click on tab 0 goes
  // to 1 and from there to 2. The order matters, since the second test must see the result of the
  // first.
  if (tab == 0 && !PageTabsAllow(drDontEditReportScript)) tab = 1;
  if (tab == 1 && !PageTabsAllow(drDontEditInternalDatasets)) tab = 2;
  if (!report) return;
  // Tabs run up to the page count, so this keeps the index tab - 1 within the report's pages.
  tab = std::min(tab, report->PagesCount());
  FDesigner.SetPage(tab == 0 ? nullptr : dynamic_cast<TrptPage*>(report->Pages(tab - 1)));
  // The page shown may differ from the tab clicked, so the row is set to the page the designer now
  // has.
  Select(FDesigner.Page());
}

void TrptPageTabs::PopupTabMenu(int x, int y) {
  if (!FPopup) return;
  // The mouse position is relative to the tab row, while the menu is opened at screen coordinates.
  const gfx::TPoint at = FTabs->ClientToScreen({x, y});
  FPopup->Popup(at.X, at.Y);
}

void TrptPageTabs::TabMouseDown(bool rightButton, int x, int y) {
  if (rightButton) {
    PopupTabMenu(x, y);
    return;
  }
  // The tab pressed becomes the current one and is the one dragged; a
  // click without a move past the drag threshold only chooses it.
  FTabDragging = true;
  FTabDragMoved = false;
  FTabDragStart = gfx::TPoint{x, y};
  FTabDragSource = FTabs->ItemAtPos(x, y);
}

void TrptPageTabs::TabMouseMove(int x, int y) {
  // Once past the threshold the drag stays one, even if the pointer returns to its start. Either
  // direction is enough: with a threshold of 5, a move of 3 across and 5 up counts.
  if (!FTabDragging || FTabDragMoved) return;
  const int threshold = ui::TDragManager::Instance().DragThreshold();
  FTabDragMoved =
      std::abs(x - FTabDragStart.X) >= threshold || std::abs(y - FTabDragStart.Y) >= threshold;
}

void TrptPageTabs::TabMouseUp(bool rightButton, int x, int y) {
  // The drag state is read before it is cleared, and cleared before any return, so a released
  // button leaves no drag behind.
  const bool dragging = FTabDragging && FTabDragMoved;
  FTabDragging = false;
  if (rightButton) {
    PopupTabMenu(x, y);
    return;
  }
  if (!dragging) return;
  const int target = FTabs->ItemAtPos(x, y);
  // A drop beside the tabs gives a negative index and a drop on the tab's own place changes
  // nothing, so neither reaches MoveTab.
  if (target >= 0 && target != FTabDragSource) MoveTab(FTabDragSource, target);
}

// ------------------------------------------------------ scroll positions --

void TrptPageTabs::SavePagePosition() {
  const int tab = FTabs->TabIndex();
  // The code tab and tabs above 254 are skipped. RestorePagePosition must keep the same limits.
  if (!FScrollBox || tab < 1 || tab > kLastKeptTab) return;
  // Horizontal comes first, so a view scrolled 120 across and 340 down is kept as "120:340".
  FPagePositions->Put(tab, String::number(FScrollBox->HorzPosition()) + QLatin1Char(':') +
                               String::number(FScrollBox->VertPosition()));
}

void TrptPageTabs::RestorePagePosition() {
  const int tab = FTabs->TabIndex();
  if (!FScrollBox || tab < 1 || tab > kLastKeptTab) return;
  // An entry that does not split into exactly two parts, as for a tab never left before, scrolls
  // to the top left corner. The current tab index picks the entry, so the new tab must be selected
  // before this is called.
  const QStringList parts = FPagePositions->Get(tab).split(QLatin1Char(':'));
  const int horz = parts.size() == 2 ? parts[0].toInt() : 0;
  const int vert = parts.size() == 2 ? parts[1].toInt() : 0;
  FScrollBox->SetVertPosition(vert);
  FScrollBox->SetHorzPosition(horz);
}

}  // namespace rpt
