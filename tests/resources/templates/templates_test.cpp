// The report templates the program finds beside itself: each of the twelve
// result reports prepares over the ticked objects and results of a results
// database and shows them in its language's texts and number and date
// formats, with each object's count, minimum, mean and maximum; the chart
// report holds the picture object the program fills.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/graphics/graphics.h"
#include "report/engine/engine.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/band.h"
#include "report/model/dbdataset.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/pictureview.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/resultsdb.h"

namespace {

using namespace rpt;

// Loads the report templates from the program's directory and checks their contents, or prepares
// them over a small database and checks the texts on the finished pages. SetUp fills a private
// database copy with ticked and unticked rows whose values are easy to tell apart. Prepare links
// the objects query to the results query, runs the report and returns the memo texts in page
// order. The tests then search that list, while those that only inspect a template load it without
// any data.
QString BinDir() { return qEnvironmentVariable("KORVI_BIN_DIR", QStringLiteral("bin")); }

class Templates : public testing::Test {
 protected:
  // Runs once for all tests of the class; the GUI application is there before the report library
  // starts.
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rptStartLibrary();
  }

  // The values show which filter failed. 99.9 and 77.7 belong to an unticked result of a ticked
  // object, 55.5 to a ticked result of an unticked object, and neither may reach a report. Object
  // 4 is the only one of device 2, and its temperature of -3.5 tests the minus sign.
  void SetUp() override {
    const QString path = FDir.filePath(QStringLiteral("QMbase.fb"));
    ASSERT_TRUE(testsupport::CopyResultsDatabase(path));
    testsupport::SetProgramConnection(FConnection, path);
    FConnection.Open();
    // Moisture samples 1 and 2 ticked, 3 not; probe 1 ticked. Result 2 of
    // sample 1 is not ticked.
    db::ExecuteScript(
        FConnection,
        QStringLiteral(
            "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, REZI1, "
            "REZI2) values (1, 1, 1, '', 'Wheat', 'North field', 1, 1);\n"
            "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, REZI1, "
            "REZI2) values (2, 1, 2, '', 'Rye', 'South field', 2, 1);\n"
            "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, REZI1, "
            "REZI2) values (3, 1, 3, '', 'Oats', 'Hidden field', 3, 0);\n"
            "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, REZI1, "
            "REZI2) values (4, 2, 1, 'Silo 1', 'Big silo', '', 0, 1);\n"
            "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, REZI1) values "
            "(1, 1, timestamp '2026-03-01 10:15:00', 14.5, 18.25, 1);\n"
            "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, REZI1) values "
            "(2, 1, timestamp '2026-03-02 11:00:00', 99.9, 77.7, 0);\n"
            "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, REZI1) values "
            "(3, 1, timestamp '2026-03-03 12:30:00', 16.5, 20.25, 1);\n"
            "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, REZI1) values "
            "(4, 2, timestamp '2026-03-04 08:00:00', 12.0, 15.0, 1);\n"
            "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, REZI1) values "
            "(5, 3, timestamp '2026-03-05 08:00:00', 55.5, 55.5, 1);\n"
            "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, REZI1) values "
            "(6, 4, timestamp '2026-03-06 09:45:00', 0, -3.5, 1);\n"));
    FObjects.SetConnection(&FConnection);
    FObjects.SQL.SetText(
        QStringLiteral("select * from OBIEKTY where IDDEV = :IDdev and REZI2 = 1 "
                       "order by REZI1, NAZWA_LONG"));
    FResults.SetConnection(&FConnection);
    FResults.SQL.SetText(
        QStringLiteral("select * from WYNIKI where IDOB = :IDobj and REZI1 = 1 order by DATACZAS"));
  }

  // Prepares the template of `name` over the device's ticked objects, the
  // way the program does; empty when it could not.
  std::vector<QString> Prepare(const QString& name, int device) {
    // The old report is replaced first, while the datasets it used still exist; they are replaced
    // further down.
    report = std::make_unique<TrptReport>(nullptr);
    report->EngineOptions()->NewSilentMode = simSilent;
    report->EngineOptions()->DestroyForms = false;
    objects = std::make_unique<TrptDBDataset>(nullptr);
    objects->SetName(QStringLiteral("rptDBObiekty"));
    objects->SetDataSet(&FObjects);
    results = std::make_unique<TrptDBDataset>(nullptr);
    results->SetName(QStringLiteral("rptDBWyniki"));
    results->SetDataSet(&FResults);
    // Loads the results of the current object. The sender is not used, so the same lambda serves
    // both dataset events and the direct call with null below.
    auto reopen = [this](rtl::TObject*) {
      FResults.Close();
      FResults.ParamByName(QStringLiteral("IDobj"))
          ->SetAsInteger(FObjects.FieldByName(QStringLiteral("IDOB"))->AsInteger());
      FResults.Open();
    };
    objects->OnFirst = reopen;
    objects->OnNext = reopen;
    FObjects.Close();
    FObjects.ParamByName(QStringLiteral("IDdev"))->SetAsInteger(device);
    FObjects.Open();
    // Gives the results query its parameter and rows for the first object before the template is
    // loaded and prepared.
    reopen(nullptr);
    const QString file = QDir(BinDir()).filePath(name);
    // Prepare returns a value, so it cannot use ASSERT, which returns without one. A failure is
    // recorded here, and the run goes on to the collecting loop.
    EXPECT_TRUE(report->LoadFromFile(file, true)) << file.toStdString();
    EXPECT_TRUE(report->PrepareReport(true)) << report->Errors().Text().toStdString();
    // Without preview pages the loop does not run and the list stays empty. Otherwise it takes the
    // memos that stand directly in a band, page by page, with outer spaces removed.
    auto* pages = dynamic_cast<TrptPreviewPages*>(report->PreviewPages());
    std::vector<QString> texts;
    for (int p = 0; pages && p < pages->Count(); ++p)
      for (TrptComponent* band : pages->Page(p)->Objects().List())
        for (TrptComponent* child : band->Objects().List())
          if (auto* memo = dynamic_cast<TrptCustomMemoView*>(child))
            texts.push_back(memo->Text().trimmed());
    return texts;
  }

  // The whole text must match, which suits short values such as "2"; HasPart finds a text inside a
  // longer one.
  static bool Has(const std::vector<QString>& texts, const QString& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  static bool HasPart(const std::vector<QString>& texts, const QString& part) {
    for (const QString& t : texts)
      if (t.contains(part)) return true;
    return false;
  }

  // Destruction runs from the last member to the first: the report goes before its datasets, these
  // before the queries, then the connection and finally the directory with the database.
  QTemporaryDir FDir;
  db::TFDConnection FConnection{nullptr};
  db::TFDQuery FObjects, FResults;
  std::unique_ptr<TrptDBDataset> objects, results;
  std::unique_ptr<TrptReport> report;
};

// Each string in present must occur inside some text, and none in absent may occur in any. Both
// lists hold UTF-8.
struct Case {
  const char* name;
  const char* file;
  int device;
  std::vector<const char*> present;
  std::vector<const char*> absent;
};

TEST_F(Templates, EachLanguageAndDeviceShowsTheTickedDataInItsFormats) {
  // The numbers follow from the rows of SetUp: 18.25 is shown with one decimal as 18.3, and 15.5
  // is the mean of 14.5 and 16.5. The absent lists also test formats and devices: "14.5" may not
  // appear in Polish, which writes 14,5, and "North field" belongs to device 1, not to a
  // temperature report.
  const Case cases[] = {
      {"English moisture",
       "KorvQMrep_enH.re3",
       1,
       {"Grain moisture measurements", "01/03/2026 10:15", "14.5", "16.5", "12.0", "18.3", "15.5",
        "Mean", "Page 1 of 1"},
       {"99.9", "77.7", "55.5", "Hidden field", "Silo 1"}},
      {"Polish moisture",
       "KorvQMrep_plH.re3",
       1,
       {"Pomiary wilgotności ziarna", "01.03.2026 10:15", "14,5", "16,5", "Średnia",
        "Strona 1 z 1"},
       {"99,9", "14.5"}},
      {"German temperature",
       "KorvQMrep_deT.re3",
       2,
       {"Messungen der Korntemperatur", "06.03.2026 09:45", "-3,5", "Seite 1 von 1"},
       {"North field", "Feuchte, %"}},
      {"French moisture",
       "KorvQMrep_frH.re3",
       1,
       {"01/03/2026 10:15", "Moyenne", "Page 1 sur 1"},
       {}},
      {"Spanish temperature", "KorvQMrep_esT.re3", 2, {"Media", "Página 1 de 1", "-3,5"}, {}},
      {"Russian moisture", "KorvQMrep_ruH.re3", 1, {"Среднее", "Страница 1 из 1", "12,0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QString> texts = Prepare(QString::fromLatin1(c.file), c.device);
    // An empty list would let all the absent checks pass, so the test stops here.
    ASSERT_FALSE(texts.empty());
    for (const char* p : c.present) EXPECT_TRUE(HasPart(texts, QString::fromUtf8(p))) << p;
    for (const char* a : c.absent) EXPECT_FALSE(HasPart(texts, QString::fromUtf8(a))) << a;
  }
}

TEST_F(Templates, ObjectsCarryTheirOwnCountAndExtremes) {
  // Sample 1: two ticked results (14.5 and 16.5), sample 2: one (12.0).
  const std::vector<QString> texts = Prepare(QStringLiteral("KorvQMrep_enH.re3"), 1);
  // Gives the index of the first exact match, or the size of the list when there is none, which is
  // larger than every real index.
  const auto at = [&](const QString& t) {
    return int(std::find(texts.begin(), texts.end(), t) - texts.begin());
  };
  // Makes sure that "2" was really found before its place is compared.
  ASSERT_LT(at(QStringLiteral("2")), int(texts.size()));
  // The count of sample 1 stands before the count of sample 2, since the objects are ordered by
  // REZI1. The check on "North" and "South" below tests the same order by the descriptions.
  EXPECT_LT(at(QStringLiteral("2")), at(QStringLiteral("1")));
  EXPECT_TRUE(Has(texts, QStringLiteral("15.5")));  // mean of sample 1
  EXPECT_TRUE(HasPart(texts, QStringLiteral("North field")));
  EXPECT_TRUE(HasPart(texts, QStringLiteral("Wheat")));
  EXPECT_LT(int(std::find_if(texts.begin(), texts.end(),
                             [](const QString& t) { return t.contains(QLatin1String("North")); }) -
                texts.begin()),
            int(std::find_if(texts.begin(), texts.end(),
                             [](const QString& t) { return t.contains(QLatin1String("South")); }) -
                texts.begin()));
  // A picture of the first page, for a person to look at.
  auto* pages = dynamic_cast<TrptPreviewPages*>(report->PreviewPages());
  gfx::TBitmap bitmap;
  bitmap.SetSize(820, 1160);
  bitmap.Image().fill(Qt::white);
  pages->DrawPage(0, bitmap.Canvas(), 1, 1, 10, 10);
  // Saving an image does not create directories, so this one is made first, under the current
  // working directory.
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(bitmap.Image().save(QStringLiteral("pictures/template_enH.png")));
}

TEST_F(Templates, EveryTemplateIsThereAndTheChartReportHoldsPictureChart) {
  // Six languages times two devices gives the twelve templates, for example KorvQMrep_deT.re3.
  // EXPECT lets the loop go on, so one run lists every file that fails to load.
  for (const char* lang : {"en", "pl", "de", "fr", "es", "ru"})
    for (const char* device : {"H", "T"}) {
      const QString name = QStringLiteral("KorvQMrep_%1%2.re3").arg(lang, device);
      TrptReport loaded(nullptr);
      EXPECT_TRUE(loaded.LoadFromFile(QDir(BinDir()).filePath(name), true)) << name.toStdString();
    }
  TrptReport chart(nullptr);
  ASSERT_TRUE(chart.LoadFromFile(QDir(BinDir()).filePath(QStringLiteral("KorvQMchart.re3")), true));
  // The cast gives null both when no object has this name and when it is not a picture, so the
  // check covers name and type.
  EXPECT_TRUE(dynamic_cast<TrptPictureView*>(chart.FindObject(QStringLiteral("PictureChart"))));
}

// Each report is named by its title (print jobs carry the name), in its
// language, the chart report's too, and its pages are A4 by number, so a
// page-settings dialog shows the paper.
TEST_F(Templates, ReportsAreNamedByTheirTitleInTheirLanguageOnA4) {
  const struct {
    const char* file;
    const char* title;
    TPrinterOrientation orientation;
  } cases[] = {
      {"KorvQMrep_enH.re3", "Grain moisture measurements", poPortrait},
      {"KorvQMrep_deT.re3", "Messungen der Korntemperatur", poPortrait},
      {"KorvQMchart.re3", "Moisture and temperature over time", poLandscape},
      {"KorvQMchart_en.re3", "Moisture and temperature over time", poLandscape},
      {"KorvQMchart_pl.re3", "Wilgotność i temperatura w czasie", poLandscape},
      {"KorvQMchart_ru.re3", "Влажность и температура во времени", poLandscape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TrptReport loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(QDir(BinDir()).filePath(QString::fromLatin1(c.file)), true));
    EXPECT_EQ(loaded.ReportOptions()->Name, QString::fromUtf8(c.title));
    TrptReportPage* page = nullptr;
    // Takes the first page that is a report page; pages of other types are passed over.
    for (int i = 0; i < loaded.PagesCount() && !page; ++i)
      page = dynamic_cast<TrptReportPage*>(loaded.Pages(i));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PaperSize(), 9);
    EXPECT_EQ(page->Orientation(), c.orientation);
    bool titled = false;
    // Searches the objects of the whole template, so the title may stand in any band. It has to be
    // the entire text of a memo, not part of one.
    for (TrptComponent* o : loaded.AllObjects())
      if (auto* memo = dynamic_cast<TrptCustomMemoView*>(o))
        titled = titled || memo->Text().trimmed() == QString::fromUtf8(c.title);
    EXPECT_TRUE(titled);
  }
}

// The title stands once on the first page: the running header repeating
// it starts on the second.
TEST_F(Templates, TheFirstPageShowsTheTitleOnce) {
  const std::vector<QString> texts = Prepare(QStringLiteral("KorvQMrep_enH.re3"), 1);
  // With exactly one page, the collected texts are those of the first page, so the count below
  // cannot include a header from a later page.
  ASSERT_EQ(report->PreviewPages()->Count(), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("Grain moisture measurements")),
            1);
}

}  // namespace
