// A user's moisture template holds a script that never ends: as the main
// script, as the title band's event, and inside an expression of the
// title's text. Each time "Report" opens the preview, which alone shows the
// run (no other window comes up) with a Cancel over its empty pages; the
// user stops the run with the preview's Cancel, with Escape or with the
// window's close button. Each stop comes at once, the preview then says
// "Report stopped" (the window closed by its close button goes), and the
// program goes on: the template put right, "Report" shows its pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <cstdio>
#include <vector>

#include "platform/ui/statusbar.h"
#include "report/model/band.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;

using UserStopsAnEndlessScript = UserSession;

enum TEndlessWhere { wMainScript, wBandEvent, wExpression };
enum TStopWay { wCancel, wEscape, wCloseButton };

const char* const kEndlessWhere[] = {"main script", "title band's event", "expression"};
const char* const kStopWay[] = {"Cancel", "Escape", "the close button"};

// The moisture template with a script that never ends in `where`, written
// beside it under `name`.
void WriteEndless(const QString& original, const QString& name, TEndlessWhere where) {
  rpt::TrptReport report(nullptr);
  ASSERT_TRUE(report.LoadFromFile(original, true));
  report.SetScriptLanguage(QStringLiteral("PascalScript"));
  rpt::TrptComponent* title = report.FindObject(QStringLiteral("ReportTitle1"));
  ASSERT_NE(title, nullptr);
  switch (where) {
    case wMainScript:
      report.ScriptText()->SetText(QStringLiteral("begin\r\n  while True do;\r\nend."));
      break;
    case wBandEvent:
      report.ScriptText()->SetText(
          QStringLiteral("procedure ReportTitle1OnBeforePrint(Sender: TObject);\r\nbegin\r\n"
                         "  while True do;\r\nend;\r\n\r\nbegin\r\nend."));
      ASSERT_NE(dynamic_cast<rpt::TrptReportComponent*>(title), nullptr);
      dynamic_cast<rpt::TrptReportComponent*>(title)->SetOnBeforePrint(
          QStringLiteral("ReportTitle1OnBeforePrint"));
      break;
    case wExpression: {
      report.ScriptText()->SetText(QStringLiteral(
          "function Endless: Integer;\r\nbegin\r\n  while True do;\r\nend;\r\n\r\nbegin\r\nend."));
      rpt::TrptMemoView* memo = FindMemo(title, QString());
      ASSERT_NE(memo, nullptr);
      memo->SetText(QStringLiteral("[Endless]"));
      break;
    }
  }
  report.SaveToFile(name);
}

// Whether a visible text of the preview's pages area reads `text`.
bool SaysOverThePages(rpt::TrptPreviewForm* p, const QString& text) {
  for (QLabel* label : p->Preview()->Widget()->findChildren<QLabel*>())
    if (label->isVisible() && label->text() == text) return true;
  return false;
}

struct TEndlessCase {
  TEndlessWhere Where;
  TStopWay Way;
  // What the session saw.
  bool Alone = false;
  bool ToldRunning = false;
  bool ToldStopped = false;
  qint64 StoppedAfterMs = -1;
};

TEST_F(UserStopsAnEndlessScript, CancelEscapeAndTheCloseButtonStopEachAndTheProgramGoesOn) {
  const QString moisture = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  const QString original = dir.filePath(QStringLiteral("original.re3"));
  ASSERT_TRUE(QFile::copy(moisture, original));
  std::vector<TEndlessCase> cases;
  for (TEndlessWhere where : {wMainScript, wBandEvent, wExpression}) {
    WriteEndless(original, dir.filePath(QStringLiteral("endless%1.re3").arg(int(where))), where);
    for (TStopWay way : {wCancel, wEscape, wCloseButton}) cases.push_back({where, way});
  }
  QElapsedTimer sincePress;
  int pagesAfter = 0;

  std::vector<UserStep> session = ToTheReport(1, [&] {
    // The first case's template, put in place before the first "Report".
    ASSERT_TRUE(QFile::remove(moisture));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("endless0.re3")), moisture));
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    TEndlessCase& c = cases[i];
    if (i > 0)
      session.push_back(
          {"the main window again", [] { return Idle() && !Main()->rptReport1->Preview(); },
           [&] {
             ASSERT_TRUE(QFile::remove(moisture));
             ASSERT_TRUE(QFile::copy(
                 dir.filePath(QStringLiteral("endless%1.re3").arg(int(c.Where))), moisture));
             ClickOn(Main()->btnRaport->Widget());
           }});
    AppendSteps(
        session,
        {
            {"the script running in the preview",
             [] {
               rpt::TrptPreviewForm* p = ShownPreview();
               // Said by the preview from the running script.
               return p && p->Preview()->Running() && p->Preview()->CancelButton()->Showing();
             },
             [&, i] {
               rpt::TrptPreviewForm* p = ShownPreview();
               c.Alone = true;
               for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->isVisible() && w != p->Widget() && w != Main()->Widget()) c.Alone = false;
               c.ToldRunning = p->CancelB->Caption() == QStringLiteral("Cancel") &&
                               p->CancelB->Widget()->isEnabled() &&
                               SaysOverThePages(p, QStringLiteral("Running the report's script"));
               if (i == 0)
                 p->Widget()->grab().save(QStringLiteral("pictures/app_endless_script.png"));
               sincePress.start();
               switch (c.Way) {
                 case wCancel:
                   ClickOn(p->CancelB->Widget());
                   break;
                 case wEscape:
                   Keys(p->Preview()->Widget(), Qt::Key_Escape);
                   break;
                 case wCloseButton: {
                   // As the window manager asks a window to close.
                   QCloseEvent close;
                   QApplication::sendEvent(p->Widget()->windowHandle(), &close);
                   break;
                 }
               }
             }},
            {"the run stopped",
             [&] {
               rpt::TrptPreviewForm* p = ShownPreview();
               if (Main()->rptReport1->Preparing() || (p && p->Preview()->Running())) return false;
               if (c.StoppedAfterMs < 0) c.StoppedAfterMs = sincePress.elapsed();
               // The window closed by its close button goes once the run
               // stopped; the others stay, saying so.
               return c.Way == wCloseButton ? !p : p != nullptr;
             },
             [&c] {
               rpt::TrptPreviewForm* p = ShownPreview();
               if (!p) return;
               c.ToldStopped =
                   SaysOverThePages(p, QStringLiteral("Report stopped")) &&
                   p->StatusBar->Panels()->Items(0)->Text() == QStringLiteral("Report stopped") &&
                   p->CancelB->Caption() == QStringLiteral("Close");
               ClickOn(p->CancelB->Widget());
             }},
        });
  }
  AppendSteps(session,
              {
                  {"the main window after the stops",
                   [] { return Idle() && !Main()->rptReport1->Preview(); },
                   [&] {
                     ASSERT_TRUE(QFile::remove(moisture));
                     ASSERT_TRUE(QFile::copy(original, moisture));
                     ClickOn(Main()->btnRaport->Widget());
                   }},
                  {"the report's pages", [] { return ReadyPreview() != nullptr; },
                   [&pagesAfter] {
                     pagesAfter = ReadyPreview()->Preview()->PageCount();
                     Keys(ReadyPreview()->Preview()->Widget(), Qt::Key_Escape);
                   }},
                  {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
                   [] { Main()->Widget()->close(); }},
              });
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  for (const TEndlessCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << kEndlessWhere[c.Where] << ", " << kStopWay[c.Way]);
    std::printf("[ stopped  ] %s by %s: %lld ms after the press\n", kEndlessWhere[c.Where],
                kStopWay[c.Way], static_cast<long long>(c.StoppedAfterMs));
    EXPECT_TRUE(c.Alone);
    EXPECT_TRUE(c.ToldRunning);
    if (c.Way != wCloseButton) {
      EXPECT_TRUE(c.ToldStopped);
    }
    // A stop is served within the script's next 50 ms; the bound only keeps
    // a loaded machine (the sanitizers, other tests) from failing it.
    EXPECT_GE(c.StoppedAfterMs, 0);
    EXPECT_LT(c.StoppedAfterMs, 5000);
  }
  EXPECT_GT(pagesAfter, 0);
  // A stop asked for is no error: no error box came.
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
