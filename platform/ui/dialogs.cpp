/*
 * Shows modal message boxes, one-line text prompts and the beep through Qt, unless a replacement
 * hook is installed. Each of the three services keeps its hook in a function-local static, which
 * its setter swaps and its entry point tests before touching Qt. InputBox goes through InputQuery,
 * so the input hook covers both.
 */
#include "platform/ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/ui/application.h"

namespace ui {

namespace {
// The static is built on first call, so a hook can be set even during static initialisation; the
// reference lets the setter replace it in place.
TMessageDlgHook& DlgHook() {
  static TMessageDlgHook hook;
  return hook;
}
TInputQueryHook& InputHook() {
  static TInputQueryHook hook;
  return hook;
}
TBeepHook& BeepHookRef() {
  static TBeepHook hook;
  return hook;
}
}  // namespace

TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook) {
  // The old hook is moved out before the slot is overwritten, so a caller can pass the result back
  // later to restore it.
  TMessageDlgHook old = std::move(DlgHook());
  DlgHook() = std::move(hook);
  return old;
}

int MessageDlg(const rtl::String& message, TMsgDlgType type, TMsgDlgButtons buttons) {
  if (DlgHook()) return DlgHook()(message, type, buttons);
  struct Map {
    TMsgDlgBtn Btn;
    QMessageBox::StandardButton Qt;
    int Result;
  };
  // "All" has no standard button of its own; Save All stands in for it
  // with its own caption.
  static const Map kMap[] = {{mbYes, QMessageBox::Yes, mrYes},
                             {mbNo, QMessageBox::No, mrNo},
                             {mbOK, QMessageBox::Ok, mrOk},
                             {mbCancel, QMessageBox::Cancel, mrCancel},
                             {mbAbort, QMessageBox::Abort, mrAbort},
                             {mbRetry, QMessageBox::Retry, mrRetry},
                             {mbIgnore, QMessageBox::Ignore, mrIgnore},
                             {mbAll, QMessageBox::SaveAll, mrAll},
                             {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
                             {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
                             {mbHelp, QMessageBox::Help, mrNone}};
  QMessageBox::StandardButtons qtButtons;
  // With mbYes and mbNo in the set the flags become Yes | No; pressing No then matches the second
  // row below and returns mrNo.
  for (const Map& m : kMap)
    if (buttons.Contains(m.Btn)) qtButtons |= m.Qt;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (type) {
    case mtWarning:
      icon = QMessageBox::Warning;
      break;
    case mtError:
      icon = QMessageBox::Critical;
      break;
    case mtInformation:
      icon = QMessageBox::Information;
      break;
    case mtConfirmation:
      icon = QMessageBox::Question;
      break;
    default:
      break;
  }
  QMessageBox box(icon, Application ? Application->ShownTitle() : QApplication::applicationName(),
                  message, qtButtons);
  // button() gives null for a button the box does not hold, hence the test.
  if (QAbstractButton* all = box.button(QMessageBox::SaveAll)) all->setText(QStringLiteral("&All"));
  if (QAbstractButton* help = box.button(QMessageBox::Help)) help->setEnabled(false);
  const int pressed = box.exec();
  for (const Map& m : kMap)
    if (pressed == m.Qt) return m.Result;
  // Reached when exec() returns a value that no row of the table has.
  return mrCancel;
}

TInputQueryHook SetInputQueryHook(TInputQueryHook hook) {
  TInputQueryHook old = std::move(InputHook());
  InputHook() = std::move(hook);
  return old;
}

bool InputQuery(const rtl::String& caption, const rtl::String& prompt, rtl::String& value) {
  if (InputHook()) return InputHook()(caption, prompt, value);
  bool ok = false;
  const rtl::String text =
      QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &ok);
  // Confirming an empty line still counts as OK and empties value.
  if (ok) value = text;
  return ok;
}

rtl::String InputBox(const rtl::String& caption, const rtl::String& prompt,
                     const rtl::String& defaultValue) {
  // A hook may alter this copy and still return false; the untouched defaultValue is then
  // returned.
  rtl::String value = defaultValue;
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}

TBeepHook SetBeepHook(TBeepHook hook) {
  TBeepHook old = std::move(BeepHookRef());
  BeepHookRef() = std::move(hook);
  return old;
}

void Beep() {
  // Calling an empty std::function would throw.
  if (BeepHookRef())
    BeepHookRef()();
  else
    QApplication::beep();
}

}  // namespace ui
