/*
 * Answers registry lookups from two sets of keys held in each object: those the system lists and
 * those read from the user's file. Construction copies the keys registered by the process and
 * parses the file; the desktop's classes join the listed keys when a lookup first touches one.
 * Lookups turn a path into a folded "root\path" string, try the file's keys first, and then the
 * listed ones unless the file removes them. The open key is just a remembered path that relative
 * names are joined to.
 */
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>

#include "platform/registry/desktopclasses.h"

namespace reg {

namespace {

// Key paths and value names are folded both when stored and when looked up; a name that skipped
// this step would not be found.
String Fold(const String& s) { return s.toCaseFolded(); }

// One '\\' between the names of a path: '/' counts as one too, and runs of
// them (a doubled separator in the file) fold into one.
String Normalise(String path) {
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  String single;
  single.reserve(path.size());
  // Leading separators are dropped as well: "\Software//Foo\" becomes "Software\Foo".
  for (const QChar c : path)
    if (c != QLatin1Char('\\') || (!single.isEmpty() && !single.endsWith(QLatin1Char('\\'))))
      single += c;
  if (single.endsWith(QLatin1Char('\\'))) single.chop(1);
  return single;
}

String FoldedPath(HKEY root, const String& key) {
  return Fold(RootKeyName(root) + QLatin1Char('\\') + Normalise(key));
}

// True when `key` is `path` or lies below it.
bool AtOrBelow(const String& key, const String& path) {
  // The added separator keeps siblings apart: "a\bc" is not below "a\b".
  return key == path || key.startsWith(path + QLatin1Char('\\'));
}

struct TProcessKeys {
  std::mutex Lock;
  std::map<String, std::map<String, String>> Keys;
};

// Made on first use, so a key can be registered even while other static objects are being set up.
TProcessKeys& ProcessKeys() {
  static TProcessKeys keys;
  return keys;
}

}  // namespace

void RegisterProcessKey(HKEY root, const String& key, const std::map<String, String>& values) {
  if (RootKeyName(root).isEmpty()) return;
  TProcessKeys& p = ProcessKeys();
  const std::lock_guard guard(p.Lock);
  // The key is made even when there are no values. Registering it again merges: names given anew
  // are overwritten, the others stay.
  auto& section = p.Keys[FoldedPath(root, key)];
  for (const auto& [name, value] : values)
    section[Fold(name.isEmpty() ? QStringLiteral("@") : name)] = value;
}

void UnregisterProcessKey(HKEY root, const String& key) {
  TProcessKeys& p = ProcessKeys();
  const std::lock_guard guard(p.Lock);
  const String path = FoldedPath(root, key);
  std::erase_if(p.Keys, [&](const auto& entry) { return AtOrBelow(entry.first, path); });
}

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

// The file is read once, here; later changes to it are not seen by this object. The access mask is
// only stored.
TRegistry::TRegistry(unsigned access) : FAccess(access) { Load(); }

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY value) {
  // The open path belongs to the old root, so it is closed before the root changes.
  CloseKey();
  FRootKey = value;
}

void TRegistry::Load() {
  {
    // A private copy lets lookups run without the lock, which is released before the file is read.
    TProcessKeys& p = ProcessKeys();
    const std::lock_guard guard(p.Lock);
    FListed = p.Keys;
  }
  QFile file(RegistryFileName());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;  // nothing of the user's
  TValues* current = nullptr;
  while (!file.atEnd()) {
    const String line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    // Tested before the plain '[' form, which would match this line too. For "[-A\B]" the size is
    // 6, and mid(2, 3) gives "A\B".
    if (line.startsWith(QLatin1String("[-")) && line.endsWith(QLatin1Char(']'))) {
      const String path = Fold(Normalise(line.mid(2, line.size() - 3)));
      // Removal acts on the sections read so far and, through FRemoved, on the listed keys. A
      // section further down the file can add the key again.
      std::erase_if(FKeys, [&](const auto& entry) { return AtOrBelow(entry.first, path); });
      FRemoved.push_back(path);
      // The section pointed to may just have been erased; value lines after a removal are ignored
      // until the next section.
      current = nullptr;
      continue;
    }
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // A repeated section continues the earlier one, with later values winning. The pointer stays
      // valid while other sections are added, as map entries do not move.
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
  // The leading separator has to be tested before Normalise strips it. With "Software\Foo" open,
  // "Bar" means "Software\Foo\Bar" but "\Bar" means "Bar" directly under the root.
  if (!path.startsWith(QLatin1Char('\\')) && FOpen && !FCurrentPath.isEmpty())
    path = FCurrentPath + QLatin1Char('\\') + path;
  path = Normalise(path);
  return Fold(RootKeyName(FRootKey) + QLatin1Char('\\') + path);
}

const TRegistry::TKeys& TRegistry::Listed(const String& full) const {
  if (FDesktopRead) return FListed;
  for (const TDesktopClass& cls : DesktopClasses()) {
    const String path = FoldedPath(HKEY_CLASSES_ROOT, cls.ProgId);
    // Both directions count, since asking for a parent key also depends on the class below it.
    // Paths unrelated to any class never cost a search of the desktop.
    if (!AtOrBelow(full, path) && !AtOrBelow(path, full)) continue;
    FDesktopRead = true;
    for (const TDesktopClass& each : DesktopClasses()) {
      if (!DesktopHasClass(each)) continue;
      // Listing CurVer is enough to make the class key exist too, because a key exists when
      // another lies below it.
      FListed[FoldedPath(HKEY_CLASSES_ROOT, each.ProgId + QStringLiteral("\\CurVer"))]
             [QStringLiteral("@")] = each.ProgId;
    }
    break;
  }
  return FListed;
}

bool TRegistry::Removed(const String& full) const {
  return std::any_of(FRemoved.begin(), FRemoved.end(),
                     [&](const String& path) { return AtOrBelow(full, path); });
}

bool TRegistry::Exists(const String& full) const {
  const String below = full + QLatin1Char('\\');
  for (const TKeys* keys : {&FKeys, &Listed(full)}) {
    // Keys starting with `full` are neighbours in the sorted map, but siblings can stand between a
    // key and its subkeys: "app.1" sorts before "app\curver". They are passed over and do not end
    // the search.
    for (auto it = keys->lower_bound(full); it != keys->end(); ++it) {
      if (!it->first.startsWith(full)) break;
      if ((it->first == full || it->first.startsWith(below)) &&
          (keys == &FKeys || !Removed(it->first)))
        return true;
    }
  }
  return false;
}

// The file overrides value by value: a listed value stays visible when the file's section for that
// key does not name it. The result points into this object's maps.
const String* TRegistry::Value(const String& full, const String& name) const {
  const String folded = Fold(name.isEmpty() ? QStringLiteral("@") : name);
  if (const auto it = FKeys.find(full); it != FKeys.end()) {
    if (const auto v = it->second.find(folded); v != it->second.end()) return &v->second;
  }
  if (Removed(full)) return nullptr;
  const TKeys& listed = Listed(full);
  if (const auto it = listed.find(full); it != listed.end()) {
    if (const auto v = it->second.find(folded); v != it->second.end()) return &v->second;
  }
  return nullptr;
}

bool TRegistry::KeyExists(const String& key) const {
  if (RootKeyName(FRootKey).isEmpty()) return false;
  return Exists(FullPath(key));
}

bool TRegistry::OpenKey(const String& key, bool /*canCreate*/) {
  // A failed open leaves the key opened before as it was.
  if (!KeyExists(key)) return false;
  String path = key;
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  if (!path.startsWith(QLatin1Char('\\')) && FOpen && !FCurrentPath.isEmpty())
    path = FCurrentPath + QLatin1Char('\\') + path;
  // Kept unfolded and without the root, so CurrentPath shows the case the caller used.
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
  // The separator put in front marks the path as absolute; without it FullPath would join the open
  // path to itself.
  return FOpen && Value(FullPath(QStringLiteral("\\") + FCurrentPath), name);
}

String TRegistry::ReadString(const String& name) const {
  if (!FOpen) return String();
  const String* value = Value(FullPath(QStringLiteral("\\") + FCurrentPath), name);
  return value ? *value : String();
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
    // More than eight digits would not fit 32 bits.
    if (!ok || digits.size() > 8) return false;
    // Lowest byte first: dword:0000000c gives 0c 00 00 00.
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
    // The kind is the hexadecimal number between the brackets: in "hex(b):" the closing one is at
    // 5, so mid(4, 1) is "b", which is 11, REG_QWORD.
    typed = text.mid(4, close - 4).toUInt(&ok, 16);
    if (!ok) return false;
    bytes = text.mid(close + 2);
  } else {
    // Two bytes for each UTF-16 unit and two for the NUL, so "Ab" gives six bytes.
    data = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    data.append(2, '\0');
    kind = REG_SZ;
    return true;
  }
  for (const String& item : bytes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const String digits = item.trimmed();
    const unsigned b = digits.toUInt(&ok, 16);
    // One bad item voids the whole value: the bytes gathered are dropped and `kind` is still
    // REG_NONE. An empty list, as in "hex:", succeeds with no bytes.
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
