#include "report/designer/surface/draglayer.h"

#include <sys/mman.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace rpt {

bool TrptDragLayer::IsDragged(const TrptComponent* c) const {
  return std::binary_search(Dragged.begin(), Dragged.end(), c);
}

void TrptDragLayer::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const QImage& pixels = Picture.Image();
  if (pixels.width() == width && pixels.height() == height) return;
  constexpr std::size_t kLargePage = std::size_t(2) << 20;
  const qsizetype line = qsizetype(width) * 4;
  const std::size_t bytes = std::size_t(line) * std::size_t(height);
  // Blocks of whole large pages, so the system can map them as such.
  const std::size_t block = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* memory = block > 0 ? std::aligned_alloc(kLargePage, block) : nullptr;
  if (!memory) {
    Picture.SetSize(width, height);
    return;
  }
  madvise(memory, block, MADV_HUGEPAGE);
  Picture.FromImage(QImage(
      static_cast<uchar*>(memory), width, height, line, QImage::Format_RGB32,
      [](void* m) { std::free(m); }, memory));
  Picture.Image().fill(Qt::white);
}

void TrptDragLayer::Forget() {
  Dragged.clear();
  Still.clear();
  State.clear();
}

bool TrptDragLayer::Shows(const TrptDragLayer& now, const gfx::TRect& area) const {
  return area.Left >= Area.Left && area.Top >= Area.Top && area.Right <= Area.Right &&
         area.Bottom <= Area.Bottom && Dragged == now.Dragged && Still == now.Still &&
         State == now.State;
}

}  // namespace rpt
