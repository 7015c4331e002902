// Serving only the input that stops long work: a button's press and Escape
// get through, other input is dropped, and paints and timers wait for the
// windows to be served in full. A report whose one huge text is being laid
// out stops within a second of a press of the progress window's Cancel.
#include "report/widgets/stopinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "report/widgets/progress.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// Counts the events of some types that reach an object.
class TCounter : public QObject {
 public:
  explicit TCounter(QObject* watched) { watched->installEventFilter(this); }
  int Paints = 0, Keys = 0, Escapes = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    if (event->type() == QEvent::KeyPress) {
      ++Keys;
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) ++Escapes;
    }
    return false;
  }
};

// A press and release of the left button in the middle of `widget`, as the
// window system hands them over.
void PostClick(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(at);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        widget, new QMouseEvent(type, at, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
}

void PostKey(QWidget* widget, Qt::Key key, const QString& text = QString()) {
  QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
}

TEST(StopInput, OnlyAButtonsPressAndEscapeGetThroughAndPaintsAndTimersWait) {
  QWidget window;
  window.resize(300, 100);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
  cancel->setGeometry(10, 10, 100, 30);
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(10, 50, 200, 30);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  edit->setFocus();
  QTest::qWait(20);
  bool clicked = false;
  QObject::connect(cancel, &QPushButton::clicked, [&] { clicked = true; });
  TCounter counter(edit);
  bool timed = false;
  // Due before the serving below (a timer of 0 ms would be a queued call,
  // which is not held back).
  QTimer::singleShot(1, [&] { timed = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));

  PostClick(cancel);
  PostClick(edit);
  PostKey(edit, Qt::Key_A, QStringLiteral("a"));
  PostKey(edit, Qt::Key_Escape);
  edit->setText(QStringLiteral("shown later"));  // asks for a paint
  rptServeStopInputOnly();

  EXPECT_TRUE(clicked) << "the button's press got through";
  EXPECT_EQ(counter.Keys, 1) << "only Escape got through";
  EXPECT_EQ(counter.Escapes, 1);
  EXPECT_EQ(edit->text(), QStringLiteral("shown later")) << "the typed key was dropped";
  EXPECT_EQ(counter.Paints, 0) << "paints wait";
  EXPECT_FALSE(timed) << "timers wait";

  // Served in full, the window paints what changed and the timer fires.
  for (int i = 0; i < 50 && (!timed || counter.Paints == 0); ++i) QTest::qWait(10);
  EXPECT_TRUE(timed);
  EXPECT_GT(counter.Paints, 0);
}

// The progress window's Cancel pressed while one huge text is laid out
// (where the windows may not be served in full) stops the run within a
// second; the report runs again afterwards.
TEST(StopInput, CancelPressedDuringOneHugeTextsLayoutStopsTheRunWithinASecond) {
  rptStartLibrary();
  rptInstallProgressWindow();
  TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  report.SetShowProgress(true);
  auto* page = new TrptReportPage(&report);
  page->CreateUniqueName();
  page->SetPaperSize(9);
  auto* data = new TrptMasterData(page);
  data->CreateUniqueName();
  data->SetBounds(0, 20, 700, 20);
  data->SetRowCount(1);
  data->Stretched = true;
  data->AllowSplit = true;
  auto* memo = new TrptMemoView(data);
  memo->SetName(QStringLiteral("Cell"));
  memo->SetBounds(0, 0, 600, 18);
  memo->SetStretchMode(smActualHeight);
  memo->SetText(QStringLiteral("grain moisture ").repeated(400000));

  std::atomic<bool> laying{false};
  report.OnBeforePrint = [&](TrptComponent* c) {
    if (c == memo) laying = true;
  };
  using Clock = std::chrono::steady_clock;
  std::atomic<Clock::rep> pressedAt{0};
  bool found = false;
  std::thread user([&] {
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(2);
    while (!laying && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The user presses the progress window's Cancel now: the press is
    // posted as soon as the windows take any input.
    pressedAt = Clock::now().time_since_epoch().count();
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            for (QPushButton* b : w->findChildren<QPushButton*>())
              if (b->isVisible() && b->text() == QStringLiteral("Cancel")) {
                found = true;
                PostClick(b);
                return;
              }
          }
        },
        Qt::QueuedConnection);
  });
  const bool prepared = report.PrepareReport();
  const Clock::time_point ended = Clock::now();
  user.join();
  ASSERT_TRUE(laying.load());
  ASSERT_TRUE(found) << "no Cancel button was shown";
  EXPECT_FALSE(prepared) << "the layout ended before Cancel was seen";
  const Clock::time_point pressed{Clock::duration(pressedAt.load())};
  EXPECT_LT(std::chrono::duration<double>(ended - pressed).count(), 1.0);

  // The run reloaded the template: its objects are new.
  report.OnBeforePrint = nullptr;
  auto* cell = dynamic_cast<TrptMemoView*>(report.FindObject(QStringLiteral("Cell")));
  ASSERT_NE(cell, nullptr);
  cell->SetText(QStringLiteral("a short text"));
  EXPECT_TRUE(report.PrepareReport()) << report.Errors().Text().toStdString();
}

}  // namespace
