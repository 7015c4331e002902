// A user's moisture template was changed into one that never ends and
// takes ever more memory: its data band prints a million rows on a page
// without end. "Report" opens the preview, which shows the run with its
// Cancel while the program's memory grows; the user presses Cancel. The
// run stops within a second, the program answers at once, and the memory
// the run took goes back to the system.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "report/model/band.h"
#include "report/model/databand.h"
#include "report/model/reportpage.h"
#include "tests/app/painttiming.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;

using UserStopsARunawayReport = UserSession;

// What the run takes before the user presses Cancel.
constexpr double kGrowthMiB = 150;

// The moisture template with its data band printing `rows` rows on a page
// that grows without end, written beside it under `name`.
void WriteRunaway(const QString& original, const QString& name, int rows) {
  rpt::TrptReport report(nullptr);
  ASSERT_TRUE(report.LoadFromFile(original, true));
  rpt::TrptDataBand* data = nullptr;
  for (rpt::TrptComponent* c : report.AllObjects())
    if (auto* d = dynamic_cast<rpt::TrptDataBand*>(c); d && !data) data = d;
  ASSERT_NE(data, nullptr);
  data->SetDataSet(nullptr);
  data->SetRowCount(rows);
  auto* page = dynamic_cast<rpt::TrptReportPage*>(data->Page());
  ASSERT_NE(page, nullptr);
  page->EndlessHeight = true;
  report.SaveToFile(name);
}

TEST_F(UserStopsARunawayReport, CancelStopsItAtOnceAndTheMemoryGoesBack) {
  const QString moisture = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  const QString runaway = dir.filePath(QStringLiteral("runaway.re3"));
  WriteRunaway(moisture, runaway, 1000000);
  double before = 0, atCancel = 0, after = 0;
  qint64 stoppedAfterMs = -1, answeredAfterMs = -1;
  QElapsedTimer sincePress;

  std::vector<UserStep> session = ToTheReport(1, [&] {
    ASSERT_TRUE(QFile::remove(moisture));
    ASSERT_TRUE(QFile::copy(runaway, moisture));
    before = painttiming::StatusMiB("VmRSS:");
  });
  AppendSteps(session,
              {
                  {"the run growing in the preview",
                   [&] {
                     rpt::TrptPreviewForm* p = ShownPreview();
                     return p && p->Preview()->Running() && p->CancelB->Widget()->isEnabled() &&
                            painttiming::StatusMiB("VmRSS:") > before + kGrowthMiB;
                   },
                   [&] {
                     atCancel = painttiming::StatusMiB("VmRSS:");
                     sincePress.start();
                     ClickOn(ShownPreview()->CancelB->Widget());
                   }},
                  {"the run stopped",
                   [&] {
                     rpt::TrptPreviewForm* p = ShownPreview();
                     if (Main()->rptReport1->Preparing() || (p && p->Preview()->Running()))
                       return false;
                     if (stoppedAfterMs < 0) stoppedAfterMs = sincePress.elapsed();
                     return p != nullptr;
                   },
                   [&] {
                     // The program answers: a call queued now comes at once.
                     QElapsedTimer queued;
                     queued.start();
                     QTimer::singleShot(
                         0, [&answeredAfterMs, queued] { answeredAfterMs = queued.elapsed(); });
                   }},
                  {"the program answering", [&] { return answeredAfterMs >= 0; },
                   [&] {
                     after = painttiming::StatusMiB("VmRSS:");
                     Keys(ShownPreview()->Preview()->Widget(), Qt::Key_Escape);
                   }},
                  {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
                   [] { Main()->Widget()->close(); }},
              });
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  std::printf(
      "[ runaway  ] %.0f MiB before, %.0f MiB at Cancel, %.0f MiB after the stop; "
      "stopped %lld ms after the press, answered %lld ms after the stop\n",
      before, atCancel, after, static_cast<long long>(stoppedAfterMs),
      static_cast<long long>(answeredAfterMs));
  EXPECT_GE(stoppedAfterMs, 0);
  EXPECT_LT(stoppedAfterMs, 1000);
  EXPECT_LT(answeredAfterMs, 1000);
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizers' heap keeps what is freed for a while; the system's gives
  // it back.
  EXPECT_LT(after, before + (atCancel - before) / 2);
#endif
  // A stop asked for is no error: no error box came.
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
