// The frame editor: which sides of a frame are drawn, each side's line
// style, width and colour, and the drop shadow. It edits its own copy;
// the caller reads the copy back after OK and assigns it.
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/uifwd.h"
#include "report/model/frames.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptColorComboBox;
class TrptFrameSampleControl;
class TrptLineStyleControl;

class TrptFrameEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptFrameEditorForm)
 public:
  explicit TrptFrameEditorForm(rtl::TComponent* owner);
  ~TrptFrameEditorForm() override;

  // Writing copies the given frame into the dialog's own.
  TrptFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TrptFrame* value);

  // A side chosen with `state` (a side button's down state, or whether
  // the sample lacked the side): a side already drawn with exactly the
  // current line settings and a false state is taken away; otherwise the
  // side is drawn with the current settings.
  void ChooseSide(TrptFrameType side, bool state);
  // A side button: its side chosen with its down state.
  void SideBClick(rtl::TObject* sender);
  void FrameAllBClick(rtl::TObject* sender);
  void FrameNoBClick(rtl::TObject* sender);
  // Shows the frame's state on the controls.
  void Refresh();
  // OK: every typed number is checked first; with one that is no number
  // the dialog says so, stays open and the frame keeps what it had.
  void OkBClick(rtl::TObject* sender);
  void ShadowCBClick(rtl::TObject* sender);
  // A typed or picked shadow width.
  void ShadowWidthCBChange(rtl::TObject* sender);
  void ShadowColorCBColorChanged(rtl::TObject* sender);

  void UpdateResouces() override;
  void UpdateFormPPI(int newPPI) override;

  TrptFrameSampleControl* SampleC = nullptr;
  TrptLineStyleControl* LineStyleC = nullptr;
  TrptColorComboBox* LineColorCB = nullptr;
  TrptColorComboBox* ShadowColorCB = nullptr;
  ui::TComboBox* LineWidthCB = nullptr;
  ui::TComboBox* ShadowWidthCB = nullptr;
  ui::TCheckBox* ShadowCB = nullptr;
  // The side buttons' bar.
  ui::TToolBar* SidesTB = nullptr;
  ui::TToolButton* FrameTopB = nullptr;
  ui::TToolButton* FrameBottomB = nullptr;
  ui::TToolButton* FrameLeftB = nullptr;
  ui::TToolButton* FrameRightB = nullptr;
  ui::TToolButton* FrameAllB = nullptr;
  ui::TToolButton* FrameNoB = nullptr;
  ui::TGroupBox* FrameGB = nullptr;
  ui::TGroupBox* LineGB = nullptr;
  ui::TLabel* HintL = nullptr;
  ui::TLabel* LineStyleL = nullptr;
  ui::TLabel* LineWidthL = nullptr;
  ui::TLabel* LineColorL = nullptr;
  ui::TLabel* ShadowWidthL = nullptr;
  ui::TLabel* ShadowColorL = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;

 private:
  // Widens the Frame group, and moves what stands right of it, when the
  // side buttons' captions need more room than the group has.
  void FitSides();
  // The current line width; false when its text is no number.
  bool LineWidth(Extended& width) const;
  std::unique_ptr<TrptFrame> FFrame;
  bool FRefreshing = false;
  // The window's layout at its narrowest, as its description placed it;
  // taken from the controls the first time the sides are fitted.
  struct TNarrowest {
    int ClientWidth, FrameGroupWidth, SidesWidth, LineGroupLeft, OkLeft, CancelLeft;
  };
  std::optional<TNarrowest> FNarrowest;
};

// Shows the frame editor on a copy of `frame`; on OK `frame` takes the
// edited copy. True on OK.
bool rptEditFrame(TrptFrame& frame);

}  // namespace rpt
