// Prepared pages on a canvas and under the preview's pointer: a rebuilt
// page drawn with its objects at any scale, the object under the mouse
// found and handed the event, hints and hyperlinks, drill-down groups, the
// selection, and objects a click changed written back into the store.
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/list.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/variant.h"
#include "platform/shell/shell.h"
#include "report/engine/previewhost.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/hyperlink.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/model/variables.h"
#include "report/model/view.h"

namespace rpt {

namespace {

// How far beyond the visible area an object may start and still be drawn:
// frames and shadows reach outside an object's rectangle.
constexpr int kDrawSlack = 20;

// Rectangles that only share an edge do not intersect: with `a` ending at Right = 100 and `b`
// starting at Left = 100, the test 100 < 100 fails.
bool Intersects(const gfx::TRect& a, const gfx::TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The page's left margin as drawn: pages with mirrored margins swap them
// on odd pages.
Extended DrawnLeftMargin(const TrptReportPage* page, int index) {
  // Indexes count from 0, so index 1, the second page, takes the right margin. The page itself is
  // left unchanged here, while PageDrawing swaps the margins on the page for as long as it draws.
  return page->MirrorMargins && index % 2 == 1 ? page->RightMargin() : page->LeftMargin();
}

}  // namespace

// ---------------------------------------------------------------- drawing ---

class TrptPreviewPages::PageDrawing {
 public:
  PageDrawing(TrptPreviewPages& pages, TrptReportPage* page, int index, gfx::TCanvas* canvas,
              Extended scaleX, Extended scaleY, Extended offsetX, Extended offsetY,
              bool highlightEditable, bool keptPage);
  ~PageDrawing() { Restore(); }
  PageDrawing(const PageDrawing&) = delete;
  PageDrawing& operator=(const PageDrawing&) = delete;

  // Draws `c` when it is a view that shows on this canvas.
  void Draw(TrptComponent* c);

 private:
  // The margins of a page that is kept, and the canvas's clip.
  void Restore();

  TrptPreviewPages& FPages;
  TrptReportPage* FPage;
  gfx::TCanvas* FCanvas;
  Extended FScaleX, FScaleY, FOffsetX, FOffsetY;
  bool FHighlightEditable;
  // A page that outlives the drawing gets its margins back; a page rebuilt
  // only to be drawn may be gone before the drawing ends.
  bool FKeptPage;
  bool FPrinter;
  bool FMetafile;
  Extended FLeftMargin, FRightMargin;
  // What SaveDC returned, for RestoreDC; not set on a printer canvas, where nothing is saved.
  int FSavedDC = 0;
  // The origin of the objects in whole device pixels, used for the visibility test; the drawing
  // itself gets the unrounded FOffsetX and FOffsetY.
  int FDx = 0, FDy = 0;
  gfx::TRect FVisible;
};

// Draws the page itself at once, so that the objects passed to Draw later come on top of it. The
// canvas must outlive this object, as the destructor restores its state.
TrptPreviewPages::PageDrawing::PageDrawing(TrptPreviewPages& pages, TrptReportPage* page, int index,
                                           gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                                           Extended offsetX, Extended offsetY,
                                           bool highlightEditable, bool keptPage)
    : FPages(pages),
      FPage(page),
      FCanvas(canvas),
      FScaleX(scaleX),
      FScaleY(scaleY),
      FOffsetX(offsetX),
      FOffsetY(offsetY),
      FHighlightEditable(highlightEditable),
      FKeptPage(keptPage),
      FPrinter(canvas->IsPrinter()),
      FMetafile(dynamic_cast<gfx::TMetafileCanvas*>(canvas) != nullptr),
      FLeftMargin(page->LeftMargin()),
      FRightMargin(page->RightMargin()) {
  // Swapped on the page object, so that both page->Draw and the origin computed below see the
  // margins as drawn. The original values stay in FLeftMargin and FRightMargin for Restore.
  if (page->MirrorMargins && index % 2 == 1) {
    page->SetLeftMargin(FRightMargin);
    page->SetRightMargin(FLeftMargin);
  }
  if (!FPrinter) {
    FSavedDC = canvas->SaveDC();
    // Keeps objects that reach over the paper's edge from being drawn outside it. Paper 800 device
    // pixels wide at offsetX 10 is clipped from 10 to 809.
    canvas->IntersectClipRect(
        gfx::Rect(int(rtl::Round(offsetX)), int(rtl::Round(offsetY)),
                  int(rtl::Round(page->PaperWidth() * rptPixelsPerMm * scaleX + offsetX)) - 1,
                  int(rtl::Round(page->PaperHeight() * rptPixelsPerMm * scaleY + offsetY)) - 1));
  }
  try {
    page->FIsPrinting = FPrinter;
    page->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    page->FIsPrinting = false;
  } catch (...) {
    // A constructor that throws gets no destructor call, so the margins and the canvas state are
    // put back here.
    page->FIsPrinting = false;
    Restore();
    throw;
  }
  // page->Draw takes the corner of the paper, but the objects count from the margins, so the
  // origin moves only after that call. At scale 2 a left margin of 10 mm moves it by 20 *
  // rptPixelsPerMm.
  FOffsetX += page->LeftMargin() * rptPixelsPerMm * scaleX;
  FOffsetY += page->TopMargin() * rptPixelsPerMm * scaleY;
  FDx = int(rtl::Round(FOffsetX));
  FDy = int(rtl::Round(FOffsetY));
  // Read after the clip above was narrowed, so on a canvas that is not a printer it never reaches
  // beyond the paper.
  FVisible = canvas->ClipRect();
}

void TrptPreviewPages::PageDrawing::Restore() {
  if (FKeptPage) {
    FPage->SetLeftMargin(FLeftMargin);
    FPage->SetRightMargin(FRightMargin);
  }
  // Mirrors the condition under which the constructor saved the state, so that the two calls stay
  // paired.
  if (!FPrinter) FCanvas->RestoreDC(FSavedDC);
}

void TrptPreviewPages::PageDrawing::Draw(TrptComponent* c) {
  auto* view = dynamic_cast<TrptView*>(c);
  if (!view) return;
  // These come before the early returns below, so views that end up not being drawn pass the
  // checkpoint too.
  const rtl::TRunDoing doing(view);
  rtl::RunCheckpoint();
  if (!FMetafile) {
    // The text of an unclipped memo may run below its rectangle. Judged by its own height alone,
    // it would vanish while its lower lines are still in view.
    Extended height = view->Height();
    if (auto* memo = dynamic_cast<TrptMemoView*>(view); memo && !memo->Clipped())
      height = std::max(height, memo->CalcHeight());
    // With AbsLeft 100, Width 50, FScaleX 2 and FDx 30 the tested span runs from 200 + 30 - 20 =
    // 210 to 300 + 30 + 20 = 350.
    const gfx::TRect bounds =
        gfx::Rect(int(rtl::Round(view->AbsLeft() * FScaleX)) + FDx - kDrawSlack,
                  int(rtl::Round(view->AbsTop() * FScaleY)) + FDy - kDrawSlack,
                  int(rtl::Round((view->AbsLeft() + view->Width()) * FScaleX)) + FDx + kDrawSlack,
                  int(rtl::Round((view->AbsTop() + height) * FScaleY)) + FDy + kDrawSlack);
    if (!Intersects(bounds, FVisible)) return;
  }
  // A metafile counts as preview here: only a printer canvas asks for vsPrint.
  if (!view->Visibility().Contains(FPrinter ? vsPrint : vsPreview)) return;
  // Cleared again however the drawing ends: a cached page is drawn again.
  struct Printing {
    TrptView* View;
    ~Printing() { View->FIsPrinting = false; }
  } printing{view};
  view->FIsPrinting = FPrinter;
  // Set right before each drawing, because a cached page may be drawn again after the page count,
  // the copy number or the scale has changed.
  if (auto* memo = dynamic_cast<TrptCustomMemoView*>(view))
    memo->SetPrintInfo(FPages.Count(), FPages.CopyNo, FPages.PrintScale);
  // Highlighting needs both the caller's wish and a view that may be edited in the preview;
  // rfDontEditInPreview turns it off for that view alone.
  if (!view->IsOwnerDraw())
    view->InteractiveDraw(FCanvas, FScaleX, FScaleY, FOffsetX, FOffsetY,
                          FHighlightEditable && !view->Restrictions().Contains(rfDontEditInPreview),
                          gfx::clNone);
}

void TrptPreviewPages::DrawPage(int index, gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                                Extended offsetX, Extended offsetY, bool highlightEditable) {
  // Page would raise an error for an index out of range; tested here first, such a call draws
  // nothing instead.
  if (!canvas || index < 0 || index >= Count()) return;
  // A printed page is needed once: it is not rebuilt whole nor kept.
  if (canvas->IsPrinter()) {
    DrawWalkedPage(index, canvas, scaleX, scaleY, offsetX, offsetY);
    return;
  }
  TrptReportPage* page = Page(index);
  if (!page) return;
  // The page stays in the cache, so its margins must come back. Margins of 10 and 20 left swapped
  // as 20 and 10 would be swapped again by the next drawing, which would then show 10 and 20.
  PageDrawing drawing(*this, page, index, canvas, scaleX, scaleY, offsetX, offsetY,
                      highlightEditable, true);
  // Walks a copy of the list, so that an object changing the page's list while it is drawn does
  // not break the loop.
  for (TrptComponent* c : std::vector<TrptComponent*>(page->AllObjects())) drawing.Draw(c);
}

void TrptPreviewPages::DrawWalkedPage(int index, gfx::TCanvas* canvas, Extended scaleX,
                                      Extended scaleY, Extended offsetX, Extended offsetY) {
  if (!canvas || index < 0 || index >= Count()) return;
  // Empty until WalkPage has built the page and calls Start, and reset in Finish while that page
  // still exists. If the walk throws, the page goes before this object does, which is why it is
  // told the page is not kept and leaves the margins alone.
  std::optional<PageDrawing> drawing;
  TrptReportPage* walked = nullptr;
  PageWalk walk;
  walk.Start = [&](TrptReportPage* page) {
    walked = page;
    drawing.emplace(*this, page, index, canvas, scaleX, scaleY, offsetX, offsetY, false, false);
  };
  // In the order of the whole page's objects: each object, then what it
  // holds, to any depth.
  walk.Object = [&](TrptComponent* obj) {
    drawing->Draw(obj);
    // WalkPage hands over the page's direct objects and, when told true, their children, but goes
    // no deeper. Whatever lies below a child is therefore drawn here, or it would be missing.
    if (obj->Parent() == walked) return true;  // its own objects come next
    for (TrptComponent* c : std::vector<TrptComponent*>(obj->AllObjects())) drawing->Draw(c);
    return true;
  };
  walk.Finish = [&](TrptReportPage*) { drawing.reset(); };
  WalkPage(index, walk);
}

// ------------------------------------------------------------ hyperlinks ---

bool rptOpenHyperlinkAddress(const String& value) {
  // An empty target fails silently, a refused one shows an error, and an accepted one is opened
  // only after the user has agreed.
  const String target = value.trimmed();
  if (target.isEmpty()) return false;
  const QUrl url = shell::ShellTargetUrl(target);
  const String scheme = url.scheme().toLower();
  bool allowed = scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"ftp";
  if (scheme == u"file") {
    // A document that exists; never a program or a script.
    const QFileInfo file(url.toLocalFile());
    // isFile() is false for a missing path and for a folder alike, so both end in the error
    // message below.
    allowed = file.isFile() && !file.isExecutable();
  }
  if (!url.isValid() || !allowed) {
    rptShowError(rptResourceText("prBadLink").arg(target));
    return false;
  }
  if (rptAskConfirm(rptResourceText("prOpenLink").arg(target), rptMbYesNo) != rptIdYes)
    return false;
  return shell::ShellOpen(scheme == u"file" ? url.toLocalFile() : url.toString());
}

String rptDetailReportPath(const TrptReport* report, const String& name) {
  // A report without a file name has no folder to look in. The empty result tells FollowHyperlink
  // to report a bad detail report instead of loading one.
  const String folder = report ? rtl::ExtractFilePath(report->FileName()) : String();
  if (folder.isEmpty() || name.trimmed().isEmpty()) return String();
  return rptFileWithinFolder(
      QDir(QFileInfo(folder).absoluteFilePath()).absoluteFilePath(name.trimmed()), folder);
}

// ------------------------------------------------------------ interaction ---

void TrptPreviewPages::ClearHover(int x, int y, TrptInteractiveEventsParams& params) {
  // The object must hear that the mouse left before it is forgotten. The next object is passed as
  // nullptr, since the pointer is over none.
  if (auto* last = dynamic_cast<TrptComponent*>(FLastObjectOver)) {
    if (FReport)
      FReport->DoMouseLeave(last, x, y, nullptr, params);
    else
      last->MouseLeave(x, y, nullptr, params);
  }
  FLastObjectOver = nullptr;
  FLastDrill = nullptr;
  if (IrptPreviewHost* host = PreviewHost()) host->ShowHint(String(), 0, 0);
}

// Returns nullptr without a report, without a preview, or when the preview is of another kind. A
// host that is found thus implies that FReport is set.
IrptPreviewHost* TrptPreviewPages::PreviewHost() const {
  return FReport ? dynamic_cast<IrptPreviewHost*>(FReport->Preview()) : nullptr;
}

bool TrptPreviewPages::DoPreviewClick(TrptComponent* obj, TrptMouseButton button,
                                      TrptShiftState shift, bool isDouble,
                                      TrptInteractiveEventsParams& params) {
  if (!FReport) {
    obj->MouseClick(isDouble, params);
    return params.Modified;
  }
  // The change may be told through this flag or through params.Modified, and either one counts.
  // ObjectOver writes the object back when the result is true.
  bool modified = params.Modified;
  FReport->DoPreviewClick(obj, button, shift, modified, params, isDouble);
  return modified || params.Modified;
}

void TrptPreviewPages::FollowHyperlink(TrptView* view, int x, int y,
                                       TrptInteractiveEventsParams& params) {
  TrptHyperlink* link = view->Hyperlink();
  IrptPreviewHost* host = PreviewHost();
  const String value = link->Value();
  switch (link->Kind()) {
    case hkURL:
      if (!value.isEmpty()) rptOpenHyperlinkAddress(value);
      break;
    case hkAnchor:
      // FindAnchor searches from the end, so of several anchors with one text the last added wins.
      // GetAnchorPage turns the stored index into a page number: 4 becomes page 5.
      if (TrptXMLItem* anchor = FindAnchor(value); anchor && host)
        host->ShowPage(GetAnchorPage(value),
                       rtl::StrToIntDef(anchor->GetProp(QStringLiteral("top")), 0));
      break;
    case hkPageNumber:
      // A value that is not a number leads to page 1.
      if (host) host->ShowPage(rtl::StrToIntDef(value, 1), 0);
      break;
    case hkDetailReport: {
      // The link's value doubles as the tab's name: a second click on the same link returns to the
      // open tab instead of preparing the report again.
      if (!host || host->SwitchToTab(value)) break;
      // Besides hiding the hint, this resets FLastObjectOver, so ObjectOver does not go on to
      // write the clicked object back after the run.
      ClearHover(x, y, params);
      auto detail = std::make_unique<TrptReport>(nullptr);
      detail->EngineOptions()->Assign(FReport->EngineOptions());
      detail->PreviewOptions()->Assign(FReport->PreviewOptions());
      detail->OnLoadTemplate = FReport->OnLoadTemplate;
      // The handler gets the first chance to supply the template; when there is none or it returns
      // false, the file is tried.
      bool loaded = FReport->OnLoadDetailTemplate &&
                    FReport->OnLoadDetailTemplate(detail.get(), link->DetailReport());
      if (!loaded) {
        // A name from report data: only a template beside the report.
        const String path = rptDetailReportPath(FReport, link->DetailReport());
        if (path.isEmpty()) {
          rptReportError(FReport, rptResourceText("prBadDetailReport").arg(link->DetailReport()));
          break;
        }
        loaded = detail->LoadFromFile(path);
      }
      if (!loaded) break;
      // Assigned after the template is loaded and before the run, so that the run works with the
      // values of this link.
      if (detail->Variables()) link->AssignVariables(*detail->Variables());
      // The tab takes over the report only when it was prepared; otherwise `detail` frees it here.
      if (detail->PrepareReport()) host->AddTab(std::move(detail), value, link->TabCaption());
      break;
    }
    case hkDetailPage: {
      if (!host || host->SwitchToTab(value)) break;
      // Unlike a detail report, the page belongs to this same report, so the link's variables go
      // into the report's own and stay there afterwards.
      TrptComponent* page = FReport->FindObject(link->DetailPage());
      if (!page || !rptEngineFactories().PreviewPages) break;
      if (FReport->Variables()) link->AssignVariables(*FReport->Variables());
      ClearHover(x, y, params);
      FReport->SetTerminated(false);
      std::unique_ptr<TrptCustomPreviewPages> pages(rptEngineFactories().PreviewPages(FReport));
      // The page is prepared into pages of its own, away from the preview;
      // the report keeps its own pages and preview afterwards, as the tab
      // that shows the new pages may close before the report goes.
      TrptCustomPreviewPages* ownPages = FReport->PreviewPages();
      rtl::TComponent* preview = FReport->Preview();
      FReport->SetPreviewPages(pages.get());
      FReport->SetPreview(nullptr);
      struct Restore {
        TrptReport* report;
        TrptCustomPreviewPages* pages;
        rtl::TComponent* preview;
        ~Restore() {
          report->SetPreviewPages(pages);
          report->SetPreview(preview);
        }
      };
      {
        // The inner block ends before AddTab, so the report has its own pages and preview back
        // before the host receives the new ones, and also when PreparePage throws.
        Restore restore{FReport, ownPages, preview};
        FReport->PreparePage(page);
      }
      host->AddTab(std::move(pages), value, link->TabCaption());
      break;
    }
    case hkCustom:
      break;
  }
}

void TrptPreviewPages::ObjectOver(int index, int x, int y, TrptMouseButton button,
                                  TrptShiftState shift, Extended scale, Extended offsetX,
                                  Extended offsetY, TrptPreviewEventParams& eventParams) {
  // While an engine runs, its pages are still being written, so mouse events are dropped.
  if (index < 0 || index >= Count() || EngineRunning()) return;
  TrptReportPage* page = Page(index);
  if (!page) return;
  // Page has just put this page at the front of the cache. Event handlers may ask for other pages,
  // and the lock keeps TrimCache and ClearPageCache from freeing this one while it is in use.
  LockPage();
  struct Unlock {
    TrptPreviewPages* pages;
    ~Unlock() { pages->UnlockPage(); }
  } unlock{this};

  offsetX += scale * DrawnLeftMargin(page, index) * rptPixelsPerMm;
  offsetY += page->TopMargin() * rptPixelsPerMm * scale;
  // Two sets of coordinates follow: pageX is unscaled, for finding the object, and relX stays in
  // device pixels, for its events. With x = 250, an origin of 50 and scale 2, pageX is 100 and
  // relX is 200.
  const Extended pageX = (x - offsetX) / scale;
  const Extended pageY = (y - offsetY) / scale;
  const int dx = int(rtl::Round(offsetX));
  const int dy = int(rtl::Round(offsetY));
  const int relX = x - dx;
  const int relY = y - dy;

  IrptPreviewHost* host = PreviewHost();
  TrptInteractiveEventsParams params;
  params.EventSender = esPreview;
  // The host fills in its values first; the offsets and the scale set below then replace anything
  // it put there.
  if (host) host->SetDefaultEventParams(params);
  // The objects' editors place themselves on the page as it is shown.
  params.OffsetX = offsetX;
  params.OffsetY = offsetY;
  params.Scale = scale;
  const TrptMouseIntEvents event = eventParams.EventType;

  TrptComponent* hit = HitTest(page, x, y, pageX, pageY, scale, offsetX, offsetY, event);
  // Read after HitTest, which may have just set it.
  TrptComponent* drill = FLastDrill;

  bool repaint = false;
  bool modified = false;
  TrptSelectedObjectsList* selection = params.SelectionList;
  const bool selecting = host && host->SelectionEnabled() && selection;
  // Pressing a button drops the old selection unless Shift is held over an object; over an empty
  // part of the page Shift does not keep it.
  if (selecting && event == meMouseDown && (!shift.Contains(ssShift) || !hit) &&
      selection->Count() > 0) {
    selection->Clear();
    repaint = true;
  }

  if (hit) {
    MoveHoverTo(hit, relX, relY, params);
    // A drill-down group that holds the object, or is the object, takes precedence over the one
    // found by position; the nearest one up the tree wins.
    for (TrptComponent* p = hit; p; p = p->Parent())
      if (auto* header = dynamic_cast<TrptGroupHeader*>(p); header && header->DrillDown) {
        drill = header;
        break;
      }
    auto* view = dynamic_cast<TrptView*>(hit);
    ShowCursorAndHint(view, x, y, host, eventParams);
    modified = SendMouseEvent(hit, x, y, relX, relY, button, shift, selecting ? selection : nullptr,
                              params, eventParams, repaint);
    // A click on a drill-down group toggles the group, so its hyperlink is not followed.
    // FLastObjectOver is tested again because dropping cached pages during the event resets it.
    if ((event != meClick && event != meDbClick) || drill || !FLastObjectOver) {
      if (FReport && FReport->OnMouseOverObject) FReport->OnMouseOverObject(hit);
    } else if (view) {
      FollowHyperlink(view, x, y, params);
    }

    // Written back only while the object is still the current one. The drill-down is cancelled so
    // that one click does not both edit an object and toggle its group.
    if (modified && FLastObjectOver == hit) {
      ApplyContentChange(hit, repaint);
      eventParams.Result = true;
      drill = nullptr;
      FLastDrill = nullptr;
    }
  } else if (FLastObjectOver) {
    ClearHover(relX, relY, params);
    // Both messages that ShowCursorAndHint may have set, the link's address and the long hint, are
    // cleared.
    if (FReport) {
      FReport->SetProgressMessage(String());
      FReport->SetProgressMessage(String(), true);
    }
  }

  if ((repaint || modified || params.Refresh) && host) host->Repaint();

  // Comes last because it may have the report prepared again, after which `hit` must no longer be
  // used.
  ToggleDrillDown(drill, event, button, host, eventParams);
}

TrptComponent* TrptPreviewPages::HitTest(TrptReportPage* page, int x, int y, Extended pageX,
                                         Extended pageY, Extended scale, Extended offsetX,
                                         Extended offsetY, TrptMouseIntEvents event) {
  // Only a move looks again; other events go to the object under the last
  // move while there is one.
  if (event != meMouseMove && FLastObjectOver) return dynamic_cast<TrptComponent*>(FLastObjectOver);
  // Reached only when the search is made anew, so between moves the group found earlier stays
  // valid. Where several headers overlap, the last one in the list wins.
  FLastDrill = nullptr;
  for (TrptComponent* p : page->AllObjects()) {
    auto* header = dynamic_cast<TrptGroupHeader*>(p);
    if (!header || !header->DrillDown) continue;
    const Extended left = header->AbsLeft() * scale + offsetX;
    const Extended top = header->AbsTop() * scale + offsetY;
    // The right and bottom edges are outside: a header at 100 with a scaled width of 50 answers
    // from 100 to below 150.
    if (x >= left && x < left + header->Width() * scale && y >= top &&
        y < top + header->Height() * scale)
      FLastDrill = header;
  }
  TrptComponent* c = page->GetContainedComponent(pageX, pageY);
  // Anything but a view, or a view that denies holding the point, counts as empty page.
  if (auto* view = dynamic_cast<TrptView*>(c); view && view->IsContain(pageX, pageY)) return c;
  return nullptr;
}

void TrptPreviewPages::MoveHoverTo(TrptComponent* hit, int relX, int relY,
                                   TrptInteractiveEventsParams& params) {
  auto* last = dynamic_cast<TrptComponent*>(FLastObjectOver);
  // Leaving comes before entering, and each side is told of the other. When the object is the same
  // as before, neither event is sent.
  if (last && last != hit) {
    if (FReport)
      FReport->DoMouseLeave(last, relX, relY, hit, params);
    else
      last->MouseLeave(relX, relY, hit, params);
  }
  if (last != hit) {
    if (FReport)
      FReport->DoMouseEnter(hit, last, params);
    else
      hit->MouseEnter(last, params);
    FLastObjectOver = hit;
  }
}

void TrptPreviewPages::ShowCursorAndHint(TrptView* view, int x, int y, IrptPreviewHost* host,
                                         TrptPreviewEventParams& eventParams) {
  // The object's own cursor beats the hand of a hyperlink; ToggleDrillDown, called later, sets the
  // hand over either.
  eventParams.Cursor = rptCursorDefault;
  if (!view) return;
  if (view->Cursor() != 0) eventParams.Cursor = view->Cursor();
  if (!view->Hyperlink()->Value().isEmpty()) {
    if (FReport) FReport->SetProgressMessage(view->Hyperlink()->Value());
    if (view->Cursor() == 0) eventParams.Cursor = rptCursorHandPoint;
  }
  if (!view->Hint().isEmpty() && view->ShowHint() && host && host->UseReportHints()) {
    // The hint "Total|Sum of the month" shows "Total" beside the pointer and sends "Sum of the
    // month" as the progress message; without a bar the whole text serves as both.
    const int bar = view->Hint().indexOf(QLatin1Char('|'));
    const String shortHint = bar < 0 ? view->Hint() : view->Hint().left(bar);
    const String longHint = bar < 0 ? view->Hint() : view->Hint().mid(bar + 1);
    if (FReport) FReport->SetProgressMessage(longHint, true);
    host->ShowHint(shortHint, x, y);
  }
}

bool TrptPreviewPages::SendMouseEvent(TrptComponent* hit, int x, int y, int relX, int relY,
                                      TrptMouseButton button, TrptShiftState shift,
                                      TrptSelectedObjectsList* selection,
                                      TrptInteractiveEventsParams& params,
                                      TrptPreviewEventParams& eventParams, bool& repaint) {
  // Only clicks can report a change of content this way; the other events answer through
  // eventParams.Result, if at all.
  bool modified = false;
  switch (eventParams.EventType) {
    case meClick:
    case meDbClick:
      modified = DoPreviewClick(hit, button, shift, eventParams.EventType == meDbClick, params);
      break;
    case meMouseMove:
      hit->MouseMove(relX, relY, shift, params);
      break;
    case meMouseUp:
      if (FReport)
        FReport->DoMouseUp(hit, relX, relY, button, shift, params);
      else
        hit->MouseUp(relX, relY, button, shift, params);
      break;
    case meMouseDown:
      eventParams.Result = hit->MouseDown(relX, relY, button, shift, params);
      // Shift toggles the object in the selection, so a second press takes it out again.
      // `selection` is null while the host does not allow selecting.
      if (selection && shift.Contains(ssShift)) {
        if (selection->IndexOf(hit) >= 0)
          selection->Remove(hit);
        else
          selection->Add(hit);
        repaint = true;
      }
      break;
    case meDragOver:
      eventParams.Result = hit->DragOver(eventParams.DragSource, relX, relY, eventParams.DragState,
                                         eventParams.Accept, params);
      break;
    case meDragDrop:
      eventParams.Result = hit->DragDrop(eventParams.DragSource, x, y, params);
      break;
    case meMouseWheel:
      eventParams.Result = hit->MouseWheel(shift, eventParams.WheelDelta, eventParams.MousePos.X,
                                           eventParams.MousePos.Y, params);
      break;
  }
  return modified;
}

void TrptPreviewPages::ApplyContentChange(TrptComponent* hit, bool& repaint) {
  // The highlight is applied anew before the object is written, so that what is stored matches the
  // changed content. ModifyObject also keeps the page's element from being unloaded.
  if (auto* memo = dynamic_cast<TrptCustomMemoView*>(hit)) memo->ApplyPreviewHighlight();
  ModifyObject(hit);
  auto* component = dynamic_cast<TrptReportComponent*>(hit);
  if (FReport && component && !component->OnContentChanged().isEmpty()) {
    auto changed = std::make_unique<rtl::TList>();
    // The handler receives the changed object, a list to fill with other objects it altered, and a
    // flag, true at first, that it may clear to do without a repaint.
    std::vector<Variant> args{Variant(static_cast<rtl::TObject*>(hit)),
                              Variant(static_cast<rtl::TObject*>(changed.get())), Variant(true)};
    FReport->DoParamEvent(component->OnContentChanged(), args, true);
    repaint = args[2].AsBoolean();
    // Objects the handler listed are written back like the clicked one; entries that are not views
    // are passed over.
    for (int i = 0; i < changed->Count(); ++i)
      if (auto* other = dynamic_cast<TrptView*>(changed->Items(i))) ModifyObject(other);
  }
}

void TrptPreviewPages::ToggleDrillDown(TrptComponent* drill, TrptMouseIntEvents event,
                                       TrptMouseButton button, IrptPreviewHost* host,
                                       TrptPreviewEventParams& eventParams) {
  auto* header = dynamic_cast<TrptGroupHeader*>(drill);
  if (!header) return;
  // The hand shows for every event over a group, but only a left click with a report toggles it.
  eventParams.Cursor = rptCursorHandPoint;
  if (event != meClick || button != mbLeft || !FReport) return;
  rtl::TStringList& state = FReport->DrillState();
  // The list holds the names of toggled groups: the first click adds the name, the next removes
  // it.
  const int i = state.IndexOf(header->DrillName);
  if (i >= 0)
    state.Delete(i);
  else
    state.Add(header->DrillName);
  // Forgotten before the refresh, which prepares the pages again and may free the objects these
  // point to.
  FLastObjectOver = nullptr;
  FLastDrill = nullptr;
  if (host) host->RefreshReport();
}

}  // namespace rpt
