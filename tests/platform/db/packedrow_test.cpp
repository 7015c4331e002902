// Rows packed into one block read back value for value.
#include "platform/db/packedrow.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using db::DbValue;
using db::TPackedRow;

TEST(PackedRow, EveryKindReadsBackAsItWasStored) {
  const std::vector<DbValue> values = {
      DbValue(),
      DbValue::FromInt(0),
      DbValue::FromInt(-1),
      DbValue::FromInt(63),
      DbValue::FromInt(-64),
      DbValue::FromInt(1234567),
      DbValue::FromInt(std::numeric_limits<std::int64_t>::max()),
      DbValue::FromInt(std::numeric_limits<std::int64_t>::min()),
      DbValue::FromFloat(16.25),
      DbValue::FromFloat(-0.1),
      DbValue::FromDateTime(45123.5),
      DbValue::FromBool(true),
      DbValue::FromBool(false),
      DbValue::FromString(QString()),
      DbValue::FromString(QStringLiteral("Pszenica ozima")),
      DbValue::FromString(QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xc3\xbf")),  // Latin-1 letters
      DbValue::FromString(QString::fromUtf8("\xc5\x81\xc4\x85ka \xd0\xbe\xd0\xb2\xd1\x91\xd1\x81")),
      DbValue::FromString(QString::fromUtf8("\xf0\x9f\x8c\xbe")),  // outside the first plane
      DbValue::FromString(QString(QChar(0)) + QStringLiteral("a")),
      DbValue::FromBytes(QByteArray()),
      DbValue::FromBytes(QByteArray("\0\xff\x80z", 4)),
      DbValue::FromString(QString(300, QLatin1Char('x'))),
  };
  const TPackedRow row(values);
  ASSERT_EQ(row.Count(), int(values.size()));
  const std::vector<DbValue> back = row.Values();
  ASSERT_EQ(back.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(back[i].kind(), values[i].kind()) << i;
    EXPECT_TRUE(back[i] == values[i]) << i << ": " << values[i].ToString().toStdString();
    EXPECT_TRUE(row.Value(int(i)) == values[i]) << i;
  }
  // Past either end: Null, as a column the row does not have.
  EXPECT_TRUE(row.Value(int(values.size())).IsNull());
  EXPECT_TRUE(row.Value(-1).IsNull());
  EXPECT_TRUE(TPackedRow().Value(0).IsNull());
  EXPECT_EQ(TPackedRow().Count(), 0);
  EXPECT_TRUE(TPackedRow(std::vector<DbValue>{}).Values().empty());
}

TEST(PackedRow, CopiesAreIndependentAndEqualRowsCompareEqual) {
  const std::vector<DbValue> a = {DbValue::FromInt(7), DbValue::FromString(QStringLiteral("x"))};
  const std::vector<DbValue> b = {DbValue::FromInt(7), DbValue::FromString(QStringLiteral("y"))};
  TPackedRow first(a);
  TPackedRow copy(first);
  EXPECT_TRUE(copy == first);
  EXPECT_TRUE(TPackedRow(a) == first);
  EXPECT_FALSE(TPackedRow(b) == first);
  // A text and a number that print alike are different values.
  EXPECT_FALSE(TPackedRow({DbValue::FromString(QStringLiteral("7"))}) ==
               TPackedRow({DbValue::FromInt(7)}));
  first = TPackedRow(b);
  EXPECT_EQ(copy.Value(1).ToString(), QStringLiteral("x"));
  EXPECT_EQ(first.Value(1).ToString(), QStringLiteral("y"));
  copy = first;
  TPackedRow& same = copy;
  copy = same;
  EXPECT_TRUE(copy == first);
  copy = TPackedRow();
  EXPECT_EQ(copy.Count(), 0);
}

// What a results page's row costs: rows of the results table's shape stay
// near the bytes their values take.
TEST(PackedRow, AResultRowTakesAboutItsStoredSize) {
  const std::vector<DbValue> result = {DbValue::FromInt(912345),
                                       DbValue::FromInt(17),
                                       DbValue::FromDateTime(46000.25),
                                       DbValue::FromString(QStringLiteral("Pszenica ozima")),
                                       DbValue::FromFloat(14.6),
                                       DbValue::FromFloat(21.5),
                                       DbValue::FromString(QStringLiteral("Silos 3 / komora 2")),
                                       DbValue::FromInt(1),
                                       DbValue(),
                                       DbValue::FromString(QStringLiteral("Jan Kowalski"))};
  const TPackedRow row(result);
  EXPECT_LT(row.ByteSize(), 100u);
}

}  // namespace
