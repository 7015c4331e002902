/*
 * Checks the Base64 routines against known texts, against Qt's own encoder and by decoding what
 * was just encoded. Base64EncodeText breaks its output into lines, Base64OfBytes gives one
 * unbroken line, and Base64DecodeText accepts both. The partial decoder is fed in pieces, with the
 * caller holding its state between calls.
 */
#include "support/uclbase64.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace support;

// Repeatable test bytes: 37 is odd, so 256 bytes in a row take on each byte value once, and the
// seed shifts the start. With the defaults they begin 5, 42, 79.
QByteArray Bytes(int n, int seed = 0) {
  QByteArray b(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) {
    b[i] = char((i * 37 + seed * 11 + 5) & 0xFF);
  }
  return b;
}

TEST(UclBase64, KnownTextsAndPadding) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {
      {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},          {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64EncodeText(c.plain), QByteArray(c.encoded)) << c.plain;
    EXPECT_EQ(Base64OfBytes(c.plain), QByteArray(c.encoded)) << c.plain;
    EXPECT_EQ(Base64DecodeText(c.encoded), QByteArray(c.plain)) << c.encoded;
  }
  EXPECT_EQ(Base64EncodeText(QByteArray()), QByteArray());
  EXPECT_EQ(Base64DecodeText(QByteArray()), QByteArray());
  EXPECT_EQ(Base64OfBytes(QByteArray()), QByteArray());
}

TEST(UclBase64, LinesOf76CharactersSeparatedByLineBreaks) {
  const QByteArray exact = Base64EncodeText(Bytes(57));
  EXPECT_EQ(exact.size(), 76);
  EXPECT_FALSE(exact.contains('\r'));

  // 57 bytes fill a line of 76 characters. The 58th starts a second line: 76 + 2 for the break + 4
  // for a padded group = 82.
  const QByteArray longer = Base64EncodeText(Bytes(58));
  ASSERT_EQ(longer.size(), 82);
  EXPECT_EQ(longer.left(76), exact);
  EXPECT_EQ(longer.mid(76, 2), QByteArray("\r\n"));
  EXPECT_TRUE(longer.endsWith("=="));

  const QByteArray two = Base64EncodeText(Bytes(114));
  EXPECT_EQ(two.size(), 154);  // two full lines, one break between them
  EXPECT_EQ(two.count("\r\n"), 1);
  EXPECT_FALSE(two.endsWith("\r\n"));

  // The size formula matches what the encoder writes, around line ends.
  for (int n : {1, 2, 3, 56, 57, 58, 113, 114, 115, 171, 172, 1000}) {
    const QByteArray text = Base64EncodeText(Bytes(n));
    EXPECT_EQ(text.size(), Base64EncodedSize(n)) << n;
    for (const QByteArray& line : text.split('\n')) {
      EXPECT_LE(line.size(), 77) << n;  // 76 and the carriage return
    }
  }
  EXPECT_EQ(Base64EncodedSize(0), 0);
  EXPECT_EQ(Base64EncodedSize(-3), -3);
  EXPECT_EQ(Base64DecodedSize(4), 3);
  // Sizes round up to whole groups of four characters, three bytes each, so 5 characters reserve 2
  // x 3 = 6.
  EXPECT_EQ(Base64DecodedSize(5), 6);
}

TEST(UclBase64, RoundTripsOfManyLengths) {
  for (int n = 0; n <= 240; ++n) {
    const QByteArray plain = Bytes(n, n);
    EXPECT_EQ(Base64DecodeText(Base64EncodeText(plain)), plain) << n;
    EXPECT_EQ(Base64DecodeText(Base64OfBytes(plain)), plain) << n;
    // Up to 57 bytes there is no line break, so both encoders must agree.
    if (n < 58) {
      EXPECT_EQ(Base64OfBytes(plain), Base64EncodeText(plain)) << n;
    }
    // The same text as the widely used alphabet and padding give.
    EXPECT_EQ(Base64OfBytes(plain), plain.toBase64()) << n;
  }
}

TEST(UclBase64, DecoderSkipsForeignBytesAndDropsALoneLastCharacter) {
  const QByteArray plain = Bytes(100);
  QByteArray text = Base64EncodeText(plain);
  EXPECT_EQ(Base64DecodeText(text), plain);
  text.replace("\r\n", "");
  EXPECT_EQ(Base64DecodeText(text), plain);
  EXPECT_EQ(Base64DecodeText(" Zm\r\n9v\tY!g=\x80=\xff"), QByteArray("foob"));
  EXPECT_EQ(Base64DecodeText("Zm9vY"), QByteArray("foo"));      // a lone last character
  EXPECT_EQ(Base64DecodeText("Zm9vYmE"), QByteArray("fooba"));  // missing padding
  EXPECT_EQ(Base64DecodeText("===\r\n"), QByteArray());
  EXPECT_EQ(Base64DecodeText("Z"), QByteArray());
  // Padding in the middle is skipped like any other foreign byte.
  EXPECT_EQ(Base64DecodeText("Zg==Zg=="), QByteArray("f\x06`", 3));
}

TEST(UclBase64, PartialDecodingResumesAcrossCalls) {
  const QByteArray plain = Bytes(80);
  const QByteArray text = Base64EncodeText(plain);
  // The text has 76 + 2 + 32 = 110 characters. Steps of 7 cut it at each position within a group
  // of four, and at 77 between the carriage return and the line feed.
  for (int cut = 0; cut <= text.size(); cut += 7) {
    QByteArray out(Base64DecodedSize(int(text.size())), '\0');
    int needed = 4;
    std::uint32_t accumulator = 0;
    int written = Base64DecodePartial(text.constData(), cut, out.data(), needed, accumulator);
    written += Base64DecodePartial(text.constData() + cut, int(text.size()) - cut,
                                   out.data() + written, needed, accumulator);
    written += Base64DecodePartialEnd(out.data() + written, accumulator, needed);
    EXPECT_EQ(out.left(written), plain) << cut;
  }
  int needed = 4;
  std::uint32_t accumulator = 0;
  char sink[3];
  EXPECT_EQ(Base64DecodePartial("Zm9v", 0, sink, needed, accumulator), 0);
  EXPECT_EQ(Base64DecodePartial("Zm", 2, sink, needed, accumulator), 0);
  // Two characters are in, 12 bits: the end call writes 8 of them as one byte and drops the other
  // 4.
  EXPECT_EQ(needed, 2);
  EXPECT_EQ(Base64DecodePartialEnd(sink, accumulator, needed), 1);
  EXPECT_EQ(sink[0], 'f');
}

}  // namespace
