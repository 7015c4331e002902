// `TrptEngine`: turns a report's template pages into prepared pages. It
// runs the report pages over the report's dataset (once, or twice to count
// the pages first), starts and ends output pages with their titles,
// headers, footers, overlays and summaries, and fills them with the page's
// bands: data bands over their datasets with master/detail nesting,
// headers and footers, groups, multi-column bands, child bands, bands split
// across pages and blocks kept together. Vertical bands expand a band into
// cells across the page; subreports run another page in an object's place.
#pragma once

#include <memory>
#include <vector>

#include "report/engine/enginebases.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptEngineParts;
class TrptReportConnections;
struct TrptDataBandRun;

// One band repeated at the top of each new page or column.
struct TrptHeaderListItem {
  TrptBand* Band = nullptr;
  Extended Left = 0;
  bool IsInKeepList = false;
};

// The bands repeated on each new page or column, in the order entered.
class TrptHeaderList {
 public:
  void AddItem(TrptBand* band, Extended left, bool inKeepList);
  // Removes the first entry of that band.
  void RemoveItem(TrptBand* band);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TrptHeaderListItem& Items(int index) { return FItems[size_t(index)]; }

 private:
  std::vector<TrptHeaderListItem> FItems;
};

class TrptEngine : public TrptCustomEngine {
  RTL_CLASS(TrptEngine)
 public:
  explicit TrptEngine(TrptReport* report);
  ~TrptEngine() override;

  Extended GetPageHeight() override;
  void EndPage() override;
  void BreakAllKeep() override;
  void NewColumn() override;
  void NewPage() override;
  void PrepareShiftTree(TrptComponent* container) override;
  void ShowBand(TrptComponent* band) override;
  void ShowBand(const rtl::TClassInfo* bandClass) override;
  void Stretch(TrptComponent* container) override;
  void UnStretch(TrptComponent* container) override;
  Extended HeaderHeight() override;
  Extended FooterHeight() override;
  Extended FreeSpace() override;
  Variant GetAggregateValue(const String& name, const String& expression, TrptComponent* band,
                            int flags) override;
  void ProcessObject(TrptComponent* reportObject) override;
  // True when the checks passed, no dialog page was cancelled and the run
  // was not stopped through the report's Terminated flag.
  bool Run(bool runDialogs, bool clearLast, TrptComponent* page) override;

  // Prepares the run and checks the band structure; false when the report's
  // error list is not empty afterwards.
  bool Initialize();
  void Finalize();

  // The band being output.
  TrptBand* CurBand() const { return FCurBand; }

 private:
  // ---- run, passes and pages
  std::vector<TrptReportPage*> ReportPages() const;
  bool ShowDialogPages();
  // Run's passes over the pages; `result` false when a dialog page was
  // cancelled.
  void RunPasses(bool runDialogs, TrptReportPage* onlyPage, bool& result);
  void RunAllPages(TrptReportPage* onlyPage);
  void RunReportPage(TrptReportPage* page);
  void RunPageInstance();
  void ShowPageLevelObjects();
  void PreparePageLayout();
  void BeginOutputPage();
  void ShowPageEndBand(TrptBand* band);
  void ShowColumnFooterBand();
  // Stretched, placed at (left, top) and added without any break.
  void PlaceFixedBand(TrptBand* band, Extended left, Extended top);
  void RecordEndlessPageSize(bool growHeight);
  void FinishBandStage(TrptBand* band, int processMode);
  void AddPageOutline();
  bool Terminated() const;
  void ProcessMessages();

  // ---- bands, groups, columns and keeping together
  void BuildBandTree(TrptReportPage* page, bool vertical);
  bool HasPrintableData(TrptComponent* owner, bool printIfEmpty);
  void RunDataBands(TrptComponent* owner);
  // Walks a data band over its dataset's records: each accepted record is
  // opened (header, keeping, groups), shown and closed (details, footer);
  // the footers and repeated child rows follow the last one.
  void RunDataBand(TrptDataBand* band);
  // The band's filter and printable-data checks for the current record.
  bool DataRowAccepted(TrptDataBand* band);
  void OpenDataRow(TrptDataBandRun& run);
  void ShowDataRow(TrptDataBandRun& run);
  void CloseDataRow(TrptDataBandRun& run);
  void FinishDataBand(TrptDataBandRun& run);
  void CloseDataBandFooters(TrptDataBandRun& run);
  TrptBand* ShowBandTree(TrptBand* band);
  void OutputBand(TrptBand* band);
  void OpenGroups(TrptDataBand* dataBand, TrptGroupHeader* firstHeader, bool reset, int from);
  bool DetectGroupBreak(TrptDataBand* dataBand, TrptGroupHeader* firstHeader, Extended rowStartY,
                        int& position);
  void CloseGroups(TrptGroupHeader* firstHeader, int from, TrptDataBand* dataBand);
  void ApplyDrillDownState(TrptDataBand* dataBand, TrptGroupHeader* firstHeader);
  void AdvanceDataColumn(TrptDataBand* band, int position, Extended blockY, Extended rowStartY,
                         int& firstColumnPosition);
  void BeginKeep(TrptBand* band, int position = 0);
  void FinishKeep(TrptBand* band);
  void ShowSplitBand(TrptBand* band);
  // The error line of a band that can never fit a page; the run stops.
  void ReportBandTooTall(TrptBand* band);
  // `samePage`: no page was added since the records ended.
  void RepeatChildRows(TrptBand* band, bool samePage, int position, TrptXMLItem* outline,
                       int anchor);
  void RecalcSuppressedBand(TrptBand* band);
  void ClearRepeatedValues(TrptBand* band);
  void AddBandOutline(TrptBand* band);
  void ReprintHeaderBand(TrptBand* band);
  void MoveToNextColumn();

  // ---- vertical bands and subreports
  void BuildVerticalCells(TrptBand* band);
  void RunVerticalBands(const std::vector<TrptBand*>& bands);
  void ShowVerticalBand(TrptBand* band);
  void OutputVerticalPages(TrptBand* band);
  void ReturnVerticalCells();
  void RunSubreportsOfBand(TrptBand* band);
  void RunSubreportsOnParent(TrptComponent* container);
  void CollectBand(TrptBand* band);

  std::unique_ptr<TrptHeaderList> FHeaderList;
  std::unique_ptr<TrptHeaderList> FVHeaderList;
  std::unique_ptr<TrptEngineParts> FParts;
  TrptBand* FCurBand = nullptr;
  TrptBand* FLastBandOnPage = nullptr;
  bool FCallFromAddPage = false;
  bool FCallFromEndPage = false;
  bool FCallFromPHeader = false;
  bool FDontShowHeaders = false;
  bool FFirstReportPage = false;
  Extended FFirstColumnY = 0;
  bool FIsFirstBand = false;
  bool FIsFirstPage = false;
  bool FIsLastPage = false;
  bool FTitlePrinted = false;
  std::vector<String> FHBandNamesTree;
  TrptBand* FKeepBand = nullptr;
  bool FKeepFooter = false;
  bool FKeeping = false;
  bool FKeepHeader = false;
  Extended FKeepCurY = 0;
  TrptXMLItem* FKeepOutline = nullptr;
  int FKeepPosition = 0;
  int FKeepAnchor = -1;
  Extended FPrevFooterHeight = 0;
  std::unique_ptr<TrptNullBand> FOutputTo;
  // The container whose subreports are being collected into FOutputTo.
  TrptComponent* FOutputContainer = nullptr;
  // CurX before a band was expanded into vertical cells.
  Extended FVSavedX = 0;
  TrptReportPage* FPage = nullptr;
  Extended FPageCurX = 0;
  TrptBand* FStartNewPageBand = nullptr;
  TrptBand* FVMasterBand = nullptr;
  std::vector<int> FVPageList;
  int FSubSavePageN = -1;
  Extended FSubSaveCurY = -1;
  bool FBreakShowBandTree = false;
  bool FLockResetAggregates = false;
  // Cells moved into vertical bands before the run: (cell, its band).
  std::vector<std::pair<TrptComponent*, TrptBand*>> FMovedCells;
  // Whether the engine is inside OutputVerticalPages.
  bool FOutputtingVPages = false;
  // A band can never fit a page: the run stops as if terminated.
  bool FCannotFit = false;
  // The connections this run opened, closed again when it ends.
  std::unique_ptr<TrptReportConnections> FConnections;
  // Runs in progress: a run started from inside another (a script preparing
  // a page) leaves the connections to the outer one.
  int FRunDepth = 0;
};

// The dataset a band walks: its own, else its built-in row counter when it
// has a row count; nullptr for other bands.
TrptDataSet* BandDataSet(TrptBand* band);

// Makes TrptReport prepare through TrptEngine: sets the engine factory,
// keeping the other factories.
void rptRegisterEngine();

}  // namespace rpt
