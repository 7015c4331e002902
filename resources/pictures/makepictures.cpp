// Draws the program's pictures into a folder:
//   logo_en.png ... logo_ru.png  610 x 295, one per interface language
//   banner.png                   1703 x 271
//   glyph_*.png                  32 x 32 button glyphs (the main window's and
//                                the chart window's zoom, fit and scroll)
//   actions.png                  72 x 24 strip of 24 x 24 action pictures:
//                                chart, edit a name, delete
//   DesgnButtons.png, PreviewButtons.png, ObjectButtons.png,
//   WizardButtons.png            the report library's button strips
//                                (buttonstrips.h)
//   makepictures FOLDER
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "buttonstrips.h"

namespace {

// Builds each picture in memory and saves it as PNG, all from one run of main. Each drawing
// function returns a finished QImage and keeps nothing between calls, so pictures can be added or
// reordered freely; main only has to create the application object first, for the text in Logo.
// These four colours are shared, so a change to one shows in several pictures at once, and Logo
// and Banner also share DrawEar and the same sky gradient.
const QColor kSky(204, 231, 248);
const QColor kBrown(128, 64, 64);
const QColor kGold(214, 160, 40);
const QColor kDeep(30, 70, 120);

// An ear of grain: a stem with kernels on both sides.
void DrawEar(QPainter& p, QPointF base, double height, double angle, const QColor& c) {
  p.save();
  // After this, base is the foot of the stem and the ear grows towards negative y. A positive
  // angle leans it to the right, because QPainter turns clockwise.
  p.translate(base);
  p.rotate(angle);
  // The stem thickens with the ear: height 130 gives a pen about 3.2 pixels wide.
  p.setPen(QPen(c.darker(130), height / 60.0 + 1));
  p.drawLine(QPointF(0, 0), QPointF(0, -height));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const int kernels = 7;
  for (int i = 0; i < kernels; ++i) {
    // Kernel pairs sit from 0.45 to 0.90 of the height, leaving the lower part as bare stem. At
    // height 100 they are at y = -45, -52.5 and so on up to -90.
    const double y = -height * (0.45 + 0.075 * i);
    const double w = height * 0.07, h = height * 0.13;
    for (int side : {-1, 1}) {
      // Saved per kernel, since otherwise the shifts and turns would pile up from one kernel to
      // the next.
      p.save();
      p.translate(side * w * 0.6, y);
      p.rotate(side * 25);
      p.drawEllipse(QRectF(-w / 2, -h / 2, w, h));
      p.restore();
    }
  }
  // One upright kernel closes the tip, reaching 2 percent beyond the stem's end.
  p.drawEllipse(QRectF(-height * 0.035, -height * 1.02, height * 0.07, height * 0.12));
  p.restore();
}

QImage Logo(const QString& tagline) {
  // Opaque, over the top band's own gradient: the logos lie stacked and
  // only the front one may show.
  QImage img(610, 295, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient ends at 271, the banner's height, not at this picture's 295, so the colours match
  // row by row. The last 24 rows stay white, as a gradient continues with its end colour.
  QLinearGradient band(0, 0, 0, 271);
  band.setColorAt(0, kSky);
  band.setColorAt(1, Qt::white);
  p.fillRect(img.rect(), band);
  // Emblem: a drop over ears of grain in a ring.
  p.setPen(QPen(kDeep, 5));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(24, 40, 190, 190));
  // Feet at x = 97, 119 and 141 with leans of -18, 0 and 18 degrees, a fan about the ring's centre
  // line x = 119. The drop is painted later so that it covers the ears.
  for (int i = -1; i <= 1; ++i) DrawEar(p, QPointF(119 + i * 22, 205), 130, i * 18.0, kGold);
  QPainterPath drop;
  drop.moveTo(150, 70);
  drop.cubicTo(175, 105, 190, 125, 170, 145);
  drop.cubicTo(155, 160, 130, 150, 132, 128);
  drop.cubicTo(133, 110, 142, 95, 150, 70);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 140, 210));
  p.drawPath(drop);
  // Name and tagline.
  QFont big(QStringLiteral("Liberation Sans"));
  // Sizes are in pixels, not points, so the text keeps its proportion to the fixed picture
  // whatever the screen's resolution.
  big.setPixelSize(64);
  big.setBold(true);
  p.setFont(big);
  p.setPen(kDeep);
  p.drawText(QRectF(232, 62, 378, 80), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("KORVELAN"));
  QFont mid = big;
  mid.setPixelSize(40);
  p.setFont(mid);
  p.setPen(kBrown);
  p.drawText(QRectF(236, 134, 374, 50), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Korvi QM"));
  QFont small(QStringLiteral("Liberation Sans"));
  small.setPixelSize(19);
  p.setFont(small);
  p.setPen(kDeep);
  // A long tagline wraps within 370 pixels. The rectangle does not clip, so text needing more than
  // its 56 pixels of height would run on below it.
  p.drawText(QRectF(236, 186, 370, 56), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, tagline);
  return img;
}

QImage Banner() {
  QImage img(1703, 271, QImage::Format_ARGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 271);
  sky.setColorAt(0, kSky);
  sky.setColorAt(1, Qt::white);
  // A new QImage has undefined pixels; this opaque fill sets every one of them, so no separate
  // clearing is needed.
  p.fillRect(img.rect(), sky);
  // Fields: rolling bands of gold under a row of ears.
  for (int band = 0; band < 3; ++band) {
    QPainterPath hill;
    // Tops at 170, 198 and 226: each later band is lower and paints over the foot of the one
    // before.
    const double top = 170 + band * 28;
    hill.moveTo(0, 271);
    hill.lineTo(0, top);
    // Each 60-pixel arc rises only half way to its control point, so the crests are 9, 7 and 5
    // pixels high. The last arc starts at 1680 and ends at 1740, past the right edge, which leaves
    // no gap there.
    for (int x = 0; x <= 1703; x += 60) hill.quadTo(x + 30, top - 18 + band * 4, x + 60, top);
    hill.lineTo(1703, 271);
    p.setPen(Qt::NoPen);
    // A factor of 100 leaves the gold unchanged; the nearer bands get 118 and 136.
    p.setBrush(kGold.lighter(100 + band * 18));
    p.drawPath(hill);
  }
  for (int x = 20; x < 1703; x += 38)
    DrawEar(p, QPointF(x, 250), 90 + (x * 37 % 40), ((x / 38) % 5 - 2) * 4.0, kGold.darker(110));
  return img;
}

// Picks the drawing by name; each branch starts from the same dark 2-pixel pen and no brush, and
// changes what it needs. A name that matches no branch gives a fully transparent picture, with no
// error.
QImage Glyph(const QString& kind) {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kDeep, 2));
  if (kind == QLatin1String("report") || kind == QLatin1String("pdf") ||
      kind == QLatin1String("xls")) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3, 20, 26));
    p.drawLine(10, 10, 22, 10);
    p.drawLine(10, 15, 22, 15);
    p.drawLine(10, 20, 18, 20);
    // The pdf and xls glyphs are the report sheet with a red or green patch over its lower right
    // corner, so it must be drawn after the sheet.
    if (kind != QLatin1String("report")) {
      p.setPen(Qt::NoPen);
      p.setBrush(kind == QLatin1String("pdf") ? QColor(200, 40, 40) : QColor(30, 130, 60));
      p.drawRect(QRectF(14, 19, 16, 11));
    }
  } else if (kind == QLatin1String("date")) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 6, 24, 22));
    p.fillRect(QRectF(5, 7, 23, 6), QColor(200, 40, 40));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) p.drawPoint(8 + c * 5, 17 + r * 4);
  } else if (kind == QLatin1String("chart")) {
    p.drawLine(5, 4, 5, 27);
    p.drawLine(5, 27, 29, 27);
    p.setPen(QPen(QColor(200, 40, 40), 2));
    p.drawPolyline(QPolygonF({QPointF(6, 22), QPointF(12, 14), QPointF(18, 18), QPointF(27, 6)}));
  } else if (kind == QLatin1String("contact")) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 8, 26, 17));
    p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
  } else if (kind == QLatin1String("zoomin") || kind == QLatin1String("zoomout")) {
    // A magnifying glass with a plus or a minus.
    p.setPen(QPen(kDeep, 3));
    // The handle goes first: its inner end lies just inside the lens, whose white fill then hides
    // it.
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(QPen(kDeep, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.drawLine(QPointF(9, 13), QPointF(17, 13));
    if (kind == QLatin1String("zoomin")) p.drawLine(QPointF(13, 9), QPointF(13, 17));
  } else if (kind == QLatin1String("fit")) {
    // A frame with four arrow heads pointing at its corners.
    p.drawRect(QRectF(9, 9, 14, 14));
    const QPointF corners[] = {{3, 3}, {29, 3}, {29, 29}, {3, 29}};
    for (const QPointF& c : corners) {
      // The signs turn the strokes inward from each tip. For (29, 3) they are -1 and 1, so the
      // strokes end at (24, 8), (24, 3) and (29, 8), clear of the frame that starts at 9.
      const double dx = c.x() < 16 ? 1 : -1, dy = c.y() < 16 ? 1 : -1;
      p.drawLine(c, c + QPointF(5 * dx, 5 * dy));
      p.drawLine(c, c + QPointF(5 * dx, 0));
      p.drawLine(c, c + QPointF(0, 5 * dy));
    }
  } else if (kind == QLatin1String("left") || kind == QLatin1String("right") ||
             kind == QLatin1String("up") || kind == QLatin1String("down")) {
    // A filled arrow head, drawn pointing right and turned.
    const double turn = kind == QLatin1String("right")  ? 0
                        : kind == QLatin1String("down") ? 90
                        : kind == QLatin1String("left") ? 180
                                                        : 270;
    // Moving the origin to the centre before turning makes the arrow rotate in place. With 90
    // degrees its tip (9, 0) lands at (16, 25), pointing down.
    p.translate(16, 16);
    p.rotate(turn);
    p.setPen(Qt::NoPen);
    p.setBrush(kDeep);
    p.drawPolygon(QPolygonF({QPointF(-7, -11), QPointF(9, 0), QPointF(-7, 11)}));
  } else if (kind == QLatin1String("start")) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 130, 60));
    p.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(27, 16), QPointF(9, 27)}));
  }
  return img;
}

// The actions' pictures side by side, each 24 x 24 on a transparent ground:
// a line chart, a pencil, a red cross.
QImage ActionStrip() {
  QImage img(72, 24, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // 0: axes and a rising line.
  p.setPen(QPen(kDeep, 2));
  p.drawLine(4, 3, 4, 20);
  p.drawLine(4, 20, 21, 20);
  p.setPen(QPen(QColor(200, 40, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(10, 11), QPointF(14, 14), QPointF(20, 5)}));
  // 1: a pencil lying from bottom left to top right.
  p.save();
  // The pencil is drawn lying along the x axis about the middle of the second cell, 24 to 47. The
  // turn of -45 degrees lifts its rubber end to the upper right and brings the point to about
  // (27.5, 20.5).
  p.translate(36, 12);
  p.rotate(-45);
  p.setPen(QPen(kBrown.darker(120), 1));
  p.setBrush(kGold);
  p.drawRect(QRectF(-6, -3.5, 14, 7));  // the body
  p.setBrush(QColor(230, 120, 140));
  p.drawRect(QRectF(8, -3.5, 3.5, 7));  // the rubber
  p.setBrush(QColor(240, 215, 170));
  p.drawPolygon(QPolygonF({QPointF(-6, -3.5), QPointF(-12, 0), QPointF(-6, 3.5)}));  // the point
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({QPointF(-10, -1.2), QPointF(-12, 0), QPointF(-10, 1.2)}));  // the lead
  // Back to strip coordinates, which the cross relies on.
  p.restore();
  // 2: a red cross.
  p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(54, 6), QPointF(66, 18));
  p.drawLine(QPointF(66, 6), QPointF(54, 18));
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before any text is drawn, as Qt's fonts need a running QGuiApplication.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: makepictures FOLDER\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  // Creates missing parent folders too, and succeeds when the folder is already there.
  if (!QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }
  struct Lang {
    const char* Code;
    const char* Tagline;
  };
  const Lang langs[] = {
      {"en", "Grain moisture and temperature"},
      {"pl", "Wilgotno\u015b\u0107 i temperatura ziarna"},
      {"de", "Kornfeuchte und Korntemperatur"},
      {"fr", "Humidit\u00e9 et temp\u00e9rature des grains"},
      {"es", "Humedad y temperatura del grano"},
      {"ru",
       "\u0412\u043b\u0430\u0436\u043d\u043e\u0441\u0442\u044c \u0438 "
       "\u0442\u0435\u043c\u043f\u0435\u0440\u0430\u0442\u0443\u0440\u0430 "
       "\u0437\u0435\u0440\u043d\u0430"},
  };
  bool ok = true;
  for (const Lang& l : langs) {
    // The &= always evaluates its right side, so one failed save does not stop the later pictures;
    // the failure is reported once at the end.
    ok &= Logo(QString::fromUtf8(l.Tagline))
              .save(dir.filePath(QStringLiteral("logo_%1.png").arg(QLatin1String(l.Code))));
  }
  ok &= Banner().save(dir.filePath(QStringLiteral("banner.png")));
  // These names must match those tested in Glyph: a misspelt one would be saved as an empty
  // picture and still count as success.
  for (const char* g : {"report", "pdf", "xls", "date", "chart", "contact", "start", "zoomin",
                        "zoomout", "fit", "left", "right", "up", "down"}) {
    ok &= Glyph(QLatin1String(g))
              .save(dir.filePath(QStringLiteral("glyph_%1.png").arg(QLatin1String(g))));
  }
  ok &= ActionStrip().save(dir.filePath(QStringLiteral("actions.png")));
  ok &= DesignerButtons().save(dir.filePath(QStringLiteral("DesgnButtons.png")));
  ok &= PreviewButtons().save(dir.filePath(QStringLiteral("PreviewButtons.png")));
  ok &= ObjectButtons().save(dir.filePath(QStringLiteral("ObjectButtons.png")));
  ok &= WizardButtons().save(dir.filePath(QStringLiteral("WizardButtons.png")));
  if (!ok) {
    std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
