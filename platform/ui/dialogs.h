// The message box with a question and its buttons, and the warning beep.
// Both can be replaced by a hook (tests answer the box and count beeps).
#pragma once

#include <functional>

#include "platform/rtl/classes.h"
#include "platform/ui/forms.h"

namespace ui {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  // Shown, but there is no help to open: the button does nothing.
  mbHelp
};
using TMsgDlgButtons = rtl::TSet<TMsgDlgBtn>;

// Shows `message` in a modal box with the given buttons; returns the modal
// result of the button pressed (mrYes, mrNo ...; mrCancel when closed).
int MessageDlg(const rtl::String& message, TMsgDlgType type, TMsgDlgButtons buttons);
using TMessageDlgHook =
    std::function<int(const rtl::String& message, TMsgDlgType type, TMsgDlgButtons buttons)>;
// Replaces the box; returns the previous hook. An empty hook restores it.
TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook);

// Asks for one line of text in a modal box with a caption, a prompt, and OK
// and Cancel; true when confirmed, and then `value` holds the text (it is
// left as it was when cancelled).
bool InputQuery(const rtl::String& caption, const rtl::String& prompt, rtl::String& value);
// The text asked for, or `defaultValue` when cancelled.
rtl::String InputBox(const rtl::String& caption, const rtl::String& prompt,
                     const rtl::String& defaultValue);
using TInputQueryHook =
    std::function<bool(const rtl::String& caption, const rtl::String& prompt, rtl::String& value)>;
// Replaces the box; returns the previous hook. An empty hook restores it.
TInputQueryHook SetInputQueryHook(TInputQueryHook hook);

// The warning sound of a refused action.
void Beep();
using TBeepHook = std::function<void()>;
TBeepHook SetBeepHook(TBeepHook hook);

}  // namespace ui
