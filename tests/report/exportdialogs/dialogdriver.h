// Driving an open export options window as a user does: controls found by
// name in the modal window, buttons clicked, text typed, tabs chosen, and a
// picture of the window saved for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

namespace rpt::dialogdriver {

// The open options window's control of that name.
template <class W>
W* Find(const char* name) {
  QWidget* window = QApplication::activeModalWidget();
  W* widget = !window ? nullptr
              : window->objectName() == QLatin1String(name)
                  ? qobject_cast<W*>(window)
                  : window->findChild<W*>(QLatin1String(name));
  EXPECT_TRUE(widget) << name;
  return widget;
}

// Clicks on the button's box or its text's start (a check box answers only
// there), at a point that moves a little each time: two clicks at the same
// spot in quick succession would make a double click.
inline void Click(const char* name) {
  static int n = 0;
  QAbstractButton* button = Find<QAbstractButton>(name);
  const QPoint at(std::min(button->width() / 2, 10) + (++n % 2 ? -1 : 1), button->height() / 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

inline void Type(const char* name, const QString& text) {
  QLineEdit* edit = Find<QLineEdit>(name);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Clicks the tab of the page control's page `index`.
inline void ShowTab(int index) {
  QTabBar* bar = Find<QTabWidget>("PageControl1")->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Saves a picture of the open window as pictures/<file>.
inline void SavePicture(const char* window, const char* file) {
  QDir().mkpath(QStringLiteral("pictures"));
  Find<QWidget>(window)->grab().save(QStringLiteral("pictures/") + QLatin1String(file));
}

}  // namespace rpt::dialogdriver
