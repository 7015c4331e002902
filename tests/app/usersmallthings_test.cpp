// A Polish user with one printer downloads two samples, one of them
// measured at midnight, and meets the small things: the results grid shows
// the midnight time, not the date alone; the chart printed from the chart
// window and the report printed from the preview go to the printer as jobs
// named by their Polish titles (not by a template's path), the chart's page
// titled in Polish and the report's first page with its title once; the
// preview's Page Settings shows the report's A4 pages as "A4", not "Custom".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPushButton>

#include "app/chartform.h"
#include "platform/db/datasetcore.h"
#include "platform/db/fields.h"
#include "platform/ui/combobox.h"
#include "platform/ui/stdctrls.h"
#include "report/model/printers.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;
using testsupport::RunTool;

class UserMeetsTheSmallThings : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    ASSERT_TRUE(QFile::copy(SourceDir() + QStringLiteral("/resources/languages/lang1_pl.lng"),
                            dir.filePath(QStringLiteral("lang1_pl.lng"))));
    Exec(QStringLiteral("update KONFIGURACJA set LANG = 1"));
    Attach(
        "serial;PP000001\n"
        "identity;OV000001;2.07\n"
        "H;2021-03-04 10:00:00;17.3;21.4;0;3\n"
        "H;2021-03-05 00:00:00;13.8;24.7;3;1\n");
  }
};

// The OK button of the print dialog on top, or none.
QPushButton* OkOfModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible() || !modal->findChild<QWidget*>(QStringLiteral("FileCB")))
    return nullptr;
  for (QPushButton* b : modal->findChildren<QPushButton*>())
    if (b->isVisible() && (b->text().remove(u'&') == QStringLiteral("OK") || b->isDefault()))
      return b;
  return nullptr;
}

// The preview's page settings window on the screen, or none.
ui::TCustomForm* PageSettings() {
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (ui::TCustomForm* f = ui::Screen->Forms(i);
        f->Visible() && f->ClassName() == QStringLiteral("TrptPageSettingsForm"))
      return f;
  return nullptr;
}

template <class C>
C* Part(ui::TCustomForm* form, const char* name) {
  return dynamic_cast<C*>(form->FindComponent(QString::fromLatin1(name)));
}

// What the results grid shows in its time column, row by row.
QStringList ShownTimes() {
  db::TDataSet* ds = app::VudeZezADIzor->uxdbGrHresults->DataSource()->DataSet();
  QStringList shown;
  for (ds->First(); !ds->Eof(); ds->Next())
    shown << ds->FieldByName(QStringLiteral("DATACZAS"))->DisplayText();
  ds->First();
  return shown;
}

TEST_F(UserMeetsTheSmallThings, MidnightTimesPolishJobNamesAndA4Pages) {
  testsupport::PrintQueue queue;
  if (!queue.Start({QStringLiteral("office")}))
    GTEST_SKIP() << "no print service here: " << queue.Error().toStdString();
  rpt::rptReplacePrinterList(nullptr);
  QStringList times;
  QString paper;
  qsizetype jobsBefore = 0;

  UserSteps steps({
      {"the main window", [] { return Main() && Main()->StartedUp() && Idle(); },
       [] { ClickOn(Main()->ButtonConnect->Widget()); }},
      {"the download", [] { return Idle() && Main()->LastDownload.Stored == 2; },
       [&] {
         // The second sample's result, measured at midnight.
         ClickCell(Main()->uxdbGrHobjects, 1, 2);
       }},
      {"the second sample's results", [] { return Idle(); },
       [&] {
         times = ShownTimes();
         for (int row = 1; row <= 2; ++row) {
           ClickCell(Main()->uxdbGrHobjects, 0, row);
           ClickCell(Main()->uxdbGrHresults, 0, 1);
         }
       }},
      {"the ticks", [] { return Idle(); }, [] { ClickOn(Main()->UxBitBtn1->Widget()); }},
      {"the chart window", [] { return Shown<app::TWykresForm>() != nullptr; },
       [&] {
         jobsBefore = queue.JobTitles().size();
         ClickOn(Shown<app::TWykresForm>()->btnPrint->Widget());
       }},
      {"the chart's print dialog", [] { return OkOfModal() != nullptr; },
       [] { ClickOn(OkOfModal()); }},
      {"the chart printed",
       [&] {
         return Shown<app::TWykresForm>() && !OkOfModal() &&
                QApplication::activeModalWidget() == Shown<app::TWykresForm>()->Widget() &&
                queue.JobTitles().size() > jobsBefore;
       },
       [] { Shown<app::TWykresForm>()->Widget()->close(); }},
      {"the chart window closed", [] { return Idle() && !Shown<app::TWykresForm>(); },
       [] { ClickOn(Main()->btnRaport->Widget()); }},
      {"the preview", [] { return ReadyPreview() != nullptr; },
       [] { ClickOn(ReadyPreview()->PageSettingsB->Widget()); }},
      {"the page settings", [] { return PageSettings() != nullptr; },
       [&] {
         ui::TCustomForm* f = PageSettings();
         paper = Part<ui::TComboBox>(f, "SizeCB")->SelectedText();
         ClickOn(Part<ui::TButton>(f, "CancelB")->Widget());
       }},
      {"the page settings closed", [] { return ReadyPreview() && !PageSettings(); },
       [&] {
         jobsBefore = queue.JobTitles().size();
         ClickOn(ReadyPreview()->PrintB->Widget());
       }},
      {"the report's print dialog", [] { return OkOfModal() != nullptr; },
       [] { ClickOn(OkOfModal()); }},
      {"the report printed",
       [&] { return ReadyPreview() && !OkOfModal() && queue.JobTitles().size() > jobsBefore; },
       [] { Keys(ReadyPreview()->Preview()->Widget(), Qt::Key_Escape); }},
      {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
       [] { Main()->Widget()->close(); }},
  });
  const bool ran = Run(steps);
  rpt::rptReplacePrinterList(nullptr);
  if (!ran) return;

  ASSERT_EQ(times.size(), 1);
  EXPECT_TRUE(times[0].endsWith(QStringLiteral("00:00:00"))) << times[0].toStdString();
  EXPECT_TRUE(times[0].contains(QStringLiteral("2021"))) << times[0].toStdString();
  EXPECT_EQ(paper, QStringLiteral("A4"));
  const QStringList titles = queue.JobTitles();
  ASSERT_EQ(titles.size(), 2) << queue.LogTail().toStdString();
  EXPECT_EQ(titles[0], QStringLiteral("Wilgotność i temperatura w czasie"));
  EXPECT_EQ(titles[1], QStringLiteral("Pomiary wilgotności ziarna"));

  // What the printer put on paper, read by poppler: the chart's page bears
  // its Polish title, not the English one; the report's first page shows
  // its title once (the running header starts on the second page). The
  // print service's PDF maps no text back for the letters beyond Latin-1
  // (ś, ł, ż), so the titles are found by their other words.
  const QStringList jobs = queue.WaitForJobs(2);
  ASSERT_EQ(jobs.size(), 2) << queue.LogTail().toStdString();
  const auto chart = RunTool(QStringLiteral("pdftotext"), {jobs[0], QStringLiteral("-")});
  ASSERT_EQ(chart.exitCode, 0) << chart.out.toStdString();
  EXPECT_TRUE(chart.out.contains(QStringLiteral("i temperatura w czasie")))
      << chart.out.toStdString();
  EXPECT_FALSE(chart.out.contains(QStringLiteral("Moisture and temperature")))
      << chart.out.toStdString();
  const auto firstPage =
      RunTool(QStringLiteral("pdftotext"),
              {QStringLiteral("-l"), QStringLiteral("1"), jobs[1], QStringLiteral("-")});
  ASSERT_EQ(firstPage.exitCode, 0) << firstPage.out.toStdString();
  EXPECT_EQ(firstPage.out.count(QStringLiteral("Pomiary wilgotno")), 1)
      << firstPage.out.toStdString();
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
