// The preview window while its report prepares 10,000 rows: the first
// pages show as they are prepared, Cancel stops the run at once,
// and closing the window stops the run before the window goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/engine/engine.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/progresswindow.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/preview/pagesettings.h"
#include "report/preview/preview.h"
#include "report/preview/previewform.h"
#include "report/preview/workspace.h"
#include "report/widgets/progress.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/enginetesting.h"
#include "tests/report/preview/previewfixture.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

constexpr int kRows = 10000;
// Only keeps a run that never gets where it waits from hanging.
constexpr int kLongestWait = 60000;

class PreviewRunTest : public testsupport::EngineTest {
 protected:
  static void SetUpTestSuite() {
    EngineTest::SetUpTestSuite();
    previewtest::UseProgramPictures();
    // The window under test, of the library with windows these tests do not
    // link.
    rptInstallPreviewWindow();
  }
  void SetUp() override {
    EngineTest::SetUp();
    Report = report.get();
    Report->PreviewOptions()->Maximized = false;
    Report->OnProgressStop = [this](TrptReport*, TrptProgressType type, int) {
      if (type == ptRunning && PreparedWhenActed >= 0)
        PreparedWhenStopped = Report->PreviewPages()->Count();
    };
  }
  // A list of `rows` rows, 20 pixels each.
  TrptMasterData* List(int rows) {
    auto* data = Band<TrptMasterData>(NewPage(), 20);
    data->SetRowCount(rows);
    Memo(data, 0, 0, 300, 18, QStringLiteral("Row [Line]"));
    return data;
  }
  TrptPreview* Preview() const { return dynamic_cast<TrptPreview*>(Report->Preview()); }
  // Serves the window until its run has ended with pages to show.
  static void WaitUntilPrepared(TrptPreview* preview) {
    EXPECT_TRUE(QTest::qWaitFor(
        [preview] { return !preview->Running() && preview->PageCount() > 0; }, kLongestWait));
  }
  // Runs `act` on the preview window once the report has prepared a few
  // pages.
  void WhenRunning(std::function<void(TrptPreviewForm*)> act) {
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, act] {
      TrptPreview* preview = Preview();
      if (!preview || !preview->Running() || preview->PageCount() < 3) return;
      poll->stop();
      poll->deleteLater();
      PagesWhenActed = preview->PageCount();
      PreparedWhenActed = Report->PreviewPages()->Count();
      act(dynamic_cast<TrptPreviewForm*>(preview->Parent()));
    });
    poll->start(5);
  }

  // The run stopped at once: at most the page in hand was finished.
  void ExpectStoppedAtOnce() const {
    ASSERT_GE(PreparedWhenStopped, 0) << "the run did not stop";
    EXPECT_LE(PreparedWhenStopped, PreparedWhenActed + 1);
  }

  TrptReport* Report = nullptr;
  int PagesWhenActed = 0;
  // The pages prepared when the test acted and when the run stopped.
  int PreparedWhenActed = -1;
  int PreparedWhenStopped = -1;
};

TEST_F(PreviewRunTest, CancelStopsThePreparationAtOnce) {
  List(kRows);
  bool firstPagesShown = false;
  WhenRunning([&](TrptPreviewForm* form) {
    ASSERT_NE(form, nullptr);
    firstPagesShown = form->Preview()->Workspace()->PageList().Count() >= 3;
    EXPECT_EQ(form->CancelB->Caption(), QStringLiteral("Cancel"));
    // The preview shows the run's progress itself: no other window does.
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w->isVisible() && w != form->Widget()->window())
          << w->metaObject()->className() << " " << w->objectName().toStdString();
    QTest::mouseClick(form->CancelB->Widget(), Qt::LeftButton);
    // The button reads "Close" again once the run stopped; it closes.
    QTimer::singleShot(200, [form] {
      EXPECT_EQ(form->CancelB->Caption(), QStringLiteral("Close"));
      QTest::mouseClick(form->CancelB->Widget(), Qt::LeftButton);
    });
  });
  Report->ShowReport();
  EXPECT_TRUE(firstPagesShown);
  ExpectStoppedAtOnce();
  // A stopped run leaves none of its pages.
  EXPECT_EQ(Report->PreviewPages()->Count(), 0);
  EXPECT_EQ(Report->Preview(), nullptr);
}

// A run cancelled while it prepares leaves no page: the window says the
// report was stopped where it numbered the pages, numbers no page
// ("Page 1 of 0" before) and offers no Edit.
TEST_F(PreviewRunTest, ACancelledRunSaysTheReportWasStopped) {
  List(kRows);
  bool looked = false;
  WhenRunning([&](TrptPreviewForm* form) {
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->CancelB->Widget(), Qt::LeftButton);
    // The run stops once this call has returned to it.
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, poll, [&looked, form, poll] {
      if (form->Preview()->Running()) return;
      poll->stop();
      poll->deleteLater();
      looked = true;
      EXPECT_EQ(form->Preview()->PageCount(), 0);
      EXPECT_EQ(form->StatusBar->Panels()->Items(0)->Text(),
                rptGetStr(QStringLiteral("clReportStopped")));
      EXPECT_EQ(form->StatusBar->Panels()->Items(0)->Text(), QStringLiteral("Report stopped"));
      EXPECT_EQ(form->OfNL->Caption(), QString());
      EXPECT_EQ(form->PageE->Text(), QString());
      // Edit has no page to change.
      EXPECT_FALSE(form->DesignerB->Widget()->isEnabled());
      QDir().mkpath(QStringLiteral("pictures"));
      form->Widget()->grab().save(QStringLiteral("pictures/preview_cancelled.png"));
      form->Close();
    });
    poll->start(5);
  });
  Report->ShowReport();
  EXPECT_TRUE(looked);
  EXPECT_EQ(Report->Preview(), nullptr);
}

// A script that keeps every row busy: long into the run, the preview still
// shows the progress alone (no window of the running script disables it)
// and its Cancel stops the script. The busy loop is long enough for the
// whole run to take many seconds however fast the script engine is; a run
// that ends before the test acts closes the window, and the test fails.
TEST_F(PreviewRunTest, CancelStopsARunWhoseScriptRunsLong) {
  TrptProgressWindowFactory old = rptSetProgressWindowFactory(nullptr);
  rptInstallProgressWindow();
  List(kRows)->SetOnBeforePrint(QStringLiteral("RowsOnBeforePrint"));
  Report->ScriptText()->SetText(
      QStringLiteral("procedure RowsOnBeforePrint(Sender: TObject);\r\n"
                     "var i: Integer;\r\nbegin\r\n  for i := 1 to 200000 do ;\r\nend;\r\n"
                     "begin\r\nend."));
  QElapsedTimer clock;
  bool served = false;
  bool sawRunning = false;
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
    TrptPreview* preview = Preview();
    if (preview && preview->Running()) sawRunning = true;
    if (preview && sawRunning && !preview->Running()) {
      poll->stop();
      poll->deleteLater();
      if (auto* form = dynamic_cast<TrptPreviewForm*>(preview->Parent())) form->Close();
      return;
    }
    // Past the time a script's own window would have come up.
    if (!preview || !preview->Running() || clock.elapsed() < 1500) return;
    poll->stop();
    poll->deleteLater();
    served = true;
    PreparedWhenActed = Report->PreviewPages()->Count();
    auto* form = dynamic_cast<TrptPreviewForm*>(preview->Parent());
    ASSERT_NE(form, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w->isVisible() && w != form->Widget()->window())
          << w->metaObject()->className() << " " << w->objectName().toStdString();
    EXPECT_TRUE(form->CancelB->Widget()->isEnabled());
    QTest::mouseClick(form->CancelB->Widget(), Qt::LeftButton);
    QTimer::singleShot(200, [form] { form->Close(); });
  });
  poll->start(5);
  clock.start();
  Report->ShowReport();
  rptSetProgressWindowFactory(std::move(old));
  EXPECT_TRUE(served) << "the run ended before the test acted";
  ExpectStoppedAtOnce();
  EXPECT_EQ(Report->PreviewPages()->Count(), 0);
  EXPECT_EQ(Report->Preview(), nullptr);
}

// A script that never ends, as the report's main script, as a band's event
// and inside an expression of a text object, is stopped from the preview by
// its Cancel, by Escape and by the window's close button. Meanwhile the
// preview alone shows the run, with Cancel over the pages; once stopped it
// says the report was stopped (the window closed by its close button goes).
TEST_F(PreviewRunTest, EveryWayOutStopsAScriptThatNeverEnds) {
  enum TWay { wCancel, wEscape, wCloseButton };
  const struct {
    const char* Where;
    const char* Script;
    bool Event;
    const char* Text;
  } scripts[] = {
      {"main script", "begin\r\n  while True do;\r\nend.", false, "Row"},
      {"band event",
       "procedure RowsOnBeforePrint(Sender: TObject);\r\nbegin\r\n  while True do;\r\nend;\r\n"
       "begin\r\nend.",
       true, "Row"},
      {"expression",
       "function Endless: Integer;\r\nbegin\r\n  while True do;\r\nend;\r\nbegin\r\nend.", false,
       "Row [Endless]"},
  };
  const struct {
    TWay Way;
    const char* Name;
  } ways[] = {{wCancel, "Cancel"}, {wEscape, "Escape"}, {wCloseButton, "close button"}};
  for (const auto& script : scripts)
    for (const auto& way : ways) {
      SCOPED_TRACE(::testing::Message() << script.Where << ", " << way.Name);
      report.reset();
      EngineTest::SetUp();
      Report = report.get();
      Report->PreviewOptions()->Maximized = false;
      auto* data = Band<TrptMasterData>(NewPage(), 20);
      data->SetRowCount(1);
      data->SetName(QStringLiteral("Rows"));
      if (script.Event) data->SetOnBeforePrint(QStringLiteral("RowsOnBeforePrint"));
      Memo(data, 0, 0, 300, 18, QString::fromLatin1(script.Text));
      Report->ScriptText()->SetText(QString::fromLatin1(script.Script));
      bool acted = false, toldStopped = false, aloneWhileRunning = true;
      qint64 stoppedAfterMs = -1;
      QElapsedTimer sincePress, sinceShown;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        TrptPreview* preview = Preview();
        auto* form = preview ? dynamic_cast<TrptPreviewForm*>(preview->Parent()) : nullptr;
        if (!form) return;
        if (!acted) {
          // The script runs, and the preview says so (from the running
          // script) with a Cancel of its own. A preview that never does is
          // a failure, not a test that never ends.
          if (sinceShown.elapsed() > kLongestWait) {
            ADD_FAILURE() << "the preview never showed the running script with Cancel";
            poll.stop();
            Report->SetTerminated(true);
            form->Close();
            return;
          }
          if (!preview->Running() || !preview->CancelButton()->Showing()) return;
          for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != form->Widget()->window()) aloneWhileRunning = false;
          EXPECT_EQ(form->CancelB->Caption(), QStringLiteral("Cancel"));
          EXPECT_TRUE(form->CancelB->Widget()->isEnabled());
          acted = true;
          sincePress.start();
          if (way.Way == wCancel) {
            QTest::mouseClick(form->CancelB->Widget(), Qt::LeftButton);
          } else if (way.Way == wEscape) {
            QTest::keyClick(preview->Widget(), Qt::Key_Escape);
          } else {
            QCloseEvent close;
            QApplication::sendEvent(form->Widget()->windowHandle(), &close);
          }
          return;
        }
        if (preview->Running()) return;
        poll.stop();
        stoppedAfterMs = sincePress.elapsed();
        // Where the page number was, and where the pages would be.
        bool overThePages = false;
        for (QLabel* label : preview->Widget()->findChildren<QLabel*>())
          overThePages = overThePages || (label->isVisible() && label->text() == "Report stopped");
        toldStopped = overThePages && form->StatusBar->Panels()->Items(0)->Text() ==
                                          QStringLiteral("Report stopped");
        // The close button's window goes by itself once the run stopped.
        if (way.Way != wCloseButton) form->Close();
      });
      poll.start(5);
      sinceShown.start();
      Report->ShowReport();
      // The window closed by its close button went once the run stopped:
      // the preview has returned since.
      if (acted && stoppedAfterMs < 0) stoppedAfterMs = sincePress.elapsed();
      EXPECT_TRUE(acted);
      EXPECT_TRUE(aloneWhileRunning);
      // The window closed by its close button goes instead.
      if (way.Way != wCloseButton) {
        EXPECT_TRUE(toldStopped);
      }
      std::printf("[ stopped  ] %s, %s: %lld ms after the press\n", script.Where, way.Name,
                  static_cast<long long>(stoppedAfterMs));
      // A stop is served within the script's next step (50 ms); the bound
      // only keeps a loaded machine from failing the test.
      EXPECT_GE(stoppedAfterMs, 0);
      EXPECT_LT(stoppedAfterMs, 5000);
      EXPECT_EQ(Report->Preview(), nullptr);
      EXPECT_EQ(Report->PreviewPages()->Count(), 0);
      EXPECT_TRUE(Report->Terminated());
    }
}

TEST_F(PreviewRunTest, ClosingTheWindowStopsThePreparationFirst) {
  List(kRows);
  WhenRunning([&](TrptPreviewForm* form) {
    ASSERT_NE(form, nullptr);
    form->Close();
    EXPECT_TRUE(form->Visible());  // not before the run stopped
  });
  Report->ShowReport();
  ExpectStoppedAtOnce();
  EXPECT_LT(Report->PreviewPages()->Count(), 100);
  EXPECT_EQ(Report->Preview(), nullptr);
  EXPECT_TRUE(Report->Terminated());
}

}  // namespace

namespace {

// Groups of ten rows with drill-down headers: the right-click menu opens
// and closes them all.
TEST_F(PreviewRunTest, ExpandAndCollapseAllOpenAndCloseTheDrillDownGroups) {
  auto* rows = UserRows(40, [](int row) { return Variant((row - 1) / 10); });
  TrptReportPage* page = NewPage();
  auto* header = Band<TrptGroupHeader>(page, 30);
  header->Condition = QStringLiteral("Rows.\"Value\"");
  header->DrillDown = true;
  Memo(header, 0, 0, 200, 18, QStringLiteral("Group [Rows.\"Value\"]"));
  auto* data = Band<TrptMasterData>(page, 20);
  data->SetDataSet(rows);
  Memo(data, 0, 0, 200, 18, QStringLiteral("[Line#]"));
  Report->PreviewOptions()->Modal = false;
  Report->ShowReport();
  auto* preview = Preview();
  ASSERT_NE(preview, nullptr);
  auto* form = dynamic_cast<TrptPreviewForm*>(preview->Parent());
  ASSERT_NE(form, nullptr);
  WaitUntilPrepared(preview);
  form->UpdateMenuStates();
  EXPECT_TRUE(form->ExpandItem->Visible());
  EXPECT_TRUE(form->CollapseItem->Visible());
  const size_t collapsed = Read(0).size();
  form->ExpandItem->Click();
  EXPECT_TRUE(header->ExpandDrillDown);
  EXPECT_GT(Read(0).size(), collapsed);
  form->CollapseItem->Click();
  EXPECT_FALSE(header->ExpandDrillDown);
  EXPECT_EQ(Read(0).size(), collapsed);
  EXPECT_EQ(preview->PageNo(), 1);
  form->Close();
}

}  // namespace

namespace {

// "Apply to all pages" turns every page of the template and prepares the
// report again.
TEST_F(PreviewRunTest, PageSettingsForAllPagesPrepareTheReportAgain) {
  List(120);
  Report->PreviewOptions()->Modal = false;
  Report->PreviewOptions()->Buttons.Include(pbPageSetup);
  Report->ShowReport();
  auto* preview = Preview();
  ASSERT_NE(preview, nullptr);
  auto* form = dynamic_cast<TrptPreviewForm*>(preview->Parent());
  ASSERT_NE(form, nullptr);
  WaitUntilPrepared(preview);
  const int portraitPages = preview->PageCount();
  ASSERT_GE(portraitPages, 2);
  previewtest::Later([] {
    auto* dialog = dynamic_cast<TrptPageSettingsForm*>(ui::Screen->ActiveForm());
    ASSERT_NE(dialog, nullptr);
    previewtest::Click(dialog->LandscapeRB);
    previewtest::Click(dialog->ApplyToAllRB);
    previewtest::Click(dialog->OKB);
  });
  QTest::mouseClick(form->PageSettingsB->Widget(), Qt::LeftButton);
  auto* templatePage = dynamic_cast<TrptReportPage*>(Report->Pages(0));
  ASSERT_NE(templatePage, nullptr);
  EXPECT_EQ(templatePage->Orientation(), poLandscape);
  // Wider, lower pages: more of them, each wider than high.
  EXPECT_GT(preview->PageCount(), portraitPages);
  for (int i = 0; i < preview->PageCount(); ++i)
    EXPECT_GT(pages->PageSize(i).X, pages->PageSize(i).Y) << "page " << i + 1;
  form->Close();
}

// The window a report opened closes when the report is destroyed, while
// it still shows the report's pages.
TEST_F(PreviewRunTest, DestroyingTheReportClosesTheWindowItOpened) {
  List(120);
  Report->PreviewOptions()->Modal = false;
  Report->ShowReport();
  TrptPreview* preview = Preview();
  ASSERT_NE(preview, nullptr);
  WaitUntilPrepared(preview);
  ASSERT_GE(preview->PageCount(), 2);
  QPointer<QWidget> window = preview->Parent()->Widget();
  ASSERT_TRUE(window && window->isVisible());
  report.reset();
  Report = nullptr;
  EXPECT_EQ(preview->PageCount(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kLongestWait));
}

}  // namespace
