// The PDF standard security handler, revision 3 with 128-bit RC4 keys: the
// writer's own MD5 and RC4, the permission word, the O and U entries, the
// document key and the per-object keys every string and stream is encrypted
// with.
#pragma once

#include <array>
#include <cstdint>

#include "platform/rtl/ustring.h"
#include "report/export/pdf/crypto/cryptohash.h"

namespace rpt {

// MD5 with an explicit life cycle: Init, any number of Update calls, then
// Finalize, after which Digest holds the 16 bytes and the working state is
// wiped. Init may be called again to reuse the object.
class TrptMD5 {
 public:
  TrptMD5() { Init(); }
  void Init();
  void Update(const void* input, std::uint32_t length);
  void Finalize();
  const std::uint8_t* Digest() const { return m_Digest.data(); }

 private:
  TCryptoMD5 m_Hash;
  std::array<std::uint8_t, 16> m_Digest{};
};

void MD5OfBuffer(const void* buffer, std::uint32_t length, std::uint8_t* digest);
// The digest of the bytes as 32 lowercase hex digits.
rtl::RawByteString MD5HexOfString(const rtl::RawByteString& bytes);

// RC4. The key stream restarts at every Crypt, so callers Start before each.
class TrptRC4 {
 public:
  // The key schedule; no effect unless 1 <= keyLength <= 256.
  void Start(const void* key, int keyLength);
  // XORs `length` bytes with the key stream; source and target may be one buffer.
  void Crypt(const void* source, void* target, std::int64_t length) const;

 private:
  std::array<std::uint8_t, 256> FKey{};
};

// Document permissions a protected file grants.
enum TrptPDFProtectionFlag { ePrint = 1, eModify = 2, eCopy = 4, eAnnot = 8 };

// The keys and entries of one encrypted document, computed once per export.
class TrptPDFEncryption {
 public:
  // The permission word: -64 + 4 * (flags and 15), written as a signed number.
  static std::int32_t PermissionBits(int protectionFlags);
  // The first 32 bytes of the password, completed with the standard padding.
  static rtl::RawByteString PadPassword(const rtl::RawByteString& password);

  // Computes O, the document key and U. `ownerPassword` empty takes the user
  // password; `fileID` is the 32 hex digits of the trailer's identifier.
  void Prepare(const rtl::RawByteString& ownerPassword, const rtl::RawByteString& userPassword,
               int protectionFlags, const rtl::RawByteString& fileID);

  // The RC4 key of object `objectNumber` under the document key.
  static std::array<std::uint8_t, 16> ObjectKeyOf(const std::array<std::uint8_t, 16>& documentKey,
                                                  int objectNumber);
  std::array<std::uint8_t, 16> ObjectKey(int objectNumber) const {
    return ObjectKeyOf(m_Key, objectNumber);
  }
  // The bytes encrypted (or decrypted) with the key of their object.
  static rtl::RawByteString CryptWith(const std::array<std::uint8_t, 16>& documentKey,
                                      int objectNumber, const rtl::RawByteString& data);
  // The bytes encrypted (or decrypted) with the key of their object.
  rtl::RawByteString Crypt(int objectNumber, const rtl::RawByteString& data) const;

  const std::array<std::uint8_t, 16>& FEncKey() const { return m_Key; }
  const rtl::RawByteString& FOPass() const { return m_O; }
  const rtl::RawByteString& FUPass() const { return m_U; }
  std::int32_t FEncBits() const { return m_P; }

 private:
  std::array<std::uint8_t, 16> m_Key{};
  rtl::RawByteString m_O;
  rtl::RawByteString m_U;
  std::int32_t m_P = -64;
};

}  // namespace rpt
