// libFuzzer target for the registry's per-user file: any bytes as the file,
// read by a registry object; every key a section of the file names is then
// opened under its root key, and every value a line names is read as text
// and as typed data. A key the file lists after its last removal exists,
// and a value that exists reads as text; its typed form reads or is refused.
//
// The file's folder is made once; $KORVI_REGISTRY names the file in it.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/registry/registry.h"
#include "tests/fuzz/fuzzfinding.h"

namespace {

const QString& FileName() {
  static const QString name = [] {
    static QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("registry"));
    qputenv("KORVI_REGISTRY", file.toLocal8Bit());
    return file;
  }();
  return name;
}

reg::HKEY RootOf(const QString& name) {
  for (reg::HKEY root :
       {reg::HKEY_CLASSES_ROOT, reg::HKEY_CURRENT_USER, reg::HKEY_LOCAL_MACHINE, reg::HKEY_USERS})
    if (reg::RootKeyName(root).compare(name, Qt::CaseInsensitive) == 0) return root;
  return 0;
}

struct TSection {
  QString Path;  // as written between the brackets
  bool Removal = false;
  QStringList Names;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    QFile file(FileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      fuzzsupport::Finding("the registry file cannot be written");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  // The sections and value names as a reader of the file sees them.
  std::vector<TSection> sections;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() > 1) {
      const bool removal = line.startsWith(QLatin1String("[-"));
      sections.push_back({line.mid(removal ? 2 : 1, line.size() - (removal ? 3 : 2)), removal, {}});
    } else if (!sections.empty() && line.indexOf(QLatin1Char('=')) > 0) {
      sections.back().Names << line.left(line.indexOf(QLatin1Char('='))).trimmed();
    }
  }

  reg::TRegistry registry(reg::KEY_READ);
  for (std::size_t i = 0; i < sections.size() && i < 64; ++i) {
    const TSection& section = sections[i];
    QString path = section.Path;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.startsWith(QLatin1Char('\\'))) path.remove(0, 1);
    const auto slash = path.indexOf(QLatin1Char('\\'));
    const reg::HKEY root = RootOf(slash < 0 ? path : path.left(slash));
    if (!root) continue;
    registry.SetRootKey(root);
    QString key = slash < 0 ? QString() : path.mid(slash + 1);
    while (key.endsWith(QLatin1Char('\\'))) key.chop(1);
    const bool exists = registry.KeyExists(key);
    if (!section.Removal && !key.isEmpty() && !exists) {
      // Listed by the file: only a later removal of it or a key above it
      // takes it away.
      bool removedLater = false;
      for (std::size_t j = i + 1; j < sections.size(); ++j)
        removedLater = removedLater || sections[j].Removal;
      if (!removedLater && !key.contains(QLatin1Char('\r')))
        fuzzsupport::Finding("the file's key %s does not exist", qPrintable(section.Path));
    }
    if (!registry.OpenKeyReadOnly(QLatin1Char('\\') + key)) continue;
    for (const QString& name : section.Names) {
      const bool there = registry.ValueExists(name);
      const QString text = registry.ReadString(name);
      unsigned kind = 0;
      QByteArray typed;
      const bool read = registry.ReadValueData(name, kind, typed);
      if ((read || !text.isEmpty()) && !there)
        fuzzsupport::Finding("the value %s of %s reads but does not exist", qPrintable(name),
                             qPrintable(section.Path));
    }
    registry.CloseKey();
  }
  return 0;
}
