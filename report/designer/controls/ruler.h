// The rulers beside the design surface: the scale in one of four units at
// the surface's zoom, the page's guides as pointers, the pointer line that
// follows the mouse with its value, and the position marker.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "report/widgets/docking.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

enum TrptRulerUnits { ruCM, ruInches, ruPixels, ruChars };

// Pixels per minor division at zoom 1, and what the marks are.
struct TrptRulerDivisions {
  Extended Step = 0;   // pixels per minor division at zoom 1
  int Half = 5;        // a half mark every Half divisions
  int Major = 10;      // a major mark (and label) every Major divisions
  bool Minor = true;   // whether minor marks exist at all
  bool Tenths = true;  // labels count majors (i div 10), else divisions
};
TrptRulerDivisions rptRulerDivisions(TrptRulerUnits units, bool vertical);

using TrptVirtualLinesEvent = rtl::TEvent<void(rtl::TObject* Sender, Extended Position)>;

// A ruler aligned to the left is vertical, any other horizontal.
class TrptRuler : public TrptDPIAwarePanel {
  RTL_CLASS(TrptRuler)
 public:
  explicit TrptRuler(rtl::TComponent* owner);
  ~TrptRuler() override;

  TrptRulerUnits Units() const { return FUnits; }
  void SetUnits(TrptRulerUnits value);
  Extended Scale() const { return FScale; }
  void SetScale(Extended value);
  int Offset() const { return FOffset; }
  void SetOffset(int value);
  int Start() const { return FStart; }
  void SetStart(int value);
  int Size() const { return FSize; }
  void SetSize(int value);
  Extended Position() const { return FPosition; }
  void SetPosition(Extended value);
  // Guide positions as decimal texts, pixels at zoom 1 (not owned); guides
  // are added and removed only while a list is assigned.
  rtl::TStrings* Guides() const { return FGuides; }
  void SetGuides(rtl::TStrings* value);
  // The pointer line's value (0: none).
  Extended VirtualGuide() const { return FVirtualGuide; }
  bool Vertical() const;
  bool MouseIsDown() const { return FMouseDown; }

  ui::TNotifyEvent OnPointerAdded;
  TrptVirtualLinesEvent OnUpdateVirtualLines;
  // While the button is held and the mouse moves: the ruler drags (the
  // design surface takes a guide from it), with the mouse's point on the
  // screen; the end of the drag with `dropped` at the release.
  rtl::TEvent<void(TrptRuler* Sender, gfx::TPoint Screen)> OnDragMove;
  rtl::TEvent<void(TrptRuler* Sender, gfx::TPoint Screen)> OnDragDrop;

  // The text a pointer line's value is shown with.
  String VirtualGuideText(Extended value) const;

 protected:
  void Paint() override;
  void WndProc(ui::TMessage& message) override;
  bool HandleEvent(QEvent* event) override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  void DrawPointer(int p, gfx::TColor color);
  void Changed();
  TrptRulerUnits FUnits = ruCM;
  Extended FScale = 1;
  int FOffset = 0;
  int FStart = 0;
  int FSize = 0;
  Extended FPosition = 0;
  rtl::TStrings* FGuides = nullptr;
  bool FMouseDown = false;
  bool FDragging = false;
  Extended FVirtualGuide = 0;
};

}  // namespace rpt
