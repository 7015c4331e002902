// A user asks for the report and finds every control of the preview's tool
// bar inside the window, none over another, and Close where a click
// reaches it. The session runs on a display without a window manager (the
// window stays where and as large as the program made it) and, with
// KORVI_WINDOW_MANAGER set, under one; each run keeps a picture of the
// window as the display shows it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWindow>
#include <vector>

#include "platform/ui/toolbar.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;

using UserSeesThePreviewToolBar = UserSession;

struct TShownControl {
  QString Name;
  QRect Place;  // in the window
};

// The tool bar's controls the user sees, where they lie in the window.
std::vector<TShownControl> ShownControls(rpt::TrptPreviewForm* preview) {
  std::vector<TShownControl> shown;
  QWidget* window = preview->Widget();
  for (int i = 0; i < preview->ToolBar->ControlCount(); ++i) {
    ui::TControl* c = preview->ToolBar->Controls(i);
    auto* button = dynamic_cast<ui::TToolButton*>(c);
    if (!c->Showing() || (button && button->IsSeparator())) continue;
    QWidget* w = c->Widget();
    shown.push_back({c->Name(), QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
  }
  return shown;
}

// The window as the display shows it, with the window manager's frame
// where there is one.
QImage OnTheDisplay(QWidget* window) {
  QScreen* screen = window->screen();
  const QRect frame = window->frameGeometry();
  QImage image =
      screen ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage()
             : QImage();
  return image.isNull() ? window->grab().toImage() : image;
}

TEST_F(UserSeesThePreviewToolBar, EveryControlInsideTheWindowAndCloseTakesAClick) {
  const bool managed = !qEnvironmentVariableIsEmpty("KORVI_WINDOW_MANAGER");
  if (managed && !WindowManagerProblem().isEmpty())
    GTEST_SKIP() << WindowManagerProblem().toStdString();
  std::vector<TShownControl> shown;
  QRect window, screen;
  int rows = 0;

  std::vector<UserStep> session = ToTheReport(2);
  AppendSteps(
      session,
      {
          {"the preview",
           [] {
             rpt::TrptPreviewForm* p = ReadyPreview();
             return p && p->Widget()->windowHandle() && p->Widget()->windowHandle()->isExposed();
           },
           [&] {
             rpt::TrptPreviewForm* p = ReadyPreview();
             QWidget* w = p->Widget();
             shown = ShownControls(p);
             window = w->rect();
             screen = w->screen()->availableGeometry();
             // A control left of the one before it begins a row.
             rows = 1;
             for (size_t i = 1; i < shown.size(); ++i)
               if (shown[i].Place.left() < shown[i - 1].Place.left()) ++rows;
             OnTheDisplay(w).save(managed
                                      ? QStringLiteral("pictures/app_preview_window_managed.png")
                                      : QStringLiteral("pictures/app_preview_window_bare.png"));
             ClickOn(p->CancelB->Widget());
           }},
          {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
           [] { Main()->Widget()->close(); }},
      });
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  ASSERT_GT(shown.size(), 10u);
  EXPECT_EQ(shown.back().Name, QStringLiteral("CancelB"));
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(window.contains(shown[i].Place))
        << shown[i].Name.toStdString() << " lies past the window's edge";
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i].Place.intersects(shown[j].Place))
          << shown[i].Name.toStdString() << " over " << shown[j].Name.toStdString();
  }
  // On a screen with room for it, the window opens wide enough for one row.
  if (screen.width() >= 1200) {
    EXPECT_EQ(rows, 1);
  }
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
