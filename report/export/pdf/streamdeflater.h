// Deflating of the document's stream objects. Each thread keeps one zlib
// state and resets it for every stream: setting one up takes about 270 KB
// of tables, which costs more than deflating a page's content stream.
#pragma once

#include <QtGlobal>
#include <memory>

#include "platform/rtl/ustring.h"

namespace rpt {

// `size` bytes at `data` as one complete zlib stream at the fastest level:
// the same bytes rptDeflateStream writes at zcFastest.
rtl::RawByteString DeflateFastest(const char* data, qsizetype size);

// One zlib stream at the fastest level deflated piece by piece as its bytes
// come, so that what is kept is the deflated form only: the same bytes
// DeflateFastest writes for the pieces joined. Keeps a zlib state of its
// own for its life and starts over after each Finish.
class TrptPieceDeflater {
 public:
  TrptPieceDeflater();
  ~TrptPieceDeflater();
  TrptPieceDeflater(const TrptPieceDeflater&) = delete;
  TrptPieceDeflater& operator=(const TrptPieceDeflater&) = delete;

  void Add(const char* data, qsizetype size);
  // The whole stream deflated; the deflater is empty again.
  rtl::RawByteString Finish();
  // Forgets what was added.
  void Reset();
  // The bytes added since the start.
  qsizetype AddedBytes() const { return FAdded; }
  // Keeps the state as it stands (one mark at a time): BackToMark forgets
  // what was added after it, DropMark keeps that. Reset drops it too.
  void Mark();
  void BackToMark();
  void DropMark();

 private:
  void Deflate(const char* data, qsizetype size, bool finish);

  struct TState;
  std::unique_ptr<TState> FState;
  rtl::RawByteString FOut;
  qsizetype FAdded = 0;
};

}  // namespace rpt
