// What the PDF writers of report objects share: colour and dash texts,
// fills (brush, hatch, gradient, glass), frames with their shadow, shape
// outlines, lines with arrows and check-box marks, all as page-content
// operators of the document's current page. Boxes are in report pixels.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/ustring.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/model/frames.h"
#include "report/model/modelfwd.h"

namespace rpt {

// An object's box in report pixels.
struct TrptPDFBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double Right() const { return Left + Width; }
  double Bottom() const { return Top + Height; }
};

// The outline a fill and a shape's stroke follow.
enum TrptPDFOutline { poRectangle, poRoundRectangle, poEllipse, poTriangle, poDiamond };

// "r g b" of a frame side or the page colour: per component "0", "1" or
// "0." and two digits of component * 100 div 256.
String FrameColorText(gfx::TColor color);
// The "d" operator line of a frame style.
String DashPattern(TrptFrameStyle style, double width);

// The box in points; `mode` 0 grows it by the frame's insets, 1 shrinks it
// inside the frame; a drop shadow is taken off the right and the bottom.
TrptPDFRect ClipRect(const TrptPDFDocument& doc, const TrptPDFBox& box, const TrptFrame& frame,
                     int mode);
// The box without its shadow, in points.
TrptPDFRect ViewRect(const TrptPDFDocument& doc, const TrptPDFBox& box, double shadow);

// The outline's path operators (without painting). `curve` is a round
// rectangle's corner size; a rectangle follows `clip`.
String ShapePath(const TrptPDFDocument& doc, TrptPDFOutline outline, const TrptPDFBox& box,
                 int curve, const TrptPDFRect& clip);

// What every vector writer needs of the object.
struct TrptPDFShapeArea {
  TrptPDFBox Box;  // without the shadow
  TrptPDFOutline Outline = poRectangle;
  int Curve = 0;
  TrptPDFRect Clip;  // the rectangle outline, in points
};

void ExportFill(TrptPDFDocument& doc, const TrptCustomFill* fill, const TrptPDFShapeArea& area);
void ExportHatch(TrptPDFDocument& doc, gfx::TColor color, gfx::TBrushStyle style,
                 const TrptPDFShapeArea& area);
// The frame's shadow and sides around `rect` (points).
void ExportFrame(TrptPDFDocument& doc, const TrptFrame& frame, const TrptPDFRect& rect);
// The page's printable rectangle painted in the page colour.
void ExportPageBackground(TrptPDFDocument& doc, gfx::TColor color);
// A shape's outline stroked with the frame's colour, style and width.
void ExportShapeOutline(TrptPDFDocument& doc, const TrptFrame& frame, const TrptPDFShapeArea& area);

// A straight line from (x1, y1) to (x2, y2) in points, with its arrows.
struct TrptPDFLine {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  gfx::TColor Color = gfx::clBlack;
  TrptFrameStyle Style = fsSolid;
  double Width = 1;  // pixels
  bool ArrowStart = false, ArrowEnd = false, ArrowSolid = false;
  bool SolidWhenSloped = true;             // a line view's sloped line ignores its dash style
  double ArrowLength = 5, ArrowWidth = 5;  // pixels
};
void ExportLine(TrptPDFDocument& doc, const TrptPDFLine& line);

enum TrptPDFCheckMark { pcmNone, pcmCross, pcmCheck, pcmLineCross, pcmPlus, pcmMinus };
// A check box's mark (and its outline when `outline`), stroked in the
// frame colour and filled with `color` unless that is none.
void ExportCheckBox(TrptPDFDocument& doc, const TrptPDFBox& box, TrptPDFCheckMark mark,
                    gfx::TColor frameColor, double frameWidth, gfx::TColor color, bool outline);

}  // namespace rpt
