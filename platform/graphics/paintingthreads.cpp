#include "platform/graphics/paintingthreads.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <atomic>

namespace gfx {

namespace {
// The pool's limit before it was held; 0 while it is not held.
std::atomic<int> heldFrom{0};
}  // namespace

void StartPaintingThreads() {
  // A translucent fill of a tall column: the painter splits it by rows into
  // more parts than the pool has threads, so the pool starts them all. A
  // pixel wide, it costs nothing else.
  QImage column(1, 4096, QImage::Format_ARGB32_Premultiplied);
  if (column.isNull()) return;
  QPainter painter(&column);
  painter.fillRect(column.rect(), QColor(0, 0, 0, 128));
}

void HoldPaintingThreads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  int unheld = 0;
  if (!heldFrom.compare_exchange_strong(unheld, pool->maxThreadCount())) return;
  pool->setMaxThreadCount(1);
}

void ReleasePaintingThreads() {
  const int limit = heldFrom.exchange(0);
  if (limit > 0) QThreadPool::globalInstance()->setMaxThreadCount(limit);
}

}  // namespace gfx
