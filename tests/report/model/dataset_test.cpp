// Report datasets over a real results database: the walks the report engine
// makes (Initialize, First, Next, Eof, Finalize), the application's
// next-record event that reopens the detail query, values, display texts,
// ranges, field errors and the shared dataset list.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "report/model/dbdataset.h"
#include "report/model/widestrings.h"
#include "tests/fixtures/resultsdb.h"

namespace {

using rpt::TrptDBDataset;
using rtl::String;

String S(const char* text) { return QString::fromUtf8(text); }

// Five objects of device 1 (IDOB 1..5); object 1 has two results, object 2
// none, object 3 one; the report queries as the main window holds them.
class ReportDataSetTest : public ::testing::Test {
 protected:
  // Each test works on its own copy of the database, so the rows inserted here are the same for
  // every test.
  void SetUp() override {
    const QString path = FDir.filePath(QStringLiteral("QMbase.fb"));
    // Everything below needs the file, so a failed copy ends the set-up and the test body does not
    // run.
    ASSERT_TRUE(testsupport::CopyResultsDatabase(path));
    testsupport::SetProgramConnection(FConnection, path);
    FConnection.Open();
    db::ExecuteScript(FConnection, S(R"(
      insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS)
        values (1, 1, 1, 'Wheat', 'Winter wheat', 'North field');
      insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values (2, 1, 2, 'Rye', null);
      insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV) values (3, 1, 3, 'Barley');
      insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV) values (4, 1, 4, 'Oats');
      insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV) values (5, 1, 5, 'Maize');
      insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (1, 1, timestamp '2026-03-02 10:00:00', 14.25, 18.5);
      insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (2, 1, timestamp '2026-03-02 11:00:00', 13.5, 19);
      insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (3, 3, timestamp '2026-03-03 09:00:00', 16, 17.25);
    )"));
    Objects.SetConnection(&FConnection);
    // The computed columns supply the field kinds the tests need: a date that is null for objects
    // without results, a 64-bit integer, a decimal number and a text blob. The query stays closed;
    // each test opens it when it needs to.
    Objects.SQL.SetText(
        S("select IDOB, NAZWA_DEV, NAZWA_LONG, OPIS, "
          "(select min(DATACZAS) from WYNIKI w where w.IDOB = OBIEKTY.IDOB) as FIRSTRESULT, "
          "cast(IDOB as bigint) as BIG, cast(IDOB * 1.25 as numeric(9,2)) as AMOUNT, "
          "cast(OPIS as blob sub_type text) as NOTE "
          "from OBIEKTY where IDDEV = :IDDEV order by IDO_INDEV"));
    // Only device 1 has objects; a test that needs an empty result switches to device 2.
    Objects.ParamByName(S("IDDEV"))->SetAsInteger(1);
    Results.SetConnection(&FConnection);
    Results.SQL.SetText(
        S("select IDWYN, DATACZAS, DANE1 from WYNIKI where IDOB = :IDOB order by DATACZAS"));
  }

  // The application's next-record handler: the current object's results.
  void ReopenResults() {
    // The new parameter takes effect only when the query is opened again. The value comes from the
    // record on which Objects stands now, so the master must have moved before this is called.
    Results.Close();
    Results.ParamByName(S("IDOB"))->SetAsInteger(Objects.FieldByName(S("IDOB"))->AsInteger());
    Results.Open();
  }

  // Walks a dataset as the engine does, collecting one value per record.
  static std::vector<String> Walk(rpt::TrptDataSet& ds, const char* field) {
    std::vector<String> seen;
    ds.First();
    // The guard turns a dataset that never reports its end into a failed comparison instead of an
    // endless loop; no test walks more than five records.
    for (int guard = 0; !ds.Eof() && guard < 100; ++guard) {
      seen.push_back(rtl::VarToStr(ds.Value(S(field))));
      ds.Next();
    }
    return seen;
  }

  // Declared first so that it is destroyed last: the queries go before the connection, and the
  // connection lets go of the file before the directory is removed.
  QTemporaryDir FDir;
  db::TFDConnection FConnection{nullptr};
  db::TFDQuery Objects;
  db::TFDQuery Results;
};

TEST_F(ReportDataSetTest, MasterDetailWalkReopensTheDetailOnEveryNextRecord) {
  // Owns both datasets and frees them at the end of the test, while the fixture's queries still
  // exist.
  rtl::TComponent window(nullptr);
  auto* master = new TrptDBDataset(&window);
  master->SetName(S("rptDBObiekty"));
  master->SetDataSet(&Objects);
  auto* detail = new TrptDBDataset(&window);
  detail->SetName(S("rptDBWyniki"));
  detail->SetDataSet(&Results);
  master->OnNext = [&](rtl::TObject*) { ReopenResults(); };
  // The application's own handler on the detail query keeps running.
  int detailOpened = 0;
  // Set before Initialize, so the dataset finds a handler already there and has to keep calling it
  // during the run.
  Results.AfterOpen = [&](db::TDataSet*) { ++detailOpened; };

  Objects.Open();
  // First raises no OnNext, so the results of the first object have to be opened by hand.
  ReopenResults();
  ASSERT_EQ(detailOpened, 1);
  master->Initialize();
  detail->Initialize();
  std::vector<String> lines;
  master->First();
  while (!master->Eof()) {
    const String object = rtl::VarToStr(master->Value(S("NAZWA_DEV")));
    detail->First();
    while (!detail->Eof()) {
      lines.push_back(object + S(" ") + rtl::VarToStr(detail->Value(S("IDWYN"))));
      detail->Next();
    }
    // Rye has no results, so its detail must be at the end straight away instead of still showing
    // Wheat's.
    if (rtl::VarToStr(master->Value(S("IDOB"))) == S("2")) {
      EXPECT_TRUE(detail->Eof());
    }
    master->Next();
  }
  master->Finalize();
  detail->Finalize();

  EXPECT_EQ(lines, (std::vector<String>{S("Wheat 1"), S("Wheat 2"), S("Barley 3")}));
  // The number starts at 0 and goes up with each of the five Next calls, including the one that
  // runs past the last object.
  EXPECT_EQ(master->RecNo, 5);
  EXPECT_EQ(detailOpened, 1 + 5);  // once per Next of the master
  // The queries stay open and get their own handlers back.
  EXPECT_TRUE(Objects.Active());
  EXPECT_TRUE(Results.Active());
  // Opening the query after the run counts once more, 6 + 1 = 7, so the handler is attached
  // exactly once.
  Results.Close();
  Results.Open();
  EXPECT_EQ(detailOpened, 7);
  // This query had no handler before the run, so none may be left on it.
  EXPECT_FALSE(Objects.AfterOpen.Assigned());
}

TEST_F(ReportDataSetTest, ValuesTypesAndDisplayTextsFollowTheFieldKinds) {
  TrptDBDataset ds(nullptr);
  // Set by hand because the dataset has no component name to take it from.
  ds.SetUserName(S("rptDBObiekty"));
  ds.SetDataSet(&Objects);
  ds.Initialize();
  ds.First();  // opens the query

  ASSERT_TRUE(Objects.Active());
  EXPECT_EQ(ds.Value(S("IDOB")).AsInt64(), 1);
  EXPECT_EQ(ds.Value(S("nazwa_dev")).AsString(), S("Wheat"));  // names ignore case
  const rtl::Variant big = ds.Value(S("BIG"));
  EXPECT_EQ(big.VType(), rtl::varInt64);
  const rtl::Variant stamp = ds.Value(S("FIRSTRESULT"));
  EXPECT_EQ(stamp.VType(), rtl::varDate);
  // Whole days plus a fraction: the earlier of the two results was taken at 10 o'clock, which is
  // 10/24 of a day.
  EXPECT_DOUBLE_EQ(stamp.AsDouble(), 46083.0 + 10.0 / 24);
  EXPECT_EQ(ds.Value(S("AMOUNT")).VType(), rtl::varDouble);
  // Takes effect in the middle of a run: the same field keeps its value 1 * 1.25 = 1.25 and only
  // changes its type.
  ds.SetBCDToCurrency(true);
  EXPECT_EQ(ds.Value(S("AMOUNT")).VType(), rtl::varCurrency);
  EXPECT_DOUBLE_EQ(ds.Value(S("AMOUNT")).AsDouble(), 1.25);
  const rtl::Variant note = ds.Value(S("NOTE"));
  EXPECT_EQ(note.VType(), rtl::varUString);
  EXPECT_EQ(note.AsString(), S("North field"));
  EXPECT_TRUE(ds.IsBlobField(S("NOTE")));
  EXPECT_TRUE(ds.IsWideMemoBlobField(S("NOTE")));
  // OPIS holds the same text as NOTE but is a plain column, so the answer depends on the field's
  // type and not on its content.
  EXPECT_FALSE(ds.IsBlobField(S("OPIS")));
  EXPECT_EQ(ds.DisplayText(S("NAZWA_LONG")), S("Winter wheat"));

  struct Case {
    const char* field;
    rpt::TrptFieldType type;
  } cases[] = {{"IDOB", rpt::fftNumeric},         {"NAZWA_DEV", rpt::fftString},
               {"FIRSTRESULT", rpt::fftDateTime}, {"NOTE", rpt::fftString},
               {"AMOUNT", rpt::fftNumeric},       {"BIG", rpt::fftNumeric}};
  for (const Case& c : cases) EXPECT_EQ(ds.FieldType(S(c.field)), c.type) << c.field;
  EXPECT_EQ(ds.FieldsCount(), 8);

  ds.Next();  // Rye: null long name
  // A null field stays Null as a value, so a report can tell it from an empty text; only its
  // display text is empty.
  EXPECT_TRUE(rtl::VarIsNull(ds.Value(S("NAZWA_LONG"))));
  EXPECT_TRUE(rtl::VarIsNull(ds.Value(S("FIRSTRESULT"))));
  EXPECT_EQ(ds.DisplayText(S("NAZWA_LONG")), String());

  // Blobs go into wide string lists and streams, rewound.
  ds.First();
  rpt::TrptWideStrings lines;
  ds.AssignBlobTo(S("NOTE"), &lines);
  // Trimmed because the text of a string list may end in a line break.
  EXPECT_EQ(lines.Text().trimmed(), S("North field"));
  rtl::TStringStream text(String(), 65001);
  ds.AssignBlobTo(S("NOTE"), &text);
  EXPECT_EQ(text.Position(), 0);
  EXPECT_EQ(text.DataString(), S("North field"));
  // Asking for a blob by an unknown name throws, whereas Value answers Null for one.
  EXPECT_THROW(ds.AssignBlobTo(S("MISSING"), &lines), rtl::EListError);
  ds.Finalize();
}

TEST_F(ReportDataSetTest, FieldsOutsideTheListGiveNullAndOneErrorLinePerCall) {
  rpt::TrptReportBase report(nullptr);
  // The object being processed gives the error lines their "Memo1: " prefix.
  report.CurObject = S("Memo1");
  TrptDBDataset ds(nullptr);
  ds.SetUserName(S("Objects"));
  ds.SetDataSet(&Objects);
  ds.ReportRef = &report;
  rtl::TStringList aliases;
  // Each line reads field=alias, and a leading "-" hides the field. GHOST is listed here but is no
  // column of the query.
  aliases.SetText(S("NAZWA_DEV=Name\n-IDOB=Key\nGHOST=Phantom"));
  ds.SetFieldAliases(&aliases);

  rtl::TStringList list;
  ds.GetFieldList(list);
  EXPECT_EQ(list.CommaText(), S("Name,Phantom"));  // the "-" line is hidden
  EXPECT_TRUE(ds.HasField(S("name")));
  EXPECT_FALSE(ds.HasField(S("Key")));
  EXPECT_EQ(ds.ConvertAlias(S("NAME")), S("NAZWA_DEV"));
  EXPECT_EQ(ds.GetAlias(S("nazwa_dev")), S("Name"));
  // A name without an alias passes through unchanged.
  EXPECT_EQ(ds.ConvertAlias(S("Other")), S("Other"));

  ds.Initialize();
  ds.First();
  EXPECT_EQ(ds.Value(S("Name")).AsString(), S("Wheat"));
  EXPECT_EQ(ds.FieldType(S("Name")), rpt::fftString);
  EXPECT_TRUE(rtl::VarIsNull(ds.Value(S("Nope"))));
  // Phantom is a listed alias, but its field GHOST is missing from the query: the value is Null,
  // and the error line names the field instead of the alias.
  EXPECT_TRUE(rtl::VarIsNull(ds.Value(S("Phantom"))));
  // The message itself becomes the display text, here without the object's name in front.
  EXPECT_EQ(ds.DisplayText(S("Nope")), S("Field not found: Objects.\"Nope\""));
  ASSERT_EQ(report.Errors().Count(), 2);
  EXPECT_EQ(report.Errors().Get(0), S("Memo1: Field not found: Objects.\"GHOST\""));
  EXPECT_EQ(report.Errors().Get(1), S("Memo1: Field not found: Objects.\"Nope\""));
  ds.Finalize();
}

TEST_F(ReportDataSetTest, RangesLimitTheWalk) {
  struct Case {
    const char* name;
    rpt::TrptRangeBegin begin;
    rpt::TrptRangeEnd end;
    // Counts only together with reCount; the other ranges leave it at 0 and still walk their
    // records.
    int count;
    std::vector<String> seen;
    // A count range raises no event for the Next that leaves it, so three records give 2 events.
    // The other ranges raise one for their last Next as well: five records, 5 events.
    int nextEvents;
    int finalRow;  // platform row after Finalize
  } cases[] = {
      {"all",
       rpt::rbFirst,
       rpt::reLast,
       0,
       {S("Wheat"), S("Rye"), S("Barley"), S("Oats"), S("Maize")},
       5,
       5},
      {"three", rpt::rbFirst, rpt::reCount, 3, {S("Wheat"), S("Rye"), S("Barley")}, 2, 3},
      {"none", rpt::rbFirst, rpt::reCount, 0, {}, 0, 1},
      {"up to the current",
       rpt::rbFirst,
       rpt::reCurrent,
       0,
       {S("Wheat"), S("Rye"), S("Barley")},
       3,
       3},
      {"from the current",
       rpt::rbCurrent,
       rpt::reLast,
       0,
       {S("Barley"), S("Oats"), S("Maize")},
       3,
       3},
      {"the current alone", rpt::rbCurrent, rpt::reCurrent, 0, {S("Barley")}, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Objects.Close();
    Objects.Open();
    // Barley on row 3 is the current record to which the "current" ranges refer, so the query has
    // to stand there before the walk begins.
    Objects.SetRecNo(3);
    TrptDBDataset ds(nullptr);
    ds.SetUserName(S("Objects"));
    ds.SetDataSet(&Objects);
    ds.SetRangeBegin(c.begin);
    ds.SetRangeEnd(c.end);
    ds.SetRangeEndCount(c.count);
    int nextEvents = 0;
    int moves = 0;
    ds.OnNext = [&](rtl::TObject*) { ++nextEvents; };
    // Counts the scrolls that end anywhere but on row 3. Attached after SetRecNo, so the
    // positioning itself is not counted.
    Objects.AfterScroll = [&](db::TDataSet*) { moves += Objects.RecNo() != 3; };
    ds.Initialize();
    EXPECT_EQ(Walk(ds, "NAZWA_DEV"), c.seen);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(nextEvents, c.nextEvents);
    if (c.count == 3) {
      // The third Next stays on the last number of the range, 0, 1, 2, instead of going on to 3.
      EXPECT_EQ(ds.RecNo, 2);
    }
    if (c.begin == rpt::rbCurrent && c.end == rpt::reCurrent) {
      // To walk the current record alone the query must not move at all, not even away and back.
      EXPECT_EQ(moves, 0);
    }
    ds.Finalize();
    // A range that starts at the current record puts the query back on it: "from the current"
    // walks to row 5 and ends on 3. The ranges from the first record leave the query where the
    // walk stopped.
    EXPECT_EQ(Objects.RecNo(), c.finalRow);
    // The handler refers to a local variable of this round, so it must be gone before the round
    // ends and the query is closed again.
    Objects.AfterScroll = nullptr;
  }
}

TEST_F(ReportDataSetTest, ClosedEmptyAndUnconnectedDatasets) {
  TrptDBDataset ds(nullptr);
  ds.SetName(S("rptDBObiekty"));
  // The inner block checks the message and throws again, so that the outer check still sees the
  // exception.
  EXPECT_THROW(
      {
        try {
          ds.Initialize();
        } catch (const rtl::Exception& e) {
          EXPECT_EQ(e.Message(), S("DataSet rptDBObiekty is not connected to data"));
          throw;
        }
      },
      rtl::Exception);
  EXPECT_TRUE(ds.Eof());  // nothing to walk

  // A closed dataset answers display texts with a reference and stays closed.
  ds.SetDataSet(&Objects);
  // The reference is made of the user name, which follows the component name here, and the field
  // name in quotes.
  EXPECT_EQ(ds.DisplayText(S("NAZWA_DEV")), S("rptDBObiekty.\"NAZWA_DEV\""));
  EXPECT_FALSE(Objects.Active());
  // Its field list and types come from the query's description.
  EXPECT_EQ(ds.FieldsCount(), 8);
  EXPECT_EQ(ds.FieldType(S("FIRSTRESULT")), rpt::fftDateTime);
  EXPECT_EQ(ds.DisplayWidth(S("NAZWA_DEV")), 20);
  EXPECT_FALSE(Objects.Active());

  // An empty result ends at once; CloseDataSource closes it at the end.
  Objects.ParamByName(S("IDDEV"))->SetAsInteger(2);
  ds.SetCloseDataSource(true);
  int closed = 0;
  ds.OnClose = [&](rtl::TObject*) { ++closed; };
  ds.Initialize();
  EXPECT_EQ(Walk(ds, "NAZWA_DEV"), std::vector<String>{});
  EXPECT_EQ(ds.RecordCount(), 0);
  // Reaching the end does not close the query; that is left to Finalize, which also raises OnClose
  // once.
  EXPECT_TRUE(Objects.Active());
  ds.Finalize();
  EXPECT_FALSE(Objects.Active());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ds.Initialized());
}

TEST_F(ReportDataSetTest, LinksFollowTheirTargetsAndThePublishedProperties) {
  rtl::TComponent window(nullptr);
  auto* ds = new TrptDBDataset(&window);
  // Has no owner, because the test deletes it itself to see what becomes of the link.
  auto* query = new db::TFDQuery(nullptr);
  db::TDataSource source(nullptr);
  source.SetDataSet(&Objects);

  rtl::SetObjectProp(ds, S("DataSet"), query);
  EXPECT_EQ(ds->GetDataSet(), query);
  rtl::SetObjectProp(ds, S("DataSource"), &source);
  // The two links exclude each other: setting the source clears the direct dataset, and GetDataSet
  // then answers with the one behind the source.
  EXPECT_EQ(ds->DataSet(), nullptr);
  EXPECT_EQ(ds->GetDataSet(), &Objects);
  ds->SetDataSet(query);
  EXPECT_EQ(ds->DataSource(), nullptr);
  EXPECT_TRUE(rtl::IsStoredProp(ds, rtl::FindPropInfo(ds, S("DataSet"))));
  delete query;
  // The dataset has to drop its link when the query is freed, or it would be left with a dangling
  // pointer.
  EXPECT_EQ(ds->DataSet(), nullptr);

  rtl::SetEnumProp(ds, rtl::FindPropInfo(ds, S("RangeEnd")), S("reCount"));
  rtl::SetOrdProp(ds, S("RangeEndCount"), 2);
  rtl::SetStrProp(ds, S("UserName"), S("Results"));
  EXPECT_EQ(ds->RangeEnd(), rpt::reCount);
  EXPECT_EQ(ds->RangeEndCount(), 2);
  EXPECT_EQ(ds->UserName(), S("Results"));
  // Never set in this test, so opening the query on demand is on by default.
  EXPECT_EQ(rtl::GetOrdProp(ds, S("OpenDataSource")), 1);
  // A user name of blanks only is refused.
  EXPECT_THROW(rtl::SetStrProp(ds, S("UserName"), S("  ")), rtl::Exception);

  // A dataset freed in the middle of a run gives the query its handler back.
  int opened = 0;
  Objects.AfterOpen = [&](db::TDataSet*) { ++opened; };
  ds->SetDataSource(&source);
  ds->Initialize();
  ds->First();
  // Deleted without Finalize, so the destructor has to hand the handler back. First opened the
  // query once and the Open below makes it 2.
  delete ds;
  Objects.Close();
  Objects.Open();
  EXPECT_EQ(opened, 2);
}

TEST(ReportDataSetBase, NamesUserDatasetsAndTheSharedList) {
  rtl::TComponent window(nullptr);
  rpt::TrptReportBase report(nullptr);
  rpt::TrptReportBase otherReport(nullptr);
  auto* a = new rpt::TrptUserDataSet(&window);
  a->SetName(S("First"));
  // Until it gets a user name of its own, a dataset goes by its component name.
  EXPECT_EQ(a->UserName(), S("First"));
  a->SetUserName(S("Objects"));
  a->SetName(S("Renamed"));
  EXPECT_EQ(a->UserName(), S("Objects"));  // a user name of its own stays
  auto* disabled = new rpt::TrptUserDataSet(&window);
  disabled->SetUserName(S("Hidden"));
  disabled->SetEnabled(false);
  auto* foreign = new rpt::TrptUserDataSet(&otherReport);
  // The same name as the first dataset's except for case, but in another report, so the lookup has
  // to use the owner to tell them apart.
  foreign->SetUserName(S("objects"));

  // An empty name finds nothing, even when a dataset is passed in.
  EXPECT_EQ(rpt::rptFindDataSet(a, String(), &window), nullptr);
  // The dataset passed in is the fallback: it comes back when the name leads to no other.
  EXPECT_EQ(rpt::rptFindDataSet(disabled, S("Objects"), nullptr), disabled);
  EXPECT_EQ(rpt::rptFindDataSet(nullptr, S("OBJECTS"), &window), a);
  // Being disabled only keeps a dataset out of the list below; it can still be found by name.
  EXPECT_EQ(rpt::rptFindDataSet(nullptr, S("hidden"), &report), disabled);
  EXPECT_EQ(rpt::rptFindDataSet(disabled, S("nothing"), &report), disabled);
  rtl::TStringList list;
  rpt::rptGetDataSetList(list);
  EXPECT_NE(list.IndexOfObject(a), -1);
  EXPECT_NE(list.IndexOfObject(foreign), -1);
  EXPECT_EQ(list.IndexOfObject(disabled), -1);
  delete foreign;
  rpt::rptGetDataSetList(list);
  // The list is filled anew on each call, and the freed dataset has already left the shared one.
  // Only the pointer is compared, never followed.
  EXPECT_EQ(list.IndexOfObject(foreign), -1);

  // Values come from the two value events in turn; the later one wins.
  rtl::TStringList fields;
  fields.SetText(S("A\nB"));
  a->SetFields(&fields);
  // The dataset took a copy of the lines, so clearing this list does not touch its two fields.
  fields.Clear();
  EXPECT_EQ(a->FieldsCount(), 2);
  EXPECT_TRUE(rtl::VarIsNull(a->Value(S("A"))));
  EXPECT_EQ(a->DisplayText(S("A")), String());
  a->OnGetValue = [](const String& name, rtl::Variant& value) { value = name + S("1"); };
  EXPECT_EQ(a->Value(S("A")).AsString(), S("A1"));
  // Gets the value the first event left, so for B it turns "B1" into "B1+B".
  a->OnNewGetValue = [](rtl::TObject*, const String& name, rtl::Variant& value) {
    value = rtl::VarToStr(value) + S("+") + name;
  };
  EXPECT_EQ(a->Value(S("B")).AsString(), S("B1+B"));
  EXPECT_EQ(a->DisplayText(S("B")), S("+B"));  // each event starts from Null

  // The base walk: a count range raises OnNext only while inside it.
  rpt::TrptDataSet plain(nullptr);
  plain.SetRangeEnd(rpt::reCount);
  plain.SetRangeEndCount(3);
  int nexts = 0;
  plain.OnNext = [&](rtl::TObject*) { ++nexts; };
  plain.First();
  for (int i = 0; i < 3; ++i) plain.Next();
  EXPECT_EQ(plain.RecNo, 2);
  EXPECT_TRUE(plain.Eof());
  EXPECT_EQ(nexts, 2);
  // With a count range the number of records is the range's count, here 3, without data behind it.
  EXPECT_EQ(plain.RecordCount(), 3);
  // The event has the last word: it turns the end that was just reached back into false.
  plain.OnCheckEOF = [](rtl::TObject*, bool& eof) { eof = false; };
  EXPECT_FALSE(plain.Eof());
}

}  // namespace
