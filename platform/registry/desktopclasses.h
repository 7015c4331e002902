// Document classes the desktop answers for under HKEY_CLASSES_ROOT.
//
// A program installed on the desktop lists the document class it opens: the
// class key and its "CurVer" key exist when an application entry of the
// desktop opens the class's MIME type, or when the class's program lies on
// the search path with the module that opens such documents beside it (an
// installation without desktop entries).
#pragma once

#include <vector>

#include "platform/rtl/ustring.h"

namespace reg {

using rtl::String;

struct TDesktopClass {
  String ProgId;    // the class key's name
  String MimeType;  // the documents it opens
  String Program;   // a program found on $PATH that opens them ...
  String Module;    // ... when this file lies beside it (links followed)
};

// The classes answered for.
const std::vector<TDesktopClass>& DesktopClasses();

// The folders of the desktop's application entries, first the user's
// ($XDG_DATA_HOME, else ~/.local/share), then the system's ($XDG_DATA_DIRS,
// else /usr/local/share and /usr/share), each with "applications" appended.
std::vector<String> ApplicationFolders();

// True when an application entry opens `mimeType`: an entry of type
// Application whose MimeType list names it, not hidden, whose TryExec
// program (when given) exists. An entry in an earlier folder stands for
// the entries of the same id in later ones.
bool DesktopOpens(const String& mimeType);

// True when the desktop answers for `cls` as described above.
bool DesktopHasClass(const TDesktopClass& cls);

}  // namespace reg
