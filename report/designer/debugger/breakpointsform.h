// The debugger's breakpoint list: the code editor's breakpoints with their
// enabled state, line and condition, kept in step with the editor; a
// breakpoint is deleted, given a condition or switched on and off here.
#pragma once

#include <vector>

#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace sc {
class TscScript;
}

namespace rpt {

class TrptBreakPoint;
class TrptSyntaxMemo;

class TrptBreakPointsForm : public TrptBaseForm {
  RTL_CLASS(TrptBreakPointsForm)
 public:
  explicit TrptBreakPointsForm(rtl::TComponent* owner);
  ~TrptBreakPointsForm() override;

  sc::TscScript* Script() const { return FScript; }
  void SetScript(sc::TscScript* value) { FScript = value; }
  bool ScriptRunning() const { return FScriptRunning; }
  void SetScriptRunning(bool value) { FScriptRunning = value; }
  // The editor whose breakpoints are listed; every change of its list
  // refreshes this one. Null lets go of the editor.
  TrptSyntaxMemo* SynMemo() const { return FSynMemo; }
  void SetSynMemo(TrptSyntaxMemo* value);
  void UpdateList();
  void UpdateResouces() override;
  // The bar shows the shared pictures cut for the new resolution.
  void UpdateFormPPI(int newPPI) override;
  // The breakpoint of a grid row (rows below the heading), or null.
  TrptBreakPoint* RowBreakPoint(int row) const;

  // The commands act on the selected row's breakpoint.
  void DeleteBClick(rtl::TObject* sender);
  void EditBClick(rtl::TObject* sender);
  void ToggleEnableBClick(rtl::TObject* sender);

  ui::TToolBar* ToolBar1 = nullptr;
  ui::TToolButton* DeleteB = nullptr;
  ui::TToolButton* EditB = nullptr;
  ui::TToolButton* ToggleEnableB = nullptr;
  ui::TStringGrid* BreakPGR = nullptr;

 protected:
  bool CloseQuery() override { return false; }
  void Resize() override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  TrptBreakPoint* SelectedBreakPoint() const;
  void RepaintEditor();

  sc::TscScript* FScript = nullptr;
  bool FScriptRunning = false;
  TrptSyntaxMemo* FSynMemo = nullptr;
  // The breakpoint each data row shows.
  std::vector<TrptBreakPoint*> FRows;
};

}  // namespace rpt
