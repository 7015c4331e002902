// The text editor of a text object: its lines, with buttons that insert an
// expression (through the designer's expression editor) or an aggregate
// (through the system-text window), a word-wrap switch, and the Format and
// Highlight tabs that show the display-format and highlight windows'
// controls over the same object. On OK the display formats and highlights
// are written by their tabs (a format that cannot be stored keeps the
// window open, nothing written) and the edited text is handed back; Cancel
// leaves the object as it was.
#pragma once

#include <memory>

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;
class TrptFormatEditorForm;
class TrptHighlightEditorForm;

class TrptMemoEditorForm : public TrptBaseLoadSavePrefForm {
  RTL_CLASS(TrptMemoEditorForm)
 public:
  explicit TrptMemoEditorForm(rtl::TComponent* owner);
  ~TrptMemoEditorForm() override;
  void UpdateResouces() override;

  TrptCustomMemoView* MemoView() const { return FMemoView; }
  void SetMemoView(TrptCustomMemoView* value) { FMemoView = value; }
  // The edited text (set when the window closes).
  const String& Text() const { return FText; }
  TrptFormatEditorForm* FormatEditor() const { return FFormat; }
  TrptHighlightEditorForm* HighlightEditor() const { return FHighlight; }

  // The buttons' handlers, also for tests.
  void ExprBClick();
  void AggregateBClick();
  void WordWrapBClick();
  void PageControlChange();

  ui::TPageControl* PageControl = nullptr;
  ui::TTabSheet* TextTS = nullptr;
  ui::TTabSheet* FormatTS = nullptr;
  ui::TTabSheet* HighlightTS = nullptr;
  ui::TPanel* ToolPanel = nullptr;
  ui::TButton* ExprB = nullptr;
  ui::TButton* AggregateB = nullptr;
  ui::TCheckBox* WordWrapB = nullptr;
  ui::TMemo* Memo = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  bool CloseQuery() override;

 private:
  void MemoKeyDown(rtl::Word& key, ui::TShiftState shift);
  TrptCustomDesigner* FDesigner = nullptr;
  TrptCustomMemoView* FMemoView = nullptr;
  String FText;
  // Owned by this window while it shows.
  TrptFormatEditorForm* FFormat = nullptr;
  TrptHighlightEditorForm* FHighlight = nullptr;
};

// Opens the window over the text object (owner the designer): true on OK
// with `text` the new text; the display formats are already written then.
bool rptShowMemoEditor(rtl::TComponent* designer, TrptCustomMemoView* memo, String& text);

}  // namespace rpt
