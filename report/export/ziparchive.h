// A write-only, single-disk ZIP archive (format 2.0 features: stored or raw
// deflated entries, no encryption, no ZIP64, no data descriptors) written to a
// stream or a file, from files collected on disk or from named streams.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

// The fields a local header and its central directory record share, in
// the order both write them.
struct TrptZipEntryFields {
  std::uint16_t GeneralPurpose = 0;
  std::uint16_t CompressionMethod = 0;
  std::uint16_t LastModFileTime = 0;
  std::uint16_t LastModFileDate = 0;
  std::uint32_t Crc32 = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t UnCompressedSize = 0;
};

// Local file header: 30 bytes, then the name and the extra field.
class TrptZipLocalFileHeader : public TrptZipEntryFields {
 public:
  static constexpr std::uint32_t kSignature = 0x04034B50;

  std::uint32_t LocalFileHeaderSignature = kSignature;
  std::uint16_t Version = 20;

  const rtl::RawByteString& FileName() const { return FFileName; }
  // Replaces "\" by "/"; the length follows the bytes.
  void SetFileName(const rtl::RawByteString& name);
  const rtl::RawByteString& ExtraField() const { return FExtraField; }
  void SetExtraField(const rtl::RawByteString& extra) { FExtraField = extra; }
  std::uint16_t FileNameLength() const { return std::uint16_t(FFileName.size()); }
  std::uint16_t ExtraFieldLength() const { return std::uint16_t(FExtraField.size()); }

  void SaveToStream(rtl::TStream& stream) const;

 private:
  rtl::RawByteString FFileName;
  rtl::RawByteString FExtraField;
};

// Central directory file header: 46 bytes, then name, extra field and comment.
class TrptZipFileHeader : public TrptZipEntryFields {
 public:
  static constexpr std::uint32_t kSignature = 0x02014B50;

  std::uint32_t CentralFileHeaderSignature = kSignature;
  std::uint16_t VersionMadeBy = 20;
  std::uint16_t VersionNeeded = 20;
  std::uint16_t DiskNumberStart = 0;
  std::uint16_t InternalFileAttribute = 0;
  std::uint32_t ExternalFileAttribute = 0;
  std::uint32_t RelativeOffsetLocalHeader = 0;

  const rtl::RawByteString& FileName() const { return FFileName; }
  void SetFileName(const rtl::RawByteString& name);
  void SetExtraField(const rtl::RawByteString& extra) { FExtraField = extra; }
  void SetFileComment(const rtl::RawByteString& comment) { FFileComment = comment; }

  void SaveToStream(rtl::TStream& stream) const;

 private:
  rtl::RawByteString FFileName;
  rtl::RawByteString FExtraField;
  rtl::RawByteString FFileComment;
};

// End of central directory record: 22 bytes, then the comment.
class TrptZipCentralDirectory {
 public:
  static constexpr std::uint32_t kSignature = 0x06054B50;

  std::uint32_t EndOfChentralDirSignature = kSignature;
  std::uint16_t NumberOfTheDisk = 0;
  std::uint16_t NumberOfTheDiskStartCentralDir = 0;
  std::uint16_t TotalOfEntriesCentralDirOnDisk = 0;
  std::uint16_t TotalOfEntriesCentralDir = 0;
  std::uint32_t SizeOfCentralDir = 0;
  std::uint32_t OffsetStartingDiskDir = 0;

  void SetComment(const rtl::RawByteString& comment) { FComment = comment; }
  void SaveToStream(rtl::TStream& stream) const;

 private:
  rtl::RawByteString FComment;
};

class TrptZipArchive {
 public:
  TrptZipArchive();
  ~TrptZipArchive();

  // Empties the errors, the collected files, the root folder and the comment.
  void Clear();
  // Collects an existing file; a missing one adds "File <name> not found!"
  // to Errors. The first file collected sets RootFolder to its folder.
  void AddFile(const String& fileName);
  // Collects every file under an existing folder, sub-folders included.
  void AddDir(const String& dirName);

  void SaveToFile(const String& fileName);
  // One entry per collected file, in the order collected.
  void SaveToStream(rtl::TStream& stream);
  // One entry per list item: the string is the entry's path, the object its
  // source stream (read whole, from position 0). The list is left as it was.
  void SaveToStreamFromList(rtl::TStream& stream, const rtl::TStrings& fileStreams);

  int FileCount() const { return FFileList.Count(); }

  // Prefix removed from every entry name (system code page).
  rtl::RawByteString RootFolder;
  rtl::TStringList& Errors() { return FErrors; }
  rtl::RawByteString Comment;
  // Called after each entry's header and data are written.
  std::function<void(TrptZipArchive* sender)> OnProgress;

 private:
  struct Source {
    String path;
    rtl::TStream* stream;  // not owned
    double modified;       // local date and time
  };
  void WriteEntries(rtl::TStream& out, const std::vector<Source>& sources);

  rtl::TStringList FErrors;
  rtl::TStringList FFileList;
};

// MS-DOS date and time of a local date and time.
void rptDosDateTime(double dateTime, std::uint16_t& dosDate, std::uint16_t& dosTime);

}  // namespace rpt
