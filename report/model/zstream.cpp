/*
 * Turns the bytes callers write into a zlib stream inside another stream, inflates a complete zlib
 * buffer held in memory, and rebuilds gzip-framed resources as zlib data so that the same inflater
 * handles them. When compressing, Write feeds zlib, full 64 KiB blocks go to the destination, and
 * Finish drains the rest and frees zlib's state; nothing can be written after that. The
 * destination's position is remembered between calls, so it may be moved in the meantime. Failures
 * of zlib become exceptions, through CCheck for deflating and DCheck for inflating.
 */
#include "report/model/zstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace rpt {

namespace {

String ZMessage(int code) {
  switch (code) {
    case Z_ERRNO:
      return QStringLiteral("file error");
    case Z_STREAM_ERROR:
      return QStringLiteral("stream error");
    case Z_DATA_ERROR:
      return QStringLiteral("data error");
    case Z_MEM_ERROR:
      return QStringLiteral("insufficient memory");
    case Z_BUF_ERROR:
      return QStringLiteral("buffer error");
    case Z_VERSION_ERROR:
      return QStringLiteral("incompatible version");
    default:
      return QStringLiteral("zlib error %1").arg(code);
  }
}

// Negative codes raise; Z_OK and Z_STREAM_END pass through, so a loop can compare the result and
// stop at the end of the stream. Z_BUF_ERROR is negative too, so a call that can make no progress
// ends in an exception, not in an endless loop.
int CCheck(int code) {
  if (code < 0) throw EZCompressionError(ZMessage(code));
  return code;
}

int DCheck(int code) {
  if (code < 0) throw EZDecompressionError(ZMessage(code));
  return code;
}

const String kInvalidOperation = QStringLiteral("Invalid ZStream operation!");

}  // namespace

struct TCustomZStream::ZState {
  z_stream z{};
};

// ---------------------------------------------------------------------------
// TCustomZStream

TCustomZStream::TCustomZStream(rtl::TStream& stream)
    : FStream(stream),
      FStreamPos(stream.Position()),
      FZStream(std::make_unique<ZState>()),
      FBuffer(std::make_unique<unsigned char[]>(kBufferSize)) {}

TCustomZStream::~TCustomZStream() = default;

void TCustomZStream::Progress() {
  if (OnProgress) OnProgress(this);
}

// ---------------------------------------------------------------------------
// TZCompressionStream

TZCompressionStream::TZCompressionStream(rtl::TStream& dest, TZCompressionLevel compressionLevel)
    : TCustomZStream(dest) {
  // If the setup below raises, this class's destructor does not run, so Finish is not called on a
  // z_stream that was never set up.
  z_stream& z = FZStream->z;
  z.next_out = FBuffer.get();
  z.avail_out = kBufferSize;
  rptDeflateInit(z, compressionLevel);
}

TZCompressionStream::~TZCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // A destructor cannot report; call Finish() to see the error.
  }
}

void TZCompressionStream::WriteBufferOut(unsigned count) {
  if (count == 0) return;
  FStream.WriteBuffer(FBuffer.get(), count);
  FStreamPos = FStream.Position();
}

void TZCompressionStream::Finish() {
  if (FFinished) return;
  // Set before any work, so the destructor does not try a failed Finish again and deflateEnd runs
  // once.
  FFinished = true;
  z_stream& z = FZStream->z;
  try {
    z.next_in = nullptr;
    z.avail_in = 0;
    if (FStream.Position() != FStreamPos) FStream.SetPosition(FStreamPos);
    // deflate returns Z_OK while output is still waiting and Z_STREAM_END once the trailer is out.
    // With 150,000 bytes to come and an empty buffer, two full blocks of 65,536 leave inside the
    // loop and the last 18,928 after it.
    while (CCheck(deflate(&z, Z_FINISH)) != Z_STREAM_END) {
      WriteBufferOut(kBufferSize - z.avail_out);
      z.next_out = FBuffer.get();
      z.avail_out = kBufferSize;
      Progress();
    }
    WriteBufferOut(kBufferSize - z.avail_out);
    z.next_out = FBuffer.get();
    z.avail_out = kBufferSize;
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
}

Int64 TZCompressionStream::Read(void*, Int64) { throw EZCompressionError(kInvalidOperation); }

Int64 TZCompressionStream::Write(const void* buffer, Int64 count) {
  if (FFinished) throw EZCompressionError(kInvalidOperation);
  if (count <= 0) return 0;
  z_stream& z = FZStream->z;
  if (FStream.Position() != FStreamPos) FStream.SetPosition(FStreamPos);
  const auto* in = static_cast<const unsigned char*>(buffer);
  Int64 left = count;
  while (left > 0) {
    // zlib counts in 32 bits; hand over at most 1 GiB at a time.
    const uInt chunk = uInt(std::min<Int64>(left, Int64(1) << 30));
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = chunk;
    while (z.avail_in > 0) {
      CCheck(deflate(&z, Z_NO_FLUSH));
      // A full buffer is emptied at once, so the next deflate call, in Finish too, finds room for
      // output; with none it would return Z_BUF_ERROR and CCheck would raise.
      if (z.avail_out == 0) {
        WriteBufferOut(kBufferSize);
        z.next_out = FBuffer.get();
        z.avail_out = kBufferSize;
        Progress();
      }
    }
    in += chunk;
    left -= chunk;
  }
  return count;
}

Int64 TZCompressionStream::Seek(Int64 offset, int origin) {
  if (offset == 0 && origin == rtl::soFromCurrent) return Int64(FZStream->z.total_in);
  throw EZCompressionError(kInvalidOperation);
}

Int64 TZCompressionStream::Size() { return Int64(FZStream->z.total_in); }

void TZCompressionStream::SetSize(Int64) { throw EZCompressionError(kInvalidOperation); }

float TZCompressionStream::CompressionRate() const {
  const z_stream& z = FZStream->z;
  // total_out includes bytes still waiting in the buffer. 1,000 bytes in and 250 out give 75; 100
  // in and 110 out give -10.
  if (z.total_in == 0) return 0;
  return float((1.0 - double(z.total_out) / double(z.total_in)) * 100.0);
}

// ---------------------------------------------------------------------------
// One-shot inflate

rtl::TBytes ZDecompress(const void* in, Int64 inSize, Int64 outEstimate, Int64 maxOutput) {
  if (inSize < 0 || inSize > Int64(0x7FFFFFFF)) throw EZDecompressionError(ZMessage(Z_BUF_ERROR));
  // The buffer grows in steps of the input size raised to a multiple of
  // 256; past 1 MiB it grows by half its size, so that a small input that
  // expands hugely does not cost quadratic copying before the limit stops it.
  const Int64 step = std::max<Int64>(256, (inSize + 255) / 256 * 256);
  Int64 size = outEstimate > 0 ? outEstimate : step;
  if (size > maxOutput) size = std::max<Int64>(1, maxOutput);
  rtl::TBytes out;
  out.resize(size);
  z_stream z{};
  z.next_in = static_cast<Bytef*>(const_cast<void*>(in));
  z.avail_in = uInt(inSize);
  DCheck(inflateInit(&z));
  try {
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(size);
    while (DCheck(inflate(&z, Z_NO_FLUSH)) != Z_STREAM_END) {
      if (z.avail_out > 0) continue;  // zlib reports Z_BUF_ERROR when stuck
      const Int64 produced = size;
      if (produced >= maxOutput)
        throw EZDecompressionError(
            QStringLiteral("Decompressed data exceeds %1 bytes").arg(maxOutput));
      // An input of 1,000 bytes has a step of 1,024. Without an estimate the buffer reaches
      // 1,048,576 in such steps and grows by one more, to 1,049,600; from there it grows by half,
      // 524,800, to 1,574,400.
      Int64 grow = produced > (Int64(1) << 20) ? std::max(step, produced / 2) : step;
      size = std::min(produced + grow, maxOutput);
      out.resize(size);
      // resize may move the data, so the pointer is taken anew and set behind the bytes already
      // produced.
      z.next_out = reinterpret_cast<Bytef*>(out.data()) + produced;
      z.avail_out = uInt(size - produced);
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  out.resize(Int64(z.total_out));
  out.squeeze();
  inflateEnd(&z);
  return out;
}

void rptDeflateInit(z_stream_s& z, TZCompressionLevel level) {
  // Indexed by TZCompressionLevel, so the order must match the enum: zcDefault, 2, picks
  // Z_DEFAULT_COMPRESSION.
  static const int kLevels[] = {Z_NO_COMPRESSION, Z_BEST_SPEED, Z_DEFAULT_COMPRESSION,
                                Z_BEST_COMPRESSION};
  CCheck(deflateInit(&z, kLevels[level]));
}

void rptDeflateStream(rtl::TStream& source, rtl::TStream& dest, TZCompressionLevel level) {
  TZCompressionStream z(dest, level);
  auto buffer = std::make_unique<char[]>(65536);
  while (true) {
    const Int64 n = source.Read(buffer.get(), 65536);
    if (n <= 0) break;
    z.WriteBuffer(buffer.get(), n);
  }
  z.Finish();
}

String rptInflateGzipResource(rtl::TStream& resource, rtl::TMemoryStream& dest, Int64 maxOutput) {
  unsigned char head[4] = {0, 0, 0, 0};
  if (resource.Read(head, 4) != 4 || head[0] != 0x1F || head[1] != 0x8B || head[2] != 8)
    throw EZDecompressionError(ZMessage(Z_DATA_ERROR));
  const unsigned char flags = head[3];
  unsigned char check[4] = {0, 0, 0, 0};
  if (resource.Read(check, 4) != 4) throw EZDecompressionError(ZMessage(Z_BUF_ERROR));
  unsigned char skip[2];
  if (resource.Read(skip, 2) != 2) throw EZDecompressionError(ZMessage(Z_BUF_ERROR));
  QByteArray name;
  if (flags & 8) {
    char c;
    while (resource.Read(&c, 1) == 1 && c != 0) name.append(c);
  }
  const Int64 start = resource.Position();
  // The last 8 bytes are gzip's own CRC and length; they are left out.
  const Int64 end = resource.Size() - 8;
  if (end < start) throw EZDecompressionError(ZMessage(Z_BUF_ERROR));
  // A zlib stream is put together around the raw deflate data: two header bytes, the data, then
  // the checksum from the time field, which inflate compares with its output. In a 100-byte
  // resource named "a.xml" the data runs from 16 to 92, so 76 bytes become 82.
  QByteArray zdata;
  zdata.reserve(2 + (end - start) + 4);
  zdata.append(char(0x78));
  zdata.append(char(0xDA));
  zdata.append(resource.ReadBytes(end - start));
  zdata.append(reinterpret_cast<const char*>(check), 4);
  const rtl::TBytes out = ZDecompress(zdata.constData(), zdata.size(), 0, maxOutput);
  dest.WriteBuffer(out.constData(), out.size());
  return String::fromLatin1(name);
}

}  // namespace rpt
