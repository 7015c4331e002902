// The design surface of the designer window: the surface with the
// designer's tools (select, hand, zoom, text, format painter), objects that
// answer the pointer and the wheel themselves (their in-place editors and
// pop-up forms), and pasted objects that follow the pointer until they are
// dropped.
#pragma once

#include "platform/ui/dragdrop.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/designer/surface/guides.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptRuler;
class TrptSurfaceHost;
struct TrptDataDrop;

enum TrptDesignTool { dtSelect, dtHand, dtZoom, dtText, dtFormat, dtEditor };

class TDesignerWorkspace : public TrptDesignerWorkspace {
  RTL_CLASS(TDesignerWorkspace)
 public:
  // `owner` is the designer window, `host` what the surface asks of it
  // (none: no drops from the data tree, no zoom beyond the surface's own).
  TDesignerWorkspace(rtl::TComponent* owner, TrptSurfaceHost* host);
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

  // ---- drops (surfacedrop.cpp; X, Y client pixels)
  virtual void DragOver(rtl::TObject* source, int x, int y, ui::TDragState state, bool& accept);
  virtual void DragDrop(rtl::TObject* source, int x, int y);

  // ---- guides (pageguides.cpp)
  // The report page's guide lists (nullptr on other pages).
  rtl::TStrings* HGuides() const;
  rtl::TStrings* VGuides() const;
  // The hint lines the last paint drew.
  const TrptVirtualGuides& PaintedHintLines() const { return FPaintedHintLines; }
  // The rulers' pointer lines (x, y; 0 for none).
  void SetVirtualGuids(const TrptRect& r) override;
  Extended VVirtualGuid() const { return FVVirtualGuid; }
  Extended HVirtualGuid() const { return FHVirtualGuid; }
  // A ruler dragged over the surface: true when it is taken (guides shown
  // on a report page); its drop adds a guide.
  bool RulerDragOver(TrptRuler* ruler, int x, int y);
  void RulerDrop(TrptRuler* ruler, int x, int y);

 protected:
  void ClearLastView() override;
  void DrawObjects() override;
  void AdjustToGuides(Extended& dx, Extended& dy, bool mouseDown, bool& skip) override;
  void WndProc(ui::TMessage& message) override;

 private:
  TrptReportPage* GuidePage() const;
  std::vector<TrptComponent*> GuideObjects() const;
  // The pointer over a guide (button up): true when it takes hold of one.
  bool GuideHover(int x, int y);
  void GuidePress(ui::TShiftState shift, int x, int y);
  void GuideDrag(int x, int y);
  void GuideRelease();
  TrptVirtualGuides FHintLines;
  TrptVirtualGuides FPaintedHintLines;
  TrptGuideObjects FGuideObjects;
  int FGuide = -1;
  bool FGuideVertical = false;
  TrptPoint FGuideRef{};
  Extended FVVirtualGuid = 0;
  Extended FHVirtualGuid = 0;
  int FGuidePreview = -1;
  bool FGuidePreviewVertical = false;
  TrptSurfaceHost* FHost = nullptr;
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
  // What a drag from the data tree carries, with the insertion's outline;
  // false when `source` is not the data tree.
  bool DataDropOf(rtl::TObject* source, TrptDataDrop& drop) const;
};

}  // namespace rpt
