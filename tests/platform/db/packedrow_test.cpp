// Rows packed into a row store read back value for value.
#include "platform/db/packedrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using db::DbValue;
using db::TPackedRow;
using db::TRowStore;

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
      // Floats a single-precision number holds are kept in four bytes, the
      // others in eight: each reads back as the double it was.
      DbValue::FromFloat(double(14.6f)),
      DbValue::FromFloat(-0.0),
      DbValue::FromFloat(std::numeric_limits<double>::infinity()),
      DbValue::FromFloat(1e300),
      DbValue::FromFloat(std::numeric_limits<double>::denorm_min()),
      DbValue::FromFloat(double(std::numeric_limits<float>::denorm_min())),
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
      // A lone surrogate has no UTF-8 form and still reads back.
      DbValue::FromString(QString(QChar(0xd800)) + QStringLiteral("z")),
  };
  TRowStore store;
  const TPackedRow row = store.Add(values);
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
  EXPECT_TRUE(store.Add({}).Values().empty());
}

TEST(PackedRow, EqualValuesPackEqualAndRowsStayWhileTheStoreGrows) {
  TRowStore store;
  const std::vector<DbValue> a = {DbValue::FromInt(7), DbValue::FromString(QStringLiteral("x"))};
  const std::vector<DbValue> b = {DbValue::FromInt(7), DbValue::FromString(QStringLiteral("y"))};
  const TPackedRow first = store.Add(a);
  EXPECT_TRUE(store.Add(a) == first);
  EXPECT_FALSE(store.Add(b) == first);
  // 0 and -0 are different bits; a NaN reads back as a NaN.
  EXPECT_FALSE(store.Add({DbValue::FromFloat(0.0)}) == store.Add({DbValue::FromFloat(-0.0)}));
  EXPECT_TRUE(std::isnan(store.Add({DbValue::FromFloat(std::nan(""))}).Value(0).ToDouble()));
  // A text and a number that print alike are different values.
  EXPECT_FALSE(store.Add({DbValue::FromString(QStringLiteral("7"))}) ==
               store.Add({DbValue::FromInt(7)}));
  // A row packed column by column from the database's UTF-8 equals the row
  // packed from the values it reads as (a refresh finds its rows so).
  const QByteArray polish = QString::fromUtf8("\xc5\x81\xc4\x85ka").toUtf8();
  store.BeginRow(3);
  store.AddInteger(-5);
  store.AddUtf8Text(polish.constData(), std::size_t(polish.size()));
  store.AddNull();
  const TPackedRow fetched = store.EndRow();
  const TPackedRow packed =
      store.Add({DbValue::FromInt(-5), DbValue::FromString(QString::fromUtf8(polish)), DbValue()});
  EXPECT_TRUE(fetched == packed);
  EXPECT_EQ(fetched.Value(1).ToString(), QString::fromUtf8(polish));

  // Rows over many blocks, one bigger than a block shares: every earlier
  // row still reads back where it was packed.
  std::vector<TPackedRow> rows;
  for (int i = 0; i < 20000; ++i) {
    if (i == 7000) {
      rows.push_back(store.Add({DbValue::FromString(QString(100000, QLatin1Char('w')))}));
      continue;
    }
    rows.push_back(store.Add({DbValue::FromInt(i), DbValue::FromString(QString::number(i))}));
  }
  EXPECT_GT(store.BlockBytes(), 20000u * 8);
  for (int i = 0; i < 20000; ++i) {
    if (i == 7000) {
      EXPECT_EQ(rows[i].Value(0).ToString().size(), 100000);
      EXPECT_GT(rows[i].ByteSize(), 100000u);
      EXPECT_LT(rows[i].ByteSize(), 100010u);
      continue;
    }
    ASSERT_EQ(rows[i].Value(0).ToInt64(), i);
    ASSERT_EQ(rows[i].Value(1).ToString(), QString::number(i));
  }
  EXPECT_EQ(first.Value(1).ToString(), QStringLiteral("x"));
  store.Clear();
  EXPECT_EQ(store.BlockBytes(), 0u);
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
  TRowStore store;
  const TPackedRow row = store.Add(result);
  EXPECT_LT(row.ByteSize(), 100u);
}

}  // namespace
