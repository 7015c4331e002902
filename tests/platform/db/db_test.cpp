// The database layer against a real embedded database in a temporary folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/datasetcore.h"
#include "platform/db/errors.h"
#include "platform/db/icuprobe/icuprobe.h"
#include "platform/db/query.h"
#include "platform/db/waitcursor.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"

namespace {

using db::DbValue;

// A new database with one small table per test.
class DbTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so tests may use con without
  // checking it. CreateDatabase makes the file on opening. ForcedWrites off spares waiting for the
  // disk, which costs nothing in a folder that is thrown away. The script leaves ID out of its
  // inserts, so the trigger numbers the rows from the generator: apple is 1, Banana 2 and cherry
  // 3, with MARK 0 from the column default. Many expectations below rest on these values.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    con = std::make_unique<db::TFDConnection>();
    con->Params.SetDriverID(QStringLiteral("FB"));
    con->Params.SetDatabase(dir.filePath(QStringLiteral("test.fb")));
    con->Params.SetUserName(QStringLiteral("sysdba"));
    con->Params.SetPassword(QStringLiteral("masterkey"));
    con->Params.SetValues(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
    con->Params.SetValues(QStringLiteral("ForcedWrites"), QStringLiteral("No"));
    con->LoginPrompt = false;
    con->Open();
    db::ExecuteScript(*con, QStringLiteral(R"(
      create table ITEMS (
        ID integer not null primary key,
        NAME varchar(20),
        CODE char(3),
        WEIGHT float,
        WHEN_AT timestamp,
        MARK integer default 0);
      create generator GEN_ITEMS;
      set term ^ ;
      create trigger ITEMS_BI for ITEMS before insert as
      begin
        if (new.ID is null) then new.ID = gen_id(GEN_ITEMS, 1);
      end^
      create procedure TWICE (X integer, S varchar(10)) returns (Y integer, T varchar(20)) as
      begin
        Y = X * 2;
        T = S || S;
      end^
      set term ; ^
      insert into ITEMS (NAME, CODE, WEIGHT, WHEN_AT) values ('apple', 'AP', 1.5, '2024-03-01 08:30:00');
      insert into ITEMS (NAME, CODE, WEIGHT, WHEN_AT) values ('Banana', 'BN', 2.25, '2024-03-02 12:00:00');
      insert into ITEMS (NAME, CODE, WEIGHT, WHEN_AT) values ('cherry', 'CH', null, null);
    )"));
  }

  // Returns the query unopened, so a test can set parameters or events first. The query holds a
  // plain pointer to con and does not own it. The tests keep the query in a local, which is gone
  // before the fixture closes the connection.
  std::unique_ptr<db::TFDQuery> Query(const QString& sql) {
    auto q = std::make_unique<db::TFDQuery>();
    q->SetConnection(con.get());
    q->SQL.SetText(sql);
    return q;
  }

  // Members are destroyed in reverse order, so con goes first and the database is closed before
  // its folder is deleted. Swapping the two declarations would remove the folder under an open
  // database.
  QTemporaryDir dir;
  std::unique_ptr<db::TFDConnection> con;
};

TEST_F(DbTest, QueryReadsTypedFieldsWithNamedParameters) {
  auto q = Query(QStringLiteral(
      "select * from ITEMS where ID >= :FROM_ID and ID <= :from_id + 1 order by ID"));
  // FROM_ID and from_id are one parameter because names are matched without regard to case. With
  // the value 1 the condition becomes ID >= 1 and ID <= 2, hence the two rows expected below.
  ASSERT_EQ(q->Params().Count(), 1);  // one parameter named twice
  q->ParamByName(QStringLiteral("From_Id"))->SetAsInteger(1);
  q->Open();
  ASSERT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->FieldCount(), 6);
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->DataType(), db::ftInteger);
  EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->DataType(), db::ftWideString);
  EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->Size(), 20);
  EXPECT_EQ(q->FieldByName(QStringLiteral("CODE"))->DataType(), db::ftFixedWideChar);
  EXPECT_EQ(q->FieldByName(QStringLiteral("WEIGHT"))->DataType(), db::ftSingle);
  EXPECT_EQ(q->FieldByName(QStringLiteral("WHEN_AT"))->DataType(), db::ftTimeStamp);
  EXPECT_EQ(q->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("apple"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("CODE"))->AsString(),
            QStringLiteral("AP"));  // padding dropped
  EXPECT_FLOAT_EQ(q->FieldByName(QStringLiteral("WEIGHT"))->AsFloat(), 1.5);
  EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("WHEN_AT"))->AsDateTime(),
                   rtl::EncodeDateTime(2024, 3, 1, 8, 30, 0, 0));
  q->Next();
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
  // The two lookups differ on an unknown name: FieldByName throws, while FindField returns null
  // and leaves the check to the caller.
  EXPECT_THROW(q->FieldByName(QStringLiteral("NOPE")), db::EDatabaseError);
  EXPECT_EQ(q->FindField(QStringLiteral("NOPE")), nullptr);
}

// The engine's search for an ICU library is answered without searching the
// library path for versions that are not there, and the engine still finds
// the installed one: Unicode upper case works on text beyond Latin-1.
TEST_F(DbTest, EngineFindsIcuWithoutSearchingForEveryVersion) {
  // The count is read before this test runs a query of its own, so the probes it reports come from
  // work done earlier, such as opening the database in SetUp.
  EXPECT_GT(db::IcuProbesAnsweredWithoutSearch(), 0)
      << "the engine's ICU search went to the system's dlopen: is the probe linked in?";
  // The added words are Polish and Cyrillic. Letters such as U+017C and U+0436 lie outside
  // Latin-1, so their capitals show that real Unicode case rules are at work and not a plain ASCII
  // or Latin-1 mapping.
  auto q = Query(QStringLiteral(
      "select upper(NAME || ' \u017c\u00f3\u0142w \u0436\u0443\u043a') from ITEMS where ID = 1"));
  q->Open();
  EXPECT_EQ(q->Fields()[0]->AsString(),
            QStringLiteral("APPLE \u017b\u00d3\u0141W \u0416\u0423\u041a"));
}

TEST_F(DbTest, NullsAndDisplayFormats) {
  auto q = Query(QStringLiteral("select * from ITEMS order by ID"));
  q->Open();
  auto* weight = dynamic_cast<db::TNumericField*>(q->FieldByName(QStringLiteral("WEIGHT")));
  ASSERT_NE(weight, nullptr);
  // The quoted percent sign is literal text, so 1.5 shows as 1.5% and is not multiplied by 100.
  // DisplayFormat changes DisplayText alone; AsString goes on giving the bare number.
  weight->DisplayFormat = QStringLiteral("#.0'%'");
  EXPECT_EQ(weight->DisplayText(), QStringLiteral("1.5%"));
  EXPECT_EQ(weight->AsString(), QStringLiteral("1.5"));
  auto* when = dynamic_cast<db::TDateTimeField*>(q->FieldByName(QStringLiteral("WHEN_AT")));
  ASSERT_NE(when, nullptr);
  // In these formats mm is the month and nn the minutes, so 08:30 needs hh:nn.
  when->DisplayFormat = QStringLiteral("yyyy-mm-dd hh:nn");
  EXPECT_EQ(when->DisplayText(), QStringLiteral("2024-03-01 08:30"));
  // The last row is cherry, whose weight and time are null. A null shows as empty text whatever
  // the format says, and it reads as 0.0 through AsFloat, so callers need IsNull to tell it from a
  // stored zero.
  q->Last();
  EXPECT_TRUE(weight->IsNull());
  EXPECT_EQ(weight->DisplayText(), QString());
  EXPECT_EQ(weight->AsFloat(), 0.0);
  EXPECT_TRUE(when->IsNull());
  // Settings made on a field stay when the query is reopened with a new text.
  q->Close();
  q->SQL.SetText(QStringLiteral("select * from ITEMS where ID = 2"));
  q->Open();
  // The same field object must serve the new statement, since code may keep field pointers across
  // a reopen. Its format is still in force too: Banana's 2.25 shows as 2.3%, the exact half being
  // rounded up and not to the even digit.
  EXPECT_EQ(q->FieldByName(QStringLiteral("WEIGHT")), weight);
  EXPECT_EQ(weight->DisplayText(), QStringLiteral("2.3%"));
}

TEST_F(DbTest, FloatsWithoutFormatShowTheirOwnDigits) {
  // A single-precision value shows its own digits, not those of its nearest
  // double, with the process decimal separator.
  auto q = Query(QStringLiteral(
      "select cast(12.6 as float) as W, cast(-0.1 as double precision) as D from RDB$DATABASE"));
  q->Open();
  db::TField* w = q->FieldByName(QStringLiteral("W"));
  db::TField* d = q->FieldByName(QStringLiteral("D"));
  ASSERT_EQ(w->DataType(), db::ftSingle);
  {
    // The override lasts as long as the object, so the inner braces end the point setting before
    // the comma setting starts. Setting both separators makes the expected texts independent of
    // the machine's locale.
    rtl::TFormatSettingsOverride point(u'.', u',');
    EXPECT_EQ(w->DisplayText(), QStringLiteral("12.6"));
    EXPECT_EQ(d->DisplayText(), QStringLiteral("-0.1"));
  }
  // The new separator applies to a field that is already open and read, so the text is built when
  // asked for and not kept from the fetch.
  rtl::TFormatSettingsOverride comma(u',', u' ');
  EXPECT_EQ(w->DisplayText(), QStringLiteral("12,6"));
  EXPECT_EQ(w->Text(), QStringLiteral("12,6"));
}

// Single-precision values are read as the numbers they were written as (the
// single nearest to 11.2 as 11.2, not 11.1999998092651): as numbers, texts
// and variants, from a query and after an edit, so that sums, comparisons
// and searches come out as typed; the database keeps the singles.
TEST_F(DbTest, SinglesReadAsTheNumbersTheyWereWrittenAs) {
  // The text: general format to the single's 7 digits.
  const struct {
    // The number exactly as it goes into the insert statement, before the column narrows it to a
    // single.
    const char* Written;
    // The double that AsFloat and AsVariant must return, compared exactly and without tolerance.
    // It can differ from Written where a single runs out of digits: 16777217 is 2^24 + 1, which a
    // single cannot hold, so 16777216 comes back.
    double Read;
    // The text of AsString, at most seven significant digits. That is why 16777216 becomes
    // 1.677722E7 and 0.33333334 loses its last digit.
    const char* Text;
  } cases[] = {
      {"11.2", 11.2, "11.2"},
      {"11.6", 11.6, "11.6"},
      {"-0.1", -0.1, "-0.1"},
      {"18.3", 18.3, "18.3"},
      {"3.4e38", 3.4e38, "3.4E38"},
      {"1e-40", 1e-40, "1E-40"},
      {"16777217", 16777216, "1.677722E7"},  // past the single's digits
      {"0.3333333333", 0.33333334, "0.3333333"},
  };
  QString script = QStringLiteral("delete from ITEMS;\n");
  int id = 0;
  // Rows are numbered from 1 in the order of the cases, so the query ordered by ID can be walked
  // in step with the same array. The explicit IDs also keep the trigger from drawing numbers from
  // the generator.
  for (const auto& c : cases)
    script += QStringLiteral("insert into ITEMS (ID, WEIGHT) values (%1, %2);\n")
                  .arg(++id)
                  .arg(QString::fromLatin1(c.Written));
  db::ExecuteScript(*con, script);
  rtl::TFormatSettingsOverride point(u'.', u',');
  auto q = Query(QStringLiteral("select ID, WEIGHT from ITEMS order by ID"));
  q->Open();
  db::TField* weight = q->FieldByName(QStringLiteral("WEIGHT"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Written);
    EXPECT_EQ(weight->AsFloat(), c.Read);
    EXPECT_EQ(weight->AsVariant().AsDouble(), c.Read);
    EXPECT_EQ(weight->AsString(), QString::fromLatin1(c.Text));
    q->Next();
  }
  // Adds the first two cases, 11.2 and 11.6. Singles merely widened to doubles would give
  // 11.1999998092651 + 11.6000003814697 = 22.8000001907348, so the text 22.8 shows that both were
  // read as written.
  q->First();
  double sum = weight->AsFloat();
  q->Next();
  sum += weight->AsFloat();
  EXPECT_EQ(rtl::FloatToStr(sum), QStringLiteral("22.8"));
  // The search value is the double 18.3, which is not equal to the widened single. It is found
  // because the field's value is compared in its as-written form. The fourth case holds it, hence
  // ID 4, and the edit below works on that row.
  EXPECT_TRUE(q->Locate(QStringLiteral("WEIGHT"), rtl::Variant(18.3)));
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsInteger(), 4);

  // Set through the field: read as typed before and after it is posted and
  // fetched again.
  q->Edit();
  weight->SetAsFloat(12.7);
  EXPECT_EQ(weight->AsFloat(), 12.7);
  q->Post();
  q->Close();
  q->Open();
  // Opening lands on the first row, so the edited row has to be found again before its value is
  // checked. The field pointer taken before Close is still good.
  EXPECT_TRUE(q->Locate(QStringLiteral("ID"), rtl::Variant(4)));
  EXPECT_EQ(weight->AsFloat(), 12.7);
  // What the database holds is the single.
  EXPECT_EQ(
      con->ExecSQLScalar(
             QStringLiteral("select cast(WEIGHT as double precision) from ITEMS where ID = 4"))
          .ToDouble(),
      double(12.7f));
}

TEST_F(DbTest, NavigationAndScrollEvents) {
  auto q = Query(QStringLiteral("select * from ITEMS order by ID"));
  int scrolls = 0;
  // The handler is set before Open so that the scroll made by opening is counted as well.
  q->AfterScroll = [&](db::TDataSet*) { ++scrolls; };
  q->Open();
  EXPECT_EQ(scrolls, 1);  // opening lands on the first row
  EXPECT_TRUE(q->Bof());
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->RecNo(), 1);
  QStringList names;
  for (q->First(); !q->Eof(); q->Next()) {
    names << q->FieldByName(QStringLiteral("NAME"))->AsString();
  }
  EXPECT_EQ(names, (QStringList{"apple", "Banana", "cherry"}));
  // The Next that reaches the end sets Eof without leaving row 3. A following Prior therefore goes
  // to row 2; if the cursor stood past the end, it would come back to row 3.
  EXPECT_EQ(q->RecNo(), 3);  // Eof stays on the last row
  q->Prior();
  EXPECT_EQ(q->RecNo(), 2);
  q->SetRecNo(1);
  EXPECT_TRUE(q->Bof() || q->RecNo() == 1);

  // Locate: found moves and scrolls; not found stays where it was.
  scrolls = 0;
  // Either option alone would not do the same: ignoring case lets banana match Banana, and the
  // partial key allows a match on the start of the text. Without options, the next search needs
  // the exact text and fails.
  EXPECT_TRUE(q->Locate(QStringLiteral("NAME"), DbValue::FromString(QStringLiteral("banana")),
                        db::loCaseInsensitive | db::loPartialKey));
  EXPECT_EQ(q->RecNo(), 2);
  EXPECT_EQ(scrolls, 1);
  EXPECT_FALSE(q->Locate(QStringLiteral("NAME"), DbValue::FromString(QStringLiteral("banana")), 0));
  EXPECT_TRUE(q->Locate(QStringLiteral("NAME"), DbValue::FromString(QStringLiteral("ch")),
                        static_cast<int>(db::loPartialKey)));
  EXPECT_EQ(q->RecNo(), 3);
  EXPECT_FALSE(q->Locate(QStringLiteral("ID"), DbValue::FromInt(99)));
  EXPECT_EQ(q->RecNo(), 3);
  // Two of the four searches since the reset found a row, and those two scrolled. A failed search
  // neither moves the cursor nor raises the event.
  EXPECT_EQ(scrolls, 2);
  EXPECT_TRUE(q->Locate(QStringLiteral("ID"),
                        DbValue::FromString(QStringLiteral("1"))));  // text for a number
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_TRUE(
      q->Locate(QStringLiteral("WEIGHT"), DbValue()));  // Null finds the row without a weight
  EXPECT_EQ(q->RecNo(), 3);
  // Lookup reads a value from the row with ID 2 without going there: the cursor is on row 3 before
  // and after.
  EXPECT_EQ(
      q->Lookup(QStringLiteral("ID"), {DbValue::FromInt(2)}, QStringLiteral("NAME")).ToString(),
      QStringLiteral("Banana"));
  EXPECT_EQ(q->RecNo(), 3);

  // An empty result.
  auto e = Query(QStringLiteral("select * from ITEMS where ID < 0"));
  // An empty result is at both ends at once and has record number 0. Its fields still exist and
  // read as null, so screens can bind to them, but there is no row to delete and Delete throws.
  e->Open();
  EXPECT_TRUE(e->IsEmpty());
  EXPECT_TRUE(e->Eof());
  EXPECT_TRUE(e->Bof());
  EXPECT_EQ(e->RecNo(), 0);
  EXPECT_TRUE(e->FieldByName(QStringLiteral("ID"))->IsNull());
  EXPECT_THROW(e->Delete(), db::EDatabaseError);
}

TEST_F(DbTest, VariantsInAndOut) {
  auto q = Query(QStringLiteral("select * from ITEMS where ID = :ID"));
  q->ParamByName(QStringLiteral("ID"))->SetAsVariant(rtl::Variant(2));
  q->Open();
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsVariant().VType(), rtl::varInteger);
  // A single is read as the number it was written as, a double.
  EXPECT_EQ(q->FieldByName(QStringLiteral("WEIGHT"))->AsVariant().VType(), rtl::varDouble);
  EXPECT_EQ(q->FieldByName(QStringLiteral("WHEN_AT"))->AsVariant().VType(), rtl::varDate);
  EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->AsVariant().AsString(),
            QStringLiteral("Banana"));
  q->Close();
  // The parameter is set while the query is closed, and the next Open runs the statement with the
  // new value. In SQL a comparison with null is unknown and not true, so even a row with a null ID
  // would not match.
  q->ParamByName(QStringLiteral("ID"))->SetAsVariant(rtl::Variant::FromNull());
  q->Open();
  EXPECT_TRUE(q->IsEmpty());  // "= null" matches nothing

  auto all = Query(QStringLiteral("select * from ITEMS order by ID"));
  all->Open();
  EXPECT_TRUE(all->Locate(QStringLiteral("ID"), rtl::Variant(3)));
  EXPECT_EQ(all->RecNo(), 3);
  // Several key fields are separated by semicolons, and the array gives their values in the same
  // order. BN matches although CODE is a char(3), because the padding is dropped when the field is
  // read.
  EXPECT_TRUE(all->Locate(QStringLiteral("CODE;ID"),
                          rtl::VarArrayOf({rtl::Variant("BN"), rtl::Variant(2)})));
  EXPECT_EQ(all->RecNo(), 2);
  EXPECT_TRUE(all->FieldByName(QStringLiteral("WEIGHT"))->AsVariant().IsNull() == false);
  EXPECT_TRUE(
      rtl::VarIsNull(all->Lookup(QStringLiteral("ID"), rtl::Variant(3), QStringLiteral("WEIGHT"))));
  all->Edit();
  // A text assigned to an integer field is converted, so the table receives the number 4. The
  // scalar query reads the table itself and not the dataset's copy.
  all->FieldByName(QStringLiteral("MARK"))->SetAsVariant(rtl::Variant(QStringLiteral("4")));
  all->Post();
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select MARK from ITEMS where ID = 2")).ToInt64(), 4);
}

TEST_F(DbTest, BookmarksFollowTheirRows) {
  auto q = Query(QStringLiteral("select * from ITEMS order by ID"));
  q->Open();
  q->Last();
  // Both bookmarks are taken before the delete, one for the row that goes and one for a row that
  // stays. They compare by position, first before last.
  const db::TBookmark last = q->GetBookmark();
  q->First();
  const db::TBookmark first = q->GetBookmark();
  EXPECT_LT(q->CompareBookmarks(first, last), 0);
  q->Delete();  // removes the first row; the last row's bookmark stays good
  EXPECT_FALSE(q->BookmarkValid(first));
  ASSERT_TRUE(q->BookmarkValid(last));
  q->GotoBookmark(last);
  EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("cherry"));
  // Going to a deleted row's bookmark throws and leaves the cursor where it was, so the current
  // row is still cherry afterwards.
  EXPECT_THROW(q->GotoBookmark(first), db::EDatabaseError);
  EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("cherry"));
  q->Refresh();  // the same rows read again keep their bookmarks
  EXPECT_TRUE(q->BookmarkValid(last));
}

TEST_F(DbTest, EditsAndDeletesThroughAQueryLandInTheTable) {
  // The key is the last of three columns, and the rows are sorted and filtered by a parameter. The
  // edits must still reach the right table row, found through ID and not through its place in the
  // result.
  auto q =
      Query(QStringLiteral("select NAME, MARK, ID from ITEMS where ID > :X order by NAME desc"));
  q->ParamByName(QStringLiteral("X"))->SetAsInteger(0);
  q->Open();
  ASSERT_TRUE(q->Locate(QStringLiteral("ID"), DbValue::FromInt(2)));
  EXPECT_THROW(q->FieldByName(QStringLiteral("MARK"))->SetAsInteger(1),
               db::EDatabaseError);  // not in edit mode
  q->Edit();
  EXPECT_EQ(q->State(), db::dsEdit);
  q->FieldByName(QStringLiteral("MARK"))->SetAsInteger(1);
  q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Plantain"));
  // Between Edit and Post the field gives the new value while OldValue still gives the one from
  // before the edit.
  EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->OldValue().ToString(),
            QStringLiteral("Banana"));
  q->Post();
  EXPECT_EQ(q->State(), db::dsBrowse);
  // These checks go through the connection and not the query, so they show what was really stored
  // and not what the dataset believes.
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select NAME || ':' || MARK from ITEMS where ID = 2"))
                .ToString(),
            QStringLiteral("Plantain:1"));
  // Moving on posts a pending edit.
  q->Edit();
  q->FieldByName(QStringLiteral("MARK"))->SetAsInteger(0);
  q->Next();
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select MARK from ITEMS where ID = 2")).ToInt64(), 0);
  // Cancel writes nothing.
  q->Edit();
  q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("zzz"));
  q->Cancel();
  EXPECT_EQ(
      con->ExecSQLScalar(QStringLiteral("select count(*) from ITEMS where NAME = 'zzz'")).ToInt64(),
      0);
  // Delete by key; the query moves to the next row and scrolls.
  int scrolls = 0;
  // Set just before First, so the two scrolls counted below are the move to the first row and the
  // landing on the next row after the delete.
  q->AfterScroll = [&](db::TDataSet*) { ++scrolls; };
  q->First();
  // The ID must be read before Delete, since afterwards the field belongs to the row that took the
  // deleted one's place.
  const int id = q->FieldByName(QStringLiteral("ID"))->AsInteger();
  q->Delete();
  EXPECT_EQ(scrolls, 2);
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select count(*) from ITEMS where ID = ?"),
                               {DbValue::FromInt(id)})
                .ToInt64(),
            0);
  // A value too long for its column is refused before anything is written.
  q->Edit();
  // NAME is a varchar(20) and the text has 21 characters. The assignment itself throws, so a
  // caller learns of it at once and not at Post. The dataset is still in edit mode, hence the
  // Cancel.
  EXPECT_THROW(q->FieldByName(QStringLiteral("NAME"))->SetAsString(QString(21, QLatin1Char('x'))),
               db::EDatabaseError);
  q->Cancel();
}

TEST_F(DbTest, InsertGetsTheKeyTheDatabaseGives) {
  auto t = std::make_unique<db::TFDTable>();
  t->SetConnection(con.get());
  t->SetTableName(QStringLiteral("ITEMS"));
  t->Open();
  EXPECT_EQ(t->RecordCount(), 3);
  // ID is left unset on purpose. The trigger finds it null and draws the next number, 4, as the
  // three rows from SetUp used 1 to 3. After Post the new key and the default of MARK must be in
  // the dataset without a reopen, or later edits of this row would have no key to go by.
  t->Append();
  t->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("date"));
  t->Post();
  EXPECT_EQ(t->FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
  EXPECT_EQ(t->FieldByName(QStringLiteral("MARK"))->AsInteger(),
            0);  // the column default came back
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select NAME from ITEMS where ID = 4")).ToString(),
            QStringLiteral("date"));
  // The table is ordered by its key.
  t->Close();
  t->Open();
  t->Last();
  EXPECT_EQ(t->FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
  // The suffix :D sorts descending. The order changes on the open table, and First then lands on
  // date, which comes last in ascending order.
  t->SetIndexFieldNames(QStringLiteral("NAME:D"));
  t->First();
  EXPECT_EQ(t->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("date"));
}

TEST_F(DbTest, TableFollowsItsIndexInTheIndexDirection) {
  // The two indexes cover the same column in opposite directions, so the order of the rows can
  // come only from the direction of the index named.
  con->ExecSQL(QStringLiteral("create descending index IX_ITEMS_NAME_D on ITEMS (NAME)"));
  con->ExecSQL(QStringLiteral("create index IX_ITEMS_NAME on ITEMS (NAME)"));
  auto t = std::make_unique<db::TFDTable>();
  t->SetConnection(con.get());
  t->SetTableName(QStringLiteral("ITEMS"));
  for (const char* index : {"IX_ITEMS_NAME", "IX_ITEMS_NAME_D"}) {
    // The table is closed before another index is named, and the new order comes with the next
    // Open. On the first pass it is not open yet, and closing it does nothing.
    t->Close();
    t->IndexName = QLatin1String(index);
    t->Open();
    QStringList names;
    for (t->First(); !t->Eof(); t->Next())
      names << t->FieldByName(QStringLiteral("NAME"))->AsString();
    // The expected order is worked out from the fetched names themselves. QString compares by code
    // unit, so capitals come before small letters: Banana, apple, cherry. The names are all
    // different, so reversing that list gives exactly the descending order.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    if (QLatin1String(index).endsWith(QLatin1String("_D")))
      std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted) << index;
  }
}

// Rows are packed straight from the engine's buffers as they are fetched;
// every kind of column reads back as the statement's own values do, and a
// row edited, inserted or sorted afterwards keeps what was posted.
TEST_F(DbTest, FetchedRowsReadBackAsTheStatementsValuesAndKeepTheirEdits) {
  // Row 1 has ordinary values with negatives, fractions, non-ASCII text and a zero byte. Row 2 is
  // null in all columns but the key. Row 3 has extremes, such as the largest smallint and bigint,
  // and empty texts and blobs, which must stay apart from the nulls of row 2. Its octets are four
  // spaces, which would vanish if they were trimmed like text.
  db::ExecuteScript(*con, QStringLiteral(R"(
    create table KINDS (
      ID integer not null primary key, S smallint, B bigint, N numeric(9,2), F float,
      D double precision, DT date, TM time, TS timestamp, BO boolean, C char(4),
      V varchar(20), O char(4) character set octets, VO varchar(6) character set octets,
      MT blob sub_type text, MB blob sub_type binary);
    insert into KINDS values (1, -7, -9000000000, -12.34, 0.5, -1e300, '2024-02-29',
      '23:59:59.9999', '1899-12-30 06:00:00', true, 'ab', 'Łąka żółw жук', x'00ff', x'41',
      'ściółka', x'000102');
    insert into KINDS (ID) values (2);
    insert into KINDS values (3, 32767, 9223372036854775807, 0.01, -0.0, 2.5, '1858-11-17',
      '00:00:00', '2100-01-01 12:00:00', false, 'abcd', '', x'20202020', x'', '', x'');
  )"));
  const QString sql = QStringLiteral("select * from KINDS order by ID");
  // The yardstick: the same SELECT fetched through the bare statement, without the dataset and its
  // packing. The dataset's rows are compared with these value by value below.
  std::vector<std::vector<DbValue>> statementRows;
  {
    db::TFDTransaction tr;
    tr.SetConnection(con.get());
    tr.StartTransaction();
    unsigned handle = tr.Handle();
    db::FbStatement stmt(*con, sql);
    stmt.Execute(&handle, {});
    // Fetch fills this one vector again for each row, so the loop stores a copy before the next
    // call.
    std::vector<DbValue> row;
    while (stmt.Fetch(row)) statementRows.push_back(row);
    tr.Commit();
  }
  ASSERT_EQ(statementRows.size(), 3u);
  auto q = Query(sql);
  q->Open();
  ASSERT_EQ(q->RecordCount(), 3);
  ASSERT_EQ(q->FieldCount(), 16);
  for (int r = 0; r < 3; ++r) {
    // Record numbers count from 1 and the collected rows from 0.
    q->SetRecNo(r + 1);
    for (int c = 0; c < q->FieldCount(); ++c) {
      const DbValue have = q->CurrentValue(c);
      const DbValue& want = statementRows[r][c];
      // The kind is checked apart from the value, so a column that comes back as another type is
      // reported as such.
      EXPECT_EQ(have.kind(), want.kind()) << "row " << r << " column " << c;
      EXPECT_TRUE(have == want) << "row " << r << " column " << c << ": "
                                << have.ToVariant().AsString().toStdString();
    }
  }
  // What the statement gives is what was stored: padding of fixed-length
  // text dropped (not of octets), nulls as nulls.
  q->First();
  EXPECT_EQ(q->FieldByName(QStringLiteral("C"))->AsString(), QStringLiteral("ab"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("V"))->AsString(), QString::fromUtf8("Łąka żółw жук"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("MT"))->AsString(), QString::fromUtf8("ściółka"));
  EXPECT_EQ(q->CurrentValue(12).ToBytes().size(), 4);
  // Column 12 is O, the fixed-length octets. The length is passed explicitly because the first
  // byte is zero, and a plain C string would end there.
  EXPECT_EQ(q->CurrentValue(12).ToBytes().left(2), QByteArray("\0\xff", 2));
  EXPECT_EQ(q->FieldByName(QStringLiteral("B"))->AsLargeInt(), -9000000000LL);
  q->Next();
  // Starts at 1 because column 0 is the key, the one column of this row that has a value.
  for (int c = 1; c < q->FieldCount(); ++c) EXPECT_TRUE(q->Fields()[c]->IsNull()) << c;
  q->Next();
  EXPECT_EQ(q->CurrentValue(12).ToBytes(), QByteArray("    "));

  // Edits after the rows are packed: posted twice over, an insert, a sort.
  const QString renamed = QString::fromUtf8("Źdźbło");
  q->First();
  const db::TBookmark edited = q->GetBookmark();
  // The second post replaces a value that was itself posted over the fetched one, so the row must
  // not fall back to the fetched text or keep the first edit.
  for (const QString& text : {QStringLiteral("first"), renamed}) {
    q->Edit();
    q->FieldByName(QStringLiteral("V"))->SetAsString(text);
    q->Post();
  }
  q->Append();
  q->FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
  q->FieldByName(QStringLiteral("V"))->SetAsString(QStringLiteral("zz"));
  q->Post();
  q->SetIndexFieldNames(QStringLiteral("V:D"));
  QStringList texts;
  for (q->First(); !q->Eof(); q->Next()) texts << q->FieldByName(QStringLiteral("V"))->AsString();
  // Descending, the capital Z with acute (U+0179) comes before zz. The last two texts are the
  // empty string of row 3 and the null of row 2, which both read as empty here, so their order
  // between themselves is not tested.
  EXPECT_EQ(texts, QStringList({renamed, QStringLiteral("zz"), QString(), QString()}));
  // The bookmark was taken before the edits, the insert and the sort, and it still leads to its
  // row. MT was never edited, so it shows that posting one column leaves the others of the row
  // intact.
  q->GotoBookmark(edited);
  EXPECT_EQ(q->FieldByName(QStringLiteral("V"))->AsString(), renamed);
  EXPECT_EQ(q->FieldByName(QStringLiteral("MT"))->AsString(), QString::fromUtf8("ściółka"));
  // Read again, the edited row is the same row: its bookmark still leads to it.
  q->Refresh();
  EXPECT_EQ(q->RecordCount(), 4);
  ASSERT_TRUE(q->BookmarkValid(edited));
  q->GotoBookmark(edited);
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
  EXPECT_EQ(q->FieldByName(QStringLiteral("V"))->AsString(), renamed);
  q->Close();
  q->Open();
  ASSERT_TRUE(q->Locate(QStringLiteral("ID"), DbValue::FromInt(1)));
  EXPECT_EQ(q->FieldByName(QStringLiteral("V"))->AsString(), renamed);
}

TEST_F(DbTest, RejectedPostKeepsTheEditAndTheTable) {
  // The constraint allows MARK up to 4. The value 7 passes in the dataset and is refused by the
  // database at Post, and the exception must carry the constraint's name so that the user can be
  // told which rule was broken.
  con->ExecSQL(QStringLiteral("alter table ITEMS add constraint CK_MARK check (MARK < 5)"));
  auto q = Query(QStringLiteral("select * from ITEMS order by ID"));
  q->Open();
  q->Edit();
  q->FieldByName(QStringLiteral("MARK"))->SetAsInteger(7);
  try {
    q->Post();
    FAIL() << "the post should be refused";
  } catch (const db::EFDDBEngineException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("CK_MARK"))) << e.what();
  }
  // After a refused post the dataset stays in edit mode with the input kept, so the user can
  // correct it or cancel. Here it is cancelled, and the table still has the 0 it started with.
  EXPECT_EQ(q->State(), db::dsEdit);
  q->Cancel();
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select MARK from ITEMS where ID = 1")).ToInt64(), 0);
  // A row gone from the table: the post says so and changes nothing.
  con->ExecSQL(QStringLiteral("delete from ITEMS where ID = 1"));
  q->Edit();
  q->FieldByName(QStringLiteral("MARK"))->SetAsInteger(1);
  EXPECT_THROW(q->Post(), db::EDatabaseError);
  q->Cancel();
}

TEST_F(DbTest, StoredProcedureWithPositionalParameters) {
  db::TFDStoredProc sp;
  sp.SetConnection(con.get());
  sp.SetStoredProcName(QStringLiteral("TWICE"));
  // The parameters are declared in the procedure's own order, inputs first and then outputs, and
  // are used by position: 0 and 1 go in, 2 and 3 come back. With X = 21 and S = ab the procedure
  // gives Y = 42 and T = abab.
  sp.Params().Add(QStringLiteral("X"), db::ftInteger, db::ptInput);
  sp.Params().Add(QStringLiteral("S"), db::ftWideString, db::ptInput)->Size = 10;
  sp.Params().Add(QStringLiteral("Y"), db::ftInteger, db::ptOutput);
  sp.Params().Add(QStringLiteral("T"), db::ftWideString, db::ptOutput);
  sp.Params()[0]->SetAsInteger(21);
  sp.Params()[1]->SetAsString(QStringLiteral("ab"));
  sp.ExecProc();
  EXPECT_EQ(sp.Params()[2]->AsInteger(), 42);
  EXPECT_EQ(sp.ParamByName(QStringLiteral("t"))->AsString(), QStringLiteral("abab"));
  // Parameters read from the database when none are declared.
  db::TFDStoredProc auto_;
  auto_.SetConnection(con.get());
  auto_.SetStoredProcName(QStringLiteral("TWICE"));
  // Prepare fills the empty parameter list from the database, so it has to come before Params is
  // indexed. The four entries are the inputs X and S followed by the outputs Y and T.
  auto_.Prepare();
  ASSERT_EQ(auto_.Params().Count(), 4);
  EXPECT_EQ(auto_.Params()[3]->ParamType, db::ptOutput);
  auto_.Params()[0]->SetAsInteger(5);
  auto_.Params()[1]->SetAsString(QStringLiteral("x"));
  auto_.ExecProc();
  EXPECT_EQ(auto_.Params()[2]->AsInteger(), 10);
  // A text longer than the parameter: the engine's message, nothing returned.
  auto_.Params()[1]->SetAsString(QStringLiteral("01234567890"));
  EXPECT_THROW(auto_.ExecProc(), db::EFDDBEngineException);
  db::TFDStoredProc missing;
  missing.SetConnection(con.get());
  missing.SetStoredProcName(QStringLiteral("NO_SUCH_PROC"));
  EXPECT_THROW(missing.ExecProc(), db::EDatabaseError);
}

TEST_F(DbTest, AutomaticCommitAndExplicitTransactions) {
  auto q = Query(QStringLiteral("update ITEMS set MARK = :M where ID = :ID"));
  q->ParamByName(QStringLiteral("M"))->SetAsInteger(3);
  q->ParamByName(QStringLiteral("ID"))->SetAsInteger(1);
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 1);
  // Committed: it survives closing the connection at once.
  con->Close();
  EXPECT_FALSE(q->Active());
  con->Open();
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select MARK from ITEMS where ID = 1")).ToInt64(), 3);

  db::TFDTransaction tr;
  // From here the connection's statements run in tr while it is active. The query keeps its ID
  // parameter of 1, so only M is set again, and the rollback takes the stored value back to 3.
  con->SetTransaction(&tr);
  tr.StartTransaction();
  q->ParamByName(QStringLiteral("M"))->SetAsInteger(4);
  q->ExecSQL();
  tr.Rollback();
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select MARK from ITEMS where ID = 1")).ToInt64(), 3);
  // tr is a local while con lives on in the fixture, so the connection lets go of it before it is
  // destroyed.
  con->SetTransaction(nullptr);
}

// A dataset's own transaction: its statements run in it while it is active,
// apart from the connection's explicit transaction, which can run beside it.
TEST_F(DbTest, DataSetTransactionHoldsItsStatementsApart) {
  auto twice = std::make_unique<db::TFDStoredProc>();
  twice->SetConnection(con.get());
  twice->SetStoredProcName(QStringLiteral("TWICE"));
  auto insert = Query(QStringLiteral("insert into ITEMS (NAME) values (:N)"));
  // Counts through the connection, outside the batch, so it sees committed rows only. It starts
  // from the three rows made by SetUp.
  const auto count = [&] {
    return con->ExecSQLScalar(QStringLiteral("select count(*) from ITEMS")).ToInt64();
  };
  db::TFDTransaction batch;
  batch.SetConnection(con.get());
  insert->SetTransaction(&batch);
  twice->SetTransaction(&batch);

  batch.StartTransaction();
  for (const char* name : {"plum", "pear"}) {
    insert->ParamByName(QStringLiteral("N"))->SetAsString(QString::fromLatin1(name));
    insert->ExecSQL();
  }
  // The parameters do not exist until Prepare has read them, so it must come before ParamByName.
  twice->Prepare();  // parameters read from the database, inside the batch
  twice->ParamByName(QStringLiteral("X"))->SetAsInteger(21);
  twice->ParamByName(QStringLiteral("S"))->SetAsString(QStringLiteral("ab"));
  twice->ExecProc();
  EXPECT_EQ(twice->ParamByName(QStringLiteral("Y"))->AsInteger(), 42);
  EXPECT_EQ(count(), 3) << "uncommitted rows are seen only inside the batch";

  // The connection's explicit transaction starts and ends beside the batch.
  db::TFDTransaction& own = *con->Transaction();
  own.StartTransaction();
  con->ExecSQL(QStringLiteral("update ITEMS set MARK = 5 where ID = 1"));
  own.Commit();
  batch.Commit();
  EXPECT_EQ(count(), 5);

  batch.StartTransaction();
  insert->ParamByName(QStringLiteral("N"))->SetAsString(QStringLiteral("fig"));
  insert->ExecSQL();
  batch.Rollback();
  EXPECT_EQ(count(), 5);
  // Without an active batch the dataset commits each statement itself.
  insert->ExecSQL();
  EXPECT_EQ(count(), 6);
  EXPECT_EQ(con->ExecSQLScalar(QStringLiteral("select MARK from ITEMS where ID = 1")).ToInt64(), 5);
}

TEST_F(DbTest, JoinsNameRepeatedColumnsAndDataLinksFollow) {
  con->ExecSQL(QStringLiteral(
      "create table TAGS (TID integer not null primary key, ID integer, NAME varchar(10))"));
  con->ExecSQL(QStringLiteral("insert into TAGS values (1, 2, 'yellow')"));
  auto q = Query(QStringLiteral(
      "select * from ITEMS\nleft join TAGS on TAGS.ID = ITEMS.ID\nwhere ITEMS.ID = 2"));
  q->Open();
  // Repeated names from the second table get a suffix, so FieldByName can reach both: ID and NAME
  // belong to ITEMS, ID_1 and NAME_1 to TAGS. TID occurs once and keeps its name.
  EXPECT_EQ(q->FieldNames(), (QStringList{"ID", "NAME", "CODE", "WEIGHT", "WHEN_AT", "MARK", "TID",
                                          "ID_1", "NAME_1"}));
  EXPECT_EQ(q->FieldByName(QStringLiteral("NAME_1"))->AsString(), QStringLiteral("yellow"));

  // Counts the notifications a bound control would receive, so the test can tell how often each
  // kind is sent.
  struct Link : db::TDataLink {
    int active = 0, changed = 0, scrolled = 0, editing = 0;
    void ActiveChanged() override { ++active; }
    void DataSetChanged() override { ++changed; }
    void DataSetScrolled(int) override { ++scrolled; }
    void EditingChanged() override { ++editing; }
  } link;
  auto t = Query(QStringLiteral("select * from ITEMS order by ID"));
  db::TDataSource ds;
  ds.SetDataSet(t.get());
  // The chain from dataset through source to link is complete before Open, so opening sends the
  // first ActiveChanged.
  link.SetDataSource(&ds);
  t->Open();
  EXPECT_EQ(link.active, 1);
  EXPECT_EQ(link.BufferCount(), 3);
  t->Next();
  EXPECT_EQ(link.scrolled, 1);
  // While controls are disabled, moves send no scroll, so the count stays at 1 although the cursor
  // goes to row 3 and back to row 1. Enabling them sends a change instead, which lets controls
  // catch up in one step.
  t->DisableControls();
  t->Next();
  t->First();
  EXPECT_EQ(link.scrolled, 1);
  t->EnableControls();
  EXPECT_GE(link.changed, 1);
  // A link shows any row by setting its active record.
  link.SetActiveRecord(2);
  EXPECT_EQ(t->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("cherry"));
  link.ResetActiveRecord();
  EXPECT_EQ(t->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("apple"));
  // Painting code saves the active record, shows other rows and puts it
  // back; the fields then follow the cursor again.
  const int saved = link.ActiveRecord();
  link.SetActiveRecord(1);
  // Setting the saved record again must end the override and not pin the fields to row 0.
  // Otherwise they would still show apple after Last.
  link.SetActiveRecord(saved);
  t->Last();
  EXPECT_EQ(t->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("cherry"));
  link.SetActiveRecord(0);
  // The cursor is on row 3 while the fields show row 0. Prior counts from the cursor, so it goes
  // to row 2, Banana.
  t->Prior();  // a move ends the override
  EXPECT_EQ(t->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Banana"));
  t->First();
  t->Edit();
  EXPECT_EQ(link.editing, 1);
  t->Cancel();
  // Pointing the source at another open dataset goes through inactive, so
  // the link lets go of the first dataset's fields.
  auto other = Query(QStringLiteral("select * from ITEMS where ID = 2"));
  other->Open();
  ds.SetDataSet(other.get());
  // One call for opening t, one for going inactive and one for becoming active with the other
  // dataset.
  EXPECT_EQ(link.active, 3);
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.DataSet(), other.get());
  ds.SetDataSet(t.get());
  t->Close();
  // Switching back to t adds two more calls, inactive and active, and closing t adds the sixth.
  EXPECT_EQ(link.active, 6);
}

TEST_F(DbTest, ComponentsPublishWhatWindowDescriptionsSet) {
  db::TFDQuery q;
  const rtl::TPropInfo* connection = rtl::GetPropInfo(&q, QStringLiteral("Connection"));
  ASSERT_NE(connection, nullptr);
  // The connection and the SQL text are set by property name, as a loader of window descriptions
  // would do it. No setter is called directly, so the test fails if a property is not published or
  // not wired to the component.
  rtl::SetObjectProp(&q, *connection, con.get());
  auto* sql = dynamic_cast<rtl::TStrings*>(
      rtl::GetObjectProp(&q, rtl::FindPropInfo(&q, QStringLiteral("SQL"))));
  ASSERT_NE(sql, nullptr);
  // Changing the text through the published list must have the same effect as changing q.SQL: the
  // statement is parsed for parameters, so ID can be set on the next line.
  sql->SetText(QStringLiteral("select * from ITEMS where ID = :ID"));
  q.ParamByName(QStringLiteral("ID"))->SetAsInteger(3);
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("cherry"));
  EXPECT_TRUE(rtl::IsPublishedProp(&q, QStringLiteral("AfterScroll")));
  EXPECT_TRUE(rtl::IsPublishedProp(con.get(), QStringLiteral("Params")));
  db::TFDStoredProc sp;
  rtl::SetStrProp(&sp, rtl::FindPropInfo(&sp, QStringLiteral("StoredProcName")),
                  QStringLiteral("TWICE"));
  EXPECT_EQ(sp.StoredProcName(), QStringLiteral("TWICE"));
  // Changing the statement closes the query.
  q.SQL.Add(QStringLiteral("and NAME = 'x'"));
  EXPECT_FALSE(q.Active());
  // A closed query still tells its columns.
  const auto defs = q.FieldDefs();
  ASSERT_EQ(defs.size(), 6u);
  EXPECT_EQ(defs[1].Name, QStringLiteral("NAME"));
  EXPECT_EQ(defs[1].DataType, db::ftWideString);
  EXPECT_EQ(defs[1].Size, 20);
  EXPECT_FALSE(q.Active());
  // Fields can be shown in another order; they still read their own column.
  q.Open();
  db::TField* name = q.FieldByName(QStringLiteral("NAME"));
  int changes = 0;
  q.Fields().OnChange = [&](db::TFields*) { ++changes; };
  // NAME moves from index 1 to 0. The list reports the move once, and FieldNames follows the shown
  // order and not that of the columns.
  name->SetIndex(0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(q.Fields()[0], name);
  EXPECT_EQ(q.FieldNames().first(), QStringLiteral("NAME"));
}

TEST_F(DbTest, WaitCursorAroundTheLayersWork) {
  int starts = 0, stops = 0;
  // The hooks belong to the class and not to one cursor object, so they can be set before a cursor
  // exists.
  db::TFDGUIxWaitCursor::SetHooks([&] { ++starts; }, [&] { ++stops; });
  auto q = Query(QStringLiteral("select * from ITEMS"));
  q->Open();
  EXPECT_EQ(starts, 0);  // no wait cursor component: no cursor
  q->Close();
  {
    // The existence of this object is enough to turn the hooks on; it is not connected to the
    // query or the connection.
    db::TFDGUIxWaitCursor cursor;
    q->Open();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    q->Close();
    q->SQL.SetText(QStringLiteral("select * from NOWHERE"));
    EXPECT_THROW(q->Open(), db::EDatabaseError);
    EXPECT_EQ(stops, 2);  // stopped also when the work fails
  }
  // The hooks refer to local counters and outlive the test, so they are cleared before those
  // locals go. Left in place, they would write to dead variables when a later test shows a wait
  // cursor.
  db::TFDGUIxWaitCursor::SetHooks(nullptr, nullptr);
}

TEST(DbErrors, MissingDatabaseGivesTheEnginesMessage) {
  QTemporaryDir dir;
  db::TFDConnection con;
  const QString path = dir.filePath(QStringLiteral("missing.fb"));
  // CreateDatabase is not set, so a missing file is an error and not a request to make one. The
  // exception carries the engine's own text with the path and a nonzero code.
  con.Params.SetDatabase(path);
  con.Params.SetUserName(QStringLiteral("sysdba"));
  try {
    con.Open();
    FAIL() << "opening a missing database should fail";
  } catch (const db::EFDDBEngineException& e) {
    EXPECT_TRUE(e.Message().contains(path)) << e.what();
    EXPECT_NE(e.ErrorCode(), 0);
  }
  EXPECT_FALSE(con.Connected());
  EXPECT_FALSE(QFile::exists(path));  // nothing made by a failed open
}

// The first attachment of a process is where the client library would take
// SIGINT and SIGTERM over; a process of its own makes this one the first.
void OnTestSignal(int) {}

TEST(DbSignals, OpeningKeepsTheProgramsTerminationHandlers) {
  // In the threadsafe style GoogleTest starts the test program again for the child instead of just
  // forking. The child therefore has no attachment left over from earlier tests, and the one below
  // is truly its first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct sigaction mine = {};
        mine.sa_handler = OnTestSignal;
        for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &mine, nullptr);
        QTemporaryDir dir;
        {
          db::TFDConnection con;
          con.Params.SetDatabase(dir.filePath(QStringLiteral("signals.fb")));
          con.Params.SetUserName(QStringLiteral("sysdba"));
          con.Params.SetPassword(QStringLiteral("masterkey"));
          con.Params.SetValues(QStringLiteral("CreateDatabase"), QStringLiteral("Yes"));
          con.Open();
        }
        int kept = 0;
        for (const int signal : {SIGINT, SIGTERM}) {
          // With a null new action, sigaction only reports the current handler. The inner block
          // has closed the connection by then, so opening and closing are both covered.
          struct sigaction now = {};
          sigaction(signal, nullptr, &now);
          // SIGINT counts as 1 and SIGTERM as 2, so 3 means both handlers are intact and the child
          // exits with 0. Otherwise the exit code tells which was kept: 10 for neither, 11 for
          // SIGINT only, 12 for SIGTERM only.
          if (now.sa_handler == OnTestSignal) kept |= signal == SIGINT ? 1 : 2;
        }
        _exit(kept == 3 ? 0 : 10 + kept);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DbDriverLink, ClientLibraryBesideTheProgramOrFromTheSystem) {
  QTemporaryDir dir;
  // With no library in the folder the bare name comes back, which leaves finding it to the
  // system's own search. The folder is given with a trailing slash here and without one below, and
  // both forms must work.
  EXPECT_EQ(db::TFDPhysFBDriverLink::VendorLibInFolder(dir.path() + QLatin1Char('/')),
            db::TFDPhysFBDriverLink::DefaultVendorLib());
  // An empty file is enough, since the choice depends on the file being there and the library is
  // not loaded. The result is then the full path in the folder.
  QFile copy(dir.filePath(db::TFDPhysFBDriverLink::DefaultVendorLib()));
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  copy.close();
  EXPECT_EQ(db::TFDPhysFBDriverLink::VendorLibInFolder(dir.path()), copy.fileName());
}

TEST(DbErrors, MissingClientLibraryIsNamed) {
  QTemporaryDir dir;
  db::TFDPhysFBDriverLink link;
  // The link is not handed to the connection. Open has to pick up its VendorLib by itself, and the
  // message must name that file so that a wrong setting can be traced.
  link.VendorLib = dir.filePath(QStringLiteral("libnothere.so"));
  db::TFDConnection con;
  con.Params.SetDatabase(dir.filePath(QStringLiteral("x.fb")));
  try {
    con.Open();
    FAIL() << "a missing client library should fail";
  } catch (const db::EFDDBEngineException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("libnothere.so"))) << e.what();
  }
}

TEST_F(DbTest, RejectedStatementsAndScripts) {
  try {
    con->ExecSQL(QStringLiteral("select * from NO_SUCH_TABLE"));
    FAIL();
  } catch (const db::EFDDBEngineException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.what();
  }
  auto q = Query(QStringLiteral("select * from NO_SUCH_TABLE"));
  EXPECT_THROW(q->Open(), db::EFDDBEngineException);
  EXPECT_FALSE(q->Active());
  // A script stops at the failing statement and names its line.
  try {
    db::ExecuteScript(
        *con, QStringLiteral(
                  "insert into ITEMS (NAME) values ('a;b');\n\ninsert into NOWHERE values (1);"));
    FAIL();
  } catch (const db::EFDDBEngineException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("line 3"))) << e.what();
  }
  // The statement before the failing one stays done: a script is not undone as a whole.
  EXPECT_EQ(
      con->ExecSQLScalar(QStringLiteral("select count(*) from ITEMS where NAME = 'a;b'")).ToInt64(),
      1);
}

TEST(DbScript, SplitsOnTerminatorsOutsideTextAndComments) {
  std::vector<int> lines;
  const QStringList s = db::SplitScript(
      QStringLiteral(
          "/* a; comment */ select 1 from X;\n-- line; comment\nselect ';' from Y;\nset term ^ ;\n"
          "create procedure P as begin a; b; end^\nset term ; ^\nselect 2 from Z"),
      &lines);
  // Seven lines give four statements. Comments in front of a statement are dropped, the two set
  // term lines change the terminator and are not returned, and the last statement needs no
  // terminator. Inside the procedure the semicolons stay, as ^ is the terminator there.
  ASSERT_EQ(s.size(), 4);
  EXPECT_EQ(s[0], QStringLiteral("select 1 from X"));
  EXPECT_EQ(s[1], QStringLiteral("select ';' from Y"));
  EXPECT_EQ(s[2], QStringLiteral("create procedure P as begin a; b; end"));
  EXPECT_EQ(s[3], QStringLiteral("select 2 from Z"));
  // Each number is the line where the statement itself begins, counted from 1 and past any comment
  // before it. ExecuteScript's error for a failing line relies on such numbers.
  EXPECT_EQ(lines, (std::vector<int>{1, 3, 5, 7}));
}

// Writes the SQL text as a script in the folder and runs the database maker
// over it with the given options, making the target.
struct MakeDbRun {
  // Stays -1 when the script could not be written or the tool did not finish in time, so it cannot
  // be taken for success.
  int ExitCode = -1;
  // What the tool wrote to its standard error, for checking messages and for explaining a failed
  // run.
  QByteArray Errors;
};

MakeDbRun RunMakeDb(const QTemporaryDir& dir, const char* sql, const QString& target,
                    QStringList options = {}) {
  const QString script = dir.filePath(QStringLiteral("script.sql"));
  QFile f(script);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(sql);
  f.close();
  QProcess p;
  // The options go before the two fixed arguments, the script and the target. KORVI_MAKEDB has to
  // be a string literal, since QStringLiteral takes nothing else.
  p.start(QStringLiteral(KORVI_MAKEDB), options << script << target);
  // Waits up to five minutes. If the tool is still running then, the QProcess destructor kills it,
  // so no process is left working in the temporary folder.
  if (!p.waitForFinished(300000)) return {};
  return {p.exitCode(), p.readAllStandardError()};
}

TEST(DbMakeTool, FailedScriptLeavesNoDatabase) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("out.fb"));
  const MakeDbRun run =
      RunMakeDb(dir, "create table A (X integer);\ncreate table B (Y nosuchtype);\n", target);
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_TRUE(run.Errors.contains("line 2"));
  EXPECT_FALSE(QFile::exists(target));
  // Neither the target nor a file of that name with .new added may remain, even though the first
  // statement succeeded.
  EXPECT_FALSE(QFile::exists(target + QStringLiteral(".new")));
}

// A database the tool makes keeps a bounded page cache of its own, so every
// later attachment (the program's, a test's) reads large tables through a
// cache of that size rather than the engine's default of 2,048 pages.
TEST(DbMakeTool, MadeDatabaseKeepsItsBoundedPageCache) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("made.fb"));
  const MakeDbRun run = RunMakeDb(dir, "create table A (X integer);\n", target,
                                  {QStringLiteral("--forced-writes=off")});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors.constData();
  db::TFDConnection con;
  con.Params.SetDatabase(target);
  con.Params.SetUserName(QStringLiteral("sysdba"));
  // A new attachment that asks for no cache size or write mode of its own, so the values read
  // below come from the database file as the tool left it.
  con.Open();
  db::TFDQuery q;
  q.SetConnection(&con);
  q.SQL.SetText(QStringLiteral("select MON$PAGE_BUFFERS, MON$FORCED_WRITES from MON$DATABASE"));
  q.Open();
  // 256 pages is the size stored in the database, and 0 means forced writes are off, as the option
  // asked.
  EXPECT_EQ(q.Fields()[0]->AsInteger(), 256);
  EXPECT_EQ(q.Fields()[1]->AsInteger(), 0);
}

}  // namespace
