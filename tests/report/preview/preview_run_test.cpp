// The preview window while its report prepares 10,000 rows: the first
// pages show as they are prepared, Cancel stops the run within a second,
// and closing the window stops the run before the window goes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/ui/forms.h"
#include "platform/ui/toolbar.h"
#include "report/engine/engine.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/preview/preview.h"
#include "report/preview/previewform.h"
#include "report/preview/workspace.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

constexpr int kRows = 10000;

class PreviewRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rptInitialize();
    rptRegisterPreviewPages();
    rptRegisterEngine();
    rptInstallPreviewWindow();
  }
  // Other suites of the program fill prepared pages without an engine.
  static void TearDownTestSuite() {
    TrptEngineFactories factories = rptEngineFactories();
    factories.Engine = nullptr;
    rptSetEngineFactories(factories);
  }
  void SetUp() override {
    Report = std::make_unique<TrptReport>(nullptr);
    Report->EngineOptions()->NewSilentMode = simSilent;
    Report->PreviewOptions()->Maximized = false;
    auto* page = new TrptReportPage(Report.get());
    page->CreateUniqueName();
    auto* data = new TrptMasterData(page);
    data->CreateUniqueName();
    data->SetHeight(20);
    data->SetRowCount(kRows);
    auto* memo = new TrptMemoView(data);
    memo->CreateUniqueName();
    memo->SetBounds(0, 0, 300, 18);
    memo->SetText(QStringLiteral("Row [Line]"));
    Report->OnProgressStop = [this](TrptReport*, TrptProgressType type, int) {
      if (type == ptRunning && SinceAction.isValid()) StopMs = SinceAction.elapsed();
    };
  }
  TrptPreview* Preview() const { return dynamic_cast<TrptPreview*>(Report->Preview()); }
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
      act(dynamic_cast<TrptPreviewForm*>(preview->Parent()));
    });
    poll->start(5);
  }

  std::unique_ptr<TrptReport> Report;
  QElapsedTimer SinceAction;
  qint64 StopMs = -1;
  int PagesWhenActed = 0;
};

TEST_F(PreviewRunTest, CancelStopsThePreparationWithinASecond) {
  bool firstPagesShown = false;
  WhenRunning([&](TrptPreviewForm* form) {
    ASSERT_NE(form, nullptr);
    firstPagesShown = form->Preview()->Workspace()->PageList().Count() >= 3;
    EXPECT_EQ(form->CancelB->Caption(), QStringLiteral("Cancel"));
    SinceAction.start();
    QTest::mouseClick(form->CancelB->Widget(), Qt::LeftButton);
    // The button reads "Close" again once the run stopped; it closes.
    QTimer::singleShot(200, [form] {
      EXPECT_EQ(form->CancelB->Caption(), QStringLiteral("Close"));
      QTest::mouseClick(form->CancelB->Widget(), Qt::LeftButton);
    });
  });
  Report->ShowReport();
  EXPECT_TRUE(firstPagesShown);
  ASSERT_GE(StopMs, 0) << "the run did not stop";
  EXPECT_LT(StopMs, 1000);
  // Stopped early: far fewer than the 193 pages 10,000 rows make.
  EXPECT_LT(Report->PreviewPages()->Count(), 100);
  EXPECT_EQ(Report->Preview(), nullptr);
}

TEST_F(PreviewRunTest, ClosingTheWindowStopsThePreparationFirst) {
  WhenRunning([&](TrptPreviewForm* form) {
    ASSERT_NE(form, nullptr);
    SinceAction.start();
    form->Close();
    EXPECT_TRUE(form->Visible());  // not before the run stopped
  });
  QElapsedTimer shown;
  shown.start();
  Report->ShowReport();
  ASSERT_GE(StopMs, 0) << "the run did not stop";
  EXPECT_LT(StopMs, 1000);
  EXPECT_LT(Report->PreviewPages()->Count(), 100);
  EXPECT_EQ(Report->Preview(), nullptr);
  EXPECT_TRUE(Report->Terminated());
}

}  // namespace
