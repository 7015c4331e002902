// The dataset helpers against a real query of the results database.
#include "controls/uxdbutils.h"

#include <gtest/gtest.h>

#include "platform/db/errors.h"
#include "tests/controls/controlstest.h"

namespace {

// Checks the dataset helpers by moving a live query's cursor and then reading the record number or
// a field. SetUp opens the query anew for each test, so a cursor position or scroll handler left
// by one test does not reach the next. The order by IDWYN gives the record numbers in the
// expectations a fixed meaning.
class DbUtilsTest : public controlstest::DatabaseSuite<8> {
 protected:
  void SetUp() override {
    query = database->OpenResults(
        QStringLiteral("select IDWYN, REZC, DANE3 from WYNIKI order by IDWYN"));
  }
  std::unique_ptr<db::TFDQuery> query;
};

// Counts the scans the locator makes, to tell the dataset's own locate
// from a record-by-record scan.
class CountingLocator : public controls::TUxLocateObject {
 public:
  int Scans = 0, ByDataSet = 0;

 protected:
  // Counts first and then defers to the base class, so the search behaves as it would without the
  // counters.
  bool LocateByScan() override {
    ++Scans;
    return TUxLocateObject::LocateByScan();
  }
  bool LocateByDataSet() override {
    ++ByDataSet;
    return TUxLocateObject::LocateByDataSet();
  }
};

TEST_F(DbUtilsTest, LocateByTextPrefixAndCase) {
  struct Case {
    const char* name;
    const char* field;
    const char* value;
    bool exact, caseSensitive;
    bool found;
    // The first match counts: 'n' is in records 4 and 8, and 4 is expected. A failed search
    // expects 1, the record it started from.
    int recNo;
  };
  // REZC: 'Y' (1, 5), null (2, 6), the remark (3, 7), 'n' (4, 8).
  const Case cases[] = {
      {"prefix any case", "REZC", "sa", false, false, true, 3},
      {"prefix case sensitive", "REZC", "sa", false, true, false, 1},
      {"exact", "REZC", "n", true, true, true, 4},
      {"exact other case", "REZC", "N", true, false, true, 4},
      {"number text", "DANE3", "6", true, false, true, 6},
      {"missing", "REZC", "zz", true, false, false, 1},
  };
  for (const Case& c : cases) {
    // Without this rewind the "missing" case would start at record 6, where "number text" ended,
    // and its expected 1 would fail.
    query->First();
    auto locator = controls::NewLocator(query.get());
    EXPECT_EQ(locator->Locate(QString::fromLatin1(c.field), QString::fromLatin1(c.value), c.exact,
                              c.caseSensitive, true, false),
              c.found)
        << c.name;
    // A failed search leaves the dataset where it started.
    EXPECT_EQ(query->RecNo(), c.recNo) << c.name;
  }
}

TEST_F(DbUtilsTest, NumberFieldUsesTheDatasetsOwnLocate) {
  CountingLocator locator;
  locator.SetDataSet(query.get());
  EXPECT_TRUE(
      locator.Locate(QStringLiteral("DANE3"), QStringLiteral("7"), true, false, false, true));
  // The search result alone cannot show which path was taken; one dataset locate and no scan can.
  EXPECT_EQ(locator.ByDataSet, 1);
  EXPECT_EQ(locator.Scans, 0);
  EXPECT_EQ(query->FieldByName(QStringLiteral("IDWYN"))->AsInteger(), 7);
}

TEST_F(DbUtilsTest, MissingKeyFieldRaisesAndNoDataSetAnswersFalse) {
  auto locator = controls::NewLocator(query.get());
  EXPECT_THROW(
      locator->Locate(QStringLiteral("NOPE"), QStringLiteral("1"), true, false, false, false),
      db::EDatabaseError);
  // With no dataset set, the answer is false rather than an exception.
  controls::TUxLocateObject empty;
  EXPECT_FALSE(
      empty.Locate(QStringLiteral("REZC"), QStringLiteral("n"), true, false, false, false));
}

TEST_F(DbUtilsTest, BookmarkJumpsAndEmptiness) {
  query->SetRecNo(5);
  const db::TBookmark mark = query->GetBookmark();
  // Moves off record 5, so that only a real jump can bring the cursor back.
  query->First();
  EXPECT_TRUE(controls::TryGotoBookmark(query.get(), mark));
  EXPECT_EQ(query->RecNo(), 5);
  EXPECT_FALSE(controls::TryGotoBookmark(query.get(), db::TBookmark()));
  EXPECT_FALSE(controls::TryGotoBookmark(nullptr, mark));

  int before = 0, after = 0;
  query->BeforeScroll = [&](db::TDataSet*) { ++before; };
  query->AfterScroll = [&](db::TDataSet*) { ++after; };
  query->First();
  // First() may have fired the handlers itself, so the counts restart just before the call under
  // test.
  before = after = 0;
  controls::GotoBookmarkResync(query.get(), mark, controls::TResyncMode{controls::rmCenter}, false);
  EXPECT_EQ(query->RecNo(), 5);
  EXPECT_GE(before, 1);
  EXPECT_GE(after, 1);

  EXPECT_FALSE(controls::DataSetIsEmpty(query.get()));
  auto none = database->OpenResults(QStringLiteral("select IDWYN from WYNIKI where IDWYN < 0"));
  EXPECT_TRUE(controls::DataSetIsEmpty(none.get()));
  // A closed dataset must count as empty too, not raise an error.
  none->Close();
  EXPECT_TRUE(controls::DataSetIsEmpty(none.get()));
  EXPECT_THROW(controls::RaiseDatabaseError(QStringLiteral("x")), db::EDatabaseError);
}

}  // namespace
