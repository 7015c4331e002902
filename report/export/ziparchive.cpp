/*
 * Builds a ZIP archive in one pass over a list of sources, either files collected by AddFile and
 * AddDir or streams handed in by the caller. Both save routes reduce their input to Source items
 * and meet in WriteEntries, which writes a local header and data per item, then the central
 * directory, then the end record. Each record is assembled in a LittleEndianWriter and sent out in
 * one write. RootFolder is shared state: collecting files may set it, and WriteEntries cuts it
 * from the entry names.
 */
#include "report/export/ziparchive.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "platform/rtl/codepage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "report/model/utils.h"
#include "report/model/zstream.h"

namespace rpt {

namespace {

// Sources of this size or smaller are stored; larger ones are deflated.
constexpr rtl::Int64 kLargestStoredEntry = 128;

// Collects a record's bytes low byte first, whatever the host's byte order. The signature
// 0x04034B50 goes out as 50 4B 03 04, because U32 sends the low half before the high half.
class LittleEndianWriter {
 public:
  void U16(std::uint16_t v) {
    FBytes.append(char(v & 0xFF));
    FBytes.append(char(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(std::uint16_t(v & 0xFFFF));
    U16(std::uint16_t(v >> 16));
  }
  void Bytes(const rtl::RawByteString& b) { FBytes.append(b); }
  // Writes the 20 bytes both header kinds have in common. The order is fixed by the ZIP format, so
  // a change here alters both records at once.
  void Entry(const TrptZipEntryFields& e) {
    U16(e.GeneralPurpose);
    U16(e.CompressionMethod);
    U16(e.LastModFileTime);
    U16(e.LastModFileDate);
    U32(e.Crc32);
    U32(e.CompressedSize);
    U32(e.UnCompressedSize);
  }
  void WriteTo(rtl::TStream& stream) const {
    stream.WriteBuffer(FBytes.constData(), FBytes.size());
  }

 private:
  rtl::RawByteString FBytes;
};

// The parameter is a copy, so the caller's name stays as it was: "sub\a.txt" comes back as
// "sub/a.txt", the separator ZIP names use.
rtl::RawByteString Slashed(rtl::RawByteString name) { return name.replace('\\', '/'); }

}  // namespace

void TrptZipLocalFileHeader::SetFileName(const rtl::RawByteString& name) {
  FFileName = Slashed(name);
}

// The fixed part is 4 + 2 + 20 + 2 + 2 = 30 bytes. Both lengths must precede the name and extra
// field, since a reader has no other way to find where they end.
void TrptZipLocalFileHeader::SaveToStream(rtl::TStream& stream) const {
  LittleEndianWriter w;
  w.U32(LocalFileHeaderSignature);
  w.U16(Version);
  w.Entry(*this);
  w.U16(FileNameLength());
  w.U16(ExtraFieldLength());
  w.Bytes(FFileName);
  w.Bytes(FExtraField);
  w.WriteTo(stream);
}

void TrptZipFileHeader::SetFileName(const rtl::RawByteString& name) { FFileName = Slashed(name); }

// The fixed part is 4 + 2 + 2 + 20 + 5 * 2 + 2 * 4 = 46 bytes, and the three variable parts follow
// in the same order as their lengths.
void TrptZipFileHeader::SaveToStream(rtl::TStream& stream) const {
  LittleEndianWriter w;
  w.U32(CentralFileHeaderSignature);
  w.U16(VersionMadeBy);
  w.U16(VersionNeeded);
  w.Entry(*this);
  w.U16(std::uint16_t(FFileName.size()));
  w.U16(std::uint16_t(FExtraField.size()));
  w.U16(std::uint16_t(FFileComment.size()));
  w.U16(DiskNumberStart);
  w.U16(InternalFileAttribute);
  w.U32(ExternalFileAttribute);
  w.U32(RelativeOffsetLocalHeader);
  w.Bytes(FFileName);
  w.Bytes(FExtraField);
  w.Bytes(FFileComment);
  w.WriteTo(stream);
}

void TrptZipCentralDirectory::SaveToStream(rtl::TStream& stream) const {
  LittleEndianWriter w;
  w.U32(EndOfChentralDirSignature);
  w.U16(NumberOfTheDisk);
  w.U16(NumberOfTheDiskStartCentralDir);
  w.U16(TotalOfEntriesCentralDirOnDisk);
  w.U16(TotalOfEntriesCentralDir);
  w.U32(SizeOfCentralDir);
  w.U32(OffsetStartingDiskDir);
  w.U16(std::uint16_t(FComment.size()));
  w.Bytes(FComment);
  w.WriteTo(stream);
}

void rptDosDateTime(double dateTime, std::uint16_t& dosDate, std::uint16_t& dosTime) {
  rtl::Word year, month, day, hour, min, sec, msec;
  rtl::DecodeDateTime(dateTime, year, month, day, hour, min, sec, msec);
  // Packs the year since 1980, month and day into 7, 4 and 5 bits: 15 March 2024 gives 44 * 512 +
  // 3 * 32 + 15 = 22639.
  dosDate = std::uint16_t((year - 1980) * 512 + month * 32 + day);
  // Seconds are kept in steps of two to fit 5 bits: 14:30:45 gives 28672 + 960 + 22 = 29654 and
  // reads back as 14:30:44.
  dosTime = std::uint16_t(hour * 2048 + min * 32 + sec / 2);
}

TrptZipArchive::TrptZipArchive() { Clear(); }
TrptZipArchive::~TrptZipArchive() = default;

void TrptZipArchive::Clear() {
  FErrors.Clear();
  FFileList.Clear();
  RootFolder.clear();
  Comment.clear();
}

void TrptZipArchive::AddFile(const String& fileName) {
  // A folder's name fails this test too and is reported as not found. The error is recorded, not
  // thrown, so collecting can go on.
  if (!QFileInfo(fileName).isFile()) {
    FErrors.Add("File " + fileName + " not found!");
    return;
  }
  FFileList.Add(fileName);
  if (RootFolder.isEmpty()) {
    // Cuts after the last separator of any kind: "C:\data\a.txt" has its last one at 7 and gives
    // "C:\data\". A bare name leaves end at -1 and RootFolder empty, so a later file can still set
    // it.
    qsizetype end = -1;
    for (QChar separator : {QChar('/'), QChar('\\'), QChar(':')})
      end = std::max(end, fileName.lastIndexOf(separator));
    RootFolder = rtl::StringToAnsi(fileName.left(end + 1));
  }
}

void TrptZipArchive::AddDir(const String& dirName) {
  const QDir dir(dirName);
  if (!dir.exists()) return;
  // Files sort ahead of sub-folders, so a file directly in this folder is collected before deeper
  // ones and is the one that sets RootFolder if it is still empty.
  const QFileInfoList entries = dir.entryInfoList(
      QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir())
      AddDir(entry.filePath());
    else
      AddFile(entry.filePath());
  }
}

void TrptZipArchive::SaveToFile(const String& fileName) {
  rtl::TFileStream out(fileName, rtl::fmCreate);
  SaveToStream(out);
}

void TrptZipArchive::SaveToStream(rtl::TStream& stream) {
  // Owns the open streams until WriteEntries returns; Source holds bare pointers. Growing the
  // vector moves the owners, not the streams, so those pointers stay valid.
  std::vector<std::unique_ptr<rtl::TFileStream>> files;
  std::vector<Source> sources;
  for (int i = 0; i < FFileList.Count(); ++i) {
    const String path = FFileList.Get(i);
    files.push_back(
        std::make_unique<rtl::TFileStream>(path, rtl::fmOpenRead | rtl::fmShareDenyWrite));
    const QDateTime modified = QFileInfo(path).lastModified().toLocalTime();
    sources.push_back({path, files.back().get(), rtl::QDateTimeToDateTime(modified)});
  }
  WriteEntries(stream, sources);
}

void TrptZipArchive::SaveToStreamFromList(rtl::TStream& stream, const rtl::TStrings& fileStreams) {
  std::vector<Source> sources;
  sources.reserve(size_t(fileStreams.Count()));
  // Streams carry no modification time, so all entries of the archive share this one.
  const double now = rtl::Now();
  // An object that is not a stream becomes null in the cast, and WriteEntries then throws when it
  // reaches that item.
  for (int i = 0; i < fileStreams.Count(); ++i)
    sources.push_back(
        {fileStreams.Get(i), dynamic_cast<rtl::TStream*>(fileStreams.GetObject(i)), now});
  WriteEntries(stream, sources);
}

void TrptZipArchive::WriteEntries(rtl::TStream& out, const std::vector<Source>& sources) {
  std::vector<std::pair<TrptZipLocalFileHeader, std::uint32_t>> written;
  written.reserve(sources.size());
  for (const Source& source : sources) {
    TrptZipLocalFileHeader header;
    rtl::RawByteString name = rtl::StringToAnsi(source.path);
    // The root is matched before SetFileName changes the slashes, because RootFolder still has the
    // separators of the original path.
    if (!RootFolder.isEmpty()) {
      const qsizetype at = name.indexOf(RootFolder);
      if (at >= 0) name.remove(at, RootFolder.size());
    }
    header.SetFileName(name);

    // The data is prepared in memory first: the header precedes it in the output and must already
    // hold its size and CRC.
    rtl::TMemoryStream data;
    rtl::TStream* in = source.stream;
    if (!in) throw rtl::EArgumentException("ZIP entry " + source.path + " has no source stream");
    const rtl::Int64 size = in->Size();
    in->Seek(0, rtl::soFromBeginning);
    if (size <= kLargestStoredEntry) {
      if (size > 0) data.CopyFrom(*in, size);
      header.CompressionMethod = 0;
    } else {
      // A zlib stream less its 2-byte header and 4-byte checksum is raw deflate.
      rtl::TMemoryStream zlib;
      rptDeflateStream(*in, zlib, zcDefault);
      zlib.Seek(2, rtl::soFromBeginning);
      // Of a 100-byte zlib stream, the 94 bytes from position 2 are copied.
      data.CopyFrom(zlib, zlib.Size() - 6);
      header.CompressionMethod = 8;
    }
    header.CompressedSize = std::uint32_t(data.Size());
    header.UnCompressedSize = std::uint32_t(size);
    header.Crc32 = rptCalcStreamCRC32(*in);
    rptDosDateTime(source.modified, header.LastModFileDate, header.LastModFileTime);

    // Must be read before the header is written, as the central directory points to the header's
    // first byte.
    const auto offset = std::uint32_t(out.Position());
    header.SaveToStream(out);
    data.Seek(0, rtl::soFromBeginning);
    if (data.Size() > 0) out.CopyFrom(data, data.Size());
    written.emplace_back(std::move(header), offset);
    if (OnProgress) OnProgress(this);
  }

  const rtl::Int64 start = out.Position();
  for (const auto& [local, offset] : written) {
    TrptZipFileHeader central;
    // Copies just the shared base fields, so both records of an entry agree on sizes, CRC, method
    // and time.
    static_cast<TrptZipEntryFields&>(central) = local;
    central.RelativeOffsetLocalHeader = offset;
    central.SetFileName(local.FileName());
    central.SaveToStream(out);
  }
  TrptZipCentralDirectory end;
  end.TotalOfEntriesCentralDirOnDisk = std::uint16_t(written.size());
  end.TotalOfEntriesCentralDir = std::uint16_t(written.size());
  // Measured before the end record is written, so it covers the central headers alone: two entries
  // with 5-byte names give 2 * (46 + 5) = 102.
  end.SizeOfCentralDir = std::uint32_t(out.Position() - start);
  end.OffsetStartingDiskDir = std::uint32_t(start);
  end.SaveToStream(out);
}

}  // namespace rpt
