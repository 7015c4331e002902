// The report being designed, apart from any window: the report, its
// current page with that page's objects, the selection, the modified flag,
// the undo history with the picture cache its steps take their pictures
// from, the clipboard, and the commands that change them. A window shows
// it and turns its commands' results into what it shows through the
// document's host.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/designer/document/bandplaces.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/document/objectrequests.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptClipboard;
class TrptCustomIOTransport;
class TrptDialogPage;
class TrptDocumentHost;
class TrptReport;
class TrptReportPage;
class TrptSubreport;
class TrptUndoBuffer;
class TSampleFormat;

class TrptDesignerDocument {
 public:
  // The document of `report` (not owned); with `pageOnly` it edits one
  // page of it (a prepared page from the preview), and its undo steps hold
  // that page alone.
  TrptDesignerDocument(TrptDocumentHost& host, TrptReport* report, bool pageOnly);
  ~TrptDesignerDocument();
  TrptDesignerDocument(const TrptDesignerDocument&) = delete;
  TrptDesignerDocument& operator=(const TrptDesignerDocument&) = delete;

  TrptDocumentHost& Host() const { return FHost; }
  TrptReport* Report() const { return FReport; }
  bool PageOnly() const { return FPageOnly; }

  // The current page; nullptr while the script is shown.
  TrptPage* Page() const { return FPage; }
  void SetPage(TrptPage* page) { FPage = page; }
  // Every object of the current page, then the report, then the page.
  rtl::TList& Objects() { return *FObjects; }
  TrptSelectedObjectsList& SelectedObjects() { return *FSelectedObjects; }
  // The first selected object when it is neither a page nor the report.
  TrptComponent* FirstSelectedObject() const;
  // The objects and the selection forgotten.
  void Forget();
  // Objects filled from the current page (its objects, the report, the
  // page); with `resetSelection` the page alone is selected.
  void CollectObjects(bool resetSelection);
  // The page the pages are shown again at: -1 none (the script), -2 the
  // first page that holds no data (none when there is none), an index
  // below the page count that page, any other index page 0.
  TrptPage* PageAt(int index) const;

  // A report read without pages gets the data page and one report page;
  // the data page is put first (not in the page-only document).
  void EnsurePages();

  bool Modified() const { return FModified; }
  // Stores the flag; true also marks the report modified.
  void SetModified(bool value);

  // Whether the settings component (if any) allows the operation.
  static bool Allows(TrptDesignerRestriction op);

  TrptPictureCache& PictureCache() const { return *FPictureCache; }
  TrptUndoBuffer& UndoBuffer() const { return *FUndoBuffer; }
  TrptClipboard& Clipboard() const { return *FClipboard; }

  // ---- the history
  // The report as read: its pictures in the cache and no undo step.
  void ResetHistory();
  // The report (the page when PageOnly) as it is now, with the script being
  // edited, becomes the newest undo step; the redo steps go.
  void RecordChange();
  // A picture view was given a new picture: its undo steps find it again.
  void PictureChanged(TrptPictureView* view);
  // The steps that can be undone (the newest step is the current state)
  // and redone.
  int UndoSteps() const;
  int RedoSteps() const;
  // Back to the step before the newest, or on to the newest redo step:
  // the report (or the page) read from it, the script with it, the pages
  // shown again at the page that was current. False when there was no
  // step to go to.
  bool Undo();
  bool Redo();

  // ---- edit commands on the current page's selection; each is true when
  // it changed the report (the host then reports the change)
  // The selected objects take the smallest group number no other object
  // of the page holds; ungrouping sets them to none.
  bool Group();
  bool Ungroup();
  // The selected objects that may move go to the end (drawn last, in
  // front) or the start of their parent's objects; the objects are
  // collected again.
  bool ChangeZOrder(bool toFront);
  // Every object of the page, or of the band of the one selected object
  // (the band itself when it is selected); false when there is none.
  bool SelectAll();
  // Every object of the one selected object's class on the page or in its
  // parent.
  bool SelectSameType(bool onPage);
  // The selected objects that come from the parent report take back the
  // parent's state, with `withChildren` their inner objects too
  // (documentinherited.cpp). The report's own objects stay as they are.
  bool ResetToParent(bool withChildren);
  // Whether the report has a parent report, and whether the first selected
  // object comes from it.
  bool Inherited() const;
  bool FirstSelectedFromParent() const;

  // ---- pages; each shows the pages again through the host and is true
  // (or the new page) when it changed the report
  // A new report page (a dot-matrix one in a dot-matrix report) at the end
  // of the report, not yet shown; nullptr where pages may not be made.
  TrptReportPage* AddReportPage();
  // A new report page as AddReportPage, then shown.
  TrptReportPage* NewPage();
  // A new dialog page at the end, in the settings component's font; shown.
  TrptDialogPage* NewDialogPage();
  // The page of a subreport just inserted: a new last page like `holder`,
  // the page it was inserted on, in paper, margins and columns; then
  // shown. The subreport prints it.
  TrptReportPage* AddSubreportPage(TrptSubreport* sub, TrptReportPage* holder);
  // The current page may go: not the data page, not the last page that
  // is not the data page, not one inherited, and deleting pages allowed.
  bool CanDeletePage() const;
  // The current page goes with the subreport printing it; the first page
  // that holds no data is shown.
  bool DeletePage();
  // The page at `source` takes the place of the page at `target` (page
  // indexes; the data page at 0 stays first). Not in the page-only
  // document.
  bool MovePage(int source, int target);

  // ---- objects made on the current page (documentinsert.cpp,
  // documentdrop.cpp); the caller reports the change
  // Inserting is allowed and the object does not start above the page.
  static bool MayInsert(const TrptObjectRequest& request);
  // The object asked for, in the band or container under its top-left
  // corner (the page when there is none) and placed there, named, a text
  // object in the format of `sample` (when given); a band it went into
  // grows to hold it. The objects are collected again with it alone
  // selected and the settings component is told. A subreport gets its own
  // page, shown. Nullptr when nothing was made: not allowed, no page, no
  // class or no size.
  TrptComponent* InsertObject(const TrptObjectRequest& request, const TSampleFormat* sample);
  // A band grown to hold its objects (those aligned to its bottom or all
  // of it aside); objects above its top move down into it.
  static void FitBandToObjects(TrptBand* band);
  // Text objects made for the items of a drop from the data tree, one
  // after another in rows from the drop's outline, each taking the band
  // or container under its top-left corner; a field's object bound to it,
  // its caption above it when asked. Fields dropped with their dataset's
  // node go into a new data band of that dataset (a detail band where the
  // dataset has a master or the report prints it in one), placed where
  // they were dropped. What was made becomes the selection; false when
  // nothing was made (a field of a dataset the report does not hold is
  // refused with a message).
  bool DropData(const TrptDataDrop& drop);

  // ---- files (documentfiles.cpp)
  // The extension of report files and templates, without its dot.
  String TemplateExt = QStringLiteral("re3");
  // The folder of the templates; empty or "." the program's folder.
  String TemplatePath;
  // The bands' places as the report's template gave them: the bands the
  // user left where they were keep them when the report is written.
  TrptBandPlaces BandPlaces;
  // The files opened and saved last, the newest last, at most eight.
  rtl::TStringList& RecentFiles() const { return *FRecentFiles; }
  // The name goes to the end of the recent files (none: the list is only
  // cut to length).
  void AddRecentFile(const String& fileName);
  // The report's file name without its folder; "Untitled." and the
  // template extension without a file name.
  String FileTitle() const;
  // Yes, No or Cancel (rptIdYes, rptIdNo, rptIdCancel) to saving the
  // changes.
  int AskSaveChanges() const;
  // Saves the report (asking for a file through the file-dialog transport
  // with `saveAs` or without a file name); true when it was saved.
  bool SaveFile(bool saveAs, bool useOnSaveEvent);
  // Saves through `filter`, or to the report's own file. A file the report
  // cannot be written to is told, naming it, with the offer to save it
  // under another name; the report stays as it was (modified) otherwise.
  // The settings component's save hook, when used, answers for itself.
  bool Save(TrptCustomIOTransport* filter, bool saveAs, bool useOnSaveEvent);
  // Asks before the report is replaced; false when the user cancelled or
  // the save asked for did not go through.
  bool QuerySaveBeforeReplace(bool useOnSaveEvent);
  // Opens a named file, or asks the host for one when `fileName` is empty.
  void LoadFile(const String& fileName, bool useOnLoadEvent);
  // The same through a transport (without one only a named file or the
  // settings component's hook opens anything).
  void LoadFilter(TrptCustomIOTransport* filter, const String& fileName, bool useOnLoadEvent);
  // The template files of the template folder, with their full paths (or
  // what the settings component's hook lists).
  void GetTemplateList(rtl::TStrings* list) const;

 private:
  // Writes the report to its own file; what went wrong, naming the file,
  // or an empty text.
  String WriteOwnFile();
  // Loads a named file: `raiseIfMissing` treats a missing file as any
  // other failure.
  void LoadNamedFile(const String& fileName, bool useOnLoadEvent, bool raiseIfMissing);
  // The settings component's open hook, when it has one and it is to be
  // used: true when it ran.
  bool LoadThroughHook(bool useOnLoadEvent);
  // After a hook: the report read again when it loaded, else the pages.
  void ReloadAfterHook(bool loaded);

  // The report, or the current page when PageOnly.
  TrptComponent* SnapshotTarget() const;
  // Replaces the current page by a new one of its kind that `load` fills.
  void ReplacePage(const std::function<void(TrptComponent* page)>& load);

  TrptDocumentHost& FHost;
  TrptReport* FReport;
  bool FPageOnly;
  TrptPage* FPage = nullptr;
  bool FModified = false;
  std::unique_ptr<rtl::TList> FObjects;
  std::unique_ptr<TrptSelectedObjectsList> FSelectedObjects;
  std::unique_ptr<TrptPictureCache> FPictureCache;
  std::unique_ptr<TrptUndoBuffer> FUndoBuffer;
  std::unique_ptr<TrptClipboard> FClipboard;
  std::unique_ptr<rtl::TStringList> FRecentFiles;
};

}  // namespace rpt
