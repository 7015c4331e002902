/*
 * Shows the prepared pages of a report in a main workspace, with an outline or thumbnails at its
 * side, a tab strip and a message panel. Init links a report to its pages, the progress calls feed
 * the view during a run, and UpdatePages rebuilds zoom, page lists and scroll ranges from the
 * pages. Both workspaces follow the page number FPageNo kept here. Tabs store their own report,
 * pages and view position, which ShowTab brings back. FLocked, FRunning and FRefreshing decide
 * which of these paths may change the view at a given moment.
 */
#include "report/preview/preview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/runlimits.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "report/engine/enginebases.h"
#include "report/model/iotransport.h"
#include "report/model/messageboxes.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/preview/pagesettings.h"
#include "report/preview/previewform.h"
#include "report/preview/previewtabs.h"
#include "report/preview/workspace.h"
#include "report/widgets/searchdialog.h"

namespace rpt {

namespace {

// Lower bound for a zoom given as a number. The fitting modes compute theirs in UpdatePages and
// may go below it.
constexpr Extended kMinZoom = 0.25L;
constexpr Extended kThumbnailZoom = 0.1L;

int ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// Milliseconds since the first call, so only the difference between two results has a meaning.
qint64 Ticks() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

String PreparedReportFilter() {
  return rptGetStr(QStringLiteral("clRP3files")) + QStringLiteral(" (*.rp3)|*.rp3");
}

}  // namespace

RTL_CLASS_INFO(TrptPreview, TrptCustomPreview)
void TrptPreview::DescribeClass(rtl::TClassBuilder<TrptPreview>&) {}

TrptPreview::TrptPreview(rtl::TComponent* owner) : TrptCustomPreview(owner) {
  FOutlinePopup = new ui::TPopupMenu(this);
  auto addMenu = [this](const char* caption, int image, bool expand) {
    auto* item = new ui::TMenuItem(FOutlinePopup);
    item->SetCaption(rptGetStr(QString::fromLatin1(caption)));
    item->SetImageIndex(image);
    // The tree is looked up when the item is clicked, which is why the menu can be built before
    // it. Only root nodes are acted on, since the true argument carries the call to the levels
    // below.
    item->SetOnClick([this, expand](rtl::TObject*) {
      for (int i = 0; i < FOutline->Items()->Count(); ++i) {
        ui::TTreeNode* node = FOutline->Items()->Item(i);
        if (node->Parent()) continue;
        if (expand)
          node->Expand(true);
        else
          node->Collapse(true);
      }
    });
    FOutlinePopup->Items()->Add(item);
  };
  addMenu("600", 13, false);
  addMenu("601", 14, true);

  FTabPanel = new ui::TPanel(this);
  FTabPanel->SetParent(this);
  FTabPanel->SetAlign(ui::alTop);
  FTabPanel->SetHeight(22);
  FTabPanel->SetBevelOuter(ui::bvNone);
  FTabPanel->SetVisible(false);
  // A plain Qt widget inside the panel, which deletes it as its parent. It takes no part in the
  // controls' alignment, so UpdateTabStrip and Resize set its geometry by hand.
  FTabBar = new QTabBar(FTabPanel->Widget());
  FTabBar->setTabsClosable(true);
  FTabBar->setDrawBase(false);
  FTabBar->setExpanding(false);
  // Adding, removing or selecting a tab from code also raises this signal. FSwitchingTab keeps
  // those from switching reports while the bar and FTabItems differ for a moment, and Qt sends -1
  // when the bar becomes empty.
  QObject::connect(FTabBar, &QTabBar::currentChanged, FTabBar, [this](int index) {
    if (!FSwitchingTab && index >= 0) FTabItems->SetCurrentTab(index);
  });
  QObject::connect(FTabBar, &QTabBar::tabCloseRequested, FTabBar,
                   [this](int index) { RemoveTab(index); });
  FTabItems = std::make_unique<TrptPreviewTabs>(this);

  FOutline = new ui::TTreeView(this);
  FOutline->SetParent(this);
  FOutline->SetAlign(ui::alLeft);
  FOutline->SetWidth(120);
  FOutline->SetVisible(false);
  FOutline->SetHideSelection(false);
  FOutline->SetReadOnly(true);
  FOutline->SetPopupMenu(FOutlinePopup);
  FOutline->OnChange = [this](rtl::TObject* sender, ui::TTreeNode*) { OutlineClick(sender); };

  FThumbnail = new TrptPreviewWorkspace(this);
  FThumbnail->SetParent(this);
  FThumbnail->SetAlign(ui::alLeft);
  FThumbnail->SetWidth(120);
  FThumbnail->SetVisible(false);
  // Thumbnails keep this fixed zoom; changes of FZoom reach the main workspace only.
  FThumbnail->SetZoom(kThumbnailZoom);
  FThumbnail->SetIsThumbnail(true);
  FThumbnail->SetPreview(this);

  FSplitter = new ui::TSplitter(this);
  FSplitter->SetParent(this);
  FSplitter->SetAlign(ui::alLeft);
  FSplitter->SetWidth(4);
  FSplitter->SetVisible(false);
  // Moving the splitter changes the width of the workspace, on which the fitting zoom modes and
  // the page layout depend.
  FSplitter->OnMoved = [this](rtl::TObject*) { UpdatePages(); };

  FWorkspace = new TrptPreviewWorkspace(this);
  FWorkspace->SetParent(this);
  FWorkspace->SetAlign(ui::alClient);
  FWorkspace->SetPreview(this);

  FMessagePanel = new ui::TPanel(this);
  FMessagePanel->SetParent(this);
  FMessagePanel->SetVisible(false);
  FMessagePanel->SetBounds(0, 0, 260, 75);
  FMessageLabel = new ui::TLabel(this);
  FMessageLabel->SetParent(FMessagePanel);
  FMessageLabel->SetAutoSize(false);
  FMessageLabel->SetAlignment(ui::taCenter);
  FMessageLabel->SetBounds(4, 14, 252, 20);
  FCancelButton = new ui::TButton(this);
  FCancelButton->SetParent(FMessagePanel);
  FCancelButton->SetCaption(rptGetStr(QStringLiteral("clCancel")));
  FCancelButton->SetBounds(92, 42, 75, 25);
  FCancelButton->SetVisible(false);
  FCancelButton->OnClick = [this](rtl::TObject*) { Cancel(); };

  SetBounds(0, 0, 100, 100);
}

TrptPreview::~TrptPreview() {
  // Tabs that own their reports free them now, while the control stands.
  FTabItems->ClearItems();
}

// Null when the preview sits in a window of another kind, so callers test the result before they
// update buttons or status.
TrptPreviewForm* TrptPreview::Form() const { return dynamic_cast<TrptPreviewForm*>(FPreviewForm); }

void TrptPreview::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  // Worked out before the base call, because FReport may no longer name the leaving report after
  // it.
  const bool reportGone = operation == rtl::opRemove && component == FReport && component;
  TrptCustomPreview::Notification(component, operation);
  // Done for each component that goes, not only the current report, since a tab in the background
  // may refer to it.
  if (operation == rtl::opRemove && component) FTabItems->ForgetReport(component);
  if (!reportGone) return;
  FWorkspace->SetPreviewPages(nullptr);
  FThumbnail->SetPreviewPages(nullptr);
  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  FOutline->Items()->Clear();
  FRunning = false;
  Invalidate();
}

// --------------------------------------------------------- the report's calls

bool TrptPreview::Init(TrptReport* report, TrptCustomPreviewPages* pages) {
  // AttachPages sets this flag around its own call to the report. Going on here would reset the
  // page number and overwrite the first tab in the middle of a tab switch.
  if (FCalledFromPreview) return false;
  // With one tab per report, a second report does not replace the first: it gets its own tab, or
  // the tab it already has comes to the front.
  if (FInitialized && FEachReportInTab && report != FReport) {
    const String name = report ? QFileInfo(report->FileName()).fileName() : String();
    AddPreviewTabOrSwitch(report, name, name, false);
    return true;
  }
  if (FReport != report) {
    // The link to the report left stays: a tab may still show it.
    FReport = report;
    // Asks to be told when the report is destroyed; Notification then drops the links to it.
    if (FReport) FReport->FreeNotification(this);
  }
  FPreviewPages = pages;
  if (auto* form = dynamic_cast<ui::TCustomForm*>(Parent())) FPreviewForm = form;
  FWorkspace->SetPreviewPages(pages);
  FThumbnail->SetPreviewPages(pages);
  ResetFind();
  // The report's options apply only to the first Init, or the first after UnInit. Later runs keep
  // the zoom and panels the user has chosen since.
  if (!FInitialized && FReport) {
    const TrptPreviewOptions& o = *FReport->PreviewOptions();
    if (o.ZoomMode != zmDefault)
      FZoomMode = o.ZoomMode;
    else
      FZoom = std::max(kMinZoom, o.Zoom);
    SetOutlineWidth(o.OutlineWidth);
    // Each of the two setters hides the other panel when it turns its own on. If both options are
    // set, the thumbnails win because they come second.
    SetOutlineVisible(o.OutlineVisible);
    SetThumbnailVisible(o.ThumbnailVisible);
    if (UseRightToLeftAlignment() || o.RTLPreview) MirrorForRightToLeft();
  }
  if (!FInitialized) {
    FTabItems->ClearItems();
    String name = report && !report->FileName().isEmpty() ? QFileInfo(report->FileName()).fileName()
                  : report                                ? report->Name()
                                                          : String();
    if (name.isEmpty()) name = rptGetStr(QStringLiteral("100"));
    FTabItems->AddTab(report, String(), name, true);
    // The bar must list the same tabs in the same order as FTabItems, so leftovers go before the
    // single new tab is added.
    FSwitchingTab = true;
    while (FTabBar->count() > 0) FTabBar->removeTab(0);
    FTabBar->addTab(name);
    FSwitchingTab = false;
  } else if (FTabItems->Count() > 0) {
    // A further run belongs to the first tab, which takes over the new report and pages while the
    // other tabs stay.
    TrptPreviewTabItem* first = FTabItems->GetItems(0);
    first->Report = report;
    first->PreviewPages = pages;
  }
  FInitialized = true;
  UpdateTabStrip();
  UpdatePages();
  UpdateOutline();
  // Zero is no valid page, so SetPageNo(1) sees a change and both workspaces get PageChanged even
  // if page 1 was current before.
  FPageNo = 0;
  SetPageNo(1);
  return true;
}

// Right to left: the outline and thumbnails stand on the right (the preview
// window mirrors the control with everything else in it), the pages run
// from the right and the outline reads right to left.
void TrptPreview::MirrorForRightToLeft() {
  // FMirrored guards against a second flip, which would put the children back on the left.
  if (!FMirrored && !dynamic_cast<TrptPreviewForm*>(Parent())) FlipChildren(true);
  FMirrored = true;
  if (FReport) FReport->PreviewOptions()->RTLPreview = true;
  FWorkspace->SetRTLLanguage(true);
  FOutline->Widget()->setLayoutDirection(Qt::RightToLeft);
}

// ------------------------------------------------------------------- tabs --

void TrptPreview::AttachPages(TrptReport* report, TrptCustomPreviewPages* pages) {
  if (FReport != report) {
    // The link to the report left stays: a tab may still show it.
    FReport = report;
    if (FReport) FReport->FreeNotification(this);
  }
  FPreviewPages = pages;
  if (report) {
    // The report is pointed at the pages of the tab now shown, so that a refresh fills this tab
    // and not the one just left.
    report->SetPreviewPages(pages);
    // The report tells this preview again; that call is ours.
    FCalledFromPreview = true;
    report->SetPreview(this);
    FCalledFromPreview = false;
  }
  FWorkspace->SetPreviewPages(pages);
  FThumbnail->SetPreviewPages(pages);
  ResetFind();
}

// Restores a tab in a fixed order: report and pages, zoom, layout, then scroll positions. The
// positions belong to the layout at the tab's own zoom, so they can only be set after UpdatePages.
void TrptPreview::ShowTab(const TrptPreviewTabItem& tab) {
  AttachPages(tab.Report, tab.PreviewPages);
  // A tab stored with page 0 opens on page 1.
  FPageNo = tab.PageNo == 0 && PageCount() > 0 ? 1 : std::max(1, tab.PageNo);
  FZoom = tab.Zoom;
  FZoomMode = tab.ZoomMode;
  UpdatePages();
  // Holds the tab's page as current while the scroll positions are set, since scrolling could
  // otherwise choose another page. -1 ends the hold.
  FSavedPageNo = FPageNo;
  FWorkspace->SetHorzPosition(tab.Left);
  FWorkspace->SetVertPosition(tab.Top);
  FThumbnail->SetVertPosition(tab.ThumbTop);
  FSavedPageNo = -1;
  FWorkspace->SetPageNo(FPageNo);
  FThumbnail->SetPageNo(FPageNo);
  UpdateOutline();
  // Selecting the tab in the bar would call SetCurrentTab again from the signal handler; the flag
  // breaks that circle.
  FSwitchingTab = true;
  FTabBar->setCurrentIndex(FTabItems->CurTab());
  FSwitchingTab = false;
  if (OnPageChanged) OnPageChanged(this, FPageNo);
  if (TrptPreviewForm* form = Form()) {
    form->UpdateZoomText();
    form->UpdateButtons();
  }
}

// The first tab gets no visible close button, matching RemoveTab, which refuses index 0. The strip
// itself appears from two tabs on.
void TrptPreview::UpdateTabStrip() {
  for (int i = 0; i < FTabBar->count(); ++i)
    if (QWidget* close = FTabBar->tabButton(i, QTabBar::RightSide)) close->setVisible(i > 0);
  FTabBar->setGeometry(0, 0, std::max(1, Width()), 22);
  FTabPanel->SetVisible(FTabBar->count() >= 2);
}

void TrptPreview::AddPreviewTab(TrptReport* report, const String& tabName, const String& tabCaption,
                                bool freeObjects, const String& detailPage) {
  if (!report) return;
  // The item goes into FTabItems and the bar before it is selected, so that the last index is
  // valid in both when ShowTab looks it up.
  FTabItems->AddTab(report, detailPage, tabName, freeObjects);
  FSwitchingTab = true;
  FTabBar->addTab(tabCaption.isEmpty() ? tabName : tabCaption);
  FSwitchingTab = false;
  UpdateTabStrip();
  FTabItems->SetCurrentTab(FTabItems->Count() - 1);
}

void TrptPreview::AddPreviewTabOrSwitch(TrptReport* report, const String& tabName,
                                        const String& tabCaption, bool freeObjects,
                                        const String& detailPage) {
  // A report that already has a tab is brought to the front, so name, caption and ownership passed
  // in are then ignored.
  const int index = FTabItems->IndexOf(report, true);
  if (index >= 0) {
    FTabItems->SetCurrentTab(index);
    return;
  }
  String name = tabName;
  if (name.isEmpty() && report)
    name = report->FileName().isEmpty() ? report->Name() : QFileInfo(report->FileName()).fileName();
  AddPreviewTab(report, name, tabCaption, freeObjects, detailPage);
}

// Moves to the left neighbour before deleting, so that the view no longer shows the tab's report
// when the item goes. Removing tab 3 selects tab 2 first. Index 0 and indexes past the end are
// ignored.
void TrptPreview::RemoveTab(int tabIndex) {
  if (tabIndex <= 0 || tabIndex >= FTabItems->Count()) return;
  const int next = tabIndex - 1;
  FTabItems->SetCurrentTab(next);
  // The bar entry and the item are removed as a pair; a mismatch would make later clicks open the
  // wrong report.
  FSwitchingTab = true;
  FTabBar->removeTab(tabIndex);
  FSwitchingTab = false;
  FTabItems->DeleteTab(tabIndex);
  UpdateTabStrip();
  // The current tab's report shows in this preview again.
  FTabItems->SetCurrentTab(std::min(next, FTabItems->Count() - 1));
}

bool TrptPreview::HasTab(const String& tabName) const { return FTabItems->IndexOf(tabName) >= 0; }

bool TrptPreview::HasTab(const TrptReport* report) const { return FTabItems->IndexOf(report) >= 0; }

bool TrptPreview::HasVisibleTabs() const { return FTabItems->Count() >= 2; }

bool TrptPreview::SwitchToTab(const String& tabName) {
  const int index = FTabItems->IndexOf(tabName);
  if (index >= 0) FTabItems->SetCurrentTab(index);
  return index >= 0;
}

void TrptPreview::AddTab(std::unique_ptr<TrptReport> report, const String& name,
                         const String& caption) {
  // The tab owns the detail report from now on.
  AddPreviewTab(report.release(), name, caption, true);
}

void TrptPreview::AddTab(std::unique_ptr<TrptCustomPreviewPages> pages, const String& name,
                         const String& caption) {
  if (!FReport || !pages) return;
  // The plain pointer is taken before the move, after which `pages` is empty. FOwnedPages owns the
  // object and the tab only refers to it.
  TrptCustomPreviewPages* shown = pages.get();
  FOwnedPages.push_back(std::move(pages));
  // The tab shows the current report with these other pages. They are set on the item before it is
  // selected, because ShowTab attaches whatever the item holds.
  FTabItems->AddTab(FReport, String(), name, false)->PreviewPages = shown;
  FSwitchingTab = true;
  FTabBar->addTab(caption.isEmpty() ? name : caption);
  FSwitchingTab = false;
  UpdateTabStrip();
  FTabItems->SetCurrentTab(FTabItems->Count() - 1);
}

void TrptPreview::ShowHint(const String& hint, int x, int y) {
  if (hint.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // x and y are pixels within the main workspace, turned into screen coordinates for the tooltip.
  QToolTip::showText(FWorkspace->Widget()->mapToGlobal(QPoint(x, y)), hint, FWorkspace->Widget());
}

ui::TWinControl* TrptPreview::EditorsHost() {
  return FWorkspace ? static_cast<ui::TWinControl*>(FWorkspace) : this;
}

void TrptPreview::Repaint() {
  FWorkspace->Invalidate();
  FThumbnail->Invalidate();
}

void TrptPreview::SwitchToTab(const TrptReport* report) {
  const int index = FTabItems->IndexOf(report);
  if (index >= 0) FTabItems->SetCurrentTab(index);
}

// Goes from the last tab down and stops at one, because RemoveTab does nothing for the first tab
// and the loop would never end.
void TrptPreview::ClearAllTabs() {
  while (FTabItems->Count() > 1) RemoveTab(FTabItems->Count() - 1);
}

int TrptPreview::TabCount() const { return FTabItems->Count(); }

int TrptPreview::CurrentTab() const { return FTabItems->CurTab(); }

void TrptPreview::UnInit(TrptCustomPreviewPages* pages) {
  // A call for pages that are not the ones shown, such as those of another tab, leaves the view as
  // it is.
  if (pages != FPreviewPages) return;
  FPreviewPages = nullptr;
  FWorkspace->SetPreviewPages(nullptr);
  FThumbnail->SetPreviewPages(nullptr);
  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  FOutline->Items()->Clear();
  // Makes the next Init start over: options are applied again and the tab list is rebuilt.
  FInitialized = false;
  Invalidate();
}

// While locked, UpdatePages returns at once and neither zoom nor page lists change. The lock is a
// flag and not a counter, so one Unlock ends it however often Lock was called.
void TrptPreview::Lock() {
  FLocked = true;
  FWorkspace->SetLocked(true);
  FThumbnail->SetLocked(true);
}

void TrptPreview::Unlock() {
  HideMessage();
  // Must be cleared before UpdatePages below, which would otherwise return without laying out the
  // pages.
  FLocked = false;
  FWorkspace->SetLocked(false);
  FThumbnail->SetLocked(false);
  UpdatePages();
  FWorkspace->Invalidate();
  FThumbnail->Invalidate();
}

// Prepares the report again and puts the user back at the same zoom, page and scroll position.
// Ignored while a run is under way.
void TrptPreview::RefreshReport() {
  if (!FReport || FRunning) return;
  const int hpos = FWorkspace->HorzPosition(), vpos = FWorkspace->VertPosition();
  const int page = FPageNo;
  const Extended zoom = FZoom;
  const TrptZoomMode mode = FZoomMode;
  // Makes the progress handlers return early; they would otherwise empty the view and jump to page
  // 1.
  FRefreshing = true;
  Lock();
  try {
    // Null for the first tab, which always prepares the whole report.
    const TrptPreviewTabItem* tab =
        FTabItems->CurTab() > 0 ? FTabItems->GetItems(FTabItems->CurTab()) : nullptr;
    if (tab && !tab->DetailPage.isEmpty()) {
      // A detail tab prepares its page alone into its own pages.
      if (FPreviewPages) FPreviewPages->Clear();
      if (TrptComponent* page = FReport->FindObject(tab->DetailPage)) FReport->PreparePage(page);
    } else {
      FReport->PrepareReport(true);
    }
  } catch (...) {
    // A failed run must not leave the view locked, so the state is undone before the exception
    // goes on to the caller.
    FRefreshing = false;
    Unlock();
    throw;
  }
  FRefreshing = false;
  // Restored before Unlock, since Unlock lays out the pages with these values.
  FZoom = zoom;
  FZoomMode = mode;
  Unlock();
  // The new run may have fewer pages: page 9 becomes 5 when only five are left, and 1 when there
  // are none.
  FPageNo = std::clamp(page, 1, std::max(1, PageCount()));
  UpdateOutline();
  FWorkspace->SetHorzPosition(hpos);
  FWorkspace->SetVertPosition(vpos);
  FWorkspace->Invalidate();
}

void TrptPreview::InternalOnProgressStart(TrptReport*, TrptProgressType type) {
  if (type != ptRunning || FRefreshing) return;
  // The engine writes into the pages from now on: only the views start
  // afresh.
  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  UpdateScrollRanges();
  FOutline->Items()->Clear();
  FPageNo = 1;
  FWorkspace->SetPageNo(1);
  FWorkspace->Invalidate();
  FRunning = true;
  // Number of pages between two redraws, used until InternalOnProgress has timed the second page.
  FTick = 20;
  FProgressTick = Ticks();
  HideMessage();
  if (TrptPreviewForm* form = Form()) {
    form->SetCancelCaption(true);
    form->UpdateButtons();
    form->UpdateStatus();
  }
}

// `progress` is the number of the page just prepared, counted from 1. Each call also restarts the
// waiting time after which InternalOnScriptRunning shows its message.
void TrptPreview::InternalOnProgress(TrptReport* report, TrptProgressType type, int progress) {
  if (type != ptRunning || FRefreshing || !FPreviewPages) return;
  // A modal window asked to close while the pages are prepared: the run
  // stops first, and the window closes once it has.
  if (TrptPreviewForm* form = Form(); form && form->ModalResult() != ui::mrNone) Cancel();
  FProgressTick = Ticks();
  if (FMessagePanel->Visible()) HideMessage();
  TrptCustomEngine* engine = FPreviewPages->Engine;
  // With an engine that makes two passes, pages are added to the view only in the final one.
  // Without an engine they count as final.
  const bool finalPass = !engine || engine->FinalPass || !engine->DoublePass();
  // The first pages show as soon as they are prepared.
  if (finalPass && progress <= 50 && progress >= 1) {
    // Pages 1 to 50 join the workspace one at a time. Later ones appear when UpdatePages rebuilds
    // the list at the end of the run.
    const gfx::TPoint size = FPreviewPages->PageSize(progress - 1);
    FWorkspace->AddPage(size.X, size.Y);
    FWorkspace->CalcPageBounds(FWorkspace->LayoutWidth());
  }
  if (progress == 1) {
    FStartTick = Ticks();
    FPageNo = 1;
    FWorkspace->SetPageNo(1);
    UpdateScrollRanges();
    FWorkspace->Invalidate();
    if (TrptPreviewForm* form = Form()) form->SetCancelCaption(true);
  } else if (progress == 2) {
    const qint64 elapsed = Ticks() - FStartTick;
    // The time from page 1 to page 2 sets the redraw interval: 3 ms gives every 50th page, 7 ms
    // every 20th and 12 ms every 5th. Quick reports thus lose little time to drawing and slow ones
    // still show progress.
    FTick = elapsed <= 4 ? 50 : elapsed > 9 ? 5 : 20;
    FWorkspace->Invalidate();
  } else if (progress > 2 && progress % FTick == 0) {
    if (OnPageChanged) OnPageChanged(this, FPageNo);
    if (finalPass) UpdateScrollRanges();
    FWorkspace->Invalidate();
  }
  (void)report;
}

void TrptPreview::InternalOnProgressStop(TrptReport* report, TrptProgressType type) {
  if (type != ptRunning || FRefreshing) return;
  // Cleared before UpdatePages, which leaves the thumbnails empty while a run is on.
  FRunning = false;
  HideMessage();
  if (OnPageChanged) OnPageChanged(this, FPageNo);
  UpdatePages();
  UpdateOutline();
  // A run stopped on request before it kept a page says so where the pages
  // would be.
  if (report && report->Terminated() && PageCount() == 0)
    ShowMessage(rptGetStr(QStringLiteral("clReportStopped")));
  // Comes last, when the flags and pages are settled, so that a window asked to close during the
  // run can act on it.
  if (TrptPreviewForm* form = Form()) form->RunStopped();
}

namespace {
// How long a script runs without a new page before the preview says so.
constexpr qint64 kScriptMessageDelayMs = 500;
}  // namespace

void TrptPreview::InternalOnScriptRunning(TrptReport*) {
  if (!FRunning || FRefreshing) return;
  // As between pages: a modal window asked to close stops the run first.
  if (TrptPreviewForm* form = Form(); form && form->ModalResult() != ui::mrNone) Cancel();
  // Nothing to do if a message already stands or the last page came less than half a second ago.
  if (FMessagePanel->Visible() || Ticks() - FProgressTick < kScriptMessageDelayMs) return;
  ShowMessage(rptGetStr(QStringLiteral("prScript")));
  FCancelButton->SetCaption(rptGetStr(QStringLiteral("clCancel")));
  // ShowMessage leaves the button alone, so it is turned on here; HideMessage hides it again.
  FCancelButton->SetVisible(true);
}

// ------------------------------------------------------------------- pages --

int TrptPreview::PageCount() const { return FPreviewPages ? FPreviewPages->Count() : 0; }

// Clamps to the existing pages, or to 1 when there are none, so callers such as Next and Last need
// no range check. PageChanged goes out only for a new number, but scrolling and OnPageChanged
// happen each time.
void TrptPreview::SetPageNo(int value) {
  value = std::clamp(value, 1, std::max(1, PageCount()));
  const bool changed = value != FPageNo;
  FPageNo = value;
  FWorkspace->SetPageNo(value);
  FThumbnail->SetPageNo(value);
  if (changed) {
    FWorkspace->PageChanged();
    FThumbnail->PageChanged();
  }
  // Scrolling to the page keeps it current, also when it shares its row
  // with pages after it.
  const int saved = FSavedPageNo;
  FSavedPageNo = value;
  FWorkspace->ScrollToPage(value);
  if (FThumbnail->Visible()) FThumbnail->ScrollToPage(value);
  FSavedPageNo = saved;
  if (OnPageChanged) OnPageChanged(this, value);
}

void TrptPreview::First() { SetPageNo(1); }
void TrptPreview::Next() { SetPageNo(FPageNo + 1); }
void TrptPreview::Prior() { SetPageNo(FPageNo - 1); }
void TrptPreview::Last() { SetPageNo(PageCount()); }

void TrptPreview::AddPage() {
  if (FRunning || !FPreviewPages) return;
  // Pages are numbered from 1 in this class and from 0 in the pages object, hence the subtraction
  // here and in the other calls.
  FPreviewPages->AddEmptyPage(FPageNo - 1);
  UpdatePages();
}

void TrptPreview::DeletePage() {
  if (FRunning || !FPreviewPages || PageCount() == 0) return;
  FPreviewPages->DeletePage(FPageNo - 1);
  // After deleting the last page, the one before it becomes current: 5 of 5 turns into 4.
  if (FPageNo > PageCount()) FPageNo = std::max(1, PageCount());
  UpdatePages();
}

void TrptPreview::SetPosition(int pageN, int top) {
  FWorkspace->SetPosition(pageN, top);
  SetPageNo(pageN);
}

int TrptPreview::GetTopPosition() const { return FWorkspace->GetTopPosition(); }

// -------------------------------------------------------------------- zoom --

void TrptPreview::SetZoom(Extended value) {
  FZoom = std::max(kMinZoom, value);
  // Ends a fitting mode; otherwise UpdatePages would compute its own zoom over the value just set.
  FZoomMode = zmDefault;
  UpdatePages();
}

void TrptPreview::SetZoomMode(TrptZoomMode value) {
  FZoomMode = value;
  UpdatePages();
}

void TrptPreview::UpdateScrollRanges() {
  FWorkspace->SetScrollRanges();
  FThumbnail->SetScrollRanges();
}

// Rebuilds the view from the prepared pages: zoom, page lists, page bounds, scroll ranges, then
// the scroll to the current page. Each step uses the result of the one before, so the order has to
// stay. Does nothing while locked or without pages.
void TrptPreview::UpdatePages() {
  if (FLocked || !FPreviewPages) return;
  // A rebuilt layout ends the running search, so F3 has no effect until FindText is called again.
  FAllowF3 = false;
  FWorkspace->ForgetSearchPage();
  const int count = PageCount();
  if (count > 0) {
    const gfx::TPoint size = FPreviewPages->PageSize(std::clamp(FPageNo, 1, count) - 1);
    // A page without height cannot be fitted, and the zoom below divides by it; the view then
    // stays as it was.
    if (size.Y == 0) return;
    // Two or more pages are expected to need a scroll bar, so its width is taken off the room
    // before the page is fitted.
    const int bar = count >= 2 ? ScrollBarExtent() : 0;
    const int c = std::max(1, FWorkspace->Width() - 26 - bar);
    const int r = std::max(1, FWorkspace->Height() - 26);
    // The tighter direction decides. A page of 794 x 1123 in a room of 800 x 600 has ratios of
    // about 0.99 and 1.87, so the height rules and the zoom is 600 / 1123, about 0.53.
    if (FZoomMode == zmWholePage)
      FZoom = double(size.X) / c > double(size.Y) / r ? Extended(c) / size.X : Extended(r) / size.Y;
    else if (FZoomMode == zmPageWidth)
      FZoom = Extended(std::max(1, FWorkspace->Width() - ScrollBarExtent() - 26)) / size.X;
  }
  // The current page stays current while the layout changes under it.
  const int saved = FSavedPageNo;
  FSavedPageNo = FPageNo;
  FWorkspace->SetZoom(FZoom);
  FThumbnail->SetZoom(kThumbnailZoom);
  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  for (int i = 0; i < count; ++i) {
    const gfx::TPoint size = FPreviewPages->PageSize(i);
    FWorkspace->AddPage(size.X, size.Y);
    // Thumbnails are left out during a run and filled by the call that InternalOnProgressStop
    // makes.
    if (!FRunning) FThumbnail->AddPage(size.X, size.Y);
  }
  FWorkspace->CalcPageBounds(FWorkspace->LayoutWidth());
  FThumbnail->CalcPageBounds(FThumbnail->LayoutWidth());
  UpdateScrollRanges();
  FWorkspace->ScrollToPage(FPageNo);
  FSavedPageNo = saved;
  // During a refresh the repaint is left to RefreshReport, which restores the scroll position
  // first.
  if (!FRefreshing) {
    FWorkspace->Invalidate();
    FThumbnail->Invalidate();
  }
  if (TrptPreviewForm* form = Form()) form->UpdateZoomText();
}

bool TrptPreview::WorkspaceWheel(QWheelEvent* event) {
  // Uses the vertical movement and falls back to the horizontal one, as from a tilting wheel or a
  // touchpad. With no movement the event is reported as unhandled.
  const int delta =
      event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  if (delta == 0) return false;
  if (event->modifiers() & Qt::ControlModifier) {
    // Steps of 0.1 with a floor of 0.3, a little above kMinZoom: from 0.35 one step down gives
    // 0.3. Through SetZoom it also leaves a fitting mode.
    SetZoom(std::max(Extended(0.3L), FZoom + (delta > 0 ? 0.1L : -0.1L)));
    return true;
  }
  // Shift, or a purely horizontal movement, scrolls sideways. Each event moves 20 units, however
  // large its delta.
  if (event->modifiers() & Qt::ShiftModifier || event->angleDelta().y() == 0)
    FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() - (delta > 0 ? 20 : -20));
  else
    FWorkspace->SetVertPosition(FWorkspace->VertPosition() - (delta > 0 ? 20 : -20));
  return true;
}

void TrptPreview::Resize() {
  TrptCustomPreview::Resize();
  FMessagePanel->SetBounds((Width() - 260) / 2, Height() / 3, 260, 75);
  if (FTabBar) FTabBar->setGeometry(0, 0, std::max(1, Width()), 22);
  // The fitting modes depend on the size of the workspace, so the layout is made anew.
  UpdatePages();
}

// ------------------------------------------------------------ files, output

// Runs an output of the prepared pages from the current page; the view is
// unlocked afterwards, also when the output fails.
void TrptPreview::RunOutput(const std::function<void()>& output) {
  if (FRunning || !FPreviewPages || !FReport) return;
  // Tells the pages object which page is in view before the output begins; the number counts from
  // 1.
  FPreviewPages->CurPreviewPage = FPageNo;
  try {
    output();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void TrptPreview::Print() {
  RunOutput([this] { FPreviewPages->Print(); });
}

void TrptPreview::Export(TrptCustomExportFilter* filter) {
  if (filter) RunOutput([this, filter] { FPreviewPages->Export(filter); });
}

// A file name chosen in the file dialog for prepared reports; empty when
// the user cancelled.
String TrptPreview::ChoosePreparedFile(bool saving) {
  std::unique_ptr<ui::TFileDialog> dialog;
  if (saving)
    dialog = std::make_unique<ui::TSaveDialog>(nullptr);
  else
    dialog = std::make_unique<ui::TOpenDialog>(nullptr);
  dialog->SetFilter(PreparedReportFilter());
  dialog->SetDefaultExt(QStringLiteral("rp3"));
  return dialog->Execute() ? dialog->FileName() : String();
}

// Through the transport that asks for the file, when the program has one.
void TrptPreview::SaveToFile() {
  if (FRunning || !FPreviewPages) return;
  // A registered dialog transport replaces the plain file dialog. It is created for this one save
  // and freed on return.
  if (const rtl::TClassInfo* cls = rptDialogTransportClass()) {
    std::unique_ptr<TrptCustomIOTransport> transport(TrptCustomIOTransport::CreateNoRegister(cls));
    SaveThrough(*transport);
    return;
  }
  const String fileName = ChoosePreparedFile(true);
  if (!fileName.isEmpty()) SaveToFile(fileName);
}

void TrptPreview::SaveThrough(TrptCustomIOTransport& transport) {
  if (FRunning || !FPreviewPages) return;
  transport.SetCreatedFrom(fvPreview);
  transport.SetDefaultExt(QStringLiteral(".rp3"));
  transport.SetFilterString(PreparedReportFilter());
  try {
    FPreviewPages->SaveToFilter(&transport, String());
  } catch (const rtl::Exception& e) {
    rptShowError(e.Message());
  }
  Repaint();
}

void TrptPreview::SaveToFile(const String& fileName) {
  if (FRunning || !FPreviewPages) return;
  Lock();
  // The message stands until Unlock, which hides it, so on an error the panel is gone before the
  // error box opens.
  ShowMessage(rptGetStr(QStringLiteral("clSaving")));
  try {
    FPreviewPages->SaveToFile(fileName);
  } catch (const rtl::Exception& e) {
    Unlock();
    rptShowError(e.Message());
    return;
  }
  Unlock();
}

void TrptPreview::LoadFromFile() {
  if (FRunning || !FPreviewPages) return;
  const String fileName = ChoosePreparedFile(false);
  if (!fileName.isEmpty()) LoadFromFile(fileName);
}

void TrptPreview::LoadFromFile(const String& fileName) {
  if (FRunning || !FPreviewPages) return;
  // The file is opened as a run is made: with its progress shown, the
  // windows served, and Cancel, Esc or closing the window stopping it. The
  // pages shown stay until it has been read: a file that cannot be read is
  // refused, naming the file, and an opening stopped keeps them too.
  FRunning = true;
  // Directs Cancel to FOpeningStopped; without it Cancel would ask the report to terminate
  // instead.
  FOpening = true;
  FOpeningStopped = false;
  ShowOpeningProgress(0, 0);
  FCancelButton->SetVisible(true);
  if (TrptPreviewForm* form = Form()) {
    form->SetCancelCaption(true);
    form->UpdateButtons();
  }
  int done = 0, count = 0;
  bool opened = false;
  String error;
  try {
    // Gives the reading code two functions: one shows progress and serves the event queue, the
    // other says whether the user has asked to stop. It must enclose OpenFile, and stopping ends
    // in the EAbort handler below.
    rtl::TRunGuard guard(
        [&] {
          ShowOpeningProgress(done, count);
          QCoreApplication::processEvents();
        },
        [this] { return FOpeningStopped; });
    const rtl::TRunDoing doing(fileName);
    try {
      // Only notes the numbers; the guard's first function puts them on the screen.
      FPreviewPages->OpenFile(fileName, [&](int d, int c) {
        done = d;
        count = c;
      });
    } catch (const std::bad_alloc&) {
      rtl::RaiseRunOutOfMemory();
    }
    // Reached only when OpenFile returned normally. After a stop or an error the view is not
    // rebuilt.
    opened = true;
  } catch (const rtl::EAbort&) {
    // Stopped: the pages shown stay.
  } catch (const rtl::Exception& e) {
    error = QStringLiteral("%1: %2").arg(fileName, e.Message());
  }
  FOpening = false;
  // Cleared before UpdatePages below, so that the thumbnails are filled too.
  FRunning = false;
  HideMessage();
  if (opened) {
    // Set before the layout, so that UpdatePages fits and scrolls to page 1 of the new file and
    // not to the old number.
    FPageNo = 1;
    UpdateOutline();
    UpdatePages();
    SetPageNo(1);
  }
  if (TrptPreviewForm* form = Form()) form->RunStopped();
  // Shown last, when the flags and buttons are already back to normal behind the box.
  if (!error.isEmpty()) rptShowError(error);
}

void TrptPreview::ShowOpeningProgress(int done, int count) {
  String text = rptGetStr(QStringLiteral("clLoading"));
  // 30 of 120 gives 25%. The product is formed in 64 bits, since done * 100 could overflow an int,
  // and no percentage is shown while the count is unknown.
  if (count > 0) text += QStringLiteral(" %1%").arg(qint64(done) * 100 / count);
  // Called over and over during reading, so an unchanged text is not set again.
  if (FMessagePanel->Visible() && FMessageLabel->Caption() == text) return;
  ShowMessage(text);
}

// -------------------------------------------------------------------- find --

void TrptPreview::ResetFind() {
  TrptFindState& find = rptFindState();
  find.Found = false;
  find.LastRecord = -1;
  FWorkspace->SetLastFoundPage(0);
  FAllowF3 = false;
}

void TrptPreview::Find() {
  if (!FPreviewPages || FRunning) return;
  std::unique_ptr<TrptSearchDialog, ui::TFormDeleter> dialog(new TrptSearchDialog(nullptr));
  if (dialog->ShowModal() != ui::mrOk) return;
  FindText(dialog->TextE->Text(), dialog->TopCB->Checked(), dialog->CaseCB->Checked());
}

bool TrptPreview::FindText(const String& searchString, bool fromTop, bool caseSensitive) {
  TrptFindState& find = rptFindState();
  find.Text = searchString;
  find.CaseSensitive = caseSensitive;
  find.LastRecord = -1;
  // The stored page counts from 0, so page 4 in view gives 3 and the search begins there instead
  // of at the top.
  FWorkspace->SetLastFoundPage(fromTop ? 0 : FPageNo - 1);
  const bool found = FWorkspace->Find();
  // Set even when nothing was found. FindNext works until UpdatePages or ResetFind clears it.
  FAllowF3 = true;
  return found;
}

void TrptPreview::FindNext() {
  // After a change of layout or report the old search position no longer applies, so the call is
  // ignored.
  if (FAllowF3) FWorkspace->Find();
}

bool TrptPreview::FindTextFound() const { return rptFindState().Found; }

void TrptPreview::FindTextClear() {
  ResetFind();
  rptFindState().Text.clear();
  FWorkspace->Invalidate();
}

// ---------------------------------------------------------- other commands --

void TrptPreview::PageSetupDlg() {
  if (FRunning || !FPreviewPages || PageCount() == 0 || !FReport) return;
  // The dialog writes straight into this page object when it closes with OK; the code below then
  // carries the result on.
  auto* page = dynamic_cast<TrptReportPage*>(FPreviewPages->GetPage(FPageNo - 1));
  if (!page) return;
  std::unique_ptr<TrptPageSettingsForm, ui::TFormDeleter> dialog(new TrptPageSettingsForm(nullptr));
  dialog->SetPage(page);
  dialog->SetReport(FReport);
  if (dialog->ShowModal() != ui::mrOk) return;
  if (dialog->NeedRebuild()) {
    // Every page of the template takes the edited page's paper and margins.
    for (int i = 0; i < FReport->PagesCount(); ++i) {
      auto* target = dynamic_cast<TrptReportPage*>(FReport->Pages(i));
      if (!target) continue;
      target->SetOrientation(page->Orientation());
      target->SetPaperWidth(page->PaperWidth());
      target->SetPaperHeight(page->PaperHeight());
      target->SetPaperSize(page->PaperSize());
      target->SetLeftMargin(page->LeftMargin());
      target->SetRightMargin(page->RightMargin());
      target->SetTopMargin(page->TopMargin());
      target->SetBottomMargin(page->BottomMargin());
    }
    // The report is prepared anew from its changed template, which replaces the prepared pages
    // including the one edited.
    RefreshReport();
    return;
  }
  Lock();
  // For the current page alone the edited object is stored back and nothing is prepared again. The
  // lock holds off layout until that is done, and Unlock then rebuilds the view.
  FPreviewPages->ModifyPage(FPageNo - 1, page);
  Unlock();
}

void TrptPreview::Clear() {
  if (!FPreviewPages) return;
  Lock();
  FPreviewPages->Clear();
  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  // The lock is taken off directly and not through Unlock, so UpdatePages does not run; scroll
  // ranges and outline are refreshed below instead.
  FLocked = false;
  FWorkspace->SetLocked(false);
  FThumbnail->SetLocked(false);
  UpdateScrollRanges();
  UpdateOutline();
  FPageNo = 1;
  FWorkspace->SetPageNo(1);
  FWorkspace->Invalidate();
}

// Only files a request and returns. An opening ends when the guard in LoadFromFile next asks, and
// a report run when its engine notices, so callers must not expect the work to be over.
void TrptPreview::Cancel() {
  if (FOpening)
    FOpeningStopped = true;
  else if (FReport)
    FReport->SetTerminated(true);
}

void TrptPreview::ShowMessage(const String& text) {
  FMessageLabel->SetCaption(text);
  // Centred across and a third of the way down: in a control 800 wide the left edge is (800 - 260)
  // / 2 = 270.
  FMessagePanel->SetBounds((Width() - 260) / 2, Height() / 3, 260, 75);
  FMessagePanel->SetVisible(true);
  FMessagePanel->BringToFront();
}

void TrptPreview::HideMessage() {
  FMessagePanel->SetVisible(false);
  FCancelButton->SetVisible(false);
}

// ----------------------------------------------------------------- outline --

void TrptPreview::UpdateOutline() {
  FOutline->Items()->BeginUpdate();
  FOutline->Items()->Clear();
  TrptCustomOutline* outline = FPreviewPages ? FPreviewPages->Outline() : nullptr;
  if (outline) {
    // The outline is read through a cursor, which must stand at the root before AddOutlineItems
    // starts.
    outline->LevelRoot();
    AddOutlineItems(nullptr);
  }
  FOutline->Items()->EndUpdate();
  // Expands one level per node, but visits every node, so the whole tree opens.
  if (FReport && FReport->PreviewOptions()->OutlineExpand)
    for (int i = 0; i < FOutline->Items()->Count(); ++i) FOutline->Items()->Item(i)->Expand(false);
}

// Adds the items of the cursor's current level below `parent` and calls itself for the level under
// each item. The count is taken once per level, so the cursor must be back on that level after
// each round.
void TrptPreview::AddOutlineItems(ui::TTreeNode* parent) {
  TrptCustomOutline* outline = FPreviewPages->Outline();
  const int count = outline->Count();
  for (int i = 0; i < count; ++i) {
    String text;
    int page = 0, top = 0;
    outline->GetItem(i, text, page, top);
    // The vertical position is kept in the node's data pointer as a plain number and is never
    // followed as an address. The page, counted from 1, goes into the image index; OutlineClick
    // reads both back.
    ui::TTreeNode* node = FOutline->Items()->AddChildObject(
        parent, text, reinterpret_cast<void*>(static_cast<std::intptr_t>(top)));
    node->SetImageIndex(page + 1);
    outline->LevelDown(i);
    AddOutlineItems(node);
    // Undoes the LevelDown above; without it the next GetItem would read from the wrong level.
    outline->LevelUp();
  }
}

void TrptPreview::OutlineClick(rtl::TObject*) {
  ui::TTreeNode* node = FOutline->Selected();
  // Nothing may be selected when the tree reports a change.
  if (!node) return;
  const int page = node->ImageIndex();
  const int top = int(reinterpret_cast<std::intptr_t>(node->Data()));
  SetPosition(page, top);
}

bool TrptPreview::OutlineVisible() const { return FOutline->Visible(); }

void TrptPreview::SetOutlineVisible(bool value) {
  FOutline->SetVisible(value);
  // Outline and thumbnails take the same place at the side, so showing one hides the other. The
  // splitter stays as long as one of them is visible.
  if (value) FThumbnail->SetVisible(false);
  FSplitter->SetVisible(value || FThumbnail->Visible());
  if (TrptPreviewForm* form = Form()) form->UpdatePanelButtons();
  UpdatePages();
}

bool TrptPreview::ThumbnailVisible() const { return FThumbnail->Visible(); }

void TrptPreview::SetThumbnailVisible(bool value) {
  FThumbnail->SetVisible(value);
  if (value) FOutline->SetVisible(false);
  FSplitter->SetVisible(value || FOutline->Visible());
  if (TrptPreviewForm* form = Form()) form->UpdatePanelButtons();
  UpdatePages();
  // Follows UpdatePages, which has just rebuilt the thumbnail list. SetPageNo does not scroll
  // hidden thumbnails, so they may lag behind until now.
  if (value) FThumbnail->ScrollToPage(FPageNo);
}

int TrptPreview::OutlineWidth() const { return FOutline->Width(); }

void TrptPreview::SetOutlineWidth(int value) {
  // Both panels get the width, so switching between them does not move the pages.
  FOutline->SetWidth(value);
  FThumbnail->SetWidth(value);
}

bool TrptPreview::HighlightEditable() const { return FWorkspace->HighlightEditable(); }

void TrptPreview::SetHighlightEditable(bool value) { FWorkspace->SetHighlightEditable(value); }

// -------------------------------------------------------------------- keys --

bool TrptPreview::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Up:
      FWorkspace->SetVertPosition(FWorkspace->VertPosition() - 8);
      return true;
    case Qt::Key_Down:
      FWorkspace->SetVertPosition(FWorkspace->VertPosition() + 8);
      return true;
    case Qt::Key_Left:
      FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() - 8);
      return true;
    case Qt::Key_Right:
      FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() + 8);
      return true;
    case Qt::Key_PageUp:
      if (ctrl)
        Prior();
      else
        FWorkspace->SetVertPosition(FWorkspace->VertPosition() - 300);
      return true;
    case Qt::Key_PageDown:
      if (ctrl)
        Next();
      else
        FWorkspace->SetVertPosition(FWorkspace->VertPosition() + 300);
      return true;
    case Qt::Key_Home:
      First();
      return true;
    case Qt::Key_End:
      Last();
      return true;
    case Qt::Key_F3:
      if (HasButton(pbFind)) FindNext();
      return true;
    default:
      break;
  }
  // The letters below are commands only with Ctrl; otherwise the key goes on to the base class.
  if (!ctrl) return false;
  switch (key) {
    case Qt::Key_P:
      if (HasButton(pbPrint)) {
        // In the preview window printing goes through the window's own button handler; elsewhere
        // the pages are printed directly.
        if (TrptPreviewForm* form = Form())
          form->PrintBClick(this);
        else
          Print();
      }
      return true;
    case Qt::Key_S:
      if (HasButton(pbSave)) SaveToFile();
      return true;
    case Qt::Key_F:
      if (HasButton(pbFind)) Find();
      return true;
    case Qt::Key_O:
      if (HasButton(pbLoad)) LoadFromFile();
      return true;
    case Qt::Key_C:
      InternalCopy();
      return true;
    case Qt::Key_V:
      InternalPaste();
      return true;
    default:
      return false;
  }
}

bool TrptPreview::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    // A key that KeyDown does not use, like other kinds of event, is passed to the base class.
    if (KeyDown(ke->key(), ke->modifiers())) return true;
  }
  return TrptCustomPreview::HandleEvent(event);
}

}  // namespace rpt
