// The prepared pages: the store of the output pages one run of the engine
// writes. Pages live as one XML tree: every output object is an element
// that names its source object (a copy of the template object, kept in the
// source pages) through a short dictionary name and holds only the
// attributes in which it differs from it. A page that is read is rebuilt
// into live objects and kept in a small most-recently-used cache; page
// elements may leave memory for the document's temporary file. The tree is
// saved and loaded as the prepared-report file (.rp3).
#pragma once

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/stringlist.h"
#include "report/engine/enginebases.h"
#include "report/engine/previewhost.h"
#include "report/model/modelfwd.h"
#include "report/model/serializer.h"
#include "report/model/sortednames.h"
#include "report/model/xmldocument.h"

namespace rpt {

class IrptPreviewHost;

// A prepared-report file that cannot be read: a damaged or foreign file.
class EPreparedReportError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// Short names of source objects ("m1", "b12") and the objects they stand
// for. The names are kept sorted (ignoring case); each refers to one source
// entry: the source name ("Page" + source page index + "." + object name)
// and the object. The two probe names CreateUniqueName adds for a base
// stay among the names, standing for the first entry.
class TrptDictionary {
 public:
  TrptDictionary();
  void Add(const String& name, const String& sourceName, TrptComponent* obj);
  // A new name made from `base` (CreateUniqueName), added; returned.
  String AddUnique(const String& base, const String& sourceName, TrptComponent* obj);
  // `base` followed by a number not yet used.
  String CreateUniqueName(const String& base);
  // nullptr / empty when the name is unknown.
  TrptComponent* GetObject(const String& name) const;
  String GetSourceName(const String& name) const;
  // GetObject, noting that a page element is named `name`.
  TrptComponent* Use(const String& name);
  void Clear();

  int Count() const { return FNames.Count(); }
  // Calls `visit(name, source name)` for every name in sorted order.
  template <class Visit>
  void ForEach(const Visit& visit) const {
    FNames.ForEach([&](const String& name, int source) { visit(name, SourceName(source)); });
  }
  // The same for the names that page elements were noted to use (Use), each
  // the name its entry was added under: no probe, no object never printed.
  template <class Visit>
  void ForEachUsed(const Visit& visit) const {
    FNames.ForEach([&](const String& name, int source) {
      if (source < 0 || source >= int(FSourceNames.size())) return;
      const TSourceEntry& entry = FSourceNames[size_t(source)];
      if (entry.Used && entry.Name == name) visit(name, entry.SourceName);
    });
  }

 private:
  struct TSourceEntry {
    String SourceName;
    TrptComponent* Object;
    // The name the entry was added under (a probe names an entry too).
    String Name;
    bool Used = false;
  };
  // The entry `name` stands for; nullptr when the name is unknown.
  const TSourceEntry* EntryOf(const String& name) const;
  // The source name of source entry `source`; empty for none.
  String SourceName(int source) const;
  bool Present(const String& name) const { return FNames.Find(name) != nullptr; }

  // Each name with the index of its source entry.
  TrptSortedNames<int> FNames;
  std::vector<TSourceEntry> FSourceNames;
};

// The outline: nested "item" elements under the tree's "outline" element,
// each with its text, page (0-based) and top.
class TrptOutline : public TrptCustomOutline {
  RTL_CLASS(TrptOutline)
 public:
  explicit TrptOutline(TrptCustomPreviewPages* previewPages);

  int Count() override;
  void AddItem(const String& text, int top) override;
  void DeleteItems(TrptXMLItem* from) override;
  void LevelDown(int index) override;
  void LevelRoot() override;
  void LevelUp() override;
  void GetItem(int index, String& text, int& page, int& top) override;
  void ShiftItems(TrptXMLItem* from, int newTop) override;
  TrptXMLItem* GetCurPosition() override;
  // The "outline" element.
  TrptXMLItem* Root();

 private:
  TrptXMLItem* Current();
  TrptXMLItem* FCurItem = nullptr;
};

class TrptPreviewPages : public TrptCustomPreviewPages {
  RTL_CLASS(TrptPreviewPages)
 public:
  explicit TrptPreviewPages(TrptReport* report);
  ~TrptPreviewPages() override;

  // ---- reading pages
  int Count() override;
  TrptComponent* GetPage(int index) override;
  // The rebuilt page as a report page.
  TrptReportPage* Page(int index);
  gfx::TPoint PageSize(int index) override;
  // Pins the most recently rebuilt page in the cache until UnlockPage.
  void LockPage();
  void UnlockPage();
  // Frees every cached page but the locked one.
  void ClearPageCache();
  // One pass over page `index` that looks at each of its objects once
  // without holding them all (the export loop): Start is handed the page
  // holding only its views outside bands; then Object is handed each object
  // of the page in order and, when it answers true, each of that object's
  // own objects. A band is rebuilt just before it is handed over and each
  // of its objects just before its turn (with the objects it holds), each
  // aligned as the whole page aligns it, and each is freed right after (a
  // band whose objects align against their neighbours is rebuilt whole);
  // Finish is handed the page last. The page is not kept in the cache.
  struct PageWalk {
    std::function<void(TrptReportPage*)> Start;
    std::function<bool(TrptComponent*)> Object;
    std::function<void(TrptReportPage*)> Finish;
  };
  void WalkPage(int index, const PageWalk& walk);
  // "Page 3 of 7": what a message says is being done with page `index`
  // (made without Format, whose checkpoint would come before the page is
  // named).
  String DoingPageName(int index);
  // Page `index` rebuilt with its settings and its views outside bands
  // only, not kept in the cache: what printing a page needs before drawing.
  std::unique_ptr<TrptReportPage> PageWithoutBands(int index);

  // ---- life of a run
  void Clear() override;
  void Initialize() override;
  void Finish() override;
  void BeginPass() override;
  void ClearFirstPassPages() override;

  // ---- writing
  void AddPage(TrptComponent* page) override;
  void AddObject(TrptComponent* obj) override;
  void AddSourcePage(TrptComponent* page) override;
  void AddToSourcePage(TrptComponent* obj) override;
  void AddPicture(TrptComponent* picture) override;
  void CutObjects(int position) override;
  void PasteObjects(Extended x, Extended y) override;
  void DeleteObjects(int position) override;
  int GetCurPosition() override;
  bool BandExists(TrptComponent* band) override;
  Extended GetLastY(Extended columnPosition = 0) override;
  void UpdatePageDimension(int index, Extended width, Extended height, int orientation) override;
  void UpdatePageDimensions(TrptComponent* page, Extended width, Extended height) override;
  void UpdatePageLastColumn(int column, bool reset, Extended columnPos) override;
  void GetLastColumnPos(int& column, Extended& columnPos) override;

  // ---- anchors
  void AddAnchor(const String& text) override;
  // The last anchor of that name (ignoring case); nullptr when none.
  TrptXMLItem* FindAnchor(const String& text);
  TrptXMLItem* FindAnchorRoot();
  int GetAnchorPage(const String& text) override;
  int GetAnchorCurPosition() override;
  void ShiftAnchors(int from, int newTop) override;
  void DeleteAnchors(int from) override;

  // ---- logical page numbers
  void IncLogicalPageNumber() override;
  void ResetLogicalPageNumber() override;
  int GetLogicalPageNo() override;
  int GetLogicalTotalPages() override;

  // ---- editing
  void AddEmptyPage(int index) override;
  void DeletePage(int index) override;
  void ModifyPage(int index, TrptComponent* page) override;
  void ModifyObject(TrptComponent* obj) override;
  void AddFrom(TrptReport* report) override;

  // ---- drawing
  // Draws page `index`; on a printer's canvas as DrawWalkedPage does.
  void DrawPage(int index, gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                Extended offsetY, bool highlightEditable = false) override;
  // Draws page `index` as DrawPage does, placing every object alike, but
  // rebuilds it band by band and object by object as WalkPage does and
  // keeps none of it: a page of many objects is never held whole.
  void DrawWalkedPage(int index, gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                      Extended offsetX, Extended offsetY);

  // Answers one preview event at device point (x, y) on page `index` shown
  // at `scale` with the paper's corner at (offsetX, offsetY).
  void ObjectOver(int index, int x, int y, TrptMouseButton button, TrptShiftState shift,
                  Extended scale, Extended offsetX, Extended offsetY,
                  TrptPreviewEventParams& eventParams) override;

  // ---- files
  void LoadFromStream(rtl::TStream& stream, bool allowPartialLoading = false) override;
  void SaveToStream(rtl::TStream& stream) override;
  bool SaveToFilter(TrptCustomIOTransport* filter, const String& fileName) override;
  bool LoadFromFile(const String& fileName, bool exceptionIfNotFound = false) override;
  void SaveToFile(const String& fileName) override;
  // Pages marked to stay on disk are left in the file, which stays open
  // until the pages are cleared, and their numbers are checked again each
  // time they are read.
  void OpenFile(const String& fileName,
                const std::function<void(int done, int count)>& progress) override;

  // ---- output (the print and export loops)
  bool Print() override;
  using TrptCustomPreviewPages::Export;
  bool Export(TrptCustomExportFilter* filter, const String& fileName) override;

  TrptDictionary& Dictionary() { return FDictionary; }
  const std::vector<std::unique_ptr<TrptReportPage>>& SourcePages() const { return FSourcePages; }
  // The serialized description ("Class attr=...") of a source object.
  String SourceDescription(const TrptComponent* obj);
  TrptPictureCache* PictureCache() const { return FPictureCache.get(); }
  TrptXMLDocument& XMLDocument() { return *FXMLDoc; }
  // Estimate of the memory the pages written since the last unloading take.
  Int64 XMLSize() const { return FXMLSize; }
  // Number of rebuilt pages in the cache.
  int CachedPages() const { return int(FPageCache.size()); }
  rtl::TObject* LastObjectOver() const { return FLastObjectOver; }
  TrptComponent* LastDrill() const { return FLastDrill; }

 private:
  struct CachedPage {
    int Index;
    std::unique_ptr<TrptReportPage> Page;
  };

  // A source object's description taken apart once for all its copies:
  // the class name and the attributes (views into Text, which keeps the
  // description it was made from).
  struct SplitDescription {
    String Text;
    String ClassName;
    std::vector<TrptXMLAttribute> Attributes;
    // The attributes made ready for the class, once an object is read.
    TrptAttributePlan Plan;
  };

  // One page being drawn on one canvas: its background at the start, then
  // each view handed to it; the page's margins and the canvas's clip as
  // they were at the end.
  class PageDrawing;

  TrptOutline* OutlineItems() const;
  TrptXMLItem* PagesItem();
  TrptXMLItem* CurXMLPage();
  TrptXMLItem* LogicalPagesItem();
  bool EngineRunning() const;
  bool FinalPass() const;

  // Rebuilding. Without bands the page holds only its views outside bands.
  std::unique_ptr<TrptReportPage> BuildPage(int index, bool withBands = true);
  void BuildObjects(TrptXMLItem* item, TrptComponent* parent, TrptReportPage* page,
                    TrptXMLSerializer& serializer);
  // The object of element `child` put into `parent` (with the objects its
  // element holds when `withObjects`); nullptr when it is left out.
  TrptComponent* BuildObject(TrptXMLItem* child, TrptComponent* parent, TrptReportPage* page,
                             TrptXMLSerializer& serializer, bool withObjects);
  // Whether a page's element stands for a view (its source's class, or the
  // class it names).
  bool IsViewElement(const TrptXMLItem* item) const;
  // Whether an object of a band's element may be aligned against its
  // neighbours (or its class is not known from a source object).
  bool AlignsAgainstNeighbours(const TrptXMLItem* item) const;
  // The object an element stands for, read as "<class> <attributes>" from
  // the source object's description followed by the element's own text.
  std::unique_ptr<TrptComponent> ReadObject(TrptXMLItem* item, TrptComponent* source,
                                            TrptXMLSerializer& serializer);
  // The description of `source`, written the first time it is asked for
  // when it came from a file; nullptr for what is no source object.
  const String* FindSourceDescription(const TrptComponent* source);
  // The description of `source` taken apart; nullptr when it cannot be read
  // apart from the text of a copy (none, or damaged).
  SplitDescription* SplitSourceDescription(const TrptComponent* source);
  // Gives a rebuilt page the properties of its source page. Outside a run
  // each source page is written out and read once for all the pages made
  // from it, until a source page changes.
  void AssignSourcePage(TrptReportPage* page, int source);
  void DropCachedPage(CachedPage& entry);
  // Empties the cache after pages were inserted, deleted or rewritten.
  void ForgetCachedPages();
  void TrimCache();
  int SourceIndexOf(const TrptXMLItem* pageItem) const;
  void UnloadPages();

  // Writing.
  void WriteObject(TrptComponent* obj, TrptXMLItem* parentItem, bool completePage);
  // The element of a component written as a complete page.
  void WriteCompletePage(TrptXMLItem* item, TrptComponent* page);
  void RegisterSourceObject(TrptComponent* templateObj, TrptComponent* clone, int pageIndex);
  TrptComponent* SourceObjectOf(const TrptXMLItem* item) const;

  // Interaction.
  IrptPreviewHost* PreviewHost() const;
  // Mouse-leave for the remembered object; nothing remembered, no hint.
  void ClearHover(int x, int y, TrptInteractiveEventsParams& params);
  // The object's click handling and its script event; whether it changed.
  bool DoPreviewClick(TrptComponent* obj, TrptMouseButton button, TrptShiftState shift,
                      bool isDouble, TrptInteractiveEventsParams& params);
  void FollowHyperlink(TrptView* view, int x, int y, TrptInteractiveEventsParams& params);
  // ObjectOver's steps. The object under the point (a drill-down header
  // under it is remembered as the last drill).
  TrptComponent* HitTest(TrptReportPage* page, int x, int y, Extended pageX, Extended pageY,
                         Extended scale, Extended offsetX, Extended offsetY,
                         TrptMouseIntEvents event);
  // Leave for the remembered object and enter for `hit`, when they differ.
  void MoveHoverTo(TrptComponent* hit, int relX, int relY, TrptInteractiveEventsParams& params);
  void ShowCursorAndHint(TrptView* view, int x, int y, IrptPreviewHost* host,
                         TrptPreviewEventParams& eventParams);
  // Hands the event to the object (a shifted press toggles it in
  // `selection`, when selecting); whether a click changed it.
  bool SendMouseEvent(TrptComponent* hit, int x, int y, int relX, int relY, TrptMouseButton button,
                      TrptShiftState shift, TrptSelectedObjectsList* selection,
                      TrptInteractiveEventsParams& params, TrptPreviewEventParams& eventParams,
                      bool& repaint);
  // A changed object is written back, with the objects its script event
  // changed; the event decides `repaint`.
  void ApplyContentChange(TrptComponent* hit, bool& repaint);
  // The hand over a drill-down header; a left click opens or closes it.
  void ToggleDrillDown(TrptComponent* drill, TrptMouseIntEvents event, TrptMouseButton button,
                       IrptPreviewHost* host, TrptPreviewEventParams& eventParams);

  // Loading and saving.
  void BeforeSave();
  void AfterLoad();
  // The report settings the file carries, taken over by the report.
  void ApplyReportSettings();
  // What the document just read holds becomes the pages, every number
  // checked (the steps below).
  void ReadDocument(const std::function<void(int done, int count)>& progress);
  void CheckPageElements();
  // Every outline entry and anchor is on a page of the report, at a top
  // within an endless page's length (EPropertyRangeError naming the entry).
  void CheckPlaces();
  // LoadFromStream's reading, under its guard.
  void ReadStream(rtl::TStream& stream, bool allowPartialLoading);
  // Every page of what was read, read once with its numbers held to the
  // ranges a template's are (EPropertyRangeError naming the object and the
  // property); a page read back for this only leaves memory again.
  void CheckPageRanges(const std::function<void(int done, int count)>& progress);
  // Takes over the pages, sources, dictionary, outline, anchors, pictures
  // and post-processor values `loaded` read; `loaded` is left empty.
  void TakeContent(TrptPreviewPages& loaded);

  TrptDictionary FDictionary;
  int FFirstObjectIndex = 0;
  int FFirstPageIndex = -1;
  int FFirstOutlineIndex = 0;
  int FLogicalPageN = 0;
  std::vector<CachedPage> FPageCache;
  TrptXMLItem* FPagesItem = nullptr;
  std::unique_ptr<TrptPictureCache> FPictureCache;
  std::vector<std::unique_ptr<TrptReportPage>> FSourcePages;
  QHash<const TrptComponent*, String> FDescriptions;
  // The source objects read from a file whose descriptions are not written
  // yet, each with its source page: the first page that shows one writes
  // it, and an object no page looked at shows is never written.
  struct UnwrittenDescription {
    TrptComponent* Object;
    TrptReportPage* Page;
  };
  QHash<const TrptComponent*, UnwrittenDescription> FUnwrittenDescriptions;
  // The source objects whose descriptions were written from a file as the
  // source pages are saved (the class name, then the attributes their
  // elements have after the name); saving takes the attributes from there.
  QSet<const TrptComponent*> FSavedFormDescriptions;
  std::unordered_map<const TrptComponent*, SplitDescription> FSplitDescriptions;
  // The attributes of the element being read, kept from one to the next.
  std::vector<TrptXMLAttribute> FOwnAttributes;
  // The source pages as written out, by source page; null: not written yet.
  std::vector<std::unique_ptr<TrptXMLDocument>> FWrittenSourcePages;
  std::unique_ptr<TrptXMLDocument> FXMLDoc;
  Int64 FXMLSize = 0;
  Extended FLastY = 0;
  rtl::TObject* FLastObjectOver = nullptr;
  TrptComponent* FLastDrill = nullptr;
  TrptReportPage* FLockedPage = nullptr;
  // Set while pages read from a file or a stream are checked: their numbers
  // come from outside.
  bool FCheckRanges = false;
  // Set while pages are read from a file left open (OpenFile): each page
  // read from it has its numbers checked again.
  bool FPagesInFile = false;
  // The error lines of the source pages read without a report.
  rtl::TStringList FSourceErrors;
};

// Opens a hyperlink's address taken from report data: only a web or mail
// address or an existing document (never a program), and only when the
// user agrees. False when it was not opened.
bool rptOpenHyperlinkAddress(const String& value);
// The file of a detail report a hyperlink names: inside the report's own
// folder only; empty when there is no such file there.
String rptDetailReportPath(const TrptReport* report, const String& name);

// Makes reports build their prepared pages and outline from the classes
// above (keeps the engine factory as it is).
void rptRegisterPreviewPages();

}  // namespace rpt
