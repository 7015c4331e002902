/*
 * Implements byte streams over two kinds of storage: a POSIX file descriptor, and a QByteArray
 * with its own position. The base class builds position, size, whole-buffer transfers, copying and
 * byte-string helpers on the virtual Read, Write and Seek, so a new kind of stream has little else
 * to supply. File and memory streams report trouble in a transfer as a short count, and ReadBuffer
 * and WriteBuffer turn that into an exception. The byte-array and string forms reuse the memory
 * stream's storage; the string form adds a code page for converting text on the way in and out.
 */
#include "platform/rtl/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"

namespace rtl {

namespace {

String SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Grows or shrinks a byte array, raising EOutOfMemory when it cannot.
void ResizeBytes(QByteArray& data, Int64 newSize) {
  if (newSize < 0) throw EStreamError(QStringLiteral("Invalid stream size (%1)").arg(newSize));
  const qsizetype old = data.size();
  try {
    data.resize(static_cast<qsizetype>(newSize));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(QStringLiteral("Out of memory"));
  }
  // QByteArray::resize leaves added bytes uninitialised, so growth is zeroed here: going from 4 to
  // 12 bytes clears bytes 4 to 11. When the array shrinks there is nothing to fill.
  if (data.size() > old) std::memset(data.data() + old, 0, static_cast<size_t>(data.size() - old));
}

}  // namespace

// ---------------------------------------------------------------- TStream

RTL_CLASS_INFO(TStream, TObject)
void TStream::DescribeClass(TClassBuilder<TStream>& c) { c.UnitName("Classes"); }
RTL_CLASS_INFO(TFileStream, TStream)
void TFileStream::DescribeClass(TClassBuilder<TFileStream>&) {}
RTL_CLASS_INFO(TMemoryStream, TStream)
void TMemoryStream::DescribeClass(TClassBuilder<TMemoryStream>&) {}
RTL_CLASS_INFO(TBytesStream, TMemoryStream)
void TBytesStream::DescribeClass(TClassBuilder<TBytesStream>&) {}
RTL_CLASS_INFO(TStringStream, TBytesStream)
void TStringStream::DescribeClass(TClassBuilder<TStringStream>&) {}

TStream::~TStream() = default;

// A seek by 0 from the current position moves nothing and returns where the stream stands, so
// derived classes need no position getter of their own.
Int64 TStream::Position() { return Seek(0, soFromCurrent); }

void TStream::SetPosition(Int64 position) { Seek(position, soFromBeginning); }

// Finds the size by seeking to the end and back, so the stream must be able to seek. The caller
// sees the position unchanged.
Int64 TStream::Size() {
  const Int64 pos = Seek(0, soFromCurrent);
  const Int64 size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

void TStream::SetSize(Int64) {}

// A count of 0 returns without touching the stream or the buffer. When EReadError is raised, the
// position may already have moved over the part that was read.
void TStream::ReadBuffer(void* buffer, Int64 count) {
  if (count != 0 && Read(buffer, count) != count)
    throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* buffer, Int64 count) {
  if (count != 0 && Write(buffer, count) != count) {
    throw EWriteError(QStringLiteral("Stream write error"));
  }
}

Int64 TStream::CopyFrom(TStream& source, Int64 count) {
  // The size replaces the count here, so the loop below works the same way for a whole copy and a
  // partial one. An empty source leaves it at 0 and nothing is written.
  if (count <= 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // Limits the buffer however large the copy is: 150000 bytes travel as 61440, 61440 and 27120.
  constexpr Int64 kChunk = 61440;
  QByteArray buffer(static_cast<qsizetype>(std::min(count, kChunk)), Qt::Uninitialized);
  Int64 left = count;
  while (left > 0) {
    const Int64 n = std::min(left, kChunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.constData(), n);
    left -= n;
  }
  return count;
}

QByteArray TStream::ReadBytes(Int64 count) {
  if (count <= 0) return QByteArray();
  // Never allocate more than what is left, so a wild count cannot exhaust memory.
  const Int64 left = Size() - Position();
  // A position past the end makes `left` negative, which is taken as 0. In a stream of 10 bytes at
  // position 7, a count of 100 becomes 3.
  count = std::min(count, std::max<Int64>(left, 0));
  QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
  const Int64 n = count > 0 ? Read(bytes.data(), count) : 0;
  // The array was allocated without being filled, so the tail that a short read did not reach must
  // be cut off before it is returned.
  bytes.truncate(static_cast<qsizetype>(std::max<Int64>(n, 0)));
  return bytes;
}

Int64 TStream::WriteBytes(const QByteArray& bytes) {
  if (bytes.isEmpty()) return 0;
  return Write(bytes.constData(), bytes.size());
}

QByteArray TStream::ReadAll() { return ReadBytes(Size() - Position()); }

// ---------------------------------------------------------------- TFileStream

TFileStream::TFileStream(const String& fileName, Word mode) : FFileName(fileName) {
  const QByteArray path = QFile::encodeName(fileName);
  // The whole fmCreate pattern must be present, so it can still be combined with share flags,
  // which lie in lower bits.
  const bool create = (mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // The low two bits hold the access mode and the share flags start at 0x10, so the mask drops
    // them. The value 3 is no mode and raises EFOpenError.
    switch (mode & 3) {
      case fmOpenRead:
        flags |= O_RDONLY;
        break;
      case fmOpenWrite:
        flags |= O_WRONLY;
        break;
      case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
      default:
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, SystemErrorText(EINVAL)));
    }
  }
  int error = 0;
  if (path.isEmpty()) {
    error = ENOENT;
  } else {
    do {
      FHandle = ::open(path.constData(), flags, 0666);
    } while (FHandle < 0 && errno == EINTR);
    if (FHandle < 0) {
      error = errno;
    } else {
      // Opening a directory for reading succeeds on POSIX systems, so it is turned down here. The
      // handle is closed by hand because the destructor does not run when a constructor throws.
      struct stat info {};
      if (::fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        error = EISDIR;
      }
    }
  }
  if (error != 0) {
    if (create) {
      throw EFCreateError(
          QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, SystemErrorText(error)));
    }
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, SystemErrorText(error)));
  }
}

TFileStream::~TFileStream() { CloseHandle(); }

// Forgets the handle before closing it, so a second call, or the destructor afterwards, returns
// true without closing a number the system may have given to another file.
bool TFileStream::CloseHandle() {
  if (FHandle < 0) return true;
  const int handle = FHandle;
  FHandle = -1;
  return ::close(handle) == 0;
}

// Repeats because one read may deliver less than asked: 10 bytes can arrive as 4 and then 6. An
// interrupted call is retried; end of file or another error stops the loop, and the bytes gathered
// so far are the result.
Int64 TFileStream::Read(void* buffer, Int64 count) {
  Int64 done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(FHandle, out + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

// Continues after partial writes as Read does after partial reads. An error, such as a full disk,
// shows as a result below `count`.
Int64 TFileStream::Write(const void* buffer, Int64 count) {
  Int64 done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(FHandle, in + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Seek(Int64 offset, int origin) {
  int whence = SEEK_SET;
  switch (origin) {
    case soFromBeginning:
      whence = SEEK_SET;
      break;
    case soFromCurrent:
      whence = SEEK_CUR;
      break;
    case soFromEnd:
      whence = SEEK_END;
      break;
    default:
      throw EStreamError(QStringLiteral("Invalid seek origin (%1)").arg(origin));
  }
  const off_t result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  if (result < 0) {
    throw EStreamError(
        QStringLiteral("Cannot seek in file \"%1\". %2").arg(FFileName, SystemErrorText(errno)));
  }
  return result;
}

void TFileStream::SetSize(Int64 newSize) {
  if (newSize < 0) throw EStreamError(QStringLiteral("Invalid stream size (%1)").arg(newSize));
  // ftruncate does not move the file offset, so the position is noted first and pulled back below
  // if it would lie past the new end.
  const Int64 pos = Position();
  if (::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0) {
    throw EWriteError(QStringLiteral("Cannot change the size of file \"%1\". %2")
                          .arg(FFileName, SystemErrorText(errno)));
  }
  if (pos > newSize) Seek(newSize, soFromBeginning);
}

// ---------------------------------------------------------------- TMemoryStream

TMemoryStream::TMemoryStream() = default;
TMemoryStream::~TMemoryStream() = default;

Int64 TMemoryStream::Read(void* buffer, Int64 count) {
  if (count <= 0 || FPosition >= FData.size()) return 0;
  const Int64 n = std::min<Int64>(count, FData.size() - FPosition);
  std::memcpy(buffer, FData.constData() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Int64 TMemoryStream::Write(const void* buffer, Int64 count) {
  if (count <= 0) return 0;
  // The position may lie past the end after a Seek. With 4 bytes of content and position 10,
  // writing 2 bytes grows the array to 12, and ResizeBytes leaves bytes 4 to 9 zero.
  const Int64 end = FPosition + count;
  if (end > FData.size()) ResizeBytes(FData, end);
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

Int64 TMemoryStream::Seek(Int64 offset, int origin) {
  Int64 base = 0;
  switch (origin) {
    case soFromBeginning:
      base = 0;
      break;
    case soFromCurrent:
      base = FPosition;
      break;
    case soFromEnd:
      base = FData.size();
      break;
    default:
      throw EStreamError(QStringLiteral("Invalid seek origin (%1)").arg(origin));
  }
  const Int64 target = base + offset;
  // Positions past the end are accepted: Read then returns 0, and Write fills the gap.
  if (target < 0) throw EStreamError(QStringLiteral("Invalid stream position (%1)").arg(target));
  FPosition = target;
  return FPosition;
}

void TMemoryStream::SetSize(Int64 newSize) {
  // Runs first, because it raises on a negative or unaffordable size, and the position must not
  // change then.
  ResizeBytes(FData, newSize);
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  const Int64 size = stream.Size();
  // The bytes are gathered in a local array, so a failed read leaves the old content and position
  // as they were.
  QByteArray data;
  ResizeBytes(data, size);
  if (size > 0) stream.ReadBuffer(data.data(), size);
  FData = std::move(data);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) {
  if (!FData.isEmpty()) stream.WriteBuffer(FData.constData(), FData.size());
}

void TMemoryStream::SaveToFile(const String& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------- TBytesStream

TBytesStream::TBytesStream(const TBytes& bytes) { FData = bytes; }

// ---------------------------------------------------------------- TStringStream

TStringStream::TStringStream(const String& text, int codePage)
    : TBytesStream(StringToBytes(text, codePage)), FCodePage(codePage) {}

TStringStream::TStringStream(const TBytes& bytes, int codePage)
    : TBytesStream(bytes), FCodePage(codePage) {}

TStringStream::TStringStream(const char* utf8Text, int codePage)
    : TStringStream(QString::fromUtf8(utf8Text), codePage) {}

String TStringStream::DataString() const { return BytesToString(FData, FCodePage); }

// `count` is in bytes, not characters, so it should end on a character border; "é" takes two bytes
// in UTF-8.
String TStringStream::ReadString(Int64 count) { return BytesToString(ReadBytes(count), FCodePage); }

// A new stream stands at position 0, so writing overwrites its initial text: "abc" followed by
// WriteString("X") gives "Xbc" in UTF-8. Seek to the end first to append.
void TStringStream::WriteString(const String& text) { WriteBytes(StringToBytes(text, FCodePage)); }

}  // namespace rtl
