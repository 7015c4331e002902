// The designer's Text, Frame and Alignment tool bars. Every text and frame
// control carries in its tag the attribute it applies, and one handler
// applies that attribute to every selected object that may be modified;
// a formatted memo becomes the sample format new memos take. The bars show
// the state of the selection and enable what applies to it; the alignment
// buttons line up, space, centre and size the selection.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/ui/uifwd.h"
#include "report/designer/document/sampleformat.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

class TrptCustomDesigner;
class TrptDesignerWorkspace;
class TrptFontComboBox;

class TrptFormatBars : public rtl::TComponent {
  RTL_CLASS(TrptFormatBars)
 public:
  // The bars go onto `site` (the window's tool-bar area), owned by `owner`.
  TrptFormatBars(rtl::TComponent* owner, TrptCustomDesigner* designer,
                 TrptDesignerWorkspace* workspace, ui::TWinControl* site);
  ~TrptFormatBars() override;

  // ---- the handlers
  // Applies the attribute of the sender's tag to the selection.
  void ToolButtonClick(rtl::TObject* sender);
  void FontColorBClick(rtl::TObject* sender);
  void FillColorBClick(rtl::TObject* sender);
  void FrameColorBClick(rtl::TObject* sender);
  // The colour pickers and the line-style picker under their buttons.
  void ColorPopup(ui::TToolButton* button);
  void FrameStyleBClick(rtl::TObject* sender);
  void HighlightBClick(rtl::TObject* sender);
  void AlignClick(rtl::TObject* sender);
  // Refills the style box with "No style" and the report's styles.
  void FillStyleList();
  // Shows the selection's state on the bars and enables what applies.
  void UpdateControls();
  // The buttons of the three bars show their pictures of the designer's
  // button pictures (again after a resolution change); without the
  // pictures every button shows its words.
  void ShowPictures();
  // The colour buttons' pictures redrawn with a bar of the remembered font,
  // fill and frame colour; the designer's shared pictures stay as they are.
  void PaintColorButtons();
  // The pictures the bars show: the designer's, the colour buttons' with
  // the remembered colours (empty while the bars show words).
  gfx::TImageList* BarImages() const { return FBarImages; }

  TSampleFormat& SampleFormat() { return FSampleFormat; }
  // Applies an attribute as its control would, given the control (tests
  // and menu items use it with a button of the bars).
  void Apply(rtl::TComponent* control) { ToolButtonClick(control); }

  // The window reports a change the bars made (one undo step).
  std::function<void()> OnModified;
  // The frame, fill and highlight editors: true when the user confirmed.
  // Without them, those buttons do nothing.
  std::function<bool(TrptFrame& frame)> EditFrame;
  std::function<bool(std::unique_ptr<TrptCustomFill>& fill, bool simpleOnly)> EditFill;
  std::function<bool()> EditHighlight;

  // ---- the state
  gfx::TColor FCurrentColor = gfx::clBlack;
  gfx::TColor FFontColor = gfx::clBlack;
  gfx::TColor FFillColor = gfx::clBlack;
  gfx::TColor FFrameColor = gfx::clBlack;
  int FLineStyle = 0;
  bool FUpdatingControls = false;

  // ---- the controls
  ui::TToolBar* TextTB = nullptr;
  ui::TToolBar* FrameTB = nullptr;
  ui::TToolBar* AlignTB = nullptr;
  ui::TComboBox* StyleCB = nullptr;
  TrptFontComboBox* FontNameCB = nullptr;
  ui::TComboBox* FontSizeCB = nullptr;
  ui::TToolButton* BoldB = nullptr;
  ui::TToolButton* ItalicB = nullptr;
  ui::TToolButton* UnderlineB = nullptr;
  ui::TToolButton* FontB = nullptr;
  ui::TToolButton* FontColorB = nullptr;
  ui::TToolButton* HighlightB = nullptr;
  ui::TToolButton* RotateB = nullptr;
  ui::TPopupMenu* RotationPopup = nullptr;
  ui::TToolButton* TextAlignLeftB = nullptr;
  ui::TToolButton* TextAlignCenterB = nullptr;
  ui::TToolButton* TextAlignRightB = nullptr;
  ui::TToolButton* TextAlignBlockB = nullptr;
  ui::TToolButton* TextAlignTopB = nullptr;
  ui::TToolButton* TextAlignMiddleB = nullptr;
  ui::TToolButton* TextAlignBottomB = nullptr;
  ui::TToolButton* FrameTopB = nullptr;
  ui::TToolButton* FrameBottomB = nullptr;
  ui::TToolButton* FrameLeftB = nullptr;
  ui::TToolButton* FrameRightB = nullptr;
  ui::TToolButton* FrameAllB = nullptr;
  ui::TToolButton* FrameNoB = nullptr;
  ui::TToolButton* FrameEditB = nullptr;
  ui::TToolButton* FillColorB = nullptr;
  ui::TToolButton* FillEditB = nullptr;
  ui::TToolButton* FrameColorB = nullptr;
  ui::TToolButton* FrameStyleB = nullptr;
  ui::TComboBox* FrameWidthCB = nullptr;
  ui::TToolButton* SetToGridB = nullptr;
  ui::TToolButton* AlignLeftsB = nullptr;
  ui::TToolButton* AlignHorzCentersB = nullptr;
  ui::TToolButton* AlignRightsB = nullptr;
  ui::TToolButton* AlignTopsB = nullptr;
  ui::TToolButton* AlignVertCentersB = nullptr;
  ui::TToolButton* AlignBottomsB = nullptr;
  ui::TToolButton* SpaceHorzB = nullptr;
  ui::TToolButton* SpaceVertB = nullptr;
  ui::TToolButton* CenterHorzB = nullptr;
  ui::TToolButton* CenterVertB = nullptr;
  ui::TToolButton* SameWidthB = nullptr;
  ui::TToolButton* SameHeightB = nullptr;

 private:
  void CreateTextBar(ui::TWinControl* site);
  void CreateFrameBar(ui::TWinControl* site);
  void CreateAlignBar(ui::TWinControl* site);
  ui::TToolButton* AddButton(ui::TToolBar* bar, const char* name, const char* caption,
                             const char* hint, int tag, bool check = false, bool grouped = false);
  void AddSeparator(ui::TToolBar* bar);
  // Applies `tag` to every selected object that may be modified; `sender`
  // is the control (a rotation menu item carries its angle).
  void ApplyTag(int tag, rtl::TObject* sender);
  // The steps of applying a tag: what its dialog or box gives (false when
  // nothing is to change), the attribute set on one object by the family
  // of the tag, a formatted memo taken as the sample.
  struct TTagInput;
  bool AskTagInput(int tag, rtl::TObject* first, TTagInput& input);
  void ApplyTagTo(int tag, TrptComponent* c, const TTagInput& input, rtl::TObject* sender);
  void ApplyFontTag(int tag, gfx::TFont* font, const TTagInput& input);
  void ApplyTextTag(int tag, TrptCustomMemoView* memo, rtl::TObject* sender);
  void ApplyFrameTag(int tag, TrptFrame* frame, const TTagInput& input);
  void ApplyFillColor(TrptComponent* c);
  void FitToGrid(TrptComponent* c);
  void TakeAsSample(int tag, TrptCustomMemoView* memo);
  void Changed();

  TrptCustomDesigner* FDesigner;
  TrptDesignerWorkspace* FWorkspace;
  gfx::TImageList* FBarImages = nullptr;  // owned as a component
  TSampleFormat FSampleFormat;
};

}  // namespace rpt
