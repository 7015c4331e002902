// The designer options dialog: units and grid steps, fonts of the code
// window and the memo editor, colours of the workspace and the tool
// windows, band placement, guides, the code window's completion sources
// and tab width, and "Restore defaults".
//
// It works on a record of the designer's settings: filled from it when
// shown, written back in one piece on OK. A typed number the designer
// cannot work with is named in a message and the dialog stays open with
// nothing written; Cancel writes nothing.
#pragma once

#include <functional>

#include "platform/ui/uifwd.h"
#include "report/designer/options/designerpreferences.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptOptionsEditor : public TrptBaseForm {
  RTL_CLASS(TrptOptionsEditor)
 public:
  explicit TrptOptionsEditor(rtl::TComponent* owner);
  ~TrptOptionsEditor() override;

  void UpdateResouces() override;

  // The settings shown and, after OK, changed (not owned).
  TrptDesignerPreferences* Prefs = nullptr;
  // Off while the surface shows a dialog or dot-matrix page: the units and
  // their grid steps can then not be changed.
  bool UnitsEnabled = true;
  // Whether the start-up screen's box is offered.
  bool StartupVisible = true;
  // "Restore defaults": the designer goes back to its defaults and hands
  // them over; the dialog then closes with them as with OK.
  std::function<TrptDesignerPreferences()> OnRestoreDefaults;

  void WorkspaceBClick(rtl::TObject* sender);
  void ToolBClick(rtl::TObject* sender);
  void ColorPBPaint(rtl::TObject* sender);
  void RestoreBClick(rtl::TObject* sender);

  // The workspace and tool-window colours being edited.
  gfx::TColor FWColor = gfx::clWindow;
  gfx::TColor FTColor = gfx::clWindow;
  ui::TColorDialog* ColorDialog = nullptr;

  ui::TGroupBox* GridGB = nullptr;
  ui::TLabel* TypeL = nullptr;
  ui::TLabel* SizeL = nullptr;
  ui::TRadioButton* CMRB = nullptr;
  ui::TRadioButton* InchesRB = nullptr;
  ui::TRadioButton* PixelsRB = nullptr;
  ui::TEdit* CME = nullptr;
  ui::TEdit* InchesE = nullptr;
  ui::TEdit* PixelsE = nullptr;
  ui::TLabel* CMUnitL = nullptr;
  ui::TLabel* InchesUnitL = nullptr;
  ui::TLabel* PixelsUnitL = nullptr;
  ui::TLabel* DialogFormL = nullptr;
  ui::TEdit* DialogFormE = nullptr;
  ui::TLabel* DialogUnitL = nullptr;
  ui::TCheckBox* ShowGridCB = nullptr;
  ui::TCheckBox* AlignGridCB = nullptr;
  ui::TGroupBox* ColorsGB = nullptr;
  ui::TButton* WorkspaceB = nullptr;
  ui::TPaintBox* WorkspacePB = nullptr;
  ui::TButton* ToolB = nullptr;
  ui::TPaintBox* ToolPB = nullptr;
  ui::TCheckBox* LCDCB = nullptr;
  ui::TGroupBox* CodeGB = nullptr;
  ui::TCheckBox* ShowScriptVARCB = nullptr;
  ui::TCheckBox* ShowADDVARCB = nullptr;
  ui::TCheckBox* ShowRttiVARCB = nullptr;
  ui::TLabel* TBL = nullptr;
  ui::TEdit* TBE = nullptr;
  ui::TGroupBox* FontsGB = nullptr;
  ui::TLabel* CodeWindowL = nullptr;
  ui::TComboBox* CodeWindowFontCB = nullptr;
  ui::TLabel* CodeWindowSizeL = nullptr;
  ui::TComboBox* CodeWindowSizeCB = nullptr;
  ui::TLabel* MemoEditorL = nullptr;
  ui::TComboBox* MemoEditorFontCB = nullptr;
  ui::TLabel* MemoEditorSizeL = nullptr;
  ui::TComboBox* MemoEditorSizeCB = nullptr;
  ui::TCheckBox* ObjectFontCB = nullptr;
  ui::TGroupBox* OtherGB = nullptr;
  ui::TCheckBox* EditAfterInsCB = nullptr;
  ui::TCheckBox* FreeBandsCB = nullptr;
  ui::TLabel* GapL = nullptr;
  ui::TEdit* GapE = nullptr;
  ui::TLabel* GapUnitL = nullptr;
  ui::TCheckBox* BandsCaptionsCB = nullptr;
  ui::TCheckBox* StartupCB = nullptr;
  ui::TCheckBox* GuidesStickCB = nullptr;
  ui::TCheckBox* GuidesAsAnchorCB = nullptr;
  ui::TButton* RestoreB = nullptr;
  ui::TButton* OKB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  // Fills the controls from `p`.
  void Fill(const TrptDesignerPreferences& p);
  // The settings the controls show; false (with `message` naming the
  // field) when a typed value is refused.
  bool Collect(TrptDesignerPreferences& p, String& message, ui::TEdit*& bad) const;
  void PickColor(gfx::TColor& color, ui::TPaintBox* sample);
};

// Shows the dialog over `prefs`; true (with `prefs` changed) on OK.
bool rptEditDesignerOptions(rtl::TComponent* owner, TrptDesignerPreferences& prefs,
                            bool unitsEnabled, bool startupVisible,
                            std::function<TrptDesignerPreferences()> restoreDefaults);

}  // namespace rpt
