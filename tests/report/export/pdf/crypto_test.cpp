/*
 * Checks the hash functions and the AES block cipher used by the PDF export against known answers.
 * Hashes are created by name and fed through one-shot, byte, buffer and stream calls, which must
 * agree on the digest. AES is run in both directions for each key size, and unsupported names and
 * key lengths are checked for the way they are refused.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/rtl/streams.h"
#include "report/export/pdf/crypto/cryptoaes.h"
#include "report/export/pdf/crypto/cryptohash.h"

namespace rpt {
namespace {

// An instance is created just to learn the digest size; the static one-shot call then does the
// hashing into a buffer of that size. The name must be one that Create knows, as the instance is
// used straight away.
QByteArray HexDigest(const char* name, const QByteArray& message) {
  std::unique_ptr<TCryptoHash> hash = TCryptoHash::Create(QString::fromLatin1(name));
  EXPECT_NE(hash, nullptr);
  QByteArray digest(hash->DigestSize(), '\0');
  TCryptoHash::Hash(QString::fromLatin1(name), digest.data(), int(digest.size()), message);
  return digest.toHex();
}

// The message is a byte array so that a row can hold a million letters built at run time; the
// digest is lower-case hex, as toHex writes it.
struct Vector {
  const char* name;
  const char* hash;
  QByteArray message;
  const char* digest;
};

// The standards' published vectors; 56 bytes forces a second block for the
// 8-byte length field, and the million-letter message crosses many blocks.
TEST(CryptoHash, PublishedVectors) {
  const Vector vectors[] = {
      {"MD5 empty", "MD5", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"MD5 abc", "MD5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"MD5 alphabet", "MD5", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"MD5 80 digits", "MD5",
       "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"SHA1 empty", "SHA1", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"SHA1 abc", "SHA1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"SHA1 56 bytes", "SHA1", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"SHA1 million a", "SHA1", QByteArray(1000000, 'a'),
       "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"Whirlpool empty", "Whirlpool", "",
       "19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a7"
       "3e83be698b288febcf88e3e03c4f0757ea8964e59b63d93708b138cc42a66eb3"},
      {"Whirlpool abc", "Whirlpool", "abc",
       "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c"
       "7181eebdb6c57e277d0e34957114cbd6c797fc9d95d8b582d225292076d4eef5"},
      {"Whirlpool 80 digits", "Whirlpool",
       "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "466ef18babb0154d25b9d38a6414f5c08784372bccb204d6549c4afadb601429"
       "4d5bd8df2a6c44e538cd047b2681a51a2c60481e88c5a20b2c2a80cf3a9a083b"},
  };
  for (const Vector& v : vectors) EXPECT_EQ(HexDigest(v.hash, v.message), v.digest) << v.name;
}

// The Jenkins hash mixes every byte of the padded blocks, padding included.
TEST(CryptoHash, JenkinsHashesThePaddedBlock) {
  // Builds by hand the single 64-byte block that the one-letter message "a" should become: the
  // letter, the end mark 0x80, zeros and the length of 8 bits. It then runs the mixing steps over
  // all 64 bytes.
  std::uint32_t h = 0;
  QByteArray block(64, '\0');
  block[0] = 'a';
  block[1] = char(0x80);
  block[32] = 8;  // the bit length, little-endian, in the last 32 bytes
  for (char c : block) {
    // The cast matters for 0x80, which would be added as a negative number where char is signed.
    h += std::uint8_t(c);
    h += h << 10;
    h ^= h >> 6;
  }
  // These last three steps run once, after the whole block.
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  QByteArray expected(4, '\0');
  // The digest holds the 32-bit result with its lowest byte first.
  for (int i = 0; i < 4; ++i) expected[i] = char(h >> (8 * i));
  EXPECT_EQ(HexDigest("Jenkins", "a"), expected.toHex());
}

// Create answers an unknown name with null, whereas the static Hash raises an exception that
// carries the name. Case and hyphens count: "md5" and "SHA-1" are both unknown.
TEST(CryptoHash, NamesAreExactAndUnknownNamesRaise) {
  EXPECT_EQ(TCryptoHash::Create("md5"), nullptr);
  EXPECT_EQ(TCryptoHash::Create("SHA-1"), nullptr);
  char digest[16];
  try {
    TCryptoHash::Hash("CRC32", digest, 16, "abc", 3);
    FAIL() << "no exception";
  } catch (const ECryptoHashUnknown& e) {
    EXPECT_EQ(e.Message(), "Hash function CRC32 is unknown");
  }
}

// Bytes pushed one at a time, in odd pieces and from a stream give one digest;
// a stream is rewound, so hashing it twice agrees.
TEST(CryptoHash, PushFormsAgreeAndStreamsAreRewound) {
  QByteArray data;
  for (int i = 0; i < 1000; ++i) data.append(char(i * 7));
  for (const char* name : {"MD5", "SHA1", "Whirlpool", "Jenkins"}) {
    const QByteArray whole = HexDigest(name, data);
    std::unique_ptr<TCryptoHash> hash = TCryptoHash::Create(name);
    QByteArray digest(hash->DigestSize(), '\0');
    for (char c : data) hash->Push(std::uint8_t(c));
    hash->GetDigest(digest.data(), int(digest.size()));
    EXPECT_EQ(digest.toHex(), whole) << name << " by byte";

    // The instance is used again for the next form, so what it has taken in must be dropped first.
    hash->Reset();
    // 37 does not divide the 64-byte block, so pieces straddle block borders; 1000 bytes make 27
    // full pieces and a last one of a single byte.
    for (int at = 0; at < data.size(); at += 37)
      hash->Push(data.constData() + at, std::int32_t(std::min<qsizetype>(37, data.size() - at)));
    hash->GetDigest(digest.data(), int(digest.size()));
    EXPECT_EQ(digest.toHex(), whole) << name << " in pieces";

    rtl::TBytesStream stream(data);
    // Starting at the end proves the rewind: without it the first round would hash nothing. The
    // second round starts wherever the first left the stream.
    stream.Seek(0, rtl::soFromEnd);
    for (int round = 0; round < 2; ++round) {
      hash->Reset();
      hash->Push(stream);
      hash->GetDigest(digest.data(), int(digest.size()));
      EXPECT_EQ(digest.toHex(), whole) << name << " from a stream, round " << round;
    }
  }
  rtl::TBytesStream stream(data);
  const auto md5 = StreamDigestMD5(stream);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(md5.data()), 16).toHex(),
            HexDigest("MD5", data));
}

// FIPS 197, appendix C: one plaintext under the three key sizes.
TEST(CryptoAES, FipsExampleVectors) {
  const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  const struct {
    const char* key;
    const char* cipher;
    int rounds;
  } cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "8ea2b7ca516745bfeafc49904b496089", 14},
  };
  // The rounds are the key's 32-bit words plus 6, so 16, 24 and 32 bytes give 10, 12 and 14. One
  // object serves both directions, and decrypting must restore the plaintext.
  for (const auto& c : cases) {
    TCryptoAES aes(QByteArray::fromHex(c.key));
    EXPECT_EQ(aes.Rounds(), c.rounds);
    QByteArray out(16, '\0');
    aes.Encrypt(out.data(), plain.constData());
    EXPECT_EQ(out.toHex(), c.cipher) << c.key;
    QByteArray back(16, '\0');
    aes.Decrypt(back.data(), out.constData());
    EXPECT_EQ(back, plain) << c.key;
  }
}

TEST(CryptoAES, OtherKeyLengthsAreUndefined) {
  try {
    // 20 bytes are 160 bits, the figure the message names.
    TCryptoAES aes(QByteArray(20, 'k'));
    FAIL() << "no exception";
  } catch (const ECryptoAESInvalidKeyLength& e) {
    EXPECT_EQ(e.Message(), "AES-160 is undefined");
  }
  // An empty key is refused with the same exception as any other wrong length.
  EXPECT_THROW(TCryptoAES{QByteArray()}, ECryptoAESInvalidKeyLength);
}

}  // namespace
}  // namespace rpt
