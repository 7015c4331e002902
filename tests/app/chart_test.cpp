// The chart window after a simulated download: what "Chart" puts into it on
// each page, the fitted axes, and the zoom and scroll buttons.
#include "platform/chartwindow/chart.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cmath>

#include "app/chartform.h"
#include "platform/db/connection.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/stdctrls.h"
#include "report/export/imageexport.h"
#include "report/model/printers.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/process.h"

namespace {

// Two samples and one probe; the lowest moisture is 1.5 %.
const QByteArray kMeter =
    "serial;PP000001\n"
    "identity;OV000001;2.07\n"
    "H;2021-03-20 10:00:00;1.5;25.0;0;1\n"
    "H;2021-03-01 10:00:00;14.0;12.0;0;1\n"
    "H;2021-04-10 10:00:00;13.5;8.0;1;2\n"
    "P;1;Silo 1\n"
    "T;1;2021-03-06 12:00:00;-4.0\n"
    "T;1;2021-03-05 12:00:00;3.5\n";

double Day(int year, int month, int day, int hour = 0) {
  return rtl::EncodeDate(year, month, day) + rtl::EncodeTime(hour, 0, 0, 0);
}

std::vector<double> Ys(const charts::TChartSeries* s) {
  std::vector<double> out;
  for (int i = 0; i < s->Count(); ++i) out.push_back(s->YValue(i));
  return out;
}

std::vector<double> Xs(const charts::TChartSeries* s) {
  std::vector<double> out;
  for (int i = 0; i < s->Count(); ++i) out.push_back(s->XValue(i));
  return out;
}

class ChartWindow : public apptest::MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    window.reset(new app::TWykresForm(apptest::App()));
    app::WykresForm = window.get();
  }
  void TearDown() override {
    app::WykresForm = nullptr;
    window.reset();
    MainWindow::TearDown();
  }
  void Downloaded() {
    StartAndDownload(kMeter);
    ASSERT_EQ(form->LastDownload.Stored, 5) << apptest::Errors().join(u'\n').toStdString();
  }
  charts::TChartAxis* Left() const { return window->Chart1->LeftAxis(); }
  charts::TChartAxis* Right() const { return window->Chart1->RightAxis(); }
  charts::TChartAxis* Bottom() const { return window->Chart1->BottomAxis(); }
  QString Title() const {
    rtl::TStrings* text = window->Chart1->Title()->Text();
    return text->Count() == 1 ? text->Strings(0) : QStringLiteral("(lines: %1)").arg(text->Count());
  }

  std::unique_ptr<app::TWykresForm, ui::TFormDeleter> window;
};

TEST_F(ChartWindow, MoisturePageChartsBothValuesOfEveryResultWithALegend) {
  Downloaded();
  ShowPage(0);
  form->BuildChart(window.get());
  EXPECT_EQ(window->numerChart, 0);
  // All results of the device type, both samples, in time order.
  const std::vector<double> when = {Day(2021, 3, 1, 10), Day(2021, 3, 20, 10),
                                    Day(2021, 4, 10, 10)};
  ASSERT_EQ(Xs(window->SeriesT).size(), 3u);
  for (size_t i = 0; i < when.size(); ++i) {
    EXPECT_NEAR(Xs(window->SeriesT)[i], when[i], 1e-6);
    EXPECT_NEAR(Xs(window->SeriesH)[i], when[i], 1e-6);
  }
  EXPECT_EQ(Ys(window->SeriesT), (std::vector<double>{12.0, 25.0, 8.0}));
  EXPECT_EQ(Ys(window->SeriesH), (std::vector<double>{14.0, 1.5, 13.5}));
  EXPECT_TRUE(window->Chart1->Legend()->Visible());
  EXPECT_TRUE(Right()->Visible());
  EXPECT_EQ(window->SeriesT->Title(), QStringLiteral("Temperature"));
  EXPECT_EQ(window->SeriesH->Title(), QStringLiteral("Moisture"));
  // Species, then the sample's name (none given yet), of the current object.
  EXPECT_EQ(Title(), QStringLiteral("Wheat, "));
  // Axes fitted with a margin of 2; moisture never below 0; the last 30 days.
  EXPECT_DOUBLE_EQ(Left()->Minimum(), 6.0);
  EXPECT_DOUBLE_EQ(Left()->Maximum(), 27.0);
  EXPECT_DOUBLE_EQ(Right()->Minimum(), 0.0);
  EXPECT_DOUBLE_EQ(Right()->Maximum(), 16.0);
  EXPECT_NEAR(Bottom()->Maximum(), when.back(), 1e-6);
  EXPECT_NEAR(Bottom()->Minimum(), when.back() - 30, 1e-6);
  double from = 0, to = 0;  // what the chart shows
  Bottom()->CalcRange(from, to);
  EXPECT_NEAR(from, when.back() - 30, 1e-6);
  EXPECT_NEAR(to, when.back(), 1e-6);

  QDir().mkpath(QStringLiteral("pictures"));
  window->Show();
  apptest::App()->ProcessMessages();
  EXPECT_TRUE(window->Widget()->grab().toImage().save(QStringLiteral("pictures/chart_window.png")));
  window->Hide();
}

// The chart the window keeps is what report pictures receive, as a metafile:
// played back it looks like the chart drawn on a bitmap.
TEST_F(ChartWindow, TheChartDrawsIntoAMetafileAsOnABitmap) {
  Downloaded();
  ShowPage(0);
  form->BuildChart(window.get());
  gfx::TBitmap direct;
  window->Chart1->SaveToBitmap(direct, 480, 320);
  const std::unique_ptr<gfx::TMetafile> metafile =
      window->Chart1->CreateMetafile(gfx::Rect(0, 0, 480, 320));
  EXPECT_EQ(metafile->Width(), 480);
  EXPECT_EQ(metafile->Height(), 320);
  QDir().mkpath(QStringLiteral("pictures"));
  metafile->SaveToFile(QStringLiteral("pictures/chart_window.emf"));
  gfx::TMetafile loaded;
  loaded.LoadFromFile(QStringLiteral("pictures/chart_window.emf"));
  gfx::TBitmap played;
  played.SetSize(480, 320);
  played.Canvas()->StretchDraw(gfx::Rect(0, 0, 480, 320), &loaded);
  direct.Image().save(QStringLiteral("pictures/chart_window_direct.png"));
  played.Image().save(QStringLiteral("pictures/chart_window_metafile.png"));
  // The series are drawn smoothed on the bitmap; metafile records carry no
  // smoothing, so their edges differ there.
  EXPECT_LE(testsupport::DifferentPixels(direct.Image(), played.Image()), 480 * 320 / 50);
}

TEST_F(ChartWindow, TemperaturePageChartsOneSeriesWithoutLegendOrRightAxis) {
  Downloaded();
  ShowPage(1);
  form->BuildChart(window.get());
  EXPECT_EQ(window->numerChart, 1);
  EXPECT_EQ(Ys(window->SeriesT), (std::vector<double>{3.5, -4.0}));
  EXPECT_EQ(window->SeriesH->Count(), 0);
  EXPECT_FALSE(window->Chart1->Legend()->Visible());
  EXPECT_FALSE(Right()->Visible());
  // The probe's device name and the user's name for it (none given yet).
  EXPECT_EQ(Title(), QStringLiteral("Silo 1, "));
  EXPECT_DOUBLE_EQ(Left()->Minimum(), -6.0);
  EXPECT_DOUBLE_EQ(Left()->Maximum(), 5.5);
}

TEST_F(ChartWindow, WithNoResultsTheSeriesStayEmptyAndTheLeftAxisSpansTwoEachWay) {
  Start();
  ASSERT_TRUE(form->DatabaseReady());
  ShowPage(0);
  form->BuildChart(window.get());
  EXPECT_EQ(window->SeriesT->Count(), 0);
  EXPECT_EQ(window->SeriesH->Count(), 0);
  EXPECT_FALSE(Right()->Visible());
  EXPECT_DOUBLE_EQ(Left()->Minimum(), -2.0);
  EXPECT_DOUBLE_EQ(Left()->Maximum(), 2.0);
}

// A result without a temperature leaves a gap, not a point at zero.
TEST_F(ChartWindow, AMissingValueIsNoPoint) {
  Downloaded();
  Exec(QStringLiteral("update WYNIKI set DANE2 = null where DANE1 = 1.5"));
  ShowPage(0);
  form->BuildChart(window.get());
  EXPECT_EQ(Ys(window->SeriesT), (std::vector<double>{12.0, 8.0}));
  EXPECT_EQ(window->SeriesH->Count(), 3);
}

TEST_F(ChartWindow, ButtonsZoomFitAndScrollByATenthOfTheSpan) {
  Downloaded();
  ShowPage(0);
  form->BuildChart(window.get());
  const double last = Bottom()->Maximum();
  // Time later, then earlier: a 30-day window moves by 3 days a press.
  window->BitBtn5->Click();
  EXPECT_NEAR(Bottom()->Minimum(), last - 27, 1e-6);
  EXPECT_NEAR(Bottom()->Maximum(), last + 3, 1e-6);
  window->BitBtn7->Click();
  window->BitBtn7->Click();
  EXPECT_NEAR(Bottom()->Minimum(), last - 33, 1e-6);
  EXPECT_NEAR(Bottom()->Maximum(), last - 3, 1e-6);
  // Values lower, then higher: each axis by a tenth of its own span.
  window->BitBtn6->Click();
  EXPECT_NEAR(Left()->Minimum(), 6.0 - 2.1, 1e-9);
  EXPECT_NEAR(Left()->Maximum(), 27.0 - 2.1, 1e-9);
  EXPECT_NEAR(Right()->Minimum(), -1.6, 1e-9);
  EXPECT_NEAR(Right()->Maximum(), 14.4, 1e-9);
  window->BitBtn8->Click();
  EXPECT_NEAR(Left()->Minimum(), 6.0, 1e-9);
  EXPECT_NEAR(Left()->Maximum(), 27.0, 1e-9);
  EXPECT_NEAR(Right()->Minimum(), 0.0, 1e-9);
  EXPECT_NEAR(Right()->Maximum(), 16.0, 1e-9);
  // Zooming in narrows the axes, zooming out widens them, fit restores.
  window->BitBtn2->Click();
  EXPECT_LT(Left()->Maximum() - Left()->Minimum(), 21.0);
  window->BitBtn3->Click();
  window->BitBtn3->Click();
  EXPECT_GT(Left()->Maximum() - Left()->Minimum(), 21.0);
  window->BitBtn4->Click();
  EXPECT_DOUBLE_EQ(Left()->Minimum(), 6.0);
  EXPECT_DOUBLE_EQ(Left()->Maximum(), 27.0);
  EXPECT_NEAR(Bottom()->Minimum(), last - 30, 1e-6);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// The top band's button and the objects grid's menu item run the same
// action, which opens the window modally over the chart it built.
TEST_F(ChartWindow, TheChartButtonOpensTheWindowModally) {
  Downloaded();
  ShowPage(1);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    ui::SafeCall([&] {
      shown = window->Visible();
      EXPECT_EQ(window->SeriesT->Count(), 2);
      window->SetModalResult(ui::mrCancel);
    });
  });
  dynamic_cast<ui::TButton*>(form->FindComponent(QStringLiteral("UxBitBtn1")))->Click();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// Thousands of results take a while to read: the progress window shows
// (here at once) and serves the windows; its Cancel stops the reading and
// no chart window opens, while without it the chart shows every result.
TEST_F(ChartWindow, ReadingManyResultsShowsProgressWithCancel) {
  Downloaded();
  ShowPage(0);
  const int added = 3000;
  form->FDConnection1->ExecSQL(
      QStringLiteral("execute block as declare i integer = 0; declare o integer; begin "
                     "select first 1 IDOB from OBIEKTY where IDDEV = 1 into :o; "
                     "while (i < %1) do begin "
                     "insert into WYNIKI (IDOB, DATACZAS, DANE1, DANE2, DANE3, DANE4, REZI1) "
                     "values (:o, dateadd(:i minute to timestamp '2022-01-01 08:00:00'), "
                     "14, 12, :i, 0, 1); i = i + 1; end end")
          .arg(added));
  form->ChartProgressDelay = std::chrono::milliseconds(0);
  auto* chartButton = dynamic_cast<ui::TButton*>(form->FindComponent(QStringLiteral("UxBitBtn1")));
  ASSERT_NE(chartButton, nullptr);

  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "read to the end");
    QString seen;
    bool shown = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (window->Visible()) {
        shown = true;
        window->SetModalResult(ui::mrCancel);
        return;
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        auto* text = w->findChild<QLabel*>();
        auto* button = w->findChild<QPushButton*>();
        if (!text || !button || button->text() != QLatin1String("Cancel")) continue;
        seen = text->text();
        if (cancel) button->click();
      }
    });
    poll.start();
    chartButton->Click();
    poll.stop();
    EXPECT_EQ(seen, QStringLiteral("Loading data..."));
    EXPECT_EQ(shown, !cancel);
    EXPECT_EQ(window->SeriesT->Count(), cancel ? 0 : added + 3);
  }
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// A disabled button looks disabled (its text and picture greyed), and the
// picture buttons tell assistive tools what they do, in the language in
// force.
TEST_F(ChartWindow, DisabledButtonsLookDisabledAndPictureButtonsSayWhatTheyDo) {
  window->Show();
  apptest::App()->ProcessMessages();
  QDir().mkpath(QStringLiteral("chart"));
  // Dark pixels: the text and picture of an enabled button.
  const auto dark = [](ui::TButton* b, const QString& name) {
    const QImage image = b->Widget()->grab().toImage();
    image.save(QStringLiteral("chart/%1.png").arg(name));
    int n = 0;
    for (int y = 4; y < image.height() - 4; ++y)
      for (int x = 4; x < image.width() - 4; ++x) n += qGray(image.pixel(x, y)) < 96;
    return n;
  };
  for (ui::TButton* b : {window->btnPrint, window->BitBtn1}) {
    ASSERT_TRUE(b->Enabled());
    const int enabled = dark(b, b->Name() + QStringLiteral("_enabled"));
    b->SetEnabled(false);
    const int disabled = dark(b, b->Name() + QStringLiteral("_disabled"));
    b->SetEnabled(true);
    EXPECT_GT(enabled, 50) << b->Name().toStdString();
    EXPECT_LT(disabled, enabled / 4) << b->Name().toStdString();
  }
  const struct {
    ui::TButton* Button;
    const char* Name;
  } pictures[] = {{window->BitBtn2, "Zoom in"},         {window->BitBtn3, "Zoom out"},
                  {window->BitBtn4, "Fit to the data"}, {window->BitBtn5, "Later in time"},
                  {window->BitBtn6, "Lower values"},    {window->BitBtn7, "Earlier in time"},
                  {window->BitBtn8, "Higher values"}};
  for (const auto& p : pictures)
    EXPECT_EQ(p.Button->Widget()->accessibleName(), QString::fromUtf8(p.Name));
  EXPECT_EQ(window->btnPrint->Widget()->accessibleName(), QStringLiteral("Print chart"));
  window->Hide();
}

// Printing and the picture export go through the chart template beside
// the program, whose picture object receives the chart.
class ChartTemplate : public ChartWindow {
 protected:
  void SetUp() override {
    ChartWindow::SetUp();
    ASSERT_TRUE(QFile::copy(apptest::BinDir() + QStringLiteral("/KorvQMchart.re3"),
                            dir.filePath(QStringLiteral("KorvQMchart.re3"))));
    oldHook = ui::SetFileDialogHook([this](ui::TFileDialog& d) {
      filter = d.Filter();
      d.SetFileName(dir.filePath(QStringLiteral("chart.jpg")));
      return true;
    });
    Downloaded();
    ShowPage(0);
    app::VudeZezADIzor = form.get();
    form->BuildChart(window.get());  // what "Chart" shows, without its modal loop
  }
  void TearDown() override {
    app::VudeZezADIzor = nullptr;
    ui::SetFileDialogHook(std::move(oldHook));
    ChartWindow::TearDown();
  }
  static void Press(ui::TButton* button) {
    auto* widget = qobject_cast<QAbstractButton*>(button->Widget());
    ASSERT_NE(widget, nullptr);
    widget->click();
    apptest::App()->ProcessMessages();
  }
  // Pixels of the temperature line (blue) and of the moisture line (olive).
  static std::pair<int, int> LinePixels(const QImage& image) {
    int blue = 0, olive = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        blue += c.blue() > 160 && c.red() < 90 && c.green() < 90;
        olive +=
            c.red() > 90 && c.green() > 90 && c.blue() < 60 && std::abs(c.red() - c.green()) < 40;
      }
    return {blue, olive};
  }

  // "Print chart" pressed, the print dialog answered with OK; the new
  // job's file, empty when none came.
  QString PrintAnsweringOK(testsupport::PrintQueue* queue) {
    const qsizetype before = queue->JobTitles().size();
    bool asked = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isModal()) continue;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
          if (b->text() == QStringLiteral("OK") && b->isVisible()) {
            poll.stop();
            asked = true;
            b->click();
            return;
          }
      }
    });
    poll.start();
    Press(window->btnPrint);
    poll.stop();
    EXPECT_TRUE(asked);
    const QStringList jobs = queue->WaitForJobs(int(before) + 1);
    EXPECT_GT(jobs.size(), before)
        << queue->LogTail().toStdString() << apptest::Errors().join(u'\n').toStdString();
    return jobs.size() > before ? jobs.last() : QString();
  }

  ui::TFileDialogHook oldHook;
  QString filter;
};

TEST_F(ChartTemplate, ExportToPictureWritesTheChartAsJPEG) {
  Press(window->BitBtn1);
  EXPECT_EQ(filter, QStringLiteral("JPEG Image File (*.jpg)|*.jpg"));
  const QString file = dir.filePath(QStringLiteral("chart.jpg"));
  ASSERT_TRUE(testsupport::ReadAll(file).startsWith("\xFF\xD8\xFF"))
      << apptest::Errors().join(u'\n').toStdString()
      << QDir(dir.path()).entryList().join(u' ').toStdString();
  const QImage image(file);
  ASSERT_FALSE(image.isNull());
  const auto [blue, olive] = LinePixels(image);
  EXPECT_GT(blue, 100);
  EXPECT_GT(olive, 100);
  // The picture's file is this export's: the preview's "JPEG image" asks again.
  EXPECT_TRUE(form->rptJPEGExport1->FileName().isEmpty());
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

testsupport::PrintQueue* Queue() {
  // Kept to the program's end: the printer list refers to its queue.
  static testsupport::PrintQueue* queue = [] {
    auto* q = new testsupport::PrintQueue;
    if (q->Start({QStringLiteral("office")})) rpt::GetPrinterList()->FillPrinters();
    return q;
  }();
  return queue;
}

TEST_F(ChartTemplate, PrintChartPrintsTheChartTemplateOnThePrinterChosen) {
  testsupport::PrintQueue* queue = Queue();
  ASSERT_TRUE(rpt::GetPrinterList()->HasPhysicalPrinters()) << queue->Error().toStdString();
  rpt::GetPrinterList()->SetPrinterIndex(rpt::GetPrinterList()->IndexOf(QStringLiteral("office")));
  const QString job = PrintAnsweringOK(queue);
  ASSERT_FALSE(job.isEmpty());
  const QString text =
      testsupport::RunTool(QStringLiteral("pdftotext"), {job, QStringLiteral("-")}).out;
  EXPECT_TRUE(text.contains(QStringLiteral("Moisture and temperature over time")))
      << text.toStdString();
  // The job is named by the report's title.
  EXPECT_EQ(queue->JobTitles().last(), QStringLiteral("Moisture and temperature over time"));
  const QString png = dir.filePath(QStringLiteral("printed"));
  testsupport::RunTool(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                        QStringLiteral("-singlefile"), job, png});
  const QImage image(png + QStringLiteral(".png"));
  ASSERT_FALSE(image.isNull());
  const auto [blue, olive] = LinePixels(image);
  EXPECT_GT(blue, 20);
  EXPECT_GT(olive, 20);
}

// In Polish the chart report is the Polish one: its title on the page and
// as the job's name.
TEST_F(ChartTemplate, PrintChartUsesTheChartTemplateOfTheLanguage) {
  testsupport::PrintQueue* queue = Queue();
  ASSERT_TRUE(rpt::GetPrinterList()->HasPhysicalPrinters()) << queue->Error().toStdString();
  rpt::GetPrinterList()->SetPrinterIndex(rpt::GetPrinterList()->IndexOf(QStringLiteral("office")));
  ASSERT_TRUE(QFile::copy(apptest::BinDir() + QStringLiteral("/KorvQMchart_pl.re3"),
                          dir.filePath(QStringLiteral("KorvQMchart_pl.re3"))));
  app::VudeZezADIzor = nullptr;
  form.reset();
  WriteLanguage("pl.lng", "Polski", "pl");
  Exec(QStringLiteral("update KONFIGURACJA set LANG = 1"));
  StartProgram();
  ASSERT_EQ(form->GetActLangNbr(), 1);
  ShowPage(0);
  app::VudeZezADIzor = form.get();
  form->BuildChart(window.get());
  const QString job = PrintAnsweringOK(queue);
  ASSERT_FALSE(job.isEmpty());
  const QString title = QStringLiteral("Wilgotność i temperatura w czasie");
  const QString text =
      testsupport::RunTool(QStringLiteral("pdftotext"), {job, QStringLiteral("-")}).out;
  // The page's text as the print queue's PDF gives it back may lack the
  // letters with diacritics; the job's name has them all.
  EXPECT_TRUE(text.contains(QStringLiteral("temperatura w czasie"))) << text.toStdString();
  EXPECT_EQ(queue->JobTitles().last(), title);
}

}  // namespace
