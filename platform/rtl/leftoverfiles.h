// Files a process keeps in a folder only while it works (a partial file of
// a writer, a temporary copy) carry the number of that process in their
// names, so that a process started later can tell what one that crashed or
// was killed left behind from a file still in use, and remove it.
#pragma once

#include "platform/rtl/ustring.h"

class QRegularExpression;

namespace rtl {

// True while process `pid` of this machine runs (or cannot be asked).
bool ProcessRuns(long pid);

// Removes from `folder` the leftovers of processes that are gone: the
// regular files owned by this user whose names start with `prefix` and
// match `pattern` in whole, its first capture the number of the process
// that made the file, when that process is gone and the file was not
// changed for a minute (a process on another machine sharing the folder
// may have that number), or when it was not changed for a day (the number
// may have been given to another process since). Nothing else is touched;
// a file that cannot be removed stays. With `emptyFolders` an empty folder
// of such a name (the working folder of a process that held its files
// there) goes too, only once its process is gone and it was not changed
// for a minute: a process may keep its empty folder for any time.
void RemoveLeftoverFiles(const String& folder, const char* prefix,
                         const QRegularExpression& pattern, bool emptyFolders = false);

}  // namespace rtl
