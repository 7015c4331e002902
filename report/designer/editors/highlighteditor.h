// The highlight editor: the ordered conditions of a text object, each with
// the frame, fill, font and visibility it gives the object when it holds,
// and a sample of the current one. It edits a copy and writes the object's
// highlights itself on OK.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/buttons.h"
#include "platform/ui/uifwd.h"
#include "report/model/highlight.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;

class TrptHighlightEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptHighlightEditorForm)
 public:
  explicit TrptHighlightEditorForm(rtl::TComponent* owner);
  ~TrptHighlightEditorForm() override;

  // Moves the two group boxes into `host` (another window's container)
  // and runs the show step; UnhostControls remembers the result and runs
  // the hide step (which writes the object's highlights on OK).
  void HostControls(ui::TWinControl* host);
  void UnhostControls(int modalResult);

  // The commands, as their buttons run them.
  void AddBClick(rtl::TObject* sender);
  void EditBClick(rtl::TObject* sender);
  void DeleteBClick(rtl::TObject* sender);
  void UpBClick(rtl::TObject* sender);
  void DownBClick(rtl::TObject* sender);
  void FrameBClick(rtl::TObject* sender);
  void FillBClick(rtl::TObject* sender);
  void FontBClick(rtl::TObject* sender);
  // A style box clicked: which of frame, fill, font and visible (0 to 3).
  void StyleBoxClick(int which, bool checked);
  // Selects entry `index` of the list and makes its highlight current.
  void SelectEntry(int index);

  TrptHighlightCollection* Highlights() const { return FHighlights.get(); }
  TrptHighlight* CurHighlight() const { return FCurHighlight; }
  void UpdateResouces() override;
  void UpdateFormPPI(int newPPI) override;

  // The text object edited (set by the caller before showing).
  TrptCustomMemoView* FMemoView = nullptr;
  // The designer asked for condition expressions.
  TrptCustomDesigner* FDesigner = nullptr;

  ui::TGroupBox* ConditionsGB = nullptr;
  ui::TGroupBox* StyleGB = nullptr;
  ui::TListBox* HighlightsLB = nullptr;
  ui::TButton* AddB = nullptr;
  ui::TButton* DeleteB = nullptr;
  ui::TButton* EditB = nullptr;
  ui::TBitBtn* UpB = nullptr;
  ui::TBitBtn* DownB = nullptr;
  ui::TCheckBox* FrameCB = nullptr;
  ui::TCheckBox* FillCB = nullptr;
  ui::TCheckBox* FontCB = nullptr;
  ui::TCheckBox* VisibleCB = nullptr;
  ui::TBitBtn* FrameB = nullptr;
  ui::TBitBtn* FillB = nullptr;
  ui::TBitBtn* FontB = nullptr;
  ui::TPaintBox* PaintBox1 = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoHide() override;

 private:
  void CreateControls();
  void ShowStep();
  void HideStep();
  // Enables and checks the controls for the current highlight.
  void UpdateControls();
  void PaintSample();
  // The buttons' pictures at the current resolution.
  void SetButtonPictures();
  String AskExpression(const String& start);

  std::unique_ptr<TrptHighlightCollection> FHighlights;
  TrptHighlight* FCurHighlight = nullptr;
  bool FUpdating = false;
  bool FHosted = false;
  int FHostedResult = 0;
};

// Shows the highlight editor on `memo`'s highlights, asking `designer`
// for conditions; on OK the memo's highlights are written. True on OK.
bool rptEditHighlights(TrptCustomMemoView* memo, TrptCustomDesigner* designer);

}  // namespace rpt
