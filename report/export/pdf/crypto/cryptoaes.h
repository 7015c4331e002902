// The AES block cipher with 128, 192 and 256-bit keys: one 16-byte block at a
// time, the state taken column by column from the block's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

namespace rpt {

class ECryptoAESException : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// A key of another length than 16, 24 or 32 bytes: "AES-%d is undefined".
class ECryptoAESInvalidKeyLength : public ECryptoAESException {
 public:
  explicit ECryptoAESInvalidKeyLength(int keyBits);
};

using TCryptoAESMatrix = std::array<std::array<std::uint8_t, 4>, 4>;  // [row][column]

class TCryptoAES {
 public:
  TCryptoAES(const void* key, int keyLength);
  explicit TCryptoAES(const rtl::RawByteString& key);

  void Encrypt(void* output, const void* input) const;
  void Decrypt(void* output, const void* input) const;

  int Rounds() const { return FNr; }

 private:
  int FNr = 0;
  std::vector<TCryptoAESMatrix> FW;  // FNr + 1 round keys
};

}  // namespace rpt
