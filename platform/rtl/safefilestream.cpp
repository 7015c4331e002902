/*
 * Writes content to a partial file in the target's folder and moves it into place on Commit.
 * CreatePartial prefers an unnamed file and falls back to a hidden named one; an empty FHiddenName
 * tells the later steps that there is no name to rename or unlink yet. Write appends through the
 * handle, and Commit syncs, then links or renames. Failures after construction go through Fail,
 * which discards the partial file before raising. FCommitted and FDiscarded are the two end
 * states, and neither is left again.
 */
#include "platform/rtl/safefilestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/leftoverfiles.h"
#include "platform/rtl/published.h"

namespace rtl {

namespace {

const QLatin1String kPartialMark(".partial-");

String RandomSuffix() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  String suffix;
  // The array's size counts its closing NUL, and bounded() excludes its upper limit, so the index
  // covers just the 62 letters and digits.
  for (int i = 0; i < 6; ++i)
    suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
  return suffix;
}

std::atomic<bool> gUnnamedFiles{true};

// The hidden partial name's start for `fileName`, and its end: the writing
// process and six random letters or digits.
String PartialStem(const QFileInfo& target) {
  // For "/a/x.pdf" this gives "/a/.x.pdf.partial-"; staying in the target's folder keeps both
  // names on one file system, which linkat and rename need.
  return target.path() + QLatin1Char('/') + QLatin1Char('.') + target.fileName() + kPartialMark;
}
String PartialTail() { return QString::number(::getpid()) + QLatin1Char('-') + RandomSuffix(); }

QByteArray EncodedFileName(const String& name) { return QFile::encodeName(name); }

String CreateMessage(const String& fileName, int error) {
  return QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, FileErrorReason(error));
}

String WriteMessage(const String& fileName, int error) {
  return QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, FileErrorReason(error));
}

// Makes the rename of an entry in `folder` survive a power cut.
void SyncFolder(const String& folder) {
  const int handle =
      ::open(EncodedFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is passed over: the file already has its name by then, so there
  // is no failure of the content to report.
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

}  // namespace

String FileErrorReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("the disk is full");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("the folder does not exist");
    case EISDIR:
      return QStringLiteral("it is a folder");
    case EACCES:
    case EPERM:
      return QStringLiteral("access is denied");
    case EROFS:
      return QStringLiteral("the disk is read-only");
    case EFBIG:
      return QStringLiteral("the file is too large");
    case ENAMETOOLONG:
      return QStringLiteral("the name is too long");
    case EIO:
      return QStringLiteral("the disk cannot be written");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

RTL_CLASS_INFO(TSafeFileStream, TFileStream)
void TSafeFileStream::DescribeClass(TClassBuilder<TSafeFileStream>&) {}

TSafeFileStream::TPartialFile TSafeFileStream::CreatePartial(const String& fileName) {
  // An empty name is reported through ENOENT, so the message reads "the folder does not exist".
  if (fileName.isEmpty()) throw EFCreateError(CreateMessage(fileName, ENOENT));
  const QFileInfo target(fileName);
  struct stat old {};
  const bool exists = ::stat(EncodedFileName(fileName).constData(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) throw EFCreateError(CreateMessage(fileName, EISDIR));
  const String folder = target.path();
  RemoveLeftovers(folder);
#ifdef O_TMPFILE
  // A file of the folder without a name: nothing is left of it when the
  // process ends before Commit, however it ends.
  int unnamed = -1;
  while (gUnnamedFiles.load(std::memory_order_relaxed)) {
    unnamed = ::open(EncodedFileName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // Only an interrupted call is tried again; any other error, such as a file system without
    // O_TMPFILE, leads on to the named file below.
    if (unnamed >= 0 || errno != EINTR) break;
  }
  if (unnamed >= 0) {
    // The mode given to open is cut by the process's umask, so an earlier regular file's
    // permission bits are set explicitly; 07777 drops the file type bits from st_mode.
    if (exists && S_ISREG(old.st_mode)) ::fchmod(unnamed, old.st_mode & 07777);
    // The /proc path stands in for a name: linkat can follow it to the open file for as long as
    // the handle stays open.
    return {QStringLiteral("/proc/self/fd/%1").arg(unnamed), unnamed, true};
  }
#endif
  const String stem = PartialStem(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const String name = stem + PartialTail();
    int handle;
    do {
      handle =
          ::open(EncodedFileName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    // O_EXCL refuses a name already taken, so another writer's partial file is never opened; the
    // next round draws a new suffix.
    if (handle < 0 && errno == EEXIST) continue;
    if (handle < 0) {
      // Kept before QFileInfo looks at the folder, as that may change errno. ENOENT with the
      // folder present becomes "access is denied", since "the folder does not exist" would be
      // untrue.
      const int error = errno;
      // A folder that is there but takes no new file: say what the system says.
      throw EFCreateError(
          CreateMessage(fileName, error == ENOENT && QFileInfo(folder).isDir() ? EACCES : error));
    }
    if (exists && S_ISREG(old.st_mode)) ::fchmod(handle, old.st_mode & 07777);
    return {name, handle, false};
  }
  throw EFCreateError(CreateMessage(fileName, EEXIST));
}

// The partial file is made before the base class is constructed, because TFileStream needs its
// path and open handle.
TSafeFileStream::TSafeFileStream(const String& fileName)
    : TSafeFileStream(fileName, CreatePartial(fileName)) {}

TSafeFileStream::TSafeFileStream(const String& fileName, const TPartialFile& partial)
    : TFileStream(partial.Name, TOpenHandle{partial.Handle}),
      FTargetName(fileName),
      FHiddenName(partial.Unnamed ? String() : partial.Name) {}

// Does nothing when the file already has a hidden name. FHiddenName is set only after the link
// succeeded, so Discard never unlinks a name this stream did not make. Only a taken name is tried
// again, up to 100 times.
void TSafeFileStream::NamePartial() {
  if (!FHiddenName.isEmpty()) return;
  const String stem = PartialStem(QFileInfo(FTargetName));
  const QByteArray self = EncodedFileName(PartialName());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const String name = stem + PartialTail();
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, EncodedFileName(name).constData(),
                 AT_SYMLINK_FOLLOW) == 0) {
      FHiddenName = name;
      return;
    }
    if (errno != EEXIST) Fail(true, errno);
  }
  Fail(true, EEXIST);
}

TSafeFileStream::~TSafeFileStream() { Discard(); }

// Looser than the pattern in RemoveLeftovers: the process number and the suffix are not checked.
bool TSafeFileStream::IsPartialName(const String& fileName) {
  const String name = QFileInfo(fileName).fileName();
  return name.startsWith(QLatin1Char('.')) && name.contains(kPartialMark);
}

void TSafeFileStream::RemoveLeftovers(const String& folder) {
  // The group captures the writer's process number, one to ten digits without a leading zero; the
  // six characters at the end match what RandomSuffix makes. A change to the partial names must be
  // made here too.
  static const QRegularExpression kLeftover(
      QStringLiteral("^\\..+\\.partial-([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));
  RemoveLeftoverFiles(folder, ".", kLeftover);
}

bool TSafeFileStream::SetUnnamedFiles(bool allowed) { return gUnnamedFiles.exchange(allowed); }

ssize_t TSafeFileStream::WriteSome(const void* buffer, size_t count) {
  return ::write(Handle(), buffer, count);
}

// The system may take less than asked: of 10 bytes it may write 6, and the next round passes the
// remaining 4 from offset 6. A count of zero or less writes nothing and returns 0.
Int64 TSafeFileStream::Write(const void* buffer, Int64 count) {
  if (FCommitted || FDiscarded) Fail(false, EBADF);
  Int64 done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = WriteSome(in + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(false, errno);
    // Zero bytes written is treated as a full disk; going on would repeat the same call without
    // progress.
    if (n == 0) Fail(false, ENOSPC);
    done += n;
  }
  return done;
}

// The error arrives by value, so the close and unlink in Discard cannot change the reason told.
void TSafeFileStream::Fail(bool creating, int error) {
  Discard();
  if (creating) throw EFCreateError(CreateMessage(FTargetName, error));
  throw EWriteError(WriteMessage(FTargetName, error));
}

void TSafeFileStream::Commit() {
  if (FCommitted) return;
  if (FDiscarded) Fail(false, EBADF);
  // The content must reach the disk before the name points to it, or a power cut could leave the
  // name on an incomplete file. EINVAL is let pass, as it means the handle's kind of file does not
  // support syncing.
  if (::fsync(Handle()) != 0 && errno != EINVAL) Fail(false, errno);
  // An unnamed file takes a free name in one step, so nothing is ever left
  // beside it.
  if (FHiddenName.isEmpty()) {
    // linkat never replaces an existing name; it fails with EEXIST, which sends the work on to the
    // rename below. AT_SYMLINK_FOLLOW is needed because the /proc path is a symbolic link to the
    // open file.
    if (::linkat(AT_FDCWD, EncodedFileName(PartialName()).constData(), AT_FDCWD,
                 EncodedFileName(FTargetName).constData(), AT_SYMLINK_FOLLOW) == 0) {
      FCommitted = true;
      CloseHandle();
      SyncFolder(QFileInfo(FTargetName).path());
      return;
    }
    if (errno != EEXIST) Fail(true, errno);
  }
  // Over an earlier file it is named first while still open (an unnamed
  // file is reached through its handle), as only a named file can be
  // renamed over another; a process killed between this and the rename
  // leaves the hidden name.
  NamePartial();
  // Closing can still report a write error, so it comes before the rename, while the target has
  // its earlier content.
  if (!CloseHandle()) Fail(false, errno);
  if (::rename(EncodedFileName(FHiddenName).constData(),
               EncodedFileName(FTargetName).constData()) != 0)
    Fail(true, errno);
  // Set only after the rename, so that a failed one still lets Discard remove the hidden file.
  FCommitted = true;
  SyncFolder(QFileInfo(FTargetName).path());
}

void TSafeFileStream::Discard() {
  if (FCommitted || FDiscarded) return;
  // Set first, so that a later call returns at once and Write and Commit refuse with EBADF. An
  // unnamed file vanishes when its last handle closes; only a hidden name needs the unlink.
  FDiscarded = true;
  CloseHandle();
  if (!FHiddenName.isEmpty()) ::unlink(EncodedFileName(FHiddenName).constData());
}

}  // namespace rtl
