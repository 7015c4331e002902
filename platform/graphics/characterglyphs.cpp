#include "platform/graphics/characterglyphs.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPoint>
#include <QTextLayout>
#include <QTextOption>

namespace gfx {

namespace {

// A long run of different characters (a large character set) is let go of
// rather than kept without end.
constexpr qsizetype kMostCharactersKept = 4096;

// The glyphs of `ch` shaped alone, as placed about the pen position on the
// baseline.
QList<QGlyphRun> ShapedAlone(const QString& ch, const QFont& font, Qt::LayoutDirection direction) {
  QTextLayout layout(ch, font);
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  QList<QGlyphRun> runs = layout.glyphRuns();
  const QPointF pen(line.x(), line.y() + line.ascent());
  for (QGlyphRun& run : runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& at : positions) at -= pen;
    run.setPositions(positions);
  }
  return runs;
}

}  // namespace

bool TCharacterGlyphs::DrawsAsText(QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  return engine && engine->type() == QPaintEngine::Raster &&
         painter.deviceTransform().type() <= QTransform::TxTranslate &&
         painter.backgroundMode() == Qt::TransparentMode;
}

void TCharacterGlyphs::Draw(QPainter& painter, const QPoint& at, const QString& ch) {
  // A soft hyphen alone ends the layout's line, where the layout shows it;
  // drawn as text it shows nothing.
  if (ch == QChar(0x00AD)) {
    painter.drawText(at, ch);
    return;
  }
  const QFont& font = painter.font();
  const Qt::LayoutDirection direction = painter.layoutDirection();
  if (FGlyphs.size() >= kMostCharactersKept || font != FFont || direction != FDirection) {
    FGlyphs.clear();
    FFont = font;
    FDirection = direction;
  }
  auto found = FGlyphs.constFind(ch);
  if (found == FGlyphs.constEnd()) found = FGlyphs.insert(ch, ShapedAlone(ch, font, direction));
  for (const QGlyphRun& run : *found) painter.drawGlyphRun(QPointF(at), run);
}

void TCharacterGlyphs::Clear() {
  FGlyphs.clear();
  FFont = QFont();
}

}  // namespace gfx
