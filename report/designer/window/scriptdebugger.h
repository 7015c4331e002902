// The designer window's script debugger: a preview run with the script
// engine's line hook, held at breakpoints (with conditions), stepped into
// or over the calls of a line, run to the cursor or stopped; evaluate and
// watches while held; and the Preview command that runs the report and
// puts it back as it was. It works the window's code page, commands and
// debugger panes.
#pragma once

#include <utility>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"

namespace sc {
class TscScript;
}

namespace rpt {

using rtl::String;

class TrptDesignerForm;

class TrptScriptDebugger {
 public:
  explicit TrptScriptDebugger(TrptDesignerForm& form) : F(form) {}
  TrptScriptDebugger(const TrptScriptDebugger&) = delete;
  TrptScriptDebugger& operator=(const TrptScriptDebugger&) = delete;

  // Run (sender RunScriptB), step into calls (StepScriptB), step over
  // them (StepOverB) or run to the cursor (nullptr): releases a held run,
  // or starts a preview run with the line hook as needed.
  void RunScriptBClick(rtl::TObject* sender);
  void RunToCursorBClick(rtl::TObject* sender);
  void StopScriptBClick(rtl::TObject* sender);
  void EvaluateBClick(rtl::TObject* sender);
  void BreakPointBClick(rtl::TObject* sender);
  // The script engine's call before each line; holds the run in a nested
  // message loop when the line is to stop at.
  void ScriptRunLine(const String& unitName, const String& sourcePos);
  // The code running belongs to one of the report's expressions (in
  // memos, conditions, ...), not to the script.
  bool IsExpressionCode(const sc::TscScript* running) const;
  void UpdateWatches();
  // Runs the report in a modal preview and restores it as it was.
  void PreviewCmdExecute(rtl::TObject* sender);
  // The debugger's keys (F4, F5, F7, F8, F9, Ctrl+F2, Ctrl+F7, Ctrl+P);
  // true when the key was one of them.
  bool DebuggerKeyDown(rtl::Word key, ui::TShiftState shift);
  // Commands that change the report are off while a run is held.
  void SetEditingCommandsEnabled(bool enabled);

  bool FScriptRunning = false;
  bool FScriptStopped = false;
  bool FScriptStep = false;
  // Stepping over calls: the deepest call level a step may stop at (the
  // level of the line it left); -1 when a step goes into calls.
  int FStepOverDepth = -1;
  // The call level of the line the run is held at.
  int FHeldDepth = 0;
  bool FScriptFirstTime = false;
  // The line the run is held at (for the tests and the status).
  int FStoppedLine = -1;

 private:
  // The line hook installed or removed.
  void SetRunLineHook(bool install);

  TrptDesignerForm& F;
  bool FPreviewRunning = false;
  // The line hook asks about lines only while this is set.
  bool FLineHookOn = false;
  // The enabled states of the commands and controls a held run turned off.
  std::vector<std::pair<rtl::TObject*, bool>> FHeldStates;
};

}  // namespace rpt
