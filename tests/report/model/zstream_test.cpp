/*
 * Checks the zlib stream layer from both ends: data compressed through TZCompressionStream or
 * rptDeflateStream is read back by ZDecompress, and in the round-trip test also by zlib's own
 * uncompress. GzipResource rewraps the output of Compress in a gzip frame for
 * rptInflateGzipResource. The compressing stream starts at the destination's current position,
 * returns to its own place if that position is moved, and is complete only after Finish or
 * destruction. Damaged, truncated or oversized input has to end in an exception.
 */
#include "report/model/zstream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/rtl/streams.h"

using namespace rpt;

namespace {

QByteArray Inflate(const QByteArray& z) { return ZDecompress(z.constData(), z.size()); }

QByteArray Compress(const QByteArray& data, TZCompressionLevel level) {
  rtl::TBytesStream source(data);
  rtl::TMemoryStream dest;
  rptDeflateStream(source, dest, level);
  return dest.Data();
}

// The framing of the program's packed resources: gzip, with the zlib
// checksum of the data in place of the time field.
QByteArray GzipResource(const QByteArray& data, const QByteArray& name, bool badChecksum = false) {
  // A zlib stream is two header bytes, raw deflate data and a four-byte checksum, so cutting 2
  // bytes in front and 4 behind leaves what gzip wants.
  const QByteArray z = Compress(data, zcMax);
  QByteArray r("\x1F\x8B\x08", 3);
  // Flag 8 announces a zero-terminated name after the ten-byte header; with 0 the deflate data
  // follows at once.
  r.append(char(name.isEmpty() ? 0 : 8));
  QByteArray check = z.right(4);  // big-endian Adler-32
  // One flipped bit leaves the data, CRC and size correct, so only a reader that compares this
  // field notices.
  if (badChecksum) check[3] = char(check[3] ^ 1);
  r.append(check);
  r.append(char(2));
  r.append(char(3));
  if (!name.isEmpty()) r.append(name).append('\0');
  r.append(z.mid(2, z.size() - 6));  // raw deflate data
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
  for (int i = 0; i < 4; ++i) r.append(char((crc >> (8 * i)) & 0xFF));
  for (int i = 0; i < 4; ++i) r.append(char((data.size() >> (8 * i)) & 0xFF));
  return r;
}

QByteArray Sample(int size) {
  QByteArray data(size, '\0');
  // The 12-byte text shifts by 0, 1 or 2 with each thousand: byte 1000 is letter 4, 'r', plus 1,
  // giving 's'.
  for (int i = 0; i < size; ++i) data[i] = char("report line "[i % 12] + (i / 1000) % 3);
  return data;
}

}  // namespace

TEST(ZStream, RoundTripAtEveryLevel) {
  for (const int size : {0, 1, 1000, 200000}) {
    const QByteArray data = Sample(size);
    for (const TZCompressionLevel level : {zcNone, zcFastest, zcDefault, zcMax}) {
      const QByteArray z = Compress(data, level);
      ASSERT_GE(z.size(), 6);
      EXPECT_EQ(quint8(z[0]), 0x78);
      EXPECT_EQ(Inflate(z), data) << size << " " << level;
      // zlib itself agrees that it is one complete stream.
      uLongf n = uLongf(size + 16);
      // The 16 spare bytes keep the output buffer non-empty even when size is 0.
      QByteArray check(int(n), '\0');
      EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(check.data()), &n,
                           reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size())),
                Z_OK);
    }
  }
}

TEST(ZStream, OutputGoesOutInWholeBlocksWithProgress) {
  rtl::TMemoryStream dest;
  dest.WriteBytes("head");  // output starts at the stream's position
  int progress = 0;
  QByteArray incompressible(300000, '\0');
  quint32 x = 1;
  for (char& c : incompressible) c = char((x = x * 1103515245u + 12345u) >> 24);
  {
    TZCompressionStream z(dest, zcFastest);
    z.OnProgress = [&](TCustomZStream*) {
      ++progress;
      // The 4 bytes of "head" are not the stream's own and are taken off before testing for whole
      // blocks.
      EXPECT_EQ((dest.Size() - 4) % 65536, 0);
    };
    z.WriteBuffer("0123456789", 10);
    // A seek by 0 from the current position only reports the bytes written so far; real moves
    // throw.
    EXPECT_EQ(z.Seek(0, rtl::soFromCurrent), 10);
    EXPECT_THROW(z.Seek(1, rtl::soFromCurrent), EZCompressionError);
    EXPECT_THROW(z.Seek(0, rtl::soFromBeginning), EZCompressionError);
    char b;
    try {
      z.Read(&b, 1);
      ADD_FAILURE();
    } catch (const EZCompressionError& e) {
      EXPECT_EQ(e.Message(), "Invalid ZStream operation!");
    }
    dest.SetPosition(0);  // moved away: the next write goes back
    z.WriteBuffer(incompressible.constData(), incompressible.size());
  }
  // The 300,010 input bytes barely shrink and so fill more than four blocks of 65,536 (262,144).
  EXPECT_GE(progress, 4);
  EXPECT_EQ(dest.Data().left(4), QByteArray("head"));
  EXPECT_EQ(Inflate(dest.Data().mid(4)), "0123456789" + incompressible);
}

TEST(ZStream, EmptyStreamIsStillComplete) {
  rtl::TMemoryStream dest;
  { TZCompressionStream z(dest, zcDefault); }
  EXPECT_GT(dest.Size(), 0);
  EXPECT_EQ(Inflate(dest.Data()), QByteArray());
  TZCompressionStream z(dest, zcDefault);
  // Nothing has been written yet, so the rate must be 0 rather than a division by zero.
  EXPECT_EQ(z.CompressionRate(), 0.0f);
  z.WriteBuffer(QByteArray(100000, 'x').constData(), 100000);
  z.Finish();
  EXPECT_GT(z.CompressionRate(), 99.0f);
  EXPECT_THROW(z.WriteBuffer("x", 1), EZCompressionError);
}

TEST(ZStream, DecompressionErrors) {
  const QByteArray z = Compress(Sample(5000), zcDefault);
  try {
    Inflate(z.left(z.size() / 2));
    ADD_FAILURE();
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), "buffer error");
  }
  QByteArray corrupt = z;
  corrupt[0] = 0;
  EXPECT_THROW(Inflate(corrupt), EZDecompressionError);
  EXPECT_THROW(Inflate(QByteArray()), EZDecompressionError);
}

TEST(ZStream, DecompressionIsBounded) {
  // 100 bytes that expand to 100,000, and a small bomb beyond the limit.
  const QByteArray z = Compress(QByteArray(100000, 'a'), zcMax);
  EXPECT_EQ(Inflate(z).size(), 100000);
  // The third argument only estimates the output size, so the result must outgrow 7 bytes; the
  // fourth, used below, is a hard limit.
  EXPECT_EQ(ZDecompress(z.constData(), z.size(), 7).size(), 100000);  // a wrong estimate is fine
  try {
    ZDecompress(z.constData(), z.size(), 0, 4096);
    ADD_FAILURE();
  } catch (const EZDecompressionError& e) {
    EXPECT_TRUE(e.Message().contains("4096"));
  }
  // 64 MiB of zeros packs into under 100,000 bytes, yet unpacks to four times the 16 MiB limit.
  const QByteArray bomb = Compress(QByteArray(64 << 20, '\0'), zcMax);
  EXPECT_LT(bomb.size(), 100000);
  EXPECT_THROW(ZDecompress(bomb.constData(), bomb.size(), 0, 16 << 20), EZDecompressionError);
}

TEST(ZStream, GzipFramedResources) {
  const QByteArray data = Sample(70000);
  struct Case {
    QByteArray name;
  } cases[] = {{"1"}, {""}, {"buttons.bmp"}};
  for (const Case& c : cases) {
    rtl::TBytesStream resource(GzipResource(data, c.name));
    rtl::TMemoryStream out;
    EXPECT_EQ(rptInflateGzipResource(resource, out), QString::fromLatin1(c.name));
    EXPECT_EQ(out.Data(), data);
  }
  rtl::TBytesStream bad(GzipResource(data, "1", true));
  rtl::TMemoryStream out;
  try {
    rptInflateGzipResource(bad, out);
    ADD_FAILURE();
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), "data error");
  }
  for (const QByteArray& junk : {QByteArray("PK\x03\x04 not gzip"), QByteArray("\x1F\x8B\x08"),
                                 QByteArray("\x1F\x8B\x08\x08\0\0\0\0\0\0name")}) {
    rtl::TBytesStream r(junk);
    rtl::TMemoryStream o;
    EXPECT_THROW(rptInflateGzipResource(r, o), EZDecompressionError);
  }
}
