// A user's moisture template was changed twice. First its data band got a
// child band of a negative height that fills the rest of the page: "Report"
// runs it, the run ends by itself with its report and the program answers
// at once. Then the data band was made to print a million rows on a page
// without end: "Report" opens the preview, which shows the run with its
// Cancel while the program's memory grows; the user presses Cancel. The run
// stops within a second, the program answers at once, and the memory the
// run took goes back to the system.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <functional>

#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/reportpage.h"
#include "tests/app/painttiming.h"
#include "tests/app/usersession.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime: its freed blocks and the memory they
// leave go back to the system (declared here: not every compiler ships the
// header that declares it).
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

using namespace apptest;

using UserStopsARunawayReport = UserSession;

// What the run takes before the user presses Cancel.
constexpr double kGrowthMiB = 150;

// The moisture template with `change` made to its data band, written
// beside it under `name`.
void WriteChanged(const QString& original, const QString& name,
                  const std::function<void(rpt::TrptDataBand*)>& change) {
  rpt::TrptReport report(nullptr);
  ASSERT_TRUE(report.LoadFromFile(original, true));
  rpt::TrptDataBand* data = nullptr;
  for (rpt::TrptComponent* c : report.AllObjects())
    if (auto* d = dynamic_cast<rpt::TrptDataBand*>(c); d && !data) data = d;
  ASSERT_NE(data, nullptr);
  change(data);
  report.SaveToFile(name);
}

// The data band gets a child band of a negative height that fills the
// rest of each page with copies of itself.
void AddNegativeChild(rpt::TrptDataBand* data) {
  auto* child = new rpt::TrptChild(data->Page());
  child->SetName(QStringLiteral("Fill"));
  child->SetTop(data->Top() + data->Height() + 20);
  child->SetHeight(-100);
  child->ToNRowsMode = rpt::rmTillPageEnds;
  data->SetChild(child);
}

// The data band prints a million rows on a page that grows without end.
void MakeRunaway(rpt::TrptDataBand* data) {
  data->SetDataSet(nullptr);
  data->SetRowCount(1000000);
  auto* page = dynamic_cast<rpt::TrptReportPage*>(data->Page());
  ASSERT_NE(page, nullptr);
  page->EndlessHeight = true;
}

// The memory the process holds, in MiB. The sanitizers' heap keeps what is
// freed in a quarantine of its own (to catch a later use of it), where the
// system's heap hands it back when the run ends: the quarantine is emptied
// first, so that both builds are measured alike.
double ResidentMiB() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#endif
  return painttiming::StatusMiB("VmRSS:");
}

// Queues a call and notes into `answeredMs` how long the program took to
// come to it.
void QueueAnswer(qint64& answeredMs) {
  QElapsedTimer queued;
  queued.start();
  QTimer::singleShot(0, [&answeredMs, queued] { answeredMs = queued.elapsed(); });
}

TEST_F(UserStopsARunawayReport, ANegativeChildBandEndsAndCancelStopsAnEndlessRunGivingMemoryBack) {
  const QString moisture = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  const QString negative = dir.filePath(QStringLiteral("negative.re3"));
  const QString runaway = dir.filePath(QStringLiteral("runaway.re3"));
  WriteChanged(moisture, negative, &AddNegativeChild);
  WriteChanged(moisture, runaway, &MakeRunaway);
  auto use = [&moisture](const QString& changed) {
    ASSERT_TRUE(QFile::remove(moisture));
    ASSERT_TRUE(QFile::copy(changed, moisture));
  };
  int boundedPages = 0;
  qint64 boundedAnsweredMs = -1;
  double before = 0, atCancel = 0, after = 0;
  qint64 stoppedAfterMs = -1, answeredAfterMs = -1;
  QElapsedTimer sincePress;

  std::vector<UserStep> session = ToTheReport(1, [&] { use(negative); });
  AppendSteps(session,
              {
                  {"the negative child band's report", [] { return ReadyPreview() != nullptr; },
                   [&] {
                     boundedPages = ReadyPreview()->Preview()->PageCount();
                     QueueAnswer(boundedAnsweredMs);
                   }},
                  {"the program answering after it", [&] { return boundedAnsweredMs >= 0; },
                   [] { Keys(ShownPreview()->Preview()->Widget(), Qt::Key_Escape); }},
                  {"its preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
                   [&] {
                     use(runaway);
                     before = ResidentMiB();
                     ClickOn(Main()->btnRaport->Widget());
                   }},
                  {"the endless run growing in the preview",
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
                   [&] { QueueAnswer(answeredAfterMs); }},
                  {"the program answering", [&] { return answeredAfterMs >= 0; },
                   [&] {
                     after = ResidentMiB();
                     Keys(ShownPreview()->Preview()->Widget(), Qt::Key_Escape);
                   }},
                  {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
                   [] { Main()->Widget()->close(); }},
              });
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  std::printf(
      "[ runaway  ] negative child band: %d page(s), answered %lld ms after; endless run: %.0f "
      "MiB before, %.0f MiB at Cancel, %.0f MiB after the stop; stopped %lld ms after the "
      "press, answered %lld ms after the stop\n",
      boundedPages, static_cast<long long>(boundedAnsweredMs), before, atCancel, after,
      static_cast<long long>(stoppedAfterMs), static_cast<long long>(answeredAfterMs));
  EXPECT_GE(boundedPages, 1);
  EXPECT_LT(boundedAnsweredMs, 1000);
  EXPECT_GE(stoppedAfterMs, 0);
  EXPECT_LT(stoppedAfterMs, 1000);
  EXPECT_LT(answeredAfterMs, 1000);
  // At least half of what the run took is the system's again.
  EXPECT_LT(after, before + (atCancel - before) / 2);
  // Neither run said anything: the first ended with its report, and a stop
  // asked for is no error.
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
