/*
 * Shows a multi-line edit box over a QPlainTextEdit and keeps the control's caption and the box's
 * text equal. Typing runs WidgetTextChanged, which writes the caption; a caption set in code runs
 * TextChanged, which writes the box. Both compare the two texts first, which ends the round trip.
 * The line list stores nothing and works on the memo's text at each call. Setters with a Qt
 * counterpart keep the value in a field and pass it on when there is a box.
 */
#include "platform/ui/memo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/qtglue.h"

namespace ui {

namespace {

// Null when there is no widget or it is of another class, so callers test the result.
QPlainTextEdit* PlainTextEdit(const TControl* c) {
  return qobject_cast<QPlainTextEdit*>(c->Widget());
}

// The memo's lines: the text split at line breaks, read from and written
// back into the memo's text.
class TMemoStrings : public rtl::TStrings {
 public:
  explicit TMemoStrings(TMemo* memo) : FMemo(memo) {}
  // Splits the whole text at each call, as Get does, so a loop over the lines repeats that work at
  // every step.
  int Count() const override { return int(Split().size()); }
  String Get(int index) const override {
    const QStringList lines = Split();
    if (index < 0 || index >= lines.size()) Error(index);
    return lines.at(index);
  }
  void Put(int index, const String& s) override {
    QStringList lines = Split();
    if (index < 0 || index >= lines.size()) Error(index);
    lines[index] = s;
    Join(lines);
  }
  void Insert(int index, const String& s) override {
    QStringList lines = Split();
    // An index equal to the count is allowed here and appends; in an empty memo 0 is the one valid
    // index.
    if (index < 0 || index > lines.size()) Error(index);
    lines.insert(index, s);
    Join(lines);
  }
  void Delete(int index) override {
    QStringList lines = Split();
    if (index < 0 || index >= lines.size()) Error(index);
    lines.removeAt(index);
    Join(lines);
  }
  void Clear() override { FMemo->SetText(String()); }

 private:
  // An empty text has no lines; a final line break ends the last line.
  QStringList Split() const {
    String text = FMemo->Text();
    // The pair goes first: replacing single returns before it would turn "a\r\nb" into "a\n\nb",
    // three lines instead of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), '\n');
    if (text.isEmpty()) return {};
    // One break at most is cut, so "a\n\n" gives "a" and an empty line.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
  }
  void Join(const QStringList& lines) { FMemo->SetText(lines.join(QLatin1Char('\n'))); }
  TMemo* FMemo;
};

}  // namespace

RTL_CLASS_INFO(TMemo, TWinControl)
void TMemo::DescribeClass(rtl::TClassBuilder<TMemo>& c) {
  // The defaults below equal the field initialisers in the class; change both together.
  c.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment).Default(taLeftJustify);
  c.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  c.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  c.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  c.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  c.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  c.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
  c.Property("OnChange", &TMemo::OnChange);
}

TMemo::TMemo(rtl::TComponent* owner)
    : TWinControl(owner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetBounds(0, 0, 185, 89);
  auto* w = new QPlainTextEdit();
  w->setTabChangesFocus(true);
  // The box is also the connection's context, so the handler goes away with it.
  QObject::connect(w, &QPlainTextEdit::textChanged, w,
                   [this] { SafeCall([this] { WidgetTextChanged(); }); });
  SetWidget(w);
  SetColor(gfx::clWindow);
  SetTabStop(true);
  // Needs the widget set above: it replaces Qt's own policy, which shows bars as needed.
  SetScrollBars(ssNone);
}

TMemo::~TMemo() = default;

void TMemo::WidgetTextChanged() {
  QPlainTextEdit* w = PlainTextEdit(this);
  if (w && w->toPlainText() != Caption()) SetCaption(w->toPlainText());
}

void TMemo::TextChanged() {
  if (QPlainTextEdit* w = PlainTextEdit(this); w && w->toPlainText() != Caption()) {
    // Without the block, setPlainText would run WidgetTextChanged in the middle of this change.
    const QSignalBlocker block(w);
    w->setPlainText(Caption());
    SetAlignment(FAlignment);
  }
  TWinControl::TextChanged();
  if (!IsLoading()) OnChange(this);
}

// Stops the user's edits only; text set in code still gets in.
void TMemo::SetReadOnly(bool value) {
  FReadOnly = value;
  if (QPlainTextEdit* w = PlainTextEdit(this)) w->setReadOnly(value);
}

void TMemo::SetWordWrap(bool value) {
  FWordWrap = value;
  if (QPlainTextEdit* w = PlainTextEdit(this))
    w->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  QPlainTextEdit* w = PlainTextEdit(this);
  if (!w) return;
  const bool h = value == ssHorizontal || value == ssBoth;
  const bool v = value == ssVertical || value == ssBoth;
  w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWantTabs(bool value) {
  FWantTabs = value;
  // Inverted, because Qt's setting says that Tab leaves the box.
  if (QPlainTextEdit* w = PlainTextEdit(this)) w->setTabChangesFocus(!value);
}

void TMemo::SetAlignment(TAlignment value) {
  FAlignment = value;
  QPlainTextEdit* w = PlainTextEdit(this);
  if (!w) return;
  const Qt::Alignment a = value == taRightJustify ? Qt::AlignRight
                          : value == taCenter     ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
  // Starting from the present option keeps its other settings, such as the wrap mode.
  QTextOption option = w->document()->defaultTextOption();
  option.setAlignment(a);
  w->document()->setDefaultTextOption(option);
}

void TMemo::SelectAll() {
  if (QPlainTextEdit* w = PlainTextEdit(this)) w->selectAll();
}

String TMemo::SelText() const {
  QPlainTextEdit* w = PlainTextEdit(this);
  if (!w) return String();
  // The selection keeps its line breaks as the memo's text has them.
  return w->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TMemo::SetSelText(const String& value) {
  QPlainTextEdit* w = PlainTextEdit(this);
  if (!w) return;
  QString text = value;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // The caption is not touched here; it follows through the box's textChanged signal.
  w->textCursor().insertText(text);
}

int TMemo::SelStart() const {
  QPlainTextEdit* w = PlainTextEdit(this);
  return w ? w->textCursor().selectionStart() : 0;
}

void TMemo::SetSelStart(int value) {
  QPlainTextEdit* w = PlainTextEdit(this);
  if (!w) return;
  QTextCursor cursor = w->textCursor();
  // The count includes the closing paragraph mark: "abc" counts 4, so the last position is 3.
  // Moving the cursor this way also drops the selection.
  cursor.setPosition(std::clamp(value, 0, int(w->document()->characterCount()) - 1));
  // textCursor gave a copy, so the move shows only once it is set back.
  w->setTextCursor(cursor);
}

void TMemo::ApplyLook() {
  TWinControl::ApplyLook();
  if (QWidget* w = Widget()) detail::ApplyBaseColor(w, Color());
}

void TMemo::UpdateAccessibleName() {
  if (QWidget* w = Widget()) {
    w->setAccessibleName(!Hint().isEmpty() ? Hint() : Name());
    w->setAccessibleDescription(Hint());
  }
}

bool TMemo::HandleEvent(QEvent* event) {
  // Enter goes to the form when the memo does not want it.
  if (event->type() == QEvent::KeyPress && !FWantReturns) {
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
      if (TCustomForm* form = ParentForm(); form && form->Widget())
        QCoreApplication::sendEvent(form->Widget(), event);
      // Returned even when there is no form, so an unwanted Enter never reaches the base handling.
      return true;
    }
  }
  return TWinControl::HandleEvent(event);
}

}  // namespace ui
