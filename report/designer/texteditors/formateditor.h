// The display-format window: the format of each bracketed expression of a
// text object (kind, format string, decimal separator). It works on its own
// copy of the formats and writes the object's Formats only on OK, after the
// format shown was checked; a format that cannot be stored is named in a
// message and the window stays open. Its controls can also be shown inside
// another window (the text editor's Format tab).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptFormatEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptFormatEditorForm)
 public:
  explicit TrptFormatEditorForm(rtl::TComponent* owner);
  ~TrptFormatEditorForm() override;
  void UpdateResouces() override;

  TrptCustomMemoView* Memo() const { return FMemo; }
  // The object; its text becomes the text scanned for expressions.
  void SetMemo(TrptCustomMemoView* value);
  // The text scanned for expressions (the text editor hands its own).
  void SetMemoText(const String& value) { FMemoText = value; }
  // The working copy of the formats, one per expression found.
  TrptFormatCollection* Formats() const { return FFormats.get(); }

  // Copies the object's formats and lists the text's expressions.
  void ShowStep();
  // Checks the format shown; with `ok` stores it and writes the working
  // copy into the object. False (with the message shown) when the format
  // cannot be stored; nothing is written then.
  bool HideStep(bool ok);
  // Whether the format shown can be stored; the reason is shown when not.
  bool CheckShownFormat();
  // Shows the controls inside `host` (and runs the show step); the
  // unhosting moves them back and runs the hide step with the result.
  void HostControls(ui::TWinControl* host);
  bool UnhostControls(int modalResult);

  // The controls.
  ui::TLabel* ExpressionL = nullptr;
  ui::TComboBox* ComboBox1 = nullptr;
  ui::TLabel* CategoryL = nullptr;
  ui::TListBox* CategoryLB = nullptr;
  ui::TLabel* FormatL = nullptr;
  ui::TListBox* FormatLB = nullptr;
  ui::TGroupBox* GroupBox1 = nullptr;
  ui::TLabel* FormatStrL = nullptr;
  ui::TEdit* FormatE = nullptr;
  ui::TLabel* SeparatorL = nullptr;
  ui::TEdit* SeparatorE = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

  // The handlers, also for tests.
  void ComboBox1Change();
  void CategoryLBClick();
  void FormatLBClick();

 protected:
  void DoShow() override;
  bool CloseQuery() override;

 private:
  void ShowFormat(TrptFormat* format);
  void StoreFormat(TrptFormat* format);
  // The format strings of the format list's entries.
  std::vector<String> FFormatStrings;
  TrptCustomMemoView* FMemo = nullptr;
  String FMemoText;
  std::unique_ptr<TrptFormatCollection> FFormats;
  TrptFormat* FCurFormat = nullptr;
  std::vector<ui::TControl*> FHosted;
  bool FHostedNow = false;
};

// Opens the window over the object modally (owner the designer); true when
// OK wrote the object's formats.
bool rptEditDisplayFormat(rtl::TComponent* designer, TrptCustomMemoView* memo);

}  // namespace rpt
