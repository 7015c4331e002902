// The toolkit's painting threads held to one and given back: the limit the
// pool had before, whatever it was, and tall translucent fills still drawn
// whole while the pool is held.
#include "platform/graphics/paintingthreads.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include "tests/fixtures/guiapp.h"

namespace {

TEST(PaintingThreads, HeldToOneUntilReleasedThenBackToTheEarlierLimit) {
  testsupport::GuiApp();
  QThreadPool* pool = QThreadPool::globalInstance();
  const int ideal = pool->maxThreadCount();
  pool->setMaxThreadCount(3);

  gfx::HoldPaintingThreads();
  EXPECT_EQ(pool->maxThreadCount(), 1);
  gfx::StartPaintingThreads();
  // A fill of many rows goes to the pool in parts: every row is drawn.
  QImage image(40, 2000, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0, 0, 0, 128));
  }
  for (int y = 0; y < image.height(); y += 97)
    ASSERT_EQ(image.pixelColor(39, y).red(), image.pixelColor(0, 0).red()) << "row " << y;
  EXPECT_LT(image.pixelColor(0, 0).red(), 255);

  gfx::HoldPaintingThreads();  // held already: the earlier limit stays 3
  gfx::ReleasePaintingThreads();
  EXPECT_EQ(pool->maxThreadCount(), 3);
  gfx::ReleasePaintingThreads();  // not held: nothing changes
  EXPECT_EQ(pool->maxThreadCount(), 3);
  pool->setMaxThreadCount(ideal);
}

}  // namespace
