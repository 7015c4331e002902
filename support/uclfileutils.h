// File, folder and system routines of the support library.
//
// Paths: these routines work on the program's real file paths, so their one
// separator is '/' (`rtl::PathDelim`) although some names still say
// "backslash"; there are no drive letters, device names or network (UNC)
// names, and a path is absolute when it begins with '/'. The "\" separated
// paths of the settings tree are a different thing and are not handled here
// (the storage normalises those itself).
//
// Folder locations on Linux:
// - `AppDataFolder`: the user's configuration folder ($XDG_CONFIG_HOME,
//   normally ~/.config), where per-user settings files live;
// - `WindowsFolder`: the system-wide configuration folder (the first of
//   $XDG_CONFIG_DIRS, normally /etc/xdg);
// - `SystemTempPath`, `TempFolder`: the temporary folder ($TMPDIR, else
//   /tmp), with and without a trailing '/';
// - `ModuleFilePath`: the file of the program or of a loaded library.
//
// File routines report failure by their result and never raise, except
// `ForceFolders` for an empty path and the rotation of numbered backups in
// `BackupFile` (both raise `EUclFileUtilsError`).
#pragma once

#include <cstdint>

#include "platform/rtl/datetime.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

class QUuid;

namespace support {

using rtl::Cardinal;
using rtl::Integer;
using rtl::String;
using rtl::TDateTime;
using rtl::Word;

// ---- Folders and paths ----------------------------------------------------

// Folder identifiers of `SpecialFolderPath` (the numbers callers know them by).
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
inline constexpr int CSIDL_PERSONAL = 0x0005;        // the user's documents
inline constexpr int CSIDL_APPDATA = 0x001A;         // the user's settings
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001C;   // the user's data
inline constexpr int CSIDL_COMMON_APPDATA = 0x0023;  // system-wide settings

// The user's settings folder (`SpecialFolderPath(CSIDL_APPDATA)`).
String AppDataFolder();
// The folder of a known kind, without trailing '/': desktop, documents,
// ~/.config, ~/.local/share, the system-wide configuration folder; empty
// for any other identifier or when it cannot be found.
String SpecialFolderPath(int csidl);
// The system-wide configuration folder (see the header comment).
String WindowsFolder();
// The temporary folder with a trailing '/', and without it.
String SystemTempPath();
String TempFolder();

// Handle of a library loaded at run time (as dlopen returns it).
using TModuleHandle = void*;
// The file of a loaded library, or of the program itself for nullptr; empty
// when it cannot be found.
String ModuleFilePath(TModuleHandle module = nullptr);

// `path` ending with one '/' ("/" for an empty path), and without one
// trailing '/'.
String PathWithTrailingBackslash(const String& path);
String PathWithoutTrailingBackslash(const String& path);
// `folder` and `name` joined with exactly one '/' between them when both
// sides carry one or neither does; either part alone when the other is
// empty.
String PathJoin(const String& folder, const String& name);
// `name` with `extension` (with or without its leading '.') unless its
// extension already is that one, ignoring case; a trailing '.' of `name` is
// dropped first. Unchanged when either is empty.
String PathEnsureExtension(const String& name, const String& extension);
// True for a path that begins with '/'.
bool IsAbsolutePath(const String& path);
// The name of the single backup of a file: ".cfp" becomes ".~cfp"; a name
// without extension gets ".~".
String TildeBackupName(const String& name);

// ---- Files and folders ----------------------------------------------------

// Mode of `CopyFileTo` and `MoveFileTo`: 0 keeps an existing target (the
// call fails), 1 replaces it.
enum TFileCopyMode : int { fcmFailIfExists = 0, fcmOverwrite = 1 };

// True for an existing file that is not a folder (links are followed);
// false for an empty name.
bool FileExistsNotFolder(const String& name);
// True for an existing folder (links are followed).
bool FolderExists(const String& name);
bool IsFolder(const String& name);
// The file's modification time (links are followed); 0 when it cannot be
// read.
TDateTime FileModifiedDateTime(const String& name);

// Copies the file `source` to `target`, or into `target` when that is a
// folder. The copy keeps the source's modification time and permissions and
// replaces an existing target only through a complete new file. False on any
// failure, and when the target exists and `mode` is not `fcmOverwrite`.
bool CopyFileTo(const String& source, const String& target, int mode);
// Renames `source` to `target` (replacing an existing file when `mode` is
// `fcmOverwrite`); when renaming is impossible (another file system, or
// `target` is a folder) the file is copied with `CopyFileTo` and the source
// deleted. True when the rename or the copy succeeded.
bool MoveFileTo(const String& source, const String& target, int mode);

// Options of `ShellDeleteFiles`.
using TShellDeleteOptions = unsigned;
inline constexpr TShellDeleteOptions sdoSilent = 1u << 0;     // no questions, no error window
inline constexpr TShellDeleteOptions sdoAllowUndo = 1u << 1;  // to the desktop's trash
inline constexpr TShellDeleteOptions sdoFilesOnly = 1u << 2;  // never a folder
inline constexpr TShellDeleteOptions sdoAll = sdoSilent | sdoAllowUndo | sdoFilesOnly;

// Deletes the file `name`, or moves it to the desktop's trash.
bool DeleteFileOrRecycle(const String& name, bool toRecycleBin);
// Deletes every named file, or moves it to the trash with `sdoAllowUndo`.
// Folders are deleted with their content unless `sdoFilesOnly` is given, in
// which case they are left alone and the call fails. Names are taken
// literally (no wildcards). True when every name was dealt with.
bool ShellDeleteFiles(const QStringList& names, TShellDeleteOptions options);

// Creates the folder `path` and its missing parents; true when the folder
// exists afterwards. An empty path raises `EUclFileUtilsError`
// "Unable to create directory".
bool ForceFolders(const String& path);

// The suffix of numbered backup `n`: ".~001~", ".~002~", ... (at least three
// digits).
String BackupSuffix(Integer n);
// Keeps up to `maximum` numbered copies of the file `name` in `folder` (the
// file's own folder when empty), the newest with the suffix ".~001~" in place
// of the extension (`changeExtension`) or after it. A new copy is made only
// when `threshold` is 0 or the newest copy is not later than `threshold`;
// the older copies then move one number up and the last one is dropped.
// Nothing happens unless the file exists and `maximum` > 0. A copy that
// cannot be deleted or moved raises `EUclFileUtilsError`.
void BackupFile(const String& name, const String& folder, Integer maximum, bool changeExtension,
                TDateTime threshold);

// ---- System and miscellany --------------------------------------------------

// Processor architecture numbers of `TNativeSystemInfo`.
inline constexpr Word PROCESSOR_ARCHITECTURE_INTEL = 0;
inline constexpr Word PROCESSOR_ARCHITECTURE_ARM = 5;
inline constexpr Word PROCESSOR_ARCHITECTURE_IA64 = 6;
inline constexpr Word PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr Word PROCESSOR_ARCHITECTURE_ARM64 = 12;
inline constexpr Word PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

// What the machine's kernel reports about itself.
struct TNativeSystemInfo {
  Word ProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
  Cardinal PageSize = 0;
  Cardinal NumberOfProcessors = 0;
};

// True on a 64-bit system (x86-64, IA-64 or ARM64).
bool IsWindows64Bit();
// Fills `info` from the running kernel; true (the native answer is always
// available here).
bool NativeSystemInfo(TNativeSystemInfo& info);
// Version checks against the system version the program behaves as: 10.0.
bool IsWinVersionAtLeast(Integer major, Integer minor);

// Sets `size` bytes of `block` to zero; nothing for a size of 0 or less.
void ZeroMemoryBlock(void* block, Integer size);
// Unloads a library when `handle` is set, then clears it.
void ReleaseModule(TModuleHandle& handle);
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in lower-case hexadecimal.
String GuidText(const QUuid& guid);
// True when `cls` or one of its ancestors has the class name `name`
// (ignoring case); false for a null class.
bool ClassDescendsFromName(const rtl::TClassInfo* cls, const String& name);
// The decimal separator of the program's format settings.
rtl::Char FormatDecimalSeparator();
// True for Null or Empty (the runtime's routine).
using rtl::VarIsNullOrEmpty;

}  // namespace support
