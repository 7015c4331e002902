// The glyphs the toolkit draws for single characters, shaped once per font
// and kept: a text drawn character by character at its own advances (the
// painter canvas's ExtTextOut) would otherwise shape every character again
// each time it is drawn, which costs several times the drawing.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

class QPainter;
class QPoint;

namespace gfx {

class TCharacterGlyphs {
 public:
  // Whether drawing the kept glyphs on `painter` gives the very pixels the
  // toolkit's own text drawing gives: on a raster surface, unturned and
  // unscaled, the text's background not filled.
  static bool DrawsAsText(QPainter& painter);
  // Draws `ch` (one character or a surrogate pair) as the painter's
  // drawText(at, ch) would, with the painter's font, pen and direction.
  void Draw(QPainter& painter, const QPoint& at, const QString& ch);
  // Lets go of every glyph kept (the fonts they hold with them).
  void Clear();

 private:
  QFont FFont;
  Qt::LayoutDirection FDirection = Qt::LeftToRight;
  QHash<QString, QList<QGlyphRun>> FGlyphs;
};

}  // namespace gfx
