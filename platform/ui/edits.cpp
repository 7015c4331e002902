/*
 * Keeps a control's caption and a QLineEdit's text equal in both directions. Typing reaches
 * WidgetTextChanged, which stores the caption; a caption change reaches TextChanged, which fills
 * the box and then reports through Change. Each side writes only when the two texts differ, and
 * that ends the loop between them. The box has the last word on length, so text cut by the limit
 * is copied back into the caption.
 */
#include "platform/ui/edits.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/qtglue.h"

namespace ui {

RTL_CLASS_INFO(TEdit, TWinControl)
void TEdit::DescribeClass(rtl::TClassBuilder<TEdit>& c) {
  // The defaults here match the member initialisers in the header; change both together.
  c.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
  c.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  c.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar);
  c.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  c.Property("Text", &TControl::Text, &TControl::SetText);
  c.Property("OnChange", &TEdit::OnChange);
}

TEdit::TEdit(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  auto* w = new QLineEdit();
  w->setMaxLength(std::numeric_limits<int>::max());  // MaxLength 0: no limit
  // With the box as context object, the connection goes when the box is destroyed.
  QObject::connect(w, &QLineEdit::textChanged, w,
                   [this] { SafeCall([this] { WidgetTextChanged(); }); });
  SetWidget(w);
  SetColor(gfx::clWindow);
  SetTabStop(true);
}

TEdit::~TEdit() = default;

void TEdit::WidgetTextChanged() {
  auto* w = qobject_cast<QLineEdit*>(Widget());
  if (w && w->text() != Caption()) SetCaption(w->text());
}

void TEdit::TextChanged() {
  if (auto* w = qobject_cast<QLineEdit*>(Widget()); w && w->text() != Caption()) {
    {
      // Without the block, a text cut by setText would reach WidgetTextChanged and change the
      // caption from inside this call.
      const QSignalBlocker block(w);
      w->setText(Caption());
    }
    // The limit cut the text: the control keeps what the box holds.
    if (w->text() != Caption()) {
      SetCaption(w->text());
      // The SetCaption above brings its own TextChanged, so going on would report the change
      // twice.
      return;
    }
  }
  TWinControl::TextChanged();
  Change();
}

void TEdit::Change() {
  if (!IsLoading()) OnChange(this);
}

void TEdit::SetMaxLength(int value) {
  FMaxLength = std::max(value, 0);
  auto* w = qobject_cast<QLineEdit*>(Widget());
  if (!w) return;
  // QLineEdit's own "no limit" is a large number, not 0.
  w->setMaxLength(FMaxLength > 0 ? FMaxLength : std::numeric_limits<int>::max());
  // Lowering the limit cuts the box's text: with "abcde" and a limit of 3 the caption becomes
  // "abc".
  if (w->text() != Caption()) SetCaption(w->text());
}

void TEdit::SetPasswordChar(QChar value) {
  FPasswordChar = value;
  // The desktop's own mask character stands for any character chosen.
  if (auto* w = qobject_cast<QLineEdit*>(Widget()))
    w->setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TEdit::SetReadOnly(bool value) {
  FReadOnly = value;
  if (auto* w = qobject_cast<QLineEdit*>(Widget())) w->setReadOnly(value);
}

int TEdit::SelStart() const {
  auto* w = qobject_cast<QLineEdit*>(Widget());
  if (!w) return 0;
  // selectionStart() is -1 without a selection, so the cursor position stands in.
  return w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
}

int TEdit::SelLength() const {
  auto* w = qobject_cast<QLineEdit*>(Widget());
  return w ? int(w->selectedText().size()) : 0;
}

String TEdit::SelText() const {
  auto* w = qobject_cast<QLineEdit*>(Widget());
  return w ? w->selectedText() : String();
}

void TEdit::SelectAll() {
  if (auto* w = qobject_cast<QLineEdit*>(Widget())) w->selectAll();
}

void TEdit::ApplyLook() {
  TWinControl::ApplyLook();
  if (QWidget* w = Widget()) detail::ApplyBaseColor(w, Color());
}

// The select-all is queued with the box as context: it runs once this event is done, and is
// dropped if the box is destroyed first.
bool TEdit::HandleEvent(QEvent* event) {
  const bool handled = TWinControl::HandleEvent(event);
  // After the box's own handling of the focus, which may move the cursor.
  if (event->type() == QEvent::FocusIn && FAutoSelect)
    QMetaObject::invokeMethod(
        Widget(), [w = Widget()] { static_cast<QLineEdit*>(w)->selectAll(); },
        Qt::QueuedConnection);
  return handled;
}

}  // namespace ui
