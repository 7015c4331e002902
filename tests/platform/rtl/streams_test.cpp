/*
 * Exercises memory, file, bytes and string streams through the operations they have in common:
 * seeking, partial and exact transfers, resizing and copying. Most tests write some bytes, move
 * the position and compare the content, since each transfer starts at the current position and
 * advances it. Plain Read and Write report a short count, whereas ReadBuffer and WriteBuffer turn
 * it into an exception. File tests work in a temporary folder, and the string test changes the
 * ANSI code page and puts it back.
 */
#include "platform/rtl/streams.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"

namespace rtl {
namespace {

class StreamsTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
  // GoogleTest builds a new fixture object for each test, so each gets an empty folder, which is
  // removed with the object.
  QTemporaryDir FDir;
};

TEST_F(StreamsTest, MemoryStreamSeekReadWriteAndSize) {
  TMemoryStream m;
  EXPECT_EQ(m.WriteBytes("hello"), 5);
  EXPECT_EQ(m.Position(), 5);
  EXPECT_EQ(m.Size(), 5);
  // Seek origins, and seeking past the end is allowed; writing there fills the gap with zeros.
  EXPECT_EQ(m.Seek(-2, soFromEnd), 3);
  EXPECT_EQ(m.Seek(1, soFromCurrent), 4);
  EXPECT_EQ(m.Seek(8, soFromBeginning), 8);
  EXPECT_EQ(m.WriteBytes("!"), 1);
  EXPECT_EQ(m.Size(), 9);
  // The explicit length is needed because the literal contains zeros. Five bytes of text, zeros at
  // offsets 5 to 7 and the mark at 8 make nine.
  EXPECT_EQ(m.Data(), QByteArray("hello\0\0\0!", 9));
  // Reading past the end reads what is there, then nothing.
  m.SetPosition(7);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 2);
  EXPECT_EQ(m.Read(buf, 8), 0);
  m.SetPosition(100);
  EXPECT_EQ(m.Read(buf, 1), 0);
  EXPECT_EQ(m.ReadBytes(1000), QByteArray());
  // Seeking before the start is an error, not a wild position.
  EXPECT_THROW(m.Seek(-1, soFromBeginning), EStreamError);
  EXPECT_THROW(m.Seek(0, 7), EStreamError);
}

// Shrinking to 3 pulls the position back from 6 to 3. Growing again adds zeros and leaves the
// position alone; the cut bytes do not come back.
TEST_F(StreamsTest, SetSizeKeepsContentAndClampsPosition) {
  TMemoryStream m;
  m.WriteBytes("abcdef");
  m.SetSize(3);
  EXPECT_EQ(m.Position(), 3);
  EXPECT_EQ(m.Data(), QByteArray("abc"));
  m.SetSize(5);
  EXPECT_EQ(m.Data(), QByteArray("abc\0\0", 5));
  EXPECT_EQ(m.Position(), 3);
  EXPECT_THROW(m.SetSize(-1), EStreamError);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

TEST_F(StreamsTest, ReadBufferAndWriteBufferRaiseOnShortTransfer) {
  TMemoryStream m;
  m.WriteBytes("abc");
  m.SetPosition(1);
  char buf[4] = {};
  try {
    // From position 1 only two of the four requested bytes remain, so the exact read must raise.
    m.ReadBuffer(buf, 4);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream read error"));
  }
  // Repositioning keeps the next check independent of where the failed read left the stream.
  m.SetPosition(0);
  m.ReadBuffer(buf, 3);
  EXPECT_EQ(std::memcmp(buf, "abc", 3), 0);
  m.ReadBuffer(buf, 0);  // nothing to read is fine at the end

  // A read-only file stream cannot be written.
  {
    QFile f(Path("ro.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("xyz");
  }
  TFileStream ro(Path("ro.bin"), fmOpenRead);
  // Write answers 0 without raising; WriteBuffer below makes an exception of the same short
  // transfer.
  EXPECT_EQ(ro.Write("q", 1), 0);
  try {
    ro.WriteBuffer("q", 1);
    FAIL() << "no exception";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream write error"));
  }
}

TEST_F(StreamsTest, CopyFromCountOrWholeSource) {
  TMemoryStream source;
  source.WriteBytes("0123456789");
  source.SetPosition(4);
  TMemoryStream dest;
  // A nonzero count copies from the source's current position and advances it, here from 4 to 7.
  EXPECT_EQ(dest.CopyFrom(source, 3), 3);
  EXPECT_EQ(dest.Data(), QByteArray("456"));
  EXPECT_EQ(source.Position(), 7);
  // Count 0: the whole source from its beginning, whatever its position.
  TMemoryStream all;
  EXPECT_EQ(all.CopyFrom(source, 0), 10);
  EXPECT_EQ(all.Data(), QByteArray("0123456789"));
  // More than the source holds: raises.
  source.SetPosition(8);
  TMemoryStream tooMuch;
  EXPECT_THROW(tooMuch.CopyFrom(source, 5), EReadError);
  // Large copies go in chunks.
  TMemoryStream big;
  big.SetSize(200000);
  std::memset(big.Memory(), 'x', 200000);
  // A distinct last byte makes a lost or repeated final chunk show up in the comparison.
  big.Memory()[199999] = 'y';
  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(big, 0), 200000);
  EXPECT_EQ(copy.Data(), big.Data());
}

// One file passes through all the blocks, so their order matters: abcdefghij becomes abXYef, then
// ZbXYef, then empty. Each block closes its stream before the next one opens the file.
TEST_F(StreamsTest, FileStreamModes) {
  const QString name = Path("data.bin");
  {
    TFileStream f(name, fmCreate | fmShareExclusive);
    f.WriteBytes("abcdefghij");
    EXPECT_EQ(f.Seek(0, soFromEnd), 10);  // a 10-byte stream ends at 10
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(f.FileName(), name);
  }
  {
    TFileStream f(name, fmOpenReadWrite | fmShareDenyNone);
    f.SetPosition(2);
    f.WriteBytes("XY");
    f.SetSize(6);
    EXPECT_EQ(f.Size(), 6);
    f.SetPosition(0);
    EXPECT_EQ(f.ReadAll(), QByteArray("abXYef"));
  }
  {
    TFileStream f(name, fmOpenWrite);
    char c = 0;
    EXPECT_EQ(f.Read(&c, 1), 0);  // write-only: nothing can be read
    // Opening for writing does not truncate: only the first byte changes and the other five
    // survive, as the next block confirms.
    f.WriteBytes("Z");
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(f.ReadAll(), QByteArray("ZbXYef"));
  }
  // fmCreate truncates an existing file.
  { TFileStream f(name, fmCreate); }
  EXPECT_EQ(QFile(name).size(), 0);
}

TEST_F(StreamsTest, FileStreamOpenAndCreateErrors) {
  const QString missing = Path("missing.txt");
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(missing)))
        << e.Message().toStdString();
    // The message must be longer than its prefix, so some reason follows; its wording is left
    // open.
    EXPECT_GT(e.Message().size(), QStringLiteral("Cannot open file \"%1\". ").arg(missing).size());
  }
  const QString badDir = Path("no/such/dir/out.txt");
  try {
    TFileStream f(badDir, fmCreate);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(badDir)));
  }
  // A folder is not a file, and an empty name is no file.
  EXPECT_THROW(TFileStream(FDir.path(), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(QString(), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(Path("x"), 3), EFOpenError);
  // Both are stream errors.
  EXPECT_THROW(TFileStream(missing, fmOpenReadWrite), EStreamError);
}

TEST_F(StreamsTest, MemoryStreamLoadAndSave) {
  const QString name = Path("mem.bin");
  TMemoryStream m;
  // A zero byte and bytes above 0x7F show that saving and loading neither stop at a terminator nor
  // convert text.
  m.WriteBytes(QByteArray("\x00\x01\xFF\x7F", 4));
  m.SaveToFile(name);
  TMemoryStream loaded;
  loaded.WriteBytes("old content");
  loaded.LoadFromFile(name);
  EXPECT_EQ(loaded.Position(), 0);
  EXPECT_EQ(loaded.Data(), QByteArray("\x00\x01\xFF\x7F", 4));
  EXPECT_THROW(loaded.LoadFromFile(Path("nope")), EFOpenError);
  EXPECT_EQ(loaded.Size(), 4);  // a failed load keeps the content

  // LoadFromStream takes the whole source; SaveToStream writes at the position.
  TMemoryStream target;
  target.WriteBytes("--");
  loaded.SaveToStream(target);
  EXPECT_EQ(target.Data(), QByteArray("--\x00\x01\xFF\x7F", 6));
  // Position 3 would leave only three bytes, so the size of 6 below proves that loading ignores
  // the source's position.
  target.SetPosition(3);
  TMemoryStream again;
  again.LoadFromStream(target);
  EXPECT_EQ(again.Size(), 6);
}

TEST_F(StreamsTest, BytesAndStringStreams) {
  TBytesStream b(QByteArray("xyz"));
  EXPECT_EQ(b.Size(), 3);
  EXPECT_EQ(b.Position(), 0);
  // A new stream starts at position 0, so without this seek the write would replace the x instead
  // of appending.
  b.Seek(0, soFromEnd);
  b.WriteBytes("!");
  EXPECT_EQ(b.Bytes(), QByteArray("xyz!"));

  TStringStream utf8(QStringLiteral("Zażółć"), CP_UTF8);
  // Z and a take one byte each in UTF-8 and the other four letters two each, hence 10.
  EXPECT_EQ(utf8.Size(), 10);
  EXPECT_EQ(utf8.DataString(), QStringLiteral("Zażółć"));
  utf8.Seek(0, soFromEnd);
  utf8.WriteString(QStringLiteral(" ok"));
  EXPECT_EQ(utf8.DataString(), QStringLiteral("Zażółć ok"));
  utf8.SetPosition(0);
  // Four bytes cover Z, a and the two-byte ż, so the count ends on a character boundary.
  EXPECT_EQ(utf8.ReadString(4), QStringLiteral("Zaż"));  // a count of bytes

  TStringStream literal("ż", CP_UTF8);
  EXPECT_EQ(literal.Bytes(), QByteArray("\xC5\xBC"));

  TStringStream utf16(QStringLiteral("ab"), CP_UTF16LE);
  EXPECT_EQ(utf16.Bytes(), QByteArray("a\0b\0", 4));

  // The ANSI code page is shared state that outlives this test, so the earlier value is kept and
  // restored at the end. The stream below names no code page and therefore uses this one, where ł
  // is the single byte 0xB3.
  const int saved = SetAnsiCodePage(1250);
  TStringStream ansi(QStringLiteral("ł"));
  EXPECT_EQ(ansi.Bytes(), QByteArray("\xB3"));
  EXPECT_EQ(ansi.DataString(), QStringLiteral("ł"));
  SetAnsiCodePage(saved);
}

TEST_F(StreamsTest, StreamsAreRuntimeObjects) {
  // Holding the stream as a TObject shows that ClassName answers for the actual object, not for
  // the pointer's declared type.
  std::unique_ptr<TObject> s = std::make_unique<TMemoryStream>();
  EXPECT_EQ(s->ClassName(), QStringLiteral("TMemoryStream"));
  EXPECT_TRUE(s->InheritsFrom(TStream::StaticClass()));
  TStringStream ss;
  EXPECT_EQ(ss.ClassName(), QStringLiteral("TStringStream"));
  EXPECT_TRUE(ss.InheritsFrom(TMemoryStream::StaticClass()));
}

}  // namespace
}  // namespace rtl
