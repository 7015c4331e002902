// File-name and file routines of the runtime library, on Linux paths.
//
// File names are `String`s; the only path delimiter is '/' and there are no
// drive letters. The name routines work on the text alone and never touch
// the file system.
#pragma once

#include "platform/rtl/ustring.h"

namespace rtl {

inline constexpr char16_t PathDelim = u'/';
inline constexpr char16_t PathSep = u':';  // separator of folder lists (PATH)

// Everything up to and including the last '/' ("" without one).
String ExtractFilePath(const String& fileName);
// The same without the trailing '/', except for the root ("/a" gives "/").
String ExtractFileDir(const String& fileName);
// Everything after the last '/'.
String ExtractFileName(const String& fileName);
// The extension with its '.' ("/a/b.txt" gives ".txt"); "" when the last
// '.' is not in the file name part. A leading '.' counts (".bashrc").
String ExtractFileExt(const String& fileName);
// The name with its extension replaced by `extension` (which should carry its
// '.'), or `extension` appended when there is none; "" removes it.
String ChangeFileExt(const String& fileName, const String& extension);
// `path` ending with exactly one more '/' when it does not already end with
// one (an empty path gives "/", the root, as on the original platform).
String IncludeTrailingPathDelimiter(const String& path);
// `path` without one trailing '/'.
String ExcludeTrailingPathDelimiter(const String& path);
// True when position `index` (1-based) of `s` is a '/'.
bool IsPathDelimiter(const String& s, Integer index);
// The absolute form of `fileName` against the current folder, with "." and
// ".." parts and doubled '/' resolved (symbolic links are not followed). A
// trailing '/' is kept. "" stays "".
String ExpandFileName(const String& fileName);

// True for an existing file (a link is followed) that is not a folder.
bool FileExists(const String& fileName);
// True for an existing folder (a link is followed).
bool DirectoryExists(const String& dir);
// Creates `dir` and every missing parent; true when the folder exists
// afterwards. An empty name raises `EInOutError` "Unable to create directory".
bool ForceDirectories(const String& dir);
// Removes a file (not a folder); false when that fails.
bool DeleteFile(const String& fileName);
// Renames or moves a file or folder; false when that fails, and when
// `newName` already exists (an existing file is never replaced).
bool RenameFile(const String& oldName, const String& newName);
// The process's current folder (without trailing '/', except the root).
String GetCurrentDir();
// Makes `dir` the current folder; false when that fails.
bool SetCurrentDir(const String& dir);

// The whole content of a file; raises `EFOpenError` when it cannot be read.
QByteArray LoadFileBytes(const String& fileName);
// Replaces the file with `bytes`, through a temporary file in the same folder
// so that a failed write leaves the old content in place; raises
// `EFCreateError` when it cannot be written.
void SaveFileBytes(const String& fileName, const QByteArray& bytes);

}  // namespace rtl
