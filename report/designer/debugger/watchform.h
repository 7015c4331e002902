// The debugger's watch list: watched expressions with their values while
// the script is held at a line, and on its "Local" tab the variables of the
// routine the script is held in.
#pragma once

#include <vector>

#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace sc {
class TscScript;
}

namespace rpt {

using rtl::String;

struct TrptWatch {
  String Expression;
  bool Enabled = true;
};

class TrptWatchForm : public TrptBaseForm {
  RTL_CLASS(TrptWatchForm)
 public:
  explicit TrptWatchForm(rtl::TComponent* owner);

  sc::TscScript* Script() const { return FScript; }
  void SetScript(sc::TscScript* value) { FScript = value; }
  // Whether the script is held inside a run (values can be read).
  bool ScriptRunning() const { return FScriptRunning; }
  void SetScriptRunning(bool value) { FScriptRunning = value; }
  std::vector<TrptWatch>& Watches() { return FWatches; }
  // Fills the list (or the grid of locals) again.
  void UpdateWatches();
  void UpdateResouces() override;
  // The bar shows the shared pictures cut for the new resolution.
  void UpdateFormPPI(int newPPI) override;

  // The commands; none but Add acts without a selected entry.
  void AddBClick(rtl::TObject* sender);
  void DeleteBClick(rtl::TObject* sender);
  void EditBClick(rtl::TObject* sender);

  ui::TToolBar* ToolBar1 = nullptr;
  ui::TToolButton* AddB = nullptr;
  ui::TToolButton* DeleteB = nullptr;
  ui::TToolButton* EditB = nullptr;
  ui::TCheckListBox* WatchLBCB = nullptr;
  ui::TTabSet* ListTB = nullptr;
  ui::TStringGrid* WatchLB = nullptr;

 protected:
  bool CloseQuery() override { return false; }
  void Resize() override;

 private:
  // Asks for an expression in the evaluate dialog's watch mode; false when
  // cancelled.
  bool AskExpression(String& expression);
  void FillLocals();

  sc::TscScript* FScript = nullptr;
  bool FScriptRunning = false;
  std::vector<TrptWatch> FWatches;
};

}  // namespace rpt
