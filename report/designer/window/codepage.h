// The designer window's code page around its script editor: the tool bar
// with the script language and the debugger's buttons, the switch to
// another language (asked first), script files, the editor's syntax
// following the report's language, the caret position for the status bar,
// the report's objects in the completion list, the watch and breakpoint
// lists docked below the editor, and the breakpoints kept per report file.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"

namespace rpt {

using rtl::String;

class TrptBreakPointsForm;
class TrptCompletionList;
class TrptDesignerForm;
class TrptWatchForm;

class TrptCodePage {
 public:
  // Builds the page's controls (owned by the window) in its code panel
  // around its script editor, and takes the editor's events.
  explicit TrptCodePage(TrptDesignerForm& form);
  // The editor and the dock site let go of their handlers here.
  ~TrptCodePage();
  TrptCodePage(const TrptCodePage&) = delete;
  TrptCodePage& operator=(const TrptCodePage&) = delete;

  ui::TToolBar* CodeTB = nullptr;
  ui::TLabel* LangL = nullptr;
  ui::TComboBox* LangCB = nullptr;
  ui::TToolButton* OpenScriptB = nullptr;
  ui::TToolButton* SaveScriptB = nullptr;
  ui::TToolButton* RunScriptB = nullptr;
  ui::TToolButton* RunToCursorB = nullptr;
  ui::TToolButton* StepScriptB = nullptr;
  ui::TToolButton* StepOverB = nullptr;
  ui::TToolButton* StopScriptB = nullptr;
  ui::TToolButton* EvaluateB = nullptr;
  ui::TToolButton* BreakPointB = nullptr;
  // Where the watch and breakpoint lists dock, below the editor.
  ui::TPanel* CodeDockSite = nullptr;
  ui::TOpenDialog* OpenScriptDialog = nullptr;
  ui::TSaveDialog* SaveScriptDialog = nullptr;
  TrptWatchForm* FWatchList = nullptr;
  TrptBreakPointsForm* FBreakPoints = nullptr;
  // The position texts of the status bar.
  String FCoord1, FCoord2, FCoord3;

  // Asks before the script is replaced by the chosen language's empty
  // program; No selects the report's language again.
  void LangCBClick(rtl::TObject* sender);
  void OpenScriptBClick(rtl::TObject* sender);
  void SaveScriptBClick(rtl::TObject* sender);
  // The editor's syntax and the script dialogs follow the report's
  // language.
  void ApplyScriptLanguage();
  // The editor's breakpoints written for, and read back from, the report's
  // file (a report without a file keeps none).
  void SaveBreakPoints();
  void LoadBreakPoints();
  // The editor's completion list gets the report's objects.
  void AddCompletionNames(const String& expression, TrptCompletionList* list);
  // Whether the script was typed in since the report last took it.
  bool CodeModified() const;
  void SetCodeModified(bool value);

 private:
  void CreateToolBar();
  void CreateDockSite();
  void ConnectEditor();

  TrptDesignerForm& F;
};

}  // namespace rpt
