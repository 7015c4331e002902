// Writes the program's report templates from one description, so the twelve
// result reports and the chart report stay alike:
//   KorvQMrep_<language><device>.re3  (language en, pl, de, fr, es, ru;
//                                      device H moisture, T temperature)
//   KorvQMchart.re3, KorvQMchart_<language>.re3  (English, each language)
// Each result report: a title with the device type and the date of
// printing; per ticked object (rptDBObiekty) a heading, its ticked results
// (rptDBWyniki) as a table in the language's number and date formats, and
// their count, minimum, mean and maximum; from the second page on a page
// header repeating the title; a "Page N of M" footer. The chart report
// holds its title in the language and the picture object "PictureChart".
// Every report's name (which print jobs carry) is its title, and its pages
// are A4.
//   maketemplates OUTPUT_FOLDER...
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/graphics/fonts.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/displayformat.h"
#include "report/model/frames.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/pictureview.h"
#include "report/model/printers.h"
#include "report/model/registration.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"

namespace {

using rpt::Extended;

// The texts and formats of one language.
struct Language {
  // Becomes part of the file names main writes, so two languages sharing a code would overwrite
  // each other's templates.
  const char* Code;
  const char* MoistureTitle;
  const char* TemperatureTitle;
  const char* MoistureDevice;
  const char* TemperatureDevice;
  const char* Printed;
  const char* Sample;
  const char* Species;
  const char* Probe;
  const char* Name;
  const char* DateTime;
  const char* Moisture;
  const char* Temperature;
  const char* Count;
  const char* Minimum;
  const char* Mean;
  const char* Maximum;
  const char* Page;
  const char* Of;
  const char* ChartTitle;
  // Reaches the reports only through Builder::Numeric; the dates carry their separators in the
  // patterns below.
  const char* DecimalSeparator;
  // For the printing date in the title, while DateTimeFormat serves the date column of the table.
  // In Delphi-style patterns a bare slash stands for the system's date separator, so the quoted
  // ones keep it a slash everywhere; "nn" is minutes, as "mm" is the month.
  const char* DateFormat;
  const char* DateTimeFormat;
};

// Filled by position: a field added to Language needs a text at the same place in each entry, or
// the later texts shift into the wrong fields. English has to stay first, because main also saves
// the first entry's chart as the one without a language in its name.
const Language kLanguages[] = {
    {"en",
     "Grain moisture measurements",
     "Grain temperature measurements",
     "Grain moisture meter",
     "Temperature probes",
     "Printed",
     "Sample",
     "Species",
     "Probe",
     "Name",
     "Date and time",
     "Moisture",
     "Temperature",
     "Count",
     "Minimum",
     "Mean",
     "Maximum",
     "Page",
     "of",
     "Moisture and temperature over time",
     ".",
     "dd'/'mm'/'yyyy",
     "dd'/'mm'/'yyyy hh:nn"},
    {"pl",
     "Pomiary wilgotności ziarna",
     "Pomiary temperatury ziarna",
     "Miernik wilgotności ziarna",
     "Sondy temperatury",
     "Wydrukowano",
     "Próbka",
     "Gatunek",
     "Sonda",
     "Nazwa",
     "Data i godzina",
     "Wilgotność",
     "Temperatura",
     "Liczba",
     "Minimum",
     "Średnia",
     "Maksimum",
     "Strona",
     "z",
     "Wilgotność i temperatura w czasie",
     ",",
     "dd.mm.yyyy",
     "dd.mm.yyyy hh:nn"},
    {"de",
     "Messungen der Kornfeuchte",
     "Messungen der Korntemperatur",
     "Kornfeuchtemesser",
     "Temperatursonden",
     "Gedruckt",
     "Probe",
     "Getreideart",
     "Sonde",
     "Name",
     "Datum und Uhrzeit",
     "Feuchte",
     "Temperatur",
     "Anzahl",
     "Minimum",
     "Mittelwert",
     "Maximum",
     "Seite",
     "von",
     "Feuchte und Temperatur im Zeitverlauf",
     ",",
     "dd.mm.yyyy",
     "dd.mm.yyyy hh:nn"},
    {"fr",
     "Mesures de l'humidité du grain",
     "Mesures de la température du grain",
     "Humidimètre à grains",
     "Sondes de température",
     "Imprimé le",
     "Échantillon",
     "Espèce",
     "Sonde",
     "Nom",
     "Date et heure",
     "Humidité",
     "Température",
     "Nombre",
     "Minimum",
     "Moyenne",
     "Maximum",
     "Page",
     "sur",
     "Humidité et température dans le temps",
     ",",
     "dd'/'mm'/'yyyy",
     "dd'/'mm'/'yyyy hh:nn"},
    {"es",
     "Mediciones de humedad del grano",
     "Mediciones de temperatura del grano",
     "Medidor de humedad de grano",
     "Sondas de temperatura",
     "Impreso",
     "Muestra",
     "Especie",
     "Sonda",
     "Nombre",
     "Fecha y hora",
     "Humedad",
     "Temperatura",
     "Número",
     "Mínimo",
     "Media",
     "Máximo",
     "Página",
     "de",
     "Humedad y temperatura en el tiempo",
     ",",
     "dd'/'mm'/'yyyy",
     "dd'/'mm'/'yyyy hh:nn"},
    {"ru",
     "Измерения влажности зерна",
     "Измерения температуры зерна",
     "Влагомер зерна",
     "Температурные зонды",
     "Напечатано",
     "Проба",
     "Культура",
     "Зонд",
     "Название",
     "Дата и время",
     "Влажность",
     "Температура",
     "Количество",
     "Минимум",
     "Среднее",
     "Максимум",
     "Страница",
     "из",
     "Влажность и температура во времени",
     ",",
     "dd.mm.yyyy",
     "dd.mm.yyyy hh:nn"},
};

// The literals above are UTF-8; reading them as Latin-1 would garble the Polish and Russian texts,
// among others.
QString T(const char* text) { return QString::fromUtf8(text); }

// The bytes run blue, green, red: 0xF8 is blue 248, 0xE7 green 231 and 0xCC red 204.
constexpr gfx::TColor kHeadingFill = 0xF8E7CC;  // the program's light blue (RGB 204, 231, 248)
constexpr gfx::TColor kRule = 0x404080;         // the program's frame colour (RGB 128, 64, 64)
// The printable width of an A4 page with 10 mm margins.
const Extended kWidth = 190 * rpt::rptPixelsPerMm;

// Builds one template's objects with names of their own.
class Builder {
 public:
  // Keeps references only, so the report and the language must outlive the builder. Use one
  // builder per report, since the band position and the memo numbers run on from call to call.
  Builder(rpt::TrptReport& report, const Language& lang) : FReport(report), FLang(lang) {}

  // The parent given to the constructor is the only link between the parts: the page gets the
  // report, a band its page, a memo its band. Nothing here deletes them.
  rpt::TrptReportPage* Page(bool landscape = false) {
    auto* page = new rpt::TrptReportPage(&FReport);
    page->SetName(QStringLiteral("Page1"));
    page->SetPaperSize(prn::DMPAPER_A4);
    if (landscape) page->SetOrientation(rpt::poLandscape);
    // A4 is 210 by 297 mm, so these margins leave 190 mm across in portrait, the figure in kWidth,
    // and 277 mm in landscape, the one in BuildChart. Changing a margin means changing both.
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
    page->SetTopMargin(10);
    page->SetBottomMargin(10);
    return page;
  }

  // Creates a band of the type given as template argument and places it below the one before, so
  // the order of the calls is the order of the bands on the page. The name matters where an
  // expression refers to a band, as the footer does to DetailData1.
  template <class B>
  B* Band(rpt::TrptReportPage* page, const char* name, Extended height) {
    auto* band = new B(page);
    band->SetName(QString::fromLatin1(name));
    band->SetTop(FNextTop);
    band->SetHeight(height);
    // Leaves a gap of 20 between bands: the 64 high title starts at 0, the page header at 84 and,
    // that being 22 high, the master band at 126.
    FNextTop += height + 20;
    return band;
  }

  // Positions count from the corner of the parent band, not of the page. Parts of the text in
  // square brackets are expressions, worked out when the report runs; the rest prints as it
  // stands.
  rpt::TrptMemoView* Memo(rpt::TrptComponent* parent, Extended left, Extended top, Extended width,
                          Extended height, const QString& text, int size = 10, bool bold = false,
                          rpt::TrptHAlign align = rpt::haLeft) {
    auto* memo = new rpt::TrptMemoView(parent);
    // Counts across all bands of the report, from Memo1 on, so no two memos share a name.
    memo->SetName(QStringLiteral("Memo%1").arg(++FMemos));
    memo->SetBounds(left, top, width, height);
    memo->SetText(text);
    memo->Font()->SetName(QStringLiteral("Arial"));
    memo->Font()->SetSize(size);
    if (bold) memo->Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
    memo->SetHAlign(align);
    memo->SetVAlign(rpt::vaCenter);
    return memo;
  }

  // One decimal, with the language's decimal separator.
  void Numeric(rpt::TrptMemoView* memo) {
    rpt::TrptFormat format;
    format.SetKind(rpt::fkNumeric);
    // The pattern is the same for each language; only the separator set next differs, so 12.34
    // prints as 12.3 in English and 12,3 in German.
    format.SetFormatStr(QStringLiteral("%.1f"));
    format.SetDecimalSeparator(T(FLang.DecimalSeparator));
    memo->SetDisplayFormat(&format);
  }
  void DateTime(rpt::TrptMemoView* memo, const char* pattern) {
    rpt::TrptFormat format;
    format.SetKind(rpt::fkDateTime);
    format.SetFormatStr(T(pattern));
    memo->SetDisplayFormat(&format);
  }
  void Rule(rpt::TrptMemoView* memo, rpt::TrptFrameTypes sides) {
    memo->Frame()->SetTyp(sides);
    memo->Frame()->SetColor(kRule);
  }

  const Language& Lang() const { return FLang; }

 private:
  rpt::TrptReport& FReport;
  const Language& FLang;
  // Top of the next band; Band moves it on.
  Extended FNextTop = 0;
  int FMemos = 0;
};

// The columns of one device type's results: caption, field, whether numeric.
struct Column {
  const char* Caption;  // a member of Language, picked below
  // Field name in the results dataset. BuildResults also compares it to choose alignment, unit and
  // format, so a renamed field has to be changed there too.
  QString Field;
  // Shared by caption, value and statistics, which keeps the three bands in line.
  Extended Left;
  Extended Width;
};

// Lays out one result report from top to bottom. The datasets are attached to the master and
// detail bands by pointer, but the texts reach them by name, so the names in the expressions must
// match those main sets.
void BuildResults(rpt::TrptReport& report, const Language& lang, bool moisture,
                  rpt::TrptDataSet* objects, rpt::TrptDataSet* results) {
  // The page footer prints [TotalPages], which is known only once the whole report has been laid
  // out; the first pass counts the pages and the second prints them.
  report.EngineOptions()->DoublePass = true;
  report.ReportOptions()->Name = T(moisture ? lang.MoistureTitle : lang.TemperatureTitle);
  Builder b(report, lang);
  rpt::TrptReportPage* page = b.Page();

  auto* title = b.Band<rpt::TrptReportTitle>(page, "ReportTitle1", 64);
  b.Memo(title, 0, 0, kWidth, 30, T(moisture ? lang.MoistureTitle : lang.TemperatureTitle), 16,
         true);
  // Second row of the title: the device takes 60 % of the width and the printing date the other 40
  // %, so they meet without overlapping.
  b.Memo(title, 0, 32, kWidth * 0.6, 22, T(moisture ? lang.MoistureDevice : lang.TemperatureDevice),
         11);
  auto* printed = b.Memo(title, kWidth * 0.6, 32, kWidth * 0.4, 22,
                         T(lang.Printed) + QStringLiteral(": [Date]"), 10, false, rpt::haRight);
  b.DateTime(printed, lang.DateFormat);

  // The first page has the title itself.
  auto* pageHeader = b.Band<rpt::TrptPageHeader>(page, "PageHeader1", 22);
  pageHeader->PrintOnFirstPage = false;
  auto* running =
      b.Memo(pageHeader, 0, 0, kWidth, 20, T(moisture ? lang.MoistureTitle : lang.TemperatureTitle),
             8, false, rpt::haRight);
  b.Rule(running, rpt::TrptFrameTypes{rpt::ftBottom});

  auto* master = b.Band<rpt::TrptMasterData>(page, "MasterData1", 30);
  master->SetDataSet(objects);
  // Without this an object that has no ticked results would vanish from the report, heading
  // included.
  master->PrintIfDetailEmpty = true;
  // The object on the left; the user's own name for it on the right.
  QString heading, own;
  // NAZWA_LONG plays two parts: for moisture it is the species in the heading, for temperature the
  // user's own name on the right, where moisture shows OPIS.
  if (moisture) {
    heading = T(lang.Sample) + QStringLiteral(" [rptDBObiekty.\"REZI1\"] — ") + T(lang.Species) +
              QStringLiteral(": [rptDBObiekty.\"NAZWA_LONG\"]");
    own = QStringLiteral("[rptDBObiekty.\"OPIS\"]");
  } else {
    heading = T(lang.Probe) + QStringLiteral(": [rptDBObiekty.\"NAZWA_DEV\"]");
    own = T(lang.Name) + QStringLiteral(": [rptDBObiekty.\"NAZWA_LONG\"]");
  }
  // The two memos share top, height and fill and split the width 55 to 45, so they look like one
  // coloured strip.
  b.Memo(master, 0, 4, kWidth * 0.55, 24, heading, 11, true)->SetColor(kHeadingFill);
  b.Memo(master, kWidth * 0.55, 4, kWidth * 0.45, 24, own, 11, false, rpt::haRight)
      ->SetColor(kHeadingFill);

  // Date and time, then moisture (moisture meter only), then temperature.
  std::vector<Column> columns;
  // Also the width of the row labels in the footer, which stand under the date column.
  const Extended dateWidth = 220;
  columns.push_back({lang.DateTime, QStringLiteral("DATACZAS"), 20, dateWidth});
  // Running left edge: 20 + 220 = 240. With moisture, DANE1 takes 240 to 380 and DANE2 380 to 520;
  // without it DANE2 moves up to 240, leaving no hole.
  Extended left = 20 + dateWidth;
  if (moisture) {
    columns.push_back({lang.Moisture, QStringLiteral("DANE1"), left, 140});
    left += 140;
  }
  columns.push_back({lang.Temperature, QStringLiteral("DANE2"), left, 140});

  auto* header = b.Band<rpt::TrptHeader>(page, "Header1", 20);
  // A table that runs over a page break gets its captions again at the top of the next page.
  header->ReprintOnNewPage = true;
  auto* detail = b.Band<rpt::TrptDetailData>(page, "DetailData1", 18);
  // The template sets no filter between results and objects, so the program's rptDBWyniki has to
  // supply just the rows of the current object.
  detail->SetDataSet(results);
  for (const Column& c : columns) {
    // Each field other than the date counts as a number, aligned right and shown with one decimal.
    // A further text column would need a case of its own here and in the footer loop.
    const bool number = c.Field != QLatin1String("DATACZAS");
    QString caption = T(c.Caption);
    // The units are the same in each language, so they are added here and not kept in the language
    // table.
    if (c.Field == QLatin1String("DANE1")) caption += QStringLiteral(", %");
    if (c.Field == QLatin1String("DANE2")) caption += QStringLiteral(", °C");
    b.Rule(b.Memo(header, c.Left, 0, c.Width, 20, caption, 9, true,
                  number ? rpt::haRight : rpt::haLeft),
           rpt::TrptFrameTypes{rpt::ftBottom});
    auto* cell =
        b.Memo(detail, c.Left, 0, c.Width, 18, QStringLiteral("[rptDBWyniki.\"%1\"]").arg(c.Field),
               10, false, number ? rpt::haRight : rpt::haLeft);
    if (number)
      b.Numeric(cell);
    else
      b.DateTime(cell, lang.DateTimeFormat);
  }

  // Count, then minimum, mean and maximum under each numeric column.
  auto* footer = b.Band<rpt::TrptFooter>(page, "Footer1", 4 * 18 + 10);
  // Labels and functions are matched by index: row 2, say, pairs lang.Mean with AVG. Reorder both
  // together and keep the count in row 0, which the loop treats differently.
  const char* const labels[] = {lang.Count, lang.Minimum, lang.Mean, lang.Maximum};
  const char* const functions[] = {"COUNT", "MIN", "AVG", "MAX"};
  for (int row = 0; row < 4; ++row) {
    // Rows start at 4, 22, 40 and 58; the last ends at 76, inside the band's height of 4 * 18 + 10
    // = 82.
    const Extended top = 4 + row * 18;
    b.Memo(footer, 20, top, dateWidth, 18, T(labels[row]), 9, true);
    for (const Column& c : columns) {
      // The labels already fill the date column's place.
      if (c.Field == QLatin1String("DATACZAS")) continue;
      QString text;
      if (row == 0) {
        // Counts the rows of the detail band, not the values of a field, so both columns of a
        // moisture report show the same number.
        text = QStringLiteral("[COUNT(DetailData1)]");
      } else {
        // Gives, for example, [AVG(<rptDBWyniki."DANE1">,DetailData1)]: angle brackets mark a
        // field inside an expression, and the second argument names the band whose rows are
        // gathered. It must stay equal to the name given to the detail band.
        text = QStringLiteral("[%1(<rptDBWyniki.\"%2\">,DetailData1)]")
                   .arg(QString::fromLatin1(functions[row]), c.Field);
      }
      auto* value = b.Memo(footer, c.Left, top, c.Width, 18, text, 9, false, rpt::haRight);
      // The count is a whole number and gets no decimal; its row instead carries the line that
      // closes the table.
      if (row > 0) b.Numeric(value);
      if (row == 0) b.Rule(value, rpt::TrptFrameTypes{rpt::ftTop});
    }
  }

  auto* pageFooter = b.Band<rpt::TrptPageFooter>(page, "PageFooter1", 22);
  auto* pageNo = b.Memo(
      pageFooter, 0, 2, kWidth, 20,
      T(lang.Page) + QStringLiteral(" [Page] ") + T(lang.Of) + QStringLiteral(" [TotalPages]"), 9,
      false, rpt::haCenter);
  b.Rule(pageNo, rpt::TrptFrameTypes{rpt::ftTop});
}

// Needs no dataset: the page holds a title and one large picture object, left without an image
// here.
void BuildChart(rpt::TrptReport& report, const Language& lang) {
  report.ReportOptions()->Name = T(lang.ChartTitle);
  Builder b(report, lang);
  rpt::TrptReportPage* page = b.Page(true);
  const Extended width = 277 * rpt::rptPixelsPerMm;
  auto* title = b.Band<rpt::TrptReportTitle>(page, "ReportTitle1", 34);
  b.Memo(title, 0, 0, width, 30, T(lang.ChartTitle), 14, true);
  // Landscape A4 has 210 - 20 = 190 mm of height between the margins, so 170 mm for the picture
  // leaves 20 mm for the title band and the gap.
  auto* band = b.Band<rpt::TrptMasterData>(page, "MasterData1", 170 * rpt::rptPixelsPerMm);
  // With no dataset to supply records, this makes the band print exactly once.
  band->SetRowCount(1);
  auto* picture = new rpt::TrptPictureView(band);
  picture->SetName(QStringLiteral("PictureChart"));
  picture->SetBounds(0, 0, width, 170 * rpt::rptPixelsPerMm);
  // The image is scaled in proportion, so it may not fill the frame; centring shares out the space
  // left over.
  picture->SetCenter(true);
  picture->SetKeepAspectRatio(true);
}

bool Save(rpt::TrptReport& report, const QString& path) {
  report.SaveToFile(path);
  if (!QFileInfo::exists(path)) {
    std::fprintf(stderr, "maketemplates: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: maketemplates OUTPUT_FOLDER...\n");
    // Exit status 2 means wrong usage; 1 means a folder or a template could not be made.
    return 2;
  }
  // Qt wants the application object before fonts are used, and each memo sets one.
  QGuiApplication app(argc, argv);
  std::vector<QDir> folders;
  for (int i = 1; i < argc; ++i) {
    folders.emplace_back(QString::fromLocal8Bit(argv[i]));
    // Creates missing parent folders too and accepts a folder that exists. All folders are made
    // before the first template, so a failure here leaves no template written.
    if (!QDir().mkpath(folders.back().path())) {
      std::fprintf(stderr, "maketemplates: cannot make %s\n", argv[i]);
      return 1;
    }
  }
  // Every template goes into each folder given.
  const auto saveEverywhere = [&folders](rpt::TrptReport& report, const QString& name) {
    bool saved = true;
    // Save stands before "&& saved" so that it runs for each folder even after an earlier one
    // failed; the other way round, the first failure would skip the rest.
    for (const QDir& folder : folders) saved = Save(report, folder.filePath(name)) && saved;
    return saved;
  };
  // Comes before any report object is made. The block below ends before rptFinalize, so that the
  // datasets and reports are destroyed first.
  rpt::rptInitialize();
  int status = 0;
  {
    // The program's own datasets carry these names; a template refers to
    // them by name only.
    rpt::TrptUserDataSet objects(nullptr);
    // Only the name is set; the templates are built without fields or records.
    objects.SetName(QStringLiteral("rptDBObiekty"));
    rpt::TrptUserDataSet results(nullptr);
    results.SetName(QStringLiteral("rptDBWyniki"));
    for (const Language& lang : kLanguages) {
      for (const bool moisture : {true, false}) {
        // A new report for each language and device, so no objects carry over. The datasets are
        // declared outside the loops and so outlive the reports that point to them.
        rpt::TrptReport report(nullptr);
        report.DataSets()->Add(&objects);
        report.DataSets()->Add(&results);
        BuildResults(report, lang, moisture, &objects, &results);
        // German moisture, for example, gives KorvQMrep_deH.re3.
        const QString name = QStringLiteral("KorvQMrep_%1%2.re3")
                                 .arg(QString::fromLatin1(lang.Code), moisture ? "H" : "T");
        if (!saveEverywhere(report, name)) status = 1;
      }
    }
    for (const Language& lang : kLanguages) {
      rpt::TrptReport chart(nullptr);
      BuildChart(chart, lang);
      const QString name = QStringLiteral("KorvQMchart_%1.re3").arg(QString::fromLatin1(lang.Code));
      if (!saveEverywhere(chart, name)) status = 1;
      // Compares addresses, which works because the loop variable is a reference into the table; a
      // copy would never match.
      if (&lang == &kLanguages[0] && !saveEverywhere(chart, QStringLiteral("KorvQMchart.re3")))
        status = 1;
    }
  }
  rpt::rptFinalize();
  return status;
}
