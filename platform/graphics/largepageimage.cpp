#include "platform/graphics/largepageimage.h"

#include <sys/mman.h>

#include <cstdlib>

namespace gfx {

QImage LargePageImage(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  constexpr std::size_t kLargePage = std::size_t(2) << 20;
  const qsizetype line = qsizetype(width) * 4;
  const std::size_t bytes = std::size_t(line) * std::size_t(height);
  // Blocks of whole large pages, so the system can map them as such.
  const std::size_t block = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* memory = std::aligned_alloc(kLargePage, block);
  if (!memory) return {};
  madvise(memory, block, MADV_HUGEPAGE);
  QImage image(
      static_cast<uchar*>(memory), width, height, line, QImage::Format_RGB32,
      [](void* m) { std::free(m); }, memory);
  image.fill(Qt::white);
  return image;
}

}  // namespace gfx
