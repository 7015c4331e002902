#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace reg {

namespace {

String Fold(const String& s) { return s.toCaseFolded(); }

String Normalise(String path) {
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (path.startsWith(QLatin1Char('\\'))) path.remove(0, 1);
  while (path.endsWith(QLatin1Char('\\'))) path.chop(1);
  return path;
}

}  // namespace

String RootKeyName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT:
      return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
      return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
      return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
      return QStringLiteral("HKEY_USERS");
    default:
      return String();
  }
}

String RegistryFileName() {
  const QByteArray env = qgetenv("KORVI_REGISTRY");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  String folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.config");
  return folder + QStringLiteral("/korviqm/registry");
}

TRegistry::TRegistry(unsigned access) : FAccess(access) { Load(); }

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY value) {
  CloseKey();
  FRootKey = value;
}

void TRegistry::Load() {
  QFile file(RegistryFileName());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;  // nothing registered
  std::map<String, String>* current = nullptr;
  while (!file.atEnd()) {
    const String line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      current = &FKeys[Fold(Normalise(line.mid(1, line.size() - 2)))];
      continue;
    }
    const auto eq = line.indexOf(QLatin1Char('='));
    if (current && eq > 0) (*current)[Fold(line.left(eq).trimmed())] = line.mid(eq + 1).trimmed();
  }
}

String TRegistry::FullPath(const String& key) const {
  String path = key;
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  if (!path.startsWith(QLatin1Char('\\')) && FOpen && !FCurrentPath.isEmpty())
    path = FCurrentPath + QLatin1Char('\\') + path;
  path = Normalise(path);
  return Fold(RootKeyName(FRootKey) + QLatin1Char('\\') + path);
}

bool TRegistry::KeyExists(const String& key) const {
  if (RootKeyName(FRootKey).isEmpty()) return false;
  const String full = FullPath(key);
  const String below = full + QLatin1Char('\\');
  for (auto it = FKeys.lower_bound(full); it != FKeys.end(); ++it) {
    if (it->first == full || it->first.startsWith(below)) return true;
    if (!it->first.startsWith(full)) break;
  }
  return false;
}

bool TRegistry::OpenKey(const String& key, bool /*canCreate*/) {
  if (!KeyExists(key)) return false;
  String path = key;
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  if (!path.startsWith(QLatin1Char('\\')) && FOpen && !FCurrentPath.isEmpty())
    path = FCurrentPath + QLatin1Char('\\') + path;
  FCurrentPath = Normalise(path);
  FOpen = true;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& key) { return OpenKey(key, false); }

void TRegistry::CloseKey() {
  FOpen = false;
  FCurrentPath.clear();
}

bool TRegistry::ValueExists(const String& name) const {
  if (!FOpen) return false;
  const auto it = FKeys.find(FullPath(QStringLiteral("\\") + FCurrentPath));
  return it != FKeys.end() && it->second.count(Fold(name.isEmpty() ? QStringLiteral("@") : name));
}

String TRegistry::ReadString(const String& name) const {
  if (!FOpen) return String();
  const auto it = FKeys.find(FullPath(QStringLiteral("\\") + FCurrentPath));
  if (it == FKeys.end()) return String();
  const auto v = it->second.find(Fold(name.isEmpty() ? QStringLiteral("@") : name));
  return v == it->second.end() ? String() : v->second;
}

bool TRegistry::ReadValueData(const String& name, unsigned& kind, QByteArray& data) const {
  kind = REG_NONE;
  data.clear();
  if (!ValueExists(name)) return false;
  const String text = ReadString(name);
  const String lower = text.toLower();
  if (lower.startsWith(QLatin1String("dword:"))) {
    bool ok = false;
    const String digits = text.mid(6).trimmed();
    const quint32 n = digits.toUInt(&ok, 16);
    if (!ok || digits.size() > 8) return false;
    for (int i = 0; i < 4; ++i) data.append(char((n >> (8 * i)) & 0xFF));
    kind = REG_DWORD;
    return true;
  }
  unsigned typed = REG_NONE;
  String bytes;
  if (lower.startsWith(QLatin1String("hex:"))) {
    typed = REG_BINARY;
    bytes = text.mid(4);
  } else if (lower.startsWith(QLatin1String("hex("))) {
    const auto close = text.indexOf(QLatin1String("):"));
    bool ok = false;
    if (close < 0) return false;
    typed = text.mid(4, close - 4).toUInt(&ok, 16);
    if (!ok) return false;
    bytes = text.mid(close + 2);
  } else {
    data = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    data.append(2, '\0');
    kind = REG_SZ;
    return true;
  }
  for (const String& item : bytes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const String digits = item.trimmed();
    const unsigned b = digits.toUInt(&ok, 16);
    if (!ok || b > 0xFF) {
      data.clear();
      return false;
    }
    data.append(char(b));
  }
  kind = typed;
  return true;
}

}  // namespace reg
