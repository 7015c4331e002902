// Output inside other output: vertical bands that expand a horizontal band
// into cells across the page (and onto following pages), and subreports
// that run another report page in an object's place or into its band.
#include <algorithm>

#include "platform/rtl/cachedcast.h"
#include "report/engine/engine.h"
#include "report/engine/engineparts.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/model/utils.h"
#include "report/model/view.h"

namespace rpt {

// ---------------------------------------------------------- vertical bands ---

void TrptEngine::BuildVerticalCells(TrptBand* band) {
  // Expands the master band into cells before it is output. OutputVerticalPages puts this X back,
  // so the two calls belong together.
  FVSavedX = CurX;
  FReport->CurObject = band->Name();
  band->BeforePrint();
  FReport->DoBeforePrint(band);
  // Must be set before the vertical bands run: ShowVerticalBand returns at once without a master.
  FVMasterBand = band;
  // Taken before any cell is added, so objects from this index on are generated ones.
  band->FOriginalObjectsCount = band->Objects().Count();
  band->AllowSplit = false;
  const int savedPage = PreviewPages->CurPage;
  FVHeaderList->Clear();
  // Holds the bounds of each page's objects in the master's list. With 8 objects at the first page
  // break and 12 at the end it becomes {0, 8, 12}: objects 0 to 7 go on the first page, 8 to 11 on
  // the second.
  FVPageList.assign(1, 0);
  CurVColumn = 0;
  CurX = 0;
  RunVerticalBands(FPage->FVSubBands);
  FVPageList.push_back(band->Objects().Count());
  PreviewPages->CurPage = savedPage;
  CurX = 0;
  // The vertical rows have overwritten the line counters, so the master's own numbers are put
  // back.
  CurLine = int(band->FLineN);
  CurLineThrough = int(band->FLineThrough);
  PreviewPages->AddPageAction = apAdd;
}

// Runs each vertical data band over its dataset and recurses into its sub-bands for every row.
// Bands without a dataset are skipped; one with a dataset is cast to TrptDataBand unchecked.
void TrptEngine::RunVerticalBands(const std::vector<TrptBand*>& bands) {
  for (TrptBand* vb : bands) {
    TrptDataSet* ds = BandDataSet(vb);
    if (!ds) continue;
    auto* band = static_cast<TrptDataBand*>(vb);
    auto* group = static_cast<TrptGroupHeader*>(band->FGroup);
    ds->First();
    band->FLineN = 1;
    band->FLineThrough = 1;
    band->SetCurColumn(1);
    CurLine = 1;
    CurLineThrough = 1;
    ClearRepeatedValues(band);
    // Stays true until a row has been shown, so an empty dataset gives no header, group or footer.
    bool first = true;
    int position = 0;
    // A RowCount of 0 sets no limit. With RowCount 3 the loop ends when FLineN reaches 4.
    while (!ds->Eof() && !(band->RowCount() > 0 && band->RowCount() < band->FLineN) &&
           !Terminated()) {
      if (first) {
        if (TrptBand* header = band->FHeader) {
          ShowBand(header);
          if (auto* h = rtl::CachedCast<TrptHeader>(header); h && h->ReprintOnNewPage)
            FVHeaderList->AddItem(header, 0, false);
        }
        if (group) OpenGroups(band, group, true, 0);
      } else if (group) {
        DetectGroupBreak(band, group, CurY, position);
      }
      // Set again for each row, because nested bands leave their own line numbers here.
      CurLine = int(band->FLineN);
      CurLineThrough = int(band->FLineThrough);
      ShowBand(band);
      for (rtl::TObject* listener : FNotifyList)
        if (auto* c = rtl::CachedCast<TrptComponent>(listener)) c->OnNotify(band);
      ++band->FLineN;
      ++band->FLineThrough;
      // Runs before ds->Next(), so the sub-bands still see the current row of this dataset.
      RunVerticalBands(band->FSubBands);
      if (band->FooterAfterEach) ShowBand(band->FFooter);
      first = false;
      ds->Next();
    }
    if (!first) {
      if (group) CloseGroups(group, 0, band);
      // The header leaves the reprint list before the closing footer is shown, so a page started
      // by that footer does not repeat it. Group footers closed just above can still bring it
      // back.
      if (band->FHeader) FVHeaderList->RemoveItem(band->FHeader);
      if (!band->FooterAfterEach) ShowBand(band->FFooter);
    }
    if (Terminated()) return;
  }
}

// Adds one column to the master: cells taken from the master are evaluated in this band, copied
// into the master at CurX, and CurX then moves on by the band's width.
void TrptEngine::ShowVerticalBand(TrptBand* band) {
  TrptBand* master = FVMasterBand;
  if (!master) return;
  const bool data = rtl::CachedCast<TrptDataBand>(band) != nullptr;
  // Counted even when the band turns out invisible. Such a column takes no width, but its
  // aggregate value is still added below under its own number.
  if (data) ++CurVColumn;
  const bool footer = rtl::CachedCast<TrptFooter>(band) || rtl::CachedCast<TrptGroupFooter>(band);
  FCurBand = footer ? band : master;
  FReport->CurObject = band->Name();
  band->BeforePrint();
  FReport->DoBeforePrint(band);
  if (band->Visible()) {
    // The small tolerance absorbs rounding in the summed widths: at PageWidth 700 a band of 100
    // still fits at CurX 600. StartNewPage is ignored on the first row, which would otherwise
    // leave a page without data.
    if (CurX + band->Width() > PageWidth + 0.0001 ||
        (band->StartNewPage && band->FLineThrough > 1)) {
      if (!FPage->EndlessWidth || band->StartNewPage) {
        if (FPage->EndlessWidth) {
          // The page being left gets the width it has grown to. PageWidth is in pixels without
          // margins, hence the division and the added margins.
          PreviewPages->UpdatePageDimension(
              PreviewPages->CurPage,
              PageWidth / rptPixelsPerMm + FPage->LeftMargin() + FPage->RightMargin(),
              FPageHeight / rptPixelsPerMm + FPage->TopMargin() + FPage->BottomMargin(),
              int(FPage->Orientation()));
          PageWidth = FPage->PaperWidth() * rptPixelsPerMm;
        }
        // An earlier master row may already have made the following page; it is used again, and a
        // page is added only past the last one.
        if (PreviewPages->CurPage + 1 < PreviewPages->Count()) {
          ++PreviewPages->CurPage;
        } else {
          PreviewPages->AddPageAction = apAdd;
          PreviewPages->AddPage(FPage);
        }
        CurX = 0;
        // Noted before the headers are repeated, so that their copies count as objects of the new
        // page.
        FVPageList.push_back(master->Objects().Count());
        for (int i = 0; i < FVHeaderList->Count(); ++i)
          if (FVHeaderList->Items(i).Band != band) ShowVerticalBand(FVHeaderList->Items(i).Band);
      } else {
        PageWidth += band->Width();
      }
    }
    for (TrptComponent* obj : std::vector<TrptComponent*>(band->Objects().List())) {
      auto* cell = rtl::CachedCast<TrptReportComponent>(obj);
      // Only cells moved here from the current master are copied; the band may hold other objects
      // as well.
      if (!cell || cell->FOriginalBand != master) continue;
      FReport->CurObject = cell->Name();
      cell->BeforePrint();
      FReport->DoBeforePrint(cell);
      cell->GetData();
      FReport->DoNotifyEvent(cell, cell->OnAfterData());
      // The copy is made after GetData and before AfterPrint, so it carries this row's evaluated
      // content.
      auto* copy = static_cast<TrptComponent*>(cell->ClassType()->CreateInstance(master));
      copy->FAliasName = cell->FAliasName;
      copy->FOriginalComponent = cell->FOriginalComponent;
      if (cell->rpComponentStyle().Contains(csObjectsContainer))
        copy->AssignAllWithOriginals(cell);
      else
        copy->Assign(cell);
      copy->SetParent(master);
      copy->SetLeft(cell->Left() + CurX);
      copy->SetTop(cell->Top());
      cell->AfterPrint();
    }
    CurX += band->Width();
  }
  FReport->DoAfterPrint(band);
  band->AfterPrint();
  if (data) FParts->AddAggregateValue(master, CurVColumn);
  if (footer) FinishBandStage(band, paDefault);
}

// Outputs the expanded master once per page, each time holding only that page's objects. Needs the
// bounds from BuildVerticalCells: an empty FVPageList would make the page count wrap around.
void TrptEngine::OutputVerticalPages(TrptBand* band) {
  const int savedPage = PreviewPages->CurPage;
  const Extended savedY = CurY;
  PreviewPages->AddPageAction = apWriteOver;
  const std::vector<TrptComponent*> side = band->Objects().List();
  // Extract detaches the objects without freeing them; `side` keeps them in order until they are
  // put back.
  for (TrptComponent* obj : side) band->Objects().Extract(obj);
  FOutputtingVPages = true;
  const size_t pages = FVPageList.size() - 1;
  for (size_t i = 0; i < pages; ++i) {
    const int from = FVPageList[i];
    // Keeps the end inside the list should the band now hold fewer objects than were noted.
    const int to = std::min(int(side.size()), FVPageList[i + 1]);
    for (int j = from; j < to; ++j) band->Objects().Add(side[size_t(j)]);
    PreviewPages->AddObject(band);
    for (int j = from; j < to; ++j) band->Objects().Extract(side[size_t(j)]);
    // With bounds {0, 8, 12} there are two pages: NewPage follows the first and EndPage the
    // second. A single page needs neither.
    if (i + 1 < pages) {
      FDontShowHeaders = true;
      NewPage();
      FDontShowHeaders = false;
    } else if (pages > 1) {
      EndPage();
    }
  }
  FOutputtingVPages = false;
  for (TrptComponent* obj : side) band->Objects().Add(obj);
  PreviewPages->CurPage = savedPage;
  CurY = savedY;
  CurX = FVSavedX;
  PreviewPages->AddPageAction = apAdd;
}

// Undoes the move of cells into vertical bands, last moved first. Left is turned back into master
// coordinates: a cell at 15 in a vertical band at 200 returns to 215. It is worked out before
// SetParent replaces the parent it depends on.
void TrptEngine::ReturnVerticalCells() {
  for (auto it = FMovedCells.rbegin(); it != FMovedCells.rend(); ++it) {
    TrptComponent* cell = it->first;
    TrptComponent* vertical = cell->Parent();
    const Extended left = (vertical ? vertical->Left() : 0) + cell->Left();
    cell->SetParent(it->second);
    cell->SetLeft(left);
    cell->FOriginalBand = nullptr;
  }
  FMovedCells.clear();
}

// -------------------------------------------------------------- subreports ---

void TrptEngine::RunSubreportsOfBand(TrptBand* band) {
  std::vector<TrptSubreport*> subreports;
  for (TrptComponent* obj : band->Objects().List())
    if (auto* sub = rtl::CachedCast<TrptSubreport>(obj);
        sub && sub->Visible() && !sub->PrintOnParent() && sub->SubPage())
      subreports.push_back(sub);
  if (subreports.empty()) return;

  const Extended savedX = CurX;
  const Extended savedPageX = FPageCurX;
  const int savedColumn = CurColumn;
  int basePage = PreviewPages->CurPage;
  const Extended bandBottom = CurY;
  // CurY must already be at the band's bottom. At CurY 300 and a stretched height of 80 the band's
  // top is 220, so a subreport with Top 10 starts at 230.
  Extended baseTop = bandBottom - band->FStretchedHeight;
  int bestPage = basePage;
  int bestColumn = savedColumn;
  Extended bestY = bandBottom;
  for (TrptSubreport* sub : subreports) {
    FSubSavePageN = -1;
    FSubSaveCurY = -1;
    const Extended delta = FKeeping ? bandBottom - FKeepCurY : 0;
    PreviewPages->CurPage = basePage;
    CurColumn = savedColumn;
    FPageCurX = savedPageX + sub->Left();
    CurX = savedX + sub->Left();
    CurY = baseTop + sub->Top();
    RunDataBands(sub->SubPage());
    // Values set during the run mean the band now counts as standing elsewhere, and later
    // subreports start from there. With delta 60, a saved Y of 40 and height 80, the new top is
    // 20.
    if (FSubSavePageN >= 0 && FSubSaveCurY >= 0) {
      basePage = FSubSavePageN;
      baseTop = FSubSaveCurY + delta - band->FStretchedHeight;
    }
    const int page = PreviewPages->CurPage;
    // Keeps the furthest end by page, then column, then Y. Starting from the band's bottom, short
    // subreports cannot pull the output position up.
    if (page > bestPage || (page == bestPage && CurColumn > bestColumn) ||
        (page == bestPage && CurColumn == bestColumn && CurY > bestY)) {
      bestPage = page;
      bestColumn = CurColumn;
      bestY = CurY;
    }
  }
  PreviewPages->CurPage = bestPage;
  CurColumn = bestColumn;
  CurX = savedPageX;
  rtl::TStrings* positions = FPage->ColumnPositions();
  // Columns count from 1 but positions from 0, so column 2 reads entry 1, in millimetres. The
  // first column adds nothing.
  if (bestColumn > 1 && positions && bestColumn - 1 < positions->Count())
    CurX += rptParseFloat(positions->Strings(bestColumn - 1)) * rptPixelsPerMm;
  CurY = bestY;
  FPageCurX = savedPageX;
}

void TrptEngine::RunSubreportsOnParent(TrptComponent* container) {
  // Only the outermost call collects output; a nested one finds FOutputTo set and prints no
  // subreports.
  const bool owns = !FOutputTo;
  auto* owner = rtl::CachedCast<TrptReportComponent>(container);
  if (owns) {
    // A count already set, as by BuildVerticalCells, is kept.
    if (owner && owner->FOriginalObjectsCount < 0)
      owner->FOriginalObjectsCount = container->Objects().Count();
    FOutputTo = std::make_unique<TrptNullBand>(nullptr);
    FOutputContainer = container;
  }
  const Extended savedX = CurX;
  const Extended savedY = CurY;
  const Extended savedPageX = FPageCurX;
  const int savedPage = PreviewPages->CurPage;
  if (owns) {
    for (TrptComponent* obj : std::vector<TrptComponent*>(container->Objects().List())) {
      auto* sub = rtl::CachedCast<TrptSubreport>(obj);
      if (!sub || !sub->Visible() || !sub->PrintOnParent() || !sub->SubPage()) continue;
      FPageCurX = savedPageX + sub->Left();
      // Positions are relative to the container here, not to the page.
      CurX = sub->Left();
      CurY = sub->Top();
      const bool keepFooter = FKeepFooter;
      RunDataBands(sub->SubPage());
      FKeepFooter = keepFooter;
      PreviewPages->CurPage = savedPage;
    }
  }
  CurX = savedX;
  CurY = savedY;
  FPageCurX = savedPageX;
  if (!owns) return;
  // Walks a copy of the list, since SetParent takes objects out of it. The sizes are already
  // final, so stretching is switched off.
  for (TrptComponent* obj : std::vector<TrptComponent*>(FOutputTo->Objects().List())) {
    obj->SetParentFont(false);
    obj->SetParent(container);
    if (auto* s = rtl::CachedCast<TrptStretcheable>(obj)) s->SetStretchMode(smDontStretch);
  }
  FOutputTo.reset();
  FOutputContainer = nullptr;
}

void TrptEngine::CollectBand(TrptBand* band) {
  for (TrptComponent* obj : band->Objects().List()) {
    if (!rtl::CachedCast<TrptView>(obj) || rtl::CachedCast<TrptSubreport>(obj) || !obj->Visible())
      continue;
    // Owned by the container rather than by FOutputTo, which is only a temporary parent.
    auto* copy = static_cast<TrptComponent*>(obj->ClassType()->CreateInstance(FOutputContainer));
    copy->Assign(obj);
    copy->FAliasName = obj->FAliasName;
    copy->FOriginalComponent = obj->FOriginalComponent;
    copy->SetParent(FOutputTo.get());
    // Adds the band's offset: an object at Top 5 in a band at Top 40 lands at 45.
    copy->SetBounds(band->Left() + obj->Left(), band->Top() + obj->Top(), obj->Width(),
                    obj->Height());
  }
}

}  // namespace rpt
