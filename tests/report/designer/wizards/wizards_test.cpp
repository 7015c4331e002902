// The standard report wizard over the results database: the report it
// builds for a table of choices (fields, groups, layout, orientation,
// fitting, style, dot-matrix), prepared by the engine with its pages read
// back; the wizard's pages moving fields and groups as the buttons say;
// the wizards run from the new-item dialog beside the templates, each new
// report replacing the designer's only when it was built or loaded.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listview.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/wizards/newitem.h"
#include "report/designer/wizards/stdwizardform.h"
#include "report/designer/wizards/stdwizards.h"
#include "report/designer/wizards/wizardbuild.h"
#include "report/engine/enginebases.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/datapage.h"
#include "report/model/dbdataset.h"
#include "report/model/dmpobjects.h"
#include "report/model/dmppage.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/registries.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/styles.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/enginetesting.h"

using namespace rpt;

namespace {

// The tests drive the wizard on three levels: the build function called with filled-in choices,
// the wizard's form clicked through its buttons, and the new-item dialog carrying out a pick. They
// share one fixture, which seeds a copy of the database, wraps a query as the report's dataset and
// makes the report that is built into. Results are read back from the report's page 1, from the
// prepared preview pages or from the form's list boxes. The constant is 96 / 25.4, pixels per
// millimetre at 96 dpi, so a row of 5 mm is about 18.9 pixels high.
constexpr double kMm = 3.77953;

// Saves a picture of the window as pictures/<name>.png.
bool dialogPicture(ui::TCustomForm* form, const char* name) {
  // Saving an image does not create missing directories, so the folder has to be made first. The
  // path is relative to the working directory, and an existing folder is no error.
  QDir().mkpath(QStringLiteral("pictures"));
  return form->Widget()->grab().save(QStringLiteral("pictures/") + QString::fromLatin1(name) +
                                     QStringLiteral(".png"));
}

// Holds the chain that a report reads its rows through: connection, query, dataset, report. SetUp
// builds it in that order and TearDown takes it apart from the other end. The recorder base
// collects message boxes, so a test can count them instead of stopping at a dialog.
class WizardTest : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  // Runs once for each suite, and NewItemTest inherits it, so both calls below happen twice in a
  // process that runs the two suites.
  static void SetUpTestSuite() {
    testsupport::App();
    rptStartLibrary();
    rptRegisterStdWizards();
  }
  void SetUp() override {
    Answer = rptIdNo;
    Record();
    // The database is a copy in the test's own temporary directory, so the rows inserted below
    // never reach the fixture's source file.
    const QString path = FDir.filePath(QStringLiteral("QMbase.fb"));
    ASSERT_TRUE(testsupport::CopyResultsDatabase(path));
    testsupport::SetProgramConnection(FConnection, path);
    FConnection.Open();
    QString script;
    const char* names[] = {"Wheat", "Rye"};
    int id = 1;
    // Two objects get three results each. The id runs on across the objects, 1 to 3 for Wheat and
    // 4 to 6 for Rye, and DANE1 is 10 + id, so it runs from 11 to 16. DANE2 is 18 in each row. The
    // expected first row "1 11" comes from here.
    for (int o = 0; o < 2; ++o) {
      script += QStringLiteral(
                    "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS) "
                    "values (%1, 1, %1, '', '%2', 'Sample %1');\n")
                    .arg(o + 1)
                    .arg(QString::fromLatin1(names[o]));
      for (int r = 0; r < 3; ++r, ++id)
        script += QStringLiteral(
                      "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values "
                      "(%1, %2, timestamp '2026-03-0%3 10:00:00', %4, 18);\n")
                      .arg(id)
                      .arg(o + 1)
                      .arg(r + 1)
                      .arg(10 + id);
    }
    db::ExecuteScript(FConnection, script);
    FQuery.SetConnection(&FConnection);
    // The rows must come sorted by object, because a group header starts a new group when its
    // value changes; mixed rows would print Wheat and Rye more than once. Sorting by IDWYN inside
    // an object makes the first row predictable.
    FQuery.SQL.SetText(QStringLiteral(
        "select o.NAZWA_LONG, w.IDWYN, w.DANE1, w.DANE2 from WYNIKI w join OBIEKTY o on "
        "o.IDOB = w.IDOB order by o.IDOB, w.IDWYN"));
    DataSet = new TrptDBDataset(nullptr);
    // The name shows up in the results: the group condition is expected as
    // rptDBWyniki."NAZWA_LONG", and the wizard's dataset box lists rptDBWyniki.
    DataSet->SetName(QStringLiteral("rptDBWyniki"));
    DataSet->SetUserName(QStringLiteral("rptDBWyniki"));
    DataSet->SetDataSet(&FQuery);
    Report = NewReport();
  }
  void TearDown() override {
    // The report refers to the dataset and the dataset to the query, so they go in that order.
    // DataSet was created without an owner, which leaves its deletion to the fixture.
    Report.reset();
    delete DataSet;
    FQuery.Close();
    FConnection.Close();
  }
  // Makes a report that knows just the fixture's dataset, through its own list of enabled datasets
  // instead of the global one. DataSet must therefore exist before the call. In silent mode a
  // failure is read from the report's Errors, as the build test does.
  std::unique_ptr<TrptReport> NewReport() {
    auto report = std::make_unique<TrptReport>(nullptr);
    report->EngineOptions()->UseGlobalDataSetList = false;
    report->EngineOptions()->NewSilentMode = simSilent;
    report->EngineOptions()->DestroyForms = false;
    report->EnabledDataSets()->Add(DataSet);
    return report;
  }
  // The report as the wizard's dialog leaves it before the build.
  void EmptyPages(TrptReport* report, bool dotMatrix) {
    // The order of creation matters: the data page becomes page 0 and the report page becomes page
    // 1, which is where the helpers below and the tests look for the bands.
    report->Clear();
    (new TrptDataPage(report))->SetName(QStringLiteral("Data"));
    TrptReportPage* page = dotMatrix ? new TrptDMPPage(report) : new TrptReportPage(report);
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
  }
  // Returns the bands in the order of the page's object list, which is the order the build test
  // compares with its expected sequence. Objects on the page that are not bands are skipped.
  static std::vector<TrptBand*> Bands(TrptReport* report) {
    std::vector<TrptBand*> out;
    for (TrptComponent* c : report->Pages(1)->Objects().List())
      if (auto* b = dynamic_cast<TrptBand*>(c)) out.push_back(b);
    return out;
  }
  // Looks at direct children only and matches derived classes too, so asking for
  // TrptCustomMemoView also returns the dot-matrix memos.
  template <class T>
  static std::vector<T*> Of(TrptComponent* parent) {
    std::vector<T*> out;
    for (TrptComponent* c : parent->Objects().List())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  // Gives the first band of the type, or null when the page has none. The build test uses the null
  // to skip checks on bands that a case does not have.
  template <class T>
  static T* Band(TrptReport* report) {
    for (TrptBand* b : Bands(report))
      if (auto* t = dynamic_cast<T*>(b)) return t;
    return nullptr;
  }

  // Declared first and so destroyed last: the directory is removed after the query and the
  // connection that use the file in it are gone.
  QTemporaryDir FDir;
  db::TFDConnection FConnection{nullptr};
  db::TFDQuery FQuery;
  TrptDBDataset* DataSet = nullptr;
  std::unique_ptr<TrptReport> Report;
};

// --------------------------------------------------------- the build table

TEST_F(WizardTest, TheBuiltReportFollowsTheChoicesAndPrintsTheData) {
  // The sheet lives outside the loop because the choices hold a plain pointer to one of its
  // entries while the report is built.
  TrptStyleSheet sheet;
  {
    rtl::TMemoryStream stream;
    stream.Write(rptWizardStyleSheet().constData(), rptWizardStyleSheet().size());
    // Writing leaves the position at the end of the stream, so without going back to 0 the sheet
    // would have nothing to load.
    stream.SetPosition(0);
    sheet.LoadFromStream(stream);
  }
  // The table names these four: Standard, Corporate, Soft gray and RuriDuveve. The wizard's style
  // list is checked for the same count further down.
  ASSERT_EQ(sheet.Count(), 4);
  // A row holds the choices given to the build, followed by the text the engine should print from
  // them. Band and memo counts are not stored but worked out from the choices in the loop.
  struct Case {
    const char* Name;
    QStringList Fields;
    QStringList Groups;
    bool Portrait, Tabular, Fit, DotMatrix;
    const char* Style;
    // What the engine prints: the group header texts and the first data row.
    QStringList GroupTexts;
    QString FirstRow;
  };
  // FirstRow joins the texts of the first data band. With IDWYN and DANE1 a tabular row gives "1
  // 11", while a columnar one puts the field name before its value and gives "IDWYN 1 DANE1 11".
  // An empty FirstRow skips that comparison, as for the case whose single field is a group and
  // leaves the row without text.
  const Case cases[] = {
      {"tabular, grouped by object",
       {"IDWYN", "DANE1"},
       {"NAZWA_LONG"},
       true,
       true,
       true,
       false,
       "Standard",
       {"Wheat", "Rye"},
       "1 11"},
      {"tabular, landscape, no groups",
       {"NAZWA_LONG", "IDWYN", "DANE1", "DANE2"},
       {},
       false,
       true,
       true,
       false,
       "Corporate",
       {},
       "Wheat 1 11 18"},
      {"columnar",
       {"IDWYN", "DANE1"},
       {},
       true,
       false,
       true,
       false,
       "Soft gray",
       {},
       "IDWYN 1 DANE1 11"},
      {"every chosen field a group",
       {},
       {"NAZWA_LONG"},
       true,
       true,
       true,
       false,
       "RuriDuveve",
       {"Wheat", "Rye"},
       ""},
      {"dot-matrix, grouped",
       {"IDWYN", "DANE1"},
       {"NAZWA_LONG"},
       true,
       true,
       true,
       true,
       "",
       {"Wheat", "Rye"},
       "1 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh report for each row keeps styles, datasets and pages of the previous build out of
    // the counts below.
    Report = NewReport();
    EmptyPages(Report.get(), c.DotMatrix);
    TrptWizardChoices choices;
    choices.DataSet = DataSet;
    choices.Fields = c.Fields;
    choices.Groups = c.Groups;
    choices.Portrait = c.Portrait;
    choices.Tabular = c.Tabular;
    choices.FitWidth = c.Fit;
    choices.DotMatrix = c.DotMatrix;
    // A dot-matrix report takes no style, so its row passes null and its empty style name is never
    // looked up.
    choices.Styles = c.DotMatrix ? nullptr : sheet.Find(QString::fromLatin1(c.Style));
    rptBuildWizardReport(Report.get(), choices);

    auto* page = dynamic_cast<TrptReportPage*>(Report->Pages(1));
    EXPECT_EQ(page->Orientation(), c.Portrait ? poPortrait : poLandscape);
    EXPECT_EQ(Report->DotMatrixReport(), c.DotMatrix);
    // NewReport only enables the dataset; the entry in the report's own list has to come from the
    // build.
    ASSERT_EQ(Report->DataSets()->Count(), 1);
    // Title, page header (tabular), group headers, data, group footers,
    // page footer.
    QStringList kinds;
    for (TrptBand* b : Bands(Report.get())) kinds << b->ClassName();
    // For the first case this gives six bands: title, page header, group header, data, group
    // footer, page footer. The columnar case has no page header and no groups, which leaves three.
    QStringList expected{"TrptReportTitle"};
    if (c.Tabular) expected << "TrptPageHeader";
    for (int i = 0; i < c.Groups.size(); ++i) expected << "TrptGroupHeader";
    expected << "TrptMasterData";
    for (int i = 0; i < c.Groups.size(); ++i) expected << "TrptGroupFooter";
    expected << "TrptPageFooter";
    EXPECT_EQ(kinds, expected);
    auto* data = Band<TrptMasterData>(Report.get());
    EXPECT_EQ(data->DataSet(), DataSet);
    // A columnar row holds a caption and a value for each field, so its two fields make four memos
    // where a tabular row would have two.
    const size_t perField = c.Tabular ? 1 : 2;
    EXPECT_EQ(Of<TrptCustomMemoView>(data).size(), size_t(c.Fields.size()) * perField);
    // A data band left without memos must keep the height of a normal row, about 18.9 pixels.
    if (c.Fields.isEmpty()) {
      EXPECT_NEAR(double(data->Height()), 5 * kMm, 1e-3);
    }
    for (TrptCustomMemoView* m : Of<TrptCustomMemoView>(data))
      EXPECT_EQ(dynamic_cast<TrptDMPMemoView*>(m) != nullptr, c.DotMatrix);
    if (auto* header = Band<TrptPageHeader>(Report.get())) {
      // Two fields give three memos with the header line and two in dot-matrix mode. When the only
      // chosen field is a group, the line is the one memo left.
      const auto memos = Of<TrptCustomMemoView>(header);
      // The header line goes in dot-matrix mode.
      EXPECT_EQ(memos.size(), size_t(c.Fields.size()) + (c.DotMatrix ? 0 : 1));
    }
    if (auto* group = Band<TrptGroupHeader>(Report.get())) {
      // The condition names the dataset and puts the field in double quotes. The groups in the
      // table use this one field, so a single text covers them.
      EXPECT_EQ(group->Condition, QStringLiteral("rptDBWyniki.\"NAZWA_LONG\""));
    }
    EXPECT_EQ(Report->Styles()->Count(), c.DotMatrix ? 0 : 6);

    // An assertion that stops the test, since the checks below read pages that exist only after a
    // successful run. The engine's errors are added to the failure message.
    ASSERT_TRUE(Report->PrepareReport()) << Report->Errors().Text().toStdString();
    auto* pages = dynamic_cast<TrptPreviewPages*>(Report->PreviewPages());
    ASSERT_NE(pages, nullptr);
    ASSERT_GE(pages->Count(), 1);
    // Just the first page is read, so the six rows and both groups have to fit on it in each case.
    const std::vector<testsupport::OutBand> printed = testsupport::ReadPage(pages, 0);
    QStringList groups;
    QStringList rows;
    for (const testsupport::OutBand& b : printed) {
      if (b.Kind == "TrptGroupHeader") groups << b.Text;
      if (b.Kind == "TrptMasterData") rows << b.Text;
      if (b.Kind == "TrptReportTitle") {
        EXPECT_EQ(b.Text, QStringLiteral("Report"));
      }
    }
    EXPECT_EQ(groups, c.GroupTexts);
    // Two objects with three results each. The count holds even for the case with no fields in the
    // row, because the band still prints once per record.
    EXPECT_EQ(rows.size(), 6);
    // The memos' texts are joined with white space that depends on the layout; simplified()
    // reduces it to single blanks before comparing.
    if (!c.FirstRow.isEmpty() && !rows.isEmpty()) {
      EXPECT_EQ(rows.first().simplified(), c.FirstRow);
    }
    // The page footer is the last band on the page, so the last entry read back is the one with
    // the page number.
    EXPECT_TRUE(printed.back().Text.endsWith(QStringLiteral("Page 1")))
        << printed.back().Text.toStdString();
    // The footer's date and time read as a date and a time, not as the
    // numbers of days they are.
    const rtl::TDateTime day = Report->Engine()->StartDate;
    // The stamp is made from the engine's own start date and time, not from the clock, so the
    // check still holds if the minute changes between the run and this line.
    const rtl::TDateTime now = Report->Engine()->StartTime;
    const String stamp = rtl::DateToStr(day) + QLatin1Char(' ') +
                         rtl::FormatDateTime(rtl::FormatSettings().ShortTimeFormat, now);
    EXPECT_TRUE(printed.back().Text.simplified().startsWith(stamp))
        << printed.back().Text.toStdString() << " / " << stamp.toStdString();
    // A formatted year has four digits, so a run of five points to a raw day count that was
    // printed without a date format.
    EXPECT_FALSE(printed.back().Text.contains(QRegularExpression(QStringLiteral("\\d{5}"))))
        << printed.back().Text.toStdString();
  }
}

TEST_F(WizardTest, ColumnsWrapWhenNotFittedAndShrinkToThePageWhenFitted) {
  struct Case {
    const char* Name;
    bool Fit;
  };
  // Ten columns made by repeating the four fields of the query, enough to be wider than the page
  // at their natural widths. The build has to accept the same field more than once.
  const QStringList fields{"NAZWA_LONG", "IDWYN", "DANE1", "DANE2",      "NAZWA_LONG",
                           "IDWYN",      "DANE1", "DANE2", "NAZWA_LONG", "DANE1"};
  for (const Case& c : {Case{"fitted", true}, Case{"not fitted", false}}) {
    SCOPED_TRACE(c.Name);
    Report = NewReport();
    EmptyPages(Report.get(), false);
    TrptWizardChoices choices;
    choices.DataSet = DataSet;
    choices.Fields = fields;
    choices.FitWidth = c.Fit;
    rptBuildWizardReport(Report.get(), choices);
    auto* page = dynamic_cast<TrptReportPage*>(Report->Pages(1));
    // The width between the margins, turned from millimetres into pixels at 96 dpi: 190 mm, for
    // instance, would give 190 * 96 / 25.4 = 718.1.
    const double pw =
        double((page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * 96 / 25.4L);
    auto* data = Band<TrptMasterData>(Report.get());
    // The furthest right edge, the sum of the widths and the lowest edge. Together they tell one
    // line from several: on a single line without gaps the sum equals the right edge, while
    // wrapped columns add up to more than the page.
    double right = 0, total = 0, bottom = 0;
    for (TrptCustomMemoView* m : Of<TrptCustomMemoView>(data)) {
      right = std::max(right, double(m->Left() + m->Width()));
      bottom = std::max(bottom, double(m->Top() + m->Height()));
      total += double(m->Width());
    }
    // Holds in both modes, with about a pixel of tolerance: a column that does not fit may wrap or
    // shrink but may not stick out.
    EXPECT_LE(right, pw + 1.001);
    if (c.Fit) {
      // Fitted columns share out exactly the page width and stay on one line, so the lowest edge
      // is that of a single row.
      EXPECT_NEAR(total, pw, 0.01);
      EXPECT_NEAR(bottom, 5 * kMm, 1e-3);
    } else {
      // Unfitted columns keep widths that add up to more than the page, so some move to a further
      // line. The band must grow to the lowest of them, or the wrapped columns would lie outside
      // it.
      EXPECT_GT(total, pw);
      EXPECT_GT(bottom, 5 * kMm + 1);
      EXPECT_NEAR(double(data->Height()), bottom, 1e-3);
    }
  }
}

// A date and time squeezed into a fitted row wraps its time under its
// date, out of the row's height: its column keeps the whole value while
// the other columns have room to give.
TEST_F(WizardTest, AFittedRowKeepsADateAndTimeOnOneLine) {
  // The dataset still wraps the same query object, so changing its SQL is enough to offer the
  // wizard ten fields, among them the timestamp DATACZAS.
  FQuery.Close();
  FQuery.SQL.SetText(QStringLiteral(
      "select o.NAZWA_LONG, o.OPIS, w.IDWYN, w.IDOB, w.DATACZAS, w.DANE1, w.DANE2, w.DANE3, "
      "w.DANE4, w.REZI1 from WYNIKI w join OBIEKTY o on o.IDOB = w.IDOB"));
  // Month, day and hour all have two digits, so the text is long even in a format without leading
  // zeros. The seeded timestamps have one-digit months and days and would test less.
  const rtl::TDateTime shown = rtl::EncodeDateTime(2026, 12, 16, 19, 6, 39, 0);
  for (const bool fit : {true, false}) {
    SCOPED_TRACE(fit ? "fitted" : "not fitted");
    Report = NewReport();
    EmptyPages(Report.get(), false);
    TrptWizardChoices choices;
    choices.DataSet = DataSet;
    choices.Fields = QStringList{"NAZWA_LONG", "OPIS",  "IDWYN", "IDOB",  "DATACZAS",
                                 "DANE1",      "DANE2", "DANE3", "DANE4", "REZI1"};
    choices.FitWidth = fit;
    rptBuildWizardReport(Report.get(), choices);
    // The memo is found by its field, not by its place, because the position of the column is not
    // what is tested.
    TrptCustomMemoView* stamp = nullptr;
    for (TrptCustomMemoView* m : Of<TrptCustomMemoView>(Band<TrptMasterData>(Report.get())))
      if (m->DataField() == QLatin1String("DATACZAS")) stamp = m;
    ASSERT_NE(stamp, nullptr);
    // The object's own font measures the value.
    stamp->SetText(rtl::DateTimeToStr(shown));
    // CalcWidth measures the text the memo holds now, so the sample has to be set first. The width
    // given by the build must be at least that much, or the value would wrap.
    EXPECT_GE(double(stamp->Width()), double(stamp->CalcWidth())) << stamp->Text().toStdString();
  }
}

// -------------------------------------------------------- the wizard's pages

TEST_F(WizardTest, TheFieldAndGroupPagesMoveEntriesAsTheButtonsSay) {
  // The designer is declared before the form that refers to it, so it is destroyed after the form.
  TrptCustomDesigner designer(nullptr, Report.get(), false);
  std::unique_ptr<TrptStdWizardForm, ui::TFormDeleter> form(
      new TrptStdWizardForm(nullptr, &designer, Report.get(), false));
  auto items = [](ui::TListBox* lb) {
    QStringList out;
    for (int i = 0; i < lb->Count(); ++i) out << lb->Items()->Get(i);
    return out;
  };
  // These lists are filled by the constructor: nothing has been clicked and the form has not been
  // shown yet.
  EXPECT_EQ(form->DatasetsCB->Items(), QStringList{"rptDBWyniki"});
  EXPECT_EQ(items(form->FieldsLB), (QStringList{"NAZWA_LONG", "IDWYN", "DANE1", "DANE2"}));
  EXPECT_FALSE(form->BackB->Enabled());
  // The first two fields chosen together.
  form->FieldsLB->SetSelected(1, true);
  // Only entry 1 was selected by hand, yet two fields move, because entry 0 is already selected
  // when the form opens.
  form->AddFieldB->Click();
  EXPECT_EQ(items(form->SelectedFieldsLB), (QStringList{"NAZWA_LONG", "IDWYN"}));
  EXPECT_EQ(items(form->FieldsLB), (QStringList{"DANE1", "DANE2"}));
  // The first of the remaining fields becomes current, so the button can be clicked again without
  // a new selection.
  EXPECT_EQ(form->FieldsLB->ItemIndex(), 0);
  form->AddAllFieldsB->Click();
  EXPECT_EQ(items(form->SelectedFieldsLB), (QStringList{"NAZWA_LONG", "IDWYN", "DANE1", "DANE2"}));
  // Down moves the current entry with it; up leaves the current place.
  form->SelectedFieldsLB->SetItemIndex(0);
  // Down swaps entries 0 and 1 and the index follows NAZWA_LONG to 1. Up then brings the field
  // back to 0, but the index stays at 1, now on IDWYN. The order after both is the original one.
  form->FieldDownB->Click();
  EXPECT_EQ(form->SelectedFieldsLB->ItemIndex(), 1);
  form->FieldUpB->Click();
  EXPECT_EQ(form->SelectedFieldsLB->ItemIndex(), 1);
  EXPECT_EQ(items(form->SelectedFieldsLB), (QStringList{"NAZWA_LONG", "IDWYN", "DANE1", "DANE2"}));
  // The group page starts with the chosen fields in their chosen order.
  EXPECT_EQ(items(form->AvailableFieldsLB), items(form->SelectedFieldsLB));

  // Groups: a removed group goes to the end of the columns.
  form->AvailableFieldsLB->SetItemIndex(0);
  // The index is set once for two clicks. When NAZWA_LONG leaves the list, IDWYN takes its place
  // as the current entry and goes with the second click.
  form->AddGroupB->Click();
  form->AddGroupB->Click();
  EXPECT_EQ(items(form->GroupsLB), (QStringList{"NAZWA_LONG", "IDWYN"}));
  form->GroupsLB->SetItemIndex(1);
  form->GroupUpB->Click();
  EXPECT_EQ(items(form->GroupsLB), (QStringList{"IDWYN", "NAZWA_LONG"}));
  form->GroupsLB->SetItemIndex(0);
  // IDWYN stood before DANE1 and DANE2 among the chosen fields, but it comes back behind them; its
  // old place is not restored.
  form->RemoveGroupB->Click();
  EXPECT_EQ(items(form->AvailableFieldsLB), (QStringList{"DANE1", "DANE2", "IDWYN"}));
  // Changing the chosen fields starts the groups again.
  form->SelectedFieldsLB->SetItemIndex(3);
  // Moving DANE2 up changes only the order of the fields, and even that empties the group list.
  form->FieldUpB->Click();
  EXPECT_TRUE(items(form->GroupsLB).isEmpty());
  form->RemoveAllFieldsB->Click();
  EXPECT_TRUE(items(form->SelectedFieldsLB).isEmpty());
  EXPECT_EQ(form->FieldsLB->Count(), 4);

  // Navigation.
  form->NextB->Click();
  EXPECT_TRUE(form->BackB->Enabled());
  // One click has left the first page already, so these three make four in all and end on the
  // style page, the fifth. The wizard goes on although no field is chosen at this point.
  for (int i = 0; i < 3; ++i) form->NextB->Click();
  EXPECT_EQ(form->Pages->ActivePage(), form->StyleTab);
  EXPECT_FALSE(form->NextB->Enabled());
  EXPECT_EQ(form->StyleLB->Count(), 4);
  // The size is fixed before the form is shown so that both pictures come out alike.
  form->Widget()->resize(528, 390);
  form->Show();
  EXPECT_TRUE(dialogPicture(form.get(), "report_wizard_style"));
  form->BackB->Click();
  EXPECT_TRUE(dialogPicture(form.get(), "report_wizard_layout"));
  form->Hide();
}

// The previews keep their drawing inside their boxes: the margin along the
// far sides stays the colour of the near corner, in every style and layout.
TEST_F(WizardTest, ThePreviewsStayInsideTheirBoxes) {
  TrptCustomDesigner designer(nullptr, Report.get(), false);
  std::unique_ptr<TrptStdWizardForm, ui::TFormDeleter> form(
      new TrptStdWizardForm(nullptr, &designer, Report.get(), false));
  form->Show();
  auto check = [](ui::TControl* box, const std::string& what) {
    SCOPED_TRACE(what);
    const QImage picture = box->Widget()->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // A pixel near the top left corner serves as the background colour. The drawing therefore has
    // to leave that spot free, or the comparison below would be turned round.
    const QRgb blank = picture.pixel(4, 4);
    const int w = picture.width(), h = picture.height();
    int inside = 0, margin = 0;
    // The two outermost pixels are left out on each side. Differing pixels in the last eight
    // columns or rows count as margin and the others as inside: in a box 200 wide, x from 192 to
    // 197 is margin.
    for (int y = 2; y < h - 2; ++y)
      for (int x = 2; x < w - 2; ++x)
        if (picture.pixel(x, y) != blank) ++(x >= w - 8 || y >= h - 8 ? margin : inside);
    EXPECT_EQ(margin, 0);
    // Without this an empty preview would pass, since it leaves the margin blank as well.
    EXPECT_GT(inside, 0) << "the preview is drawn";
  };
  form->Pages->SetActivePage(form->StyleTab);
  ASSERT_GT(form->StyleLB->Count(), 0);
  for (int i = 0; i < form->StyleLB->Count(); ++i) {
    form->StyleLB->SetItemIndex(i);
    // The handler is called directly after the index is set, so the preview belongs to the new
    // style before it is grabbed.
    form->StyleLBClick(nullptr);
    check(form->StylePB, form->StyleLB->Items()->Get(i).toStdString());
  }
  form->Pages->SetActivePage(form->LayoutTab);
  for (ui::TRadioButton* layout : {form->TabularRB, form->ColumnarRB}) {
    layout->SetChecked(true);
    form->LayoutRBClick(nullptr);
    check(form->LayoutPB, layout->Name().toStdString());
  }
  form->Hide();
}

TEST_F(WizardTest, TheDotMatrixWizardHasNoStylePage) {
  TrptCustomDesigner designer(nullptr, Report.get(), false);
  std::unique_ptr<TrptStdWizardForm, ui::TFormDeleter> form(
      new TrptStdWizardForm(nullptr, &designer, Report.get(), true));
  EXPECT_FALSE(form->StyleTab->TabVisible());
  // The fixture's report had no pages, so the page found here was made by the form's constructor,
  // in the dot-matrix class because of the last argument.
  EXPECT_NE(dynamic_cast<TrptDMPPage*>(Report->Pages(1)), nullptr);
  // Three steps reach the last page, one fewer than in the ordinary wizard, because the hidden
  // style page is not counted.
  for (int i = 0; i < 3; ++i) form->NextB->Click();
  EXPECT_EQ(form->Pages->ActivePage(), form->LayoutTab);
  EXPECT_FALSE(form->NextB->Enabled());
  // Null is also what the dot-matrix row of the build table passes, so the form and the build
  // agree on how "no style" is written.
  EXPECT_EQ(form->Choices().Styles, nullptr);
}

// ------------------------------------------------ through the new-item dialog

class NewItemTest : public WizardTest {
 protected:
  // Adds to the base fixture a report with content, a designer editing it and two templates, one
  // of them cut off in the middle of a tag so that loading it fails.
  void SetUp() override {
    WizardTest::SetUp();
    // The report being edited, whose content must survive a failed choice.
    (new TrptDataPage(Report.get()))->SetName(QStringLiteral("Data"));
    auto* page = new TrptReportPage(Report.get());
    // The name marks the old content: a page list of Data and Edited means the report was not
    // replaced.
    page->SetName(QStringLiteral("Edited"));
    Designer = std::make_unique<TrptCustomDesigner>(nullptr, Report.get(), false);
    QFile good(FDir.filePath(QStringLiteral("Results.re3")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport>\n<TrptDataPage Name=\"Data\"/>\n"
        "<TrptReportPage Name=\"FromTemplate\"/>\n</TrptReport>\n");
    // Closing writes the buffered text to disk, where the dialog will read it by path.
    good.close();
    QFile bad(FDir.filePath(QStringLiteral("Broken.re3")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<TrptReport><TrptReportPage");
    bad.close();
    // Added in the opposite of alphabetical order, so that the list test notices if the dialog
    // does not sort.
    Templates.Add(FDir.filePath(QStringLiteral("Results.re3")));
    Templates.Add(FDir.filePath(QStringLiteral("Broken.re3")));
  }
  void TearDown() override {
    // The designer refers to the report that the base class destroys, so it has to go first.
    Designer.reset();
    WizardTest::TearDown();
  }
  QStringList PageNames() const {
    QStringList out;
    for (int i = 0; i < Report->PagesCount(); ++i) out << Report->Pages(i)->Name();
    return out;
  }
  // Opens the dialog, lets `choose` pick, closes it with `result` and
  // carries out the choice.
  bool Choose(int result, const std::function<void(TrptNewItemForm*)>& choose) {
    // FillLists must run before the pick, as it creates the entries to pick from. The dialog is
    // never run modally: setting the modal result stands in for its buttons, and CarryOut then
    // acts on it. The return value tells whether the report was replaced.
    std::unique_ptr<TrptNewItemForm, ui::TFormDeleter> form(
        new TrptNewItemForm(nullptr, Designer.get(), Templates));
    form->FillLists();
    choose(form.get());
    form->SetModalResult(result);
    return form->CarryOut();
  }
  std::unique_ptr<TrptCustomDesigner> Designer;
  rtl::TStringList Templates;
};

TEST_F(NewItemTest, ListsTheWizardsAndTheSortedTemplates) {
  std::unique_ptr<TrptNewItemForm, ui::TFormDeleter> form(
      new TrptNewItemForm(nullptr, Designer.get(), Templates));
  form->FillLists();
  QStringList wizards;
  for (int i = 0; i < form->ItemsLV->Count(); ++i) wizards << form->ItemsLV->Item(i)->Caption();
  // Just the first four captions are compared, so further registered wizards may follow them
  // without breaking the test.
  EXPECT_EQ(wizards.mid(0, 4), (QStringList{"Standard Report Wizard", "Standard Report",
                                            "Dot-Matrix Report Wizard", "Dot-Matrix Report"}));
  EXPECT_EQ(form->ItemsLV->Item(0)->ImageIndex(), 1);
  EXPECT_EQ(form->ItemsLV->Item(1)->ImageIndex(), 0);
  ASSERT_EQ(form->TemplateLV->Count(), 2);
  // Broken.re3 was added second and comes first. The next tests rely on this order when they pick
  // a template by index.
  EXPECT_EQ(form->TemplateLV->Item(0)->Caption(), QStringLiteral("Broken.re3"));
  EXPECT_EQ(form->TemplateLV->Item(1)->Caption(), QStringLiteral("Results.re3"));
  EXPECT_EQ(form->TemplateLV->Item(0)->ImageIndex(), 5);
  form->Widget()->resize(460, 340);
  form->Show();
  form->ItemsLV->SetSelected(form->ItemsLV->Item(0));
  EXPECT_TRUE(dialogPicture(form.get(), "report_new_item"));
  form->Hide();
}

TEST_F(NewItemTest, EachChoiceReplacesTheReportOnlyWhenItSucceeds) {
  struct Case {
    const char* Name;
    int Result;
    int Tab;  // 0 items, 1 templates
    int Index;
    bool Inherit;
    bool Changed;
    QStringList Pages;
    int Errors;
  };
  // On the items tab index 1 is the plain standard report; on the templates tab 0 is the broken
  // file and 1 the good one. Index -1 selects nothing, and accepting the dialog then has to leave
  // the report alone without a message.
  const Case cases[] = {
      {"empty standard report", ui::mrOk, 0, 1, false, true, {"Data", "Page1"}, 0},
      {"template loaded", ui::mrOk, 1, 1, false, true, {"Data", "FromTemplate"}, 0},
      {"broken template", ui::mrOk, 1, 0, false, false, {"Data", "Edited"}, 1},
      {"cancelled", ui::mrCancel, 0, 1, false, false, {"Data", "Edited"}, 0},
      {"nothing chosen", ui::mrOk, 0, -1, false, false, {"Data", "Edited"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The recorder goes on collecting, so the messages of the previous row have to be dropped
    // before this one is counted.
    Messages.clear();
    // A name to lose: a replaced report must no longer point to the old file, while a failed or
    // cancelled choice must keep the name.
    Report->SetFileName(FDir.filePath(QStringLiteral("old.re3")));
    const bool changed = Choose(c.Result, [&](TrptNewItemForm* form) {
      form->Pages->SetActivePageIndex(c.Tab);
      ui::TListView* lv = c.Tab == 0 ? form->ItemsLV : form->TemplateLV;
      lv->SetSelected(c.Index >= 0 ? lv->Item(c.Index) : nullptr);
      form->InheritCB->SetChecked(c.Inherit);
    });
    EXPECT_EQ(changed, c.Changed);
    EXPECT_EQ(PageNames(), c.Pages);
    EXPECT_EQ(Messages.size(), c.Errors);
    EXPECT_EQ(Report->FileName().isEmpty(), c.Changed);
    // The next row starts from the edited report again.
    Report->Clear();
    (new TrptDataPage(Report.get()))->SetName(QStringLiteral("Data"));
    (new TrptReportPage(Report.get()))->SetName(QStringLiteral("Edited"));
  }
}

TEST_F(NewItemTest, InheritingATemplateSetsARelativeParent) {
  const bool changed = Choose(ui::mrOk, [&](TrptNewItemForm* form) {
    form->Pages->SetActivePageIndex(1);
    form->TemplateLV->SetSelected(form->TemplateLV->Item(1));
    form->InheritCB->SetChecked(true);
  });
  EXPECT_TRUE(changed);
  EXPECT_FALSE(Report->ParentReport().isEmpty());
  // The parent is stored as a relative path ending in the template's file name. The pages checked
  // below come from that template.
  EXPECT_FALSE(QDir::isAbsolutePath(Report->ParentReport()));
  EXPECT_TRUE(Report->ParentReport().endsWith(QStringLiteral("Results.re3")));
  EXPECT_EQ(PageNames(), (QStringList{"Data", "FromTemplate"}));
}

TEST_F(NewItemTest, TheWizardBuildsOnFinishAndCancelKeepsTheReport) {
  // Cancelling goes first because it has to leave the edited page in place; once the wizard has
  // finished, that page is gone and there would be nothing to preserve.
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finished" : "cancelled");
    TrptStdWizard wizard(Designer.get());
    // Execute blocks until its dialog closes, so the clicks are queued beforehand and run from the
    // dialog's own event loop. The captured references stay valid because Execute returns within
    // this scope.
    QTimer::singleShot(0, [&] {
      TrptStdWizardForm* form = nullptr;
      // The test has no pointer to the form that Execute creates, so it looks for it among the
      // components the designer owns.
      for (int i = 0; i < Designer->ComponentCount() && !form; ++i)
        form = dynamic_cast<TrptStdWizardForm*>(Designer->Components(i));
      ASSERT_NE(form, nullptr);
      // The group page offers only chosen fields, so they are added first. Entry 0 is then
      // NAZWA_LONG, which becomes the group whose header is looked for after finishing.
      form->AddAllFieldsB->Click();
      form->AvailableFieldsLB->SetItemIndex(0);
      form->AddGroupB->Click();
      if (finish)
        form->FinishB->Click();
      else
        form->CancelB->Click();
    });
    EXPECT_EQ(wizard.Execute(), finish);
    if (finish) {
      EXPECT_EQ(PageNames(), (QStringList{"Data", "Page1"}));
      EXPECT_NE(Band<TrptGroupHeader>(Report.get()), nullptr);
      EXPECT_EQ(Report->DataSets()->Count(), 1);
    } else {
      EXPECT_EQ(PageNames(), (QStringList{"Data", "Edited"}));
    }
  }
}

}  // namespace
