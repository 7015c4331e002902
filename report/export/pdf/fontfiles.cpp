#include "report/export/pdf/fontfiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <vector>

namespace rpt {

namespace {

struct TKeptFontFile {
  QString Path;
  qint64 Size = 0;
  QDateTime Modified;
  QByteArray Bytes;
};

// A report uses a few faces; the oldest kept file goes when more are kept
// or they hold more bytes than this.
constexpr std::size_t kKeptFontFiles = 8;
constexpr qint64 kKeptFontBytes = qint64(32) * 1024 * 1024;

}  // namespace

QByteArray rptFontFileBytes(const QString& path) {
  static std::mutex lock;
  static std::vector<TKeptFontFile> kept;  // the most recently used last

  const QFileInfo info(path);
  if (!info.isFile()) return {};
  const qint64 size = info.size();
  const QDateTime modified = info.lastModified();
  const std::lock_guard<std::mutex> guard(lock);
  const auto found = std::find_if(kept.begin(), kept.end(),
                                  [&](const TKeptFontFile& k) { return k.Path == path; });
  if (found != kept.end()) {
    if (found->Size == size && found->Modified == modified) {
      std::rotate(found, found + 1, kept.end());
      return kept.back().Bytes;
    }
    kept.erase(found);
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  QByteArray bytes = file.readAll();
  // A file that changed while it was read is not kept.
  if (bytes.size() != size || size > kKeptFontBytes) return bytes;
  kept.push_back({path, size, modified, bytes});
  qint64 total = 0;
  for (const TKeptFontFile& k : kept) total += k.Size;
  while (kept.size() > kKeptFontFiles || total > kKeptFontBytes) {
    total -= kept.front().Size;
    kept.erase(kept.begin());
  }
  return bytes;
}

}  // namespace rpt
