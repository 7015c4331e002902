#include "report/export/pdf/streamdeflater.h"

#include <zlib.h>

#include <algorithm>

#include "report/model/zstream.h"

namespace rpt {

namespace {

// A deflate state at the fastest level, set up as the compression stream
// sets up its own.
class TDeflater {
 public:
  TDeflater() { rptDeflateInit(FZ, zcFastest); }
  ~TDeflater() { deflateEnd(&FZ); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // The state as newly set up: a reset gives the same output as a new one.
  z_stream& Fresh() {
    deflateReset(&FZ);
    return FZ;
  }

 private:
  z_stream FZ{};
};

// Deflates `size` bytes at `data` with `z` into `out`, which holds the
// z.total_out bytes written so far and grows as needed; with `finish` the
// stream is ended and `out` cut to its length.
void DeflateInto(z_stream& z, rtl::RawByteString& out, const char* data, qsizetype size,
                 bool finish) {
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = 0;
  qsizetype left = size;
  while (true) {
    // zlib counts in 32 bits; hand over at most 1 GiB at a time.
    if (z.avail_in == 0) {
      if (left == 0 && !finish) break;
      const qsizetype chunk = std::min<qsizetype>(left, qsizetype(1) << 30);
      z.avail_in = uInt(chunk);
      left -= chunk;
    }
    const qsizetype done = qsizetype(z.total_out);
    if (done == out.size()) out.resize(out.size() + std::max<qsizetype>(out.size() / 2, 1024));
    z.next_out = reinterpret_cast<Bytef*>(out.data()) + done;
    z.avail_out = uInt(std::min<qsizetype>(out.size() - done, qsizetype(1) << 30));
    const int result = deflate(&z, left == 0 && finish ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK && result != Z_BUF_ERROR)
      throw EZCompressionError(QStringLiteral("zlib error %1").arg(result));
    if (!finish && left == 0 && z.avail_in == 0 && z.avail_out > 0) break;
  }
  if (finish) out.resize(qsizetype(z.total_out));
}

}  // namespace

rtl::RawByteString DeflateFastest(const char* data, qsizetype size) {
  thread_local TDeflater deflater;
  z_stream& z = deflater.Fresh();
  rtl::RawByteString out;
  out.resize(qsizetype(deflateBound(&z, uLong(size))));
  DeflateInto(z, out, data, size, true);
  return out;
}

struct TrptPieceDeflater::TState {
  TDeflater Deflater;
  z_stream* Z = &Deflater.Fresh();
  // A copy of the state at the mark, with what had been added then; the
  // output up to its total_out stays as it was, as later bytes only follow it.
  z_stream Marked{};
  bool HasMark = false;
  qsizetype MarkedAdded = 0;

  ~TState() { DropMark(); }
  void DropMark() {
    if (HasMark) deflateEnd(&Marked);
    HasMark = false;
  }
};

TrptPieceDeflater::TrptPieceDeflater() : FState(std::make_unique<TState>()) {}

TrptPieceDeflater::~TrptPieceDeflater() = default;

void TrptPieceDeflater::Add(const char* data, qsizetype size) {
  if (size <= 0) return;
  DeflateInto(*FState->Z, FOut, data, size, false);
  FAdded += size;
}

rtl::RawByteString TrptPieceDeflater::Finish() {
  DeflateInto(*FState->Z, FOut, nullptr, 0, true);
  rtl::RawByteString out = std::move(FOut);
  Reset();
  return out;
}

void TrptPieceDeflater::Mark() {
  FState->DropMark();
  const int result = deflateCopy(&FState->Marked, FState->Z);
  if (result != Z_OK) throw EZCompressionError(QStringLiteral("zlib error %1").arg(result));
  FState->HasMark = true;
  FState->MarkedAdded = FAdded;
}

void TrptPieceDeflater::BackToMark() {
  if (!FState->HasMark) return;
  deflateEnd(FState->Z);
  const int result = deflateCopy(FState->Z, &FState->Marked);
  if (result != Z_OK) throw EZCompressionError(QStringLiteral("zlib error %1").arg(result));
  FAdded = FState->MarkedAdded;
  FState->DropMark();
}

void TrptPieceDeflater::DropMark() { FState->DropMark(); }

void TrptPieceDeflater::Reset() {
  FState->DropMark();
  FState->Z = &FState->Deflater.Fresh();
  FOut = rtl::RawByteString();
  FAdded = 0;
}

}  // namespace rpt
