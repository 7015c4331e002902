/*
 * Decides whether programs installed on the desktop can open a class of documents. It scans the
 * application folders in order of precedence, parses each entry file and matches its MIME types;
 * if no entry fits, it looks for the class's program and a module beside it. Nothing is cached, so
 * each question reads the folders again.
 */
#include "platform/registry/desktopclasses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <set>

namespace reg {

const std::vector<TDesktopClass>& DesktopClasses() {
  static const std::vector<TDesktopClass> classes = {
      {QStringLiteral("soffice.StarCalcDocument"),
       QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"), QStringLiteral("soffice"),
       QStringLiteral("libsclo.so")},
  };
  return classes;
}

namespace {

String EnvFolder(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// What an application entry's [Desktop Entry] group says.
struct TEntry {
  String Type;
  String TryExec;
  QStringList MimeTypes;
  bool Hidden = false;
};

// An unreadable file gives an empty entry, which Opens refuses because its type is not
// Application.
TEntry ReadEntry(const String& path) {
  TEntry entry;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entry;
  bool inMain = false;
  while (!file.atEnd()) {
    const String line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Keys of other groups, such as the entry's extra actions, are skipped until the main
      // group's header is met again.
      inMain = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    // Only the first '=' splits the line, so a value may contain more of them.
    const auto eq = line.indexOf(QLatin1Char('='));
    if (!inMain || eq <= 0) continue;
    const String key = line.left(eq).trimmed();
    const String value = line.mid(eq + 1).trimmed();
    if (key == QLatin1String("Type"))
      entry.Type = value;
    else if (key == QLatin1String("TryExec"))
      entry.TryExec = value;
    else if (key == QLatin1String("Hidden"))
      entry.Hidden = value == QLatin1String("true");
    else if (key == QLatin1String("MimeType"))
      entry.MimeTypes = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  }
  return entry;
}

// A bare name is looked up on the search path; an absolute path is tested as it stands.
bool ProgramExists(const String& program) {
  if (QDir::isAbsolutePath(program)) return QFileInfo(program).isExecutable();
  return !QStandardPaths::findExecutable(program).isEmpty();
}

bool Opens(const TEntry& entry, const String& mimeType) {
  if (entry.Hidden || entry.Type != QLatin1String("Application")) return false;
  if (!entry.TryExec.isEmpty() && !ProgramExists(entry.TryExec)) return false;
  for (const String& type : entry.MimeTypes)
    if (type.trimmed().compare(mimeType, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

std::vector<String> ApplicationFolders() {
  std::vector<String> folders;
  String home = EnvFolder("XDG_DATA_HOME");
  if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.local/share");
  folders.push_back(home);
  String dirs = EnvFolder("XDG_DATA_DIRS");
  if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
  for (const String& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) folders.push_back(dir);
  // cleanPath folds doubled separators: "/usr/share/" becomes "/usr/share/applications".
  for (String& folder : folders) folder = QDir::cleanPath(folder + QStringLiteral("/applications"));
  return folders;
}

bool DesktopOpens(const String& mimeType) {
  std::set<String> seen;  // entry ids met in earlier folders
  for (const String& folder : ApplicationFolders()) {
    const QDir root(folder);
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const String path = it.next();
      String id = root.relativeFilePath(path);
      // The id is the path below the folder with '-' for '/': "office/calc.desktop" becomes
      // "office-calc.desktop".
      id.replace(QLatin1Char('/'), QLatin1Char('-'));
      // The id is recorded before the entry is read, so a hidden or unsuitable entry of the user
      // still masks the system's entry of the same id.
      if (!seen.insert(id).second) continue;
      if (Opens(ReadEntry(path), mimeType)) return true;
    }
  }
  return false;
}

bool DesktopHasClass(const TDesktopClass& cls) {
  if (DesktopOpens(cls.MimeType)) return true;
  if (cls.Program.isEmpty()) return false;
  const String program = QStandardPaths::findExecutable(cls.Program);
  if (program.isEmpty()) return false;
  // The program on the search path is often a link. If /usr/bin/soffice leads to
  // /opt/office/program/soffice, the module is looked for in /opt/office/program.
  const String target = QFileInfo(program).canonicalFilePath();
  return !target.isEmpty() &&
         QFileInfo::exists(QFileInfo(target).absolutePath() + QLatin1Char('/') + cls.Module);
}

}  // namespace reg
