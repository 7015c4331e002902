// The progress window: the bar and message as Execute, Tick and the
// setters leave them, Cancel pressed with a real click stopping long work,
// the window it disables while it works, and its picture.
#include "report/widgets/progress.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/stdctrls.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

// Builds a fresh progress window for each test, starts it with Execute and checks what Tick,
// SetPosition, SetMessage, Cancel and Hide leave in its bar, message and flags. Long work and the
// window talk through Terminated: the work asks it between pages, and a Cancel handled in the
// event loop sets it. The application is made during static initialization, since Qt allows no
// QWidget before a QApplication exists.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

struct Progress : ::testing::Test {
  void SetUp() override { P.reset(new TrptProgress(nullptr)); }
  QPushButton* Cancel() const { return qobject_cast<QPushButton*>(P->CancelB->Widget()); }
  std::unique_ptr<TrptProgress, ui::TFormDeleter> P;
};

TEST_F(Progress, TicksStopAtTheEndOfTheBar) {
  P->Execute(10, QStringLiteral("Preparing page 1"), true, true);
  EXPECT_TRUE(P->Visible());
  EXPECT_EQ(P->Bar->Max(), 10);
  // Eleven ticks against a maximum of 10: the eleventh must leave both the window's count and the
  // bar at 10.
  for (int i = 0; i < 11; ++i) P->Tick();
  EXPECT_EQ(P->Position(), 10);
  EXPECT_EQ(P->Bar->Position(), 10);
  P->Reset();
  EXPECT_EQ(P->Position(), 0);
  EXPECT_EQ(P->LMessage->Caption(), QStringLiteral("Preparing page 1"));
  EXPECT_EQ(P->LMessage->Top(), 15);
  EXPECT_EQ(P->CancelB->Caption(), QStringLiteral("Cancel"));
}

TEST_F(Progress, WithoutTheBarTheMessageSitsInTheMiddle) {
  P->Execute(5, QStringLiteral("Exporting page 3"), false, false);
  EXPECT_FALSE(P->Bar->Visible());
  EXPECT_FALSE(P->CancelB->Visible());
  EXPECT_EQ(P->LMessage->Top(), 35);
  EXPECT_EQ(P->LMessage->Widget()->accessibleName(), QStringLiteral("Exporting page 3"));
}

TEST_F(Progress, CancelStopsLongWorkAndStaysUntilTheNextExecute) {
  P->Execute(1000, QStringLiteral("Printing page 1"), true, true);
  // The user presses Cancel while the work runs.
  QTimer::singleShot(30, Cancel(), [this] { QTest::mouseClick(Cancel(), Qt::LeftButton); });
  int done = 0;
  // qWait runs the event loop, which lets the 30 ms timer fire and the click reach Cancel. A
  // thousand waits of at least 1 ms leave ample time for that before the pages run out.
  for (int page = 1; page <= 1000 && !P->Terminated(); ++page) {
    QTest::qWait(1);  // a page's work
    P->SetMessage(QStringLiteral("Printing page %1").arg(page));
    P->SetPosition(page);
    done = page;
  }
  EXPECT_TRUE(P->Terminated());
  EXPECT_LT(done, 1000);
  EXPECT_FALSE(P->Visible());
  P->Execute(10, QStringLiteral("again"), true, true);
  EXPECT_FALSE(P->Terminated());
  // Escape is Cancel too.
  QTest::keyClick(P->Widget(), Qt::Key_Escape);
  EXPECT_TRUE(P->Terminated());
}

TEST_F(Progress, TheActiveWindowWaitsWhileItWorks) {
  // The fixture's own window goes first, so that main is the active form when the next progress
  // window is built. That window disables main in its constructor, before Execute, and Hide
  // enables it again.
  P.reset();
  std::unique_ptr<ui::TForm, ui::TFormDeleter> main(new ui::TForm(nullptr));
  main->SetBounds(50, 50, 400, 300);
  main->Show();
  main->Widget()->activateWindow();
  QApplication::setActiveWindow(main->Widget());
  ASSERT_EQ(ui::Screen->ActiveForm(), main.get());
  P.reset(new TrptProgress(nullptr));
  EXPECT_FALSE(main->Enabled());
  P->Execute(3, QStringLiteral("Preparing page 1"), true, true);
  P->Hide();
  EXPECT_TRUE(main->Enabled());
}

TEST_F(Progress, PressAnywhereDragsTheWindow) {
  P->Execute(10, QStringLiteral("Preparing page 2"), true, true);
  P->SetPosition(4);
  const int left = P->Left(), top = P->Top();
  QWidget* panel = P->Panel1->Widget();
  QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
  // Built by hand so that it states the left button as held: a move has no button of its own, only
  // the set of buttons that are down.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), panel->mapToGlobal(QPointF(40, 25)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &move);
  QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(40, 25));
  // The window follows the pointer's way from the press: 40 - 10 = 30 across and 25 - 10 = 15
  // down.
  EXPECT_EQ(P->Left(), left + 30);
  EXPECT_EQ(P->Top(), top + 15);
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(P->Widget()->grab().save(QStringLiteral("pictures/report_progress.png")));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Cancel());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Cancel"));
}

}  // namespace
