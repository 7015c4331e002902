// The hidden form that hosts the platform controls of dialog objects while
// they have no dialog page to sit on.
//
// A control's window handle here is the native window of its Qt widget:
// making it creates the widget's native window (and those of its parents),
// destroying it releases the native window and keeps the widget.
#pragma once

#include "platform/ui/forms.h"

namespace rpt {

// Message of TParentForm: WParam is a ui::TWinControl*, its window handle is
// made.
constexpr unsigned WM_RPT_CREATEHANDLE = ui::WM_USER + 1;
// Message of TParentForm: WParam is a ui::TWinControl*, its window handle is
// destroyed.
constexpr unsigned WM_RPT_DESTROYHANDLE = ui::WM_USER + 2;

class TParentForm : public ui::TForm {
  RTL_CLASS(TParentForm)
 public:
  explicit TParentForm(rtl::TComponent* owner);

 protected:
  // Answers the two messages above (a message without a control does
  // nothing); every other message goes to the form.
  void WndProc(ui::TMessage& message) override;
};

// The process-wide hidden form, made on the first call: no owner, never
// shown, its window handle made at once. Needs the Qt application.
TParentForm* rptHiddenParentForm();
// The end of the hidden form: every control still on it is detached (its
// parent set to none), then the form is freed. Runs by itself when the
// application object goes; safe to call more than once.
void rptFreeHiddenParentForm();

}  // namespace rpt
