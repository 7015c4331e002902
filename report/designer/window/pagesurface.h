// The design surface the designer window creates: the surface with the
// designer's tools (select, hand, zoom, text, format painter), objects that
// answer the pointer and the wheel themselves (their in-place editors and
// pop-up forms), and pasted objects that follow the pointer until they are
// dropped.
#pragma once

#include "report/designer/surface/designerworkspace.h"

namespace rpt {

class TrptDesignerForm;

enum TrptDesignTool { dtSelect, dtHand, dtZoom, dtText, dtFormat, dtEditor };

class TDesignerWorkspace : public TrptDesignerWorkspace {
  RTL_CLASS(TDesignerWorkspace)
 public:
  // `owner` is the designer window.
  explicit TDesignerWorkspace(rtl::TComponent* owner);
  ~TDesignerWorkspace() override;

  TrptDesignTool Tool() const { return FTool; }
  void SetTool(TrptDesignTool value) { FTool = value; }
  bool ShowGuides() const { return FShowGuides; }
  void SetShowGuides(bool value);
  bool StickToGuides() const { return FStickToGuides; }
  void SetStickToGuides(bool value) { FStickToGuides = value; }
  bool GuidesAsAnchor() const { return FGuidesAsAnchor; }
  void SetGuidesAsAnchor(bool value) { FGuidesAsAnchor = value; }
  Extended StickAccuracy() const { return FStickAccuracy; }
  void SetStickAccuracy(Extended value) { FStickAccuracy = value; }

  // After a paste: the pasted objects follow the pointer until the next
  // click (Escape deletes them again).
  void SimulateMove();
  bool SimulatingMove() const { return FSimulateMove; }
  // The object under the pointer, when one is.
  TrptComponent* LastObjectOver() const { return FLastObjectOver; }

  void DeleteObjects() override;
  void SetDefaultEventParams(TrptInteractiveEventsParams& params) override;
  void DoFinishInPlace(rtl::TObject* sender, bool refresh, bool modified) override;

  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void KeyDown(rtl::Word& key, ui::TShiftState shift) override;
  void DblClick() override;
  // True when the designer's scroll box is to scroll.
  bool DoMouseWheel(ui::TShiftState shift, int wheelDelta, gfx::TPoint mousePos) override;

 protected:
  void ClearLastView() override;

 private:
  TrptDesignerForm* FDesigner = nullptr;
  bool FShowGuides = false;
  bool FSimulateMove = false;
  TrptDesignTool FTool = dtSelect;
  bool FPopupFormVisible = false;
  TrptComponent* FMouseDownObject = nullptr;
  bool FStickToGuides = false;
  bool FGuidesAsAnchor = false;
  Extended FStickAccuracy = 0.3L;
  // The hand tool's reference point, client pixels.
  gfx::TPoint FHandPoint{};
  void ZoomTo(const gfx::TRect& band, ui::TMouseButton button);
  void InsertText(const gfx::TRect& band);
  void PaintFormat(Extended px, Extended py);
};

}  // namespace rpt
