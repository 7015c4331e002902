#include "platform/rtl/writebuffer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/exceptions.h"
#include "tests/fixtures/fulldisk.h"

namespace rtl {
namespace {

// A memory stream that counts the writes it was given.
class TCountedStream : public TMemoryStream {
 public:
  Int64 Write(const void* buffer, Int64 count) override {
    ++Writes;
    return TMemoryStream::Write(buffer, count);
  }
  int Writes = 0;
};

TEST(WriteBuffer, ShortPiecesReachTheTargetInBlocksWithTheirPositionsKept) {
  TCountedStream target;
  target.WriteBytes("head;");
  target.Writes = 0;
  QByteArray expected("head;");
  std::vector<Int64> positions;
  {
    TWriteBuffer buffer(target, 64);
    for (int i = 0; i < 100; ++i) {
      // Where each piece starts, as a writer of offsets asks it.
      positions.push_back(buffer.Position());
      const QByteArray piece = QByteArray::number(i) + ' ';
      buffer.WriteBytes(piece);
      expected += piece;
    }
    EXPECT_LT(target.Writes, 10);
    EXPECT_GT(buffer.Held(), 0);
    buffer.Flush();
    EXPECT_EQ(buffer.Held(), 0);
    EXPECT_EQ(buffer.Position(), expected.size());
  }
  EXPECT_EQ(target.Data(), expected);
  for (int i = 0; i < 100; ++i)
    EXPECT_TRUE(expected.mid(positions[size_t(i)]).startsWith(QByteArray::number(i) + ' ')) << i;
}

TEST(WriteBuffer, SeekingReadingResizingAndLargePiecesKeepTheOrderOfTheBytes) {
  TCountedStream target;
  TWriteBuffer buffer(target, 8);
  buffer.WriteBytes("abc");
  EXPECT_EQ(buffer.Seek(1, soFromBeginning), 1);  // passes "abc" on first
  buffer.WriteBytes("X");
  buffer.Seek(0, soFromEnd);
  buffer.WriteBytes("de");
  buffer.WriteBytes("0123456789");  // larger than the buffer: straight on, after "de"
  buffer.WriteBytes("fg");
  buffer.SetSize(15);  // cuts "g" after passing it on
  EXPECT_EQ(target.Data(), QByteArray("aXcde0123456789"));
  buffer.WriteBytes("!");
  buffer.Seek(0, soFromBeginning);
  char read[3] = {};
  EXPECT_EQ(buffer.Read(read, 3), 3);
  EXPECT_EQ(QByteArray(read, 3), QByteArray("aXc"));
  EXPECT_EQ(target.Data(), QByteArray("aXcde0123456789!"));
  // What is held and dropped never reaches the target.
  buffer.Seek(0, soFromEnd);
  buffer.WriteBytes("zz");
  buffer.Drop();
  buffer.Flush();
  EXPECT_EQ(target.Size(), 16);
}

TEST(WriteBuffer, AFullDiskIsReportedWhenTheBlockIsWritten) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.pdf"));
  testsupport::TFullDiskStream disk(file, 10);
  TWriteBuffer buffer(disk, 64);
  EXPECT_EQ(buffer.WriteBytes("0123456789abcdef"), 16);
  EXPECT_THROW(buffer.Flush(), EWriteError);
  EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
}  // namespace rtl
