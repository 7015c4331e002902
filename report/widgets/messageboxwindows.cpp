/*
 * Translates the library's message flags into a dialog kind and buttons, shows the modal dialog,
 * and turns its result back into the library's answer codes.
 */
#include "report/widgets/messageboxwindows.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "report/model/messageboxes.h"

namespace rpt {

namespace {

ui::TMsgDlgType BoxType(int flags) {
  // The icons are tested in this order, so error wins when several are set.
  if (flags & rptMbIconError) return ui::mtError;
  if (flags & rptMbIconQuestion) return ui::mtConfirmation;
  if (flags & rptMbIconInformation) return ui::mtInformation;
  return ui::mtCustom;
}

ui::TMsgDlgButtons BoxButtons(int flags) {
  // The low four bits hold one button choice, not separate flags; an unlisted value gets OK alone.
  switch (flags & 0x0F) {
    case rptMbOKCancel:
      return {ui::mbOK, ui::mbCancel};
    case rptMbYesNoCancel:
      return {ui::mbYes, ui::mbNo, ui::mbCancel};
    case rptMbYesNo:
      return {ui::mbYes, ui::mbNo};
    default:
      return {ui::mbOK};
  }
}

int Answer(int modalResult) {
  switch (modalResult) {
    case ui::mrOk:
      return rptIdOK;
    case ui::mrYes:
      return rptIdYes;
    case ui::mrNo:
      return rptIdNo;
    case ui::mrCancel:
      return rptIdCancel;
    // Any other way of ending the box counts as no answer.
    default:
      return rptIdNone;
  }
}

}  // namespace

void rptInstallMessageBoxes() {
  // The box's kind gives its title; the library's caption adds nothing the
  // icon does not say.
  rptSetMessageBoxHandler([](const String& text, const String& /*caption*/, int flags) {
    return Answer(ui::MessageDlg(text, BoxType(flags), BoxButtons(flags)));
  });
}

}  // namespace rpt
