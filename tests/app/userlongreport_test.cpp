// A user with many ticked results asks for the report and stops it with
// the preview's Cancel while its first pages are made: the preview keeps no
// half-made page (none of the template's raw texts) and offers nothing to
// print, save or export. "Export to PDF" of the same results then tells how
// far the preparation is, with Cancel, while its window goes on repainting;
// Cancel writes nothing and leaves no file behind, and an export let run
// writes the whole report.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <utility>
#include <vector>

#include "report/engine/enginebases.h"
#include "report/widgets/progress.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"
#include "tests/fixtures/resultsdb.h"

namespace {

using namespace apptest;
using testsupport::RunTool;

// Enough results for a report of some hundred pages in two passes: long
// enough to be stopped by a hand, short enough for a quick session.
constexpr int kResults = 8000;
// The export let run makes every page of the results: about a minute under
// the sanitizers alone, several on a loaded machine. A step may take up to
// ten minutes; the test's own time limit stays above that.
constexpr int kLongStepMs = 600000;

class UserStopsALongReport : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    // Two ticked samples of the moisture page with every result ticked,
    // a minute apart.
    testsupport::StoreTickedResults(dir.filePath(QStringLiteral("QMbase.fb")), kResults);
  }

  // "Export to PDF" clicked once the step's act is over: the export serves
  // the windows while it runs without waiting for input, so the steps that
  // look at its progress run inside it only when the click came from the
  // program's own loop.
  void ExportFromTheLoop() {
    QTimer::singleShot(0, [this] { ExportPDF("report.pdf"); });
  }
};

// The preview window of the main window's report while it is open, its
// pages made or not.
rpt::TrptPreviewForm* PreviewShown() {
  if (!app::VudeZezADIzor) return nullptr;
  auto* control = dynamic_cast<ui::TControl*>(app::VudeZezADIzor->rptReport1->Preview());
  auto* preview = control ? dynamic_cast<rpt::TrptPreviewForm*>(control->Parent()) : nullptr;
  return preview && preview->Visible() ? preview : nullptr;
}

// The report's first pass under way with some pages made.
bool FirstPassUnderWay(rpt::TrptPreviewForm* preview) {
  rpt::TrptReport* report = app::VudeZezADIzor->rptReport1;
  return preview && preview->Preview()->Running() && report->Engine() &&
         report->Engine()->Running && !report->Engine()->FinalPass &&
         report->PreviewPages()->Count() >= 3;
}

// The main window's report no longer prepared: the export command is over
// (a cancelled preparation exports nothing), not only its progress window
// gone while the run winds up.
bool ReportDone() {
  rpt::TrptReport* report = app::VudeZezADIzor->rptReport1;
  return !report->Preparing() && !(report->Engine() && report->Engine()->Running);
}

// The report library's progress window on the screen, or none.
rpt::TrptProgress* Progress() { return Shown<rpt::TrptProgress>(); }

// What the display shows of a top-level window.
QImage OnTheScreen(QWidget* window) {
  QScreen* screen = window->screen();
  return screen ? screen->grabWindow(window->winId()).toImage() : QImage();
}

// The files of the test's folder that an export may have left.
QStringList ExportLeftovers(const QDir& dir) {
  return dir.entryList({QStringLiteral("*.pdf*"), QStringLiteral(".*.pdf*")},
                       QDir::Files | QDir::Hidden);
}

TEST_F(UserStopsALongReport, CancelLeavesNoHalfMadePagesAndTheExportTellsItsProgress) {
  int pagesWhenStopped = 0;
  bool buttonsOffered[4] = {};
  QString closeCaption;
  QString firstText, laterText;
  QImage firstLook;
  bool repainted = false;
  QStringList leftAfterCancel;

  std::vector<UserStep> session({
      {"the main window", [] { return Main() && Main()->StartedUp() && Idle(); },
       [] { ClickOn(Main()->btnRaport->Widget()); }},
      {"the first pages being made", [] { return FirstPassUnderWay(PreviewShown()); },
       [&] {
         rpt::TrptPreviewForm* p = PreviewShown();
         EXPECT_EQ(p->CancelB->Caption(), QStringLiteral("Cancel"));
         ClickOn(p->CancelB->Widget());
       }},
      {"the report stopped",
       [] {
         rpt::TrptPreviewForm* p = PreviewShown();
         return p && !p->Preview()->Running() && !Main()->rptReport1->Engine()->Running;
       },
       [&] {
         rpt::TrptPreviewForm* p = PreviewShown();
         pagesWhenStopped = p->Preview()->PageCount();
         int i = 0;
         for (ui::TToolButton* b : {p->PrintB, p->SaveB, p->PdfB, p->EmailB})
           buttonsOffered[i++] = b->Enabled() && b->Visible();
         closeCaption = p->CancelB->Caption();
         p->Widget()->grab().save(QStringLiteral("pictures/app_report_cancelled.png"));
         // A click on the greyed Print button opens nothing.
         ClickOn(p->PrintB->Widget());
         ClickOn(p->CancelB->Widget());
       }},
      {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
       [this] { ExportFromTheLoop(); }},
      {"the export's preparation told",
       [] {
         rpt::TrptProgress* w = Progress();
         return w && w->LMessage->Caption().startsWith(QStringLiteral("First pass: page ")) &&
                !OnTheScreen(w->Widget()).isNull();
       },
       [&] {
         rpt::TrptProgress* w = Progress();
         firstText = w->LMessage->Caption();
         firstLook = OnTheScreen(w->Widget());
       }},
      {"the preparation going on",
       [&] {
         rpt::TrptProgress* w = Progress();
         return w && w->LMessage->Caption() != firstText && OnTheScreen(w->Widget()) != firstLook;
       },
       [&] {
         rpt::TrptProgress* w = Progress();
         laterText = w->LMessage->Caption();
         repainted = true;
         OnTheScreen(w->Widget()).save(QStringLiteral("pictures/app_export_progress.png"));
         auto* cancel = qobject_cast<QAbstractButton*>(w->CancelB->Widget());
         EXPECT_TRUE(cancel && cancel->isVisible() && cancel->text() == QStringLiteral("Cancel"));
         ClickOn(w->CancelB->Widget());
       }},
      {"the export stopped", [] { return Idle() && !Progress() && ReportDone(); },
       [&, this] {
         leftAfterCancel = ExportLeftovers(QDir(dir.path()));
         ExportFromTheLoop();
       }},
      {"the PDF", [this] { return Idle() && !Progress() && ReportDone() && Written("report.pdf"); },
       [] { Main()->Widget()->close(); }},
  });
  UserSteps steps(std::move(session), kLongStepMs);
  if (!Run(steps)) return;

  EXPECT_EQ(pagesWhenStopped, 0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(buttonsOffered[i]) << "button " << i;
  EXPECT_EQ(closeCaption, QStringLiteral("Close"));
  EXPECT_TRUE(firstText.startsWith(QStringLiteral("First pass: page "))) << firstText.toStdString();
  EXPECT_TRUE(laterText.startsWith(QStringLiteral("First pass: page ")) ||
              laterText.startsWith(QStringLiteral("Final pass: page ")))
      << laterText.toStdString();
  EXPECT_TRUE(repainted);
  EXPECT_TRUE(leftAfterCancel.isEmpty()) << leftAfterCancel.join(u' ').toStdString();

  // The export let run: every page, with the results' values and none of
  // the template's raw texts; nothing else left beside it.
  const QString file = dir.filePath(QStringLiteral("report.pdf"));
  const auto info = RunTool(QStringLiteral("pdfinfo"), {file});
  ASSERT_EQ(info.exitCode, 0) << info.out.toStdString();
  const QRegularExpressionMatch pages =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out);
  ASSERT_TRUE(pages.hasMatch()) << info.out.toStdString();
  EXPECT_GT(pages.captured(1).toInt(), 20);
  const auto text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  ASSERT_EQ(text.exitCode, 0);
  EXPECT_FALSE(text.out.contains(QStringLiteral("[rptDB"))) << text.out.left(2000).toStdString();
  EXPECT_FALSE(text.out.contains(QStringLiteral("[Page#]")));
  EXPECT_TRUE(text.out.contains(QStringLiteral("North field")));
  EXPECT_EQ(ExportLeftovers(QDir(dir.path())), QStringList{QStringLiteral("report.pdf")});
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
