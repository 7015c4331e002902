// The designer's object inspector as the user sessions drive it: rows
// found by name, scrolled to with the wheel, clicked, typed into, and
// values picked from their drop-down lists.
#pragma once

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <optional>

#include "platform/ui/edits.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/window/designerform.h"
#include "tests/app/usersession.h"

namespace apptest {

using rpt::TrptDesignerForm;
using rpt::TrptObjectInspector;

inline TrptObjectInspector* Inspector(TrptDesignerForm* d) {
  return dynamic_cast<TrptObjectInspector*>(d->Inspector);
}

inline int Row(TrptObjectInspector* oi, const char* name) {
  for (int i = 0; i < oi->RowCount(); ++i)
    if (oi->RowName(i) == QLatin1String(name)) return i;
  return -1;
}

// The row brought into the inspector's view with the mouse wheel over the
// grid, as the user scrolls to it.
inline void ScrollTo(TrptObjectInspector* oi, int row) {
  QWidget* grid = oi->PB->Widget();
  const int h = oi->RowHeight();
  for (int turns = 0; turns < 400; ++turns) {
    const int top = oi->Box->VertPosition();
    const int bottom = top + oi->Box->ClientHeight();
    int delta = 0;
    if (row * h < top) delta = 120;
    if ((row + 1) * h > bottom) delta = -120;
    if (delta == 0) return;
    const QPointF at(grid->width() / 2.0, top + oi->Box->ClientHeight() / 2.0);
    QWheelEvent e(at, grid->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &e);
  }
  ADD_FAILURE() << "the inspector never scrolled to row " << row << " (at "
                << oi->Box->VertPosition() << " of " << oi->Box->ClientHeight() << ", grid "
                << grid->height() << ", window " << oi->Height() << ")";
}

// A click on a row's name (it becomes current), or at `dx` into its value
// cell.
inline void ClickRow(TrptObjectInspector* oi, const char* name,
                     std::optional<int> dx = std::nullopt) {
  const int row = Row(oi, name);
  ASSERT_GE(row, 0) << name;
  ScrollTo(oi, row);
  const int y = row * oi->RowHeight() + oi->RowHeight() / 2;
  ClickOn(oi->PB->Widget(), QPoint(dx ? oi->SplitterPos() + *dx : 20, y));
}

// A value typed into a row and Enter.
inline void TypeRow(TrptObjectInspector* oi, const char* name, const QString& text) {
  ClickRow(oi, name);
  QWidget* edit = oi->Edit1->Widget();
  ASSERT_TRUE(edit->isVisible());
  Keys(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
  Keys(edit, Qt::Key_Return);
}

// A row made current and its value list opened (its arrow button).
inline void OpenList(TrptObjectInspector* oi, const char* name) {
  ClickRow(oi, name);
  ASSERT_TRUE(oi->ComboPanel->Visible()) << name;
  ClickOn(oi->ComboBtn->Widget());
}

inline bool ListOpen(TrptDesignerForm* d) {
  TrptObjectInspector* oi = d ? Inspector(d) : nullptr;
  return oi && oi->FPopupLB && oi->FPopupLB->Widget()->isVisible();
}

// The value list closed and the designer's window has the keys again.
inline bool ListClosed(TrptDesignerForm* d) {
  return d && !ListOpen(d) && QApplication::activeWindow() == d->Widget();
}

// The open value list's item clicked, at the list itself: a click at the
// pop-up's window, just shown, does not reach the list on the virtual
// display.
inline void PickFromList(TrptObjectInspector* oi, const char* item) {
  auto* list = qobject_cast<QListWidget*>(oi->FPopupLB->Widget());
  ASSERT_NE(list, nullptr);
  const int index = oi->FPopupLB->Items()->IndexOf(QString::fromLatin1(item));
  ASSERT_GE(index, 0) << item << ": " << oi->FPopupLB->Items()->Text().toStdString();
  list->scrollToItem(list->item(index));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(index)).center());
}

}  // namespace apptest
