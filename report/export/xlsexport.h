// The spreadsheet automation export: all pages are collected into one
// export matrix stacked vertically, and the installed spreadsheet program
// (its automation object, created by program name) is driven by late-bound
// calls to build the workbook (rows, columns, named styles, frames, number
// formats, merged cells, pictures, values) and save it. The grid goes over
// cell by cell, or in batches of union ranges (FastExport).
//
// The workbook is saved as an Office Open XML workbook, so the file written
// is always named *.xlsx: another extension of FileName is replaced.
#pragma once

#include <functional>
#include <memory>

#include "platform/automation/oleobject.h"
#include "report/model/exportfilter.h"
#include "report/model/frames.h"

namespace rpt {

using rtl::Extended;

class TrptExportProgress;
class TrptIEMatrix;
class TrptIEMObject;
class TrptIEMStyle;
struct TrptIEMObjectPos;

// The spreadsheet program's objects the export holds. Every failed call
// raises; nothing is swallowed.
class TrptExcel {
 public:
  TrptExcel();
  ~TrptExcel();

  // Creates the program's automation object, switches screen updating and
  // alerts off and adds a workbook; its first sheet becomes WorkSheet.
  void OpenExcel();
  bool IsOpened() const { return FIsOpened; }
  bool IsVisible() const { return FIsVisible; }
  void SetVisible(bool value);
  // Margins in points; orientation 1 for landscape pages (the report's
  // numbering), portrait otherwise.
  void SetPageMargin(Extended left, Extended right, Extended top, Extended bottom, int orientation);
  // Makes Range the cells from column x, row y, dx columns wide and dy rows
  // high (columns end at 255).
  void SetRange(int x, int y, int dx, int dy);
  void SetColSize(int x, Extended size);
  // Heights above 409 points are cut to 409.
  void SetRowSize(int y, Extended size);
  void MergeCells();
  void SetCellFrame(TrptFrameTypes frame);

  automation::TOleRef Excel;
  automation::TOleRef WorkBook;
  automation::TOleRef WorkSheet;
  automation::TOleRef Range;

 private:
  bool FIsOpened = false;
  bool FIsVisible = false;
};

class TrptXLSExport : public TrptBaseDialogExportFilter {
  RTL_CLASS(TrptXLSExport)
 public:
  explicit TrptXLSExport(rtl::TComponent* owner);
  ~TrptXLSExport() override;

  bool Start() override;
  void StartPage(TrptComponent* page, int index) override;
  void ExportObject(TrptComponent* obj) override;
  void FinishPage(TrptComponent* page, int index) override;
  // Drives the spreadsheet program and saves the workbook. A failure
  // writes no file and is raised to the caller; cancelling the progress
  // window writes no file and raises EExportTerminated, which ends the
  // export quietly.
  void Finish() override;
  void AbortExport() override;
  // The written workbook is not opened by the desktop: with
  // OpenAfterExport the spreadsheet program is left visible instead.
  void AfterFinish() override {}
  String GetDescription() const override;
  String ExportDialogClass() const override;
  std::unique_ptr<TrptExportDialogOptions> CreateDialogOptions() override;

  bool ExportStyles() const { return FExportStyles; }
  void SetExportStyles(bool value) { FExportStyles = value; }
  bool ExportPictures() const { return FExportPictures; }
  void SetExportPictures(bool value) { FExportPictures = value; }
  bool MergeCells() const { return FMergeCells; }
  void SetMergeCells(bool value) { FMergeCells = value; }
  bool OpenExcelAfterExport() const { return FOpenExcelAfterExport; }
  void SetOpenExcelAfterExport(bool value) { FOpenExcelAfterExport = value; }
  bool Wysiwyg() const { return FWysiwyg; }
  void SetWysiwyg(bool value) { FWysiwyg = value; }
  bool AsText() const { return FAsText; }
  void SetAsText(bool value) { FAsText = value; }
  bool Background() const { return FBackground; }
  void SetBackground(bool value) { FBackground = value; }
  bool FastExport() const { return FFastExport; }
  void SetFastExport(bool value) { FFastExport = value; }
  bool PageBreaks() const { return FPageBreaks; }
  void SetPageBreaks(bool value) { FPageBreaks = value; }
  bool EmptyLines() const { return FEmptyLines; }
  void SetEmptyLines(bool value) { FEmptyLines = value; }
  bool ExportEMF() const { return FExportEMF; }
  void SetExportEMF(bool value) { FExportEMF = value; }
  bool TruncateLongTexts() const { return FTruncateLongTexts; }
  void SetTruncateLongTexts(bool value) { FTruncateLongTexts = value; }
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool value) { FGridLines = value; }

 private:
  void RunProgram();
  void Transfer();
  // The two ways of moving the grid to the sheet (xlsexport.cpp and
  // xlsfastexport.cpp).
  void ExportCells();
  void ExportFast();
  // ExportFast's steps: the row heights grouped by value; the cells'
  // values and the references of their styles, frames, number formats and
  // merges; those applied to union ranges, each group in one call.
  struct FastCells;
  void SetRowHeightsFast();
  void CollectCells(FastCells& cells);
  void ApplyCellRanges(const FastCells& cells);
  // What both share.
  void SetRowHeightsAndBreaks(const std::function<void(int row, Extended height)>& setHeight);
  void SetColumnWidths();
  void MakeStyles();
  void MakeStyle(int index, const TrptIEMStyle& style);
  // Calls `step` once for each object of the grid's first rows and
  // columns, at its top left cell (1-based), ticking once a row.
  using TObjectStep =
      std::function<void(int i, int j, int index, TrptIEMObject& obj, const TrptIEMObjectPos& pos)>;
  void ForEachObject(int rows, int columns, const TObjectStep& step);
  // Pastes the picture of the object at (x, y); false when it has none.
  bool PastePicture(int objIndex, int x, int y, int dx, int dy, bool nudge);
  void SaveWorkbook();
  // Progress: a phase of `count` steps, a step, and whether the user
  // cancelled (which ends every later loop).
  void Phase(const String& text, int count);
  // The window while the workbook is saved: a message, no bar, no cancel.
  void SavingPhase();
  void Tick();
  bool Cancelled() const;

  bool FExportStyles = true;
  bool FExportPictures = true;
  bool FMergeCells = true;
  bool FOpenExcelAfterExport = false;
  bool FWysiwyg = true;
  bool FAsText = false;
  bool FBackground = true;
  bool FFastExport = true;
  bool FPageBreaks = true;
  bool FEmptyLines = true;
  bool FExportEMF = true;
  bool FTruncateLongTexts = true;
  bool FGridLines = true;

  std::unique_ptr<TrptExcel> FExcel;
  std::unique_ptr<TrptIEMatrix> FMatrix;
  std::unique_ptr<TrptExportProgress> FProgress;
  bool FCancelled = false;
  bool FFirstPage = true;
  Extended FPageLeft = 0;
  Extended FPageTop = 0;
  Extended FPageRight = 0;
  Extended FPageBottom = 0;
  int FPageOrientation = 0;
  int FPictureCount = 0;
};

// The spreadsheet's number format for a report display format ("%2.2f"
// gives "0.00"). The format is the program's own language, so it always
// uses "." for decimals and "," for thousands, whatever the display
// format's separators.
String rptXLSNumberFormat(const String& displayFormat);

// The text of a cell as the exports hand it over: the memo's lines joined
// by line feeds, carriage returns and trailing line feeds removed, cut to
// 900 characters when `truncate`.
String rptXLSCellText(const QStringList& memo, bool truncate);

// The dialog's settings; "Continuous" stands for no empty lines and no page
// headers and footers.
class TrptXLSExportDialogOptions : public TrptExportDialogOptions {
 public:
  void OptionsFromFilter(TrptCustomExportFilter* filter) override;
  void OptionsToFilter(TrptCustomExportFilter* filter) override;

  bool Continuous = false;
  bool Pictures = true;
  bool Merge = true;
  bool Wysiwyg = true;
  bool AsText = false;
  bool Background = true;
  bool FastExport = true;
  bool PageBreaks = true;
  bool GridLines = true;
};

}  // namespace rpt
