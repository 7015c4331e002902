// The abstract bases through which a report reaches its engine, its
// prepared pages and their outline. The working engine, prepared-pages
// store and outline derive from them; the report makes them through the
// factories they register (rptSetEngineFactories).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace rtl {
class TStream;
class TList;
}  // namespace rtl

namespace rpt {

using rtl::Extended;
using rtl::String;
using rtl::Variant;

class TrptComponent;
class TrptCustomExportFilter;
class TrptCustomPreviewPages;
class TrptPostProcessor;
class TrptReport;

// What AddPage does when the current page index is not the last page:
// write over the next existing page, or append a new one.
enum TrptAddPageAction { apWriteOver, apAdd };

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
};

class TrptCustomOutline : public rtl::TPersistent {
  RTL_CLASS(TrptCustomOutline)
 public:
  explicit TrptCustomOutline(TrptCustomPreviewPages* previewPages);
  virtual void AddItem(const String& text, int top) = 0;
  virtual void DeleteItems(rtl::TObject* from) = 0;
  virtual void LevelDown(int index) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  virtual void GetItem(int index, String& text, int& page, int& top) = 0;
  virtual void ShiftItems(rtl::TObject* from, int newTop) = 0;
  virtual rtl::TObject* GetCurPosition() = 0;
  TrptCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  TrptCustomEngine* Engine() const;

 protected:
  TrptCustomPreviewPages* FPreviewPages;
};

class TrptCustomPreviewPages : public rtl::TObject {
 public:
  // Makes the outline (through the outline factory, when one is
  // registered) and the post-processor.
  explicit TrptCustomPreviewPages(TrptReport* report);
  ~TrptCustomPreviewPages() override;

  virtual TrptComponent* GetPage(int index) = 0;
  virtual int Count() = 0;
  virtual void Clear() = 0;
  virtual void Initialize() = 0;
  virtual void AddObject(TrptComponent* obj) = 0;
  virtual void AddPage(TrptComponent* page) = 0;
  virtual void Finish() = 0;
  virtual int GetLogicalPageNo() = 0;
  virtual int GetLogicalTotalPages() = 0;

  // ---- what the engine writes pages through
  // A copy of a template page (with its objects) that the written objects
  // are differences of; once per template page and run.
  virtual void AddSourcePage(TrptComponent* page) = 0;
  // Registers an object made while running as a source object.
  virtual void AddToSourcePage(TrptComponent* obj) = 0;
  // Marks where a pass starts; ClearFirstPassPages removes what it wrote.
  virtual void BeginPass() = 0;
  virtual void ClearFirstPassPages() = 0;
  // Moves the current page's objects from `position` on aside; PasteObjects
  // puts them at the end of the current page with their first one at (x, y).
  virtual void CutObjects(int position) = 0;
  virtual void PasteObjects(Extended x, Extended y) = 0;
  virtual void DeleteObjects(int position) = 0;
  // Anchors after index `from` move to the next page at `newTop` (kept
  // relative to each other) or are deleted.
  virtual void ShiftAnchors(int from, int newTop) = 0;
  virtual void DeleteAnchors(int from) = 0;
  virtual void AddAnchor(const String& text) = 0;
  virtual void IncLogicalPageNumber() = 0;
  virtual void ResetLogicalPageNumber() = 0;
  // Whether the current page already holds this band (any page footer or
  // column footer counts as that band).
  virtual bool BandExists(TrptComponent* band) = 0;
  // Number of objects on the current page.
  virtual int GetCurPosition() = 0;
  // Index of the last anchor, -1 when none.
  virtual int GetAnchorCurPosition() = 0;
  // The lowest band bottom on the current page (bands in the column at
  // `columnPosition` only, unless it is 0).
  virtual Extended GetLastY(Extended columnPosition = 0) = 0;
  // Records a computed page size: in millimetres on page `index`, or in
  // pixels on the source page of template `page`.
  virtual void UpdatePageDimension(int index, Extended width, Extended height, int orientation) = 0;
  virtual void UpdatePageDimensions(TrptComponent* page, Extended width, Extended height) = 0;
  // The last column used on the current page and its position.
  virtual void UpdatePageLastColumn(int column, bool reset, Extended columnPos) = 0;
  virtual void GetLastColumnPos(int& column, Extended& columnPos) = 0;
  virtual void ModifyObject(TrptComponent* obj) = 0;
  virtual void LoadFromStream(rtl::TStream& stream, bool allowPartialLoading = false) = 0;
  virtual void SaveToStream(rtl::TStream& stream) = 0;
  virtual bool Print() = 0;
  virtual bool Export(TrptCustomExportFilter* filter) = 0;

  TrptReport* Report() const { return FReport; }
  TrptCustomEngine* Engine = nullptr;
  // What AddPage does when the current page is not the last one.
  TrptAddPageAction AddPageAction = apWriteOver;
  TrptCustomOutline* Outline() const { return FOutline.get(); }
  TrptPostProcessor* PostProcessor() const { return FPostProcessor.get(); }
  int CurPage = 0;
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
