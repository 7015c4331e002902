// The scrolling surface on which the preview shows prepared pages: all
// pages laid out in rows (TrptPageList), those in view drawn at the zoom,
// the current page framed; dragging scrolls, Shift+drag selects a
// rectangle, a click chooses the page under it; and the search for text on
// the pages. The preview control owns two: the main workspace and the
// thumbnail strip (IsThumbnail, zoom 0.1).
#pragma once

#include <QImage>
#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"
#include "report/engine/previewhost.h"
#include "report/preview/pagelist.h"
#include "report/widgets/scrollwin.h"

namespace rpt {

using rtl::String;

class TrptCustomPreviewPages;
class TrptPreview;

// What the workspace searches for; shared by every workspace of the
// program, as one find dialog serves them all.
struct TrptFindState {
  String Text;
  bool CaseSensitive = false;
  bool Found = false;
  // The last hit's bounds in the page's coordinates at zoom 1.
  gfx::TRect Bounds{};
  // Record number of the last hit on the page searched; -1 = none yet.
  int LastRecord = -1;
};
TrptFindState& rptFindState();

class TrptPreviewWorkspace : public TrptScrollWin {
  RTL_CLASS(TrptPreviewWorkspace)
 public:
  explicit TrptPreviewWorkspace(rtl::TComponent* owner);
  ~TrptPreviewWorkspace() override;

  // ---- layout
  void AddPage(int width, int height);
  void ClearPageList();
  void CalcPageBounds(int clientWidth);
  // The width pages are laid out in: the workspace less a vertical bar and
  // a margin.
  int LayoutWidth() const;
  const TrptPageList& PageList() const { return FPageList; }
  // Sets the scroll ranges from the layout.
  void SetScrollRanges();
  // The page's rectangle in workspace coordinates.
  gfx::TRect PageBounds(int index) const;

  // ---- position
  // Scrolls so that page `pageNo` (1-based) starts 10 pixels below the top.
  void ScrollToPage(int pageNo);
  // Scrolls to page pageN (1-based) at `top` pixels of the page at zoom 1
  // below its top margin (the page's top when `top` is 0).
  void SetPosition(int pageN, int top);
  int GetTopPosition() const;
  // The page (1-based) at the top of the view; 0 without pages.
  int PageAtTop() const;
  // Repaints after the current page changed (the frame moves).
  void PageChanged();

  // ---- search
  // Searches from FLastFoundPage on; true on a hit (which is scrolled into
  // view and highlighted). Shows "Text not found" otherwise.
  bool Find();
  // Forgets the recorded page (after a relayout).
  void ForgetSearchPage();
  int LastFoundPage() const { return FLastFoundPage; }
  void SetLastFoundPage(int value) { FLastFoundPage = value; }

  // ---- state
  bool Locked() const { return FLocked; }
  // Locking shows a snapshot of the workspace until unlocked.
  void SetLocked(bool value);
  Extended Zoom() const { return FZoom; }
  void SetZoom(Extended value) { FZoom = value; }
  int PageNo() const { return FPageNo; }
  void SetPageNo(int value) { FPageNo = value; }
  TrptCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TrptCustomPreviewPages* value);
  TrptPreview* Preview() const { return FPreview; }
  void SetPreview(TrptPreview* value) { FPreview = value; }
  bool IsThumbnail() const { return FIsThumbnail; }
  void SetIsThumbnail(bool value) { FIsThumbnail = value; }
  bool RTLLanguage() const { return FRTLLanguage; }
  void SetRTLLanguage(bool value) { FRTLLanguage = value; }
  bool HighlightEditable() const { return FHighlightEditable; }
  void SetHighlightEditable(bool value);
  gfx::TColor ActiveFrameColor() const { return FActiveFrameColor; }
  void SetActiveFrameColor(gfx::TColor value) { FActiveFrameColor = value; }
  gfx::TColor BackColor() const { return FBackColor; }
  void SetBackColor(gfx::TColor value) { FBackColor = value; }
  gfx::TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(gfx::TColor value) { FFrameColor = value; }
  // The rubber band in client coordinates (empty when none).
  const gfx::TRect& SelectRect() const { return FSelectRect; }

 protected:
  void Paint() override;
  void OnHScrollChange() override;
  void OnVScrollChange() override;
  void Resize() override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  bool HandleEvent(QEvent* event) override;

 private:
  void PaintPages(gfx::TCanvas& canvas);
  void PaintHit(gfx::TCanvas& canvas, const gfx::TRect& page);
  // Records page `index` into the search metafile unless it is there.
  void RecordPage(int index);
  // Searches the recorded page for the next hit after the last one.
  bool FindOnRecordedPage();
  void ScrollToHit(int index);
  void SelectObjectsInBand();
  // Hands a mouse event to the objects of the page under (x, y); false
  // when there is no page there. `params` holds the answer.
  bool SendObjectEvent(int x, int y, ui::TMouseButton button, ui::TShiftState shift,
                       TrptPreviewEventParams& params);

  gfx::TColor FActiveFrameColor = gfx::TColor(0x3CC7FF);
  gfx::TColor FBackColor = gfx::TColor(0x808080);
  bool FDisableUpdate = false;
  bool FDown = false;
  bool FDragging = false;
  std::unique_ptr<gfx::TMetafile> FEMFImage;
  int FEMFImagePage = -1;
  gfx::TColor FFrameColor = gfx::TColor(0x606060);
  bool FIsThumbnail = false;
  int FLastFoundPage = 0;
  gfx::TPoint FLastPoint{};
  bool FLocked = false;
  TrptPageList FPageList;
  int FPageNo = 1;
  TrptPreview* FPreview = nullptr;
  TrptCustomPreviewPages* FPreviewPages = nullptr;
  Extended FZoom = 1;
  bool FRTLLanguage = false;
  // When the last click was, for telling a double click.
  qint64 FTimeOffset = -1;
  bool FHighlightEditable = false;
  gfx::TRect FSelectRect{};
  QImage FCachedView;
  // Drawing the pages ran out of the memory a run may take: they are not
  // drawn again until other pages come.
  bool FDrawingFailed = false;
};

}  // namespace rpt
