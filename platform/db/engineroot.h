// The embedded engine's root folder. The engine reads its settings
// (firebird.conf) from the folder $FIREBIRD names, else from the one it was
// installed in. The program gives it a folder of its own, with the installed
// one's files linked in and its settings copied, so that what the engine
// keeps in memory for a sort stays small: a sort larger than that goes to
// temporary files, and reading a sorted join of many results does not grow
// the program by tens of MiB.
#pragma once

#include <QString>

namespace db::fb {

// The memory the engine keeps for sorts before it writes them to files (its
// TempCacheLimit; the installed default is 64 MiB).
inline constexpr const char* kEngineSortMemory = "2M";

// The installed engine's root folder for the client library at `client`
// (a path, links followed): the first of its folder's firebird/3.0,
// firebird and parent folder that holds firebird.conf and plugins/; empty
// when none does.
QString InstalledEngineRoot(const QString& client);

// When FIREBIRD is unset, makes `folder` the engine's root: links to every
// entry of `installed` but firebird.conf, and a firebird.conf of the
// installed settings with the sort memory bounded; then sets FIREBIRD to
// it. Leaves everything as it was when `installed` is empty or the folder
// cannot be made. Called before the library's first attachment.
void EnsureEngineRoot(const QString& installed, const QString& folder);

}  // namespace db::fb
