// A stream that gathers small writes and passes them on to another stream
// in large blocks: a writer that puts out many short pieces (a line, a
// number) then costs one system call per block instead of one per piece.
//
// Its position is the target's position plus what is held; reading,
// seeking elsewhere or changing the size first passes on what is held.
// Flush passes it on explicitly and raises the target's write error; the
// destructor drops what was not flushed (a writer that failed part way
// discards its file anyway), so an owner flushes at the end of its work.
#pragma once

#include <QByteArray>

#include "platform/rtl/streams.h"

namespace rtl {

class TWriteBuffer : public TStream {
  RTL_CLASS(TWriteBuffer)
 public:
  // `target` must outlive the buffer; `capacity` bytes are held at most.
  explicit TWriteBuffer(TStream& target, int capacity = 64 * 1024);
  ~TWriteBuffer() override;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, int origin) override;
  void SetSize(Int64 newSize) override;

  // Writes what is held to the target; raises EWriteError when the target
  // takes less.
  void Flush();
  // Forgets what is held without writing it.
  void Drop() { FHeld.clear(); }
  Int64 Held() const { return FHeld.size(); }

 private:
  TStream& FTarget;
  QByteArray FHeld;
  int FCapacity;
};

}  // namespace rtl
