// A window's menus as the user sessions drive them: an entry of the menu
// bar clicked, then an item of the menu that drops down, each found by the
// caption its menu item shows in the language in force.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTest>

#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "tests/app/usersession.h"

namespace apptest {

// The caption of the window's menu item of that name, as its menu shows
// it (without the hotkey marker).
inline QString MenuCaption(ui::TCustomForm* form, const char* item) {
  auto* mi = dynamic_cast<ui::TMenuItem*>(form->FindComponent(QString::fromLatin1(item)));
  return mi ? ui::StripHotkey(mi->Caption()) : QString();
}

// The action of `menu` showing the caption of the window's item `item`.
inline QAction* MenuAction(const QList<QAction*>& actions, ui::TCustomForm* form,
                           const char* item) {
  const QString caption = MenuCaption(form, item);
  for (QAction* a : actions)
    if (!caption.isEmpty() && ui::StripHotkey(a->text()) == caption) return a;
  return nullptr;
}

// The menu bar's entry of the window's item `item` clicked: its menu drops
// down.
inline void ClickMenuBar(ui::TCustomForm* form, const char* item) {
  auto* bar = form->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* entry = MenuAction(bar->actions(), form, item);
  ASSERT_NE(entry, nullptr) << item << " (" << MenuCaption(form, item).toStdString() << ")";
  ClickOn(bar, bar->actionGeometry(entry).center());
}

// The menu open on the screen, the innermost of several.
inline QMenu* OpenMenu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu && menu->isVisible() ? menu : nullptr;
}

// The open menu shows the window's item `item`.
inline bool MenuShows(ui::TCustomForm* form, const char* item) {
  QMenu* menu = OpenMenu();
  return menu && MenuAction(menu->actions(), form, item);
}

// The window's item `item` clicked in the open menu (an item with items
// of its own opens them).
inline void ClickMenuItem(ui::TCustomForm* form, const char* item) {
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr) << item;
  QAction* action = MenuAction(menu->actions(), form, item);
  ASSERT_NE(action, nullptr) << item << " (" << MenuCaption(form, item).toStdString() << ")";
  QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    menu->actionGeometry(action).center());
}

}  // namespace apptest
