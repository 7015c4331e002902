#include "platform/graphics/paintingthreads.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace gfx {

void StartPaintingThreads() {
  // A translucent fill of a tall column: the painter splits it by rows into
  // more parts than the pool has threads, so the pool starts them all. A
  // pixel wide, it costs nothing else.
  QImage column(1, 4096, QImage::Format_ARGB32_Premultiplied);
  if (column.isNull()) return;
  QPainter painter(&column);
  painter.fillRect(column.rect(), QColor(0, 0, 0, 128));
}

}  // namespace gfx
