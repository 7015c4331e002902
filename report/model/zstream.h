// Compression through zlib: a write-only deflate stream, a one-shot inflate
// of a buffer, and the unpacking of gzip-framed resources.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"

struct z_stream_s;

namespace rpt {

using rtl::Int64;
using rtl::String;

class EZLibError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};
RTL_DECLARE_EXCEPTION(EZCompressionError, EZLibError);
RTL_DECLARE_EXCEPTION(EZDecompressionError, EZLibError);

enum TZCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

// Base of the compression stream: an underlying stream (not owned) written
// from the position it had at construction, through a 64 KiB output buffer.
class TCustomZStream : public rtl::TStream {
 public:
  ~TCustomZStream() override;

  // Raised each time a full output buffer has been written.
  std::function<void(TCustomZStream* sender)> OnProgress;

 protected:
  explicit TCustomZStream(rtl::TStream& stream);
  void Progress();

  static constexpr int kBufferSize = 65536;

  rtl::TStream& FStream;
  Int64 FStreamPos;
  struct ZState;
  std::unique_ptr<ZState> FZStream;
  std::unique_ptr<unsigned char[]> FBuffer;
};

class TZCompressionStream : public TCustomZStream {
 public:
  TZCompressionStream(rtl::TStream& dest, TZCompressionLevel compressionLevel);
  // Finishes the deflate stream and writes what is left.
  ~TZCompressionStream() override;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  // Only Seek(0, soFromCurrent): the number of bytes taken so far.
  Int64 Seek(Int64 offset, int origin) override;
  Int64 Size() override;
  void SetSize(Int64 newSize) override;

  // (1 - output / input) x 100; 0 before any input.
  float CompressionRate() const;
  // Ends the deflate stream now (the destructor does it otherwise); raises
  // on failure, which a destructor cannot.
  void Finish();

 private:
  void WriteBufferOut(unsigned count);
  bool FFinished = false;
};

// Largest output ZDecompress produces unless told otherwise.
constexpr Int64 kZDefaultMaxOutput = Int64(256) << 20;

// Inflates the complete zlib stream held by `in`. `outEstimate` (0 for none)
// sizes the first output buffer. Output beyond `maxOutput` bytes raises
// EZDecompressionError, so untrusted data cannot exhaust memory.
rtl::TBytes ZDecompress(const void* in, Int64 inSize, Int64 outEstimate = 0,
                        Int64 maxOutput = kZDefaultMaxOutput);

// Sets `z` up to deflate at `level` with zlib's default window and memory:
// the one setup of every zlib stream the library writes. Raises
// EZCompressionError when zlib cannot set it up.
void rptDeflateInit(z_stream_s& z, TZCompressionLevel level);

// Compresses `source` from its position to its end into `dest` as one
// complete zlib stream.
void rptDeflateStream(rtl::TStream& source, rtl::TStream& dest, TZCompressionLevel level);

// Unpacks a gzip-framed resource (the zlib checksum of the data stands in the
// header's time field) into `dest`; returns the file name of the header.
String rptInflateGzipResource(rtl::TStream& resource, rtl::TMemoryStream& dest,
                              Int64 maxOutput = kZDefaultMaxOutput);

}  // namespace rpt
