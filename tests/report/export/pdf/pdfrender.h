// Written PDF pages rendered by poppler beside the same drawing on a canvas.
// Both pictures are kept in the temporary folder (korvi_pdf_<name>_rendered.png
// and korvi_pdf_<name>_canvas.png) for a look.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "tests/fixtures/process.h"

namespace testsupport {

// The first page of `pdf` at 96 pixels per inch, one image pixel per report pixel.
inline QImage RenderFirstPage(const QString& pdf, const QString& name) {
  const QString base = QFileInfo(pdf).absolutePath() + QStringLiteral("/rendered");
  const ToolResult r = RunTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), pdf, base});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  const QImage image = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  image.save(QDir::temp().filePath(QStringLiteral("korvi_pdf_%1_rendered.png").arg(name)));
  return image;
}

// A white canvas of the page's size.
inline void WhitePage(gfx::TBitmap& bitmap, int width, int height) {
  bitmap.SetSize(width, height);
  bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, width, height});
}

// What was drawn on the canvas, as RGB32.
inline QImage CanvasPicture(const gfx::TBitmap& bitmap, const QString& name) {
  const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
  image.save(QDir::temp().filePath(QStringLiteral("korvi_pdf_%1_canvas.png").arg(name)));
  return image;
}

// How far apart two pictures are in a region: the mean difference of the
// colour channels (0..255) once both are scaled down four times, so thin
// lines, crisp on the canvas and smoothed by poppler, compare by the tone
// they give their surroundings.
inline double ToneDistance(const QImage& a, const QImage& b, const QRect& region) {
  const auto tone = [&](const QImage& image) {
    return image.copy(region).scaled(region.size() / 4, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
  };
  const QImage x = tone(a), y = tone(b);
  double sum = 0;
  for (int j = 0; j < x.height(); ++j)
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * x.width() * x.height());
}

// The smallest rectangle holding every dark pixel (any channel below 128)
// of a region: where the ink of a text lies.
inline QRect InkBox(const QImage& image, const QRect& region) {
  QRect box;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::min({qRed(p), qGreen(p), qBlue(p)}) < 128) box |= QRect(x, y, 1, 1);
    }
  return box;
}

}  // namespace testsupport
