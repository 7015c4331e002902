// `TrptReport`: the root of a report-object tree. Its children are the
// pages; it owns what a report needs besides them: the datasets it uses, its
// variables, styles, script, option objects, engine and prepared pages.
//
// Loading and saving (files, streams, transports), visual inheritance from
// a parent template, and the entry points the application calls (prepare,
// show, print, export) with the services the report gives its engine,
// script and objects while preparing: expression evaluation, name lookup,
// script events and progress.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "report/model/component.h"
#include "report/model/iotransport.h"
#include "report/model/modelfwd.h"
#include "report/script/scriptaccess.h"

class QElapsedTimer;
class QTimer;

namespace sc {
class TscScript;
class TscCustomVariable;
class TscMethodHelper;
}  // namespace sc

namespace rpt {

using rtl::Variant;

class TrptCustomEngine;
class TrptCustomPreviewPages;
class TrptExpressionCache;
class TrptReport;
class TrptTemplateOptions;

enum TrptInheriteMode { imDefault, imDelete, imRename };
enum TrptProgressType { ptRunning, ptExporting, ptPrinting };

// Who asks for an expression's value: the engine and the objects, or the
// report's own script calling Calc on the report (its errors carry the
// "clErrorInExp" text and add no error line).
enum class TrptCalcCaller { Report, Script };

using TrptReportNotify = std::function<void(TrptReport* report)>;
using TrptComponentNotify = std::function<void(TrptComponent* component)>;
using TrptGetValueHook = std::function<void(const String& name, Variant& value)>;
using TrptNewGetValueHook =
    std::function<void(TrptReport* report, const String& name, Variant& value)>;
using TrptLoadTemplateHook = std::function<void(TrptReport* report, const String& name)>;
using TrptUserFunctionHook = std::function<Variant(const String& methodName, Variant& params)>;
using TrptProgressHook =
    std::function<void(TrptReport* report, TrptProgressType type, int progress)>;
// Asks how to go on when an inherited template clashes with the report's
// object names: false cancels; `deleteDuplicates` chooses the mode.
using TrptInheritErrorQuery = std::function<bool(bool& deleteDuplicates)>;

// What the window layer provides for showing a prepared report: a preview
// window for the report (owned by the caller's application; the report
// watches it through free notification) shown modal or modeless.
using TrptPreviewShower = std::function<rtl::TComponent*(TrptReport* report, bool modal)>;
TrptPreviewShower rptSetPreviewShower(TrptPreviewShower shower);

// What a designer provides: opens its window over the report, modal or
// modeless (as an MDI child when asked), or in preview-page mode (modal).
// Answers the window while it stays open (the report watches it through
// free notification), nullptr once it is closed. Without a designer the
// report says so through its error reporting.
using TrptDesignerShower = std::function<rtl::TComponent*(TrptReport* report, bool modal,
                                                          bool mdiChild, bool previewPage)>;
TrptDesignerShower rptSetDesignerShower(TrptDesignerShower shower);
// What a designer provides for designing inside a panel of another window
// (a window control): its controls move into the panel until it closes.
// Answers the designer, nullptr when it cannot be shown there.
using TrptPanelDesignerShower =
    std::function<rtl::TComponent*(TrptReport* report, rtl::TComponent* panel)>;
TrptPanelDesignerShower rptSetPanelDesignerShower(TrptPanelDesignerShower shower);
TrptInheritErrorQuery rptSetInheritErrorQuery(TrptInheritErrorQuery query);

class TrptReport : public TrptReportBase {
  RTL_CLASS(TrptReport)
 public:
  explicit TrptReport(rtl::TComponent* owner);
  ~TrptReport() override;

  // ---- life
  // Removes every page and object and empties the datasets, variables and
  // styles; options back to their defaults; the script is "begin / end.".
  void Clear() override;
  String GetDescription() const override;

  // ---- loading and saving
  // True only when the file exists and its content loaded (a file that
  // exists but fails to load answers false; its errors are reported).
  bool LoadFromFile(const String& fileName, bool exceptionIfNotFound = false);
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream, bool saveChildren = true, bool saveDefaultValues = false,
                    bool useGetAncestor = false) override;
  bool LoadFromFilter(TrptCustomIOTransport* filter, const String& fileName);
  bool SaveToFilter(TrptCustomIOTransport* filter, const String& fileName);
  void SaveToFile(const String& fileName);
  // Reads or writes the template through the transport. The file is
  // `fileName`, else the transport's FileName once it is open, else the
  // name part of the report's FileName; the report's FileName becomes that
  // file when the template has been read from it whole or the file has
  // taken what was written (a read or a write that fails leaves it as it
  // was). The transport's FileName is never changed here.
  bool ProcessIOTransport(TrptCustomIOTransport* filter, const String& fileName,
                          TrptFilterAccess access);
  bool InheritFromTemplate(const String& templName, TrptInheriteMode inheriteMode = imDefault);
  TrptComponent* FindObject(const String& name) override;
  void WriteNestedProperties(TrptXMLItem* item, TrptComponent* ancestor) override;
  bool ReadNestedProperty(TrptXMLItem* item) override;
  // The data page the reader gave a template without one is not written
  // into a template file while it holds nothing (the report's own copies,
  // such as the one a run restores from, keep it).
  bool WritesChild(const TrptComponent* child) const override;
  String GetApplicationFolder() const;
  // The settings store IniFile names (the per-user registry for a
  // "\Software\" key, else an INI file).
  std::unique_ptr<rtl::TCustomIniFile> GetIniFile() const;

  // ---- entry points
  bool PrepareReport(bool clearLastReport = true);
  bool PrepareScript(TrptReport* activeReport = nullptr);
  bool PreparePage(TrptComponent* page);
  void ShowReport(bool clearLastReport = true);
  void ShowPreparedReport();
  bool Print();
  // `fileName`, when given, is the file of this export only; the filter's
  // FileName is left as it was.
  bool Export(TrptCustomExportFilter* filter, const String& fileName = String());
  // Opens the designer over the report; nothing while one is open.
  void DesignReport(bool modal = true, bool mdiChild = false);
  // Opens the designer inside `panel`, a window control of another window;
  // nothing while a designer is open.
  void DesignReportInPanel(rtl::TComponent* panel);
  // The designer in preview-page mode, modal; whether it changed the page.
  bool DesignPreviewPage();
  // The connection string after the host's OnEditConnection; `connection`
  // itself without one.
  String EditConnection(const String& connection);
  // Whether a database component may connect: OnBeforeConnect's answer,
  // true without a handler. DoAfterDisconnect tells OnAfterDisconnect.
  bool DoBeforeConnect(rtl::TComponent* database);
  void DoAfterDisconnect(rtl::TComponent* database);
  // Gives the report its data page when it has none; the page made, or
  // none.
  TrptComponent* CheckDataPage();
  // Makes the printer named by the print option Printer current when the
  // printer list knows it.
  void SelectPrinter();
  rtl::TComponent* Designer() const { return FDesigner; }
  // The designer's window records itself while it is open, modal or not,
  // and clears itself when it closes.
  void SetDesigner(rtl::TComponent* value);

  // ---- services while preparing
  Variant Calc(const String& expression) override;
  Variant Calc(const String& expression, sc::TscScript* script,
               TrptCalcCaller caller = TrptCalcCaller::Report);
  // The value of a name that needs no compiling: dataset fields, built-in
  // variables, host values, report and shared variables, script values.
  bool LookupValue(const String& name, Variant& value);
  String GetAlias(TrptDataSet* dataSet);
  TrptDataSet* GetDataset(const String& alias);
  void GetDatasetAndField(const String& complexName, TrptDataSet*& dataSet, String& field);
  void GetDataSetList(rtl::TStrings& list, bool onlyDB = false);
  void GetActiveDataSetList(rtl::TStrings& list);
  void AddFunction(const String& funcName, const String& category = String(),
                   const String& description = String());
  void DoNotifyEvent(rtl::TObject* obj, const String& eventName, bool runAlways = false) override;
  void DoParamEvent(const String& eventName, std::vector<Variant>& params,
                    bool runAlways = false) override;
  void DoBeforePrint(TrptComponent* component);
  // The preview's pointer on an object of a prepared page: the object's
  // own handling, then the host's event and the object's script handler.
  // A click answers whether the page changed (`modified` goes in and out).
  void DoPreviewClick(TrptComponent* view, TrptMouseButton button, TrptShiftState shift,
                      bool& modified, TrptInteractiveEventsParams& eventParams, bool dblClick);
  void DoMouseEnter(TrptComponent* sender, TrptComponent* previousObject,
                    TrptInteractiveEventsParams& eventParams);
  void DoMouseLeave(TrptComponent* sender, int x, int y, TrptComponent* nextObject,
                    TrptInteractiveEventsParams& eventParams);
  void DoMouseUp(TrptComponent* sender, int x, int y, TrptMouseButton button, TrptShiftState shift,
                 TrptInteractiveEventsParams& eventParams);
  void DoAfterPrint(TrptComponent* component);
  virtual void InternalOnProgressStart(TrptProgressType progressType);
  virtual void InternalOnProgress(TrptProgressType progressType, int progress);
  virtual void InternalOnProgressStop(TrptProgressType progressType);
  void SetProgressMessage(const String& value, bool isHint = false) override;
  // Lines of Errors as the "clErrors" text, a line break and the lines,
  // by the engine option SilentMode.
  void ReportErrors();

  // ---- base services
  void SetSelfValue(TrptComponent* value) override;
  void SetLocalValue(const Variant& value) override;
  String ScriptLanguage() const override { return FScriptLanguage; }
  void SetScriptLanguage(const String& value) { FScriptLanguage = value; }
  TrptSilentMode SilentMode() const override;
  // The picture cache of the prepared pages, where picture views changed
  // while printing keep their pictures.
  TrptPictureCache* PreparedPicturesCache() const override;
  bool UseGlobalDataSetList() const override;
  TrptDataSet* FindReportDataSet(TrptDataSet* hint, const String& name) const override;
  // Its dataset and those of its dataset lists.
  bool References(const rtl::TObject* object) const override;
  // The style of the report's set with that name (case ignored).
  const IrptStyle* FindStyle(const String& name) const override;
  // Asked under the origin of the script running now, when one runs, and
  // under the report's own script: the template, and the parents it
  // inherits from, read as their scripts do.
  void CheckFileRead(const String& fileName) const override;

  // ---- properties
  TrptEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  void SetEngineOptions(TrptEngineOptions* value);
  TrptPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TrptPreviewOptions* value);
  TrptPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TrptPrintOptions* value);
  TrptReportOptions* ReportOptions() const override { return FReportOptions.get(); }
  void SetReportOptions(TrptReportOptions* value);
  rtl::TStrings* ScriptText() const;
  void SetScriptText(rtl::TStrings* value);
  TrptReportDataSets* DataSets() const { return FDataSets.get(); }
  TrptReportDataSets* EnabledDataSets() const { return FEnabledDataSets.get(); }
  TrptVariables* Variables() const { return FVariables.get(); }
  TrptStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TrptStyles* value);
  sc::TscScript* Script() const { return FScript.get(); }
  TrptExpressionCache* ExpressionCache() const { return FExpressionCache.get(); }
  TrptCustomEngine* Engine() const { return FEngine.get(); }
  TrptCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TrptCustomPreviewPages* value);
  TrptDrawText* GetReportDrawText() const { return &DrawText(); }
  rtl::TStringList& SysVariables() { return FSysVariables; }
  rtl::TStringList& DrillState() { return FDrillState; }
  int PagesCount() const { return Objects().Count(); }
  TrptComponent* Pages(int index) const { return Objects().Items(index); }

  const String& FileName() const { return FFileName; }
  void SetFileName(const String& value) { FFileName = value; }
  String TemplateFileName() const override { return FFileName; }
  const String& ParentReport() const { return FParentReport; }
  void SetParentReport(const String& value);
  TrptReport* ParentReportObject() const { return FParentReportObject.get(); }
  const String& IniFile() const { return FIniFile; }
  // A script that names a settings file asks first: the preview and the
  // print dialog write their settings there.
  void SetIniFile(const String& value);
  String Version() const { return QStringLiteral("2.0.0"); }
  void SetVersion(const String&) {}
  TrptDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TrptDataSet* value);
  String DataSetName() const;
  void SetDataSetName(const String& value);
  bool DotMatrixReport() const { return FDotMatrixReport; }
  void SetDotMatrixReport(bool value) { FDotMatrixReport = value; }
  bool OldStyleProgress() const { return FOldStyleProgress; }
  void SetOldStyleProgress(bool value) { FOldStyleProgress = value; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool value) { FShowProgress = value; }
  bool StoreInDFM() const { return FStoreInDFM; }
  void SetStoreInDFM(bool value) { FStoreInDFM = value; }
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  bool Terminated() const { return FTerminated; }
  // True while PrepareReport runs: the template's objects are in use.
  bool Preparing() const { return FPreparing != nullptr; }
  // Lets the windows answer while a run, print or export goes on (not with
  // the engine option EnableThreadSafe): pending events are processed with
  // the report busy, so none of them loads or prepares it under the work;
  // a Cancel pressed in the progress window meanwhile stops the work at
  // once (Terminated).
  void ServeWindows();
  // As ServeWindows, where the windows may not be served (one text's
  // layout half done): only what stops the work gets through (Cancel,
  // Escape, closing a window; rptServeStopInput), paints wait.
  void ServeStopInput();
  // True while the windows are served from a run, print, export or the
  // running script: the report is in use.
  bool Serving() const { return FServing; }
  // True also stops the running script.
  void SetTerminated(bool value);
  bool Reloading() const { return FReloading; }
  // Set while the report reloads from a stream of its own (a designer's
  // undo snapshot).
  void SetReloading(bool value) { FReloading = value; }
  bool StreamLoaded() const { return FStreamLoaded; }
  bool CaseSensitiveExpressions() const;
  void SetCaseSensitiveExpressions(bool value);
  rtl::TComponent* Preview() const { return FPreview; }
  void SetPreview(rtl::TComponent* value);
  rtl::TComponent* PreviewForm() const { return FPreviewForm; }
  // Whether a deferred preparation is waiting for its timer.
  bool PreparationPending() const;

  // Names of the script procedures the template attaches to the run.
  String OnRunDialogsName;
  String OnStartReportName;
  String OnStopReportName;
  String OnReportPrintName;

  // Host events.
  TrptComponentNotify OnBeforePrint;
  TrptComponentNotify OnAfterPrint;
  TrptReportNotify OnBeginDoc;
  TrptReportNotify OnEndDoc;
  TrptReportNotify OnPreview;
  // Printing: before the first page, for each page drawn (with its copy
  // number) and after the job.
  TrptReportNotify OnPrintReport;
  std::function<void(TrptComponent* page, int copyNo)> OnPrintPage;
  TrptReportNotify OnAfterPrintReport;
  TrptReportNotify OnAfterScriptCompile;
  // Builds a report page's contents in place of its data bands (the page is
  // passed); takes the place of the page's own script event.
  TrptComponentNotify OnManualBuild;
  TrptGetValueHook OnGetValue;
  TrptNewGetValueHook OnNewGetValue;
  TrptLoadTemplateHook OnLoadTemplate;
  TrptUserFunctionHook OnUserFunction;
  TrptProgressHook OnProgressStart;
  TrptProgressHook OnProgress;
  TrptProgressHook OnProgressStop;
  // The preview's pointer over (or clicking) an object of a prepared page.
  TrptComponentNotify OnMouseOverObject;
  // A click or double click on an object of a prepared page; the host may
  // say the page changed.
  std::function<void(TrptComponent*sender, TrptMouseButton button, TrptShiftState shift,
                     bool&modified)>
      OnClickObject, OnDblClickObject;
  // The pointer enters or leaves an object of a prepared page.
  TrptComponentNotify OnMouseEnter;
  TrptComponentNotify OnMouseLeave;
  // Loads the template of a detail report a hyperlink names into `detail`;
  // true when it did (else the file is read from the report's folder).
  std::function<bool(TrptReport* detail, const String& name)> OnLoadDetailTemplate;
  // The preview window showing the report closes (the window is passed).
  std::function<void(rtl::TComponent* previewForm)> OnClosePreview;
  // A database component of the report is about to connect (the host may
  // set `connect` false to refuse) and has disconnected.
  std::function<void(rtl::TComponent* database, bool& connect)> OnBeforeConnect;
  std::function<void(rtl::TComponent* database)> OnAfterDisconnect;
  // Edits a connection string (the connection editors' "..."): the string
  // to use instead of `connection`.
  std::function<String(const String& connection)> OnEditConnection;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void CreateEngine();
  void FillSysVariables();
  void RebindDataSets();
  // The template read through the compressor and crypter hooks; false when
  // the read failed.
  bool ReadTemplate(rtl::TStream& stream, bool crypted);
  // The origin of the template file `fileName` (empty: a stream), the one
  // made when it was first read since the template was opened.
  sc::TscTemplateOrigin RememberedOrigin(const String& fileName);
  void DeferredPrepare();
  // A pointer handler of the object's script with [Sender, Refresh].
  void DoRefreshEvent(const String& eventName, TrptComponent* sender,
                      TrptInteractiveEventsParams& eventParams);
  // The designer's window for the report, after the report readied itself
  // for designing; false (with an error reported) without a designer.
  bool RunDesigner(bool modal, bool mdiChild, bool previewPage);
  // Whether progress of that kind shows in the progress window (a run
  // shows it in the preview unless old-style progress is on).
  bool UsesProgressWindow(TrptProgressType progressType) const;
  // The script has run a while: the windows answer (a progress window with
  // Cancel comes up once a preparation has run for a moment), and a stop
  // asked for ends the script with sc::EScriptStopped.
  void ServeRunningScript();
  // The preview attached to the report shows a preparation from its
  // script's first steps on (before the engine starts, and with no second
  // window: the preview's Cancel, Close, Escape and closing stop it), and
  // stops showing it when the preparation ends without the engine's stop.
  void ShowRunningScriptInPreview();
  void EndRunInPreview();
  // Raises when the report is asked to load or prepare from a window event
  // served while it runs, prints or exports, or while its script runs.
  void CheckNotServing() const;
  Variant SysVariableValue(int index);
  Variant ScriptGet(sc::TscMethodHelper* caller);
  Variant MacroHandler(const String& name, sc::TscMethodHelper* caller);
  // Registers Get, Set and the aggregate macros in the script unless they
  // are still there from the last compile.
  void AddReportFunctions();
  // One object's property naming another object of the report.
  struct TrptObjectReference {
    String Object;
    String Property;
    String Target;
  };
  void InheritObjects(TrptReport* copy, bool deleteMode,
                      const std::vector<TrptObjectReference>& references);
  String InheritedScript(const String& oldScript) const;

  std::unique_ptr<TrptReportDataSets> FDataSets;
  std::unique_ptr<TrptVariables> FVariables;
  std::unique_ptr<sc::TscScript> FScript;
  std::unique_ptr<QTimer> FTimer;
  std::unique_ptr<TrptEngineOptions> FEngineOptions;
  std::unique_ptr<TrptPreviewOptions> FPreviewOptions;
  // The template's own engine and preview options beside the program's.
  std::unique_ptr<TrptTemplateOptions> FTemplateOptions;
  // The data page made for the template read, which had none (compared,
  // never followed).
  const TrptComponent* FReaderDataPage = nullptr;
  // A template file is being written.
  bool FWritingTemplate = false;
  std::unique_ptr<TrptPrintOptions> FPrintOptions;
  std::unique_ptr<TrptReportOptions> FReportOptions;
  std::unique_ptr<rtl::TStringList> FScriptText;
  std::unique_ptr<rtl::TStringList> FFakeScriptText;
  std::unique_ptr<TrptExpressionCache> FExpressionCache;
  std::unique_ptr<TrptStyles> FStyles;
  rtl::TStringList FSysVariables;
  std::unique_ptr<TrptReportDataSets> FEnabledDataSets;
  std::unique_ptr<TrptCustomEngine> FEngine;
  std::unique_ptr<TrptCustomPreviewPages> FMainPreviewPages;
  TrptCustomPreviewPages* FPreviewPages = nullptr;
  rtl::TStringList FDrillState;
  std::unique_ptr<TrptReport> FParentReportObject;
  // The progress window while a run, print or export goes on.
  std::unique_ptr<TrptProgressWindow> FProgress;
  // The progress window of a preparation whose script runs long.
  std::unique_ptr<TrptProgressWindow> FScriptProgress;
  // While a run's progress shows in the preview, whose Cancel serves it.
  bool FPreviewShowsRun = false;
  // While PrepareReport runs: since when.
  std::unique_ptr<QElapsedTimer> FPreparing;
  // While window events are served from a run, print or export or from the
  // running script.
  bool FServing = false;
  // When ServeWindows last served them.
  std::chrono::steady_clock::time_point FServedAt;
  // Templates being read into the report, one within another.
  int FLoadDepth = 0;
  // Where the template files being read come from, the parents read within
  // them included (the least trusted of them; SetParentReport).
  sc::TscTemplateOrigin FReadOrigin;
  // The origin of each template file read since the template was opened:
  // a parent read again (the designer's undo reads the report back) keeps
  // the answers its script was given.
  std::vector<sc::TscTemplateOrigin> FReadOrigins;
  struct TLoadDepth {
    int& Depth;
    explicit TLoadDepth(int& depth) : Depth(depth) { ++Depth; }
    ~TLoadDepth() { --Depth; }
    TLoadDepth(const TLoadDepth&) = delete;
    TLoadDepth& operator=(const TLoadDepth&) = delete;
  };

  TrptDataSet* FDataSet = nullptr;
  String FDataSetName;
  bool FDotMatrixReport = false;
  String FFileName;
  String FIniFile;
  rtl::TStream* FLoadStream = nullptr;
  // The file LoadFromFile is reading: a parent template named in it is
  // looked for beside it.
  String FLoadingFileName;
  // A copy being filled from another report: naming a parent template
  // only records the name.
  bool FCopyOnly = false;
  sc::TscCustomVariable* FLocalValueItem = nullptr;
  sc::TscCustomVariable* FSelfValueItem = nullptr;
  bool FModified = false;
  bool FOldStyleProgress = false;
  String FParentReport;
  rtl::TComponent* FPreview = nullptr;
  rtl::TComponent* FPreviewForm = nullptr;
  rtl::TComponent* FDesigner = nullptr;
  bool FReloading = false;
  sc::TscScript* FSaveParentScript = nullptr;
  bool FSaveParentScriptSet = false;
  String FScriptLanguage;
  bool FShowProgress = true;
  bool FStoreInDFM = true;
  bool FTerminated = false;
  bool FStreamLoaded = false;
  // A deferred preparation shown in a preview window runs only while that
  // window is open.
  bool FDeferredForPreview = false;
};

}  // namespace rpt
