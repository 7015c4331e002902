// Steps on the designer's controls that the user sessions of the design
// surface share: the object palette's button of a class, text typed into an
// editable box as the keyboard delivers it and an item picked from a box's
// open list.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include "platform/ui/combobox.h"
#include "platform/ui/toolbar.h"
#include "report/designer/window/designerform.h"
#include "report/model/registries.h"
#include "tests/app/usersession.h"

namespace apptest {

// The object palette's button that inserts objects of `cls`, or none.
inline ui::TToolButton* PaletteButton(rpt::TrptDesignerForm* d, const rtl::TClassInfo* cls) {
  const rpt::TrptObjectCollection& reg = rpt::GetObjectRegistry();
  for (int i = 0; i < d->ObjectsTB1->ButtonCount(); ++i) {
    ui::TToolButton* b = d->ObjectsTB1->Buttons(i);
    if (b->Visible() && b->Tag() >= 0 && b->Tag() < reg.Count() &&
        reg.GetObjectItem(int(b->Tag()))->ClassRef == cls)
      return b;
  }
  return nullptr;
}

// Text typed into an editable box the way the display delivers it: a click
// into its edit (which takes the focus), the keys to that edit (what it
// leaves goes on to the box), all of its text replaced, then Enter.
inline void TypeInto(ui::TComboBox* box, const QString& text) {
  auto* combo = qobject_cast<QComboBox*>(box->Widget());
  ASSERT_NE(combo, nullptr);
  QLineEdit* edit = combo->lineEdit();
  ASSERT_NE(edit, nullptr);
  ClickOn(edit);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

// The open list's item showing `text` clicked.
inline void PickFromCombo(ui::TComboBox* box, const QString& text) {
  auto* combo = qobject_cast<QComboBox*>(box->Widget());
  ASSERT_NE(combo, nullptr);
  const int index = combo->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  QAbstractItemView* view = combo->view();
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  // The item's row, in the middle of the list's width (the item may be
  // wider than the list of a narrow box).
  ClickOn(view->viewport(),
          QPoint(view->viewport()->width() / 2, view->visualRect(item).center().y()));
}

}  // namespace apptest
