// The desktop's "open": a document, a folder or an address (a web page, a
// mail link) handed to the program the user has chosen for it.
#pragma once

#include <QUrl>
#include <functional>

#include "platform/rtl/ustring.h"

namespace shell {

using rtl::String;

// How the opened program's window is shown; only the normal window is
// supported on this desktop, the others are accepted and treated alike.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
              SW_SHOW = 5;

// What an "open" would hand to the desktop.
struct TShellOpenRequest {
  String Operation;  // the verb as asked ("open" or empty)
  String FileName;   // as asked
  QUrl Url;          // what the desktop gets
};

// The address the desktop gets for `target`: a text with a scheme
// ("https:", "mailto:", "file:") stays an address; anything else is a path
// of a file or folder, made absolute against the current folder. An empty
// or blank target gives an invalid address.
QUrl ShellTargetUrl(const String& target);

// Opens `fileName` with the verb `operation` ("open"; an empty verb means
// "open"), like the platform's ShellExecute. Parameters and a working
// folder are not supported by the desktop's opener and must be empty.
// Returns true when the desktop accepted the request; false for an unknown
// verb, parameters, an empty target or a refusal of the desktop.
bool ShellExecute(const String& operation, const String& fileName,
                  const String& parameters = String(), const String& directory = String(),
                  int showCmd = SW_SHOWNORMAL);

// Opens a document or an address with the verb "open".
bool ShellOpen(const String& fileName);

// Replaces what an accepted request does (tests record it instead of
// starting a program). Returns the previous hook; an empty hook restores
// the desktop's opener.
using TShellOpenHook = std::function<bool(const TShellOpenRequest& request)>;
TShellOpenHook SetShellOpenHook(TShellOpenHook hook);

}  // namespace shell
