#include "buttonstrips.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <functional>
#include <map>

namespace {

const QColor kInk(40, 60, 100);
const QColor kPaper(255, 255, 250);
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 130, 60);
const QColor kBlue(40, 100, 190);
const QColor kStripGold(214, 160, 40);

// Every picture is drawn on a 16 x 16 grid; wizard cells are scaled up.
using Painter = std::function<void(QPainter&)>;

void Sheet(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(3.5, 1.5, 9, 13));
}

void Lines(QPainter& p, int count) {
  p.setPen(QPen(kInk.lighter(150), 1));
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(5, 4.5 + 2 * i), QPointF(11, 4.5 + 2 * i));
}

void Arrow(QPainter& p, double angle, const QColor& c) {
  p.save();
  p.translate(8, 8);
  p.rotate(angle);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(QPolygonF({QPointF(-3, -5), QPointF(4, 0), QPointF(-3, 5)}));
  p.restore();
}

void DoubleArrow(QPainter& p, double angle) {
  p.save();
  p.translate(8, 8);
  p.rotate(angle);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF({QPointF(-5, -5), QPointF(0, 0), QPointF(-5, 5)}));
  p.drawPolygon(QPolygonF({QPointF(0, -5), QPointF(5, 0), QPointF(0, 5)}));
  p.restore();
}

void Magnifier(QPainter& p, int sign) {
  p.setPen(QPen(kInk, 2));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  if (sign != 0) p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
  if (sign > 0) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

void Folder(QPainter& p) {
  p.setPen(QPen(kStripGold.darker(150), 1));
  p.setBrush(kStripGold);
  p.drawPolygon(QPolygonF({QPointF(1.5, 4.5), QPointF(6, 4.5), QPointF(7.5, 6), QPointF(14.5, 6),
                           QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
}

void Disk(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 2.5, 7, 4));
  p.fillRect(QRectF(5, 9, 6, 4), QColor(230, 230, 230));
}

void Printer(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(170, 170, 180));
  p.drawRect(QRectF(1.5, 6.5, 13, 6));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
  p.fillRect(QRectF(12, 8, 1.5, 1.5), kGreen);
}

// A dataset: a grid with a header row.
void Table(QPainter& p, const QColor& header = kBlue.lighter(140)) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  p.fillRect(QRectF(2, 3, 12, 3), header);
  for (int y = 6; y <= 10; y += 4) p.drawLine(QPointF(1.5, y + 0.5), QPointF(14.5, y + 0.5));
  for (int x = 5; x <= 10; x += 5) p.drawLine(QPointF(x + 0.5, 2.5), QPointF(x + 0.5, 13.5));
}

void Cylinder(QPainter& p) {  // a database
  p.setPen(QPen(kInk, 1));
  p.setBrush(kStripGold.lighter(130));
  p.drawRect(QRectF(3.5, 4, 9, 9));
  p.drawEllipse(QRectF(3.5, 11, 9, 3.5));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(4, 4, 8, 9));
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(3.5, 4), QPointF(3.5, 12.5));
  p.drawLine(QPointF(12.5, 4), QPointF(12.5, 12.5));
  p.drawEllipse(QRectF(3.5, 2, 9, 3.5));
}

void Field(QPainter& p) {  // one field: a label with a dot
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 4.5, 13, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(4.5, 8), 1.6, 1.6);
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(7, 8), QPointF(12.5, 8));
}

void Letter(QPainter& p, const QString& text, const QColor& c) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(c);
  p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void Picture(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(190, 225, 250));
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawPolygon(
      QPolygonF({QPointF(2, 13), QPointF(7, 7), QPointF(10, 10), QPointF(12, 8), QPointF(14, 13)}));
  p.setBrush(kStripGold);
  p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
}

void Envelope(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 3.5, 13, 9));
  p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
}

void Pencil(QPainter& p) {
  p.save();
  p.translate(8, 8);
  p.rotate(-45);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kStripGold);
  p.drawRect(QRectF(-4, -2, 9, 4));
  p.setBrush(QColor(240, 215, 170));
  p.drawPolygon(QPolygonF({QPointF(-4, -2), QPointF(-7, 0), QPointF(-4, 2)}));
  p.restore();
}

void Copy(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 1.5, 8, 10));
  p.drawRect(QRectF(6.5, 4.5, 8, 10));
}

void Clipboard(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kStripGold.darker(110));
  p.drawRect(QRectF(2.5, 2.5, 11, 12));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 4.5, 7, 8));
  p.setBrush(QColor(150, 150, 150));
  p.drawRect(QRectF(5.5, 1.5, 5, 2));
}

void Checkbox(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  p.setPen(QPen(kGreen, 2));
  p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
}

void Chart(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(2.5, 1.5), QPointF(2.5, 13.5));
  p.drawLine(QPointF(2.5, 13.5), QPointF(14.5, 13.5));
  p.fillRect(QRectF(4, 8, 2.5, 5), kBlue);
  p.fillRect(QRectF(7.5, 4, 2.5, 9), kRed);
  p.fillRect(QRectF(11, 6, 2.5, 7), kGreen);
}

void Gradient(QPainter& p) {
  QLinearGradient g(0, 0, 16, 0);
  g.setColorAt(0, kBlue);
  g.setColorAt(1, kPaper);
  p.setPen(QPen(kInk, 1));
  p.setBrush(g);
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
}

void Band(QPainter& p, const QColor& c) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 4.5, 13, 8));
  p.fillRect(QRectF(2, 5, 12, 2.5), c);
}

void Shape(QPainter& p, int kind) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kBlue.lighter(150));
  switch (kind) {
    case 0:
      p.drawRect(QRectF(2.5, 3.5, 11, 9));
      break;
    case 1:
      p.drawRoundedRect(QRectF(2.5, 3.5, 11, 9), 3, 3);
      break;
    case 2:
      p.drawEllipse(QRectF(2.5, 3.5, 11, 9));
      break;
    case 3:
      p.drawPolygon(QPolygonF({QPointF(8, 2.5), QPointF(14, 13.5), QPointF(2, 13.5)}));
      break;
    case 4:
      p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 8), QPointF(8, 14), QPointF(2, 8)}));
      break;
    case 5:
      p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
      break;
    default:
      p.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 13.5));
      break;
  }
}

void LineTool(QPainter& p, int kind) {
  p.setPen(QPen(kInk, 1.5));
  if (kind == 0) p.drawLine(QPointF(2, 8), QPointF(14, 8));
  if (kind == 1) p.drawLine(QPointF(8, 2), QPointF(8, 14));
  if (kind == 2) p.drawLine(QPointF(2, 14), QPointF(14, 2));
  if (kind == 3) {
    p.drawLine(QPointF(2, 8), QPointF(12, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(10, 5), QPointF(15, 8), QPointF(10, 11)}));
  }
}

void Frame(QPainter& p, int sides) {
  p.setPen(QPen(QColor(180, 180, 180), 1, Qt::DotLine));
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  p.setPen(QPen(kInk, 2));
  if (sides & 1) p.drawLine(QPointF(2.5, 2), QPointF(2.5, 14));
  if (sides & 2) p.drawLine(QPointF(13.5, 2), QPointF(13.5, 14));
  if (sides & 4) p.drawLine(QPointF(2, 2.5), QPointF(14, 2.5));
  if (sides & 8) p.drawLine(QPointF(2, 13.5), QPointF(14, 13.5));
}

// A fill: a tilted paint pot pouring onto a filled square.
void FillPot(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kStripGold);
  p.drawRect(QRectF(1.5, 9.5, 13, 5));
  p.save();
  p.translate(8, 6);
  p.rotate(-35);
  p.setBrush(kPaper);
  p.drawRect(QRectF(-3.5, -3.5, 7, 7));
  p.restore();
  p.setPen(QPen(kStripGold, 1.5));
  p.drawLine(QPointF(12, 5), QPointF(12, 9));
}

// A thick plus (green) or minus (red).
void Sign(QPainter& p, bool plus) {
  p.setPen(QPen(plus ? kGreen : kRed, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(3, 8), QPointF(13, 8));
  if (plus) p.drawLine(QPointF(8, 3), QPointF(8, 13));
}

// A box seen from the front, its top and right side shaded.
void Cube(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue.lighter(160));
  p.drawRect(QRectF(1.5, 5.5, 9, 9));
  p.setBrush(kBlue.lighter(120));
  p.drawPolygon(
      QPolygonF({QPointF(1.5, 5.5), QPointF(5.5, 1.5), QPointF(14.5, 1.5), QPointF(10.5, 5.5)}));
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF(
      {QPointF(10.5, 5.5), QPointF(14.5, 1.5), QPointF(14.5, 10.5), QPointF(10.5, 14.5)}));
}

// Lines of text aligned: 0 left, 1 right, 2 centred, 3 justified.
void Align(QPainter& p, int kind) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue.lighter(140));
  const double width[] = {8, 11, 6};
  for (int i = 0; i < 3; ++i) {
    const double w = kind == 3 ? 12 : width[i];
    const double l = kind == 0 || kind == 3 ? 2.5 : kind == 1 ? 14.5 - w : 8 - w / 2;
    p.drawRect(QRectF(l, 2.5 + i * 4, w, 2.5));
  }
}

// Two lines of text in a box, at its top (0), middle (1) or bottom (2).
void VerticalAlign(QPainter& p, int kind) {
  p.setPen(QPen(QColor(160, 160, 160), 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  const double top = kind == 0 ? 3.5 : kind == 1 ? 6 : 8.5;
  p.drawRect(QRectF(3.5, top, 9, 2));
  p.drawRect(QRectF(3.5, top + 3, 6, 2));
}

// Two objects and the guide they are lined up on: `vertical` guides run
// down at `at` (the objects' left edges, centres or right edges), the
// others across.
void Guide(QPainter& p, bool vertical, int at) {
  p.save();
  if (!vertical) {  // the same figure turned: tops, middles, bottoms
    p.translate(16, 0);
    p.rotate(90);
  }
  const double w[] = {8, 5};
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue.lighter(140));
  for (int i = 0; i < 2; ++i) {
    const double l = at == 0 ? 3.5 : at == 1 ? 8 - w[i] / 2 : 12.5 - w[i];
    p.drawRect(QRectF(l, 3.5 + i * 6, w[i], 3));
  }
  p.setPen(QPen(kRed, 1));
  const double x = at == 0 ? 2.5 : at == 1 ? 8 : 13.5;
  p.drawLine(QPointF(x, 1), QPointF(x, 15));
  p.restore();
}

// Three objects spread evenly across (or down).
void Spread(QPainter& p, bool across) {
  p.save();
  if (!across) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue.lighter(140));
  for (int i = 0; i < 3; ++i) p.drawRect(QRectF(1.5 + i * 5, 5.5, 3, 5));
  p.setPen(QPen(kRed, 1));
  p.drawLine(QPointF(1, 13.5), QPointF(15, 13.5));
  p.restore();
}

// An object in the middle of its band, across (or down).
void InBand(QPainter& p, bool across) {
  p.save();
  if (!across) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 3.5, 15, 9));
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue.lighter(140));
  p.drawRect(QRectF(5.5, 5.5, 5, 5));
  p.setPen(QPen(kRed, 1));
  p.drawLine(QPointF(8, 1), QPointF(8, 15));
  p.restore();
}

// Two objects made as wide (or as high) as each other.
void SameSize(QPainter& p, bool width) {
  p.save();
  if (!width) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue.lighter(140));
  p.drawRect(QRectF(2.5, 2.5, 11, 3));
  p.drawRect(QRectF(2.5, 10.5, 11, 3));
  p.setPen(QPen(kRed, 1));
  p.drawLine(QPointF(3, 8), QPointF(13, 8));
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawPolygon(QPolygonF({QPointF(2, 8), QPointF(5, 6), QPointF(5, 10)}));
  p.drawPolygon(QPolygonF({QPointF(14, 8), QPointF(11, 6), QPointF(11, 10)}));
  p.restore();
}

// The grid with an object snapped to it.
void GridFit(QPainter& p) {
  p.setPen(QPen(QColor(150, 150, 150), 1));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) p.drawPoint(QPointF(2.5 + i * 4, 2.5 + j * 4));
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue.lighter(140));
  p.drawRect(QRectF(2.5, 6.5, 8, 4));
}

// The three dots of a button that opens a window.
void Ellipsis(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(9.5 + i * 2.5, 14), 0.9, 0.9);
}

// Line styles: solid, dashed and dotted.
void LineStyles(QPainter& p) {
  const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(kInk, 1.5, styles[i], Qt::FlatCap));
    p.drawLine(QPointF(1.5, 3.5 + i * 4.5), QPointF(14.5, 3.5 + i * 4.5));
  }
}

// A highlighted word: letters over a marker's yellow.
void Highlight(QPainter& p) {
  p.fillRect(QRectF(1, 4, 14, 9), QColor(255, 230, 0));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("ab"));
}

// A letter turned on its side, with the arrow of the turn.
void Rotation(QPainter& p) {
  p.save();
  p.translate(6, 9);
  p.rotate(-90);
  p.translate(-8, -8);
  Letter(p, QStringLiteral("A"), kInk);
  p.restore();
  p.setPen(QPen(kRed, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(8, 2, 7, 9), 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawPolygon(QPolygonF({QPointF(13, 6.5), QPointF(16, 6.5), QPointF(14.5, 9)}));
}

// The palette's tools: the hand that moves the page, the text tool's
// letter and caret, the brush that copies a format.
void Hand(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(250, 220, 180));
  QPainterPath hand;
  hand.addRoundedRect(QRectF(3.5, 7.5, 9, 7), 2, 2);
  for (int i = 0; i < 4; ++i) hand.addRoundedRect(QRectF(4 + i * 2.2, 2.5 + (i % 3), 2, 6), 1, 1);
  p.drawPath(hand.simplified());
}

void TextTool(QPainter& p) {
  p.save();
  p.translate(-2, 0);
  Letter(p, QStringLiteral("A"), kInk);
  p.restore();
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(12.5, 3), QPointF(12.5, 13));
  p.drawLine(QPointF(11, 2.5), QPointF(14, 2.5));
  p.drawLine(QPointF(11, 13.5), QPointF(14, 13.5));
}

void Brush(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kStripGold);
  p.drawRect(QRectF(6.5, 1.5, 3, 7));
  p.setBrush(QColor(150, 150, 150));
  p.drawRect(QRectF(5.5, 8.5, 5, 2));
  p.setBrush(kRed);
  p.drawPolygon(
      QPolygonF({QPointF(5.5, 10.5), QPointF(10.5, 10.5), QPointF(11, 15), QPointF(5, 15)}));
}

// A line with arrow heads at its end, its start or both.
void ArrowLine(QPainter& p, bool atEnd, bool atStart) {
  p.setPen(QPen(kInk, 1.5));
  p.drawLine(QPointF(3, 13), QPointF(13, 3));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  if (atEnd) p.drawPolygon(QPolygonF({QPointF(14.5, 1.5), QPointF(13.5, 7), QPointF(9, 2.5)}));
  if (atStart) p.drawPolygon(QPolygonF({QPointF(1.5, 14.5), QPointF(2.5, 9), QPointF(7, 13.5)}));
}

// A member of a script class: its kind's letter, white on a rounded square
// of the kind's colour.
void Member(QPainter& p, const QString& letter, const QColor& c) {
  p.setPen(QPen(c.darker(140), 1));
  p.setBrush(c);
  p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2.5, 2.5);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(9);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(2.5, 2.5, 11, 11), Qt::AlignCenter, letter);
}

// An italic name: a function's "fx", a variable's "x".
void Italic(QPainter& p, const QString& text, const QColor& c, bool boxed) {
  if (boxed) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
  }
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPixelSize(boxed ? 11 : 12);
  font.setItalic(true);
  font.setBold(true);
  p.setFont(font);
  p.setPen(c);
  p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

// A field of a dataset with the sign of its type: `kind` 0 text, 1 number,
// 2 date and time (a clock), 3 yes or no (a tick).
void TypedField(QPainter& p, int kind) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 3.5, 13, 9));
  if (kind <= 1) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kind == 0 ? kBlue : kRed);
    p.drawText(QRectF(1.5, 3.5, 13, 9), Qt::AlignCenter,
               kind == 0 ? QStringLiteral("ab") : QStringLiteral("12"));
  } else if (kind == 2) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kStripGold.lighter(150));
    p.drawEllipse(QPointF(8, 8), 3.6, 3.6);
    p.drawLine(QPointF(8, 8), QPointF(8, 5.5));
    p.drawLine(QPointF(8, 8), QPointF(10, 8));
  } else {
    p.setPen(QPen(kGreen, 1.6));
    p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7.2, 10.5), QPointF(11.5, 5.5)}));
  }
}

// A breakpoint switched on or off: the red mark with a tick.
void BreakpointToggle(QPainter& p) {
  p.setPen(QPen(kRed.darker(130), 1));
  p.setBrush(kRed);
  p.drawEllipse(QPointF(7, 8), 5, 5);
  p.setPen(QPen(Qt::white, 1.8));
  p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(6.5, 10.5), QPointF(10, 5.5)}));
}

// A window with its caption bar: a dialog page.
void Window(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(230, 230, 230));
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  p.fillRect(QRectF(2, 3, 12, 2.5), kBlue);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 8.5, 7, 2));
}

// A small sign in the bottom-right corner over another picture: plus
// (green) or a cross (red).
void CornerSign(QPainter& p, bool plus) {
  p.setPen(QPen(plus ? kGreen : kRed, 2, Qt::SolidLine, Qt::FlatCap));
  if (plus) {
    p.drawLine(QPointF(9, 12), QPointF(15, 12));
    p.drawLine(QPointF(12, 9), QPointF(12, 15));
  } else {
    p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    p.drawLine(QPointF(14.5, 9.5), QPointF(9.5, 14.5));
  }
}

// Scissors: two blades crossing over two rings.
void Scissors(QPainter& p) {
  p.setPen(QPen(kInk, 1.3));
  p.drawLine(QPointF(4.5, 1.5), QPointF(10, 10));
  p.drawLine(QPointF(11.5, 1.5), QPointF(6, 10));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kRed, 1.3));
  p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
  p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
}

// A curved arrow turning back to the left (undo) or on to the right (redo).
void TurnArrow(QPainter& p, bool back) {
  p.save();
  if (!back) {
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath path(QPointF(12.5, 13));
  path.cubicTo(QPointF(15, 7), QPointF(10, 3.5), QPointF(4.5, 6));
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF({QPointF(1.5, 7), QPointF(6.5, 2.5), QPointF(7, 9.5)}));
  p.restore();
}

// The page's settings: a sheet with its margins drawn in.
void PageMargins(QPainter& p) {
  Sheet(p);
  p.setPen(QPen(kBlue, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(5.5, 3.5, 5, 9));
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(1, 15.5), QPointF(15, 15.5));
  for (int x : {1, 5, 9, 13}) p.drawLine(QPointF(x + 0.5, 13.5), QPointF(x + 0.5, 15.5));
}

// Three objects framed together (grouped) or apart (ungrouped).
void Grouped(QPainter& p, bool together) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue.lighter(150));
  p.drawRect(QRectF(2.5, 3.5, 5, 4));
  p.setBrush(kGreen.lighter(170));
  p.drawRect(QRectF(8.5, 8.5, 5, 4));
  p.setBrush(kStripGold.lighter(130));
  p.drawRect(QRectF(2.5, 9.5, 4, 3));
  p.setBrush(Qt::NoBrush);
  if (together) {
    p.setPen(QPen(kRed, 1, Qt::DashLine));
    p.drawRect(QRectF(0.5, 1.5, 15, 13));
  } else {
    p.setPen(QPen(kRed, 1.2));
    p.drawLine(QPointF(9.5, 1.5), QPointF(15, 7));
    p.drawLine(QPointF(15, 1.5), QPointF(9.5, 7));
  }
}

// The grid's points, with a box snapped to them (align to grid) or alone
// (show the grid).
void GridPoints(QPainter& p, bool snapped) {
  p.setPen(QPen(kInk, 1.4));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) p.drawPoint(QPointF(2 + i * 4, 2 + j * 4));
  if (!snapped) return;
  p.setPen(QPen(kRed, 1));
  p.setBrush(kRed.lighter(180));
  p.drawRect(QRectF(6, 6, 8, 4));
}

// A cell no command, palette entry or tree uses: a plain rounded button
// with the bits of its number as dots, so a strip still shows where each
// cell is.
void Dots(QPainter& p, int index, const QColor& c) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(c);
  p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2.5, 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  for (int bit = 0; bit < 4; ++bit)
    if (index & (1 << bit))
      p.drawEllipse(QPointF(5.5 + (bit % 2) * 5, 5.5 + (bit / 2) * 5), 1.3, 1.3);
}

void Wand(QPainter& p) {
  p.setPen(QPen(kInk, 1.5));
  p.drawLine(QPointF(3, 13), QPointF(11, 5));
  p.setPen(QPen(kStripGold, 1.2));
  p.drawLine(QPointF(12, 1.5), QPointF(12, 6.5));
  p.drawLine(QPointF(9.5, 4), QPointF(14.5, 4));
}

QImage Strip(int columns, int rows, int cell, const std::map<int, Painter>& pictures,
             const QColor& spare) {
  QImage img(columns * cell, rows * cell, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QStringList undrawn;
  for (int index = 0; index < columns * rows; ++index) {
    p.save();
    p.translate((index % columns) * cell, (index / columns) * cell);
    p.scale(cell / 16.0, cell / 16.0);
    p.setClipRect(QRectF(0, 0, 16, 16));
    const auto it = pictures.find(index);
    if (it != pictures.end()) {
      it->second(p);
    } else {
      Dots(p, index, spare);
      undrawn << QString::number(index);
    }
    p.restore();
  }
  p.end();
  // The numbers of the cells left as dots, kept in the file with the
  // pictures (a PNG text entry), so whoever uses a cell can tell it has
  // no picture of its own.
  img.setText(QString::fromLatin1(kUndrawnCellsKey), undrawn.join(QLatin1Char(',')));
  return img;
}

}  // namespace

QImage DesignerButtons() {
  std::map<int, Painter> m;
  m[0] = [](QPainter& p) { Sheet(p); };
  m[1] = [](QPainter& p) { Folder(p); };
  m[2] = [](QPainter& p) { Disk(p); };
  m[3] = [](QPainter& p) { Printer(p); };
  m[4] = [](QPainter& p) { Magnifier(p, 0); };
  m[5] = [](QPainter& p) { Copy(p); };
  m[6] = [](QPainter& p) { Clipboard(p); };
  m[7] = [](QPainter& p) { Letter(p, QStringLiteral("B"), kInk); };
  m[8] = [](QPainter& p) { Letter(p, QStringLiteral("I"), kInk); };
  m[9] = [](QPainter& p) { Letter(p, QStringLiteral("U"), kInk); };
  // The text alignments: left, centred, right; justified further on.
  m[10] = [](QPainter& p) { Align(p, 0); };
  m[11] = [](QPainter& p) { Align(p, 2); };
  m[12] = [](QPainter& p) { Align(p, 1); };
  for (int i = 0; i < 4; ++i) m[13 + i] = [i](QPainter& p) { Frame(p, 1 << i); };
  m[17] = [](QPainter& p) { Frame(p, 15); };
  m[18] = [](QPainter& p) { Frame(p, 0); };
  m[19] = [](QPainter& p) { Letter(p, QStringLiteral("A"), kRed); };
  m[20] = [](QPainter& p) { Pencil(p); };
  m[21] = [](QPainter& p) { Magnifier(p, 1); };
  m[22] = [](QPainter& p) { Magnifier(p, -1); };
  for (int i = 1; i < 4; ++i) m[23 + i] = [i](QPainter& p) { Arrow(p, i * 90.0, kInk); };
  // The font colour button: a letter over the colour's bar.
  m[23] = [](QPainter& p) {
    p.save();
    p.translate(0, -2);
    Letter(p, QStringLiteral("A"), kInk);
    p.restore();
    p.fillRect(QRectF(1, 13, 15, 3), kRed);
  };
  // The frame and highlight windows' buttons: top, bottom, left and right
  // lines, all of them and none, the fill, the font, up and down.
  const int sides[] = {4, 8, 1, 2, 15, 0};
  for (int i = 0; i < 6; ++i) m[32 + i] = [s = sides[i]](QPainter& p) { Frame(p, s); };
  // The fill colour button: the pot over the colour's bar.
  m[38] = [](QPainter& p) {
    p.save();
    p.translate(0, -2);
    FillPot(p);
    p.restore();
    p.fillRect(QRectF(1, 13, 15, 3), kStripGold);
  };
  // The frame colour button: a pencil over the colour's bar.
  m[39] = [](QPainter& p) {
    p.save();
    p.translate(0, -2);
    Pencil(p);
    p.restore();
    p.fillRect(QRectF(1, 13, 15, 3), kBlue);
  };
  // The rest of the Text and Frame bars: highlight, rotation, justified
  // text, the vertical alignments, the frame and fill windows, the line
  // styles.
  m[41] = [](QPainter& p) { Highlight(p); };
  m[42] = [](QPainter& p) { Rotation(p); };
  m[43] = [](QPainter& p) { Align(p, 3); };
  for (int i = 0; i < 3; ++i) m[44 + i] = [i](QPainter& p) { VerticalAlign(p, i); };
  m[47] = [](QPainter& p) {
    Frame(p, 15);
    Ellipsis(p);
  };
  m[48] = [](QPainter& p) {
    Gradient(p);
    Ellipsis(p);
  };
  m[49] = [](QPainter& p) { LineStyles(p); };
  // The Alignment bar: fit to grid; lefts, centres, rights; tops, middles,
  // bottoms; spread across and down; centred in the band across and down;
  // the same width and height.
  m[50] = [](QPainter& p) { GridFit(p); };
  for (int i = 0; i < 3; ++i) {
    m[81 + i] = [i](QPainter& p) { Guide(p, true, i); };
    m[84 + i] = [i](QPainter& p) { Guide(p, false, i); };
  }
  m[87] = [](QPainter& p) { Spread(p, true); };
  m[88] = [](QPainter& p) { Spread(p, false); };
  m[89] = [](QPainter& p) { InBand(p, true); };
  m[90] = [](QPainter& p) { InBand(p, false); };
  m[91] = [](QPainter& p) { SameSize(p, true); };
  m[92] = [](QPainter& p) { SameSize(p, false); };
  m[59] = [](QPainter& p) { Letter(p, QStringLiteral("F"), kBlue); };
  m[100] = [](QPainter& p) { Arrow(p, -90.0, kInk); };
  m[101] = [](QPainter& p) { Arrow(p, 90.0, kInk); };
  // The debugger panes' buttons: add (a watch, also a chart series),
  // delete, edit, and a breakpoint switched on or off.
  m[97] = [](QPainter& p) { Sign(p, true); };
  m[98] = [](QPainter& p) { Sign(p, false); };
  m[68] = [](QPainter& p) {
    Sheet(p);
    Lines(p, 3);
    Pencil(p);
  };
  m[94] = [](QPainter& p) { BreakpointToggle(p); };
  // The data tree: the data root (a dataset's mark on its band too), a
  // dataset, a field of any other type and its typed fields (text,
  // number, date and time, yes or no), folders of variables, functions
  // and classes, a variable, a function, a class and its properties,
  // methods and events.
  m[53] = [](QPainter& p) { Table(p); };
  m[72] = [](QPainter& p) { Table(p, kGreen.lighter(160)); };
  m[54] = [](QPainter& p) { Field(p); };
  m[102] = [](QPainter& p) { TypedField(p, 0); };
  m[104] = [](QPainter& p) { TypedField(p, 1); };
  m[106] = [](QPainter& p) { TypedField(p, 2); };
  m[107] = [](QPainter& p) { TypedField(p, 3); };
  m[66] = [](QPainter& p) { Folder(p); };
  m[80] = [](QPainter& p) { Italic(p, QStringLiteral("x"), kRed, true); };
  m[52] = [](QPainter& p) { Italic(p, QStringLiteral("fx"), kBlue, false); };
  m[78] = [](QPainter& p) { Cube(p); };
  m[73] = [](QPainter& p) { Member(p, QStringLiteral("P"), kGreen); };
  m[74] = [](QPainter& p) { Member(p, QStringLiteral("M"), kBlue); };
  m[79] = [](QPainter& p) { Member(p, QStringLiteral("E"), kStripGold.darker(120)); };
  m[55] = [](QPainter& p) { Cylinder(p); };
  // The mark of a selected chart on the page: a chart in a framed box.
  m[110] = [](QPainter& p) {
    p.setPen(QPen(kBlue, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 0.5, 15, 15));
    Chart(p);
  };
  m[111] = [](QPainter& p) { Arrow(p, 0, kRed); };
  m[112] = [](QPainter& p) { Band(p, kStripGold); };
  // The Standard bar: preview, cut, undo and redo, the page commands
  // (new report page, new dialog page, delete page, page settings), group
  // and ungroup, the grid shown and objects aligned to it.
  m[27] = [](QPainter& p) {
    Sheet(p);
    Lines(p, 3);
    p.save();
    p.translate(4, 4);
    p.scale(0.75, 0.75);
    Magnifier(p, 0);
    p.restore();
  };
  m[28] = [](QPainter& p) { Scissors(p); };
  m[29] = [](QPainter& p) { TurnArrow(p, true); };
  m[30] = [](QPainter& p) { TurnArrow(p, false); };
  m[31] = [](QPainter& p) {
    Sheet(p);
    CornerSign(p, true);
  };
  m[40] = [](QPainter& p) {
    Window(p);
    CornerSign(p, true);
  };
  m[51] = [](QPainter& p) {
    Sheet(p);
    CornerSign(p, false);
  };
  m[56] = [](QPainter& p) { PageMargins(p); };
  m[57] = [](QPainter& p) { Grouped(p, true); };
  m[58] = [](QPainter& p) { Grouped(p, false); };
  m[60] = [](QPainter& p) { GridPoints(p, false); };
  m[61] = [](QPainter& p) { GridPoints(p, true); };
  return Strip(10, 12, 16, m, QColor(150, 170, 200));
}

QImage PreviewButtons() {
  std::map<int, Painter> m;
  m[0] = [](QPainter& p) { Folder(p); };
  m[1] = [](QPainter& p) { Disk(p); };
  m[2] = [](QPainter& p) { Printer(p); };
  m[3] = [](QPainter& p) {
    Sheet(p);
    Arrow(p, 0, kGreen);
  };
  m[4] = [](QPainter& p) { Magnifier(p, 0); };
  m[5] = [](QPainter& p) {
    for (int i = 0; i < 4; ++i) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(2.5 + (i % 2) * 6, 1.5 + (i / 2) * 7, 5, 6));
    }
  };
  m[6] = [](QPainter& p) { Pencil(p); };
  m[7] = [](QPainter& p) {
    Sheet(p);
    p.setPen(QPen(kRed, 1, Qt::DashLine));
    p.drawRect(QRectF(5.5, 3.5, 5, 9));
  };
  m[8] = [](QPainter& p) { DoubleArrow(p, 180); };
  m[9] = [](QPainter& p) { Arrow(p, 180, kInk); };
  m[10] = [](QPainter& p) { Arrow(p, 0, kInk); };
  m[11] = [](QPainter& p) { DoubleArrow(p, 0); };
  m[12] = [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    for (int i = 0; i < 4; ++i) {
      p.drawLine(QPointF(2 + (i % 2) * 3, 3.5 + i * 3), QPointF(14, 3.5 + i * 3));
    }
  };
  m[13] = [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
  };
  m[14] = [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
  };
  m[15] = [](QPainter& p) { Magnifier(p, 1); };
  m[16] = [](QPainter& p) { Magnifier(p, -1); };
  m[17] = [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF(
        {QPointF(1.5, 13.5), QPointF(3.5, 4.5), QPointF(12.5, 4.5), QPointF(14.5, 13.5)}));
  };
  m[21] = [](QPainter& p) { Pencil(p); };
  m[22] = [](QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    Arrow(p, -45, kInk);
  };
  m[23] = [](QPainter& p) { Envelope(p); };
  m[24] = [](QPainter& p) {
    Sheet(p);
    p.fillRect(QRectF(6, 9, 9, 6), kRed);
  };
  m[25] = [](QPainter& p) {
    Sheet(p);
    p.fillRect(QRectF(4, 6, 8, 3), QColor(255, 230, 0, 180));
  };
  m[26] = [](QPainter& p) { Copy(p); };
  m[27] = [](QPainter& p) { Clipboard(p); };
  for (int i = 0; i < 28; ++i) {  // the second row: the same pictures pressed
    auto it = m.find(i);
    if (it == m.end()) continue;
    const Painter base = it->second;
    m[28 + i] = [base](QPainter& p) {
      p.fillRect(QRectF(0, 0, 16, 16), QColor(200, 215, 235));
      base(p);
    };
  }
  // The chart's 2D/3D switch in the preview and the designer.
  m[28] = [](QPainter& p) { Cube(p); };
  return Strip(28, 2, 16, m, QColor(170, 190, 210));
}

QImage ObjectButtons() {
  std::map<int, Painter> m;
  m[0] = [](QPainter& p) { Arrow(p, -60, kInk); };
  m[1] = [](QPainter& p) { Band(p, kBlue.lighter(130)); };
  m[2] = [](QPainter& p) { Letter(p, QStringLiteral("A"), kInk); };
  m[3] = [](QPainter& p) { Picture(p); };
  m[4] = [](QPainter& p) {
    Sheet(p);
    p.setPen(QPen(kInk, 1));
    p.drawRect(QRectF(5.5, 7.5, 5, 5));
  };
  m[5] = [](QPainter& p) { LineTool(p, 0); };
  // The Draw category, then what it offers: the diagonal line, the
  // rectangle, rounded rectangle, ellipse, triangle and diamond, the lines
  // with arrows at the end, the start and both.
  m[6] = [](QPainter& p) {
    p.save();
    p.scale(0.7, 0.7);
    Shape(p, 0);
    p.restore();
    p.save();
    p.translate(5, 5);
    p.scale(0.7, 0.7);
    Shape(p, 2);
    p.restore();
  };
  m[7] = [](QPainter& p) { Shape(p, 5); };
  for (int i = 0; i < 4; ++i) m[8 + i] = [i](QPainter& p) { Shape(p, i); };
  m[12] = [](QPainter& p) { Shape(p, 6); };
  m[31] = [](QPainter& p) { Shape(p, 4); };
  m[63] = [](QPainter& p) { ArrowLine(p, true, false); };
  m[64] = [](QPainter& p) { ArrowLine(p, false, true); };
  m[65] = [](QPainter& p) { ArrowLine(p, true, true); };
  for (int i = 0; i < 4; ++i) m[13 + i] = [i](QPainter& p) { LineTool(p, i); };
  m[17] = [](QPainter& p) { Letter(p, QStringLiteral("S"), kBlue); };
  m[18] = [](QPainter& p) { Table(p); };
  m[19] = [](QPainter& p) { Cylinder(p); };
  m[20] = [](QPainter& p) { Field(p); };
  m[21] = [](QPainter& p) { Letter(p, QStringLiteral("#"), kRed); };
  m[24] = [](QPainter& p) { Checkbox(p); };
  m[25] = [](QPainter& p) { Chart(p); };
  // The palette's tools: the hand, the zoom, the text tool, the format
  // brush.
  m[27] = [](QPainter& p) { Hand(p); };
  m[28] = [](QPainter& p) { Magnifier(p, 0); };
  m[29] = [](QPainter& p) { TextTool(p); };
  m[30] = [](QPainter& p) { Brush(p); };
  // The system text and the category of other objects.
  m[32] = [](QPainter& p) {
    Sheet(p);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kRed);
    p.drawText(QRectF(0, 2, 16, 14), Qt::AlignCenter, QString(QChar(0x03A3)));
  };
  m[66] = [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(4.5 + i * 3.5, 8), 1, 1);
  };
  m[50] = [](QPainter& p) { Gradient(p); };
  // The report tree: the report, a report page, a dialog page, the data
  // page and a band.
  m[34] = [](QPainter& p) {
    Sheet(p);
    Lines(p, 5);
  };
  m[35] = [](QPainter& p) {
    Sheet(p);
    p.fillRect(QRectF(4, 3, 8, 2.5), kBlue.lighter(130));
    p.setPen(QPen(kInk.lighter(150), 1));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(5, 8.5 + 2 * i), QPointF(11, 8.5 + 2 * i));
  };
  m[36] = [](QPainter& p) { Window(p); };
  m[37] = [](QPainter& p) {
    Sheet(p);
    p.save();
    p.translate(4, 5);
    p.scale(0.55, 0.55);
    Cylinder(p);
    p.restore();
  };
  m[40] = [](QPainter& p) { Band(p, kBlue.lighter(130)); };
  return Strip(10, 9, 16, m, QColor(160, 200, 170));
}

QImage WizardButtons() {
  std::map<int, Painter> m;
  m[0] = [](QPainter& p) {
    Sheet(p);
    Lines(p, 4);
  };
  m[1] = [](QPainter& p) { Wand(p); };
  m[2] = [](QPainter& p) { Table(p); };
  m[3] = [](QPainter& p) {
    Sheet(p);
    Wand(p);
  };
  return Strip(10, 2, 32, m, QColor(200, 190, 150));
}
