// What a dialog page knows of the dialog controls on it: they follow the
// page's resolution and hear when its window is activated. The control
// objects themselves wrap windowed controls and live with the library's
// windows.
#pragma once

#include "report/model/reportcomponent.h"

namespace rpt {

// Script procedure names of the controls' keyboard and mouse events.
using TrptKeyEvent = String;
using TrptKeyPressEvent = String;
using TrptMouseEvent = String;
using TrptMouseMoveEvent = String;

class TrptDialogControlBase : public TrptReportComponent {
  RTL_CLASS(TrptDialogControlBase)
 public:
  using TrptReportComponent::TrptReportComponent;

  // The screen resolution the control is shown at.
  int CurrentPPI() const { return FCurrentPPI; }
  // Nested dialog controls first, then this control takes `newPPI`.
  virtual void ApplyPPI(int newPPI);
  // The page's window was activated: the control's own activate
  // notification, when it has one, hears it with the page as sender.
  virtual void Activate(rtl::TObject* /*sender*/) {}
  // Gives the keyboard to the control's own window, when it has one.
  virtual void SetFocus() {}

 protected:
  int FCurrentPPI = 96;
};

}  // namespace rpt
