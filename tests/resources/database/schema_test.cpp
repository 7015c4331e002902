// The results database made by the build's tool from schema.sql, used the
// way the program uses it: its connection settings, its tables, queries and
// stored procedures with the parameters the program declares.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/datasetcore.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "tests/fixtures/resultsdb.h"

namespace {

using db::DbValue;
using rtl::EncodeDateTime;

// Checks the tables, queries and stored procedures of the results database by calling them as the
// program does. SetUp gives each test its own copy in a temporary directory, opens the connection
// and binds the procedures and the two queries to it. The helpers then fill parameters by position
// and run a procedure; those for objects return the id under which results are stored, so an
// object is added before its results. Scalar reads the tables over the same connection, which
// shows what was stored apart from what an open dataset holds.
class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.filePath(QStringLiteral("QMbase.fb"));
    ASSERT_TRUE(testsupport::CopyResultsDatabase(path));
    testsupport::SetProgramConnection(con, path);
    con.Open();

    // The stored procedures with their parameters as the program declares them.
    Declare(addObiekt, "P_UPDATEOBIEKT",
            {{"IDDEV", db::ftInteger},
             {"IDO_INDEV", db::ftInteger},
             {"NAZWA_DEV", db::ftWideString},
             {"NAZWA_LONG", db::ftWideString},
             {"OPIS", db::ftWideString},
             {"REZI1", db::ftInteger}});
    // Added after the six inputs, so it has index 6, where CallObject reads the id.
    addObiekt.Params().Add(QStringLiteral("IDOBJ"), db::ftInteger, db::ptOutput);
    Declare(addObiektTemp, "P_UPDATEOBIEKT_TEMP",
            {{"IDDEV", db::ftInteger},
             {"IDO_INDEV", db::ftInteger},
             {"NAZWA_DEV", db::ftWideString},
             {"NAZWA_LONG", db::ftWideString},
             {"OPIS", db::ftWideString},
             {"REZI1", db::ftInteger}});
    addObiektTemp.Params().Add(QStringLiteral("IDOBJ"), db::ftInteger, db::ptOutput);
    Declare(addWynik, "P_WYNIKI_UI",
            {{"IDOB", db::ftInteger},
             {"DATACZAS", db::ftTimeStamp},
             {"DANE1", db::ftSingle},
             {"DANE2", db::ftSingle},
             {"DANE3", db::ftInteger},
             {"DANE4", db::ftInteger},
             {"REZI1", db::ftInteger},
             {"REZC", db::ftWideString}});
    Declare(selectObj, "P_SELECT_OBJECTS", {{"IDDX", db::ftInteger}, {"SELE", db::ftInteger}});
    Declare(selectWyn, "P_SELECT_WYNIKI", {{"IDDX", db::ftInteger}, {"SELE", db::ftInteger}});
    Declare(markDate, "P_SELECTDATES", {{"DATA_OD", db::ftDate}, {"DATA_DO", db::ftDate}});

    obiekty.SetConnection(&con);
    obiekty.SQL.SetText(QStringLiteral("select * from OBIEKTY where IDDEV = :IDdev"));
    wyniki.SetConnection(&con);
    wyniki.SQL.SetText(QStringLiteral("select * from WYNIKI where IDOB = :IDobj"));
  }

  // Adds the inputs in list order, and that order gives the indexes used by the helpers: for
  // P_WYNIKI_UI, index 2 is DANE1 and index 4 is DANE3. A parameter put in the middle would shift
  // every later index.
  void Declare(db::TFDStoredProc& sp, const char* name,
               std::initializer_list<std::pair<const char*, db::TFieldType>> ins) {
    sp.SetConnection(&con);
    sp.SetStoredProcName(QString::fromLatin1(name));
    for (const auto& [n, t] : ins) {
      sp.Params().Add(QString::fromLatin1(n), t, db::ptInput);
    }
  }

  // Samples are objects of device 1. The species goes into IDO_INDEV one higher than given and the
  // sample number into REZI1, so AddSample(5, 3, ...) sends 6 and 3.
  int AddSample(int species, int sample, const QString& speciesName) {
    return CallObject(addObiekt, 1, species + 1, QString(), speciesName, QString(), sample);
  }
  // Probes are objects of device 2 and go through the other procedure. Their number is sent
  // unchanged as IDO_INDEV, their name as NAZWA_DEV instead of NAZWA_LONG, and REZI1 is 0.
  int AddProbe(int probe, const QString& probeName) {
    return CallObject(addObiektTemp, 2, probe, probeName, QString(), QString(), 0);
  }
  // Serves both object procedures because they declare the same parameters in the same order. The
  // id returned belongs to a new object or to one found again.
  int CallObject(db::TFDStoredProc& sp, int dev, int indev, const QString& nameDev,
                 const QString& nameLong, const QString& opis, int rezi1) {
    sp.Params()[0]->SetAsInteger(dev);
    sp.Params()[1]->SetAsInteger(indev);
    sp.Params()[2]->SetAsString(nameDev);
    sp.Params()[3]->SetAsString(nameLong);
    sp.Params()[4]->SetAsString(opis);
    sp.Params()[5]->SetAsInteger(rezi1);
    sp.ExecProc();
    return sp.Params()[6]->AsInteger();
  }
  // The time is a number of days with the time of day as its fraction. REZI1, the mark of a
  // result, is sent as 0, so tests that need marks set them afterwards.
  void AddResult(int idob, double when, float moisture, float temperature, int number) {
    addWynik.Params()[0]->SetAsInteger(idob);
    addWynik.Params()[1]->SetAsDateTime(when);
    addWynik.Params()[2]->SetAsSingle(moisture);
    addWynik.Params()[3]->SetAsSingle(temperature);
    addWynik.Params()[4]->SetAsInteger(number);
    addWynik.Params()[5]->SetAsInteger(0);
    addWynik.Params()[6]->SetAsInteger(0);
    addWynik.Params()[7]->SetAsString(QString());
    addWynik.ExecProc();
  }
  // Fits the two procedures that take IDDX and SELE. IDDX is a device for selectObj but an
  // object's id for selectWyn; SELE 1 sets the mark and 0 clears it.
  void Select(db::TFDStoredProc& sp, int iddx, int sele) {
    sp.Params()[0]->SetAsInteger(iddx);
    sp.Params()[1]->SetAsInteger(sele);
    sp.ExecProc();
  }
  DbValue Scalar(const QString& sql, const std::vector<DbValue>& params = {}) {
    return con.ExecSQLScalar(sql, params);
  }
  // Closes first, so that the query runs again with the new parameter and sees the rows stored
  // since it was last opened.
  void OpenObjects(int iddev) {
    obiekty.Close();
    obiekty.ParamByName(QStringLiteral("IDdev"))->SetAsInteger(iddev);
    obiekty.Open();
  }
  void OpenResults(int idob) {
    wyniki.Close();
    wyniki.ParamByName(QStringLiteral("IDobj"))->SetAsInteger(idob);
    wyniki.Open();
  }

  // Members are destroyed in reverse order: the queries and procedures go before con, and con goes
  // before dir removes the database. Keep dir first.
  QTemporaryDir dir;
  QString path;
  db::TFDConnection con;
  db::TFDStoredProc addObiekt, addObiektTemp, addWynik, selectObj, selectWyn, markDate;
  db::TFDQuery obiekty, wyniki;
};

TEST_F(SchemaTest, TablesAndTheRowsTheProgramReads) {
  db::TFDTable konfig, devices;
  konfig.SetConnection(&con);
  konfig.SetTableName(QStringLiteral("KONFIGURACJA"));
  konfig.Open();
  ASSERT_EQ(konfig.RecordCount(), 1);
  EXPECT_EQ(konfig.FieldByName(QStringLiteral("IDD"))->AsInteger(), 1);
  EXPECT_EQ(konfig.FieldByName(QStringLiteral("LANG"))->AsInteger(), 0);
  EXPECT_EQ(konfig.FieldByName(QStringLiteral("PORT_COM"))->Size(), 30);
  konfig.Edit();
  konfig.FieldByName(QStringLiteral("LANG"))->SetAsInteger(3);
  konfig.Post();
  // Opening the table again reads the row from the database, so the 3 below is the posted value
  // and not one left in the dataset.
  konfig.Close();
  konfig.Open();
  EXPECT_EQ(konfig.FieldByName(QStringLiteral("LANG"))->AsInteger(), 3);

  devices.SetConnection(&con);
  devices.SetTableName(QStringLiteral("KRVDEVICES"));
  devices.IndexName = QStringLiteral("PK_KRVDEVICES");
  devices.Open();
  ASSERT_EQ(devices.RecordCount(), 2);
  EXPECT_EQ(devices.FieldByName(QStringLiteral("IDDEV"))->AsInteger(), 1);
  EXPECT_EQ(devices.FieldByName(QStringLiteral("DEV_TYPE"))->DataType(), db::ftFixedWideChar);
  EXPECT_EQ(devices.FieldByName(QStringLiteral("KOMENTARZ"))->Size(), 300);
  EXPECT_FALSE(devices.FieldByName(QStringLiteral("DATA_DODANIA"))->IsNull());
  EXPECT_TRUE(devices.Locate(QStringLiteral("IDDEV"), DbValue::FromInt(2)));

  // Without the row of device 2 the device table stays on its row.
  con.ExecSQL(QStringLiteral("delete from KRVDEVICES where IDDEV = 2"));
  // The row was deleted by a statement that went past the dataset, so the table is opened again
  // before Locate searches it.
  devices.Close();
  devices.Open();
  EXPECT_FALSE(devices.Locate(QStringLiteral("IDDEV"), DbValue::FromInt(2)));
  EXPECT_EQ(devices.FieldByName(QStringLiteral("IDDEV"))->AsInteger(), 1);

  OpenObjects(1);
  // The query selects *, so this fixes the order of the columns as well as their names.
  EXPECT_EQ(obiekty.FieldNames(),
            (QStringList{"IDOB", "IDDEV", "IDO_INDEV", "NAZWA_DEV", "NAZWA_LONG", "OPIS", "REZI1",
                         "REZI2", "REZC", "DATA_DODANIA"}));
  EXPECT_EQ(obiekty.FieldByName(QStringLiteral("OPIS"))->Size(), 250);
  // This test stores no results, so the query gives no rows; its field names and types must be
  // known all the same.
  OpenResults(0);
  EXPECT_EQ(wyniki.FieldNames(), (QStringList{"IDWYN", "IDOB", "DATACZAS", "DATA_IMPORT", "DANE1",
                                              "DANE2", "DANE3", "DANE4", "REZC", "REZI1"}));
  EXPECT_EQ(wyniki.FieldByName(QStringLiteral("DANE1"))->DataType(), db::ftSingle);
}

// The lookup goes by species and sample number, not by name: "Weizen" for species 5, sample 3
// returns the id of "Wheat". Later calls with other names must leave alone what the user has
// typed.
TEST_F(SchemaTest, ObjectsAreCreatedOnceAndKeepTheUsersNames) {
  const int wheat3 = AddSample(5, 3, QStringLiteral("Wheat"));
  EXPECT_GT(wheat3, 0);
  EXPECT_EQ(AddSample(5, 3, QStringLiteral("Weizen")), wheat3);  // found again
  EXPECT_NE(AddSample(5, 4, QStringLiteral("Wheat")), wheat3);   // another sample number
  EXPECT_NE(AddSample(6, 3, QStringLiteral("Rye")), wheat3);     // another species
  // Four calls but three objects, since the repeat under another name made no row.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from OBIEKTY")).ToInt64(), 3);

  // The user names the sample; the next download keeps that name and the species name.
  OpenObjects(1);
  ASSERT_TRUE(obiekty.Locate(QStringLiteral("IDOB"), DbValue::FromInt(wheat3)));
  obiekty.Edit();
  obiekty.FieldByName(QStringLiteral("OPIS"))->SetAsString(QStringLiteral("North field"));
  obiekty.Post();
  EXPECT_EQ(AddSample(5, 3, QStringLiteral("Blé")), wheat3);
  // Compares five columns in one string: 6 is species 5 plus one, 3 is the sample number and the
  // last 0 is the mark, still unset. Joining a null with || gives null, so a match also shows that
  // none of the five is null.
  EXPECT_EQ(Scalar(QStringLiteral("select OPIS || '/' || NAZWA_LONG || '/' || IDO_INDEV || '/' || "
                                  "REZI1 || '/' || REZI2 "
                                  "from OBIEKTY where IDOB = ?"),
                   {DbValue::FromInt(wheat3)})
                .ToString(),
            QStringLiteral("North field/Wheat/6/3/0"));

  // Probes: found by number; the device's name follows the device, the user's name stays.
  const int probe1 = AddProbe(1, QStringLiteral("Probe A"));
  EXPECT_NE(probe1, wheat3);
  EXPECT_EQ(AddProbe(1, QStringLiteral("Probe A")), probe1);
  EXPECT_NE(AddProbe(2, QStringLiteral("Probe A")), probe1);
  OpenObjects(2);
  ASSERT_TRUE(obiekty.Locate(QStringLiteral("IDOB"), DbValue::FromInt(probe1)));
  obiekty.Edit();
  obiekty.FieldByName(QStringLiteral("NAZWA_LONG"))->SetAsString(QStringLiteral("Silo 3 ąę"));
  obiekty.Post();
  EXPECT_EQ(AddProbe(1, QStringLiteral("Probe B")), probe1);
  EXPECT_EQ(
      Scalar(
          QStringLiteral(
              "select NAZWA_DEV || '/' || NAZWA_LONG || '/' || IDDEV from OBIEKTY where IDOB = ?"),
          {DbValue::FromInt(probe1)})
          .ToString(),
      QStringLiteral("Probe B/Silo 3 ąę/2"));
  // A sample and a probe with the same number are different objects.
  EXPECT_NE(CallObject(addObiekt, 1, 1, QString(), QStringLiteral("Barley"), QString(), 0), probe1);
}

// A failed call must raise the engine's exception with a message and leave no partly made object
// behind.
TEST_F(SchemaTest, RejectedObjectCallWritesNothing) {
  addObiektTemp.Params()[0]->SetAsInteger(2);
  addObiektTemp.Params()[1]->SetAsInteger(7);
  addObiektTemp.Params()[2]->SetAsString(QString(21, QLatin1Char('n')));  // longer than NAZWA_DEV
  addObiektTemp.Params()[3]->SetAsString(QString());
  addObiektTemp.Params()[4]->SetAsString(QString());
  addObiektTemp.Params()[5]->SetAsInteger(0);
  try {
    addObiektTemp.ExecProc();
    // FAIL returns from the test at this point, so the row count below is checked only after a
    // refusal.
    FAIL() << "a name longer than the column must be refused";
  } catch (const db::EFDDBEngineException& e) {
    EXPECT_FALSE(e.Message().isEmpty());
  }
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from OBIEKTY")).ToInt64(), 0);
}

// Sending a record again must find its old row, while another time or another object must make a
// new one. The row count of the table goes 3, 4, 5, 6 through the test.
TEST_F(SchemaTest, DownloadingTheSameRecordsAgainKeepsOneRowPerMeasurement) {
  const int obj = AddSample(1, 1, QStringLiteral("Wheat"));
  const double t0 = EncodeDateTime(2024, 5, 1, 10, 0, 0, 0);
  // n / 24.0 is n hours, so the records are at 10:00, 11:00 and 12:00 with numbers 100 to 102. The
  // second download uses the same expressions, which makes its first three records exactly equal;
  // only n = 3, at 13:00, is new.
  for (int n = 0; n < 3; ++n) {
    AddResult(obj, t0 + n / 24.0, 12.5f + n, 20.1f, 100 + n);
  }
  OpenResults(obj);
  ASSERT_EQ(wyniki.RecordCount(), 3);
  EXPECT_FALSE(wyniki.FieldByName(QStringLiteral("DATA_IMPORT"))->IsNull());
  wyniki.Edit();
  wyniki.FieldByName(QStringLiteral("REZI1"))->SetAsInteger(1);
  wyniki.Post();
  // The id is kept to find this very row after the second download. That download sends REZI1 as 0
  // for it, and the user's 1 must survive.
  const int marked = wyniki.FieldByName(QStringLiteral("IDWYN"))->AsInteger();

  // The second download sends the same three records and one new one.
  for (int n = 0; n < 4; ++n) {
    AddResult(obj, t0 + n / 24.0, 12.5f + n, 20.1f, 100 + n);
  }
  EXPECT_EQ(
      Scalar(QStringLiteral("select count(*) from WYNIKI where IDOB = ?"), {DbValue::FromInt(obj)})
          .ToInt64(),
      4);
  EXPECT_EQ(
      Scalar(QStringLiteral("select REZI1 from WYNIKI where IDWYN = ?"), {DbValue::FromInt(marked)})
          .ToInt64(),
      1);
  // A record number used again at another time is another measurement.
  AddResult(obj, t0 + 10, 11.0f, 19.0f, 100);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from WYNIKI")).ToInt64(), 5);
  // The same measurement under another object is that object's result.
  AddResult(AddSample(2, 1, QStringLiteral("Rye")), t0, 12.5f, 20.1f, 100);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from WYNIKI")).ToInt64(), 6);
  // Ids must be unique over all objects and not only within one, because a result is looked up by
  // IDWYN alone.
  EXPECT_EQ(Scalar(QStringLiteral("select count(distinct IDWYN) from WYNIKI")).ToInt64(), 6);

  // Values and display formats as the result pages show them, on fields
  // declared before the query first opens.
  db::TFDQuery page;
  page.SetConnection(&con);
  auto* dane1 = dynamic_cast<db::TNumericField*>(
      page.CreatePersistentField(QStringLiteral("DANE1"), db::ftSingle));
  auto* dane2 = dynamic_cast<db::TNumericField*>(
      page.CreatePersistentField(QStringLiteral("DANE2"), db::ftSingle));
  db::TField* mark = page.CreatePersistentField(QStringLiteral("REZI1"), db::ftInteger);
  // A failed cast gives null, so the test stops here before the formats are set through the
  // pointers.
  ASSERT_TRUE(dane1 && dane2);
  // The digits part asks for one decimal and the quoted part is literal text, so 12.5 is shown as
  // 12.5%.
  dane1->DisplayFormat = QStringLiteral("#.0'%'");
  dane2->DisplayFormat = QStringLiteral("#.0'°C'");
  mark->SetTag(4);
  page.SQL.SetText(QStringLiteral("select * from WYNIKI where IDOB = :IDobj"));
  page.ParamByName(QStringLiteral("IDobj"))->SetAsInteger(obj);
  page.Open();
  // Opening must use the fields made above and not create its own, or their formats and the tag
  // would be lost.
  EXPECT_EQ(page.FieldByName(QStringLiteral("DANE1")), dane1);
  EXPECT_EQ(page.FieldByName(QStringLiteral("REZI1"))->Tag(), 4);
  // This object has number 100 twice, at t0 and ten days later. The values expected below, 12.5
  // and 20.1, are those of the record at t0.
  ASSERT_TRUE(page.Locate(QStringLiteral("DANE3"), DbValue::FromInt(100)));
  EXPECT_EQ(dane1->DisplayText(), QStringLiteral("12.5%"));
  EXPECT_EQ(dane2->DisplayText(), QStringLiteral("20.1°C"));
  EXPECT_DOUBLE_EQ(page.FieldByName(QStringLiteral("DATACZAS"))->AsDateTime(), t0);
}

// Marks live in REZI2 for objects and in REZI1 for results. The three procedures set them by
// device, by object and by date range, and each step also checks the rows that must stay as they
// were.
TEST_F(SchemaTest, MarksByDeviceByObjectAndByDateRange) {
  const int s1 = AddSample(1, 1, QStringLiteral("Wheat"));
  const int s2 = AddSample(1, 2, QStringLiteral("Wheat"));
  const int p1 = AddProbe(1, QStringLiteral("P"));
  // In the queries below, list joins the marks into one string with a digit per row, in the order
  // of the inner query. One comparison thus covers every row.
  auto marks = [&](const char* sql) { return Scalar(QString::fromLatin1(sql)).ToString(); };

  Select(selectObj, 1, 1);
  EXPECT_EQ(marks("select list(REZI2, '') from (select REZI2 from OBIEKTY order by IDOB)"),
            QStringLiteral("110"));
  // Each call changes only the device it names: the probe gains its mark and the two samples lose
  // theirs, which turns 110 into 001.
  Select(selectObj, 2, 1);
  Select(selectObj, 1, 0);
  EXPECT_EQ(marks("select list(REZI2, '') from (select REZI2 from OBIEKTY order by IDOB)"),
            QStringLiteral("001"));

  const double day = EncodeDateTime(2024, 6, 10, 0, 0, 0, 0);
  // Before the range, its first instant, its first day's last even second, its
  // last day, the next day's first instant.
  AddResult(s1, day - 2.0 / 86400, 10, 10, 1);
  AddResult(s1, day, 10, 10, 2);
  // A day has 86400 seconds, so this is 23:59:58 on 10 June. Below, 1.5 is noon on the 11th, 2 is
  // midnight at the start of the 12th and 1.25 is 06:00 on the 11th.
  AddResult(s1, day + 1 - 2.0 / 86400, 10, 10, 3);
  AddResult(s2, day + 1.5, 10, 10, 4);
  AddResult(s2, day + 2, 10, 10, 5);
  AddResult(p1, day + 1.25, 0, 10, 6);

  // Numbers 4 and 5 belong to s2, hence the ones in the fourth and fifth place.
  Select(selectWyn, s2, 1);
  EXPECT_EQ(marks("select list(REZI1, '') from (select REZI1 from WYNIKI order by DANE3)"),
            QStringLiteral("000110"));
  Select(selectWyn, s2, 0);
  EXPECT_EQ(marks("select list(REZI1, '') from (select REZI1 from WYNIKI order by DANE3)"),
            QStringLiteral("000000"));

  // The range 10 to 11 June, both days whole: the program passes the day
  // after the end; the dates carry the time of day the date pickers have.
  con.ExecSQL(QStringLiteral("update WYNIKI set REZI1 = 1 where DANE3 = 5"));
  // 0.7 of a day is 16:48. If the time of day counted, number 2, at midnight on 10 June, would lie
  // before the start and stay 0.
  markDate.Params()[0]->SetAsDate(day + 0.7);
  markDate.Params()[1]->SetAsDate(day + 1 + 0.7 + 1);
  markDate.ExecProc();
  // Number 1 is two seconds too early and stays 0. Numbers 2, 3, 4 and 6 are inside and get
  // marked, the probe's result among them, as the range goes by date and not by device. Number 5,
  // marked by the update above, still reads 1.
  EXPECT_EQ(marks("select list(REZI1, '') from (select REZI1 from WYNIKI order by DANE3)"),
            QStringLiteral("011111"));
}

TEST_F(SchemaTest, EditingMarksAndDeletingAnObjectWithItsResults) {
  const int a = AddSample(1, 1, QStringLiteral("Wheat"));
  const int b = AddSample(1, 2, QStringLiteral("Wheat"));
  for (int n = 0; n < 4; ++n) {
    AddResult(a, 45000 + n, 10, 10, n);
  }
  AddResult(b, 45000, 10, 10, 9);

  // The objects query drives the results query through its after-scroll handler.
  obiekty.AfterScroll = [&](db::TDataSet*) {
    const int idob = obiekty.FieldByName(QStringLiteral("IDOB"))->AsInteger();
    wyniki.Close();
    wyniki.SQL.SetText(QStringLiteral("select * from WYNIKI where IDOB = :IDobj"));
    wyniki.ParamByName(QStringLiteral("IDobj"))->SetAsInteger(idob);
    wyniki.Open();
  };
  obiekty.Close();
  obiekty.SQL.SetText(
      QStringLiteral(" select * from OBIEKTY where IDDEV = :IDdev order by REZI1 asc "));
  obiekty.ParamByName(QStringLiteral("IDdev"))->SetAsInteger(1);
  obiekty.Open();
  // Object a has sample number 1 and b has 2, so ordering by REZI1 puts a first.
  ASSERT_EQ(obiekty.FieldByName(QStringLiteral("IDOB"))->AsInteger(), a);
  EXPECT_EQ(wyniki.RecordCount(), 4);

  // Ticking the mark posts at once; it is there after the program ends.
  obiekty.Edit();
  // 1 minus the mark flips it: 0 becomes 1, and 1 becomes 0.
  obiekty.FieldByName(QStringLiteral("REZI2"))
      ->SetAsInteger(1 - obiekty.FieldByName(QStringLiteral("REZI2"))->AsInteger());
  obiekty.Post();
  wyniki.First();
  wyniki.Next();
  wyniki.Edit();
  wyniki.FieldByName(QStringLiteral("REZI1"))->SetAsInteger(1);
  wyniki.Post();
  wyniki.Next();
  wyniki.Edit();
  wyniki.FieldByName(QStringLiteral("REZI1"))->SetAsInteger(1);
  wyniki.Post();
  // Closing and opening the connection makes the checks read what the database kept, so each Post
  // must have been committed by then.
  con.Close();
  con.Open();
  EXPECT_EQ(
      Scalar(QStringLiteral("select REZI2 from OBIEKTY where IDOB = ?"), {DbValue::FromInt(a)})
          .ToInt64(),
      1);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from WYNIKI where REZI1 = 1")).ToInt64(), 2);

  // "Delete marked records": delete the marked rows, pass the others.
  obiekty.Open();
  ASSERT_EQ(wyniki.RecordCount(), 4);
  wyniki.First();
  // Delete leaves the cursor on the row after the deleted one, so Next is called only for rows
  // that are kept. The second and third rows are marked; a Next after each Delete would step over
  // the third and leave it in the table.
  while (!wyniki.Eof()) {
    if (wyniki.FieldByName(QStringLiteral("REZI1"))->AsInteger() >= 1) {
      wyniki.Delete();
    } else {
      wyniki.Next();
    }
  }
  EXPECT_EQ(
      Scalar(QStringLiteral("select count(*) from WYNIKI where IDOB = ?"), {DbValue::FromInt(a)})
          .ToInt64(),
      2);

  // An object that still has results cannot go: the engine refuses, nothing changes.
  EXPECT_THROW(obiekty.Delete(), db::EFDDBEngineException);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from OBIEKTY")).ToInt64(), 2);
  // "Delete object": its results first, then the object; the next object is shown.
  wyniki.First();
  // Every Delete shortens the dataset, so the loop needs no Next and ends when no row is left.
  while (!wyniki.IsEmpty()) {
    wyniki.Delete();
  }
  // The refused Delete left obiekty on a, so this one removes a. The cursor then lands on b, and
  // the handler loads its single result.
  obiekty.Delete();
  EXPECT_EQ(
      Scalar(QStringLiteral("select count(*) from OBIEKTY where IDOB = ?"), {DbValue::FromInt(a)})
          .ToInt64(),
      0);
  EXPECT_EQ(
      Scalar(QStringLiteral("select count(*) from WYNIKI where IDOB = ?"), {DbValue::FromInt(b)})
          .ToInt64(),
      1);
  EXPECT_EQ(obiekty.FieldByName(QStringLiteral("IDOB"))->AsInteger(), b);
  EXPECT_EQ(wyniki.RecordCount(), 1);
}

// The sample numbers and times run against the order of creation, so a query that ignored its
// order by would fail the checks.
TEST_F(SchemaTest, ReportAndChartQueries) {
  const int a = AddSample(1, 2, QStringLiteral("Wheat"));
  const int b = AddSample(1, 1, QStringLiteral("Barley"));
  AddProbe(1, QStringLiteral("P"));
  AddResult(a, 45002, 10, 10, 1);
  AddResult(a, 45001, 11, 10, 2);
  AddResult(b, 45000, 12, 10, 3);
  Select(selectObj, 1, 1);
  Select(selectWyn, a, 1);

  db::TFDQuery rptObiekty, rptWyniki, all;
  rptObiekty.SetConnection(&con);
  rptObiekty.SQL.Add(QStringLiteral("select * from OBIEKTY "));
  rptObiekty.SQL.Add(QStringLiteral("where IDDEV = :IDdev and REZI2 = 1"));
  rptObiekty.SQL.Add(QStringLiteral("order by REZI1, NAZWA_LONG"));
  rptObiekty.ParamByName(QStringLiteral("IDdev"))->SetAsInteger(1);
  rptObiekty.Open();
  ASSERT_EQ(rptObiekty.RecordCount(), 2);
  // Barley was created second but has sample number 1, so it comes before Wheat with number 2.
  EXPECT_EQ(rptObiekty.FieldByName(QStringLiteral("NAZWA_LONG"))->AsString(),
            QStringLiteral("Barley"));

  rptWyniki.SetConnection(&con);
  rptWyniki.SQL.SetText(QStringLiteral(
      "select * from WYNIKI \nwhere IDOB = :IDobj and REZI1 = 1\norder by DATACZAS"));
  rptWyniki.ParamByName(QStringLiteral("IDobj"))->SetAsInteger(a);
  rptWyniki.Open();
  ASSERT_EQ(rptWyniki.RecordCount(), 2);
  // Day 45001 comes before 45002, so the record stored second, number 2, is the first row.
  EXPECT_EQ(rptWyniki.FieldByName(QStringLiteral("DANE3"))->AsInteger(), 2);

  all.SetConnection(&con);
  all.SQL.SetText(
      QStringLiteral("select * from WYNIKI \nleft join OBIEKTY on OBIEKTY.IDOB = WYNIKI.IDOB \n"
                     "where IDDEV = :IDdev\norder by DATACZAS"));
  all.ParamByName(QStringLiteral("IDdev"))->SetAsInteger(1);
  all.Open();
  // This query asks for no marks, so the unmarked result of b counts too: two of a and one of b.
  // The probe has no results and adds no row.
  EXPECT_EQ(all.RecordCount(), 3);
  // IDOB, REZI1 and REZC are columns of both tables, and the second of each pair, from OBIEKTY,
  // gets the suffix _1. REZI1 is therefore the mark of the result and REZI1_1 the sample number.
  ASSERT_NE(all.FindField(QStringLiteral("IDOB_1")), nullptr);
  ASSERT_NE(all.FindField(QStringLiteral("REZI1_1")), nullptr);
  ASSERT_NE(all.FindField(QStringLiteral("REZC_1")), nullptr);
  EXPECT_EQ(all.FieldByName(QStringLiteral("IDOB_1"))->AsInteger(), b);
  EXPECT_EQ(all.FieldByName(QStringLiteral("NAZWA_LONG"))->AsString(), QStringLiteral("Barley"));
}

}  // namespace
