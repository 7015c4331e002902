// The four option objects of a report, kept in templates as nested
// properties: the engine's, the preview's, the printer's, and the report's
// own descriptive options with its password.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/component.h"

namespace rtl {}  // namespace rtl

namespace rpt {

class TrptEngineOptions : public rtl::TPersistent {
  RTL_CLASS(TrptEngineOptions)
 public:
  TrptEngineOptions();
  // Copies the stored options (not the thread options).
  void Assign(rtl::TPersistent* source) override;
  // Copies the options a report thread needs: DestroyForms, EnableThreadSafe,
  // UseGlobalDataSetList, the silent mode and UseFileCache.
  void AssignThreadProps(rtl::TPersistent* source);
  // ConvertNulls back on; IgnoreDevByZero, IgnoreExprError and DoublePass off.
  void Clear();

  // True exactly in simSilent; writing true sets simSilent, false
  // simMessageBoxes.
  bool SilentMode() const { return NewSilentMode == simSilent; }
  void SetSilentMode(bool value) { NewSilentMode = value ? simSilent : simMessageBoxes; }

  bool ConvertNulls = true;
  bool DestroyForms = true;
  bool DoublePass = false;
  rtl::Integer MaxMemSize = 10;
  bool PrintIfEmpty = true;
  rtl::TObject* ReportThread = nullptr;
  bool EnableThreadSafe = false;
  TrptSilentMode NewSilentMode = simMessageBoxes;
  String TempDir;
  bool UseFileCache = false;
  bool UseGlobalDataSetList = true;
  bool IgnoreDevByZero = false;
  bool IgnoreExprError = false;
};

enum TrptPreviewButton {
  pbPrint,
  pbLoad,
  pbSave,
  pbExport,
  pbZoom,
  pbFind,
  pbOutline,
  pbPageSetup,
  pbTools,
  pbEdit,
  pbNavigator,
  pbExportQuick,
  pbNoClose,
  pbNoFullScreen,
  pbNoEmail,
  pbCopy,
  pbPaste,
  pbSelection,
  pbInplaceEdit
};
using TrptPreviewButtons = rtl::TSet<TrptPreviewButton>;
const rtl::TTypeInfo* RtlTypeInfo(TrptPreviewButton*);
const rtl::TTypeInfo* RtlTypeInfo(TrptPreviewButtons*);

enum TrptZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
const rtl::TTypeInfo* RtlTypeInfo(TrptZoomMode*);

// pbPrint through pbExportQuick, pbCopy and pbSelection.
TrptPreviewButtons rptDefaultPreviewButtons();

class TrptPreviewOptions : public rtl::TPersistent {
  RTL_CLASS(TrptPreviewOptions)
 public:
  TrptPreviewOptions();
  void Assign(rtl::TPersistent* source) override;
  // The outline and thumbnail settings and the page cache back to their
  // defaults.
  void Clear();

  bool AllowEdit = true;
  bool AllowPreviewEdit = true;
  TrptPreviewButtons Buttons;
  bool DoubleBuffered = true;
  bool Maximized = true;
  bool MDIChild = false;
  bool Modal = true;
  bool OutlineExpand = true;
  bool OutlineVisible = false;
  rtl::Integer OutlineWidth = 120;
  rtl::Integer PagesInCache = 50;
  bool ThumbnailVisible = false;
  bool ShowCaptions = false;
  rtl::Extended Zoom = 1.0;
  TrptZoomMode ZoomMode = zmDefault;
  bool PictureCacheInFile = false;
  bool RTLPreview = false;
};

enum TrptPrintMode { pmDefault, pmSplit, pmJoin, pmScale };
const rtl::TTypeInfo* RtlTypeInfo(TrptPrintMode*);
enum TrptPrintPages { ppAll, ppOdd, ppEven };
const rtl::TTypeInfo* RtlTypeInfo(TrptPrintPages*);
enum TrptDuplexMode { dmNone, dmVertical, dmHorizontal, dmSimplex };
const rtl::TTypeInfo* RtlTypeInfo(TrptDuplexMode*);

class TrptPrintOptions : public rtl::TPersistent {
  RTL_CLASS(TrptPrintOptions)
 public:
  TrptPrintOptions();
  // Copies what a template keeps and SplicingLine; not SwapPageSize,
  // PrnOutFileName, Duplex or PagesOnSheet.
  void Assign(rtl::TPersistent* source) override;
  // Every option back to its default.
  void Clear();

  rtl::Integer Copies = 1;
  bool Collate = true;
  String PageNumbers;
  rtl::Integer PagesOnSheet = 0;
  String Printer;
  TrptPrintMode PrintMode = pmDefault;
  rtl::Integer PrintOnSheet = 0;
  TrptPrintPages PrintPages = ppAll;
  bool Reverse = false;
  bool ShowDialog = true;
  bool SwapPageSize = false;
  String PrnOutFileName;
  TrptDuplexMode Duplex = dmNone;
  rtl::Integer SplicingLine = 3;
};

// Asks the user for a template's password; false when cancelled. The
// library's windows install it; without it every protected template fails.
// Returns the previous query.
using TrptPasswordQuery = std::function<bool(String& password)>;
TrptPasswordQuery rptSetPasswordQuery(TrptPasswordQuery query);

class TrptReportOptions : public rtl::TPersistent {
  RTL_CLASS(TrptReportOptions)
 public:
  TrptReportOptions();
  ~TrptReportOptions() override;
  void Assign(rtl::TPersistent* source) override;
  // With Info on only the connection, init string, name and passwords are
  // emptied; otherwise the descriptive options too, the dates set to now.
  void Clear();
  // Whether the template may be opened: no password, the password accepted
  // before or given by the program, or typed by the user. A refusal adds
  // "Invalid password" to the report's errors and reports them.
  bool CheckPassword();

  rtl::TStrings* Description() const;
  void SetDescription(rtl::TStrings* value);
  gfx::TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(gfx::TPicture* value);
  const String& ConnectionName() const { return FConnectionName; }
  // Stores the name; a named connection found in the registry's connection
  // keys is handed to OnSetConnection (up to four times).
  void SetConnectionName(const String& value);

  String Author;
  bool Compressed = false;
  rtl::TDateTime CreateDate = 0;
  String InitString;
  String Name;
  rtl::TDateTime LastChange = 0;
  String Password;
  TrptReportBase* Report = nullptr;
  String VersionBuild;
  String VersionMajor;
  String VersionMinor;
  String VersionRelease;
  String PrevPassword;
  String HiddenPassword;
  bool Info = false;
  // The report's connection handler: receives the connection text.
  std::function<void(const String& connection)> OnSetConnection;
  // The report's error report (by its silent mode): receives the text made
  // of "clErrors", a line break and the report's error lines.
  std::function<void(const String& text)> OnReportErrors;

 private:
  String FConnectionName;
  std::unique_ptr<rtl::TStringList> FDescription;
  std::unique_ptr<gfx::TPicture> FPicture;
};

// The registry key under which named connections are kept.
extern const char* const rptConnectionsKey;

}  // namespace rpt
