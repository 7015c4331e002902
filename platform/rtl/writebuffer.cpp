/*
 * Gathers small writes in FHeld and hands them to FTarget as one block when the next piece would
 * not fit. Read, SetSize and any Seek other than a position query flush first, so the target sees
 * the operations in the caller's order.
 */
#include "platform/rtl/writebuffer.h"

#include <utility>

#include "platform/rtl/published.h"

namespace rtl {

RTL_CLASS_INFO(TWriteBuffer, TStream)
void TWriteBuffer::DescribeClass(TClassBuilder<TWriteBuffer>&) {}

TWriteBuffer::TWriteBuffer(TStream& target, int capacity)
    : FTarget(target), FCapacity(capacity > 0 ? capacity : 1) {
  FHeld.reserve(FCapacity);
}

TWriteBuffer::~TWriteBuffer() = default;

Int64 TWriteBuffer::Read(void* buffer, Int64 count) {
  Flush();
  return FTarget.Read(buffer, count);
}

Int64 TWriteBuffer::Write(const void* buffer, Int64 count) {
  if (count <= 0) return 0;
  // With a capacity of 10 and 8 bytes held, a piece of 3 flushes first, while a piece of 2 fits
  // exactly and stays held.
  if (FHeld.size() + count > FCapacity) Flush();
  // A piece as large as the buffer goes straight on.
  if (count >= FCapacity) return FTarget.Write(buffer, count);
  FHeld.append(static_cast<const char*>(buffer), qsizetype(count));
  return count;
}

Int64 TWriteBuffer::Seek(Int64 offset, int origin) {
  // Asking where the end of the written bytes is moves nothing.
  if (origin == soFromCurrent && offset == 0) return FTarget.Position() + FHeld.size();
  Flush();
  return FTarget.Seek(offset, origin);
}

void TWriteBuffer::SetSize(Int64 newSize) {
  Flush();
  FTarget.SetSize(newSize);
}

void TWriteBuffer::Flush() {
  if (FHeld.isEmpty()) return;
  // FHeld is emptied before the target is written, so a write that raises does not leave these
  // bytes for a later Flush.
  const QByteArray held = std::exchange(FHeld, QByteArray());
  FHeld.reserve(FCapacity);
  FTarget.WriteBuffer(held.constData(), held.size());
}

}  // namespace rtl
