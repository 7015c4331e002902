/*
 * Stores pictures one after another in segment streams, held in memory or in temporary files, and
 * reads them back by an index counted from 1. AddItem chooses the segment and records where a
 * picture starts; its length is not stored but follows from the next start or the segment's end.
 * For reading, OpenPicture limits the segment to the picture's end. That limit has to be lifted
 * before lengths are computed or pictures added, since both rely on the segment's real size.
 */
#include "report/model/picturecache.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "report/model/utils.h"
#include "report/model/xmldocument.h"

namespace rpt {

// ---------------------------------------------------------------- item list

TrptCacheItem& TrptCacheList::Add() { return FItems.emplace_back(); }

const TrptCacheItem& TrptCacheList::Get(int index) const {
  // Counts from 0, unlike the image indexes. On an empty list, Count() - 1 gives -1 and is refused
  // here.
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[size_t(index)];
}

// ---------------------------------------------------------- segment streams

namespace {

// The bytes a read may take before the end limit.
Int64 LimitCount(Int64 position, Int64 limit, Int64 count) {
  // With limit 100 and position 90, a request for 50 bytes becomes 10. At position 120 the
  // difference is negative and the clamp gives 0.
  return std::clamp<Int64>(limit - position, 0, count);
}

}  // namespace

RTL_CLASS_INFO(TrptMemoryStream, rtl::TMemoryStream)
void TrptMemoryStream::DescribeClass(rtl::TClassBuilder<TrptMemoryStream>&) {}

Int64 TrptMemoryStream::Read(void* buffer, Int64 count) {
  // FSz is an end position within the whole segment, not a length.
  if (FSzSet) count = LimitCount(FPosition, FSz, count);
  return rtl::TMemoryStream::Read(buffer, count);
}

Int64 TrptMemoryStream::Seek(Int64 offset, int origin) {
  // Answers the usual question for the stream's end with the limit and leaves the position alone;
  // other seeks address the whole segment.
  if (FSzSet && offset == 0 && origin == rtl::soFromEnd) return FSz;
  return rtl::TMemoryStream::Seek(offset, origin);
}

Int64 TrptMemoryStream::Size() { return FSzSet ? FSz : rtl::TMemoryStream::Size(); }

RTL_CLASS_INFO(TrptFileStream, rtl::TFileStream)
void TrptFileStream::DescribeClass(rtl::TClassBuilder<TrptFileStream>&) {}

TrptFileStream::TrptFileStream(const String& fileName, rtl::Word mode)
    : rtl::TFileStream(fileName, mode) {}

Int64 TrptFileStream::Read(void* buffer, Int64 count) {
  if (FSzSet) count = LimitCount(rtl::TFileStream::Seek(0, rtl::soFromCurrent), FSz, count);
  return rtl::TFileStream::Read(buffer, count);
}

Int64 TrptFileStream::Seek(Int64 offset, int origin) {
  if (FSzSet && offset == 0 && origin == rtl::soFromEnd) return FSz;
  return rtl::TFileStream::Seek(offset, origin);
}

Int64 TrptFileStream::Size() {
  if (FSzSet) return FSz;
  // Measures by seeking to the end, then restores the position so that asking for the size does
  // not disturb a read. The qualified calls bypass the limit.
  const Int64 pos = rtl::TFileStream::Seek(0, rtl::soFromCurrent);
  const Int64 size = rtl::TFileStream::Seek(0, rtl::soFromEnd);
  rtl::TFileStream::Seek(pos, rtl::soFromBeginning);
  return size;
}

// ------------------------------------------------------------ picture cache

TrptPictureCache::TrptPictureCache() = default;

TrptPictureCache::~TrptPictureCache() { Clear(); }

void TrptPictureCache::SetTempDir(const String& value) {
  if (FSegments.empty()) FTempDir = value;
}

void TrptPictureCache::SetUseFileCache(bool value) {
  // Like the folder, the mode is fixed while segments exist, and a change is silently ignored.
  // Clear uses this flag to decide whether there are files to delete, so it must match the way the
  // segments were made.
  if (FSegments.empty()) FUseFileCache = value;
}

void TrptPictureCache::SetLimit(rtl::TStream* stream, bool set, Int64 size) {
  if (auto* m = dynamic_cast<TrptMemoryStream*>(stream)) {
    m->FSzSet = set;
    m->FSz = size;
  } else if (auto* f = dynamic_cast<TrptFileStream*>(stream)) {
    f->FSzSet = set;
    f->FSz = size;
  }
}

void TrptPictureCache::NewSegment() {
  if (!FUseFileCache) {
    FSegments.push_back(std::make_unique<TrptMemoryStream>());
    return;
  }
  String folder = FTempDir.isEmpty() ? rptGetTempDir() : FTempDir;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  QByteArray pattern = QFile::encodeName(folder + QLatin1String("rpPicXXXXXX"));
  // mkstemp creates the file and writes the unique name into the buffer, so the name can be read
  // from it only afterwards.
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
    throw rtl::EFCreateError(
        QStringLiteral("Cannot create a temporary file in \"%1\".").arg(folder));
  ::close(fd);
  const String name = QFile::decodeName(pattern);
  try {
    FSegments.push_back(std::make_unique<TrptFileStream>(name, rtl::fmOpenReadWrite));
  } catch (...) {
    // The file already exists but is not yet in FTempFiles, so Clear would not remove it.
    QFile::remove(name);
    throw;
  }
  // Entry i names the file of segment i; Clear relies on the two lists running in step.
  FTempFiles.push_back(name);
}

rtl::TStream& TrptPictureCache::AddItem() {
  // The size is checked before a picture is added, so a picture is never split and a segment may
  // exceed the maximum by its last one. With a maximum of 100, a segment of 100 bytes still takes
  // another picture; one of 101 does not.
  if (FSegments.empty() || FSegments.back()->Size() > FMaxSegmentSize) NewSegment();
  rtl::TStream& segment = *FSegments.back();
  const Int64 offset = segment.Size();
  TrptCacheItem& item = FItems.Add();
  item.Segment = std::int32_t(FSegments.size() - 1);
  item.Offset = std::int32_t(offset);
  // An earlier read may have left the position in the middle of the segment.
  segment.SetPosition(offset);
  return segment;
}

void TrptPictureCache::DropLastItem() {
  // A copy, because DeleteLast removes the entry while its segment and offset are still needed.
  const TrptCacheItem item = FItems.Get(Count() - 1);
  FItems.DeleteLast();
  try {
    FSegments[size_t(item.Segment)]->SetSize(item.Offset);
  } catch (const rtl::Exception&) {
    // The bytes past the last item are never read; a segment that cannot be
    // cut only keeps them as waste.
  }
}

Int64 TrptPictureCache::ItemLength(int index) {
  const TrptCacheItem& item = FItems.Get(index);
  Int64 end;
  // With starts at 0 and 300 in a segment of 450 bytes, the lengths are 300 and 150. The last
  // picture of a segment ends where the segment does.
  if (index + 1 < Count() && FItems.Get(index + 1).Segment == item.Segment)
    end = FItems.Get(index + 1).Offset;
  else
    end = FSegments[size_t(item.Segment)]->Size();
  return std::max<Int64>(end - item.Offset, 0);
}

rtl::TStream* TrptPictureCache::OpenPicture(int imageIndex) {
  if (imageIndex < 1 || imageIndex > Count() || FSegments.empty()) return nullptr;
  const TrptCacheItem& item = FItems.Get(imageIndex - 1);
  rtl::TStream* segment = FSegments[size_t(item.Segment)].get();
  // Computed before the limit is set, because Size() returns the limit from then on.
  const Int64 length = ItemLength(imageIndex - 1);
  segment->SetPosition(item.Offset);
  SetLimit(segment, true, item.Offset + length);
  return segment;
}

void TrptPictureCache::AddGraphic(const gfx::TGraphic& graphic, int& imageIndex) {
  rtl::TStream& segment = AddItem();
  try {
    graphic.SaveToStream(segment);
  } catch (...) {
    DropLastItem();
    throw;
  }
  // Set only after the picture is stored; when saving throws, the caller's index stays unchanged.
  imageIndex = Count();
}

void TrptPictureCache::AddPicture(const gfx::TGraphic* aGraphic, int& imageIndex) {
  // Nothing is stored for a missing graphic or one with both sides zero, and imageIndex keeps its
  // value.
  if (!aGraphic || (aGraphic->Width() == 0 && aGraphic->Height() == 0)) return;
  AddGraphic(*aGraphic, imageIndex);
}

void TrptPictureCache::GetPicture(gfx::TGraphic* aGraphic, int imageIndex) {
  if (!aGraphic) return;
  rtl::TStream* stream = OpenPicture(imageIndex);
  // An index outside 1 to Count() leaves the graphic as it was.
  if (!stream) return;
  LimitGuard guard(stream);
  aGraphic->LoadFromStream(*stream);
}

void TrptPictureCache::Clear() {
  for (size_t i = 0; i < FSegments.size(); ++i) {
    // The stream is closed before its file is removed.
    FSegments[i].reset();
    if (FUseFileCache && i < FTempFiles.size()) QFile::remove(FTempFiles[i]);
  }
  FSegments.clear();
  FTempFiles.clear();
  FItems.Clear();
}

// ---------------------------------------------------------------- XML form

namespace {

int HexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Pairs of hex digits as bytes; an odd last digit is ignored and a
// character that is no hex digit leaves the rest zero.
QByteArray HexToBytes(const String& text) {
  // "4A6" gives the single byte 4A; "4AG1" gives 4A and 00.
  QByteArray bytes(text.size() / 2, '\0');
  const QChar* in = text.constData();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigit(in[2 * i].unicode());
    const int lo = HexDigit(in[2 * i + 1].unicode());
    if (hi < 0 || lo < 0) break;
    bytes[i] = char(hi << 4 | lo);
  }
  return bytes;
}

String StreamAttribute(const QByteArray& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  // The 9 extra characters are the 8 of the opening text and the closing quote; two bytes make 13
  // in all.
  String text(bytes.size() * 2 + 9, Qt::Uninitialized);
  QChar* out = text.data();
  for (const char* c = "stream=\""; *c; ++c) *out++ = QLatin1Char(*c);
  for (const char b : bytes) {
    // char may be signed, and a negative value would give a wrong table index after the shift.
    const auto v = static_cast<unsigned char>(b);
    *out++ = QLatin1Char(kDigits[v >> 4]);
    *out++ = QLatin1Char(kDigits[v & 0x0F]);
  }
  *out = QLatin1Char('"');
  return text;
}

}  // namespace

void TrptPictureCache::SaveToXML(TrptXMLItem* item) {
  if (!item) return;
  item->Clear();
  for (const auto& segment : FSegments) segment->SetPosition(0);
  for (int i = 0; i < Count(); ++i) {
    const TrptCacheItem& entry = FItems.Get(i);
    rtl::TStream& segment = *FSegments[size_t(entry.Segment)];
    const Int64 length = ItemLength(i);
    segment.SetPosition(entry.Offset);
    const QByteArray bytes = segment.ReadBytes(length);
    // Items are written in index order, which is all that keeps the image indexes through a save
    // and load.
    item->Add(QStringLiteral("item"))->SetText(StreamAttribute(bytes));
  }
}

void TrptPictureCache::LoadFromXML(TrptXMLItem* item) {
  // Comes before the null check, so a null item leaves an empty cache.
  Clear();
  if (!item) return;
  for (int i = 0; i < item->Count(); ++i) {
    const QByteArray bytes = HexToBytes(item->Items(i)->GetProp(QStringLiteral("stream")));
    // Called even when there are no bytes, so item i becomes image i + 1 and later pictures keep
    // their numbers.
    rtl::TStream& segment = AddItem();
    segment.WriteBuffer(bytes.constData(), bytes.size());
  }
}

}  // namespace rpt
