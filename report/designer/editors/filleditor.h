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
  ui::TLabel* BrushStyleL = nullptr;
  ui::TLabel* BrushBackColorL = nullptr;
  ui::TLabel* BrushForeColorL = nullptr;
  ui::TLabel* GradientStyleL = nullptr;
  ui::TLabel* GradientStartColorL = nullptr;
  ui::TLabel* GradientEndColorL = nullptr;
  ui::TLabel* GlassOrientationL = nullptr;
  ui::TLabel* GlassColorL = nullptr;
  ui::TLabel* GlassBlendL = nullptr;

  // The controls' handlers: each change goes into the working fill of its
  // tab and the preview is drawn again.
  void PageControlChange(rtl::TObject* sender);
  void BrushStyleCBChange(rtl::TObject* sender);
  void GradientStyleCBChange(rtl::TObject* sender);
  void GlassOrientationCBChange(rtl::TObject* sender);
  void ColorCBColorChanged(rtl::TObject* sender);
  void GlassBlendEExit(rtl::TObject* sender);
  void GlassHatchCBClick(rtl::TObject* sender);
  void PaintBox1Paint(rtl::TObject* sender);

 private:
  // The working fills' values shown on the controls.
  void LoadControls();
  void PaintPreview();

  std::unique_ptr<TrptBrushFill> FBrushFill;
  std::unique_ptr<TrptGradientFill> FGradientFill;
  std::unique_ptr<TrptGlassFill> FGlassFill;
  bool FIsSimpleFill = false;
};

// Shows the fill editor on a copy of `fill` (only a brush fill to choose
// from with `simpleOnly`); on OK `fill` becomes the chosen fill, of
// whatever kind. True on OK.
bool rptEditFill(std::unique_ptr<TrptCustomFill>& fill, bool simpleOnly = false);

}  // namespace rpt
