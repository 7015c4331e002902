// Driving the text editors' modal windows from a test: the action runs
// once a visible window of the class is up (checked every 20 ms; after ten
// seconds the test fails and the window is cancelled), and a window's
// picture is saved into the build folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace texteditortest {

template <class F>
void WhenShown(std::function<void(F*)> act) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    F* found = nullptr;
    for (int i = 0; ui::Screen && i < ui::Screen->FormCount() && !found; ++i)
      if (auto* f = dynamic_cast<F*>(ui::Screen->Forms(i)); f && f->Visible()) found = f;
    if (found) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      act(found);
      return;
    }
    if (clock->elapsed() > 10000) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      ADD_FAILURE() << "the window did not show";
    }
  });
  timer->start(20);
}

// Saves the window's picture as `name` in the test's working folder (the
// build folder).
inline void SavePicture(ui::TWinControl* window, const QString& name) {
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(window->Widget()->grab().save(QStringLiteral("pictures/") + name));
}

}  // namespace texteditortest
