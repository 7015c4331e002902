/*
 * Splits and rebuilds '/'-separated names as plain text, and wraps the POSIX and Qt calls that
 * work on the disk. The name routines cut at the position LastDelim finds; the routines that make
 * system calls convert the name with Native just before the call. ForceDirectories joins both
 * halves, taking each parent from the text and creating it on disk. Failures come back as false or
 * an empty string, except that loading and saving bytes, and ForceDirectories on an empty name,
 * throw.
 */
#include "platform/rtl/fileutils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {

QByteArray Native(const String& name) { return QFile::encodeName(name); }

String SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool StatIs(const String& name, mode_t type) {
  if (name.isEmpty()) {
    return false;
  }
  struct stat st {};
  if (::stat(Native(name).constData(), &st) != 0) {
    return false;
  }
  return (st.st_mode & S_IFMT) == type;
}

// Gives -1 without a delimiter, so the callers' "+ 1" yields 0: left(0) is then empty and mid(0)
// the whole name.
qsizetype LastDelim(const String& s) { return s.lastIndexOf(QChar(PathDelim)); }

}  // namespace

String ExtractFilePath(const String& fileName) { return fileName.left(LastDelim(fileName) + 1); }

String ExtractFileDir(const String& fileName) {
  qsizetype i = LastDelim(fileName) + 1;  // characters kept with the delimiter
  // Drops the delimiter unless it is the first character or follows another one: "/a/b" has i = 3
  // and gives "/a", while "/a" has i = 1 and keeps "/".
  if (i > 1 && fileName[i - 2] != QChar(PathDelim)) {
    --i;
  }
  return fileName.left(i);
}

String ExtractFileName(const String& fileName) { return fileName.mid(LastDelim(fileName) + 1); }

String ExtractFileExt(const String& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A dot before the last delimiter belongs to a folder: in "/a.d/b" the dot is at 2 and the
  // delimiter at 4, so there is no extension.
  if (dot < 0 || dot < LastDelim(fileName)) {
    return String();
  }
  return fileName.mid(dot);
}

String ChangeFileExt(const String& fileName, const String& extension) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot < LastDelim(fileName)) {
    return fileName + extension;
  }
  return fileName.left(dot) + extension;
}

String IncludeTrailingPathDelimiter(const String& path) {
  if (path.endsWith(QChar(PathDelim))) {
    return path;
  }
  return path + QChar(PathDelim);
}

String ExcludeTrailingPathDelimiter(const String& path) {
  if (path.endsWith(QChar(PathDelim))) {
    return path.left(path.size() - 1);
  }
  return path;
}

bool IsPathDelimiter(const String& s, Integer index) {
  // The range tests must come first, so that 0 or an index past the end gives false instead of
  // reading outside the string.
  return index >= 1 && index <= s.size() && s[index - 1] == QChar(PathDelim);
}

String ExpandFileName(const String& fileName) {
  if (fileName.isEmpty()) {
    return String();
  }
  const String full =
      fileName.startsWith(QChar(PathDelim)) ? fileName : GetCurrentDir() + u'/' + fileName;
  // Has to be taken before the split, which loses this information. A final "." or ".." names a
  // folder and counts too, so "/a/b/.." becomes "/a/".
  const bool trailing = full.endsWith(QChar(PathDelim)) || full.endsWith(QLatin1String("/.")) ||
                        full.endsWith(QLatin1String("/.."));
  QStringList parts;
  for (const QString& part : full.split(QChar(PathDelim), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) {
      continue;
    }
    if (part == QLatin1String("..")) {
      // At the root ".." has nothing to remove and is dropped: "/../a" gives "/a".
      if (!parts.isEmpty()) {
        parts.removeLast();
      }
      continue;
    }
    parts.append(part);
  }
  String result = u'/' + parts.join(QChar(PathDelim));
  // Without parts the result is already "/", and another delimiter would double it.
  if (trailing && !parts.isEmpty()) {
    result += QChar(PathDelim);
  }
  return result;
}

bool FileExists(const String& fileName) {
  if (fileName.isEmpty()) {
    return false;
  }
  struct stat st {};
  if (::stat(Native(fileName).constData(), &st) != 0) {
    return false;
  }
  return !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& dir) { return StatIs(dir, S_IFDIR); }

bool ForceDirectories(const String& dir) {
  if (dir.isEmpty()) {
    throw EInOutError(QStringLiteral("Unable to create directory"));
  }
  const String path = ExcludeTrailingPathDelimiter(dir);
  if (path.isEmpty() || DirectoryExists(path)) {
    return true;  // the root, or done
  }
  // The parent keeps its '/', which the recursive call strips. For "/a/b" the calls go "/a/", then
  // "/", which strips to an empty path and ends the recursion. A plain relative name has an empty
  // parent and goes straight to mkdir.
  const String parent = ExtractFilePath(path);
  if (!parent.isEmpty() && parent != path && !ForceDirectories(parent)) {
    return false;
  }
  if (::mkdir(Native(path).constData(), 0777) == 0) {
    return true;
  }
  // The folder may have appeared since the test above, which counts as success; a file of that
  // name does not.
  return errno == EEXIST && DirectoryExists(path);
}

bool DeleteFile(const String& fileName) {
  if (fileName.isEmpty()) {
    return false;
  }
  return ::unlink(Native(fileName).constData()) == 0;
}

bool RenameFile(const String& oldName, const String& newName) {
  if (oldName.isEmpty() || newName.isEmpty()) {
    return false;
  }
  const QByteArray from = Native(oldName);
  const QByteArray to = Native(newName);
  // The flag makes the kernel test for the target and rename in one step. Only EINVAL and ENOSYS
  // lead to the fallback; other errors, such as an existing target, are final.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
  // File systems without the no-replace flag: check, then rename.
  struct stat st {};
  // lstat does not follow links, so even a link that leads nowhere counts as an existing target.
  if (::lstat(to.constData(), &st) == 0) {
    return false;
  }
  return ::rename(from.constData(), to.constData()) == 0;
}

String GetCurrentDir() {
  QByteArray buffer(4096, '\0');
  while (::getcwd(buffer.data(), size_t(buffer.size())) == nullptr) {
    // ERANGE means the buffer was too short for the path, so it is doubled and tried again; other
    // errors end with an empty string.
    if (errno != ERANGE) {
      return String();
    }
    buffer.resize(buffer.size() * 2);
  }
  return QFile::decodeName(buffer.constData());
}

bool SetCurrentDir(const String& dir) {
  return !dir.isEmpty() && ::chdir(Native(dir).constData()) == 0;
}

QByteArray LoadFileBytes(const String& fileName) {
  QFile file(fileName);
  if (DirectoryExists(fileName)) {
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, SystemReason(EISDIR)));
  }
  if (!file.open(QIODevice::ReadOnly)) {
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  }
  QByteArray bytes = file.readAll();
  // readAll returns whatever it got and reports trouble only through error(), so without this test
  // a partial content would pass for the whole file.
  if (file.error() != QFileDevice::NoError) {
    throw EFOpenError(
        QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
  }
  return bytes;
}

void SaveFileBytes(const String& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    throw EFCreateError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  }
  // After a short write, commit is not called, and destroying the QSaveFile discards the temporary
  // file.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    throw EFCreateError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  }
}

}  // namespace rtl
