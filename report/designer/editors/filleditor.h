// The fill editor: a brush, gradient or glass fill, one tab per kind, with
// a preview of the fill of the active tab. It works on its own fill of
// each kind; the caller reads the active tab's fill after OK.
#pragma once

#include <memory>

#include "platform/ui/uifwd.h"
#include "report/model/fills.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptColorComboBox;

class TrptFillEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptFillEditorForm)
 public:
  explicit TrptFillEditorForm(rtl::TComponent* owner);
  ~TrptFillEditorForm() override;

  // Writing copies the fill into the working fill of its kind and makes
  // that kind's tab the active one; reading gives the working fill of the
  // active tab.
  TrptCustomFill* Fill() const;
  void SetFill(TrptCustomFill* value);
  // Only a brush fill may be chosen: the Gradient and Glass tabs hide.
  bool IsSimpleFill() const { return FIsSimpleFill; }
  void SetIsSimpleFill(bool value);

  TrptBrushFill* BrushFill() const { return FBrushFill.get(); }
  TrptGradientFill* GradientFill() const { return FGradientFill.get(); }
  TrptGlassFill* GlassFill() const { return FGlassFill.get(); }

  // The blend typed into its box, taken into the glass fill; false (with
  // the error shown when `tell`) when the text is no number from 0 to 1,
  // the fill keeping its blend.
  bool TakeBlend(bool tell);
  // OK: with the glass tab active a bad blend is refused and the dialog
  // stays open.
  void OkBClick(rtl::TObject* sender);
  void UpdateResouces() override;

  ui::TPageControl* PageControl = nullptr;
  ui::TTabSheet* BrushTS = nullptr;
  ui::TTabSheet* GradientTS = nullptr;
  ui::TTabSheet* GlassTS = nullptr;
  ui::TComboBox* BrushStyleCB = nullptr;
  ui::TComboBox* GradientStyleCB = nullptr;
  ui::TComboBox* GlassOrientationCB = nullptr;
  TrptColorComboBox* BrushBackColorCB = nullptr;
  TrptColorComboBox* BrushForeColorCB = nullptr;
  TrptColorComboBox* GradientStartColorCB = nullptr;
  TrptColorComboBox* GradientEndColorCB = nullptr;
  TrptColorComboBox* GlassColorCB = nullptr;
  ui::TEdit* GlassBlendE = nullptr;
  ui::TCheckBox* GlassHatchCB = nullptr;
  ui::TPaintBox* PaintBox1 = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 private:
  void CreateControls();
  // The working fills' values shown on the controls.
  void LoadControls();
  void PaintPreview();
  ui::TLabel* AddLabel(ui::TTabSheet* tab, int top);
  TrptColorComboBox* AddColorBox(ui::TTabSheet* tab, int top);
  ui::TComboBox* AddList(ui::TTabSheet* tab, int top, const char* const* names, int count);

  std::unique_ptr<TrptBrushFill> FBrushFill;
  std::unique_ptr<TrptGradientFill> FGradientFill;
  std::unique_ptr<TrptGlassFill> FGlassFill;
  bool FIsSimpleFill = false;
  ui::TLabel* FLabels[10] = {};
};

// Shows the fill editor on a copy of `fill` (only a brush fill to choose
// from with `simpleOnly`); on OK `fill` becomes the chosen fill, of
// whatever kind. True on OK.
bool rptEditFill(std::unique_ptr<TrptCustomFill>& fill, bool simpleOnly = false);

}  // namespace rpt
