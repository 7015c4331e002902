/*
 * Lays out, draws and scrolls a report's prepared pages, as the main view or as thumbnails, and
 * turns mouse and wheel input into scrolling, selection or events for the objects on the pages.
 * FPageList holds the page rectangles and must be filled and given its bounds before painting or
 * hit testing has anything to work on. Its rectangles are in scrolled coordinates; subtracting
 * HorzPosition and VertPosition gives window coordinates. Searching records one page at a time as
 * a metafile and scans its text records, with the progress kept partly in the shared rptFindState
 * and partly in FLastFoundPage.
 */
#include "report/preview/workspace.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/emf.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/published.h"
#include "platform/rtl/runlimits.h"
#include "platform/ui/keys.h"
#include "report/engine/enginebases.h"
#include "report/engine/reportrunguard.h"
#include "report/model/messageboxes.h"
#include "report/model/progresswindow.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/view.h"
#include "report/preview/preview.h"
#include "report/widgets/baseform.h"

namespace rpt {

namespace {

// Pixels left free above a page that is scrolled to, and past the last page in the scroll ranges.
constexpr int kGap = 10;
// Pages drawn around the one at the top of the view.
constexpr int kPagesBefore = 60, kPagesAfter = 340;
// Pixels per millimetre at 96 pixels per inch.
constexpr double kPixelsPerMM = 3.77953;

int VerticalBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// Rectangles that merely touch do not intersect: one ending at 100 and one starting at 100 have no
// pixel in common.
bool Intersects(const gfx::TRect& a, const gfx::TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The window's background with the picture it showed last, when there is
// one to show.
void PaintLastView(gfx::TCanvas& canvas, const gfx::TRect& client, gfx::TColor back,
                   const QImage& last) {
  canvas.Brush()->SetColor(back);
  canvas.FillRect(client);
  if (last.isNull()) return;
  gfx::TBitmap snapshot;
  snapshot.FromImage(last);
  canvas.Draw(0, 0, &snapshot);
}

// Null when there are no pages or the page is of another class; callers then count its margin as 0
// or do nothing.
TrptReportPage* PageObject(TrptCustomPreviewPages* pages, int index) {
  return pages ? dynamic_cast<TrptReportPage*>(pages->GetPage(index)) : nullptr;
}

}  // namespace

TrptFindState& rptFindState() {
  // One state for the whole program, so all workspaces, thumbnails included, see the same search
  // text and hit.
  static TrptFindState state;
  return state;
}

RTL_CLASS_INFO(TrptPreviewWorkspace, TrptScrollWin)
void TrptPreviewWorkspace::DescribeClass(rtl::TClassBuilder<TrptPreviewWorkspace>&) {}

TrptPreviewWorkspace::TrptPreviewWorkspace(rtl::TComponent* owner) : TrptScrollWin(owner) {
  SetLargeChange(300);
  SetSmallChange(8);
  // Objects answer the mouse moving over them (hints, links, editors).
  if (Widget()) Widget()->setMouseTracking(true);
}

TrptPreviewWorkspace::~TrptPreviewWorkspace() = default;

// ------------------------------------------------------------------ layout --

void TrptPreviewWorkspace::AddPage(int width, int height) {
  FPageList.AddPage(width, height, FZoom);
}

void TrptPreviewWorkspace::ClearPageList() {
  FPageList.Clear();
  // A new layout gets a fresh try at drawing after one that ran out of memory.
  FDrawingFailed = false;
}

void TrptPreviewWorkspace::CalcPageBounds(int clientWidth) { FPageList.CalcBounds(clientWidth); }

// The scroll bar's width is taken off whether or not the bar shows, so the pages do not shift
// sideways when it appears. A window 800 wide with a bar of 16 leaves 758.
int TrptPreviewWorkspace::LayoutWidth() const { return Width() - VerticalBarWidth() - 26; }

void TrptPreviewWorkspace::SetScrollRanges() {
  const gfx::TPoint max = FPageList.GetMaxBounds();
  SetHorzPage(ClientWidth());
  SetVertPage(ClientHeight());
  // An empty list gets a range of 0 and not just the gap, so there is nothing to scroll.
  SetHorzRange(max.X == 0 ? 0 : max.X + kGap);
  SetVertRange(max.Y == 0 ? 0 : max.Y + kGap);
}

gfx::TRect TrptPreviewWorkspace::PageBounds(int index) const {
  return FPageList.GetPageBounds(index, LayoutWidth(), FZoom, FRTLLanguage);
}

// ---------------------------------------------------------------- position --

void TrptPreviewWorkspace::ScrollToPage(int pageNo) {
  // FDisableUpdate is set while OnVScrollChange reports the page at the top. Without this test,
  // scrolling to the middle of a page would jump back to its start.
  if (FDisableUpdate || pageNo < 1 || pageNo > FPageList.Count()) return;
  SetVertPosition(PageBounds(pageNo - 1).Top - kGap);
}

// `top` counts unzoomed pixels below the page's top margin, and 0 means the page's upper edge
// itself. With a margin of 10 mm (37.8 pixels), top 100 and zoom 2, the view goes to 276 - 10 =
// 266 pixels below that edge.
void TrptPreviewWorkspace::SetPosition(int pageN, int top) {
  if (pageN < 1 || pageN > FPageList.Count()) return;
  int y = PageBounds(pageN - 1).Top;
  if (top != 0) {
    TrptReportPage* page = PageObject(FPreviewPages, pageN - 1);
    const double margin = page ? double(page->TopMargin()) * kPixelsPerMM : 0;
    y += int(std::lround((margin + top) * double(FZoom))) - kGap;
  }
  SetVertPosition(y);
}

// The reverse of SetPosition: 266 pixels below the page's edge at zoom 2 gives 276 / 2 - 37.8,
// rounded to 100. Without a current page it is 0.
int TrptPreviewWorkspace::GetTopPosition() const {
  if (FPageNo < 1 || FPageNo > FPageList.Count()) return 0;
  TrptReportPage* page = PageObject(FPreviewPages, FPageNo - 1);
  const double margin = page ? double(page->TopMargin()) * kPixelsPerMM : 0;
  return int(
      std::lround((VertPosition() - PageBounds(FPageNo - 1).Top + kGap) / double(FZoom) - margin));
}

int TrptPreviewWorkspace::PageAtTop() const { return FPageList.FindPage(VertPosition(), 0) + 1; }

void TrptPreviewWorkspace::PageChanged() { Invalidate(); }

void TrptPreviewWorkspace::SetPreviewPages(TrptCustomPreviewPages* value) {
  FPreviewPages = value;
  FDrawingFailed = false;
  // RecordPage recognises its recording by page index alone, so one made from the previous pages
  // would be searched as if it were theirs.
  ForgetSearchPage();
}

void TrptPreviewWorkspace::SetHighlightEditable(bool value) {
  if (value == FHighlightEditable) return;
  FHighlightEditable = value;
  Invalidate();
}

void TrptPreviewWorkspace::OnHScrollChange() { Invalidate(); }

void TrptPreviewWorkspace::OnVScrollChange() {
  Invalidate();
  // Scrolling the thumbnails does not change the current page.
  if (FIsThumbnail || !FPreview) return;
  // The page at the top of the view becomes current, without scrolling
  // back to it.
  FDisableUpdate = true;
  const int saved = FPreview->SavedPageNo();
  FPreview->SetPageNo(saved > 0 ? saved : PageAtTop());
  FDisableUpdate = false;
}

void TrptPreviewWorkspace::Resize() {
  TrptScrollWin::Resize();
  SetHorzPage(ClientWidth());
  SetVertPage(ClientHeight());
}

void TrptPreviewWorkspace::SetLocked(bool value) {
  if (value == FLocked) return;
  // grab() paints the window, so it has to run while FLocked is still false; once locked, Paint
  // shows nothing but this picture.
  if (value && Widget() && Width() > 0 && Height() > 0) FCachedView = Widget()->grab().toImage();
  FLocked = value;
  if (!value) FCachedView = QImage();
}

// ---------------------------------------------------------------- painting --

void TrptPreviewWorkspace::Paint() {
  gfx::TCanvas* canvas = Canvas();
  if (!canvas) return;
  const gfx::TRect client{0, 0, ClientWidth(), ClientHeight()};
  const int count = FPreviewPages ? FPreviewPages->Count() : 0;
  if (FLocked || count == 0 || FPageList.Count() == 0 || FDrawingFailed) {
    // Without pages the old picture is not shown either, just the background.
    PaintLastView(*canvas, client, FBackColor, count > 0 ? FCachedView : QImage());
    return;
  }
  // Drawing has a run's memory budget. It lets no window answer meanwhile
  // (it is itself a window's answer), and a report's stop, which may still
  // stand from a run stopped before, is none of its business; the program
  // ending, or a stop of the run that served this painting, ends it early.
  TrptRunGuard guard(
      nullptr, [] { return rptProgramEnding(); }, TrptRunGuard::DontServe);
  try {
    guard.Run([&] { PaintPages(*canvas); });
  } catch (const rtl::EAbort&) {
    // What was shown last stays; the pages are drawn whole at the next
    // painting, once the stop is over.
    PaintLastView(*canvas, client, FBackColor, FCachedView);
    // The widget is the timer's context, so the call is dropped if the widget is destroyed first.
    if (QWidget* widget = Widget()) QTimer::singleShot(0, widget, [widget] { widget->update(); });
  } catch (const rtl::ERunOutOfMemory& e) {
    // Keeps later paintings from failing again and repeating the message; ClearPageList and
    // SetPreviewPages reset it.
    FDrawingFailed = true;
    canvas->Brush()->SetColor(FBackColor);
    canvas->FillRect(client);
    // Told once the painting is over, not from within it.
    QTimer::singleShot(0, [message = e.Message()] { rptShowError(message); });
  }
}

void TrptPreviewWorkspace::PaintPages(gfx::TCanvas& canvas) {
  const gfx::TRect client{0, 0, ClientWidth(), ClientHeight()};
  const int dx = HorzPosition(), dy = VertPosition();
  const int top = std::max(0, FPageList.FindPage(dy, 0));
  // The range just limits the scan, and Intersects below picks what is drawn. With 1000 pages and
  // index 100 at the top, indices 40 to 440 are looked at.
  const int first = std::max(0, top - kPagesBefore);
  const int last = std::min(FPageList.Count() - 1, top + kPagesAfter);
  auto onScreen = [&](int i) {
    gfx::TRect r = PageBounds(i);
    return gfx::TRect{r.Left - dx, r.Top - dy, r.Right - dx, r.Bottom - dy};
  };

  // The background; the window is double-buffered, so the pages drawn over
  // it do not flicker.
  canvas.Brush()->SetColor(FBackColor);
  canvas.Brush()->SetStyle(gfx::bsSolid);
  canvas.FillRect(client);

  // The current page's frame, two pixels wide just outside the paper.
  if (FPageNo >= 1 && FPageNo <= FPageList.Count()) {
    const gfx::TRect r = onScreen(FPageNo - 1);
    canvas.Pen()->SetColor(FActiveFrameColor);
    canvas.Pen()->SetWidth(2);
    canvas.Pen()->SetMode(gfx::pmCopy);
    canvas.Polyline({{r.Left - 1, r.Top - 1},
                     {r.Right, r.Top - 1},
                     {r.Right, r.Bottom},
                     {r.Left - 1, r.Bottom},
                     {r.Left - 1, r.Top - 1}});
    canvas.Pen()->SetWidth(1);
  }
  for (int i = first; i <= last; ++i) {
    const gfx::TRect r = onScreen(i);
    if (!Intersects(r, client)) continue;
    canvas.Pen()->SetColor(FFrameColor);
    canvas.Brush()->SetColor(gfx::clWhite);
    canvas.Brush()->SetStyle(gfx::bsSolid);
    canvas.Rectangle(r);
    // Objects reaching past the paper are cut off at its edge. The saved state must be restored,
    // or the next page would be drawn inside this page's clip.
    const int pageSaved = canvas.SaveDC();
    canvas.IntersectClipRect(r);
    FPreviewPages->DrawPage(i, &canvas, FZoom, FZoom, r.Left, r.Top, FHighlightEditable);
    canvas.RestoreDC(pageSaved);
    if (FIsThumbnail) {
      canvas.Font()->SetName(QStringLiteral("Arial"));
      canvas.Font()->SetSize(8);
      canvas.Font()->SetColor(gfx::clWhite);
      canvas.Brush()->SetColor(FBackColor);
      canvas.TextOut(r.Left + 1, r.Top + 1, QStringLiteral(" %1 ").arg(i + 1));
    }
    const TrptFindState& find = rptFindState();
    // The hit belongs to the page this workspace found it on; thumbnails share the find state and
    // so are excluded by name.
    if (find.Found && i == FLastFoundPage && !FIsThumbnail) PaintHit(canvas, r);
  }

  // The rubber band while Shift+dragging.
  if (FPreview && FPreview->HasButton(pbSelection) && FDown && !FSelectRect.IsEmpty()) {
    canvas.Pen()->SetColor(gfx::TColor(0xC0C0C0));
    canvas.Pen()->SetStyle(gfx::psDot);
    // The band is drawn in XOR mode to stay visible over the pages; the pen mode, pen style and
    // brush go back to their usual values right after.
    canvas.Pen()->SetMode(gfx::pmXor);
    canvas.Brush()->SetStyle(gfx::bsClear);
    canvas.Rectangle(FSelectRect);
    canvas.Pen()->SetMode(gfx::pmCopy);
    canvas.Pen()->SetStyle(gfx::psSolid);
    canvas.Brush()->SetStyle(gfx::bsSolid);
  }
}

// The hit's rectangle inverted, a pixel wider on each side.
void TrptPreviewWorkspace::PaintHit(gfx::TCanvas& canvas, const gfx::TRect& page) {
  // The hit was recorded at scale 1 from the page's corner, so the zoom and the page's place are
  // applied here: an edge at 50 lies 75 pixels into the page at zoom 1.5.
  const gfx::TRect& b = rptFindState().Bounds;
  const double z = double(FZoom);
  const int left = page.Left + int(std::lround(b.Left * z)) - 1;
  const int right = page.Left + int(std::lround(b.Right * z)) + 1;
  const int top = page.Top + int(std::lround(b.Top * z));
  const int bottom = page.Top + int(std::lround(b.Bottom * z));
  canvas.Pen()->SetColor(gfx::clWhite);
  // XOR with white inverts what is there, so each row may be drawn just once; a second pass would
  // bring back the original.
  canvas.Pen()->SetMode(gfx::pmXor);
  for (int y = top; y <= bottom; ++y) {
    canvas.MoveTo(left, y);
    canvas.LineTo(right, y);
  }
  canvas.Pen()->SetMode(gfx::pmCopy);
}

// ------------------------------------------------------------------ search --

void TrptPreviewWorkspace::ForgetSearchPage() {
  FEMFImage.reset();
  FEMFImagePage = -1;
}

void TrptPreviewWorkspace::RecordPage(int index) {
  // Searching on within the same page reuses the recording, which keeps the record numbers that
  // LastRecord refers to.
  if (FEMFImage && FEMFImagePage == index) return;
  FEMFImage = std::make_unique<gfx::TMetafile>();
  const gfx::TPoint size = FPreviewPages->PageSize(index);
  FEMFImage->SetWidth(size.X);
  FEMFImage->SetHeight(size.Y);
  {
    // The metafile is complete once its canvas is destroyed, so the block has to end before the
    // recording is read.
    gfx::TMetafileCanvas canvas(FEMFImage.get());
    // Drawn unzoomed at the origin and without the highlighting, so the bounds found in it depend
    // on the page alone.
    FPreviewPages->DrawPage(index, &canvas, 1, 1, 0, 0, false);
  }
  FEMFImagePage = index;
}

bool TrptPreviewWorkspace::FindOnRecordedPage() {
  TrptFindState& find = rptFindState();
  const QByteArray& data = FEMFImage->Data();
  gfx::emf::TEmfReader reader(reinterpret_cast<const std::uint8_t*>(data.constData()),
                              std::size_t(data.size()));
  const String wanted = find.CaseSensitive ? find.Text : find.Text.toUpper();
  gfx::emf::TEmfRecord record;
  int number = 0;
  // Counts records of all types, not just text, so a number names the same record at the next
  // search.
  for (; reader.Next(record); ++number) {
    const bool wide = record.Type == gfx::emf::EMR_EXTTEXTOUTW;
    if (!wide && record.Type != gfx::emf::EMR_EXTTEXTOUTA) continue;
    // Goes on behind the previous hit: after one in record 12 the next candidate is record 13, and
    // -1 lets the page be searched from its start. A text record therefore counts as one hit,
    // however often it holds the wanted text.
    if (number <= find.LastRecord) continue;
    // In both kinds of EMF text record the character count is at byte 44 and the string's offset,
    // from the start of the record, at byte 48.
    const std::uint32_t chars = record.U32(44), offset = record.U32(48);
    // Count and offset come from the data, so a string that does not fit in its record is skipped
    // before any of it is read. Wide text takes two bytes a character.
    if (!record.Has(offset, std::size_t(chars) * (wide ? 2 : 1))) continue;
    String text;
    if (wide) {
      // The characters are UTF-16 with the low byte first: the bytes 41 and 04 (hex) make 0441.
      for (std::uint32_t k = 0; k < chars; ++k)
        text += QChar(record.Data[offset + 2 * k] | record.Data[offset + 2 * k + 1] << 8);
    } else {
      text = QString::fromLatin1(reinterpret_cast<const char*>(record.Data + offset), int(chars));
    }
    // Each record is compared by itself, so words drawn in separate records are not found as one
    // text.
    if (!(find.CaseSensitive ? text : text.toUpper()).contains(wanted)) continue;
    find.Found = true;
    // The record's bounding rectangle, stored from byte 8 on as left, top, right and bottom.
    find.Bounds = gfx::TRect{record.I32(8), record.I32(12), record.I32(16), record.I32(20)};
    find.LastRecord = number;
    return true;
  }
  return false;
}

bool TrptPreviewWorkspace::Find() {
  TrptFindState& find = rptFindState();
  find.Found = false;
  if (!FPreviewPages || find.Text.isEmpty()) return false;
  const int count = FPreviewPages->Count();
  // Starts on the page of the last hit, where LastRecord skips what was already found; an
  // FLastFoundPage below 0 starts at the first page.
  for (int page = std::max(0, FLastFoundPage); page < count; ++page) {
    RecordPage(page);
    if (FindOnRecordedPage()) {
      FLastFoundPage = page;
      ScrollToHit(page);
      return true;
    }
    // The next page is searched from its first record. After the last page this also lets a
    // repeated search begin again at the top of the page of the last hit.
    find.LastRecord = -1;
  }
  rptShowInfo(rptGetStr(QStringLiteral("clStrNotFound")));
  return false;
}

void TrptPreviewWorkspace::ScrollToHit(int index) {
  const gfx::TRect page = PageBounds(index);
  const gfx::TRect& b = rptFindState().Bounds;
  const double z = double(FZoom);
  const int hitTop = page.Top + int(std::lround(b.Top * z));
  const int hitBottom = page.Top + int(std::lround(b.Bottom * z));
  const int hitLeft = page.Left + int(std::lround(b.Left * z));
  const int hitRight = page.Left + int(std::lround(b.Right * z));
  // A hit already in view does not move the page. Otherwise its lower edge ends up 20 pixels above
  // the window's: with hitBottom 1500 and a height of 600 the position becomes 920, and the hit
  // ends at 580.
  if (hitTop < VertPosition() || hitBottom > VertPosition() + ClientHeight())
    SetVertPosition(hitBottom - ClientHeight() + 20);
  if (hitLeft < HorzPosition() || hitRight > HorzPosition() + ClientWidth())
    SetHorzPosition(hitRight - ClientWidth() + 20);
  if (FPreview) FPreview->SetPageNo(index + 1);
  Invalidate();
}

// ------------------------------------------------------------------- mouse --

bool TrptPreviewWorkspace::SendObjectEvent(int x, int y, ui::TMouseButton button,
                                           ui::TShiftState shift, TrptPreviewEventParams& params) {
  const int px = x + HorzPosition();
  // The x is at least 1, because 0 is what PageAtTop and PaintPages pass when just the vertical
  // position counts.
  const int index = FPageList.FindPage(y + VertPosition(), std::max(1, px));
  if (index < 0) return false;
  const gfx::TRect r = PageBounds(index);
  TrptShiftState state;
  // The shift items, like the button below, are converted by number, so the two sets of enums must
  // keep the same order.
  for (int item = ui::ssShift; item <= ui::ssDouble; ++item)
    if (shift.Contains(ui::TShiftStateItem(item))) state.Include(TrptShiftStateItem(item));
  FPreviewPages->ObjectOver(index, x, y, TrptMouseButton(button), state, FZoom,
                            r.Left - HorzPosition(), r.Top - VertPosition(), params);
  // True means that a page was under the point; whether an object took the event is in
  // params.Result.
  return true;
}

void TrptPreviewWorkspace::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptScrollWin::MouseDown(button, shift, x, y);
  if (!FPreviewPages || FPreviewPages->Count() == 0 || FLocked) return;
  TrptPreviewEventParams params;
  if (!FIsThumbnail && button != ui::mbRight) {
    params.EventType = meMouseDown;
    SendObjectEvent(x, y, button, shift, params);
  }
  // An object that took the press keeps it from dragging the page.
  if (button != ui::mbLeft || params.Result) return;
  FDown = true;
  FLastPoint = gfx::TPoint{x, y};
  // Shift decides what the drag does: without it the page is moved, with it a band is drawn.
  FDragging = !shift.Contains(ui::ssShift);
  // The band starts with no size, so a press released on the spot leaves it empty and selects
  // nothing.
  FSelectRect = FDragging ? gfx::TRect{} : gfx::TRect{x, y, x, y};
  if (!FDragging && Widget()) Widget()->setCursor(Qt::CrossCursor);
}

void TrptPreviewWorkspace::MouseMove(ui::TShiftState shift, int x, int y) {
  TrptScrollWin::MouseMove(shift, x, y);
  if (FIsThumbnail || FLocked || !FPreviewPages || FPreviewPages->Count() == 0) return;
  // With no button held, the objects under the mouse get the move and may ask for the hand cursor.
  if (!FDown) {
    TrptPreviewEventParams params;
    params.EventType = meMouseMove;
    SendObjectEvent(x, y, ui::mbLeft, shift, params);
    if (Widget()) {
      if (params.Cursor == rptCursorHandPoint)
        Widget()->setCursor(Qt::PointingHandCursor);
      else
        Widget()->unsetCursor();
    }
    return;
  }
  if (FDragging) {
    // The hand tool: the page follows the mouse.
    SetHorzPosition(HorzPosition() - (x - FLastPoint.X));
    // The position moves against the mouse: dragging down from 100 to 130 lowers it by 30, so the
    // page follows the hand.
    SetVertPosition(VertPosition() - (y - FLastPoint.Y));
    FLastPoint = gfx::TPoint{x, y};
  } else {
    // Dragging up or left makes these smaller than Top and Left; SelectObjectsInBand puts the
    // corners in order.
    FSelectRect.Right = x;
    FSelectRect.Bottom = y;
    Invalidate();
  }
}

void TrptPreviewWorkspace::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptScrollWin::MouseUp(button, shift, x, y);
  // The press is ended before any handler runs, so a repaint from one of them draws no band;
  // wasDown keeps the fact for the selection below.
  const bool wasDown = FDown;
  FDown = false;
  FDragging = false;
  if (Widget()) Widget()->unsetCursor();
  if (!FIsThumbnail && FPreview) FPreview->OnClick(FPreview);
  if (!FPreviewPages || FPreviewPages->Count() == 0 || FLocked) return;
  const int px = x + HorzPosition();
  // In a right-to-left language the pages are laid out mirrored, so the x is mirrored before the
  // page is looked up.
  const int mirroredX = FRTLLanguage ? FPageList.MirrorX(px, LayoutWidth()) : px;
  const int page = FPageList.FindPage(y + VertPosition(), std::max(1, mirroredX));
  if (page >= 0 && FPreview) FPreview->SetPageNo(page + 1);
  if (FIsThumbnail || button == ui::mbRight) return;
  if (wasDown && !FSelectRect.IsEmpty() && FPreview && FPreview->HasButton(pbSelection)) {
    SelectObjectsInBand();
    FSelectRect = gfx::TRect{};
    Invalidate();
  }
  FSelectRect = gfx::TRect{};
  // While editable objects are highlighted, a plain click reaches them as if Alt were held.
  if (HighlightEditable()) shift.Include(ui::ssAlt);
  TrptPreviewEventParams params;
  params.EventType = meMouseUp;
  SendObjectEvent(x, y, button, shift, params);
  // A click, or a double click when it follows the last within the
  // desktop's double-click time.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // FTimeOffset holds the time of a click that may still become a double one, and -1 when there is
  // none. With an interval of 400 ms, clicks at 1000, 1300 and 1500 give a click, a double click
  // and a click again.
  const bool second = FTimeOffset >= 0 && now - FTimeOffset <= QApplication::doubleClickInterval();
  FTimeOffset = second ? -1 : now;
  // Fresh parameters, so that nothing the objects set for the mouse-up carries over into the
  // click.
  params = TrptPreviewEventParams();
  params.EventType = second ? meDbClick : meClick;
  SendObjectEvent(x, y, button, shift, params);
}

// The objects of the page inside the rubber band become the preview's
// selection.
void TrptPreviewWorkspace::SelectObjectsInBand() {
  // The page under the band's upper left corner is the one searched; objects on other pages are
  // not selected even when the band covers them.
  const int index = FPageList.FindPage(
      std::min(FSelectRect.Top, FSelectRect.Bottom) + VertPosition(),
      std::max(1, std::min(FSelectRect.Left, FSelectRect.Right) + HorzPosition()));
  TrptReportPage* page = PageObject(FPreviewPages, index);
  if (!page || !FPreview) return;
  const gfx::TRect bounds = PageBounds(index);
  const double z = double(FZoom);
  // Pages count from 1 here: index 1 is page 2, an even one, whose left and right margins swap
  // when the page mirrors them.
  const bool evenPage = (index + 1) % 2 == 0;
  const double marginLeft =
      double(page->MirrorMargins && evenPage ? page->RightMargin() : page->LeftMargin());
  const double originX = bounds.Left - HorzPosition() + marginLeft * kPixelsPerMM * z;
  const double originY = bounds.Top - VertPosition() + double(page->TopMargin()) * kPixelsPerMM * z;
  // Turns window pixels into the objects' own unzoomed coordinates, which start inside the
  // margins: a band edge at 300 with originX 100 and zoom 2 gives 100.
  const double x1 = (std::min(FSelectRect.Left, FSelectRect.Right) - originX) / z;
  const double x2 = (std::max(FSelectRect.Left, FSelectRect.Right) - originX) / z;
  const double y1 = (std::min(FSelectRect.Top, FSelectRect.Bottom) - originY) / z;
  const double y2 = (std::max(FSelectRect.Top, FSelectRect.Bottom) - originY) / z;
  TrptSelectedObjectsList& selection = FPreview->SelectionList();
  selection.Clear();
  for (TrptComponent* c : page->AllObjects()) {
    auto* view = dynamic_cast<TrptView*>(c);
    if (!view) continue;
    const double left = double(view->AbsLeft()), top = double(view->AbsTop());
    // An object has to lie wholly inside the band; overlapping it is not enough.
    if (left >= x1 && top >= y1 && left + double(view->Width()) <= x2 &&
        top + double(view->Height()) <= y2)
      selection.Add(view);
  }
}

bool TrptPreviewWorkspace::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::KeyPress && FPreview && !FIsThumbnail) {
    auto* ke = static_cast<QKeyEvent*>(event);
    // The preview gets each key first, and one it does not take goes on to the base class at the
    // end.
    if (FPreview->KeyDown(ke->key(), ke->modifiers())) return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (!FIsThumbnail && FPreview) FPreview->OnDblClick(FPreview);
    // Qt sends this event in place of the second press, so MouseDown does not run for it; the
    // objects get their double click from MouseUp.
    return true;
  }
  if (event->type() == QEvent::Wheel) {
    if (FIsThumbnail) {
      auto* we = static_cast<QWheelEvent*>(event);
      // A wheel notch is 120 units and scrolls the thumbnails by 20 pixels, so a delta of 240
      // moves them by 40.
      SetVertPosition(VertPosition() - we->angleDelta().y() / 120 * 20);
      return true;
    }
    auto* we = static_cast<QWheelEvent*>(event);
    if (FPreviewPages && FPreviewPages->Count() > 0 && !FLocked) {
      const QPoint p = we->position().toPoint();
      TrptPreviewEventParams params;
      params.EventType = meMouseWheel;
      params.WheelDelta = we->angleDelta().y();
      params.MousePos = gfx::TPoint{p.x(), p.y()};
      // The object under the mouse is asked first; the view scrolls or zooms just when no object
      // takes the wheel.
      if (SendObjectEvent(p.x(), p.y(), ui::mbLeft, ui::ShiftStateOf(we->modifiers()), params) &&
          params.Result)
        return true;
    }
    // The preview control scrolls or zooms.
    return FPreview ? FPreview->WorkspaceWheel(we) : false;
  }
  return TrptScrollWin::HandleEvent(event);
}

}  // namespace rpt
