// The preview control: the page workspace with its thumbnail strip, the
// outline tree, a splitter and a message panel, and the preview's
// operations: page navigation, zoom, find, print, export, saving and
// loading prepared reports, page settings and refreshing the report. The
// report drives it (TrptPreviewLink) while it prepares pages; in the
// preview window it also keeps the window's texts and buttons up to date.
#pragma once

#include <QtCore/qnamespace.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/preview/custompreview.h"

class QTabBar;
class QWheelEvent;

namespace rpt {

class TrptPreviewForm;
class TrptPreviewTabs;
struct TrptPreviewTabItem;
class TrptPreviewWorkspace;

enum TrptPreviewTool { ptHand, ptZoom };

using TrptPageChangedEvent = std::function<void(rtl::TObject* sender, int pageNo)>;

// While the report prepares pages, printing, exporting, saving, loading
// and page settings do nothing.
class TrptPreview : public TrptCustomPreview {
  RTL_CLASS(TrptPreview)
 public:
  explicit TrptPreview(rtl::TComponent* owner);
  ~TrptPreview() override;

  // ---- the report's calls
  bool Init(TrptReport* report, TrptCustomPreviewPages* pages) override;
  void UnInit(TrptCustomPreviewPages* pages) override;
  void Lock() override;
  void Unlock() override;
  void RefreshReport() override;
  void InternalOnProgressStart(TrptReport* report, TrptProgressType type) override;
  void InternalOnProgress(TrptReport* report, TrptProgressType type, int progress) override;
  void InternalOnProgressStop(TrptReport* report, TrptProgressType type) override;
  // A script that has run for a while without a new page shows a message
  // saying so over the pages, with Cancel.
  void InternalOnScriptRunning(TrptReport* report) override;

  // ---- pages
  int PageCount() const;
  int PageNo() const { return FPageNo; }
  // Clamped to 1..PageCount; a change moves the frames, scrolls both
  // workspaces to the page and fires OnPageChanged.
  void SetPageNo(int value);
  // The page the workspace keeps while the zoom changes; -1 = none.
  int SavedPageNo() const { return FSavedPageNo; }
  void First();
  void Next();
  void Prior();
  void Last();
  void AddPage();
  void DeletePage();
  void SetPosition(int pageN, int top);
  int GetTopPosition() const;

  // ---- zoom
  Extended Zoom() const { return FZoom; }
  // At least 0.25; the zoom mode becomes zmDefault.
  void SetZoom(Extended value);
  TrptZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TrptZoomMode value);
  // Lays the pages out again at the zoom (whole page and page width fit
  // the current page to the workspace).
  void UpdatePages();

  // ---- files and output
  void Print();
  void Export(TrptCustomExportFilter* filter);
  // Asks for a file and saves the prepared report (".rp3").
  void SaveToFile();
  void SaveToFile(const String& fileName);
  // Saves the prepared report wherever the transport puts it (asking for
  // the file when the transport does); a failure is told to the user.
  void SaveThrough(TrptCustomIOTransport& transport);
  void LoadFromFile();
  // A missing file loads nothing; a damaged one tells the user.
  void LoadFromFile(const String& fileName);

  // ---- find
  void Find();
  void FindNext();
  bool FindText(const String& searchString, bool fromTop, bool caseSensitive);
  bool FindTextFound() const;
  void FindTextClear();

  // ---- the designer
  // The current page in the designer: a copy of it without data, every
  // object of a band placed on the page itself, replaces the prepared page
  // when the designer reports a change. Whatever the designer raises is
  // swallowed.
  void Edit();
  // The report's template (the file it was loaded from) in the designer,
  // modally: saving there writes the template, and the report's next run
  // shows what changed. Nothing while the report prepares pages.
  void ShowTemplate();

  // ---- other commands
  void PageSetupDlg();
  void PageSetupDialog() { PageSetupDlg(); }
  void Clear();
  // Stops the running report.
  void Cancel();
  void ShowMessage(const String& text);
  void HideMessage();
  // The wheel over the workspace: Ctrl zooms by 0.1 (not below 0.3),
  // otherwise 20 pixels a notch; true when taken.
  bool WorkspaceWheel(QWheelEvent* event);
  // The preview's keys (arrows, pages, Home, End, F3, Ctrl+P, S, F, O);
  // true when taken.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Rebuilds the outline tree from the prepared pages' outline.
  void UpdateOutline();

  // ---- tabs
  // A tab showing the report's current pages (only `detailPage` of it when
  // given), owning the report when `freeObjects`; it becomes current. The
  // tab strip shows from two tabs on.
  void AddPreviewTab(TrptReport* report, const String& tabName, const String& tabCaption,
                     bool freeObjects, const String& detailPage = String());
  // Switches to the tab showing the report's current pages, or adds one.
  void AddPreviewTabOrSwitch(TrptReport* report, const String& tabName, const String& tabCaption,
                             bool freeObjects, const String& detailPage = String());
  // Removes a tab after the first; the tab to its left becomes current.
  void RemoveTab(int tabIndex);
  bool HasTab(const String& tabName) const;
  bool HasTab(const TrptReport* report) const;
  bool HasVisibleTabs() const;
  bool SwitchToTab(const String& tabName) override;
  void SwitchToTab(const TrptReport* report);
  // Leaves the first tab only, showing its report.
  void ClearAllTabs();
  TrptPreviewTabs* TabItems() const { return FTabItems.get(); }
  int TabCount() const;
  int CurrentTab() const;
  bool EachReportInTab() const { return FEachReportInTab; }
  void SetEachReportInTab(bool value) { FEachReportInTab = value; }
  // Shows a tab's report and pages with its zoom, page and position.
  void ShowTab(const TrptPreviewTabItem& tab);

  // ---- what the prepared pages ask while they answer mouse events
  bool SelectionEnabled() const override { return HasButton(pbSelection); }
  void ShowHint(const String& hint, int x, int y) override;
  void ShowPage(int pageNo, int top) override { SetPosition(pageNo, top); }
  void AddTab(std::unique_ptr<TrptReport> report, const String& name,
              const String& caption) override;
  void AddTab(std::unique_ptr<TrptCustomPreviewPages> pages, const String& name,
              const String& caption) override;
  void Repaint() override;
  // In-place editors sit on the page workspace.
  ui::TWinControl* EditorsHost() override;

  // ---- state
  bool Locked() const { return FLocked; }
  bool Running() const { return FRunning; }
  bool Initialized() const { return FInitialized; }
  bool AllowF3() const { return FAllowF3; }
  TrptPreviewWorkspace* Workspace() const { return FWorkspace; }
  TrptPreviewWorkspace* Thumbnail() const { return FThumbnail; }
  ui::TTreeView* OutlineTree() const { return FOutline; }
  ui::TSplitter* Splitter() const { return FSplitter; }
  ui::TPanel* MessagePanel() const { return FMessagePanel; }
  ui::TButton* CancelButton() const { return FCancelButton; }
  bool OutlineVisible() const;
  void SetOutlineVisible(bool value);
  bool ThumbnailVisible() const;
  void SetThumbnailVisible(bool value);
  int OutlineWidth() const;
  void SetOutlineWidth(int value);
  bool HighlightEditable() const;
  void SetHighlightEditable(bool value);
  TrptPreviewTool Tool() const { return FTool; }
  void SetTool(TrptPreviewTool value) { FTool = value; }

  TrptPageChangedEvent OnPageChanged;

 protected:
  void Resize() override;
  bool HandleEvent(QEvent* event) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void RunOutput(const std::function<void()>& output);
  static String ChoosePreparedFile(bool saving);
  // The preview window the control sits in, if any.
  TrptPreviewForm* Form() const;
  void OutlineClick(rtl::TObject* sender);
  void AddOutlineItems(ui::TTreeNode* parent);
  void UpdateScrollRanges();
  void PageChangedHere();
  void ResetFind();
  void MirrorForRightToLeft();
  // The progress of opening a file: `done` of `count` pages read.
  void ShowOpeningProgress(int done, int count);

  bool FAllowF3 = false;
  ui::TButton* FCancelButton = nullptr;
  bool FLocked = false;
  ui::TLabel* FMessageLabel = nullptr;
  ui::TPanel* FMessagePanel = nullptr;
  ui::TTreeView* FOutline = nullptr;
  ui::TPopupMenu* FOutlinePopup = nullptr;
  int FPageNo = 1;
  int FSavedPageNo = -1;
  bool FRefreshing = false;
  bool FRunning = false;
  // Set while a prepared-report file is opened; Cancel stops the opening.
  bool FOpening = false;
  bool FOpeningStopped = false;
  ui::TSplitter* FSplitter = nullptr;
  TrptPreviewWorkspace* FThumbnail = nullptr;
  int FTick = 20;
  qint64 FStartTick = 0;
  // When the run started or made its last page.
  qint64 FProgressTick = 0;
  TrptPreviewTool FTool = ptHand;
  TrptPreviewWorkspace* FWorkspace = nullptr;
  Extended FZoom = 1;
  TrptZoomMode FZoomMode = zmDefault;
  bool FInitialized = false;
  bool FCalledFromPreview = false;
  bool FEachReportInTab = false;
  ui::TPanel* FTabPanel = nullptr;
  QTabBar* FTabBar = nullptr;
  std::unique_ptr<TrptPreviewTabs> FTabItems;
  // Prepared pages of detail tabs over this preview's report.
  std::vector<std::unique_ptr<TrptCustomPreviewPages>> FOwnedPages;
  bool FSwitchingTab = false;
  // The children stand mirrored for right-to-left reading.
  bool FMirrored = false;
  void AttachPages(TrptReport* report, TrptCustomPreviewPages* pages);
  void UpdateTabStrip();
};

}  // namespace rpt
