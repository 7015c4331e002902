// Byte streams: the abstract `TStream` and its file, memory, byte-array and
// string forms. Positions, sizes and counts are 64-bit.
#pragma once

#include <QByteArray>

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace rtl {

// Seek origins. The numbers are the ones callers pass as `Word` constants.
enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };
constexpr int soFromBeginning = 0;
constexpr int soFromCurrent = 1;
constexpr int soFromEnd = 2;

// File open modes: one access mode (or fmCreate) combined with one share mode.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

class TStream : public TObject {
  RTL_CLASS(TStream)
 public:
  TStream() = default;
  ~TStream() override;

  // Reads up to `count` bytes; returns the number read (0 at the end).
  virtual Int64 Read(void* buffer, Int64 count) = 0;
  // Writes up to `count` bytes; returns the number written.
  virtual Int64 Write(const void* buffer, Int64 count) = 0;
  // Moves the position; returns the new position. Origin is one of
  // soFromBeginning, soFromCurrent, soFromEnd (or the TSeekOrigin values).
  virtual Int64 Seek(Int64 offset, int origin) = 0;

  Int64 Position();
  void SetPosition(Int64 position);
  virtual Int64 Size();
  // Sets the size; the position is kept unless it lies past the new end.
  virtual void SetSize(Int64 newSize);

  // Read/Write that raise EReadError "Stream read error" / EWriteError
  // "Stream write error" when fewer than `count` bytes were transferred.
  void ReadBuffer(void* buffer, Int64 count);
  void WriteBuffer(const void* buffer, Int64 count);

  // Copies `count` bytes from the current position of `source`; a count of 0
  // copies the whole of `source` from its beginning. Raises EReadError when
  // `source` ends early. Returns the number of bytes copied.
  Int64 CopyFrom(TStream& source, Int64 count);

  // Reads up to `count` bytes into a byte string (shorter at the end).
  QByteArray ReadBytes(Int64 count);
  // Writes all bytes of `bytes`; returns the number written.
  Int64 WriteBytes(const QByteArray& bytes);
  // The bytes from the current position to the end.
  QByteArray ReadAll();
};

// A file on disk. The share flags are accepted and not enforced.
// Raises EFCreateError "Cannot create file \"name\". reason" or EFOpenError
// "Cannot open file \"name\". reason".
class TFileStream : public TStream {
  RTL_CLASS(TFileStream)
 public:
  TFileStream(const String& fileName, Word mode);
  ~TFileStream() override;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, int origin) override;
  void SetSize(Int64 newSize) override;

  const String& FileName() const { return FFileName; }

 protected:
  struct TOpenHandle {
    int Handle;
  };
  // Takes over a handle already open on `fileName`.
  TFileStream(const String& fileName, TOpenHandle open)
      : FFileName(fileName), FHandle(open.Handle) {}
  int Handle() const { return FHandle; }
  // Closes the handle; false (errno set) when the system reports an error.
  bool CloseHandle();

 private:
  String FFileName;
  int FHandle = -1;
};

// A stream in memory. Writing past the end grows it; SetSize keeps the
// content up to the new size and fills growth with zero bytes.
class TMemoryStream : public TStream {
  RTL_CLASS(TMemoryStream)
 public:
  TMemoryStream();
  ~TMemoryStream() override;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, int origin) override;
  Int64 Size() override { return FData.size(); }
  void SetSize(Int64 newSize) override;

  // The content; valid until the next change of size.
  char* Memory() { return FData.data(); }
  const char* Memory() const { return FData.constData(); }
  const QByteArray& Data() const { return FData; }

  void Clear();
  // Replace the content with the whole of `stream` (from its beginning) or
  // the file; the position becomes 0.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const String& fileName);
  // Write the whole content to `stream` at its position, or to a new file.
  void SaveToStream(TStream& stream);
  void SaveToFile(const String& fileName);

 protected:
  QByteArray FData;
  Int64 FPosition = 0;
};

// A memory stream over a byte array.
class TBytesStream : public TMemoryStream {
  RTL_CLASS(TBytesStream)
 public:
  explicit TBytesStream(const TBytes& bytes = TBytes());
  const TBytes& Bytes() const { return FData; }
};

// A memory stream whose bytes are text in one code page: 0 is the process
// ANSI code page, 65001 UTF-8, 1200 UTF-16LE, 1201 UTF-16BE, others as the
// code-page conversions know them.
class TStringStream : public TBytesStream {
  RTL_CLASS(TStringStream)
 public:
  explicit TStringStream(const String& text = String(), int codePage = 0);
  explicit TStringStream(const TBytes& bytes, int codePage = 0);
  // UTF-8 source text (so a literal is not taken for bytes).
  explicit TStringStream(const char* utf8Text, int codePage = 0);

  // The whole content decoded in the stream's code page.
  String DataString() const;
  // Reads up to `count` bytes from the position and decodes them.
  String ReadString(Int64 count);
  // Encodes `text` and writes it at the position.
  void WriteString(const String& text);
  int CodePage() const { return FCodePage; }

 private:
  int FCodePage;
};

}  // namespace rtl
