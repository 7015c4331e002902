#include "platform/rtl/leftoverfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace rtl {

namespace {

// A file left this long unchanged by a process that is gone is a leftover;
// a process on another machine sharing the folder uses its files within
// that time.
constexpr time_t kLeftoverSeconds = 60;
// Left this long unchanged, it is a leftover whoever has the number now.
constexpr time_t kAbandonedSeconds = 24 * 60 * 60;

}  // namespace

bool ProcessRuns(long pid) {
  if (pid == long(::getpid())) return true;
  return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

void RemoveLeftoverFiles(const String& folder, const char* prefix,
                         const QRegularExpression& pattern, bool emptyFolders) {
  const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  DIR* dir = ::opendir(path.constData());
  if (!dir) return;
  const size_t prefixLength = std::strlen(prefix);
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix, prefixLength) != 0) continue;
    const QRegularExpressionMatch match = pattern.match(QFile::decodeName(entry->d_name));
    if (!match.hasMatch()) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool folder = S_ISDIR(info.st_mode);
    if (!(S_ISREG(info.st_mode) || (emptyFolders && folder)) || info.st_uid != ::geteuid())
      continue;
    const time_t unchanged = now - info.st_mtime;
    const bool gone = unchanged >= kLeftoverSeconds && !ProcessRuns(match.captured(1).toLong());
    // A folder that is not empty stays (the call fails).
    if (folder) {
      if (gone) ::unlinkat(::dirfd(dir), entry->d_name, AT_REMOVEDIR);
    } else if (gone || unchanged >= kAbandonedSeconds) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace rtl
