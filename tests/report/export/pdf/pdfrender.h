// Written PDF pages rendered by poppler beside the same drawing on a canvas,
// or beside a rendering on a machine without the document's fonts, and the
// words of a page where a reader places them. The
// pictures are kept in the temporary folder (korvi_pdf_<name>_rendered.png
// and korvi_pdf_<name>_canvas.png) for a look.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/graphics.h"
#include "tests/fixtures/process.h"

namespace testsupport {

// The first page of `pdf` at 96 pixels per inch, one image pixel per report
// pixel, rendered by a reader started with `environment` (the test's own
// when empty).
inline QImage RenderFirstPage(const QString& pdf, const QString& name,
                              const QProcessEnvironment& environment = QProcessEnvironment()) {
  const QString base = QFileInfo(pdf).absolutePath() + QStringLiteral("/rendered_") + name;
  QProcess reader;
  if (!environment.isEmpty()) reader.setProcessEnvironment(environment);
  reader.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, base});
  EXPECT_TRUE(reader.waitForFinished(300000));
  EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QImage image = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  image.save(QDir::temp().filePath(QStringLiteral("korvi_pdf_%1_rendered.png").arg(name)));
  return image;
}

// An environment in which readers see the fonts of one folder only (the
// fallback face's), as on a machine that lacks the fonts a document was
// written with; its font configuration is written into `folder`.
inline QProcessEnvironment OtherFontsOnly(const QString& folder) {
  const QString fonts = QFileInfo(gfx::ResolveFontFace(QStringLiteral("DejaVu Sans")).File).path();
  const QString config = folder + QStringLiteral("/fonts.conf");
  QFile file(config);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      QStringLiteral("<?xml version=\"1.0\"?>\n"
                     "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                     "<fontconfig><dir>%1</dir><cachedir>%2/fontcache</cachedir></fontconfig>\n")
          .arg(fonts, folder)
          .toUtf8());
  file.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
  // What the reader finds for the usual sans face there: another one.
  QProcess match;
  match.setProcessEnvironment(environment);
  match.start(QStringLiteral("fc-match"), {QStringLiteral("Liberation Sans")});
  EXPECT_TRUE(match.waitForFinished(300000));
  const QString found = QString::fromUtf8(match.readAllStandardOutput());
  EXPECT_TRUE(found.contains(QStringLiteral("DejaVu"))) << found.toStdString();
  return environment;
}

// A word as a reader places it: its box in points from the page's top left.
struct Word {
  double left, top, right, bottom;
  QString text;
};

// Every word of the first page, as pdftotext's bounding boxes give it: the
// glyphs advanced by the widths and text-array shifts the file holds.
inline std::vector<Word> PdfWords(const QString& pdf) {
  const ToolResult r =
      RunTool(QStringLiteral("pdftotext"),
              {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
               pdf, QStringLiteral("-")});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
      "([^<]*)</word>"));
  std::vector<Word> words;
  for (auto it = word.globalMatch(r.out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), m.captured(5)});
  }
  return words;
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
