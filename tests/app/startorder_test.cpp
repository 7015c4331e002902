// The order of the start: the main window is painted first, greyed and
// saying that the database is being opened, and opens it after; presses
// made before it is open (at the first paint, and between the attach and
// the grids' filling) are refused, none reaches a command, and once the
// start-up has run through the same press works. Repeated, so that an
// order that holds only now and then fails.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>
#include <functional>

#include "tests/app/mainwindow.h"

namespace {

// Runs `then` at the first paint of a control of `window`, before the
// paint.
class AtFirstPaint : public QObject {
 public:
  AtFirstPaint(QWidget* window, std::function<void()> then)
      : FWindow(window), FThen(std::move(then)) {
    qApp->installEventFilter(this);
  }
  ~AtFirstPaint() override { qApp->removeEventFilter(this); }
  bool Seen = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (Seen || event->type() != QEvent::Paint || !object->isWidgetType() ||
        static_cast<QWidget*>(object)->window() != FWindow)
      return false;
    Seen = true;
    FThen();
    return false;
  }

 private:
  QWidget* FWindow;
  std::function<void()> FThen;
};

class StartOrder : public apptest::MainWindow {
 protected:
  // A press on "Mark results by date", which runs a stored procedure of the
  // database: on a database not open it would fail with an error box.
  void PressSelectDate() { QTest::mouseClick(form->btnSelectDate->Widget(), Qt::LeftButton); }
};

TEST_F(StartOrder, PaintsBeforeTheDatabaseOpensAndRefusesPressesUntilItIsOpen) {
  const QString loading = QString::fromUtf8(TVudeZezADIzor::OpeningDatabaseText);
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    apptest::Errors().clear();
    form.reset(new TVudeZezADIzor(apptest::App()));
    const QString caption = form->Caption();
    struct {
      bool Attached = true, Started = true, Enabled = true, Captioned = false;
    } atPaint;
    int attachPresses = 0;
    AtFirstPaint paint(form->Widget(), [&] {
      atPaint.Attached = form->FDConnection1->Connected();
      atPaint.Started = form->StartedUp();
      atPaint.Enabled = form->Widget()->isEnabled();
      atPaint.Captioned = form->Caption().contains(loading);
      PressSelectDate();
    });
    // Attached, the grids not yet filled: still refused.
    form->FDConnection1->AfterConnect = [&](rtl::TObject*) {
      if (form->StartedUp()) return;
      ++attachPresses;
      PressSelectDate();
    };
    form->Show();
    QElapsedTimer clock;
    clock.start();
    while (!form->StartedUp() && clock.elapsed() < 120000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(form->StartedUp());
    EXPECT_TRUE(paint.Seen);
    EXPECT_FALSE(atPaint.Attached);
    EXPECT_FALSE(atPaint.Started);
    EXPECT_FALSE(atPaint.Enabled);
    EXPECT_TRUE(atPaint.Captioned);
    EXPECT_EQ(attachPresses, 1);
    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
    // Open, under its own caption, taking input: the same press runs.
    EXPECT_TRUE(form->DatabaseReady());
    EXPECT_TRUE(form->Widget()->isEnabled());
    EXPECT_EQ(form->Caption(), caption);
    EXPECT_NE(form->Widget()->focusWidget(), nullptr);
    form->FDConnection1->AfterConnect = nullptr;
    PressSelectDate();
    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  }
}

// A window freed right after it was shown, before its start-up ran: nothing
// of the start-up runs later on the window that is gone.
TEST_F(StartOrder, AWindowFreedBeforeItsStartUpLeavesNothingBehind) {
  for (int run = 0; run < 4; ++run) {
    form.reset(new TVudeZezADIzor(apptest::App()));
    form->Show();
    form.reset();
    for (int i = 0; i < 5; ++i) apptest::App()->ProcessMessages();
  }
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
