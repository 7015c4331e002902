/*
 * Turns a target text into a QUrl and passes it to the installed hook or, when none is set, to
 * QDesktopServices. ShellOpen goes through ShellExecute, which turns down requests it cannot carry
 * out before either is reached.
 */
#include "platform/shell/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace shell {

namespace {
// The local static is built on first use, so a hook can be set even during another source's static
// initialization.
TShellOpenHook& Hook() {
  static TShellOpenHook hook;
  return hook;
}
}  // namespace

QUrl ShellTargetUrl(const String& target) {
  const String t = target.trimmed();
  if (t.isEmpty()) return QUrl();
  // A scheme of two letters or more ("C:" would be a drive, not a scheme).
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  if (scheme.match(t).hasMatch()) {
    QUrl url(t, QUrl::TolerantMode);
    // A text that starts like an address but does not parse falls through and is taken as a path.
    if (url.isValid()) return url;
  }
  return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
}

bool ShellExecute(const String& operation, const String& fileName, const String& parameters,
                  const String& directory, int showCmd) {
  (void)showCmd;
  const String verb = operation.trimmed().toLower();
  if (!verb.isEmpty() && verb != QLatin1String("open")) return false;
  if (!parameters.isEmpty() || !directory.isEmpty()) return false;
  TShellOpenRequest request{operation, fileName, ShellTargetUrl(fileName)};
  if (!request.Url.isValid()) return false;
  if (Hook()) return Hook()(request);
  return QDesktopServices::openUrl(request.Url);
}

bool ShellOpen(const String& fileName) { return ShellExecute(QStringLiteral("open"), fileName); }

TShellOpenHook SetShellOpenHook(TShellOpenHook hook) {
  TShellOpenHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace shell
