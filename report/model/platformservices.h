// Small services through which the report library reaches the operating
// system: removing a folder tree, the content type of a file extension, and
// the string primitives every text routine of the library goes through
// (1-based positions, UTF-16 code units).
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::Integer;
using rtl::String;

// Removes the folder `dir` with everything in it, as far as it can: entries
// that cannot be removed stay, no error is raised. A missing folder (or a
// name that is not a folder) is left alone. Symbolic links are removed as
// links; what they point to is never entered.
void rptDeleteFolder(const String& dir);

// The content type the registry records for the file extension `ext`
// (".png"): the value "Content Type" of the key HKEY_CLASSES_ROOT\<ext>,
// else its value "PerceivedType"; empty when the key does not exist.
String rptLookupContentType(const String& ext);

// Text primitives; positions count from 1 and are clamped like the runtime
// library's Length, Pos, Delete, Copy and Insert.
Integer rptStrLength(const String& s);
// Position of `sub` in `s`; 0 when absent (or `sub` is empty).
Integer rptStrPos(const String& sub, const String& s);
void rptStrDelete(String& s, Integer index, Integer count);
String rptStrCopy(const String& s, Integer index, Integer count);
// Inserts `sub` before position `index` of `s`.
void rptStrInsert(const String& sub, String& s, Integer index);
// Upper case of every letter (Unicode, length-preserving).
String rptStrUpper(const String& s);
void rptWideStrDelete(String& s, Integer index, Integer count);

}  // namespace rpt
