/*
 * Locates standard folders, composes paths, copies, moves, deletes and backs up files, and answers
 * a few questions about the machine and loaded modules. The work is handed to Qt, the rtl routines
 * and POSIX calls, and nothing is remembered between calls. The file operations build on one
 * another: BackupFile first shifts the older copies with RotateBackups, which moves them through
 * MoveFileTo, and then writes the new copy with CopyFileTo. MoveFileTo itself falls back on
 * CopyFileTo when a rename fails.
 */
#include "support/uclfileutils.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/rtl/fileutils.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"
#include "support/uclerrors.h"

namespace support {

namespace {

constexpr QChar kDelim = QChar(rtl::PathDelim);

// Gives the name in the byte encoding the system calls expect. The array must outlive the pointer
// taken from it, so callers use constData() within the same expression.
QByteArray Native(const String& name) { return QFile::encodeName(name); }

// Removes every trailing delimiter but never the last character, so "/tmp//" becomes "/tmp" while
// "/" stays the root.
String WithoutTrailingDelim(String path) {
  while (path.size() > 1 && path.endsWith(kDelim)) {
    path.chop(1);
  }
  return path;
}

}  // namespace

// ---- Folders and paths ----------------------------------------------------

String AppDataFolder() { return SpecialFolderPath(CSIDL_APPDATA); }

String SpecialFolderPath(int csidl) {
  String path;
  switch (csidl) {
    case CSIDL_DESKTOPDIRECTORY:
      path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
      break;
    case CSIDL_PERSONAL:
      path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      break;
    case CSIDL_APPDATA:
      // The generic location is the bare configuration folder; Qt's application locations would
      // add the program's own name to it.
      path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
      break;
    case CSIDL_LOCAL_APPDATA:
      path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
      break;
    case CSIDL_COMMON_APPDATA:
      return WindowsFolder();
    default:
      return {};
  }
  return path.isEmpty() ? path : WithoutTrailingDelim(path);
}

String WindowsFolder() {
  const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  const String user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The list holds the user's folder along with the system-wide ones, so the first entry that
  // differs from the user's is the system folder. With "/home/u/.config" and "/etc/xdg" the second
  // is returned.
  for (const String& dir : dirs) {
    if (dir != user && !dir.isEmpty()) {
      return WithoutTrailingDelim(dir);
    }
  }
  return QStringLiteral("/etc/xdg");
}

String SystemTempPath() { return rtl::IncludeTrailingPathDelimiter(QDir::tempPath()); }

String TempFolder() { return WithoutTrailingDelim(QDir::tempPath()); }

String ModuleFilePath(TModuleHandle module) {
  if (module == nullptr) {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating NUL and cuts a long path silently, so a completely filled
    // buffer counts as a failure rather than as a possibly shortened path.
    if (n <= 0 || std::size_t(n) >= sizeof buffer) {
      return {};
    }
    return QFile::decodeName(QByteArray(buffer, qsizetype(n)));
  }
  // The link map belongs to the dynamic loader: it is only read here and must not be freed.
  link_map* map = nullptr;
  if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
    return {};
  }
  return QFile::decodeName(map->l_name);
}

String PathWithTrailingBackslash(const String& path) {
  return rtl::IncludeTrailingPathDelimiter(path);
}

String PathWithoutTrailingBackslash(const String& path) {
  return rtl::ExcludeTrailingPathDelimiter(path);
}

// A name that begins with '/' does not replace the folder: "/a" with "/b" gives "/a/b", as do
// "/a/" with "/b" and "/a" with "b".
String PathJoin(const String& folder, const String& name) {
  if (name.isEmpty()) {
    return folder;
  }
  if (folder.isEmpty()) {
    return name;
  }
  const bool folderEnds = folder.endsWith(kDelim);
  const bool nameStarts = name.startsWith(kDelim);
  if (folderEnds && nameStarts) {
    return folder + name.mid(1);
  }
  if (folderEnds || nameStarts) {
    return folder + name;
  }
  return folder + kDelim + name;
}

String PathEnsureExtension(const String& name, const String& extension) {
  if (name.isEmpty() || extension.isEmpty()) {
    return name;
  }
  const String dotted = extension.startsWith(u'.') ? extension : u'.' + extension;
  // Only the last extension is compared: "x.CFG" with "cfg" stays as it is, "x.tar" with "gz"
  // becomes "x.tar.gz", and "x." with "gz" becomes "x.gz".
  if (rtl::AnsiSameText(rtl::ExtractFileExt(name), dotted)) {
    return name;
  }
  String result = name;
  if (result.endsWith(u'.')) {
    result.chop(1);
  }
  return result + dotted;
}

bool IsAbsolutePath(const String& path) { return path.startsWith(kDelim); }

String TildeBackupName(const String& name) {
  const String ext = rtl::ExtractFileExt(name);
  if (ext.isEmpty()) {
    return name + QStringLiteral(".~");
  }
  // mid(1) drops the dot of the old extension, since ".~" already brings one.
  return rtl::ChangeFileExt(name, QStringLiteral(".~") + ext.mid(1));
}

// ---- Files and folders ----------------------------------------------------

bool FileExistsNotFolder(const String& name) { return !name.isEmpty() && rtl::FileExists(name); }

bool FolderExists(const String& name) { return !name.isEmpty() && rtl::DirectoryExists(name); }

bool IsFolder(const String& name) { return FolderExists(name); }

TDateTime FileModifiedDateTime(const String& name) {
  if (name.isEmpty()) {
    return 0;
  }
  const QFileInfo info(name);  // follows links
  if (!info.exists()) {
    return 0;
  }
  return rtl::QDateTimeToDateTime(info.lastModified());
}

bool CopyFileTo(const String& source, const String& target, int mode) {
  if (source.isEmpty() || target.isEmpty() || !FileExistsNotFolder(source)) {
    return false;
  }
  String dest = target;
  // The folder test comes before the check for an existing target, so that check sees the final
  // file name inside the folder.
  if (FolderExists(dest)) {
    dest = PathJoin(dest, rtl::ExtractFileName(source));
  }
  const QFileInfo destInfo(dest);
  // exists() follows links and is false for a link whose target is gone; isSymLink() makes such a
  // link count as an existing target too.
  if (destInfo.exists() || destInfo.isSymLink()) {
    // A folder is refused even in overwrite mode. It can still turn up here when the target folder
    // contains a subfolder with the source's name.
    if (mode != fcmOverwrite || destInfo.isDir()) {
      return false;
    }
  }
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    return false;
  }
  // QSaveFile writes to a temporary file and puts it in place only at commit(), so a failed read
  // or write leaves an earlier target untouched.
  QSaveFile out(dest);
  if (!out.open(QIODevice::WriteOnly)) {
    return false;
  }
  char buffer[65536];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) {
      out.cancelWriting();
      return false;
    }
    if (n == 0) {
      break;
    }
    if (out.write(buffer, n) != n) {
      out.cancelWriting();
      return false;
    }
  }
  // Both are read before the commit, because the target may name the source file itself, whose old
  // time would be gone afterwards.
  const QDateTime modified = QFileInfo(source).lastModified();
  const QFileDevice::Permissions permissions = in.permissions();
  in.close();
  if (!out.commit()) {
    return false;
  }
  QFile copy(dest);
  if (copy.open(QIODevice::ReadWrite)) {  // ReadWrite keeps the content
    copy.setFileTime(modified, QFileDevice::FileModificationTime);
    copy.close();
  }
  // Permissions come last: a read-only mode applied earlier would normally make the ReadWrite open
  // above fail, and the time could not be set.
  copy.setPermissions(permissions);
  return true;
}

bool MoveFileTo(const String& source, const String& target, int mode) {
  if (source.isEmpty() || target.isEmpty()) {
    return false;
  }
  // POSIX rename replaces an existing file in one step, which suits the overwrite mode; the other
  // mode goes through rtl::RenameFile.
  const bool moved = mode == fcmOverwrite
                         ? ::rename(Native(source).constData(), Native(target).constData()) == 0
                         : rtl::RenameFile(source, target);
  if (moved) {
    return true;
  }
  // A rename onto a folder fails and ends up here, where CopyFileTo places the file inside that
  // folder. CopyFileTo accepts files only, so a folder that cannot be renamed is not moved.
  if (!CopyFileTo(source, target, mode)) {
    return false;
  }
  // The result is not looked at: once the copy exists the move counts as done, even if the source
  // remains.
  rtl::DeleteFile(source);
  return true;
}

bool DeleteFileOrRecycle(const String& name, bool toRecycleBin) {
  if (!toRecycleBin) {
    return rtl::DeleteFile(name);
  }
  // sdoAll includes sdoFilesOnly, so a folder is refused on this path.
  return ShellDeleteFiles(QStringList{name}, sdoAll);
}

bool ShellDeleteFiles(const QStringList& names, TShellDeleteOptions options) {
  if (names.isEmpty()) {
    return false;
  }
  bool ok = true;
  for (const String& name : names) {
    const QFileInfo info(name);
    // A link whose target is missing still counts as present, so it can be deleted.
    if (name.isEmpty() || (!info.exists() && !info.isSymLink())) {
      ok = false;
      continue;
    }
    // A link to a folder is treated as a file: the link itself goes and the folder's content
    // stays.
    const bool folder = info.isDir() && !info.isSymLink();
    if (folder && (options & sdoFilesOnly) != 0) {
      ok = false;
      continue;
    }
    if ((options & sdoAllowUndo) != 0) {
      // The operation stands before "&& ok" so that it runs even after an earlier name has failed.
      ok = QFile::moveToTrash(name) && ok;
    } else if (folder) {
      ok = QDir(name).removeRecursively() && ok;
    } else {
      ok = QFile::remove(name) && ok;
    }
  }
  return ok;
}

bool ForceFolders(const String& path) {
  if (path.isEmpty()) {
    throw EUclFileUtilsError(QStringLiteral("Unable to create directory"));
  }
  return rtl::ForceDirectories(path);
}

// The number is padded to three digits but not cut: 7 gives ".~007~" and 1234 gives ".~1234~".
String BackupSuffix(Integer n) { return QStringLiteral(".~%1~").arg(n, 3, 10, QChar(u'0')); }

namespace {

// `first` (the name of backup 1) with the suffix of backup `n`.
String BackupName(const String& first, Integer n) {
  // The suffix follows the last dot, so it is swapped as an extension in both naming styles:
  // "a.~001~" becomes "a.~002~" and "a.cfg.~001~" becomes "a.cfg.~002~".
  return rtl::ChangeFileExt(first, BackupSuffix(n));
}

// Makes room for backup `n - 1` to become backup `n`, moving the older
// copies up first and dropping backup `maximum`.
void RotateBackups(const String& first, Integer n, Integer maximum) {
  const String older = BackupName(first, n - 1);
  const String newer = BackupName(first, n);
  // The recursion frees the higher number before anything moves into it. With maximum 3 and copies
  // 1 to 3 present, 3 is deleted, 2 becomes 3, then 1 becomes 2. A gap ends the shift: without
  // copy 2, copy 3 stays where it is.
  if (FileExistsNotFolder(newer)) {
    if (n < maximum) {
      RotateBackups(first, n + 1, maximum);
    } else if (!rtl::DeleteFile(newer)) {
      throw EUclFileUtilsError(QStringLiteral("Unable to delete file \"%1\".").arg(newer));
    }
  }
  if (FileExistsNotFolder(older) && !MoveFileTo(older, newer, fcmOverwrite)) {
    throw EUclFileUtilsError(
        QStringLiteral("Unable to rename file \"%1\" to \"%2\".").arg(older, newer));
  }
}

}  // namespace

void BackupFile(const String& name, const String& folder, Integer maximum, bool changeExtension,
                TDateTime threshold) {
  if (maximum <= 0 || !FileExistsNotFolder(name)) {
    return;
  }
  const String dir = folder.isEmpty() ? rtl::ExtractFilePath(name) : folder;
  const String plain = PathJoin(dir, rtl::ExtractFileName(name));
  // For "a.cfg" this is "a.~001~" with changeExtension and "a.cfg.~001~" without it.
  const String first =
      changeExtension ? rtl::ChangeFileExt(plain, BackupSuffix(1)) : plain + BackupSuffix(1);
  // A missing first copy has time 0, which is not later than a positive threshold, so a backup is
  // then made.
  if (threshold != 0 && FileModifiedDateTime(first) > threshold) {
    return;  // the newest copy is recent enough
  }
  // With a maximum of 1 there is nothing to shift, and the copy below simply overwrites the single
  // backup.
  if (maximum > 1) {
    RotateBackups(first, 2, maximum);
  }
  CopyFileTo(name, first, fcmOverwrite);
}

// ---- System and miscellany --------------------------------------------------

bool NativeSystemInfo(TNativeSystemInfo& info) {
  // Resetting first means that a failed uname or an unrecognised machine name leaves the
  // architecture unknown.
  info = TNativeSystemInfo{};
  utsname names{};
  if (::uname(&names) == 0) {
    const QByteArray machine(names.machine);
    if (machine == "x86_64" || machine == "amd64") {
      info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    } else if (machine == "aarch64" || machine == "arm64") {
      info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
    } else if (machine == "ia64") {
      // The exact names are tested before the "arm" prefix below, which would otherwise take
      // "arm64" for the 32-bit architecture.
      info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_IA64;
    } else if (machine.startsWith("arm")) {
      info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
    } else if (machine.size() == 4 && machine.startsWith('i') && machine.endsWith("86")) {
      info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    }
  }
  const long page = ::sysconf(_SC_PAGESIZE);
  // sysconf returns -1 when it has no answer; that is stored as 0 instead of wrapping to a huge
  // unsigned number.
  info.PageSize = page > 0 ? Cardinal(page) : 0;
  const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
  info.NumberOfProcessors = cpus > 0 ? Cardinal(cpus) : 0;
  return true;
}

bool IsWindows64Bit() {
  TNativeSystemInfo info;
  NativeSystemInfo(info);
  return info.ProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
         info.ProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64 ||
         info.ProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
}

bool IsWinVersionAtLeast(Integer major, Integer minor) {
  constexpr Integer kMajor = 10;
  constexpr Integer kMinor = 0;
  // So 6.1 and 10.0 give true, while 10.1 and 11.0 give false.
  return kMajor > major || (kMajor == major && kMinor >= minor);
}

void ZeroMemoryBlock(void* block, Integer size) {
  // The sign is checked before the cast, which would turn a negative size into an enormous one.
  if (block != nullptr && size > 0) {
    std::memset(block, 0, std::size_t(size));
  }
}

void ReleaseModule(TModuleHandle& handle) {
  if (handle != nullptr) {
    ::dlclose(handle);
    // Clearing the caller's handle makes a second call do nothing instead of closing the library
    // twice.
    handle = nullptr;
  }
}

String GuidText(const QUuid& guid) {
  // QUuid's own text has this layout, in lower case, with the braces.
  return guid.toString(QUuid::WithBraces);
}

bool ClassDescendsFromName(const rtl::TClassInfo* cls, const String& name) {
  // The walk starts with the class itself, so a class counts as descending from its own name.
  for (; cls != nullptr; cls = cls->ClassParent()) {
    if (cls->ClassName().compare(name, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

rtl::Char FormatDecimalSeparator() { return rtl::FormatSettings().DecimalSeparator; }

}  // namespace support
