// The sheet behind the design surface: the paper with its shadowed edge
// and the dotted outline of the printable area. It passes the pointer on to
// the surface, so that a press on the margins starts a rubber band there.
#pragma once

#include "platform/ui/extctrls.h"

namespace rpt {

class TrptDesignerWorkspace;

class TMarginsPanel : public ui::TPanel {
  RTL_CLASS(TMarginsPanel)
 public:
  explicit TMarginsPanel(rtl::TComponent* owner);
  TrptDesignerWorkspace* Workspace() const { return FWorkspace; }
  void SetWorkspace(TrptDesignerWorkspace* value) { FWorkspace = value; }

 protected:
  void Paint() override;
  void WndProc(ui::TMessage& message) override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  // The point in the surface's client coordinates.
  gfx::TPoint ToWorkspace(int x, int y) const;
  TrptDesignerWorkspace* FWorkspace = nullptr;
};

}  // namespace rpt
