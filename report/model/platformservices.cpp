/*
 * Removes folder trees, looks up content types in the registry and passes string operations on to
 * the runtime library. The functions keep no state between calls and report failure by an empty
 * result or by silence.
 */
#include "report/model/platformservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/registry/registry.h"
#include "platform/rtl/strutils.h"

namespace rpt {

namespace {

// Works depth first, because rmdir only removes an empty folder. If one file cannot be deleted,
// the folders above it stay too, while everything else still goes.
void DeleteTree(const QString& dir) {
  const QFileInfoList entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    const QString path = entry.absoluteFilePath();
    if (entry.isDir() && !entry.isSymLink())
      DeleteTree(path);
    else
      QFile::remove(path);  // failures are ignored
  }
  QDir().rmdir(dir);
}

}  // namespace

void rptDeleteFolder(const String& dir) {
  if (dir.isEmpty()) return;
  const QFileInfo info(dir);
  // Tested before the plain folder check, since QFileInfo::isDir follows links and would let
  // DeleteTree empty the link's target.
  if (info.isSymLink()) {
    // A link to a folder: the link goes, the folder it names stays whole.
    if (info.isDir()) QFile::remove(dir);
    return;
  }
  if (!info.isDir()) return;
  DeleteTree(info.absoluteFilePath());
}

String rptLookupContentType(const String& ext) {
  if (ext.isEmpty()) return String();
  reg::TRegistry registry(reg::KEY_READ);
  registry.SetRootKey(reg::HKEY_CLASSES_ROOT);
  // A missing key ends here; a key without either value also gives an empty string.
  if (!registry.OpenKeyReadOnly(ext)) return String();
  String result = registry.ReadString(QStringLiteral("Content Type"));
  if (result.isEmpty()) result = registry.ReadString(QStringLiteral("PerceivedType"));
  registry.CloseKey();
  return result;
}

Integer rptStrLength(const String& s) { return rtl::Length(s); }

Integer rptStrPos(const String& sub, const String& s) { return rtl::Pos(sub, s); }

void rptStrDelete(String& s, Integer index, Integer count) { rtl::Delete(s, index, count); }

String rptStrCopy(const String& s, Integer index, Integer count) {
  return rtl::Copy(s, index, count);
}

void rptStrInsert(const String& sub, String& s, Integer index) { rtl::Insert(sub, s, index); }

String rptStrUpper(const String& s) { return rtl::AnsiUpperCase(s); }

void rptWideStrDelete(String& s, Integer index, Integer count) { rtl::Delete(s, index, count); }

}  // namespace rpt
