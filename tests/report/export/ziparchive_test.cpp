/*
 * Checks ZIP writing by both routes, from a list of named streams and from files on disk. Finished
 * archives are read back by Python's zipfile and by unzip, so the writer is not judged by its own
 * code. What those tools do not show, such as header fields and the offsets stored in the
 * directory, is read straight from the bytes at fixed positions. Those positions hold only while
 * names follow a 30-byte local header and the archive ends in a 22-byte record without a comment.
 */
#include "report/export/ziparchive.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"

namespace rpt {
namespace {

// Reads a little-endian number: bytes 2C 01 00 00 give 300. Each byte goes through uint8_t because
// a signed char of 0x80 or more would spread its sign over the higher bits. The caller must leave
// four bytes from `at` on.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
  return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8 | std::uint8_t(b[at + 2]) << 16 |
         std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t U16(const QByteArray& b, qsizetype at) {
  return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

using testsupport::RunTool;
using Tool = testsupport::ToolResult;

// Named streams in, an archive out, read back by Python's zipfile (which
// checks every CRC) and by unzip's own test.
class ZipFromStreams : public ::testing::Test {
 protected:
  // The list holds a bare pointer, so `streams` keeps the object alive until the save. Being held
  // by unique_ptr, the streams stay at their addresses when the vector grows.
  void Add(const QString& name, const QByteArray& bytes) {
    streams.push_back(std::make_unique<rtl::TBytesStream>(bytes));
    list.AddObject(name, streams.back().get());
  }
  // The prefix bytes move the output's position first, so the archive begins at offset `prefix`
  // instead of 0.
  QByteArray Write(qsizetype prefix = 0) {
    rtl::TBytesStream out;
    out.WriteBuffer(QByteArray(prefix, 'P').constData(), prefix);
    TrptZipArchive zip;
    zip.SaveToStreamFromList(out, list);
    return out.Bytes();
  }
  // "name method size compressed" per entry, then the contents' hex digests.
  QString PythonListing(const QString& file) {
    // testzip returns the first damaged entry's name, or None. The assert comes before the loop,
    // so a damaged archive prints no entries and the callers' checks on the listing fail.
    const char* script =
        "import sys, zipfile, hashlib\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    print(i.filename, i.compress_type, i.file_size, i.compress_size,"
        " hashlib.md5(z.read(i)).hexdigest())\n";
    return RunTool("python3", {"-c", script, file}).out;
  }

  QTemporaryDir dir;
  rtl::TStringList list;
  std::vector<std::unique_ptr<rtl::TBytesStream>> streams;
};

TEST_F(ZipFromStreams, EntriesUpTo128BytesAreStoredLargerOnesDeflated) {
  // One length on each side of the limit: 128 bytes must come back as method 0 (stored), 129 as
  // method 8 (deflated).
  const QByteArray exactly128(128, 'a'), over128(129, 'a');
  QByteArray text;
  for (int i = 0; i < 2000; ++i) text += "Pszenica;15.4;-1.0\n";
  Add("stored.txt", exactly128);
  Add("deflated.txt", over128);
  Add("empty.txt", "");
  // The backslash in the name must come back as "/", the separator ZIP uses.
  Add("content\\sheet.xml", text);
  const QByteArray zip = Write();
  const QString file = dir.filePath("entries.zip");
  testsupport::WriteAll(file, zip);

  const auto md5 = [](const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
  };
  const QString listing = PythonListing(file);
  EXPECT_TRUE(listing.contains("stored.txt 0 128 128 " + md5(exactly128))) << listing.toStdString();
  // The compressed size is left out, as it depends on the compressor.
  EXPECT_TRUE(listing.contains("deflated.txt 8 129 ")) << listing.toStdString();
  EXPECT_TRUE(listing.contains("empty.txt 0 0 0 " + md5(""))) << listing.toStdString();
  EXPECT_TRUE(listing.contains("content/sheet.xml 8 " + QString::number(text.size())))
      << listing.toStdString();
  EXPECT_TRUE(listing.contains(md5(text))) << listing.toStdString();
  const Tool unzip = RunTool("unzip", {"-t", file});
  EXPECT_EQ(unzip.exitCode, 0) << unzip.out.toStdString();

  // The empty entry's CRC is 0; local headers carry no flags and version 2.0.
  const qsizetype empty = zip.indexOf("empty.txt") - 30;
  // The name follows 30 bytes of fixed header, hence the 30 subtracted above. The first match is
  // the local header, since the central directory repeats the names only after all entries.
  // Version, flags and CRC lie at 4, 6 and 14 from there.
  EXPECT_EQ(U32(zip, empty), TrptZipLocalFileHeader::kSignature);
  EXPECT_EQ(U16(zip, empty + 4), 20);
  EXPECT_EQ(U16(zip, empty + 6), 0);
  EXPECT_EQ(U32(zip, empty + 14), 0u);
}

// Progress comes once per entry, each time after that entry's header and
// data are in the output.
TEST_F(ZipFromStreams, ProgressAfterEachEntryIsWritten) {
  Add("a.txt", QByteArray(10, 'a'));
  Add("b.txt", QByteArray(500, 'b'));
  Add("c.txt", "");
  rtl::TBytesStream out;
  TrptZipArchive zip;
  std::vector<qint64> sizes;
  zip.OnProgress = [&](TrptZipArchive* sender) {
    EXPECT_EQ(sender, &zip);
    sizes.push_back(out.Size());
  };
  zip.SaveToStreamFromList(out, list);
  const QByteArray bytes = out.Bytes();
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0], 30 + 5 + 10) << "the first entry, stored whole";
  // The deflated length is not known beforehand, so the second entry's end is taken from where the
  // third one's header starts.
  EXPECT_EQ(sizes[1], bytes.indexOf("c.txt") - 30);
  // Field 16 of the 22-byte end record holds the directory's offset. Equality shows that the last
  // progress call comes before any of the directory is written.
  EXPECT_EQ(sizes[2], qint64(U32(bytes, bytes.size() - 22 + 16)))
      << "the central directory's start";
}

TEST_F(ZipFromStreams, EmptyListWritesOnlyTheEndRecordAtTheStreamsPosition) {
  const QByteArray zip = Write(10);
  ASSERT_EQ(zip.size(), 10 + 22);
  // TrptZipCentralDirectory carries the end record's signature; a directory entry's is in
  // TrptZipFileHeader. The positions below are this record's start, 10, plus 8, 12 and 16.
  EXPECT_EQ(U32(zip, 10), TrptZipCentralDirectory::kSignature);
  EXPECT_EQ(U16(zip, 18), 0);    // entries
  EXPECT_EQ(U32(zip, 22), 0u);   // size of the central directory
  EXPECT_EQ(U32(zip, 26), 10u);  // its offset: the stream's own position
}

// Offsets are positions in the output stream, so an archive written after
// other bytes (as a self-contained stream would be) still reads back.
TEST_F(ZipFromStreams, OffsetsAreTheOutputStreamsOwnPositions) {
  Add("a.txt", QByteArray(300, 'x'));
  const QByteArray zip = Write(7);
  const qsizetype end = zip.size() - 22;
  const std::uint32_t central = U32(zip, end + 16);
  EXPECT_EQ(U32(zip, central), TrptZipFileHeader::kSignature);
  // Field 42 of a directory entry points to its local header, here right after the 7 prefix bytes.
  EXPECT_EQ(U32(zip, central + 42), 7u);
  EXPECT_EQ(U32(zip, 7), TrptZipLocalFileHeader::kSignature);
}

TEST(ZipArchive, DosDateAndTime) {
  std::uint16_t date = 0, time = 0;
  rptDosDateTime(rtl::EncodeDateTime(2021, 1, 15, 11, 16, 21, 0), date, time);
  // Years count from 1980 above four bits of month and five of day: 41 * 512 + 32 + 15 = 21039.
  EXPECT_EQ(date, (2021 - 1980) * 512 + 1 * 32 + 15);
  // Seconds are kept in steps of two, so 21 becomes 10 and the odd second is lost.
  EXPECT_EQ(time, 11 * 2048 + 16 * 32 + 10);
}

// Files collected from a folder tree lose the first file's folder and keep
// their sub-folders with "/" separators; a missing file is reported.
TEST(ZipArchive, FoldersOnDiskKeepTheirLayoutBelowTheRootFolder) {
  QTemporaryDir dir;
  const QString root = dir.filePath("export");
  ASSERT_TRUE(QDir().mkpath(root + "/Pictures"));
  testsupport::WriteAll(root + "/mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  testsupport::WriteAll(root + "/Pictures/chart.png", QByteArray(500, 'p'));

  TrptZipArchive zip;
  // The first file added sets RootFolder, which is then cut from the names of all entries, so it
  // has to come from the top folder.
  zip.AddFile(root + "/mimetype");
  EXPECT_EQ(zip.RootFolder, (root + "/").toLocal8Bit());
  zip.AddDir(root + "/Pictures");
  // A missing folder adds neither a file nor an error, which is why one error is expected below,
  // from missing.xml.
  zip.AddDir(root + "/NoSuchFolder");
  zip.AddFile(root + "/missing.xml");
  EXPECT_EQ(zip.FileCount(), 2);
  ASSERT_EQ(zip.Errors().Count(), 1);
  EXPECT_EQ(zip.Errors().Get(0), "File " + root + "/missing.xml not found!");

  const QString file = dir.filePath("export.ods");
  zip.SaveToFile(file);
  const Tool listing = RunTool("unzip", {"-Z1", file});
  // Entries keep the order of adding; OpenDocument wants mimetype first.
  EXPECT_EQ(listing.out.split('\n', Qt::SkipEmptyParts),
            QStringList({"mimetype", "Pictures/chart.png"}));
  EXPECT_EQ(RunTool("unzip", {"-t", file}).exitCode, 0);
  zip.Clear();
  EXPECT_EQ(zip.FileCount(), 0);
  EXPECT_TRUE(zip.RootFolder.isEmpty());
}

TEST(ZipArchive, ListItemWithoutAStreamIsRefused) {
  rtl::TStringList list;
  // Add, unlike AddObject, attaches no stream, so there is nothing to read for this name.
  list.Add("orphan.xml");
  rtl::TBytesStream out;
  TrptZipArchive zip;
  EXPECT_THROW(zip.SaveToStreamFromList(out, list), rtl::EArgumentException);
}

}  // namespace
}  // namespace rpt
