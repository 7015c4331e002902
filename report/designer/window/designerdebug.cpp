// The designer window's script debugger: a preview run with the script
// engine's line hook, held at breakpoints (with conditions), stepped into
// or over the calls of a line, run to the cursor or stopped; evaluate and
// watches while held; and the Preview command that runs the report and
// puts it back as it was.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/keys.h"
#include "platform/ui/tabset.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/debugger/breakpointsform.h"
#include "report/designer/debugger/evaluateform.h"
#include "report/designer/debugger/watchform.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagetabs.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/engine/enginebases.h"
#include "report/engine/expressioncache.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "report/model/page.h"
#include "report/model/variables.h"
#include "report/script/script.h"

namespace rpt {

namespace {

// A position "line:column" (the column may be missing).
QPoint LineAndColumn(const String& pos) {
  const QStringList parts = pos.split(QLatin1Char(':'));
  const int line = parts.value(0).trimmed().toInt();
  const int column = parts.size() > 1 ? parts.value(1).trimmed().toInt() : 1;
  return {std::max(column, 1), line};
}

// The window modal over the designer (the preview of the run) lets the
// designer take input while the run is held, and is modal again after.
class TModalWindowRelease {
 public:
  explicit TModalWindowRelease(QWidget* own) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == own || modal->windowModality() == Qt::NonModal) return;
    FWindow = modal;
    FModality = modal->windowModality();
    modal->hide();
    modal->setWindowModality(Qt::NonModal);
    modal->show();
  }
  ~TModalWindowRelease() {
    if (!FWindow || !FWindow->isVisible()) return;
    FWindow->hide();
    FWindow->setWindowModality(FModality);
    FWindow->show();
  }
  TModalWindowRelease(const TModalWindowRelease&) = delete;
  TModalWindowRelease& operator=(const TModalWindowRelease&) = delete;

 private:
  QPointer<QWidget> FWindow;
  Qt::WindowModality FModality = Qt::NonModal;
};

}  // namespace

// ------------------------------------------------------------ the line hook --

void TrptScriptDebugger::SetRunLineHook(bool install) {
  FLineHookOn = install;
  TrptReport* report = F.Report();
  if (!report || !report->Script()) return;
  // The hook stays in place for the run (it may be the caller); it asks
  // about lines only while switched on.
  if (install)
    report->Script()->OnRunLine = [this](sc::TscScript* sender, const String& unit,
                                         const String& pos) {
      if (!IsExpressionCode(sender)) ScriptRunLine(unit, pos);
    };
}

bool TrptScriptDebugger::IsExpressionCode(const sc::TscScript* running) const {
  // The report's expressions run as functions of a script of their own
  // below the report's: their lines are not the code page's.
  const TrptReport* report = F.Report();
  const TrptExpressionCache* cache = report ? report->ExpressionCache() : nullptr;
  if (!cache) return false;
  for (const sc::TscScript* s = running; s; s = s->Parent())
    if (s == cache->Script()) return true;
  return false;
}

void TrptScriptDebugger::ScriptRunLine(const String& unitName, const String& sourcePos) {
  TrptReport* report = F.Report();
  if (!FLineHookOn || !report || FScriptStopped) return;
  const QPoint at = LineAndColumn(sourcePos);
  const int line = at.y();
  const int depth = sc::TscScript::CallDepth();
  // A step stops at the next line, unless it steps over calls and the line
  // runs inside one; a breakpoint's line is always a candidate.
  const bool stepping = FScriptStep && (FStepOverDepth < 0 || depth <= FStepOverDepth);
  const bool candidate = stepping || (!FScriptStep && F.CodeWindow->BreakPoints().Count() == 0);
  if (!candidate && !F.CodeWindow->IsActiveBreakPoint(line)) return;
  if (F.CodeWindow->GetBreakPointSpecialCondition(line) == QLatin1String(rptRunToCursorCondition))
    F.CodeWindow->DeleteBreakPoint(line);
  // A breakpoint's condition decides where the run would pass the line;
  // a step holds at the line it comes to whatever the condition says.
  const String condition = stepping ? String() : F.CodeWindow->GetBreakPointCondition(line);
  if (!condition.isEmpty()) {
    const Variant result = report->Script()->Evaluate(condition);
    if (result.VType() != rtl::varBoolean || !result.AsBoolean()) return;
  }
  if (FScriptFirstTime) {
    for (int i = 1; i <= F.Code()->Count(); ++i)
      F.CodeWindow->SetRunLine(i, report->Script()->IsExecutableLine(i, unitName));
    FScriptFirstTime = false;
  }
  QPointer<QWidget> active = QApplication::activeWindow();
  {
    TModalWindowRelease release(F.Widget());
    F.SetEnabled(true);
    F.Show();
    F.BringToFront();
    if (F.Page()) F.SetPage(nullptr);
    F.CodeWindow->SetActiveLine(line);
    F.CodeWindow->SetPos(at.x(), line);
    FStoppedLine = line;
    FHeldDepth = depth;
    FScriptStopped = true;
    UpdateWatches();
    SetEditingCommandsEnabled(false);
    while (FScriptStopped && !report->Terminated() &&
           !(ui::Application && ui::Application->Terminated()))
      ui::Application->HandleMessage();
    FScriptStopped = false;
    FStoppedLine = -1;
    SetEditingCommandsEnabled(true);
    F.CodeWindow->SetActiveLine(-1);
  }
  if (active) active->activateWindow();
}

void TrptScriptDebugger::SetEditingCommandsEnabled(bool enabled) {
  if (!enabled) {
    if (!FHeldStates.empty()) {
      // Held already: what the command states worked out anew meanwhile
      // turned on goes off again.
      for (const auto& held : FHeldStates) {
        if (auto* a = dynamic_cast<ui::TAction*>(held.first))
          a->SetEnabled(false);
        else if (auto* c = dynamic_cast<ui::TControl*>(held.first))
          c->SetEnabled(false);
      }
      return;
    }
    // What changes the report waits until the run goes on; reading (copy,
    // find, evaluate) and the debugger's own commands stay.
    ui::TAction* const actions[] = {
        F.NewReportCmd,    F.NewItemCmd,   F.OpenCmd,          F.SaveCmd,         F.SaveAsCmd,
        F.UndoCmd,         F.RedoCmd,      F.CutCmd,           F.PasteCmd,        F.DeleteCmd,
        F.SelectAllCmd,    F.EditCmd,      F.BringToFrontCmd,  F.SendToBackCmd,   F.GroupCmd,
        F.UngroupCmd,      F.ReplaceCmd,   F.NewPageCmd,       F.NewDialogCmd,    F.DeletePageCmd,
        F.PageSettingsCmd, F.VariablesCmd, F.ReportOptionsCmd, F.ReportStylesCmd, F.ReportDataCmd};
    for (ui::TAction* a : actions) {
      if (!a) continue;
      FHeldStates.emplace_back(a, a->Enabled());
      a->SetEnabled(false);
    }
    ui::TControl* const controls[] = {
        F.Inspector,  F.DataTreePanel, F.ReportTreePanel,   F.DockTop,
        F.DockBottom, F.ObjectsTB1,    F.CodePage().LangCB, F.CodePage().OpenScriptB};
    for (ui::TControl* c : controls) {
      if (!c) continue;
      FHeldStates.emplace_back(c, c->Enabled());
      c->SetEnabled(false);
    }
    return;
  }
  for (const auto& [object, state] : FHeldStates) {
    if (auto* a = dynamic_cast<ui::TAction*>(object))
      a->SetEnabled(state);
    else if (auto* c = dynamic_cast<ui::TControl*>(object))
      c->SetEnabled(state);
  }
  FHeldStates.clear();
}

void TrptScriptDebugger::UpdateWatches() {
  TrptReport* report = F.Report();
  if (!F.CodePage().FWatchList || !report) return;
  F.CodePage().FWatchList->SetScript(report->Script());
  F.CodePage().FBreakPoints->SetScript(report->Script());
  F.CodePage().FBreakPoints->SetScriptRunning(FScriptStopped);
  // Evaluating may report errors of its own; they are not the run's.
  const int errors = report->Errors().Count();
  F.CodePage().FWatchList->UpdateWatches();
  while (report->Errors().Count() > errors) report->Errors().Delete(report->Errors().Count() - 1);
}

// ---------------------------------------------------------------- commands --

void TrptScriptDebugger::RunScriptBClick(rtl::TObject* sender) {
  const bool stepOver = sender && sender == F.CodePage().StepOverB;
  if (FScriptStopped) {
    FScriptStep = sender && (sender == F.CodePage().StepScriptB || stepOver);
    FStepOverDepth = stepOver ? FHeldDepth : -1;
    if (sender && sender == F.CodePage().RunScriptB && F.CodeWindow->BreakPoints().Count() == 0)
      SetRunLineHook(false);
    FScriptStopped = false;
    return;
  }
  // One run at a time.
  if (FScriptRunning || FPreviewRunning) return;
  TrptReport* report = F.Report();
  if (!report) return;
  if (sender && sender == F.CodePage().RunScriptB)
    SetRunLineHook(F.CodeWindow->BreakPoints().Count() > 0);
  else
    SetRunLineHook(true);
  FScriptRunning = true;
  FScriptFirstTime = true;
  FStepOverDepth = -1;
  struct Finish {
    TrptScriptDebugger* D;
    ~Finish() {
      D->FScriptRunning = false;
      D->SetRunLineHook(false);
      if (TrptReport* r = D->F.Report(); r && r->Script()) r->Script()->OnRunLine = nullptr;
      D->F.CodeWindow->DeleteF4BreakPoints();
      D->F.CodeWindow->SetActiveLine(-1);
      D->F.SetPage(nullptr);
    }
  } finish{this};
  PreviewCmdExecute(sender);
}

void TrptScriptDebugger::RunToCursorBClick(rtl::TObject*) {
  F.CodeWindow->AddBreakPoint(F.CodeWindow->GetPos().y(), String(),
                              QString::fromLatin1(rptRunToCursorCondition));
  RunScriptBClick(nullptr);
}

void TrptScriptDebugger::StopScriptBClick(rtl::TObject*) {
  TrptReport* report = F.Report();
  if (!report) return;
  SetRunLineHook(false);
  if (FScriptRunning || FPreviewRunning) {
    report->Script()->Terminate();
    report->SetTerminated(true);
    // The run's preview goes with it (once the run has ended).
    if (auto* preview = dynamic_cast<ui::TControl*>(report->Preview()))
      if (ui::TCustomForm* form = preview->ParentForm()) form->Close();
  }
  FScriptStopped = false;
}

void TrptScriptDebugger::EvaluateBClick(rtl::TObject*) {
  TrptReport* report = F.Report();
  if (!report) return;
  std::unique_ptr<TrptEvaluateForm> form(new TrptEvaluateForm(&F));
  form->SetScript(report->Script());
  if (F.CodeWindow->HasSelection()) form->ExpressionE->SetText(F.CodeWindow->SelText());
  form->ShowModal();
}

void TrptScriptDebugger::BreakPointBClick(rtl::TObject*) {
  F.CodeWindow->ToggleBreakPoint(F.CodeWindow->GetPos().y(), String());
  F.CodeWindow->Invalidate();
}

bool TrptScriptDebugger::DebuggerKeyDown(rtl::Word key, ui::TShiftState shift) {
  const ui::TShiftState none{};
  const ui::TShiftState ctrl{ui::ssCtrl};
  auto f = [](int n) { return rtl::Word(ui::VK_F1 + n - 1); };
  if (key == 'P' && shift == ctrl) {
    if (F.PreviewCmd->Enabled()) F.PreviewCmd->Execute();
    return true;
  }
  if (key == f(2) && shift == ctrl) {
    StopScriptBClick(F.CodePage().StopScriptB);
    return true;
  }
  if (key == f(9) && shift == none) {
    RunScriptBClick(F.CodePage().RunScriptB);
    return true;
  }
  if (F.Page()) return false;
  if (key == f(4) && shift == none) {
    RunToCursorBClick(F.CodePage().RunToCursorB);
    return true;
  }
  if (key == f(5) && shift == none) {
    BreakPointBClick(F.CodePage().BreakPointB);
    return true;
  }
  if (key == f(7) && shift == ctrl) {
    EvaluateBClick(F.CodePage().EvaluateB);
    return true;
  }
  // F7 traces into the calls of the line, F8 steps over them.
  if (key == f(7) && shift == none) {
    RunScriptBClick(F.CodePage().StepScriptB);
    return true;
  }
  if (key == f(8) && shift == none) {
    RunScriptBClick(F.CodePage().StepOverB);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- preview --

void TrptScriptDebugger::PreviewCmdExecute(rtl::TObject*) {
  TrptReport* report = F.Report();
  if (!report) return;
  F.InspectorCommitEdit();
  if (!F.CheckOp(drDontPreviewReport)) return;
  // While held, Preview lets the run go on.
  if (FScriptStopped) {
    RunScriptBClick(nullptr);
    return;
  }
  if (FPreviewRunning) return;
  F.PageTabs().SavePagePosition();
  report->ScriptText()->Assign(*F.Code());
  if (!report->PrepareScript()) {
    F.SetPage(nullptr);
    const QPoint at = LineAndColumn(report->Script()->ErrorPos());
    F.CodeWindow->SetPos(at.x(), std::max(at.y(), 1));
    F.CodeWindow->ShowMessage(report->Script()->ErrorMsg());
    return;
  }
  F.AttachDialogForm(false);
  const int index = F.Page() ? report->Objects().IndexOf(F.Page()) : -1;
  TrptPreviewOptions& options = *report->PreviewOptions();
  const bool modal = options.Modal, mdiChild = options.MDIChild;
  const bool destroyForms = report->EngineOptions()->DestroyForms;
  TrptVariables variables;
  variables.Assign(report->Variables());
  // Two snapshots at least, so the one before this one is the report now.
  const int undoSteps = F.Document().UndoBuffer().UndoCount();
  if (undoSteps == 0) F.Document().UndoBuffer().AddUndo(report);
  F.Document().UndoBuffer().AddUndo(report);
  // A preview the report is shown in already (the designer opened from it)
  // keeps its pages and its link: this run has pages of its own.
  rtl::TComponent* oldPreview = report->Preview();
  TrptCustomPreviewPages* oldPages = report->PreviewPages();
  std::unique_ptr<TrptCustomPreviewPages> runPages;
  if (oldPreview && rptEngineFactories().PreviewPages) {
    runPages.reset(rptEngineFactories().PreviewPages(report));
    report->SetPreviewPages(runPages.get());
  }
  report->SetPreview(nullptr);
  options.Modal = true;
  options.MDIChild = false;
  report->EngineOptions()->DestroyForms = false;
  F.CodePage().FWatchList->SetScriptRunning(true);
  FPreviewRunning = true;
  try {
    report->ShowReport(true);
  } catch (...) {
    // The report comes back from the snapshot whatever the run did.
  }
  FPreviewRunning = false;
  F.CodePage().FWatchList->SetScriptRunning(false);
  F.Lock();
  F.Document().UndoBuffer().GetUndo(report);
  if (undoSteps == 0) F.Document().UndoBuffer().RemoveLastUndo();
  report->Script()->ClearItems(report);
  if (runPages) {
    report->SetPreviewPages(oldPages);
    runPages.reset();
  }
  report->SetPreview(oldPreview);
  options.Modal = modal;
  options.MDIChild = mdiChild;
  report->EngineOptions()->DestroyForms = destroyForms;
  report->Variables()->Assign(&variables);
  F.ReloadPages(index);
  if (index >= 0) F.PageTabs().RestorePagePosition();
  UpdateWatches();
  F.RefreshToolbarStates();
}

}  // namespace rpt
