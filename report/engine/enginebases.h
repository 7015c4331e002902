// The abstract bases through which a report reaches its engine, its
// prepared pages and their outline. The working engine, prepared-pages
// store and outline derive from them; the report makes them through the
// factories they register (rptSetEngineFactories).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/variant.h"
#include "report/model/editors.h"
#include "report/model/modelfwd.h"

namespace rtl {}  // namespace rtl

namespace rpt {

using rtl::Extended;
using rtl::String;
using rtl::Variant;

class TrptCustomPreviewPages;
class TrptReport;
struct TrptPreviewEventParams;

// Runs a dialog page modally for the engine (set by the window layer).
using TrptRunDialogEvent = std::function<void(TrptComponent* page)>;

class TrptCustomEngine : public rtl::TPersistent {
  RTL_CLASS(TrptCustomEngine)
 public:
  explicit TrptCustomEngine(TrptReport* report);
  ~TrptCustomEngine() override;

  virtual Extended GetPageHeight() { return FPageHeight; }
  virtual void EndPage() = 0;
  virtual void BreakAllKeep() {}
  virtual void NewColumn() = 0;
  virtual void NewPage() = 0;
  virtual void PrepareShiftTree(TrptComponent* container) = 0;
  virtual void ShowBand(TrptComponent* band) = 0;
  virtual void ShowBand(const rtl::TClassInfo* bandClass) = 0;
  virtual void Stretch(TrptComponent* band) = 0;
  virtual void UnStretch(TrptComponent* band) = 0;
  virtual Extended HeaderHeight() = 0;
  virtual Extended FooterHeight() = 0;
  virtual Extended FreeSpace() = 0;
  virtual Variant GetAggregateValue(const String& name, const String& expression,
                                    TrptComponent* band, int flags) = 0;
  virtual void ProcessObject(TrptComponent* reportObject) = 0;
  virtual bool Run(bool runDialogs, bool clearLast, TrptComponent* page) = 0;

  // The report's engine option DoublePass.
  bool DoublePass() const;
  // ShowBand of the report object of that name.
  void ShowBandByName(const String& bandName);
  // Sets the report's Terminated (which stops its running script).
  void StopReport();
  // Whether an output page is open: from the start of a report page's first
  // output page to the end of its last. Page and column breaks, bands,
  // anchors and outline entries go onto that page, so they need one.
  bool PageOpen() const { return FPageOpen; }
  // Ends the caller (a script's call `call`, "Engine.NewPage" say) with an
  // error when no output page is open.
  void RequirePageOpen(const String& call) const;

  TrptReport* Report() const { return FReport; }
  std::vector<rtl::TObject*>& NotifyList() { return FNotifyList; }
  Extended PageHeight() { return GetPageHeight(); }
  void SetPageHeight(Extended value) { FPageHeight = value; }

  int CurColumn = 0;
  int CurVColumn = 0;
  int CurLine = 0;
  int CurLineThrough = 0;
  bool FinalPass = false;
  Extended PageWidth = 0;
  TrptCustomPreviewPages* PreviewPages = nullptr;
  bool Running = false;
  rtl::TDateTime StartDate = 0;
  rtl::TDateTime StartTime = 0;
  int TotalPages = 0;
  TrptRunDialogEvent OnRunDialog;
  bool SecondScriptCall = false;
  int CurTableRow = 0;
  int CurTableColumn = 0;
  Extended CurX = 0;
  Extended CurY = 0;

 protected:
  TrptReport* FReport;
  Extended FPageHeight = 0;
  std::vector<rtl::TObject*> FNotifyList;
  bool FPageOpen = false;
};

// The outline (bookmark tree) of the prepared pages. Positions are the
// tree's entries; an entry added becomes the current level.
class TrptCustomOutline : public rtl::TPersistent {
  RTL_CLASS(TrptCustomOutline)
 public:
  explicit TrptCustomOutline(TrptCustomPreviewPages* previewPages);
  // Number of entries of the current level.
  virtual int Count() = 0;
  // Appends an entry on the current page and enters it.
  virtual void AddItem(const String& text, int top) = 0;
  // Frees the entries after `from` on its level.
  virtual void DeleteItems(TrptXMLItem* from) = 0;
  virtual void LevelDown(int index) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  virtual void GetItem(int index, String& text, int& page, int& top) = 0;
  // Moves the entry after `from` (with its descendants) to the next page at
  // `newTop`; nothing for nullptr.
  virtual void ShiftItems(TrptXMLItem* from, int newTop) = 0;
  // The last entry of the current level; nullptr when it has none.
  virtual TrptXMLItem* GetCurPosition() = 0;
  TrptCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  TrptCustomEngine* Engine() const;

 protected:
  TrptCustomPreviewPages* FPreviewPages;
};

// What AddPage does when the page after the current one already exists.
enum TrptAddPageAction { apWriteOver, apAdd };

// The store of the pages one run of the engine writes: the engine fills
// it, the preview, the print loop and the exports read it back page by
// page, and it is saved to and loaded from the prepared-report file.
class TrptCustomPreviewPages : public rtl::TObject {
  RTL_CLASS(TrptCustomPreviewPages)
 public:
  // Makes the outline (through the outline factory, when one is
  // registered) and the post-processor.
  explicit TrptCustomPreviewPages(TrptReport* report);
  ~TrptCustomPreviewPages() override;

  // ---- reading pages
  virtual int Count() = 0;
  // The page rebuilt with its objects (a report page), owned by the page
  // cache: valid until later requests push it out, unless locked.
  // nullptr when there are no pages.
  virtual TrptComponent* GetPage(int index) = 0;
  // Width and height in pixels; (0, 0) for an index out of range.
  virtual gfx::TPoint PageSize(int index) = 0;

  // ---- life of a run
  virtual void Clear() = 0;
  virtual void Initialize() = 0;
  virtual void Finish() = 0;
  virtual void BeginPass() = 0;
  // Removes what the pass since BeginPass wrote.
  virtual void ClearFirstPassPages() = 0;

  // ---- writing (the engine)
  virtual void AddPage(TrptComponent* page) = 0;
  // Writes the object and its visible children into the current page.
  virtual void AddObject(TrptComponent* obj) = 0;
  // Registers a template page (and its objects) the objects written later
  // refer to; once per template page at the start of a run.
  virtual void AddSourcePage(TrptComponent* page) = 0;
  // Registers an object made while the report runs.
  virtual void AddToSourcePage(TrptComponent* obj) = 0;
  // Stores a picture view's picture once; the view keeps its number.
  virtual void AddPicture(TrptComponent* picture) = 0;
  // Moves the current page's objects from `position` on aside; PasteObjects
  // puts them at the end of the current page with the first at (x, y).
  virtual void CutObjects(int position) = 0;
  virtual void PasteObjects(Extended x, Extended y) = 0;
  virtual void DeleteObjects(int position) = 0;
  // Number of objects on the current page.
  virtual int GetCurPosition() = 0;
  virtual bool BandExists(TrptComponent* band) = 0;
  // The lowest band bottom on the current page (in that column when
  // `columnPosition` is not 0).
  virtual Extended GetLastY(Extended columnPosition = 0) = 0;
  // Millimetres.
  virtual void UpdatePageDimension(int index, Extended width, Extended height, int orientation) = 0;
  // Pixels; for the source page of template page `page`.
  virtual void UpdatePageDimensions(TrptComponent* page, Extended width, Extended height) = 0;
  virtual void UpdatePageLastColumn(int column, bool reset, Extended columnPos) = 0;
  virtual void GetLastColumnPos(int& column, Extended& columnPos) = 0;

  // ---- anchors
  virtual void AddAnchor(const String& text) = 0;
  // 1-based page of the last anchor of that name; 1 when there is none.
  virtual int GetAnchorPage(const String& text) = 0;
  // Index of the last anchor; -1 when none.
  virtual int GetAnchorCurPosition() = 0;
  virtual void ShiftAnchors(int from, int newTop) = 0;
  virtual void DeleteAnchors(int from) = 0;

  // ---- logical page numbers
  virtual void IncLogicalPageNumber() = 0;
  virtual void ResetLogicalPageNumber() = 0;
  virtual int GetLogicalPageNo() = 0;
  virtual int GetLogicalTotalPages() = 0;

  // ---- editing prepared pages
  virtual void AddEmptyPage(int index) = 0;
  virtual void DeletePage(int index) = 0;
  virtual void ModifyPage(int index, TrptComponent* page) = 0;
  virtual void ModifyObject(TrptComponent* obj) = 0;
  virtual void AddFrom(TrptReport* report) = 0;

  // ---- drawing: scales are device pixels per page pixel, offsets the
  // device position of the paper's corner.
  virtual void DrawPage(int index, gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                        Extended offsetX, Extended offsetY, bool highlightEditable = false) = 0;

  // Answers one preview event on a page (the object under the pointer,
  // hyperlinks, drill-down); `eventParams` says which and takes the answer.
  virtual void ObjectOver(int index, int x, int y, TrptMouseButton button, TrptShiftState shift,
                          Extended scale, Extended offsetX, Extended offsetY,
                          TrptPreviewEventParams& eventParams) = 0;

  // ---- files
  virtual void LoadFromStream(rtl::TStream& stream, bool allowPartialLoading = false) = 0;
  virtual void SaveToStream(rtl::TStream& stream) = 0;
  virtual bool SaveToFilter(TrptCustomIOTransport* filter, const String& fileName) = 0;
  virtual bool LoadFromFile(const String& fileName, bool exceptionIfNotFound = false) = 0;
  virtual void SaveToFile(const String& fileName) = 0;
  // Opens a prepared-report file for the preview: every page is read once
  // to check it (`progress(pages read, pages)` after each) and read again as
  // it is shown. Long loops pass the run guard's checkpoints. A file that
  // cannot be read raises, and an opening that is stopped raises EAbort;
  // either leaves the pages as they were.
  virtual void OpenFile(const String& fileName,
                        const std::function<void(int done, int count)>& progress) = 0;

  // ---- output
  virtual bool Print() = 0;
  // Exports through the filter; `fileName`, when given, is the file of this
  // export only, in place of the filter's FileName.
  virtual bool Export(TrptCustomExportFilter* filter, const String& fileName) = 0;
  bool Export(TrptCustomExportFilter* filter) { return Export(filter, String()); }

  TrptReport* Report() const { return FReport; }
  TrptCustomEngine* Engine = nullptr;
  TrptCustomOutline* Outline() const { return FOutline.get(); }
  TrptPostProcessor* PostProcessor() const { return FPostProcessor.get(); }
  TrptAddPageAction AddPageAction = apWriteOver;
  int CurPage = -1;
  int CurPreviewPage = 0;
  int FirstPage = 0;
  int CopyNo = 0;
  Extended PrintScale = 1;

 protected:
  TrptReport* FReport;
  std::unique_ptr<TrptCustomOutline> FOutline;
  std::unique_ptr<TrptPostProcessor> FPostProcessor;
};

// How a report makes its engine, prepared pages and outline; the engine's
// unit registers them at start-up. Without them a report prepares nothing
// beyond its script.
struct TrptEngineFactories {
  std::function<TrptCustomEngine*(TrptReport* report)> Engine;
  std::function<TrptCustomPreviewPages*(TrptReport* report)> PreviewPages;
  std::function<TrptCustomOutline*(TrptCustomPreviewPages* pages)> Outline;
};
void rptSetEngineFactories(TrptEngineFactories factories);
const TrptEngineFactories& rptEngineFactories();

}  // namespace rpt
