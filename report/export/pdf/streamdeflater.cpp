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

}  // namespace

rtl::RawByteString DeflateFastest(const char* data, qsizetype size) {
  thread_local TDeflater deflater;
  z_stream& z = deflater.Fresh();
  rtl::RawByteString out;
  out.resize(qsizetype(deflateBound(&z, uLong(size))));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(std::min<qsizetype>(out.size(), qsizetype(1) << 30));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  qsizetype left = size;
  while (true) {
    // zlib counts in 32 bits; hand over at most 1 GiB at a time.
    if (z.avail_in == 0) {
      const qsizetype chunk = std::min<qsizetype>(left, qsizetype(1) << 30);
      z.avail_in = uInt(chunk);
      left -= chunk;
    }
    if (z.avail_out == 0) {
      const qsizetype done = qsizetype(z.total_out);
      if (done == out.size()) out.resize(out.size() + std::max<qsizetype>(out.size() / 2, 1024));
      z.next_out = reinterpret_cast<Bytef*>(out.data()) + done;
      z.avail_out = uInt(std::min<qsizetype>(out.size() - done, qsizetype(1) << 30));
    }
    const int result = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK && result != Z_BUF_ERROR)
      throw EZCompressionError(QStringLiteral("zlib error %1").arg(result));
  }
  out.resize(qsizetype(z.total_out));
  return out;
}

}  // namespace rpt
