/*
 * Presents the code editor to Qt's accessibility layer as one editable text. The editor's address
 * is kept in a property of its widget; the factory reads it when Qt asks for an interface and
 * builds an adapter around that editor. The adapter stores no text or caret of its own: queries
 * read the editor afresh and translate between (column, line) positions and plain offsets. The
 * notify functions work on the same widget and do nothing while accessibility is inactive.
 */
#include "report/designer/codeeditor/syntaxmemoaccess.h"

#include <QAccessibleWidget>
#include <QWidget>

#include "platform/rtl/stringlist.h"
#include "platform/ui/accessible.h"
#include "report/designer/codeeditor/memotext.h"
#include "report/designer/codeeditor/syntaxmemo.h"

namespace rpt {

namespace {

const char* const kMemoProperty = "korviSyntaxMemo";

// Offsets count the characters of the lines joined with single line feeds.
class TSyntaxMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  // The editor is borrowed, not owned, so it must outlive the use of this interface.
  TSyntaxMemoAccessible(QWidget* w, TrptSyntaxMemo* memo)
      : QAccessibleWidget(w, QAccessible::EditableText), M(memo) {}

  // Readers reach the text methods through this cast; rptMakeSyntaxMemoAccessible also tells this
  // adapter from a plain one by it.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Whole();
    if (t == QAccessible::Name) {
      const QString name = QAccessibleWidget::text(t);
      return name.isEmpty() ? M->Name() : name;
    }
    return QAccessibleWidget::text(t);
  }

  // Text interface.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // There is at most one selection, so only index 0 has a range. The ends are sorted afterwards
    // because a selection made backwards has its start behind its end.
    if (index != 0 || !M->HasSelection()) return;
    const int a = OffsetOf(M->SelStart()), b = OffsetOf(M->SelEnd());
    *start = std::min(a, b);
    *end = std::max(a, b);
  }
  int selectionCount() const override { return M->HasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { M->SelectRange(QPoint(0, 0), QPoint(0, 0)); }
  void setSelection(int, int start, int end) override { M->SelectRange(PosOf(start), PosOf(end)); }
  int cursorPosition() const override { return OffsetOf(M->GetPos()); }
  void setCursorPosition(int position) override {
    const QPoint p = PosOf(position);
    M->SetPos(p.x(), p.y());
  }
  QString text(int startOffset, int endOffset) const override {
    return Whole().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(Whole().size()); }
  // Positions are 1-based while the view offset counts hidden cells, hence the -1. With a gutter
  // of 30, cells 8 wide and no scrolling, column 3 starts at 30 + 2 * 8 = 46. A character scrolled
  // out of view gets a rectangle outside the visible text.
  QRect characterRect(int offset) const override {
    const QPoint p = PosOf(offset);
    const QPoint topLeft(M->GutterWidth() + (p.x() - M->Offset().x() - 1) * M->CharWidth(),
                         (p.y() - M->Offset().y() - 1) * M->CharHeight());
    return QRect(widget()->mapToGlobal(topLeft), QSize(M->CharWidth(), M->CharHeight()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = widget()->mapFromGlobal(point);
    // The cell size starts at 0, and the divisions below need it to be set.
    if (M->CharWidth() == 0 || M->CharHeight() == 0) return -1;
    const int x = (local.x() - M->GutterWidth()) / M->CharWidth() + M->Offset().x() + 1;
    const int y = local.y() / M->CharHeight() + M->Offset().y() + 1;
    // A point in the gutter can give a column below 1, which is raised here; OffsetOf limits the
    // line itself.
    return OffsetOf(QPoint(std::max(x, 1), y));
  }
  // Scrolling is done by moving the caret, since SetPos brings it into view; the caret therefore
  // does not stay where it was.
  void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return QString();
  }

 private:
  QString Whole() const { return M->Lines()->ToStringList().join(u'\n'); }
  // The offset of a position, its column pulled back to its line's end.
  int OffsetOf(QPoint p) const {
    const rtl::TStrings& lines = *M->Lines();
    // The clamp needs at least one line, which the editor guarantees.
    const int y = std::clamp(p.y(), 1, lines.Count());
    int offset = 0;
    for (int i = 0; i < y - 1; ++i) offset += int(lines.Get(i).size()) + 1;
    return offset + std::min(p.x() - 1, int(lines.Get(y - 1).size()));
  }
  QPoint PosOf(int offset) const {
    const rtl::TStrings& lines = *M->Lines();
    for (int i = 0; i < lines.Count(); ++i) {
      const int length = int(lines.Get(i).size());
      // An offset equal to the length stays on this line, as the place after its last character.
      // With "ab" and "cde", offset 4 exceeds 2, becomes 4 - 3 = 1 and yields (2, 2). Offsets past
      // the text end on the last line's end, negative ones at (1, 1).
      if (offset <= length || i == lines.Count() - 1)
        return QPoint(std::clamp(offset, 0, length) + 1, i + 1);
      offset -= length + 1;
    }
    return QPoint(1, 1);
  }
  TrptSyntaxMemo* M;
};

// Returning null for a widget without the property leaves it to Qt's other factories.
QAccessibleInterface* MemoFactory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  const QVariant memo = w->property(kMemoProperty);
  if (!memo.isValid()) return nullptr;
  return new TSyntaxMemoAccessible(w, reinterpret_cast<TrptSyntaxMemo*>(memo.value<quintptr>()));
}

}  // namespace

void rptMakeSyntaxMemoAccessible(TrptSyntaxMemo* memo) {
  // One factory serves all editors, because each widget carries its own editor's address; the
  // static makes the installation happen once.
  static const bool installed = [] {
    QAccessible::installFactory(MemoFactory);
    return true;
  }();
  (void)installed;
  QWidget* w = memo->Widget();
  if (!w) return;
  ui::ClearAccessibleRole(w);
  // This must precede the query below, which may call the factory, and the factory recognises the
  // widget only by this property.
  w->setProperty(kMemoProperty, quintptr(memo));
  // An interface made for the widget before is forgotten.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(w);
  // Only an interface without text support is dropped. The query may just have created the right
  // one, and that one stays.
  if (made && !made->textInterface())
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void rptNotifySyntaxMemoText(TrptSyntaxMemo* memo) {
  QWidget* w = memo->Widget();
  // Checked first so that the whole text is not joined on each change when nobody listens.
  if (!w || !QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(w, memo->Lines()->ToStringList().join(u'\n'));
  QAccessible::updateAccessibility(&event);
}

void rptNotifySyntaxMemoCaret(TrptSyntaxMemo* memo) {
  QWidget* w = memo->Widget();
  if (!w || !QAccessible::isActive()) return;
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a || !a->textInterface()) return;
  QAccessibleTextCursorEvent event(w, a->textInterface()->cursorPosition());
  QAccessible::updateAccessibility(&event);
}

}  // namespace rpt
