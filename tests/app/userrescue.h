// What a session does when one of its steps never comes: says so at once
// (a stalled program may be ended by the test's time limit before the
// session reports), and answers "No" to the designer's question whether to
// save the changes, so the rescue's closing of windows ends the program
// instead of being held by the question over and over.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "tests/app/usersteps.h"

namespace apptest {

inline void RescueWithoutSaving(const UserSteps& steps) {
  static bool told = false;
  if (!told) {
    told = true;
    std::fprintf(stderr, "%s after %zu steps; closing the windows\n",
                 steps.Failure().toLocal8Bit().constData(), steps.Done());
  }
  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
    if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
}

}  // namespace apptest
