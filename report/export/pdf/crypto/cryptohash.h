// Block-oriented hash functions behind one base class, chosen by name: MD5,
// SHA-1, Whirlpool and a Jenkins-style one-at-a-time hash. All of them work
// on 64-byte blocks and share one padding scheme (0x80, zeros, then the bit
// length in a length field whose size and byte order each algorithm gives).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"

namespace rpt {

class ECryptoHash : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// An unknown hash name: "Hash function %s is unknown".
class ECryptoHashUnknown : public ECryptoHash {
 public:
  explicit ECryptoHashUnknown(const rtl::String& name);
};

class TCryptoHash {
 public:
  virtual ~TCryptoHash();

  // A new hash of the class whose name matches exactly ("MD5", "SHA1",
  // "Whirlpool", "Jenkins"); null for any other name.
  static std::unique_ptr<TCryptoHash> Create(const rtl::String& name);
  // Hashes `size` bytes in one go; an unknown name raises ECryptoHashUnknown.
  static void Hash(const rtl::String& name, void* digest, int digestSize, const void* data,
                   std::int32_t size);
  // Hashes the bytes of an 8-bit string.
  static void Hash(const rtl::String& name, void* digest, int digestSize,
                   const rtl::RawByteString& s);

  void Push(std::uint8_t b);
  void Push(const void* data, std::int32_t size);
  // Hashes the stream from position 0 to its end, read a block at a time.
  void Push(rtl::TStream& stream);

  // Finishes the message and copies the digest; `size` must be DigestSize().
  // The object must be reset before it hashes another message.
  void GetDigest(void* digest, int size);
  virtual void Reset();
  virtual int DigestSize() const = 0;
  int ChunkSize() const { return static_cast<int>(FChunk.size()); }

 protected:
  TCryptoHash();
  // Processes the full block in FChunk.
  virtual void ProcessChunk() = 0;
  // Pads and processes the last block; the bit length goes into a field of
  // `lengthSize` bytes at the block's end.
  void Finish(int lengthSize, bool bigEndian);
  // Finishes the message (per algorithm) and writes the digest bytes.
  virtual void Finalize(std::uint8_t* digest) = 0;

  std::array<std::uint8_t, 64> FChunk{};
  std::int32_t FLength = 0;
};

class TCryptoMD5 : public TCryptoHash {
 public:
  TCryptoMD5();
  void Reset() override;
  int DigestSize() const override { return 16; }

 protected:
  void ProcessChunk() override;
  void Finalize(std::uint8_t* digest) override;

 private:
  std::array<std::uint32_t, 4> FState{};
};

class TCryptoSHA1 : public TCryptoHash {
 public:
  TCryptoSHA1();
  void Reset() override;
  int DigestSize() const override { return 20; }

 protected:
  void ProcessChunk() override;
  void Finalize(std::uint8_t* digest) override;

 private:
  std::array<std::uint32_t, 5> FState{};
};

class TCryptoWhirlpool : public TCryptoHash {
 public:
  TCryptoWhirlpool();
  void Reset() override;
  int DigestSize() const override { return 64; }

 protected:
  void ProcessChunk() override;
  void Finalize(std::uint8_t* digest) override;

 private:
  std::array<std::uint8_t, 64> FState{};
};

class TCryptoJenkins : public TCryptoHash {
 public:
  TCryptoJenkins();
  void Reset() override;
  int DigestSize() const override { return 4; }

 protected:
  void ProcessChunk() override;
  void Finalize(std::uint8_t* digest) override;

 private:
  std::uint32_t FState = 0;
};

// The MD5 digest of a whole stream, read from its start: what identifies an
// image already written to a document.
std::array<std::uint8_t, 16> StreamDigestMD5(rtl::TStream& stream);

}  // namespace rpt
