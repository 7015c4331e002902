// The run as a whole: checks, dialog pages, passes, report pages and their
// instances, the start and end of output pages, page and column breaks.
#include "report/engine/engine.h"

#include <cmath>
#include <new>

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/published.h"
#include "platform/rtl/runlimits.h"
#include "report/engine/engineparts.h"
#include "report/engine/report.h"
#include "report/engine/reportconnections.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/dialogpage.h"
#include "report/model/options.h"
#include "report/model/postprocessor.h"
#include "report/model/registration.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/model/utils.h"
#include "report/model/view.h"

namespace rpt {

// ------------------------------------------------------------ header list ---

void TrptHeaderList::AddItem(TrptBand* band, Extended left, bool inKeepList) {
  // The band may be null, since PreparePageLayout adds whatever FindBand returned. The loops over
  // the list skip null bands, so an entry may stay empty without harm.
  FItems.push_back({band, left, inKeepList});
}

// Takes out the first entry of the band and leaves any later one. A band that is not listed
// changes nothing.
void TrptHeaderList::RemoveItem(TrptBand* band) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->Band == band) {
      FItems.erase(it);
      return;
    }
}

// ----------------------------------------------------------------- engine ---

RTL_CLASS_INFO(TrptEngine, TrptCustomEngine)
void TrptEngine::DescribeClass(rtl::TClassBuilder<TrptEngine>&) {}

TrptEngine::TrptEngine(TrptReport* report)
    : TrptCustomEngine(report),
      FHeaderList(std::make_unique<TrptHeaderList>()),
      FVHeaderList(std::make_unique<TrptHeaderList>()),
      FParts(std::make_unique<TrptEngineParts>(this)) {}

TrptEngine::~TrptEngine() = default;

// Reads the factories already set, replaces the engine one and stores the whole set again, so the
// other factories keep their values.
void rptRegisterEngine() {
  TrptEngineFactories factories = rptEngineFactories();
  factories.Engine = [](TrptReport* report) { return new TrptEngine(report); };
  rptSetEngineFactories(std::move(factories));
}

// FCannotFit ends a run just as a stop of the report does: the page and record loops poll this,
// and Run returns false for either.
bool TrptEngine::Terminated() const { return FReport->Terminated() || FCannotFit; }

void TrptEngine::ProcessMessages() { FReport->ServeWindows(); }

// ---- run

bool TrptEngine::Initialize() {
  FCannotFit = false;
  FPrevFooterHeight = 0;
  PreviewPages->Initialize();
  PreviewPages->AddPageAction = apAdd;
  StartDate = rtl::Date();
  StartTime = rtl::Now();
  Running = true;
  FKeeping = false;
  FKeepBand = nullptr;
  // Bands of an earlier run may be gone with the template it reloaded.
  FCurBand = nullptr;
  FLastBandOnPage = nullptr;
  CurVColumn = 0;
  FOutputTo.reset();
  FParts->ClearAggregates();

  // A page a subreport prints is a subreport page, whichever side of the
  // link was set.
  for (TrptComponent* obj : FReport->AllObjects())
    if (auto* sub = rtl::CachedCast<TrptSubreport>(obj))
      if (auto* page = rtl::CachedCast<TrptReportPage>(sub->SubPage());
          page && !page->IsSubReport())
        page->SetSubReport(sub);
  // The band trees must stand before the dataset checks below, which walk FHSubBands.
  for (TrptReportPage* page : ReportPages()) {
    BuildBandTree(page, false);
    BuildBandTree(page, true);
  }

  // Report, page and band loops are nested and each moves its own dataset with First and Next. If
  // two levels shared one, the inner loop would rewind it and leave it at its end, and the outer
  // loop would lose its place.
  TrptDataSet* reportSet = FReport->DataSet();
  for (TrptReportPage* page : ReportPages()) {
    if (reportSet && page->DataSet() == reportSet) {
      FReport->Errors().Add(
          QStringLiteral("Cannot use the same dataset for Report.DataSet and Page.DataSet"));
      break;
    }
    for (TrptBand* band : page->FHSubBands) {
      TrptDataSet* ds = BandDataSet(band);
      if (!ds) continue;
      if (reportSet && ds == reportSet) {
        FReport->Errors().Add(
            QStringLiteral("Cannot use the same dataset for Report.DataSet and Band.DataSet"));
        // Leaves just the band loop, so the pages that follow are still checked and each can add
        // its own message.
        break;
      }
      if (page->DataSet() && ds == page->DataSet()) {
        FReport->Errors().Add(
            QStringLiteral("Cannot use the same dataset for Page.DataSet and Band.DataSet"));
        break;
      }
    }
  }
  // The depth goes up even when there are errors, because Run calls Finalize after a failed
  // Initialize and that always takes one off. Connections are opened by the outermost run alone; a
  // nested run uses those already open.
  if (++FRunDepth == 1 && FReport->Errors().Count() == 0) {
    FConnections = std::make_unique<TrptReportConnections>();
    FConnections->Connect(*FReport);
  }
  return FReport->Errors().Count() == 0;
}

// The local struct's destructor runs last, also when a step below throws, so the prepared pages
// are finished and Running is cleared either way. It tests FRunDepth after the decrement, so a
// nested run leaves FPage to the outer one.
void TrptEngine::Finalize() {
  struct Always {
    TrptEngine* e;
    ~Always() {
      e->PreviewPages->Finish();
      e->FParts->ClearShift();
      e->Running = false;
      // The page may go with the template a finished run reloads.
      if (e->FRunDepth == 0) e->FPage = nullptr;
    }
  } always{this};
  ReturnVerticalCells();
  FReport->DataSets()->Finalize();
  if (--FRunDepth == 0 && FConnections) {
    FConnections->Disconnect();
    FConnections.reset();
  }
}

// Subreport pages are in the list too; RunAllPages skips them itself, while the band trees,
// dataset checks and aggregate scan need them.
std::vector<TrptReportPage*> TrptEngine::ReportPages() const {
  std::vector<TrptReportPage*> pages;
  for (int i = 0; i < FReport->PagesCount(); ++i)
    if (auto* page = rtl::CachedCast<TrptReportPage>(FReport->Pages(i))) pages.push_back(page);
  return pages;
}

// Once Initialize has been called, every way out goes through Finalize exactly once. The early
// return for absent prepared pages comes before it, so there is nothing to undo there.
bool TrptEngine::Run(bool runDialogs, bool /*clearLast*/, TrptComponent* pageArg) {
  auto* onlyPage = rtl::CachedCast<TrptReportPage>(pageArg);
  if (!PreviewPages) {
    FReport->Errors().Add(QStringLiteral("No prepared pages are installed"));
    return false;
  }
  if (!Initialize()) {
    Finalize();
    return false;
  }
  bool result = true;
  auto stop = [this] { FReport->DoNotifyEvent(FReport, FReport->OnStopReportName); };
  // A run the user stopped, or one that ran out of memory, leaves none of
  // its pages: first-pass pages hold their texts unexpanded and final ones
  // stop part way, neither is anything to show, print or export.
  auto dropStoppedPages = [this] {
    const rtl::TRunGuard* guard = rtl::TRunGuard::Current();
    if (FReport->Terminated() || (guard && !guard->OutOfMemoryMessage().isEmpty()))
      PreviewPages->ClearFirstPassPages();
  };
  try {
    try {
      RunPasses(runDialogs, onlyPage, result);
    } catch (const std::bad_alloc&) {
      // The run's want of memory: its pages go as a stopped run's do.
      if (!rtl::TRunGuard::Current()) throw;
      rtl::RaiseRunOutOfMemory();
    }
    dropStoppedPages();
  } catch (...) {
    // A script stopped by the user ends the run with its exception.
    dropStoppedPages();
    // An error raised by the stop event is swallowed here, so that the exception that ended the
    // run is the one rethrown.
    try {
      stop();
    } catch (...) {
    }
    Finalize();
    throw;
  }
  // An error in OnStopReport ends the run as any other does.
  try {
    stop();
  } catch (...) {
    Finalize();
    throw;
  }
  Finalize();
  // A stopped run is no finished report.
  return result && !Terminated();
}

// Registers the source pages and their aggregates once, then prints everything once or twice. With
// a double pass the first round serves to learn the page count; its pages are dropped and the
// second round makes the final ones.
void TrptEngine::RunPasses(bool runDialogs, TrptReportPage* onlyPage, bool& result) {
  FReport->DataSets()->Initialize();
  FReport->DoNotifyEvent(FReport, FReport->OnStartReportName);
  if (runDialogs && !ShowDialogPages()) {
    result = false;
  } else {
    const std::vector<TrptReportPage*> pages =
        onlyPage ? std::vector<TrptReportPage*>{onlyPage} : ReportPages();
    for (TrptReportPage* page : pages) {
      FPage = page;
      PreviewPages->AddSourcePage(page);
      FParts->AddAggregateItems(page);
    }
    // A single-pass run is in its final pass from the start. Fill memos are made in the final pass
    // only, so first-pass pages go without them.
    FinalPass = !DoublePass();
    TotalPages = 0;
    PreviewPages->BeginPass();
    int lastColumn = 0;
    Extended lastColumnPos = 0;
    // The first pass overwrites the last column stored for pages that were there before this run.
    // It is read here and put back before the second pass, so that PrintOnPreviousPage starts from
    // the same column both times.
    if (PreviewPages->Count() > 0 && DoublePass())
      PreviewPages->GetLastColumnPos(lastColumn, lastColumnPos);
    RunAllPages(onlyPage);
    if (DoublePass() && !Terminated()) {
      TotalPages = PreviewPages->Count();
      PreviewPages->CurPage = PreviewPages->Count() - 1;
      PreviewPages->ClearFirstPassPages();
      if (PreviewPages->CurPage >= 0)
        PreviewPages->UpdatePageLastColumn(lastColumn, true, lastColumnPos);
      // Running totals survive an ordinary reset, so without this they would go on from the first
      // pass: a total that ended at 100 would end at 200.
      FParts->ClearAggregateValues();
      FinalPass = true;
      RunAllPages(onlyPage);
    }
  }
}

// An OnRunDialogs handler replaces the built-in dialogs altogether. Its parameter starts as true,
// so a handler that leaves it alone lets the run go on.
bool TrptEngine::ShowDialogPages() {
  if (!FReport->OnRunDialogsName.trimmed().isEmpty()) {
    std::vector<Variant> params{Variant(true)};
    FReport->DoParamEvent(FReport->OnRunDialogsName, params);
    return params[0].AsBoolean();
  }
  for (int i = 0; i < FReport->PagesCount(); ++i) {
    auto* page = rtl::CachedCast<TrptDialogPage>(FReport->Pages(i));
    if (!page || !page->Visible()) continue;
    bool hasControls = false;
    for (TrptComponent* child : page->Objects().List())
      hasControls = hasControls || rptIsKindOf(child, "TrptDialogControlBase");
    if (!hasControls) continue;
    if (OnRunDialog)
      OnRunDialog(page);
    else
      page->ShowModal();
    // A result of 2 ends the sequence at once. RunPasses then prints no pages, and Run still
    // raises the stop event and finalizes before it returns false.
    if (page->ModalResult() == 2) return false;
  }
  return true;
}

// Prints one whole round of pages, or one round per record when the report has a dataset.
// FFirstReportPage is set outside the record loop, so the rounds of later records do not count as
// the first page again.
void TrptEngine::RunAllPages(TrptReportPage* onlyPage) {
  FFirstReportPage = true;
  auto runPages = [&] {
    if (onlyPage) {
      FPage = onlyPage;
      RunReportPage(onlyPage);
      FFirstReportPage = false;
      return;
    }
    for (TrptReportPage* page : ReportPages()) {
      FPage = page;
      if (!page->IsSubReport() && page->Visible()) RunReportPage(page);
      if (Terminated()) break;
      FFirstReportPage = false;
    }
  };
  if (TrptDataSet* ds = FReport->DataSet()) {
    ds->First();
    while (!ds->Eof() && !Terminated()) {
      rtl::RunCheckpoint();
      runPages();
      ds->Next();
    }
  } else {
    runPages();
  }
}

// A subreport page gets no layout, output page or print events of its own; its bands run straight
// into the place where the caller stands.
void TrptEngine::RunReportPage(TrptReportPage* page) {
  if (page->IsSubReport()) {
    RunDataBands(page);
    return;
  }
  FIsFirstBand = true;
  FReport->DoNotifyEvent(page, page->OnBeforePrint);
  // A page dataset takes precedence over PageCount: with 5 records and a PageCount of 3 the page
  // is run 5 times, once per record.
  if (TrptDataSet* ds = page->DataSet()) {
    ds->First();
    while (!ds->Eof() && !Terminated()) {
      rtl::RunCheckpoint();
      RunPageInstance();
      ds->Next();
    }
  } else {
    for (int i = 0; i < page->PageCount() && !Terminated(); ++i) {
      rtl::RunCheckpoint();
      RunPageInstance();
    }
  }
  FReport->DoNotifyEvent(page, page->OnAfterPrint);
}

void TrptEngine::RunPageInstance() {
  const rtl::TRunDoing doing(FPage);
  // An empty page is printed only if both the page and the engine options allow it; either one set
  // to false drops it.
  if (!HasPrintableData(FPage, FPage->PrintIfEmpty && FReport->EngineOptions()->PrintIfEmpty))
    return;
  // Open from here to the end of the last output page, however the page
  // ends; a run inside another gives the outer one its page back.
  struct Reopen {
    bool& open;
    bool was;
    ~Reopen() { open = was; }
  } reopen{FPageOpen, FPageOpen};
  FPageOpen = true;
  PreparePageLayout();
  ShowPageLevelObjects();
  if (FReport->OnManualBuild)
    FReport->OnManualBuild(FPage);
  else if (!FPage->OnManualBuild.trimmed().isEmpty())
    FReport->DoNotifyEvent(FPage, FPage->OnManualBuild);
  else
    RunDataBands(FPage);
  // Set just around the closing EndPage, so that page ends caused by breaks in the data see false,
  // and neither print the summary nor treat their footer as the last one.
  FIsLastPage = true;
  if (FPage->EndlessHeight || FPage->EndlessWidth) RecordEndlessPageSize(true);
  EndPage();
  FIsLastPage = false;
  FPageOpen = reopen.was;
  FinishBandStage(nullptr, paReportPageFinished);
}

// With growHeight the height is taken from where printing stands: CurY 500 and footers of 40 give
// 540 before margins. EndPage passes false after the summary because it has already added the
// summary's height to FPageHeight.
void TrptEngine::RecordEndlessPageSize(bool growHeight) {
  const Extended width = FPage->EndlessWidth ? FPage->LeftMargin() * rptPixelsPerMm + PageWidth +
                                                   FPage->RightMargin() * rptPixelsPerMm
                                             : FPage->PaperWidth() * rptPixelsPerMm;
  Extended height = FPage->PaperHeight() * rptPixelsPerMm;
  if (FPage->EndlessHeight) {
    if (growHeight) FPageHeight = FooterHeight() + CurY;
    height = FPageHeight + (FPage->TopMargin() + FPage->BottomMargin()) * rptPixelsPerMm;
  }
  PreviewPages->UpdatePageDimensions(FPage, width, height);
}

// Views lying directly on the page are printed through a temporary band as large as the printable
// area, so they can be aligned and output like any band's objects.
void TrptEngine::ShowPageLevelObjects() {
  std::vector<TrptComponent*> loose;
  for (TrptComponent* child : FPage->Objects().List())
    if (!rtl::CachedCast<TrptBand>(child) && rptIsKindOf(child, "TrptView")) loose.push_back(child);
  if (loose.empty()) return;
  TrptNullBand band(nullptr);
  band.SetWidth(PageWidth);
  band.SetHeight(FPageHeight);
  for (TrptComponent* obj : loose) band.Objects().Add(obj);
  const Extended y = CurY;
  band.AlignChildren(false, {});
  PlaceFixedBand(&band, CurX, CurY);
  // The band only listed them: they stay the page's.
  for (TrptComponent* obj : loose) band.Objects().Extract(obj);
  // Placing the band moved CurY to the foot of the page; putting it back lets the real bands start
  // at the top, over these objects.
  CurY = y;
}

// Sets up positions and the list of bands to repeat, then either continues on the last prepared
// page or starts a new one. The order in the header list is the order in which BeginOutputPage
// prints the bands.
void TrptEngine::PreparePageLayout() {
  FHeaderList->Clear();
  TrptBand* title = FPage->FindBand(TrptReportTitle::StaticClass());
  TrptBand* header = FPage->FindBand(TrptPageHeader::StaticClass());
  if (FPage->TitleBeforeHeader) {
    FHeaderList->AddItem(title, 0, false);
    FHeaderList->AddItem(header, 0, false);
  } else {
    FHeaderList->AddItem(header, 0, false);
    FHeaderList->AddItem(title, 0, false);
  }
  FPageHeight =
      (FPage->PaperHeight() - FPage->TopMargin() - FPage->BottomMargin()) * rptPixelsPerMm;
  PageWidth = (FPage->PaperWidth() - FPage->LeftMargin() - FPage->RightMargin()) * rptPixelsPerMm;
  CurX = 0;
  CurY = 0;
  CurColumn = 1;
  FPageCurX = 0;
  FVMasterBand = nullptr;
  FIsFirstPage = true;
  FIsLastPage = false;
  if (TrptCustomOutline* outline = PreviewPages->Outline()) outline->LevelRoot();
  if (FPage->ResetPageNumbers) PreviewPages->ResetLogicalPageNumber();

  if (PreviewPages->Count() > 0 && FPage->PrintOnPreviousPage) {
    PreviewPages->CurPage = PreviewPages->Count() - 1;
    int column = 0;
    Extended columnPos = 0;
    PreviewPages->GetLastColumnPos(column, columnPos);
    CurX = columnPos;
    const bool titleAgain = title && FPage->ShowTitleOnPreviousPage;
    // With a single column, or when the title is to be shown again, printing goes on from the left
    // edge below the existing content. Otherwise it continues in the column where the previous
    // page stopped.
    if (FPage->Columns() < 2 || titleAgain) {
      CurX = 0;
      column = 0;
    }
    CurY = PreviewPages->GetLastY(CurX);
    if (column > 0)
      CurColumn = column;
    else
      FFirstColumnY = CurY;
    FHeaderList->RemoveItem(title);
    if (column == 0 && title) {
      // Posing as the last column makes a break inside the title go to a new page, since NewColumn
      // calls NewPage once CurColumn reaches Columns.
      CurColumn = FPage->Columns();
      ShowBand(title);
      CurColumn = 1;
      FFirstColumnY = CurY;
    }
  } else {
    BeginOutputPage();
    // BeginOutputPage stopped at the foot of the page header; this moves the start of later
    // columns below a title printed after it.
    FFirstColumnY = CurY;
  }
  if (FFirstReportPage) PreviewPages->FirstPage = PreviewPages->CurPage;
  TrptBand* columnHeader = FPage->FindBand(TrptColumnHeader::StaticClass());
  // Shown first and listed afterwards. Had it been listed before BeginOutputPage, that call would
  // have printed it and this one would print it a second time.
  ShowBand(columnHeader);
  if (columnHeader) FHeaderList->AddItem(columnHeader, 0, false);
  FHeaderList->RemoveItem(title);
  AddPageOutline();
}

void TrptEngine::AddPageOutline() {
  if (FPage->OutlineText.isEmpty() || !PreviewPages->Outline()) return;
  PreviewPages->Outline()->LevelRoot();
  PreviewPages->Outline()->AddItem(rtl::VarToStr(FReport->Calc(FPage->OutlineText)), 0);
}

// Adds an output page and prints the bands of the header list on it, each at its own left
// position. NewPage relies on this coming before it pastes a kept block, because the block goes
// below the headers.
void TrptEngine::BeginOutputPage() {
  FPrevFooterHeight = 0;
  PreviewPages->AddPage(FPage);
  CurY = 0;
  auto* overlay = static_cast<TrptOverlay*>(FPage->FindBand(TrptOverlay::StaticClass()));
  // An overlay that is not on top is output before anything else and so lies beneath the page's
  // content. CurY is then reset, as the overlay takes no room.
  if (overlay && !overlay->PrintOnTop) ShowPageEndBand(overlay);
  CurY = 0;
  FFirstColumnY = 0;

  const Extended savedX = CurX;
  for (int i = 0; i < FHeaderList->Count(); ++i) {
    TrptHeaderListItem& item = FHeaderList->Items(i);
    TrptBand* band = item.Band;
    CurX = item.Left;
    if (!band || band == FStartNewPageBand) continue;
    if (auto* header = rtl::CachedCast<TrptPageHeader>(band); header && FIsFirstPage) {
      if (!header->PrintOnFirstPage) {
        if (header->PrintChildIfInvisible && header->Child()) ShowBand(header->Child());
        continue;
      }
    }
    const bool dataHeader = rtl::CachedCast<TrptHeader>(band) != nullptr;
    // The header belongs to the block being kept and arrives with it when NewPage pastes; printing
    // it here too would show it twice.
    if (dataHeader && FKeepHeader) continue;
    if (FKeeping && item.IsInKeepList && !FKeepFooter) continue;
    if ((dataHeader || rtl::CachedCast<TrptGroupHeader>(band)) && FDontShowHeaders) continue;
    if (dataHeader && band == FLastBandOnPage) continue;

    const bool isTitle = rtl::CachedCast<TrptReportTitle>(band) != nullptr;
    // The title prints once, so its entry is emptied rather than erased, which keeps the indexes
    // of this loop valid.
    if (isTitle) item.Band = nullptr;
    const bool isPageHeader = rtl::CachedCast<TrptPageHeader>(band) != nullptr;
    band->Overflow = !isTitle && !isPageHeader;
    // A repeated band shows the line numbers stored with it, not those of the row that happened to
    // cause the break.
    CurLine = int(band->FLineN);
    CurLineThrough = int(band->FLineThrough);
    FCallFromAddPage = true;
    FCallFromPHeader = isPageHeader;
    ShowBand(band);
    FCallFromAddPage = false;
    FCallFromPHeader = false;
    band->Overflow = false;
    // Later columns start right below the page header, because MoveToNextColumn repeats the other
    // headers in each column itself.
    if (isPageHeader) FFirstColumnY = CurY;
    if (isTitle && FIsFirstBand) FTitlePrinted = true;
  }
  CurX = savedX;
}

// Closes the page in a fixed order: column footer, summary on the last page, page footer, top
// overlay. If the summary itself breaks the page, this is entered again with FCallFromEndPage set,
// which keeps the column footer and the summary from being printed twice.
void TrptEngine::EndPage() {
  if (!FCallFromEndPage) ShowColumnFooterBand();
  if (!FIsLastPage) {
    CurX = FPageCurX;
    CurColumn = 1;
  }
  if (FPage->Columns() > 1) PreviewPages->UpdatePageLastColumn(CurColumn, false, CurX);
  if (FIsLastPage && !FCallFromEndPage) {
    if (TrptBand* summary = FPage->FindBand(TrptReportSummary::StaticClass())) {
      const Extended before = CurY;
      FCallFromEndPage = true;
      ShowBand(summary);
      FCallFromEndPage = false;
      if (FPage->EndlessHeight) {
        // The summary lengthens an endless page by what it used: CurY going from 500 to 560 adds
        // 60, and the new size is recorded before the footer is placed.
        FPageHeight += CurY - before;
        RecordEndlessPageSize(false);
      }
    } else {
      FinishBandStage(nullptr, paReportFinished);
    }
  }
  auto* footer = static_cast<TrptPageFooter*>(FPage->FindBand(TrptPageFooter::StaticClass()));
  if (footer) {
    // The footer is placed from the bottom edge: a page height of 1000 and a footer of 50 put it
    // at 950, however little was printed above.
    CurY = GetPageHeight() - footer->Height();
    // Remembered for a following page that prints on this one: FreeSpace then stays clear of the
    // footer already there. BeginOutputPage sets it back to 0.
    FPrevFooterHeight = FIsLastPage && footer->PrintOnLastPage ? footer->Height() : 0;
    ShowPageEndBand(footer);
  }
  auto* overlay = static_cast<TrptOverlay*>(FPage->FindBand(TrptOverlay::StaticClass()));
  if (overlay && overlay->PrintOnTop) {
    CurY = 0;
    ShowPageEndBand(overlay);
  }
  // Cleared last, because the page footer above still has to test PrintOnFirstPage against the
  // right page.
  FIsFirstPage = false;
}

void TrptEngine::ShowColumnFooterBand() {
  TrptBand* band = FPage->FindBand(TrptColumnFooter::StaticClass());
  // Pages written over for vertical cells have their footer already.
  if (!band || (FOutputtingVPages && PreviewPages->BandExists(band))) return;
  PlaceFixedBand(band, CurX - FPageCurX, CurY);
  FinishBandStage(band, paColumnFinished);
}

void TrptEngine::ShowPageEndBand(TrptBand* band) {
  if (!band) return;
  Stretch(band);
  if (band->Visible()) {
    if (auto* footer = rtl::CachedCast<TrptPageFooter>(band)) {
      // FCallFromEndPage excuses a break within the summary: FIsLastPage is already true then, yet
      // another page follows. A skipped footer returns before FinishBandStage, so its aggregates
      // are not reset and carry on to the next page's footer.
      const bool skip = (FIsFirstPage && !footer->PrintOnFirstPage) ||
                        (FIsLastPage && !footer->PrintOnLastPage && !FCallFromEndPage);
      if (skip) {
        UnStretch(band);
        return;
      }
    }
    band->SetLeft(0);
    band->SetTop(CurY);
    if (FinalPass) band->CreateFillMemo();
    if (!PreviewPages->BandExists(band)) PreviewPages->AddObject(band);
    CurY += band->Height();
  }
  UnStretch(band);
  FinishBandStage(band, paDefault);
}

// Puts the band at a given place without asking for free space, so it cannot cause a break itself.
// A hidden band leaves CurY alone, and the caller must finish the band's stage.
void TrptEngine::PlaceFixedBand(TrptBand* band, Extended left, Extended top) {
  Stretch(band);
  if (band->Visible()) {
    band->SetLeft(left);
    band->SetTop(top);
    if (FinalPass) band->CreateFillMemo();
    PreviewPages->AddObject(band);
    CurY = top + band->Height();
  }
  UnStretch(band);
}

// ---- breaks

void TrptEngine::NewPage() {
  RequirePageOpen(QStringLiteral("Engine.NewPage"));
  // Gives up keeping when the block could not fit on a fresh page either. With a page of 1000,
  // footers of 50 and headers of 100 there is room for 850; a block of 700 and a next band of 180
  // need 880, so what is printed stays where it is.
  if (FKeepBand) {
    const Extended h = rtl::CachedCast<TrptGroupHeader>(FKeepBand) && FCurBand
                           ? FCurBand->Height()
                           : FKeepBand->Height();
    if (CurY - FKeepCurY + h > GetPageHeight() - FooterHeight() - HeaderHeight()) {
      if (FKeeping) {
        FKeeping = false;
        FParts->EndKeepAggregates();
      }
      if (rtl::CachedCast<TrptGroupHeader>(FKeepBand)) {
        // The group header now stays on the old page. It is listed again only if it is to be
        // reprinted, and outside the keep list, so that BeginOutputPage does not pass over it.
        FHeaderList->RemoveItem(FKeepBand);
        if (static_cast<TrptGroupHeader*>(FKeepBand)->ReprintOnNewPage)
          FHeaderList->AddItem(FKeepBand, FPageCurX, false);
      }
    }
  }
  TrptBand* headerOut = nullptr;
  if (FKeeping) {
    // The current band's row moves to the next page with the block, so it is taken out before the
    // old page's footers print and added again after the paste.
    if (FKeepFooter && !FKeepHeader && FCurBand) FParts->DeleteAggregateValue(FCurBand);
    PreviewPages->CutObjects(FKeepPosition);
    auto* data = rtl::CachedCast<TrptDataBand>(FCurBand);
    // A last position different from CurY shows that the cut removed something. The data header
    // then travels with the block, so it leaves the header list while the new page starts and is
    // listed again after the paste.
    if (std::abs(PreviewPages->GetLastY(0) - CurY) >= 1e-4 && data && data->KeepHeader &&
        data->FHeader) {
      headerOut = data->FHeader;
      FHeaderList->RemoveItem(headerOut);
    }
  }
  FLastBandOnPage = FCurBand;
  EndPage();
  // An endless page that is broken gets the height actually used, with CurY turned from pixels
  // into millimetres and the margins added.
  if (FPage->EndlessHeight)
    PreviewPages->UpdatePageDimension(
        PreviewPages->CurPage,
        PageWidth / rptPixelsPerMm + FPage->LeftMargin() + FPage->RightMargin(),
        CurY / rptPixelsPerMm + FPage->TopMargin() + FPage->BottomMargin(),
        int(FPage->Orientation()));
  BeginOutputPage();
  FLastBandOnPage = nullptr;
  if (FKeeping) {
    // Must follow EndPage: page-footer items hold back the rows of the kept block until here, so
    // those rows count for the new page and not for the footer just printed.
    FParts->EndKeepAggregates();
    FSubSaveCurY = CurY;
    PreviewPages->PasteObjects(0, CurY);
    FSubSavePageN = PreviewPages->CurPage;
    // Outline entries and anchors made since the block began still point at the old page's
    // positions and are moved to where the block now starts.
    if (TrptCustomOutline* outline = PreviewPages->Outline())
      outline->ShiftItems(FKeepOutline, int(std::nearbyint(double(CurY))));
    PreviewPages->ShiftAnchors(FKeepAnchor, int(std::nearbyint(double(CurY))));
    CurY = PreviewPages->GetLastY(0);
    if (FKeepFooter && !FKeepHeader && FCurBand) FParts->AddAggregateValue(FCurBand, 0);
    if (headerOut) FHeaderList->AddItem(headerOut, FPageCurX, false);
  }
  FKeeping = false;
  FKeepHeader = false;
  FKeepCurY = 0;
  if (!FPage->OutlineText.isEmpty()) AddPageOutline();
}

void TrptEngine::NewColumn() {
  RequirePageOpen(QStringLiteral("Engine.NewColumn"));
  // With 3 columns, breaks go from 1 to 2 to 3 and then to a new page, where EndPage has set the
  // column back to 1.
  if (CurColumn >= FPage->Columns()) {
    NewPage();
    return;
  }
  if (FKeeping) {
    if (FKeepFooter && FCurBand) FParts->DeleteAggregateValue(FCurBand);
    PreviewPages->CutObjects(FKeepPosition);
    // After the cut CurY goes back to the end of what remains, so the column footer sits right
    // below it.
    CurY = PreviewPages->GetLastY(0);
  }
  FLastBandOnPage = FCurBand;
  ShowColumnFooterBand();
  MoveToNextColumn();
  FLastBandOnPage = nullptr;
  if (FKeeping) {
    FParts->EndKeepAggregates();
    PreviewPages->PasteObjects(CurX, CurY);
    if (TrptCustomOutline* outline = PreviewPages->Outline())
      outline->ShiftItems(FKeepOutline, int(std::nearbyint(double(CurY))));
    PreviewPages->ShiftAnchors(FKeepAnchor, int(std::nearbyint(double(CurY))));
    CurY = PreviewPages->GetLastY(CurX);
    if (FKeepFooter && FCurBand) FParts->AddAggregateValue(FCurBand, 0);
  }
  FKeeping = false;
  FKeepHeader = false;
}

// Positions are in millimetres and indexed from 0, so column 2 reads entry 1. A missing entry
// leaves the offset at 0.
void TrptEngine::MoveToNextColumn() {
  ++CurColumn;
  Extended x = 0;
  rtl::TStrings* positions = FPage->ColumnPositions();
  if (positions && CurColumn - 1 < positions->Count())
    x = rptParseFloat(positions->Strings(CurColumn - 1)) * rptPixelsPerMm;
  CurY = FFirstColumnY;
  for (int i = 0; i < FHeaderList->Count(); ++i) {
    const TrptHeaderListItem item = FHeaderList->Items(i);
    TrptBand* band = item.Band;
    // The page header belongs to the whole page and is not repeated per column. Kept headers come
    // with the pasted block.
    if (!band || rtl::CachedCast<TrptPageHeader>(band) || band == FLastBandOnPage ||
        item.IsInKeepList || FKeepHeader)
      continue;
    CurX = item.Left + x;
    ReprintHeaderBand(band);
  }
  CurX = FPageCurX + x;
}

// Repeats a header and its chain of child bands without a free-space check or a stage end, so it
// neither breaks the page nor resets aggregates. A hidden band ends the chain unless its child may
// print without it.
void TrptEngine::ReprintHeaderBand(TrptBand* band) {
  while (band) {
    band->Overflow = true;
    Stretch(band);
    if (band->Visible()) {
      if (FinalPass) band->CreateFillMemo();
      band->SetLeft(CurX);
      band->SetTop(CurY);
      PreviewPages->AddObject(band);
      CurY += band->Height();
    }
    UnStretch(band);
    band->Overflow = false;
    if (!band->Visible() && !band->PrintChildIfInvisible) break;
    band = band->Child();
  }
}

// ---- free space

Extended TrptEngine::FreeSpace() {
  // Large enough that bands do not run out of room on an endless page.
  if (FPage && FPage->EndlessHeight) return 1000000;
  // Uses the height of the footer already printed on a continued page: 1000 less 50 less a CurY of
  // 300 leaves 650.
  if (FPrevFooterHeight != 0) return FPageHeight - FPrevFooterHeight - CurY;
  return FPageHeight - FooterHeight() - CurY;
}

// Counts the column and page headers with their child bands, but not the title. NewPage uses it to
// judge whether a kept block would fit on a fresh page.
Extended TrptEngine::HeaderHeight() {
  Extended height = 0;
  if (!FPage) return 0;
  for (const rtl::TClassInfo* cls :
       {TrptColumnHeader::StaticClass(), TrptPageHeader::StaticClass()})
    for (TrptBand* band = FPage->FindBand(cls); band; band = band->Child())
      height += band->Height();
  return height;
}

Extended TrptEngine::FooterHeight() {
  Extended height = 0;
  if (!FPage) return 0;
  for (const rtl::TClassInfo* cls :
       {TrptColumnFooter::StaticClass(), TrptPageFooter::StaticClass()})
    if (TrptBand* band = FPage->FindBand(cls)) height += band->Height();
  return height;
}

Extended TrptEngine::GetPageHeight() {
  // On an endless page the result follows CurY, so it must be read before CurY is changed, as
  // EndPage does for the footer.
  if (FPage && FPage->EndlessHeight) return FooterHeight() + CurY;
  return FPageHeight;
}

// ---- stages

void TrptEngine::FinishBandStage(TrptBand* band, int processMode) {
  // While locked, neither the delayed expressions are processed nor the aggregates reset.
  if (FLockResetAggregates) return;
  int mode = processMode;
  if (mode == paDefault && band) {
    if (rtl::CachedCast<TrptGroupFooter>(band))
      mode = paGroupFinished;
    else if (rtl::CachedCast<TrptFooter>(band))
      mode = paDataFinished;
    else if (rtl::CachedCast<TrptPageFooter>(band))
      mode = paPageFinished;
    else if (rtl::CachedCast<TrptReportSummary>(band))
      mode = paReportPageFinished;
  }
  if (mode != paDefault) {
    TrptBand* saved = FCurBand;
    // Aggregate calls are answered for FCurBand, so the finished band has to stand there while its
    // delayed expressions are evaluated.
    FCurBand = band;
    PreviewPages->PostProcessor()->ProcessExpressions(FReport, band, TrptProcessAtMode(mode));
    FCurBand = saved;
  }
  // Comes after the expressions, which still need the totals that this clears.
  if (band) FParts->ResetAggregates(band);
}

void TrptEngine::ProcessObject(TrptComponent* reportObject) {
  auto* view = rtl::CachedCast<TrptView>(reportObject);
  if (view && view->Processing() && view->Processing()->ProcessAt() == paCustom)
    PreviewPages->PostProcessor()->ProcessObject(FReport, reportObject);
}

void TrptEngine::ShowBand(const rtl::TClassInfo* bandClass) {
  RequirePageOpen(QStringLiteral("Engine.ShowBand"));
  ShowBand(FPage->FindBand(bandClass));
}

void TrptEngine::ShowBand(TrptComponent* band) {
  RequirePageOpen(QStringLiteral("Engine.ShowBand"));
  ShowBandTree(rtl::CachedCast<TrptBand>(band));
}

// ---- pieces that other units of the engine supply

void TrptEngine::PrepareShiftTree(TrptComponent* container) { FParts->PrepareShiftTree(container); }
void TrptEngine::Stretch(TrptComponent* container) {
  auto* band = rtl::CachedCast<TrptBand>(container);
  // Not put back by UnStretch: FCurBand remains the band last stretched, and NewPage and NewColumn
  // depend on that to find the row to move.
  if (band) FCurBand = band;
  FParts->Stretch(container, container == FVMasterBand && FVMasterBand,
                  [this](TrptComponent* c) { RunSubreportsOnParent(c); });
  if (!band) return;
  // A band takes no room, never less: a negative size from the template or
  // a script would move what follows back over what is printed, page after
  // page. What the band had before it printed comes back after it.
  if (band->Height() < 0) band->SetHeight(0);
  if (band->Vertical() && band->Width() < 0) band->SetWidth(0);
}
void TrptEngine::UnStretch(TrptComponent* container) { FParts->UnStretch(container); }

Variant TrptEngine::GetAggregateValue(const String& name, const String& expression,
                                      TrptComponent* band, int flags) {
  return FParts->GetAggregateValue(FCurBand, CurVColumn, name, expression, band, flags);
}

// Ends keeping without cutting or pasting, so the bands already printed stay put. The held-back
// aggregate rows are released while FKeeping still tells that there are some.
void TrptEngine::BreakAllKeep() {
  FKeepCurY = 0;
  if (FKeeping) FParts->EndKeepAggregates();
  FKeeping = false;
  FKeepBand = nullptr;
  FKeepHeader = false;
}

}  // namespace rpt
