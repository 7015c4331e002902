// The base of every export filter, the registry of filters, and the shared
// export dialog's logic.
//
// The export loop drives a filter: DoStart once, then for each page
// StartPage, ExportObject for every object and FinishPage, then Finish and
// AfterFinish; a run that fails or is stopped ends with AbortExport instead.
// The loop owns the run's destination (exportdestination.h): the transport
// of the run, the file's name and its stream, which the filter writes into
// and the loop finishes or drops. A filter driven on its own, without the
// loop, makes that destination itself from its IOTransport (or the default
// transport it makes on demand), and DoFinish finishes it.
//
// The shared dialog is split in two: `TrptExportDialogOptions` holds what
// the dialog shows (page range, "Save to" transports, "Open after export")
// and moves it from and to a filter; a window layer may install a runner
// (`rptSetExportDialogRunner`) that shows it as a form. Without a runner
// the options are applied as the dialog would open them and the answer is
// OK, so exports run without a display.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/event.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/stringlist.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

using TrptExportNotifyEvent = rtl::TEvent<void(rtl::TObject* sender)>;

// Modal results of an export dialog (the platform's numbering).
using TrptModalResult = int;
constexpr TrptModalResult rptModalOk = 1;
constexpr TrptModalResult rptModalCancel = 2;

class TrptCustomExportFilter : public rtl::TComponent {
  RTL_CLASS(TrptCustomExportFilter)
 public:
  // Joins the process-wide filter registry.
  explicit TrptCustomExportFilter(rtl::TComponent* owner);
  ~TrptCustomExportFilter() override;
  // A filter of class `cls` that is not in the registry.
  static TrptCustomExportFilter* CreateNoRegister(const rtl::TClassInfo* cls,
                                                  rtl::TComponent* owner = nullptr);
  template <class T>
  static T* CreateNoRegister(rtl::TComponent* owner = nullptr) {
    return static_cast<T*>(CreateNoRegister(T::StaticClass(), owner));
  }

  // ---- the virtual operations, in the order the page driver meets them
  virtual void Finish() {}
  virtual void AfterFinish() {}
  // Completes the file name: a slave export without one gets a name in the
  // temporary folder; a bare name gets DefaultPath in front.
  virtual void BeforeStart();
  virtual bool Start() { return true; }
  virtual String GetDescription() const { return String(); }
  virtual TrptModalResult ShowModal() { return rptModalOk; }
  // A dialog transport when the dialog is shown for a normal export, else
  // one of the default transport class; registered, kept as the default.
  virtual TrptCustomIOTransport* CreateDefaultIOTransport();
  virtual void ExportObject(TrptComponent* obj) = 0;
  virtual void FinishPage(TrptComponent* page, int index) {}
  virtual void StartPage(TrptComponent* page, int index) {}
  virtual void BeginClip(TrptComponent* obj) {}
  virtual void EndClip() {}
  virtual bool IsProcessInternal() { return true; }
  // Ends a run that failed or was stopped before its finish, in place of
  // DoFinish: what the run wrote is dropped and no file is made (a file of
  // the same name keeps its earlier content). Safe to call at any point of
  // a run, and after a Finish that failed.
  virtual void AbortExport() {}

  // Completes the file name (BeforeStart), then Start.
  bool DoStart();
  // Finish; for a filter driven on its own, then its destination's stream
  // completed (or dropped when Finish raised); then AfterFinish.
  void DoFinish();

  // ---- the run's destination
  // The destination of the run in progress: the one the export loop gave,
  // else, for a filter driven on its own, one made here from the filter's
  // transport and file name.
  TrptExportDestination& Destination();
  // Set by the export loop for its run, cleared after it; not owned.
  void SetDestination(TrptExportDestination* value);
  // The destination of the run in progress, without making one.
  TrptExportDestination* PeekDestination() const { return FDestination; }

  // ---- properties
  TrptCustomIOTransport* IOTransport() const { return FIOTransport; }
  void SetIOTransport(TrptCustomIOTransport* value);
  // Created on first read; writing frees the previous one.
  TrptCustomIOTransport* DefaultIOTransport();
  TrptCustomIOTransport* PeekDefaultIOTransport() const { return FDefaultIOTransport; }
  void SetDefaultIOTransport(TrptCustomIOTransport* value);
  bool ShowDialog() const { return FShowDialog; }
  void SetShowDialog(bool value) { FShowDialog = value; }
  // During a run, the file of the run's destination.
  const String& FileName() const;
  // During a run, settles the run's file; else the filter's own name, also
  // given (with its folder) to the attached transport.
  void SetFileName(const String& value);
  bool ExportNotPrintable() const { return FExportNotPrintable; }
  void SetExportNotPrintable(bool value) { FExportNotPrintable = value; }
  bool UseFileCache() const { return FUseFileCache; }
  void SetUseFileCache(bool value) { FUseFileCache = value; }
  const String& DefaultPath() const { return FDefaultPath; }
  void SetDefaultPath(const String& value) { FDefaultPath = value; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool value) { FShowProgress = value; }
  bool OverwritePrompt() const { return FOverwritePrompt; }
  void SetOverwritePrompt(bool value) { FOverwritePrompt = value; }
  rtl::TDateTime CreationTime() const { return FCreationTime; }
  void SetCreationTime(rtl::TDateTime value) { FCreationTime = value; }
  bool DataOnly() const { return FDataOnly; }
  void SetDataOnly(bool value) { FDataOnly = value; }
  bool CurPage() const { return FCurPage; }
  void SetCurPage(bool value) { FCurPage = value; }
  const String& PageNumbers() const { return FPageNumbers; }
  void SetPageNumbers(const String& value) { FPageNumbers = value; }
  TrptReportBase* Report() const { return FReport; }
  void SetReport(TrptReportBase* value) { FReport = value; }
  rtl::TStream* Stream() const { return FStream; }
  void SetStream(rtl::TStream* value) { FStream = value; }
  bool SlaveExport() const { return FSlaveExport; }
  void SetSlaveExport(bool value) { FSlaveExport = value; }
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& value) { FDefaultExt = value; }
  const String& FilterDesc() const { return FFilterDesc; }
  void SetFilterDesc(const String& value) { FFilterDesc = value; }
  bool SuppressPageHeadersFooters() const { return FSuppressPageHeadersFooters; }
  void SetSuppressPageHeadersFooters(bool value) { FSuppressPageHeadersFooters = value; }
  const String& ExportTitle() const { return FExportTitle; }
  void SetExportTitle(const String& value) { FExportTitle = value; }
  // The files written (made on first use, owned).
  rtl::TStringList& Files();
  bool HasFiles() const { return bool(FFiles); }
  bool OpenAfterExport() const { return FOpenAfterExport; }
  void SetOpenAfterExport(bool value) { FOpenAfterExport = value; }
  bool NoRegister() const { return FNoRegister; }

  TrptExportNotifyEvent OnBeforeExport;
  TrptExportNotifyEvent OnBeginExport;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void Unregister();

  bool FCurPage = false;
  bool FExportNotPrintable = false;
  String FFileName;
  bool FNoRegister = false;
  String FPageNumbers;
  TrptReportBase* FReport = nullptr;
  bool FShowDialog = true;
  rtl::TStream* FStream = nullptr;
  bool FUseFileCache = true;
  String FDefaultPath;
  bool FSlaveExport = false;
  bool FShowProgress = true;
  String FDefaultExt;
  String FFilterDesc;
  bool FSuppressPageHeadersFooters = false;
  String FExportTitle;
  bool FOverwritePrompt = false;
  std::unique_ptr<rtl::TStringList> FFiles;
  rtl::TDateTime FCreationTime = 0;
  bool FDataOnly = false;
  TrptCustomIOTransport* FIOTransport = nullptr;
  bool FOpenAfterExport = false;
  TrptCustomIOTransport* FDefaultIOTransport = nullptr;
  TrptExportDestination* FDestination = nullptr;
  // The destination of a run without the export loop.
  std::unique_ptr<TrptExportDestination> FOwnDestination;
};

// What the shared export dialog shows and how it moves to and from a filter.
// Dialogs of single filters derive from it, call the base first and add
// their own settings.
class TrptExportDialogOptions {
 public:
  enum TPageRange { prAll, prCurrentPage, prPageNumbers };

  TrptExportDialogOptions();
  virtual ~TrptExportDialogOptions();

  // Fills the "Save to" list with the transports offered for exports.
  virtual void PrepareControls();
  virtual void OptionsFromFilter(TrptCustomExportFilter* filter);
  virtual void OptionsToFilter(TrptCustomExportFilter* filter);

  // The page-number field takes digits, "," and "-" and backspace only.
  static bool IsPageNumberKey(char16_t key);
  // Typing into the page-number field selects "Pages:".
  void SetPageNumbersText(const String& text);

  TPageRange PageRange = prAll;
  String PageNumbersText;
  // Descriptions of the offered transports with the transports as objects.
  rtl::TStringList Transports;
  // The selected line of Transports; -1 for none.
  int TransportIndex = -1;
  bool TransportsEnabled = true;
  // The "Save to" group shows only with more than one transport.
  bool TransportsVisible = false;
  bool OpenAfterExport = true;
  bool OpenVisible = true;
  bool OpenEnabled = true;

 private:
  // The line holding the filter's IOTransport when it has one, else the
  // selected line; -1 for none.
  int ChosenLine(TrptCustomExportFilter* filter) const;
};

// A filter whose options the shared export dialog shows before exporting.
class TrptBaseDialogExportFilter : public TrptCustomExportFilter {
  RTL_CLASS(TrptBaseDialogExportFilter)
 public:
  explicit TrptBaseDialogExportFilter(rtl::TComponent* owner);
  // The options this filter's dialog shows; descendants give their own.
  virtual std::unique_ptr<TrptExportDialogOptions> CreateDialogOptions();
  // Name of the window class that shows those options ("TrptBaseExportDialog").
  virtual String ExportDialogClass() const;
  // OK at once for a caller's stream; else the options go through the
  // dialog (or straight through without a window layer) and its answer is
  // returned.
  TrptModalResult ShowModal() override;
  // Opens the result with the desktop when asked: the file, or the first
  // part of a split export (name.1.ext) when the file does not exist.
  void AfterFinish() override;
};

// Shows a dialog's options modally and answers its modal result; installed
// by the window layer. An empty runner means no window layer.
using TrptExportDialogRunner = std::function<TrptModalResult(TrptBaseDialogExportFilter* filter,
                                                             TrptExportDialogOptions& options)>;
TrptExportDialogRunner rptSetExportDialogRunner(TrptExportDialogRunner runner);

// The process-wide list of export filters.
class TrptExportFilterCollection {
 public:
  void Register(TrptCustomExportFilter* filter);
  void Unregister(TrptCustomExportFilter* filter);
  int Count() const { return int(FItems.size()); }
  TrptCustomExportFilter* Items(int index) const { return FItems[size_t(index)]; }

 private:
  std::vector<TrptCustomExportFilter*> FItems;
};
TrptExportFilterCollection& GetExportFilterRegistry();

}  // namespace rpt
