/*
 * Keeps one process-wide map from cursor number to Qt cursor: registering turns a picture into a
 * cursor with see-through parts, and detail::RegisteredCursor copies the entry out for code that
 * has only the number.
 */
#include "platform/ui/cursors.h"

#include <QBitmap>
#include <QCursor>
#include <QPixmap>
#include <map>

#include "platform/graphics/graphics.h"
#include "platform/ui/qtglue.h"

namespace ui {

namespace {

std::map<TCursor, QCursor>& Table() {
  static std::map<TCursor, QCursor> table;
  return table;
}

}  // namespace

void RegisterCursor(TCursor index, const gfx::TBitmap& picture, int hotX, int hotY) {
  QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
  if (!image.isNull()) {
    // The colour is read before the loop, because the loop clears the corner pixel as well.
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == transparent) image.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  Table()[index] = QCursor(QPixmap::fromImage(image), hotX, hotY);
}

bool IsCursorRegistered(TCursor index) { return Table().count(index) > 0; }

namespace detail {

bool RegisteredCursor(TCursor index, QCursor& cursor) {
  auto it = Table().find(index);
  if (it == Table().end()) return false;
  cursor = it->second;
  return true;
}

}  // namespace detail

}  // namespace ui
