/*
 * Derives the keys and password entries of an encrypted PDF and encrypts its strings and streams,
 * using the MD5 and RC4 wrappers defined here. Prepare runs first: it turns the passwords,
 * permission word and file identifier into O, then the document key, then U, each step feeding the
 * next. Crypt then mixes that document key with an object number into a per-object key and runs
 * RC4 over the data. RC4 keeps the length of its input, so encrypted data is as long as the plain
 * data.
 */
#include "report/export/pdf/pdfsecurity.h"

#include <cstring>
#include <utility>

namespace rpt {

namespace {

constexpr std::uint8_t kPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

rtl::RawByteString Bytes(const void* data, int size) {
  return rtl::RawByteString(static_cast<const char*>(data), size);
}

rtl::RawByteString RC4(const void* key, int keyLength, const rtl::RawByteString& data) {
  TrptRC4 rc4;
  rc4.Start(key, keyLength);
  rtl::RawByteString out(data.size(), '\0');
  rc4.Crypt(data.constData(), out.data(), data.size());
  return out;
}

// The revision-3 loop: RC4 with the key, then 19 times with the key XOR i.
rtl::RawByteString RC4Twenty(const std::array<std::uint8_t, 16>& key, rtl::RawByteString data) {
  data = RC4(key.data(), 16, data);
  for (int i = 1; i <= 19; ++i) {
    // Each pass starts again from the original key, so the XORs do not accumulate: a key byte 0x41
    // becomes 0x40 in pass 1 and 0x43 in pass 2.
    std::array<std::uint8_t, 16> k = key;
    for (auto& b : k) b ^= std::uint8_t(i);
    data = RC4(k.data(), 16, data);
  }
  return data;
}

std::array<std::uint8_t, 16> MD5Fifty(const std::uint8_t* digest) {
  std::array<std::uint8_t, 16> h{};
  std::memcpy(h.data(), digest, 16);
  // Hashing in place works because MD5OfBuffer writes the digest only after it has read all the
  // input.
  for (int i = 0; i < 50; ++i) MD5OfBuffer(h.data(), 16, h.data());
  return h;
}

}  // namespace

void TrptMD5::Init() { m_Hash.Reset(); }

void TrptMD5::Update(const void* input, std::uint32_t length) {
  m_Hash.Push(input, static_cast<std::int32_t>(length));
}

void TrptMD5::Finalize() {
  m_Hash.GetDigest(m_Digest.data(), 16);
  m_Hash.Reset();
}

void MD5OfBuffer(const void* buffer, std::uint32_t length, std::uint8_t* digest) {
  TrptMD5 md5;
  md5.Update(buffer, length);
  md5.Finalize();
  std::memcpy(digest, md5.Digest(), 16);
}

rtl::RawByteString MD5HexOfString(const rtl::RawByteString& bytes) {
  std::uint8_t digest[16];
  MD5OfBuffer(bytes.constData(), std::uint32_t(bytes.size()), digest);
  return Bytes(digest, 16).toHex();
}

void TrptRC4::Start(const void* key, int keyLength) {
  if (keyLength < 1 || keyLength > 256) return;
  const auto* k = static_cast<const std::uint8_t*>(key);
  for (int i = 0; i < 256; ++i) FKey[i] = std::uint8_t(i);
  std::uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    j = std::uint8_t(j + FKey[i] + k[i % keyLength]);
    std::swap(FKey[i], FKey[j]);
  }
}

void TrptRC4::Crypt(const void* source, void* target, std::int64_t length) const {
  // Crypt permutes a copy, so the schedule made by Start stays intact and the method can be const.
  std::array<std::uint8_t, 256> s = FKey;
  const auto* in = static_cast<const std::uint8_t*>(source);
  auto* out = static_cast<std::uint8_t*>(target);
  std::uint8_t i = 0, j = 0;
  for (std::int64_t n = 0; n < length; ++n) {
    i = std::uint8_t(i + 1);
    j = std::uint8_t(j + s[i]);
    std::swap(s[i], s[j]);
    out[n] = in[n] ^ s[std::uint8_t(s[i] + s[j])];
  }
}

std::int32_t TrptPDFEncryption::PermissionBits(int protectionFlags) {
  // The flags land in bits 2 to 5, with bits 0 and 1 clear and all higher bits set. Print and copy
  // (1 + 4 = 5) give -64 + 20 = -44.
  return -64 + 4 * (protectionFlags & 15);
}

rtl::RawByteString TrptPDFEncryption::PadPassword(const rtl::RawByteString& password) {
  rtl::RawByteString padded = password.left(32);
  // A 5-byte password takes the first 27 padding bytes, an empty one all 32, and one of 32 bytes
  // or more takes none.
  padded.append(Bytes(kPadding, int(32 - padded.size())));
  return padded;
}

void TrptPDFEncryption::Prepare(const rtl::RawByteString& ownerPassword,
                                const rtl::RawByteString& userPassword, int protectionFlags,
                                const rtl::RawByteString& fileID) {
  const rtl::RawByteString owner = ownerPassword.isEmpty() ? userPassword : ownerPassword;
  const rtl::RawByteString id = rtl::RawByteString::fromHex(fileID);
  m_P = PermissionBits(protectionFlags);

  std::uint8_t digest[16];
  const rtl::RawByteString paddedOwner = PadPassword(owner);
  MD5OfBuffer(paddedOwner.constData(), 32, digest);
  // The owner password supplies the key and the padded user password is the data, so O is 32 bytes
  // long, as the hash below expects.
  m_O = RC4Twenty(MD5Fifty(digest), PadPassword(userPassword));

  TrptMD5 md5;
  const rtl::RawByteString paddedUser = PadPassword(userPassword);
  md5.Update(paddedUser.constData(), 32);
  md5.Update(m_O.constData(), 32);
  std::uint8_t p[4];
  // Low byte first whatever the machine's byte order: -44 is hashed as D4 FF FF FF.
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(std::uint32_t(m_P) >> (8 * i));
  md5.Update(p, 4);
  md5.Update(id.constData(), std::uint32_t(id.size()));
  md5.Finalize();
  m_Key = MD5Fifty(md5.Digest());

  md5.Init();
  md5.Update(kPadding, 32);
  md5.Update(id.constData(), std::uint32_t(id.size()));
  md5.Finalize();
  m_U = RC4Twenty(m_Key, Bytes(md5.Digest(), 16));
  // Only the first 16 bytes of U are computed; the zeros fill the entry to 32.
  m_U.append(16, '\0');
}

std::array<std::uint8_t, 16> TrptPDFEncryption::ObjectKeyOf(
    const std::array<std::uint8_t, 16>& documentKey, int objectNumber) {
  // 16 key bytes, three of the object number, low byte first (300 gives 2C 01 00), and two for the
  // generation, which is 0 as in "n 0 obj".
  std::uint8_t material[21];
  std::memcpy(material, documentKey.data(), 16);
  for (int i = 0; i < 3; ++i)
    material[16 + i] = std::uint8_t(std::uint32_t(objectNumber) >> (8 * i));
  material[19] = material[20] = 0;
  std::array<std::uint8_t, 16> key{};
  MD5OfBuffer(material, 21, key.data());
  return key;
}

rtl::RawByteString TrptPDFEncryption::CryptWith(const std::array<std::uint8_t, 16>& documentKey,
                                                int objectNumber, const rtl::RawByteString& data) {
  const std::array<std::uint8_t, 16> key = ObjectKeyOf(documentKey, objectNumber);
  return RC4(key.data(), 16, data);
}

rtl::RawByteString TrptPDFEncryption::Crypt(int objectNumber,
                                            const rtl::RawByteString& data) const {
  return CryptWith(m_Key, objectNumber, data);
}

}  // namespace rpt
