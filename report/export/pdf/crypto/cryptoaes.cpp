/*
 * Encrypts and decrypts single 16-byte blocks with AES; chaining and padding are left to the
 * caller. The constructor expands the key into FNr + 1 round matrices in FW, which Encrypt walks
 * upwards and Decrypt downwards. Both work on a local state indexed by row, then column, and take
 * their byte substitutions from tables computed once, on first use.
 */
#include "report/export/pdf/crypto/cryptoaes.h"

#include <cstring>

#include "platform/rtl/format.h"

namespace rpt {

namespace {

// Doubles in the AES field: a bit shifted out of the byte is folded back with 0x1B, so 0x80
// becomes 0x1B.
std::uint8_t XTime(std::uint8_t x) { return std::uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Adds, by XOR, the doublings of a that the bits of b select: 0x57 times 3 is 0x57 ^ 0xAE = 0xF9.
std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t p = 0;
  while (b) {
    if (b & 1) p ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return p;
}

// The S-box and its inverse: the multiplicative inverse modulo
// x^8 + x^4 + x^3 + x + 1 followed by the affine map with constant 0x63.
struct AESTables {
  std::array<std::uint8_t, 256> sbox{};
  std::array<std::uint8_t, 256> inverse{};

  AESTables() {
    for (int x = 0; x < 256; ++x) {
      // Zero has no inverse and keeps 0 here, so sbox[0] is 0x63.
      std::uint8_t inv = 0;
      if (x != 0)
        for (int y = 1; y < 256; ++y)
          if (Mul(std::uint8_t(x), std::uint8_t(y)) == 1) {
            inv = std::uint8_t(y);
            break;
          }
      std::uint8_t s = inv;
      // XORs in the inverse rotated left by 1 to 4 bits. For x = 1 this gives 0x1F, and with 0x63
      // the entry 0x7C.
      for (int i = 1; i <= 4; ++i) s ^= std::uint8_t((inv << i) | (inv >> (8 - i)));
      s ^= 0x63;
      sbox[x] = s;
      inverse[s] = std::uint8_t(x);
    }
  }
};

const AESTables& Tables() {
  static const AESTables tables;
  return tables;
}

using State = TCryptoAESMatrix;

// Input bytes fill the state column by column: byte 5 lands in row 1, column 1. Store must use the
// same order.
State Load(const void* input) {
  const auto* in = static_cast<const std::uint8_t*>(input);
  State s{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) s[r][c] = in[4 * c + r];
  return s;
}

void Store(const State& s, void* output) {
  auto* out = static_cast<std::uint8_t*>(output);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[4 * c + r] = s[r][c];
}

void AddRoundKey(State& s, const State& k) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) s[r][c] ^= k[r][c];
}

// m is the first row of the matrix, and each further row is it rotated right by one: 2 3 1 1, then
// 1 2 3 1.
void MixColumns(State& s, const std::uint8_t (&m)[4]) {
  for (int c = 0; c < 4; ++c) {
    std::uint8_t col[4];
    for (int r = 0; r < 4; ++r) col[r] = s[r][c];
    for (int r = 0; r < 4; ++r) {
      std::uint8_t v = 0;
      for (int k = 0; k < 4; ++k) v ^= Mul(col[k], m[(k - r + 4) % 4]);
      s[r][c] = v;
    }
  }
}

}  // namespace

ECryptoAESInvalidKeyLength::ECryptoAESInvalidKeyLength(int keyBits)
    : ECryptoAESException(rtl::Format("AES-%d is undefined", {keyBits})) {}

TCryptoAES::TCryptoAES(const rtl::RawByteString& key)
    : TCryptoAES(key.constData(), static_cast<int>(key.size())) {}

TCryptoAES::TCryptoAES(const void* key, int keyLength) {
  if (keyLength != 16 && keyLength != 24 && keyLength != 32)
    throw ECryptoAESInvalidKeyLength(keyLength * 8);
  const int nk = keyLength / 4;
  // Keys of 16, 24 and 32 bytes give 10, 12 and 14 rounds.
  FNr = nk + 6;
  const AESTables& t = Tables();
  const auto* k = static_cast<const std::uint8_t*>(key);
  // The key expansion as words w[i], then laid out as one matrix per round.
  std::vector<std::array<std::uint8_t, 4>> w(std::size_t(4 * (FNr + 1)));
  for (int i = 0; i < nk; ++i) std::memcpy(w[i].data(), k + 4 * i, 4);
  std::uint8_t rcon = 1;
  for (int i = nk; i < 4 * (FNr + 1); ++i) {
    std::array<std::uint8_t, 4> temp = w[i - 1];
    if (i % nk == 0) {
      // Rotates the word by one byte while substituting; the round constant touches the first byte
      // only.
      temp = {std::uint8_t(t.sbox[temp[1]] ^ rcon), t.sbox[temp[2]], t.sbox[temp[3]],
              t.sbox[temp[0]]};
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      for (auto& b : temp) b = t.sbox[b];
    }
    for (int j = 0; j < 4; ++j) w[i][j] = w[i - nk][j] ^ temp[j];
  }
  FW.resize(std::size_t(FNr) + 1);
  for (int round = 0; round <= FNr; ++round)
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) FW[round][r][c] = w[4 * round + c][r];
}

void TCryptoAES::Encrypt(void* output, const void* input) const {
  static constexpr std::uint8_t mix[4] = {2, 3, 1, 1};
  const AESTables& t = Tables();
  State s = Load(input);
  AddRoundKey(s, FW[0]);
  for (int round = 1; round <= FNr; ++round) {
    for (auto& row : s)
      for (auto& b : row) b = t.sbox[b];
    for (int r = 1; r < 4; ++r) {
      const auto row = s[r];
      for (int c = 0; c < 4; ++c) s[r][c] = row[(c + r) % 4];
    }
    // The last round has no column mixing, so Decrypt starts without undoing one.
    if (round != FNr) MixColumns(s, mix);
    AddRoundKey(s, FW[round]);
  }
  Store(s, output);
}

void TCryptoAES::Decrypt(void* output, const void* input) const {
  // Inverts Encrypt's mix: 2·14 ^ 3·9 ^ 13 ^ 11 is 1 in the field.
  static constexpr std::uint8_t unmix[4] = {14, 11, 13, 9};
  const AESTables& t = Tables();
  State s = Load(input);
  AddRoundKey(s, FW[FNr]);
  for (int round = FNr - 1; round >= 0; --round) {
    for (int r = 1; r < 4; ++r) {
      const auto row = s[r];
      for (int c = 0; c < 4; ++c) s[r][(c + r) % 4] = row[c];
    }
    for (auto& row : s)
      for (auto& b : row) b = t.inverse[b];
    AddRoundKey(s, FW[round]);
    // The key goes in before the unmixing because FW holds the encryption keys unchanged. Round 0
    // undoes the initial key addition, which had no mixing before it.
    if (round != 0) MixColumns(s, unmix);
  }
  Store(s, output);
}

}  // namespace rpt
