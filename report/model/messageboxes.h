// The report library's message boxes: errors, questions and information,
// captioned from the string table. The library shows no window itself; the
// window layer installs the box (rptSetMessageBoxHandler). Without one, the
// message goes to the error output and no button counts as pressed.
#pragma once

#include <functional>

#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

// Buttons and icons of a box, and the buttons it answers.
enum : int {
  rptMbOK = 0x00,
  rptMbOKCancel = 0x01,
  rptMbYesNoCancel = 0x03,
  rptMbYesNo = 0x04,
  rptMbIconError = 0x10,
  rptMbIconQuestion = 0x20,
  rptMbIconInformation = 0x40
};
enum : int { rptIdNone = 0, rptIdOK = 1, rptIdCancel = 2, rptIdYes = 6, rptIdNo = 7 };

using TrptMessageBoxHandler =
    std::function<int(const String& text, const String& caption, int flags)>;
// Installs the box; returns the previous one. An empty handler removes it.
TrptMessageBoxHandler rptSetMessageBoxHandler(TrptMessageBoxHandler handler);

// The box captioned "mbError" with the error icon.
void rptShowError(const String& text);
// The box captioned "mbConfirm" with `buttons` and the question icon; the
// button pressed.
int rptAskConfirm(const String& text, int buttons);
// The box captioned "mbInfo" with the information icon.
void rptShowInfo(const String& text);
// An error met while a report runs, as the report's silent mode says:
// shown, ignored, or raised as an exception with the message. Shown
// without a report.
void rptReportError(const TrptReportBase* report, const String& message);

}  // namespace rpt
