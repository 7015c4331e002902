/*
 * Turns byte messages into fixed-size digests by four algorithms, picked by name, over one shared
 * buffering and padding scheme. Pushed bytes gather in a 64-byte chunk that goes to the
 * algorithm's compression step as soon as it is full, and the running length gives the fill
 * position and later the length field of the padding. Asking for the digest pads the tail, runs
 * the last block and writes out the state, which leaves the object spent until it is reset. The
 * lookup tables are computed on first use and then shared.
 */
#include "report/export/pdf/crypto/cryptohash.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/rtl/format.h"

namespace rpt {

namespace {

// n must lie in 1..31, since a shift of a 32-bit value by 32 is undefined; the rounds below pass
// values from 1 to 30.
std::uint32_t Rol(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

std::uint32_t LoadLE32(const std::uint8_t* p) {
  // The casts come before the shifts because a byte promotes to signed int, where 0x80 << 24 does
  // not fit.
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

std::uint32_t LoadBE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
         std::uint32_t(p[3]);
}

void StoreLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// 0x01020304 is stored as 01 02 03 04 here and as 04 03 02 01 by StoreLE32.
void StoreBE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (24 - 8 * i));
}

// MD5's sine table: T[i] = floor(|sin(i + 1)| * 2^32).
const std::array<std::uint32_t, 64>& MD5SineTable() {
  // A function-local static is built once, on the first call, even with several threads. Entry 0
  // comes from sin(1) = 0.84147..., which gives 0xD76AA478.
  static const std::array<std::uint32_t, 64> table = [] {
    std::array<std::uint32_t, 64> t{};
    for (int i = 0; i < 64; ++i)
      t[i] =
          static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
    return t;
  }();
  return table;
}

// Whirlpool's tables: the S-box made from the mini-boxes E, E^-1 and R, the
// products by 1..9 in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1, and the
// round constants.
struct WhirlpoolTables {
  std::array<std::uint8_t, 256> sbox{};
  std::array<std::array<std::uint8_t, 256>, 10> mul{};  // mul[k][x] = k * x
  // Row 0 stays zero so that rounds can index from 1. In the other rows just the first eight
  // bytes, the top matrix row, are set.
  std::array<std::array<std::uint8_t, 64>, 11> rc{};    // rc[r], rounds 1..10

  WhirlpoolTables() {
    // E(u) = 0xB^u in GF(2^4) modulo x^4 + x + 1, with E(0xF) = 0.
    std::array<std::uint8_t, 16> e{};
    std::uint8_t power = 1;
    for (int u = 0; u < 15; ++u) {
      e[u] = power;
      power = Mul4(power, 0xB);
    }
    e[15] = 0;
    std::array<std::uint8_t, 16> ei{};
    // The inversion reaches all 16 slots because e is a permutation: the powers of 0xB give the 15
    // nonzero values and e[15] adds the zero.
    for (int u = 0; u < 16; ++u) ei[e[u]] = std::uint8_t(u);
    static constexpr std::uint8_t r[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF,
                                           0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
    // Traced for u = 0: a = e[0] = 1, b = ei[0] = 15, t = r[14] = 1, so the entry is e[0] << 4 |
    // ei[14] = 0x18.
    for (int u = 0; u < 256; ++u) {
      const std::uint8_t a = e[u >> 4];
      const std::uint8_t b = ei[u & 15];
      const std::uint8_t t = r[a ^ b];
      sbox[u] = std::uint8_t(e[a ^ t] << 4 | ei[b ^ t]);
    }
    for (int k = 0; k < 10; ++k)
      for (int x = 0; x < 256; ++x) mul[k][x] = Mul8(std::uint8_t(x), std::uint8_t(k));
    for (int round = 1; round <= 10; ++round)
      for (int j = 0; j < 8; ++j) rc[round][j] = sbox[8 * (round - 1) + j];
  }

  // Shift-and-add product in GF(2^4); a is reduced by 0x13 whenever bit 4 appears. 0xB times 0xB
  // gives 9, which is e[2].
  static std::uint8_t Mul4(std::uint8_t a, std::uint8_t b) {
    std::uint8_t p = 0;
    for (int i = 0; i < 4; ++i) {
      if (b & 1) p ^= a;
      b >>= 1;
      a = std::uint8_t(a << 1);
      if (a & 0x10) a ^= 0x13;
    }
    return p & 15;
  }

  // The same method in GF(2^8), reducing by 0x11D at bit 8: 0x80 times 2 becomes 0x100 ^ 0x11D =
  // 0x1D.
  static std::uint8_t Mul8(std::uint8_t a, std::uint8_t b) {
    unsigned p = 0;
    unsigned x = a;
    for (int i = 0; i < 8; ++i) {
      if (b & (1 << i)) p ^= x;
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
    return std::uint8_t(p);
  }
};

const WhirlpoolTables& Whirlpool() {
  static const WhirlpoolTables tables;
  return tables;
}

// One round function of Whirlpool's block cipher on an 8 x 8 byte matrix held
// row by row: substitution, the cyclical permutation (column j moves down by
// j rows), the diffusion by the circulant matrix cir(1, 1, 4, 1, 8, 5, 2, 9)
// and the addition of `key`.
void WhirlpoolRound(std::array<std::uint8_t, 64>& m, const std::uint8_t* key) {
  static constexpr int c[8] = {1, 1, 4, 1, 8, 5, 2, 9};
  const WhirlpoolTables& t = Whirlpool();
  // The permutation reads from other rows, so it fills a separate matrix; m can then be
  // overwritten in place. Row 0, column 1 takes its byte from row 7.
  std::array<std::uint8_t, 64> p{};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) p[8 * i + j] = t.sbox[m[8 * ((i - j + 8) % 8) + j]];
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      std::uint8_t v = 0;
      for (int k = 0; k < 8; ++k) v ^= t.mul[c[(j - k + 8) % 8]][p[8 * i + k]];
      m[8 * i + j] = v ^ key[8 * i + j];
    }
}

}  // namespace

ECryptoHashUnknown::ECryptoHashUnknown(const rtl::String& name)
    : ECryptoHash(rtl::Format("Hash function %s is unknown", {name})) {}

TCryptoHash::TCryptoHash() = default;
TCryptoHash::~TCryptoHash() = default;

std::unique_ptr<TCryptoHash> TCryptoHash::Create(const rtl::String& name) {
  if (name == "MD5") return std::make_unique<TCryptoMD5>();
  if (name == "SHA1") return std::make_unique<TCryptoSHA1>();
  if (name == "Whirlpool") return std::make_unique<TCryptoWhirlpool>();
  if (name == "Jenkins") return std::make_unique<TCryptoJenkins>();
  return nullptr;
}

void TCryptoHash::Hash(const rtl::String& name, void* digest, int digestSize, const void* data,
                       std::int32_t size) {
  std::unique_ptr<TCryptoHash> hash = Create(name);
  // Thrown before the digest buffer is touched.
  if (!hash) throw ECryptoHashUnknown(name);
  hash->Push(data, size);
  hash->GetDigest(digest, digestSize);
}

void TCryptoHash::Hash(const rtl::String& name, void* digest, int digestSize,
                       const rtl::RawByteString& s) {
  Hash(name, digest, digestSize, s.constData(), static_cast<std::int32_t>(s.size()));
}

// The length is counted as unsigned, so the index and the increment stay defined past the signed
// range. The chunk is not cleared after processing; later bytes overwrite it.
void TCryptoHash::Push(std::uint8_t b) {
  const auto length = static_cast<std::uint32_t>(FLength);
  FChunk[length % 64] = b;
  FLength = static_cast<std::int32_t>(length + 1);
  if ((length + 1) % 64 == 0) ProcessChunk();
}

// FLength is advanced by the whole size up front, while the local fill tracks the place in the
// chunk. With 60 bytes waiting and 10 pushed, 4 complete the block and 6 start the next one. An
// empty push returns before data is used, so it may be null then.
void TCryptoHash::Push(const void* data, std::int32_t size) {
  if (size <= 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint32_t fill = static_cast<std::uint32_t>(FLength) % 64;
  FLength = static_cast<std::int32_t>(static_cast<std::uint32_t>(FLength) + std::uint32_t(size));
  while (size > 0) {
    const std::int32_t take = std::min<std::int32_t>(size, std::int32_t(64 - fill));
    std::memcpy(FChunk.data() + fill, bytes, std::size_t(take));
    bytes += take;
    size -= take;
    fill += std::uint32_t(take);
    if (fill == 64) {
      ProcessChunk();
      fill = 0;
    }
  }
}

// Adds to whatever was pushed before, as nothing is reset here. Short reads are fine because the
// pointer overload takes pieces of any size; a read of zero or less ends the loop.
void TCryptoHash::Push(rtl::TStream& stream) {
  stream.Seek(0, rtl::soFromBeginning);
  std::array<std::uint8_t, 64> piece{};
  for (;;) {
    const rtl::Int64 n = stream.Read(piece.data(), ChunkSize());
    if (n <= 0) break;
    Push(piece.data(), static_cast<std::int32_t>(n));
  }
}

void TCryptoHash::GetDigest(void* digest, int size) {
  assert(size == DigestSize());
  // Where assert is compiled out, a wrong size returns here with the digest unwritten and the
  // message unfinished.
  if (size != DigestSize()) return;
  Finalize(static_cast<std::uint8_t*>(digest));
}

// Overrides call this first and then set their own start state; the constructors rely on the same
// path.
void TCryptoHash::Reset() {
  FLength = 0;
  FChunk.fill(0);
}

void TCryptoHash::Finish(int lengthSize, bool bigEndian) {
  // Taken before padding, because the pushes below advance FLength too.
  const std::uint32_t bits = static_cast<std::uint32_t>(FLength) * 8u;
  Push(std::uint8_t(0x80));
  // If the 0x80 lands beyond the start of the field, the zeros run through the block's end, Push
  // processes it, and the field goes into a further block. A 60-byte message with an 8-byte field
  // takes this path.
  while (static_cast<std::uint32_t>(FLength) % 64 != std::uint32_t(64 - lengthSize))
    Push(std::uint8_t(0));
  std::uint8_t* field = FChunk.data() + 64 - lengthSize;
  // The field's place can still hold bytes of the previous block. Four of its bytes are then
  // written and the others stay zero: for 3 message bytes in big-endian order, FChunk[63] becomes
  // 24.
  std::memset(field, 0, std::size_t(lengthSize));
  for (int i = 0; i < 4; ++i) {
    const auto b = std::uint8_t(bits >> (8 * i));
    if (bigEndian)
      FChunk[63 - i] = b;
    else
      field[i] = b;
  }
  // Called directly because the field was written past Push, which therefore never saw the block
  // fill up.
  ProcessChunk();
}

// --- MD5 ---

TCryptoMD5::TCryptoMD5() { Reset(); }

void TCryptoMD5::Reset() {
  TCryptoHash::Reset();
  FState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
}

void TCryptoMD5::ProcessChunk() {
  static constexpr int s[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  const std::array<std::uint32_t, 64>& t = MD5SineTable();
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLE32(FChunk.data() + 4 * i);
  std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // Needs the old values of all four words, so it is computed before they shift along.
    const std::uint32_t next = b + Rol(a + f + t[i] + x[g], s[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
}

void TCryptoMD5::Finalize(std::uint8_t* digest) {
  Finish(8, false);
  for (int i = 0; i < 4; ++i) StoreLE32(digest + 4 * i, FState[i]);
}

// --- SHA-1 ---

TCryptoSHA1::TCryptoSHA1() { Reset(); }

void TCryptoSHA1::Reset() {
  TCryptoHash::Reset();
  FState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
}

void TCryptoSHA1::ProcessChunk() {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) w[i] = LoadBE32(FChunk.data() + 4 * i);
  // Each word depends on earlier ones, so the schedule must be filled in ascending order.
  for (int i = 16; i < 80; ++i) w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const std::uint32_t temp = Rol(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = Rol(b, 30);
    b = a;
    a = temp;
  }
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
  FState[4] += e;
}

void TCryptoSHA1::Finalize(std::uint8_t* digest) {
  Finish(8, true);
  for (int i = 0; i < 5; ++i) StoreBE32(digest + 4 * i, FState[i]);
}

// --- Whirlpool ---

TCryptoWhirlpool::TCryptoWhirlpool() { Reset(); }

void TCryptoWhirlpool::Reset() {
  TCryptoHash::Reset();
  FState.fill(0);
}

// Miyaguchi-Preneel over the ten-round block cipher keyed by the state.
void TCryptoWhirlpool::ProcessChunk() {
  const WhirlpoolTables& t = Whirlpool();
  std::array<std::uint8_t, 64> key = FState;
  std::array<std::uint8_t, 64> block{};
  for (int i = 0; i < 64; ++i) block[i] = FChunk[i] ^ key[i];
  for (int round = 1; round <= 10; ++round) {
    // The key goes first: its new value is the round key for the block in the same round.
    WhirlpoolRound(key, t.rc[round].data());
    WhirlpoolRound(block, key.data());
  }
  // Both the cipher output and the plain chunk are folded into the old state, which must stay
  // unchanged until here; hence the working copy in key.
  for (int i = 0; i < 64; ++i) FState[i] ^= block[i] ^ FChunk[i];
}

void TCryptoWhirlpool::Finalize(std::uint8_t* digest) {
  Finish(32, true);
  std::memcpy(digest, FState.data(), 64);
}

// --- Jenkins ---

TCryptoJenkins::TCryptoJenkins() { Reset(); }

void TCryptoJenkins::Reset() {
  TCryptoHash::Reset();
  FState = 0;
}

void TCryptoJenkins::ProcessChunk() {
  std::uint32_t h = FState;
  for (std::uint8_t b : FChunk) {
    h += b;
    h += h << 10;
    h ^= h >> 6;
  }
  FState = h;
}

// The padding and length pass through the same mixing as the message, and the closing shifts work
// on a copy of the state.
void TCryptoJenkins::Finalize(std::uint8_t* digest) {
  Finish(32, false);
  std::uint32_t h = FState;
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  StoreLE32(digest, h);
}

// The stream is rewound before reading and is left where the reading stopped, so a caller that
// needs its old position has to restore it.
std::array<std::uint8_t, 16> StreamDigestMD5(rtl::TStream& stream) {
  TCryptoMD5 md5;
  md5.Push(stream);
  std::array<std::uint8_t, 16> digest{};
  md5.GetDigest(digest.data(), 16);
  return digest;
}

}  // namespace rpt
