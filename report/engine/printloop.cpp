/*
 * Prints the pages of a prepared report on a printer or into a file, as the print options and an
 * optional dialog decide. rptPrintPreparedPages picks the printer, saves the options, works out
 * the sheet for the modes that need one and hands over to TrptPrintJob; afterwards it puts
 * options, scale, copy number and file name back. The job first expands the page range, then Run
 * walks it in passes that print page by page, split a page over several sheets or join several
 * pages on one. The passes share the document and stop flags and the previous page's settings, and
 * printer parameters are sent before the document and page begin.
 */
#include "report/engine/printloop.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "platform/rtl/convert.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/stringlist.h"
#include "report/engine/previewhost.h"
#include "report/engine/previewlink.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/engine/reportrunguard.h"
#include "report/model/messageboxes.h"
#include "report/model/printers.h"
#include "report/model/registration.h"
#include "report/model/reportinuse.h"
#include "report/model/reportpage.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

TrptPrintDialogRunner& DialogRunner() {
  // A function-local static is built at its first use, so a runner can be installed even while
  // other files' statics are still being initialised.
  static TrptPrintDialogRunner runner;
  return runner;
}

// Sheets of length `sheet` that cover `length` (millimetres): a part of a
// sheet less than 11 mm long is dropped.
int FitSheets(Extended length, Extended sheet) {
  // Also met when margins and splicing strip use up the whole sheet; one sheet is assumed rather
  // than dividing by zero or a negative length.
  if (sheet <= 0) return 1;
  const int n = int(std::trunc(length / sheet));
  // 297 mm on 210 mm sheets: n is 1, 87 mm are left over, so 2 sheets. 215 mm leaves 5 mm, falls
  // through and rounds to 1.
  if (std::fabs(n * sheet - length) >= 11) return n + 1;
  // The floor of 1 covers a length under 11 mm, which would otherwise round to no sheet at all.
  return std::max(1, int(std::lround(length / sheet)));
}

// Every print option, Printer, Duplex and the output file included.
void CopyPrintOptions(TrptPrintOptions& to, TrptPrintOptions& from) {
  to.Assign(&from);
  to.Printer = from.Printer;
  to.Duplex = from.Duplex;
  to.PrnOutFileName = from.PrnOutFileName;
  to.PagesOnSheet = from.PagesOnSheet;
  to.SwapPageSize = from.SwapPageSize;
}

// One object serves one job: the document flag, the used bins and the previous page's settings are
// never reset. Call SetSheet first for modes other than pmDefault, then PreparePageList, and Run
// only if that returned true.
class TrptPrintJob {
 public:
  // The options are held by reference, so a change made to them before Run still counts, while the
  // duplex mode is copied here. FReport must stay declared ahead of FOptions, because members are
  // initialised in declaration order and FOptions is reached through it.
  TrptPrintJob(TrptPreviewPages* pages, TrptCustomPrinter* printer, TrptDuplexMode duplex)
      : FPages(pages),
        FReport(pages->Report()),
        FOptions(*FReport->PrintOptions()),
        FPrinter(printer),
        FDuplex(duplex) {}

  // False when the range cannot be used (the user was told).
  bool PreparePageList();
  // True when every page went to the printer.
  bool Run();
  // Millimetres, for the upright sheet. The split and join modes swap the two themselves when they
  // turn the sheet.
  void SetSheet(Extended width, Extended height, Extended splicing) {
    FSheetWidth = width;
    FSheetHeight = height;
    FSplicing = splicing;
  }

 private:
  // Every sheet of the job.
  void Sheets();
  void Pass();
  void JoinPass();
  // The page index printed at a position; -1 when it is left out.
  int PageAt(int position) const;
  std::vector<int> Positions() const;
  // False when printing is to stop.
  bool PrintPage(int position);
  bool PrintSplitPage(int position);
  // The settings of a position's page (the page rebuilt without its bands,
  // which each sheet's drawing rebuilds one at a time), its copy number set
  // and the report told; nullptr when the position is left out or printing
  // stopped (`stop` set).
  std::unique_ptr<TrptReportPage> StartPosition(int position, int& index, bool& stop);
  TrptDuplexMode DuplexOf(const TrptReportPage* page);
  void BeginDocOnce();
  String PageName(int index) const { return FPages->DoingPageName(index); }
  void PageDone(int index);
  void ProcessMessages();
  bool Terminated() const { return FReport->Terminated(); }
  // The copies of each sheet the printer is asked to make.
  int PrinterCopies() const { return FOptions.Collate || FSheetCopies > 1 ? 1 : FCopies; }
  // 25.4 mm make an inch: at 600 dpi a 5 mm margin gives about 118 dots. The result stays
  // fractional and is rounded only where whole dots are needed.
  Extended DotsX(Extended mm) const { return mm * FPrinter->DPI().X / 25.4L; }
  Extended DotsY(Extended mm) const { return mm * FPrinter->DPI().Y / 25.4L; }

  TrptPreviewPages* FPages;
  TrptReport* FReport;
  TrptPrintOptions& FOptions;
  TrptCustomPrinter* FPrinter;
  TrptDuplexMode FDuplex;
  rtl::TStringList FPageList;
  int FTotal = 0;
  int FCopies = 1;
  int FCollatedCopy = 1;
  // Uncollated copies the loop prints itself, each page that many times in
  // a row (printing into a file, where no printer makes them), and the one
  // being printed.
  int FSheetCopies = 1;
  int FSheetCopy = 1;
  // First-choice bins that have already supplied a page in this job; PrintPage looks here to
  // choose between a page's two bins.
  std::set<int> FBinsUsed;
  Extended FSheetWidth = 0, FSheetHeight = 0, FSplicing = 0;
  bool FDocStarted = false;
  // Set when a requested stop is noticed between pages or sheets; Run then aborts the document
  // instead of ending it.
  bool FAborted = false;
  // True while the last duplex page lies on the front of a sheet, with its back still free.
  bool FParity = false;
  int FSheets = 0;
  // What the previous page was printed with; a change sends new parameters.
  bool FFirst = true;
  int FPrevPaper = -1, FPrevWidth = -1, FPrevHeight = -1, FPrevBin = -1;
  int FPrevOrientation = -1;
  int FPrevDuplex = -1;
};

bool TrptPrintJob::PreparePageList() {
  if (!rptExpandPrintRange(FOptions.PageNumbers, FPages->Count(), FPageList)) return false;
  // An empty list stands for the whole report, so the total falls back to the page count.
  FTotal = FPageList.Count() > 0 ? FPageList.Count() : FPages->Count();
  return true;
}

int TrptPrintJob::PageAt(int position) const {
  int index = position;
  if (FPageList.Count() > 0) {
    // List entries count from 1, page indexes from 0. An entry beyond the last page is left out
    // without ending the job.
    index = rtl::StrToIntDef(FPageList[position], 0) - 1;
    if (index < 0 || index >= FPages->Count()) return -1;
  } else if (index >= FTotal) {
    return -1;
  }
  // Odd and even go by the page's number in the report, not by its place in the range: index 1 is
  // page 2, so the range "2,4" with ppOdd prints nothing.
  const bool even = (index + 1) % 2 == 0;
  if ((FOptions.PrintPages == ppOdd && even) || (FOptions.PrintPages == ppEven && !even)) return -1;
  return index;
}

std::vector<int> TrptPrintJob::Positions() const {
  std::vector<int> positions;
  positions.reserve(size_t(std::max(FTotal, 0)));
  for (int i = 0; i < FTotal; ++i) positions.push_back(i);
  // Reverses positions, not page numbers: a list of 1, 2, 5 comes out as 5, 2, 1.
  if (FOptions.Reverse) std::reverse(positions.begin(), positions.end());
  return positions;
}

bool TrptPrintJob::Run() {
  // The job is named by the report's title, else its file's name without
  // folder and extension.
  const String name = FReport->ReportOptions()->Name;
  FPrinter->SetTitle(name.isEmpty() ? QFileInfo(FReport->FileName()).completeBaseName() : name);
  // Clears a stop left over from an earlier run, which would otherwise abort this job at its first
  // page.
  FReport->SetTerminated(false);
  FReport->InternalOnProgressStart(ptPrinting);
  // A job that does not get through its end prints nothing and writes no
  // file (an earlier one stays).
  try {
    Sheets();
  } catch (...) {
    // The document may not have been opened yet when the exception arrives. Progress is stopped on
    // this path too, so that each start has its stop.
    if (FDocStarted) FPrinter->Abort();
    FReport->InternalOnProgressStop(ptPrinting);
    throw;
  }
  bool printed = !FAborted && !Terminated();
  if (FDocStarted) {
    // EndDoc stands to the left of the && so that it is called even when printed is already false;
    // a started document is thus either aborted or ended.
    if (FAborted)
      FPrinter->Abort();
    else
      printed = FPrinter->EndDoc() && printed;
  }
  FReport->InternalOnProgressStop(ptPrinting);
  return printed;
}

// Three uncollated copies of two pages going into a file are looped here as 1,1,1,2,2,2. For a
// printer each page is sent once with a copy count of 3. Collated copies are whole passes,
// 1,2,1,2,1,2, with a printer count of 1.
void TrptPrintJob::Sheets() {
  FCopies = std::max(1, int(FOptions.Copies));
  // A file gets the copies a printer would have made.
  FSheetCopies =
      !FOptions.Collate && FOptions.PrintMode != pmJoin && !FPrinter->FileName().isEmpty() ? FCopies
                                                                                           : 1;
  if (FOptions.Collate && FOptions.PrintMode != pmJoin) {
    for (int copy = 1; copy <= FCopies && !FAborted; ++copy) {
      FCollatedCopy = copy;
      Pass();
      // Three duplex pages leave the parity true: front, back, front. An empty page fills the open
      // back; without it, copy 2 would begin behind page 3.
      if (FParity && FDocStarted && !FAborted) {
        // The next copy starts on the front of a sheet.
        FParity = false;
        FPrinter->BeginPage();
        FPrinter->EndPage();
      }
      if (Terminated()) break;
    }
  } else if (FOptions.PrintMode == pmJoin) {
    JoinPass();
  } else {
    Pass();
  }
  // A want of memory that something on the way caught and went on from
  // ends the job here, before its document is handed on.
  rtl::RunCheckpointNow();
}

void TrptPrintJob::Pass() {
  FSheets = 0;
  for (int position : Positions()) {
    bool goOn = true;
    // goOn ends both loops: a stop during one copy must also keep the following positions from
    // starting.
    for (FSheetCopy = 1; FSheetCopy <= FSheetCopies && goOn; ++FSheetCopy)
      goOn = FOptions.PrintMode == pmSplit ? PrintSplitPage(position) : PrintPage(position);
    if (!goOn) break;
  }
  FSheetCopy = 1;
}

std::unique_ptr<TrptReportPage> TrptPrintJob::StartPosition(int position, int& index, bool& stop) {
  stop = false;
  index = PageAt(position);
  // A null result with stop still false means "skip this one", and the callers carry on with the
  // next position.
  if (index < 0) return nullptr;
  if (Terminated()) {
    FAborted = true;
    stop = true;
    return nullptr;
  }
  std::unique_ptr<TrptReportPage> page = FPages->PageWithoutBands(index);
  // Set before the event and before the drawing, so that both see the number of the copy being
  // printed.
  FPages->CopyNo = FOptions.Collate ? FCollatedCopy : FSheetCopy;
  if (FReport->OnPrintPage) FReport->OnPrintPage(page.get(), FPages->CopyNo);
  return page;
}

// Flips the parity as a side effect, so call it once for each page and before FPrevDuplex is
// updated. A change of mode starts again on a front side.
TrptDuplexMode TrptPrintJob::DuplexOf(const TrptReportPage* page) {
  // A mode chosen for the whole job overrides the page's own.
  const TrptDuplexMode duplex = FDuplex != dmNone ? FDuplex : page->Duplex;
  if (int(duplex) != FPrevDuplex) FParity = false;
  if (duplex == dmVertical || duplex == dmHorizontal) FParity = !FParity;
  return duplex;
}

// Called after the first page's parameters have been sent. A job whose positions are all left out
// never gets here and opens no document.
void TrptPrintJob::BeginDocOnce() {
  if (FDocStarted) return;
  FPrinter->BeginDoc();
  FDocStarted = true;
}

void TrptPrintJob::PageDone(int index) {
  // Reports the page's number in the report, not how many pages are done: index 4 reports 5.
  FReport->InternalOnProgress(ptPrinting, index + 1);
  FPrinter->EndPage();
  ProcessMessages();
  ++FSheets;
}

void TrptPrintJob::ProcessMessages() { FReport->ServeWindows(); }

bool TrptPrintJob::PrintPage(int position) {
  const String doingPage = PageName(PageAt(position));
  const rtl::TRunDoing doing(doingPage);
  int index = -1;
  bool stop = false;
  const std::unique_ptr<TrptReportPage> page = StartPosition(position, index, stop);
  if (!page) return !stop;
  rtl::RunCheckpointNow();
  const int copies = PrinterCopies();

  int bin = page->Bin;
  // insert fails when the bin is already in the set. Three pages with Bin 1 and BinOtherPages 2
  // therefore draw from 1, 2 and 2.
  if (!FBinsUsed.insert(page->Bin).second) bin = page->BinOtherPages;
  const TrptDuplexMode duplex = DuplexOf(page.get());
  const int orientation = int(page->Orientation());
  const bool scale = FOptions.PrintMode == pmScale;
  if (scale) {
    if (FFirst || bin != FPrevBin || orientation != FPrevOrientation ||
        int(duplex) != FPrevDuplex) {
      FPrinter->SetPrintParams(FOptions.PrintOnSheet, FSheetWidth, FSheetHeight,
                               page->Orientation(), bin, int(duplex), copies);
      // Read back after the parameters are set, so that the factors below use the sheet the
      // printer reports for this orientation.
      FSheetWidth = FPrinter->PaperWidth();
      FSheetHeight = FPrinter->PaperHeight();
    }
  } else {
    // Whole millimetres are compared, so 209.9 and 210.1 count as the same width and send no new
    // parameters.
    const int width = int(std::lround(page->PaperWidth()));
    const int height = int(std::lround(page->PaperHeight()));
    if (FFirst || page->PaperSize() != FPrevPaper || width != FPrevWidth || height != FPrevHeight ||
        bin != FPrevBin || orientation != FPrevOrientation || int(duplex) != FPrevDuplex)
      FPrinter->SetPrintParams(page->PaperSize(), page->PaperWidth(), page->PaperHeight(),
                               page->Orientation(), bin, int(duplex), copies);
    FPrevWidth = width;
    FPrevHeight = height;
  }
  BeginDocOnce();
  FPrinter->BeginPage();

  Extended kx = 1, ky = 1;
  // A 420 by 594 mm page on a 210 by 297 mm sheet gives 0.5 both ways. The axes scale
  // independently, so other proportions stretch the page; PrintScale takes the smaller factor. A
  // page without a size keeps 1.
  if (scale && page->PaperWidth() > 0 && page->PaperHeight() > 0) {
    kx = FSheetWidth / page->PaperWidth();
    ky = FSheetHeight / page->PaperHeight();
    FPages->PrintScale = std::min(kx, ky);
  }
  // Page units are 1/96 inch, so 600 dpi gives 6.25 dots to a unit. The negative offsets take the
  // margins off: with a 5 mm left margin, a point 12 mm into the page lands 7 mm into the canvas.
  const gfx::TPoint dpi = FPrinter->DPI();
  FPages->DrawPage(index, FPrinter->Canvas(), kx * dpi.X / 96, ky * dpi.Y / 96,
                   -DotsX(FPrinter->LeftMargin()), -DotsY(FPrinter->TopMargin()));
  FPrevPaper = page->PaperSize();
  PageDone(index);
  FFirst = false;
  FPrevBin = bin;
  FPrevOrientation = orientation;
  FPrevDuplex = int(duplex);
  return true;
}

bool TrptPrintJob::PrintSplitPage(int position) {
  const String doingPage = PageName(PageAt(position));
  const rtl::TRunDoing doing(doingPage);
  int index = -1;
  bool stop = false;
  const std::unique_ptr<TrptReportPage> page = StartPosition(position, index, stop);
  if (!page) return !stop;
  rtl::RunCheckpointNow();
  const int copies = PrinterCopies();
  const int bin = index == 0 ? page->Bin : page->BinOtherPages;
  const Extended pw = page->PaperWidth(), ph = page->PaperHeight();

  auto sheetsFor = [&](Extended sw, Extended sh, int& across, int& down) {
    across = FitSheets(pw, sw);
    down = FitSheets(ph, sh);
  };
  int across = 1, down = 1, turnedAcross = 1, turnedDown = 1;
  // Both orientations are counted on the full sheet first. A 594 by 210 mm page needs 3 by 1
  // upright sheets of 210 by 297 mm but 2 by 1 turned ones, so the sheet is turned; a tie stays
  // upright.
  sheetsFor(FSheetWidth, FSheetHeight, across, down);
  sheetsFor(FSheetHeight, FSheetWidth, turnedAcross, turnedDown);
  const bool turned = turnedAcross * turnedDown < across * down;
  const Extended sw = turned ? FSheetHeight : FSheetWidth;
  const Extended sh = turned ? FSheetWidth : FSheetHeight;
  if (turned) {
    across = turnedAcross;
    down = turnedDown;
  }
  // Margins and splicing strip cost space only in a direction that needs more than one sheet.
  Extended dx = across > 1 ? FSplicing + FPrinter->LeftMargin() + FPrinter->RightMargin() : 0;
  Extended dy = down > 1 ? FSplicing + FPrinter->TopMargin() + FPrinter->BottomMargin() : 0;
  // Counted again with what is left of the sheet. A 420 mm page fits 2 sheets of 210 mm, but with
  // 5 mm margins and no splicing only 200 mm are usable, 20 mm remain and a third sheet is added.
  sheetsFor(sw - dx, sh - dy, across, down);

  const TrptDuplexMode duplex = DuplexOf(page.get());
  const int orientation = turned ? int(poLandscape) : int(poPortrait);
  if (FFirst || orientation != FPrevOrientation)
    FPrinter->SetPrintParams(FOptions.PrintOnSheet, FSheetWidth, FSheetHeight,
                             turned ? poLandscape : poPortrait, bin, int(duplex), copies);
  BeginDocOnce();

  const gfx::TPoint dpi = FPrinter->DPI();
  // From here on everything is in dots; sw and sh already allow for a turned sheet.
  const Extended g = DotsY(sh), f = DotsX(sw);
  const Extended left = DotsX(FPrinter->LeftMargin()), right = DotsX(FPrinter->RightMargin());
  const Extended top = DotsY(FPrinter->TopMargin()), bottom = DotsY(FPrinter->BottomMargin());
  const Extended spliceX = DotsX(FSplicing), spliceY = DotsY(FSplicing);
  gfx::TCanvas* canvas = FPrinter->Canvas();
  for (int r = 0; r < down; ++r) {
    // Later rows move the page up by the usable height less the splicing strip. A 297 mm sheet
    // with 5 mm margins and a 10 mm strip advances 277 mm per row; columns work the same way.
    const Extended oy = r == 0 ? -top : -r * (g - top - bottom - spliceY);
    for (int k = 0; k < across; ++k) {
      const Extended ox = k == 0 ? -left : -k * (f - left - right - spliceX);
      // The sheet's surface exists once its page has begun.
      FPrinter->BeginPage();
      // Clip regions can only shrink by intersection, so the state is saved and restored around
      // each sheet; otherwise one sheet's clip would cut into the next.
      const int saved = canvas->SaveDC();
      // Sheets after the first keep a strip undrawn along the edge that meets the previous sheet.
      const Extended sx = k == 0 ? 0 : spliceX, sy = r == 0 ? 0 : spliceY;
      canvas->IntersectClipRect(
          gfx::TRect{int(std::lround(left + sx)), int(std::lround(top + sy)),
                     int(std::lround(pw * 3.77953L * dpi.X / 96 - right)) - 1,
                     int(std::lround(ph * 3.77953L * dpi.Y / 96 - bottom)) - 1});
      FPages->DrawPage(index, canvas, dpi.X / 96.0L, dpi.Y / 96.0L, ox, oy);
      canvas->RestoreDC(saved);
      FPrinter->EndPage();
    }
  }
  FReport->InternalOnProgress(ptPrinting, index + 1);
  ProcessMessages();
  ++FSheets;
  FFirst = false;
  FPrevOrientation = orientation;
  FPrevDuplex = int(duplex);
  return true;
}

void TrptPrintJob::JoinPass() {
  std::vector<int> indexes;
  // Skipped positions are dropped beforehand, so they leave no empty cells on the sheet.
  for (int position : Positions())
    if (const int index = PageAt(position); index >= 0) indexes.push_back(index);
  if (indexes.empty()) return;
  // The first page's size, bin and duplex mode stand for the whole job: parameters are sent once
  // and each cell has this page's size.
  const std::unique_ptr<TrptReportPage> first = FPages->PageWithoutBands(indexes.front());
  const Extended pw = first->PaperWidth(), ph = first->PaperHeight();
  const int bin = first->Bin;
  const TrptDuplexMode duplex = FDuplex != dmNone ? FDuplex : first->Duplex;
  int across = FitSheets(FSheetWidth, pw), down = FitSheets(FSheetHeight, ph);
  const int turnedAcross = FitSheets(FSheetWidth, ph), turnedDown = FitSheets(FSheetHeight, pw);
  // The smaller grid wins. Pages of 210 by 297 mm on a 420 by 594 mm sheet count 2 by 2 upright
  // and 2 by 3 turned, so the sheet stays upright.
  const bool turned = turnedAcross * turnedDown < across * down;
  // The counts swap names because a turned sheet's width is FSheetHeight.
  if (turned) {
    across = turnedDown;
    down = turnedAcross;
  }
  FPrinter->SetPrintParams(FOptions.PrintOnSheet, FSheetWidth, FSheetHeight,
                           turned ? poLandscape : poPortrait, bin, int(duplex), 1);
  BeginDocOnce();

  const gfx::TPoint dpi = FPrinter->DPI();
  size_t next = 0;
  int copy = 0;
  // Copies are made by repeating cells, which is why the printer was asked for one. Two copies of
  // pages 1 and 2 fill a four-cell sheet as 1,1,2,2, whether or not Collate is set.
  while (next < indexes.size()) {
    FPrinter->BeginPage();
    Extended oy = -DotsY(FPrinter->TopMargin());
    for (int row = 0; row < down && next < indexes.size(); ++row) {
      Extended ox = -DotsX(FPrinter->LeftMargin());
      for (int col = 0; col < across && next < indexes.size(); ++col) {
        const int index = indexes[next];
        FPages->CopyNo = copy + 1;
        const String doingPage = PageName(index);
        const rtl::TRunDoing doing(doingPage);
        if (FReport->OnPrintPage)
          FReport->OnPrintPage(FPages->PageWithoutBands(index).get(), FPages->CopyNo);
        rtl::RunCheckpointNow();
        FPages->DrawPage(index, FPrinter->Canvas(), dpi.X / 96.0L, dpi.Y / 96.0L, ox, oy);
        // next moves on only after the last copy, so a page's copies may run over onto the
        // following sheet.
        if (++copy == FCopies) {
          copy = 0;
          ++next;
        }
        ox += DotsX(pw);
      }
      oy += DotsY(ph);
    }
    PageDone(next < indexes.size() ? indexes[next] : indexes.back());
    // Checked once per sheet, after its page has ended; a stop requested in the middle of a sheet
    // waits until then.
    if (Terminated()) {
      FAborted = true;
      return;
    }
  }
}

}  // namespace

bool rptExpandPrintRange(const String& text, int lastPage, rtl::TStrings& list) {
  const String range = text.trimmed();
  list.Clear();
  // An empty range is valid and leaves the list empty, which PreparePageList takes as all pages.
  if (range.isEmpty()) return true;
  bool usable = true;
  try {
    rptExpandPageList(range, list, lastPage);
  } catch (const rtl::Exception&) {
    usable = false;
  }
  // Entries that are not numbers become 0 and fail along with real zeros; one such entry rejects
  // the whole range.
  for (int i = 0; usable && i < list.Count(); ++i) usable = rtl::StrToIntDef(list[i], 0) >= 1;
  if (usable && list.Count() > 0) return true;
  list.Clear();
  rptShowError(rptResourceText("prBadPageRange").arg(range));
  return false;
}

// Hands back the runner that was installed, so a caller can put it back later.
TrptPrintDialogRunner rptSetPrintDialogRunner(TrptPrintDialogRunner runner) {
  TrptPrintDialogRunner previous = std::move(DialogRunner());
  DialogRunner() = std::move(runner);
  return previous;
}

bool rptPrintPreparedPages(TrptPreviewPages* pages) {
  TrptReport* report = pages->Report();
  const TrptReportInUse inUse(report);
  TrptPrinters* printers = GetPrinterList();
  // Without a printer the pages can still go into a file: the one the
  // print dialog asks for, or the one the options name.
  const bool physical = printers->HasPhysicalPrinters();
  if (!physical && !(report->PrintOptions()->ShowDialog && DialogRunner()) &&
      report->PrintOptions()->PrnOutFileName.isEmpty()) {
    rptShowError(rptResourceText("clNoPrinters"));
    return false;
  }
  pages->PrintScale = 1;
  TrptPrintOptions& options = *report->PrintOptions();
  // Taken before the dialog can change anything; cancelling and finishing both copy it back, so
  // changes made for this run do not outlast it.
  TrptPrintOptions saved;
  CopyPrintOptions(saved, options);
  TrptDuplexMode duplex = options.Duplex;
  if (!options.Printer.isEmpty()) {
    // A name that is not in the list leaves the current printer selected.
    const int index = printers->IndexOf(options.Printer);
    if (index >= 0 && index != printers->PrinterIndex()) printers->SetPrinterIndex(index);
  }

  bool result = false;
  if (options.ShowDialog && DialogRunner()) {
    // Cancelling returns before the printer's file name is touched, so the options and the copy
    // number are all there is to put back. OnAfterPrintReport is not called.
    if (!DialogRunner()(report, duplex)) {
      pages->CopyNo = 0;
      CopyPrintOptions(options, saved);
      return false;
    }
    if (TrptCustomPrinter* printer = printers->Printer()) options.Printer = printer->Name();
    options.Duplex = duplex;
  }

  // Fetched after the dialog, which may have switched printers; the file name saved and restored
  // must belong to the one that prints.
  TrptCustomPrinter* printer = printers->Printer();
  const String oldFileName = printer ? printer->FileName() : String();
  // The printer's file, the pages' copy and scale and the options as they
  // were, whether the job ended or failed.
  auto restore = [&] {
    if (printer) printer->SetFileName(oldFileName);
    pages->CopyNo = 0;
    pages->PrintScale = 1;
    CopyPrintOptions(options, saved);
  };
  if (printer && !options.PrnOutFileName.isEmpty()) printer->SetFileName(options.PrnOutFileName);
  // Tested again because the dialog may have ended without naming a file.
  if (!physical && (!printer || printer->FileName().isEmpty())) {
    rptShowError(rptResourceText("clNoPrinters"));
  } else if (printer && printer->Initialized()) {
    TrptPrintJob job(pages, printer, duplex);
    if (options.PrintMode != pmDefault) {
      // With 256 the printer's present width and height are passed on; other paper numbers go with
      // 0 by 0. The sizes are read back below, with the printer's defaults standing in for a
      // missing one.
      if (options.PrintOnSheet == 256)
        printer->SetViewParams(256, printer->PaperWidth(), printer->PaperHeight(), poPortrait);
      else
        printer->SetViewParams(options.PrintOnSheet, 0, 0, poPortrait);
      const Extended w =
          printer->PaperWidth() > 0 ? printer->PaperWidth() : printer->DefPaperWidth();
      const Extended h =
          printer->PaperHeight() > 0 ? printer->PaperHeight() : printer->DefPaperHeight();
      job.SetSheet(w, h, options.SplicingLine);
    }
    // Runs before the range is expanded, so a handler can still change the pages or the number of
    // copies through the options.
    if (report->OnPrintReport) report->OnPrintReport(report);
    report->DoNotifyEvent(report, report->OnReportPrintName, true);
    TrptPreviewFreeze freeze(report);
    // An unusable range skips the printing but not the clean-up or OnAfterPrintReport; the result
    // stays false.
    if (job.PreparePageList()) {
      pages->ClearPageCache();
      TrptRunGuard guard(report);
      try {
        result = guard.Run([&] { return job.Run(); });
      } catch (const rtl::EAbort&) {
        result = false;  // stopped: nothing printed, nothing to tell
      } catch (...) {
        // The rethrow leaves the function before the common restore below, so it has to happen
        // here as well.
        restore();
        throw;
      }
    }
  } else {
    rptShowError(rptResourceText("prNotValid"));
  }
  restore();
  if (report->OnAfterPrintReport) report->OnAfterPrintReport(report);
  return result;
}

}  // namespace rpt
