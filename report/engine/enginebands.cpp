// Filling the pages: the band tree, data bands over their datasets with
// their details, headers and footers, groups, columns, child bands, split
// bands and blocks kept together.
#include <QString>
#include <QStringBuilder>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/runlimits.h"
#include "report/engine/engine.h"
#include "report/engine/engineparts.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/postprocessor.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"

namespace rpt {

namespace {

// Band numbers of the kind table.
enum {
  // The code relies on this order. Data bands take the unbroken range 6 to 11, one number per
  // nesting level, so a detail is its parent's number plus one. Headers, footers and group bands
  // lie around that range and are picked out by comparison.
  kHeader = 4,
  kFooter = 5,
  kMasterData = 6,
  kDataBand6 = 11,
  kGroupHeader = 12,
  kGroupFooter = 13
};

bool IsMultiColumn(TrptBand* band) {
  auto* data = rtl::CachedCast<TrptDataBand>(band);
  return data && data->Columns > 1;
}

void AddError(TrptReport* report, const char* resource, TrptBand* band) {
  report->Errors().Add(rptResourceText(resource) + QStringLiteral(" ") + band->Name());
}

}  // namespace

TrptDataSet* BandDataSet(TrptBand* band) {
  auto* data = rtl::CachedCast<TrptDataBand>(band);
  if (!data) return nullptr;
  if (data->DataSet()) return data->DataSet();
  return data->RowCount() > 0 ? data->VirtualDataSet() : nullptr;
}

// ------------------------------------------------------------- band tree ---

void TrptEngine::BuildBandTree(TrptReportPage* page, bool vertical) {
  page->AlignChildren(false, TrptMirrorModes{});
  std::vector<TrptBand*>& topLevel = vertical ? page->FVSubBands : page->FHSubBands;
  topLevel.clear();

  // The vertical bands are gathered before the main loop so that each horizontal band can hand its
  // cells over to them as it is visited.
  std::vector<TrptBand*> verticalBands;
  for (TrptComponent* child : page->Objects().List())
    if (auto* band = rtl::CachedCast<TrptBand>(child); band && band->Vertical())
      verticalBands.push_back(band);

  // The key is the position printed to a fixed width, so text order is numeric order for the
  // positions of a page: "    20.00" sorts before "   100.00". Positions must differ within two
  // decimals, because emplace keeps the first band of an equal key.
  std::map<QString, TrptBand*> sorted;
  for (TrptComponent* child : std::vector<TrptComponent*>(page->Objects().List())) {
    auto* band = rtl::CachedCast<TrptBand>(child);
    if (!band || band->Vertical() != vertical) continue;
    if (!vertical) PrepareShiftTree(band);
    band->FSubBands.clear();
    band->FHeader = band->FFooter = band->FGroup = nullptr;
    band->FHasVBands = false;
    if (auto* data = rtl::CachedCast<TrptDataBand>(band);
        data && !data->DataSet() && data->RowCount() > 0)
      data->VirtualDataSet()->Initialize();
    if (!vertical && !rtl::CachedCast<TrptOverlay>(band)) {
      // An object that lies wholly within a vertical band's width moves into the first such band.
      // The small tolerance absorbs rounding of the coordinates. Its new Left is worked out before
      // the parent changes, and the move is noted in FMovedCells with the band it came from, so
      // that it can be undone.
      for (TrptComponent* obj : std::vector<TrptComponent*>(band->Objects().List())) {
        for (TrptBand* vb : verticalBands) {
          if (obj->Left() >= vb->Left() - 0.0001 &&
              vb->Left() + vb->Width() + 0.0001 >= obj->Left() + obj->Width()) {
            obj->FOriginalBand = band;
            const Extended left = obj->Left() - vb->Left();
            obj->SetParent(vb);
            obj->SetLeft(left);
            band->FHasVBands = true;
            FMovedCells.emplace_back(obj, band);
            break;
          }
        }
      }
    }
    const int number = band->BandNumber();
    // Bands with other numbers take no part in the tree, but by this point their links are already
    // cleared and their cells moved.
    if (number < kHeader || number > kGroupFooter) continue;
    const Extended position = vertical ? band->Left() : band->Top();
    sorted.emplace(QString::asprintf("%9.2f", double(position)), band);
  }
  std::vector<TrptBand*> list;
  list.reserve(sorted.size());
  for (const auto& entry : sorted) list.push_back(entry.second);

  auto number = [](TrptBand* band) { return band->BandNumber(); };
  auto erase = [&](TrptBand* band) { list.erase(std::find(list.begin(), list.end(), band)); };

  // Group stacks: a run of group headers belongs to the next data band.
  for (size_t i = 0; i < list.size();) {
    if (number(list[i]) != kGroupHeader) {
      ++i;
      continue;
    }
    // The whole run of headers is stored in the first one's FSubBands, that header included and
    // outermost first. The group methods use this vector as their stack of levels, and the data
    // band only needs a pointer to the first header.
    TrptBand* first = list[i];
    size_t j = i;
    while (j < list.size() && number(list[j]) == kGroupHeader)
      first->FSubBands.push_back(list[j++]);
    TrptBand* data = nullptr;
    for (size_t k = j; k < list.size() && !data; ++k)
      if (number(list[k]) >= kMasterData && number(list[k]) <= kDataBand6) data = list[k];
    if (data)
      data->FGroup = first;
    else
      AddError(FReport, "enUnconnGroup", first);
    i = j;
  }
  // Group footers pair with the nearest open group header above them.
  std::vector<TrptBand*> footers;
  // The search goes upward from each footer and skips headers that already have one. With headers
  // A and B, a data band and then footers F and G, F pairs with B and G with A, so the pairs nest
  // like brackets.
  for (size_t i = 0; i < list.size(); ++i) {
    if (number(list[i]) != kGroupFooter) continue;
    for (size_t k = i; k-- > 0;) {
      TrptBand* header = list[k];
      if (number(header) == kGroupHeader && !header->FFooter &&
          std::find(footers.begin(), footers.end(), header) == footers.end()) {
        header->FFooter = list[i];
        footers.push_back(header);
        break;
      }
    }
  }
  // Group bands leave the list once they are linked. The next step looks at direct neighbours, so
  // a header above a group header ends up right before the data band. The loop runs over a copy
  // because erase changes the list.
  for (TrptBand* band : std::vector<TrptBand*>(list)) {
    if (number(band) == kGroupHeader) {
      erase(band);
    } else if (number(band) == kGroupFooter) {
      bool paired = false;
      for (TrptBand* header : footers) paired = paired || header->FFooter == band;
      if (!paired) AddError(FReport, "enUnconnGFooter", band);
      erase(band);
    }
  }
  // Headers and footers sit right before and after their data band.
  for (size_t i = 0; i < list.size(); ++i) {
    TrptBand* band = list[i];
    if (number(band) < kMasterData || number(band) > kDataBand6) continue;
    if (i > 0 && number(list[i - 1]) == kHeader) band->FHeader = list[i - 1];
    if (i + 1 < list.size() && number(list[i + 1]) == kFooter) band->FFooter = list[i + 1];
  }
  for (TrptBand* band : std::vector<TrptBand*>(list)) {
    if (number(band) != kHeader && number(band) != kFooter) continue;
    bool connected = false;
    for (TrptBand* other : list)
      connected = connected || other->FHeader == band || other->FFooter == band;
    if (!connected) AddError(FReport, "enUnconnHeader", band);
    erase(band);
  }
  // Master, detail and subdetail nesting.
  std::vector<TrptBand*> taken;
  // Walks down the list until a band of the parent's level or higher in the nesting ends its
  // range. For numbers 6, 7, 8, 7 the master gets both 7s and the first 7 gets the 8. In 6, 8 the
  // level is skipped, the 8 is never taken and it is reported as misplaced. A band without a
  // dataset counts as taken but is not linked, so it is not run.
  std::function<void(TrptBand*, size_t)> details = [&](TrptBand* parent, size_t from) {
    for (size_t j = from; j < list.size(); ++j) {
      TrptBand* band = list[j];
      if (number(band) <= number(parent)) return;
      if (number(band) != number(parent) + 1) continue;
      taken.push_back(band);
      if (BandDataSet(band)) parent->FSubBands.push_back(band);
      if (number(band) < kDataBand6) details(band, j + 1);
    }
  };
  for (size_t i = 0; i < list.size(); ++i) {
    if (number(list[i]) != kMasterData) continue;
    taken.push_back(list[i]);
    if (BandDataSet(list[i])) topLevel.push_back(list[i]);
    details(list[i], i + 1);
  }
  for (TrptBand* band : list)
    if (std::find(taken.begin(), taken.end(), band) == taken.end())
      AddError(FReport, "enBandPos", band);
}

// --------------------------------------------------------- data to print ---

bool TrptEngine::HasPrintableData(TrptComponent* owner, bool printIfEmpty) {
  // Answers whether an owner has something to print by walking its details, recursively, up to the
  // first record that qualifies. A band without details always qualifies; a page without data
  // bands does not. The walk moves the detail datasets, which is harmless to the later output
  // because RunDataBand starts with First again.
  if (printIfEmpty) return true;
  auto* ownerBand = rtl::CachedCast<TrptBand>(owner);
  auto* ownerPage = rtl::CachedCast<TrptReportPage>(owner);
  const std::vector<TrptBand*>& subBands = ownerBand ? ownerBand->FSubBands : ownerPage->FHSubBands;
  bool result = ownerBand && subBands.empty();
  for (TrptBand* band : subBands) {
    TrptDataSet* ds = BandDataSet(band);
    if (!ds) continue;
    auto* data = static_cast<TrptDataBand*>(band);
    // The detail has to be notified before First, since its handler may set up the dataset for the
    // current master record.
    FReport->DoNotifyEvent(band, data->OnMasterDetail);
    ds->First();
    while (!ds->Eof()) {
      rtl::RunCheckpoint();
      if (HasPrintableData(band, data->PrintIfDetailEmpty)) return true;
      ds->Next();
    }
  }
  return result;
}

// ----------------------------------------------------------- data bands ---

void TrptEngine::ClearRepeatedValues(TrptBand* band) {
  PreviewPages->PostProcessor()->ResetDuplicates(band->Name());
  for (TrptComponent* obj : band->AllObjects())
    if (auto* memo = rtl::CachedCast<TrptCustomMemoView>(obj)) memo->ResetSuppress();
}

// Runs the data bands directly below a page or band. It recurses through RunDataBand and
// CloseDataRow, which calls it again for the details of each row. The stop check after each band
// keeps a terminated run from starting the next one.
void TrptEngine::RunDataBands(TrptComponent* owner) {
  ProcessMessages();
  if (Terminated()) return;
  auto* ownerBand = rtl::CachedCast<TrptBand>(owner);
  auto* ownerPage = rtl::CachedCast<TrptReportPage>(owner);
  const std::vector<TrptBand*> subBands = ownerBand ? ownerBand->FSubBands : ownerPage->FHSubBands;
  for (TrptBand* band : subBands) {
    if (!BandDataSet(band)) continue;
    RunDataBand(static_cast<TrptDataBand*>(band));
    if (Terminated()) return;
  }
}

// The state of one data band's walk over its records.
struct TrptDataBandRun {
  TrptDataBand* Band = nullptr;
  TrptGroupHeader* Group = nullptr;
  TrptBand* Header = nullptr;
  TrptBand* Footer = nullptr;
  TrptPostProcessor* Post = nullptr;
  // Stays true until a record has been accepted and shown, so rejected records at the start do not
  // use up the header or the opening of the groups.
  bool First = true;
  // Set once a row is out. Without it no group is closed and no data footer is shown.
  bool Output = false;
  // True only while the header itself owns the kept block. When an outer block was already open
  // this stays false, and the band leaves that block alone.
  bool HeaderKept = false;
  // Position on the prepared page just before the latest row, kept when KeepFooter is set. It is
  // passed to BeginKeep so that the block reaches back over that row and the footer moves together
  // with it.
  int FooterPosition = 0;
  // Position before the row in the first column; from here on, a whole row of columns can be cut
  // and moved.
  int ColumnPosition = 0;
  // Position before the header that is kept with the first row of columns, with BlockY as its
  // height on the page. Zero means that no header has to move along.
  int FirstColumnPosition = 0;
  Extended BlockY = 0;
  Extended RowStartY = 0;
  // Set from the latest row: the band whose child is to be repeated after the last record, or
  // null.
  TrptBand* Repeated = nullptr;
};

void TrptEngine::RunDataBand(TrptDataBand* band) {
  const rtl::TRunDoing doing(band);
  TrptDataSet* ds = BandDataSet(band);
  TrptDataBandRun run;
  run.Band = band;
  run.Group = static_cast<TrptGroupHeader*>(band->FGroup);
  run.Header = band->FHeader;
  run.Footer = band->FFooter;
  run.Post = PreviewPages->PostProcessor();

  ds->First();
  band->FLineN = 1;
  band->FLineThrough = 1;
  band->SetCurColumn(1);
  ClearRepeatedValues(band);
  run.Post->EnterData();

  // FLineN is the number of the next row, so a RowCount of 3 admits rows 1, 2 and 3 and stops at
  // 4. Records that the filter rejects do not advance it, and a group change sets it back to 1.
  while (!ds->Eof() && !(band->RowCount() > 0 && band->RowCount() < band->FLineN) &&
         !Terminated()) {
    rtl::RunCheckpoint();
    // The header's block is still open here only when it was waiting for a kept footer. A further
    // record means the first row was not the last one, so the header lets go. With a single
    // record, header, row and footer stay in one block.
    if (band->KeepHeader && run.Header && run.HeaderKept && FKeepBand == run.Header) {
      FinishKeep(run.Header);
      run.HeaderKept = false;
    }
    if (DataRowAccepted(band)) {
      OpenDataRow(run);
      ShowDataRow(run);
      CloseDataRow(run);
    }
    // Without groups each row is a block of its own together with its details, which CloseDataRow
    // has already run. With groups the block is ended in CloseDataBandFooters instead.
    if (!run.Group && band->KeepTogether && !run.HeaderKept) FinishKeep(band);
    ds->Next();
  }
  FinishDataBand(run);
}

// The filter is evaluated first, so details are not walked for records it rejects. A filter that
// yields anything other than a boolean rejects the record.
bool TrptEngine::DataRowAccepted(TrptDataBand* band) {
  bool accepted = band->Filter.trimmed().isEmpty();
  if (!accepted) {
    const Variant value = FReport->Calc(band->Filter);
    accepted = value.VType() == rtl::varBoolean && value.AsBoolean();
  }
  return accepted && HasPrintableData(band, band->PrintIfDetailEmpty);
}

void TrptEngine::OpenDataRow(TrptDataBandRun& run) {
  TrptDataBand* band = run.Band;
  // 1. header, keep blocks
  if (run.First) {
    // BeginKeep refuses to start on the first band of a page. If a title is already printed there,
    // the header is no longer treated as the first band, so it can still be kept with its row.
    if (band->KeepHeader && run.Header) {
      if (FIsFirstBand && FTitlePrinted) FIsFirstBand = false;
      FKeepHeader = !FIsFirstBand;
      if (band->Columns > 1 && band->CurColumn() == 1) {
        run.FirstColumnPosition = PreviewPages->GetCurPosition();
        run.BlockY = CurY;
      }
      BeginKeep(run.Header);
      run.HeaderKept = FKeepBand == run.Header;
    }
    if (run.Header) {
      if (auto* h = rtl::CachedCast<TrptHeader>(run.Header); h && h->ReprintOnNewPage)
        FHeaderList->AddItem(run.Header, FPageCurX, false);
      ShowBand(run.Header);
    }
    if (band->KeepTogether && !run.HeaderKept) BeginKeep(band);
  } else if (!run.Group && band->KeepTogether && !run.HeaderKept) {
    BeginKeep(band);
  }
  // 2. groups
  if (run.Group) {
    if (run.First)
      OpenGroups(band, run.Group, true, 0);
    else
      DetectGroupBreak(band, run.Group, run.RowStartY, run.ColumnPosition);
  }
  // 3. positions remembered
  if (band->KeepFooter) run.FooterPosition = PreviewPages->GetCurPosition();
  // Taken after the header and group bands are out, so the cut in AdvanceDataColumn starts at the
  // data row itself.
  if (band->Columns > 1 && band->CurColumn() == 1)
    run.ColumnPosition = PreviewPages->GetCurPosition();
}

void TrptEngine::ShowDataRow(TrptDataBandRun& run) {
  TrptDataBand* band = run.Band;
  // 4. the row
  run.RowStartY = CurY;
  // The line numbers must be set before the band is shown, because its expressions and those of
  // its children can read them.
  CurLine = int(band->FLineN);
  CurLineThrough = int(band->FLineThrough);
  run.Repeated = ShowBandTree(band);
  FKeepHeader = false;
  for (rtl::TObject* listener : FNotifyList)
    if (auto* c = rtl::CachedCast<TrptComponent>(listener)) c->OnNotify(band);
  // 5. a header kept with the first row lets go once the row is out
  if (run.First && run.HeaderKept && !(band->KeepFooter && run.Footer)) {
    FinishKeep(run.Header);
    run.HeaderKept = false;
  }
}

// Order matters here: the counters move on first, then the column is settled so that CurY is right
// for the details, then the outline entry is added so that detail entries can go below it. The
// matching LevelUp comes after the details.
void TrptEngine::CloseDataRow(TrptDataBandRun& run) {
  TrptDataBand* band = run.Band;
  // 6. counters, columns, outline, details
  run.First = false;
  run.Output = true;
  // Made for every row: built in one piece.
  FHBandNamesTree.push_back(band->Name() % QLatin1Char('.') % QString::number(band->FLineThrough) %
                            QLatin1Char('.'));
  ++band->FLineN;
  ++band->FLineThrough;
  AdvanceDataColumn(band, run.ColumnPosition, run.BlockY, run.RowStartY, run.FirstColumnPosition);
  AddBandOutline(band);
  // The details run while this row's entry is on FHBandNamesTree. For the second row of a band
  // named Master that entry is "Master.2.", which gives groups inside the details a different
  // drill name under each master row.
  RunDataBands(band);
  FHBandNamesTree.pop_back();
  if (!band->OutlineText.isEmpty() && PreviewPages->Outline() && band->Visible())
    PreviewPages->Outline()->LevelUp();
  FIsFirstBand = false;
  // 7. a footer after every row
  if (band->FooterAfterEach && run.Footer) {
    if (band->KeepFooter) {
      BeginKeep(run.Footer, run.FooterPosition);
      FKeepFooter = true;
      ShowBand(run.Footer);
      FinishKeep(run.Footer);
      FKeepFooter = false;
    } else {
      ShowBand(run.Footer);
    }
  }
}

void TrptEngine::FinishDataBand(TrptDataBandRun& run) {
  TrptDataBand* band = run.Band;
  // c. the last row of columns
  band->SetCurColumn(band->Columns);
  // With the column forced to the last one, this call ends a row of columns that was only partly
  // filled. With 3 columns and 4 rows, the fourth row had left CurY at its own top; now CurY goes
  // below the tallest cell.
  AdvanceDataColumn(band, run.ColumnPosition, run.BlockY, run.RowStartY, run.FirstColumnPosition);
  // AdvanceDataColumn does nothing for a hidden band, so the lowest point reached is applied here.
  if (!band->Visible() && band->Columns > 1) CurY = std::max(CurY, band->FMaxY);

  // d. a child to repeat
  int savedPosition = 0;
  TrptXMLItem* savedOutline = nullptr;
  int savedAnchor = -1;
  // Repeated rows belong between the last record and the footers, but how much room is left is
  // known only after the footers are out. The positions are therefore noted before the footers are
  // shown, and RepeatChildRows cuts everything after them, fills in the rows and puts the footers
  // back below.
  const bool repeat = run.Repeated && !FOutputTo;
  const int pagesBefore = PreviewPages->Count();
  const int curPageBefore = PreviewPages->CurPage;
  if (repeat) {
    savedPosition = PreviewPages->GetCurPosition();
    savedOutline = PreviewPages->Outline() ? PreviewPages->Outline()->GetCurPosition() : nullptr;
    savedAnchor = PreviewPages->GetAnchorCurPosition();
    // Held while the groups and footers close and released at the start of RepeatChildRows, which
    // runs the footer's data-finished stage itself once the repeated rows are out.
    FLockResetAggregates = true;
  }
  // e. groups close, the footer
  if (run.Output) CloseDataBandFooters(run);
  // Still set when FooterAfterEach skipped the footer branch and only one record came, since
  // neither the loop nor the closing code has ended the header's block by then.
  if (run.HeaderKept) FinishKeep(run.Header);
  // f. the repeated child rows
  if (repeat) {
    const bool samePage =
        PreviewPages->Count() == pagesBefore && PreviewPages->CurPage == curPageBefore;
    RepeatChildRows(run.Repeated, samePage, savedPosition, savedOutline, savedAnchor);
  }
  // g.
  run.Post->LeaveData();
  FIsFirstBand = false;
}

void TrptEngine::CloseDataBandFooters(TrptDataBandRun& run) {
  TrptDataBand* band = run.Band;
  if (run.Group) CloseGroups(run.Group, 0, band);
  // While a block is kept, the header leaves the repeat list before the footer is shown, so a page
  // started by the footer does not repeat it. Otherwise it is removed only after the footer, and
  // such a page still gets the header.
  if (FKeeping && run.Header) FHeaderList->RemoveItem(run.Header);
  if (!band->FooterAfterEach) {
    // If the header's block is still open the footer simply joins it. Otherwise a new block starts
    // before the last row, at FooterPosition.
    if (band->KeepFooter && run.Footer && !run.HeaderKept)
      BeginKeep(run.Footer, run.FooterPosition);
    FKeepFooter = true;
    ShowBand(run.Footer);
    if (band->KeepFooter && run.Footer) FinishKeep(run.Footer);
    if (run.HeaderKept) {
      FinishKeep(run.Header);
      run.HeaderKept = false;
    }
    FKeepFooter = false;
  }
  if (run.Header) FHeaderList->RemoveItem(run.Header);
  if (run.Group && band->KeepTogether) FinishKeep(band);
}

// ------------------------------------------------------------ show band ---

TrptBand* TrptEngine::ShowBandTree(TrptBand* band) {
  if (!band) return nullptr;
  // The band, then its chain of child bands one after the other; what each
  // band does once its children are out is done after the chain's end, the
  // last band's first. A chain of any length takes no stack.
  TrptBand* repeated = nullptr;
  std::vector<TrptBand*> children;
  for (TrptBand* current = band; current;) {
    // Each band of the chain may ask for keeping, but BeginKeep ignores requests inside an open
    // block and FinishKeep ignores bands that do not own it. The first band to ask therefore keeps
    // the rest of the chain with it.
    if (current->KeepChild) BeginKeep(current);
    OutputBand(current);
    TrptBand* next = nullptr;
    if (TrptChild* child = current->Child()) {
      // A child with a row target is not shown with the record. It is reported back, for the first
      // band of the chain only, so that FinishDataBand can repeat it. An ordinary child of a
      // multi-column band is shown only in the first column.
      if (child->ToNRowsMode != rmTillPageEnds && child->ToNRows <= 0) {
        auto* data = rtl::CachedCast<TrptDataBand>(current);
        if ((current->Visible() || current->PrintChildIfInvisible) &&
            (!data || data->CurColumn() <= 1)) {
          FIsFirstBand = false;
          next = child;
          children.push_back(child);
        }
      } else if (current == band) {
        repeated = band;
      }
    }
    current = next;
  }
  // Aggregates take in the row only after its children are out, so a child sees the totals as they
  // were before this row.
  auto finish = [this](TrptBand* shown) {
    if (shown->KeepChild) FinishKeep(shown);
    if (rtl::CachedCast<TrptDataBand>(shown)) FParts->AddAggregateValue(shown, 0);
  };
  for (auto it = children.rbegin(); it != children.rend(); ++it) finish(*it);
  finish(band);
  return repeated;
}

// Outputs one band: it may start a new page, stretches the band, then places it, splits it or
// moves on to the next column, and restores its design height. CurY advances by the stretched
// height, and only for visible bands. Subreports come last, when the band is already in place.
void TrptEngine::OutputBand(TrptBand* band) {
  const rtl::TRunDoing doing(band);
  rtl::RunCheckpoint();
  if (band->Vertical()) {
    ShowVerticalBand(band);
    return;
  }
  const bool expanded = band->FHasVBands && !rtl::CachedCast<TrptPageHeader>(band);
  if (expanded) BuildVerticalCells(band);

  // Data bands and group headers skip the break on their first line, so the first row does not
  // leave an empty page behind; other bands break each time. There is no break while a page is
  // being started or output is collected for a container.
  if (!FCallFromAddPage && band->Visible() && band->StartNewPage && !FOutputTo &&
      ((!rtl::CachedCast<TrptDataBand>(band) && !rtl::CachedCast<TrptGroupHeader>(band)) ||
       band->FLineN != 1)) {
    FStartNewPageBand = band;
    if (auto* gh = rtl::CachedCast<TrptGroupHeader>(band); gh && gh->ResetPageNumbers)
      PreviewPages->ResetLogicalPageNumber();
    NewPage();
    FStartNewPageBand = nullptr;
  }
  Stretch(band);
  // Kept because UnStretch restores the design height before AddBandOutline needs the height that
  // was really used.
  band->FStretchedHeight = band->Height();

  bool split = false;
  // Multi-column bands are not checked here. AdvanceDataColumn tests the whole row of columns at
  // its end and moves it as one piece.
  if (band->Visible() && !IsMultiColumn(band) && !rtl::CachedCast<TrptOverlay>(band) &&
      !rtl::CachedCast<TrptNullBand>(band) && FreeSpace() < band->Height()) {
    auto* child = rtl::CachedCast<TrptChild>(band);
    // A child that fills the rest of the page must not start another. The flag tells
    // RepeatChildRows that the page is full.
    if (child && child->ToNRowsMode == rmTillPageEnds) {
      FBreakShowBandTree = true;
      UnStretch(band);
      return;
    }
    if (FCallFromAddPage) {
      // What a page starts with does not fit an empty page: another page
      // would start with it again. It is placed as it is.
      if (band->Height() > GetPageHeight() - FooterHeight() ||
          CurY + band->Height() > GetPageHeight() - FooterHeight())
        ReportBandTooTall(band);
    } else if (!FOutputTo) {
      // A splittable band inside a kept block is split only if the block would not fit an empty
      // page. With room 800, a block started at 200, CurY 700 and a band of 400, the block needs
      // 900 and the band is split; a band of 200 makes it 700 and the block moves on whole.
      const Extended pageRoom = GetPageHeight() - HeaderHeight() - FooterHeight();
      const bool mustSplit =
          (band->AllowSplit && !FKeeping) ||
          (band->AllowSplit && FKeeping && CurY - FKeepCurY + band->Height() > pageRoom) ||
          (band->Height() > GetPageHeight() - FooterHeight() && !band->FHasVBands);
      if (mustSplit) {
        // A band that may not split but is taller than a page first gets a fresh column to start
        // in. Its first row stays where it is, and so does a band that starts a new page anyway.
        if (!band->AllowSplit && band->FLineThrough > 1 && !band->StartNewPage) {
          FCurBand = band;
          NewColumn();
        }
        if (FKeeping && FKeepBand == band) FinishKeep(band);
        ShowSplitBand(band);
        split = true;
      } else {
        // Remembered before NewColumn because the kept state can change there. With a carried
        // block on the new page, a lack of room does not prove that the band can never fit.
        const bool blockCarried = FKeeping;
        if (!FKeeping) RecalcSuppressedBand(band);
        if (!(child && FCallFromPHeader)) {
          FCurBand = band;
          NewColumn();
          // Every page or column starts as this one did: the band can
          // never fit.
          if (!blockCarried && FreeSpace() < band->Height()) ReportBandTooTall(band);
        }
      }
    }
  }
  if (!split) {
    if (band->Visible() && !rtl::CachedCast<TrptNullBand>(band)) {
      Extended left = CurX;
      if (IsMultiColumn(band)) left += band->Left();
      band->SetLeft(left);
      band->SetTop(CurY);
      if (FOutputTo) {
        CollectBand(band);
      } else {
        // An expanded band is written in slices of its objects; its fill
        // would shift them.
        if (FinalPass && !expanded) band->CreateFillMemo();
        // While a page is being started, a band that is already on it is not written a second
        // time, yet CurY still moves past it.
        if (expanded)
          OutputVerticalPages(band);
        else if (!FCallFromAddPage || !PreviewPages->BandExists(band))
          PreviewPages->AddObject(band);
      }
      CurY += band->Height();
    }
  }
  UnStretch(band);
  if (expanded) FVMasterBand = nullptr;
  FinishBandStage(band, paDefault);
  if (band->Visible()) RunSubreportsOfBand(band);
}

// ----------------------------------------------------------------- groups ---

void TrptEngine::OpenGroups(TrptDataBand* dataBand, TrptGroupHeader* firstHeader, bool reset,
                            int from) {
  std::vector<TrptBand*>& stack = firstHeader->FSubBands;
  for (size_t i = size_t(from); i < stack.size(); ++i) {
    TrptBand* header = stack[i];
    if (reset) {
      header->FLineN = 1;
      header->FLineThrough = 1;
      ClearRepeatedValues(header);
    } else {
      ++header->FLineN;
      if (i + 1 < stack.size()) stack[i + 1]->FLineN = 0;
      ++header->FLineThrough;
    }
  }
  dataBand->SetCurColumn(1);
  ApplyDrillDownState(dataBand, firstHeader);
  for (size_t i = size_t(from); i < stack.size(); ++i) {
    auto* header = static_cast<TrptGroupHeader*>(stack[i]);
    CurLine = int(header->FLineN);
    CurLineThrough = int(header->FLineThrough);
    FReport->CurObject = header->Name();
    header->FLastValue = FReport->Calc(header->Condition);
    if (header->KeepTogether) BeginKeep(header);
    PreviewPages->PostProcessor()->EnterGroup();
    ShowBand(header);
    AddBandOutline(header);
    // Added after the header is shown, so a page that was started by showing it does not repeat it
    // as well.
    if (header->ReprintOnNewPage) {
      TrptHeaderList* list = header->Vertical() ? FVHeaderList.get() : FHeaderList.get();
      list->AddItem(header, FPageCurX, FKeeping);
    }
  }
}

bool TrptEngine::DetectGroupBreak(TrptDataBand* dataBand, TrptGroupHeader* firstHeader,
                                  Extended rowStartY, int& position) {
  // Finds the outermost level whose condition changed, then closes and reopens from there inward,
  // since inner groups cannot outlive an outer one. The counters move in OpenGroups, which applies
  // the drill-down state again.
  ApplyDrillDownState(dataBand, firstHeader);
  std::vector<TrptBand*>& stack = firstHeader->FSubBands;
  for (size_t i = 0; i < stack.size(); ++i) {
    auto* header = static_cast<TrptGroupHeader*>(stack[i]);
    FReport->CurObject = header->Name();
    const Variant value = FReport->Calc(header->Condition);
    // Both text and type must match: the number 1 and the string "1" read the same but count as a
    // break.
    if (rtl::VarToStr(value) == rtl::VarToStr(header->FLastValue) &&
        value.VType() == header->FLastValue.VType())
      continue;
    TrptDataSet* ds = BandDataSet(dataBand);
    // The dataset already stands on the first record of the new group. It steps back so that the
    // closing footers are evaluated on the last record of the old group, and forward again before
    // the new headers open. If stepping back failed, there is no step forward either. The forced
    // last column ends a partly filled row of columns.
    dataBand->SetCurColumn(dataBand->Columns);
    bool steppedBack = false;
    try {
      ds->Prior();
      steppedBack = true;
    } catch (const rtl::Exception&) {
    }
    int firstColumnPosition = 0;
    AdvanceDataColumn(dataBand, position, rowStartY, rowStartY, firstColumnPosition);
    CloseGroups(firstHeader, int(i), dataBand);
    if (steppedBack) ds->Next();
    OpenGroups(dataBand, firstHeader, false, int(i));
    dataBand->FLineN = 1;
    ClearRepeatedValues(dataBand);
    return true;
  }
  return false;
}

void TrptEngine::CloseGroups(TrptGroupHeader* firstHeader, int from, TrptDataBand* dataBand) {
  std::vector<TrptBand*>& stack = firstHeader->FSubBands;
  // Groups close from the innermost outward, the reverse of their opening, so that footers,
  // outline levels and the post-processor's groups nest correctly.
  for (int i = int(stack.size()) - 1; i >= from; --i) {
    auto* header = static_cast<TrptGroupHeader*>(stack[size_t(i)]);
    if (auto* footer = rtl::CachedCast<TrptGroupFooter>(header->FFooter)) {
      // FLineN is already one past the rows shown: it is 2 after one record and 3 after two, so
      // less than 3 means a single record. The hidden footer still goes through its finishing
      // stage.
      if (footer->HideIfSingleDataRecord && dataBand->FLineN < 3)
        FinishBandStage(footer, paGroupFinished);
      else
        ShowBand(footer);
    }
    if (!header->OutlineText.isEmpty() && header->Visible() && PreviewPages->Outline())
      PreviewPages->Outline()->LevelUp();
    TrptHeaderList* list = header->Vertical() ? FVHeaderList.get() : FHeaderList.get();
    list->RemoveItem(header);
    if (header->KeepTogether) FinishKeep(header);
    PreviewPages->PostProcessor()->LeaveGroup();
  }
}

void TrptEngine::ApplyDrillDownState(TrptDataBand* dataBand, TrptGroupHeader* firstHeader) {
  std::vector<TrptBand*>& stack = firstHeader->FSubBands;
  for (size_t i = 0; i < stack.size(); ++i) {
    auto* header = static_cast<TrptGroupHeader*>(stack[i]);
    if (!header->DrillDown) continue;
    // The name joins the path of the enclosing rows, the header and its running number, such as
    // "Master.2.Group.3", so each occurrence of the group can be expanded on its own.
    String name;
    for (const String& entry : FHBandNamesTree) name += entry;
    name += header->Name() + QStringLiteral(".") + QString::number(header->FLineThrough);
    header->DrillName = name;
    const bool listed = FReport->DrillState().IndexOf(name) >= 0;
    // An entry in the drill state flips the default. An unlisted group is open if ExpandDrillDown
    // is set and closed if not; a listed one is the opposite.
    const bool expanded = listed != header->ExpandDrillDown;
    if (header->Child() && !header->ShowChildIfDrillDown) header->Child()->SetVisible(expanded);
    for (size_t j = i + 1; j < stack.size(); ++j) {
      stack[j]->SetVisible(expanded);
      if (stack[j]->FFooter) stack[j]->FFooter->SetVisible(expanded);
    }
    dataBand->SetVisible(expanded);
    if (header->FFooter && !header->ShowFooterIfDrillDown) header->FFooter->SetVisible(expanded);
    // A collapsed level has hidden everything below it, so inner levels must not be looked at: one
    // that is expanded would make the data band visible again.
    if (!expanded) return;
  }
}

// ---------------------------------------------------------------- columns ---

void TrptEngine::AdvanceDataColumn(TrptDataBand* band, int position, Extended blockY,
                                   Extended rowStartY, int& firstColumnPosition) {
  // Called after each cell of a multi-column band. Before the last column CurY returns to the
  // row's top; after it CurY goes below the tallest cell. With a row starting at 100 and cells 20
  // and 30 high, CurY is 100 after the first and 130 after the second.
  if (!band->Visible() || band->Columns <= 1) return;
  band->FMaxY = std::max(band->FMaxY, CurY);
  if (band->CurColumn() < band->Columns) {
    CurY = rowStartY;
  } else {
    if (GetPageHeight() - FooterHeight() - band->FMaxY <= 0.0001 && !FPage->EndlessHeight &&
        !FOutputTo) {
      // A kept block taller than a page could never move as a whole, so it is given up and only
      // the row of columns is moved.
      if (FKeeping && CurY - FKeepCurY > GetPageHeight() - FooterHeight() - HeaderHeight()) {
        FKeeping = false;
        FParts->EndKeepAggregates();
      }
      if (FKeeping) {
        NewColumn();
      } else {
        int from = position;
        Extended fromY = rowStartY;
        // If the header kept with the first row and the row fit on a page together, both are moved
        // from the header's position; otherwise only the row is.
        if (firstColumnPosition > 0 && band->FMaxY - blockY < GetPageHeight() - FooterHeight()) {
          from = firstColumnPosition;
          fromY = blockY;
        }
        // The lowest point is saved before the new column starts. The objects are cut from the old
        // page first and pasted at the new position, then CurY goes past them. A row from 900 to
        // 960 pasted at 80 leaves CurY at 140.
        const Extended maxY = band->FMaxY;
        PreviewPages->CutObjects(from);
        FCurBand = band;
        NewColumn();
        PreviewPages->PasteObjects(CurX, CurY);
        CurY = CurY + maxY - fromY;
      }
    } else {
      CurY = band->FMaxY;
    }
    firstColumnPosition = 0;
  }
  band->SetCurColumn(band->CurColumn() + 1);
}

// -------------------------------------------------------- keeping together ---

void TrptEngine::BeginKeep(TrptBand* band, int position) {
  // Only one block is open at a time, and inner requests join it silently. The first band of a
  // page opens none, because moving it on would put it at the same place on the next page.
  if (FKeeping || FIsFirstBand) return;
  FKeepCurY = CurY;
  FKeeping = true;
  FKeepBand = band;
  // Zero stands for the current position. Footers pass an earlier one to take the last row into
  // the block.
  FKeepPosition = position != 0 ? position : PreviewPages->GetCurPosition();
  FKeepOutline = PreviewPages->Outline() ? PreviewPages->Outline()->GetCurPosition() : nullptr;
  FKeepAnchor = PreviewPages->GetAnchorCurPosition();
  FParts->StartKeepAggregates();
}

void TrptEngine::FinishKeep(TrptBand* band) {
  // Only the band that opened the block can end it, so callers may call this without knowing
  // whether their BeginKeep took effect.
  if (band != FKeepBand) return;
  FKeepCurY = 0;
  // AdvanceDataColumn may already have given up the block and ended its aggregates, so they are
  // not ended twice.
  if (FKeeping) FParts->EndKeepAggregates();
  FKeeping = false;
  FKeepBand = nullptr;
  FKeepHeader = false;
}

// ------------------------------------------------------------ split bands ---

void TrptEngine::ShowSplitBand(TrptBand* band) {
  // The parts are written without the band's fill: it would cover the
  // whole band on every part.
  band->DisposeFillMemo();
  const std::vector<TrptComponent*> own = band->Objects().List();
  std::vector<TrptComponent*> pending;
  for (TrptComponent* obj : own) {
    // Subreports are left out of the parts; OutputBand runs them after the split is complete.
    if (rtl::CachedCast<TrptSubreport>(obj)) continue;
    pending.push_back(obj);
    if (auto* s = rtl::CachedCast<TrptStretcheable>(obj)) {
      s->InitPart();
      s->FSaveHeight = s->Height();
      s->FSavedTop = s->Top();
    }
  }
  // The band is emptied so that each part holds only copies made for it. The original objects keep
  // track of what is still to be printed and are put back at the end.
  for (TrptComponent* obj : own) band->Objects().Extract(obj);
  std::vector<TrptComponent*> copies;
  auto placeCopy = [&](TrptComponent* obj) {
    auto* rc = rtl::CachedCast<TrptReportComponent>(obj);
    TrptComponent* saved = rc ? rc->GetSaveToComponent() : obj;
    auto* copy = static_cast<TrptComponent*>(saved->ClassType()->CreateInstance(nullptr));
    copy->AssignAll(saved);
    copy->FAliasName = saved->FAliasName;
    copy->FOriginalComponent = saved->FOriginalComponent;
    band->Objects().Add(copy);
    copies.push_back(copy);
  };
  auto overlapsBelow = [](TrptComponent* upper, TrptComponent* lower) {
    return lower->Top() >= upper->Top() && lower->Left() < upper->Left() + upper->Width() &&
           lower->Left() + lower->Width() > upper->Left();
  };
  bool freshPart = false;
  while (!pending.empty() && !Terminated()) {
    rtl::RunCheckpoint();
    ProcessMessages();
    const Extended free = FreeSpace();
    std::vector<TrptComponent*> next;
    for (size_t i = 0; i < pending.size(); ++i) {
      TrptComponent* obj = pending[i];
      auto* s = rtl::CachedCast<TrptStretcheable>(obj);
      // A stretchable object that starts above the page's end is tried at the remaining height,
      // and it fits only if no further data is left. In that case its full height is restored
      // before it is copied.
      bool fits = free >= obj->Top() + obj->Height();
      Extended used = 0;
      if (s && obj->Top() < free) {
        const Extended full = s->FSaveHeight;
        s->SetHeight(free - obj->Top());
        used = s->DrawPart();
        used = s->Height() - used;
        fits = !s->HasNextDataPart(free);
        if (fits) s->SetHeight(full);
      }
      if (fits) {
        placeCopy(obj);
        continue;
      }
      if (s && obj->Top() < free) {
        for (size_t k = i + 1; k < pending.size(); ++k)
          if (overlapsBelow(obj, pending[k])) pending[k]->SetTop(pending[k]->Top() + used);
        if (used >= s->FSaveHeight - 0.0001 || used <= 0) {
          s->SetTop(free);
          s->SetHeight(s->FSaveHeight);
        } else {
          // The part is copied at its partial height and the saved height keeps the remainder: 200
          // with 80 used leaves 120 for the next part.
          s->SetHeight(used);
          placeCopy(obj);
          s->FSaveHeight -= used;
          s->SetTop(free);
        }
        // An object that cannot be divided and is taller than a page is placed as it is, since
        // waiting for a new page would never help.
        next.push_back(obj);
      } else if (obj->Height() > GetPageHeight() - FooterHeight()) {
        placeCopy(obj);
      } else {
        // The object moves whole to the next part, and those below it shift equally to keep their
        // distance. With 100 free, one at 80 moves to 100 and one below it at 130 moves to 150; on
        // the next part they stand at 0 and 50.
        if (obj->Top() < free) {
          for (size_t k = i + 1; k < pending.size(); ++k)
            if (overlapsBelow(obj, pending[k]))
              pending[k]->SetTop(pending[k]->Top() + free - obj->Top());
          obj->SetTop(free);
        }
        next.push_back(obj);
      }
    }
    pending = next;
    const size_t copiesPlaced = copies.size();
    Extended bottom = 0;
    for (TrptComponent* c : copies) bottom = std::max(bottom, c->Top() + c->Height());
    band->SetHeight(bottom);
    if (pending.empty())
      for (TrptComponent* c : copies) {
        // Bottom alignment and filling to the full height are applied only on the last part, where
        // the band really ends.
        if (auto* v = rtl::CachedCast<TrptView>(c); v && v->Align() == baBottom)
          c->SetTop(bottom - c->Height());
        if (auto* s = rtl::CachedCast<TrptStretcheable>(c); s && s->StretchMode() == smMaxHeight)
          c->SetHeight(bottom - c->Top());
      }
    band->SetLeft(CurX);
    band->SetTop(CurY);
    if (FOutputTo)
      CollectBand(band);
    else
      PreviewPages->AddObject(band);
    CurY += band->Height();
    FCurBand = band;
    for (TrptComponent* c : copies) {
      band->Objects().Extract(c);
      delete c;
    }
    copies.clear();
    if (!pending.empty()) {
      // A part that placed nothing at the top of a page or column can never
      // place more.
      if (copiesPlaced == 0 && freshPart) {
        ReportBandTooTall(band);
        break;
      }
      NewColumn();
      freshPart = true;
      // Positions become relative to the new part by taking off the space already used, with zero
      // as the smallest. Heights return to the saved remainder, because the trial above had
      // changed them.
      for (TrptComponent* obj : pending) {
        if (auto* s = rtl::CachedCast<TrptStretcheable>(obj)) s->SetHeight(s->FSaveHeight);
        obj->SetTop(std::max<Extended>(0, obj->Top() - free));
      }
    }
  }
  for (TrptComponent* obj : band->Objects().List()) band->Objects().Extract(obj);
  for (TrptComponent* obj : own) band->Objects().Add(obj);
}

void TrptEngine::ReportBandTooTall(TrptBand* band) {
  if (FCannotFit) return;
  FReport->Errors().Add(band->Name() + QStringLiteral(": the band does not fit on a page"));
  // Going on would only start page after page.
  FCannotFit = true;
}

// ----------------------------------------------------- repeated child rows ---

void TrptEngine::RepeatChildRows(TrptBand* band, bool samePage, int position, TrptXMLItem* outline,
                                 int anchor) {
  FLockResetAggregates = false;
  // If closing the groups or the footer started another page, the place after the last record is
  // no longer on the current page, so nothing is repeated.
  if (!samePage) return;
  const bool carry = PreviewPages->GetCurPosition() > position;
  if (carry) PreviewPages->CutObjects(position);
  const Extended bottom = PreviewPages->GetLastY(0);
  // The height of the cut footers is reserved with the page footer's, so the repeated rows leave
  // room for both. With CurY 500, the last row ending at 450 and a page footer of 40, that makes
  // 90.
  FPrevFooterHeight = CurY - bottom + FooterHeight();
  if (carry) CurY = bottom;
  TrptChild* child = band->Child();
  // In rmAddToCount mode ToNRows is the number of extra copies. Otherwise the records count too:
  // after 7 rows FLineN is 8, so a target of 10 adds rows 8, 9 and 10.
  rtl::Integer counter = child->ToNRowsMode == rmAddToCount ? 1 : band->FLineN;
  child->FLineN = 1;
  FBreakShowBandTree = false;
  while (
      !(counter > child->ToNRows && (FBreakShowBandTree || child->ToNRowsMode != rmTillPageEnds)) &&
      !Terminated()) {
    if (child->ToNRowsMode == rmTillPageEnds && FBreakShowBandTree) break;
    rtl::RunCheckpoint();
    CurLine = int(band->FLineN);
    CurLineThrough = int(band->FLineThrough);
    const int pages = PreviewPages->Count();
    const Extended top = CurY;
    ShowBandTree(child);
    ++counter;
    ++band->FLineN;
    ++band->FLineThrough;
    // Rows that would break the page end the repetition here.
    if (PreviewPages->Count() != pages) break;
    // A copy that did not move down the page (hidden, of no height or of
    // a negative one) never reaches the page's end.
    if (child->ToNRowsMode == rmTillPageEnds && CurY <= top) break;
  }
  FBreakShowBandTree = false;
  // The footers return below the last repeated row, and their outline entries and anchors are
  // shifted with them so that links still point to the right height.
  if (carry) {
    PreviewPages->PasteObjects(CurX, CurY);
    if (PreviewPages->Outline())
      PreviewPages->Outline()->ShiftItems(outline, int(std::nearbyint(double(CurY))));
    PreviewPages->ShiftAnchors(anchor, int(std::nearbyint(double(CurY))));
    CurY = PreviewPages->GetLastY(CurX);
  }
  FPrevFooterHeight = 0;
  if (auto* data = rtl::CachedCast<TrptDataBand>(band); data && data->FFooter)
    FinishBandStage(data->FFooter, paDataFinished);
}

// ------------------------------------------------------ suppressed values ---

void TrptEngine::RecalcSuppressedBand(TrptBand* band) {
  bool any = false;
  for (TrptComponent* obj : band->AllObjects())
    if (auto* memo = rtl::CachedCast<TrptCustomMemoView>(obj); memo && memo->SuppressRepeated()) {
      memo->ResetSuppress();
      any = true;
    }
  if (!any || band->FHasVBands) return;
  // The band is back to its design height before it is stretched again, since its restored values
  // can need a different height. SecondScriptCall marks this repeated evaluation of the same row.
  UnStretch(band);
  CurLine = int(band->FLineN);
  CurLineThrough = int(band->FLineThrough);
  SecondScriptCall = true;
  Stretch(band);
  SecondScriptCall = false;
}

// ---------------------------------------------------------------- outline ---

void TrptEngine::AddBandOutline(TrptBand* band) {
  if (band->OutlineText.isEmpty() || !band->Visible() || !PreviewPages->Outline()) return;
  // CurY is already below the band, so its top is found by subtracting the height used: 300 with a
  // stretched height of 45 gives 255.
  const Extended height = band->Stretched ? band->FStretchedHeight : band->Height();
  PreviewPages->Outline()->AddItem(rtl::VarToStr(FReport->Calc(band->OutlineText)),
                                   int(std::nearbyint(double(CurY - height))));
}

}  // namespace rpt
