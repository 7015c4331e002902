/*
 * Draws a shape object and publishes its properties. Draw sets up the view with PrepareDraw and
 * then calls PaintShape, which sets pen and brush, paints the fill and has DrawOutline trace the
 * figure. PaintShape and DrawOutline work from device fields such as FX, FY, FX1 and FY1, so
 * PrepareDraw must come before them. A double frame takes two such passes, with the object's own
 * style and bounds changed for a while and put back afterwards.
 */
#include "report/model/shapeview.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/drawutils.h"
#include "report/model/frames.h"
#include "report/model/resources.h"

namespace rpt {

// The names are tied to TrptShapeKind by position alone, so they must stay in the order of the
// enumerators.
RTL_DEFINE_ENUM(TrptShapeKind, "skRectangle", "skRoundRectangle", "skEllipse", "skTriangle",
                "skDiamond", "skDiagonal1", "skDiagonal2");

RTL_CLASS_INFO(TrptShapeView, TrptView)
void TrptShapeView::DescribeClass(rtl::TClassBuilder<TrptShapeView>& c) {
  using C = TrptShapeView;
  c.Property("Color", &C::Color, &C::SetColor).Stored(false);
  c.Property("Cursor", &C::Cursor, &C::SetCursor).Default(0);
  c.Property("Curve", &C::Curve, &C::SetCurve).Default(0);
  c.Property("FillType", &C::FillType, &C::SetFillType).Default(ftBrush);
  c.Property("Fill", &C::Fill, &C::SetFill);
  c.Property("Frame", &C::Frame, &C::SetFrame);
  // The defaults given for Shape and Curve must agree with the initial values of FShape and
  // FCurve, as a value left out as default is not set again on reading.
  c.Property("Shape", &C::Shape, &C::SetShape).Default(skRectangle);
  c.Property("TagStr", &C::TagStr, &C::SetTagStr);
  c.Property("URL", &C::URL, &C::SetURL).Stored(false);
}

TrptShapeView::TrptShapeView(rtl::TComponent* owner) : TrptView(owner) {
  FComponentStyle.Exclude(csDefaultDiff);
}

String TrptShapeView::GetDescription() const { return rptGetResources()->Get("obShape"); }

void TrptShapeView::DesignCreated(int flags) {
  // A number outside the enumeration, such as -1 or 7, leaves the current shape; 2 gives an
  // ellipse.
  if (flags >= skRectangle && flags <= skDiagonal2) FShape = TrptShapeKind(flags);
}

namespace {

using rtl::RoundInt;

}  // namespace

void TrptShapeView::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                         Extended offsetY) {
  if (Frame()->Style() != fsDouble) {
    PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    PaintShape();
    return;
  }
  // A double outline: the shape, then the shape again inside it.
  Frame()->SetStyle(fsSolid);
  // The second pass changes the object's real bounds, so the exact originals are kept here for
  // restoring.
  const Extended l = Left(), t = Top(), w = Width(), h = Height();
  try {
    PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    PaintShape();
    const Extended fw = Frame()->Width();
    switch (FShape) {
      case skTriangle:
        // The slanted sides need a larger inset than a rectangle's. With a frame width of 1, a 100
        // by 50 triangle becomes 92 by 44, moved by 4 both ways, so its base rises by 2.
        SetBounds(l + 4 * fw, t + 4 * fw, w - 8 * fw, h - 6 * fw);
        break;
      case skDiamond:
        SetBounds(l + 3 * fw, t + 3 * fw, w - 6 * fw, h - 6 * fw);
        break;
      case skDiagonal1:
      case skDiagonal2:
        // A line has no inside, so the second one is moved sideways instead of shrunk.
        SetLeft(l + 2 * fw);
        break;
      default:
        SetBounds(l + 2 * fw, t + 2 * fw, w - 4 * fw, h - 4 * fw);
        break;
    }
    PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    PaintShape();
  } catch (...) {
    // Without this an exception while painting would leave the object solid and shrunken.
    Frame()->SetStyle(fsDouble);
    SetBounds(l, t, w, h);
    throw;
  }
  Frame()->SetStyle(fsDouble);
  SetBounds(l, t, w, h);
}

void TrptShapeView::PaintShape() {
  if (!FCanvas) return;
  TrptCanvasState keep(FCanvas);
  gfx::TPen* pen = FCanvas->Pen();
  gfx::TBrush* brush = FCanvas->Brush();
  pen->SetColor(Frame()->Color());
  pen->SetWidth(FFrameWidth);
  pen->SetMode(gfx::pmCopy);
  brush->SetStyle(gfx::bsSolid);
  auto framePen = [&] {
    static constexpr gfx::TPenStyle styles[] = {gfx::psSolid,   gfx::psDash,       gfx::psDot,
                                                gfx::psDashDot, gfx::psDashDotDot, gfx::psSolid,
                                                gfx::psDot,     gfx::psSolid};
    // The table is indexed by the frame style's number and must follow that enumeration's order. A
    // frame colour of clNone hides the outline whatever the style.
    pen->SetStyle(Frame()->Color() == gfx::clNone ? gfx::psClear : styles[int(Frame()->Style())]);
  };
  framePen();

  const bool diagonal = FShape == skDiagonal1 || FShape == skDiagonal2;
  if (!diagonal && !dynamic_cast<TrptBrushFill*>(Fill())) {
    // Gradient and glass fills are painted inside the outline only.
    const int w = FX1 - FX + 1, h = FY1 - FY + 1;
    if (w > 0 && h > 0) {
      gfx::TBitmap fill;
      fill.SetSize(w, h);
      Fill()->Draw(fill.Canvas(), 0, 0, w, h, FScaleX, FScaleY);
      QImage img = fill.Image().convertToFormat(QImage::Format_ARGB32);
      QImage masked(img.size(), QImage::Format_ARGB32);
      masked.fill(Qt::transparent);
      {
        // The inner block ends the painter before the image is handed on.
        QPainter p(&masked);
        QPainterPath path;
        // The path is in the bitmap's own coordinates, from 0. Halves are whole-number divisions
        // as in DrawOutline (101 gives 50), so the tips agree.
        const int dx = FDX, dy = FDY;
        switch (FShape) {
          case skEllipse:
            path.addEllipse(0, 0, w, h);
            break;
          case skTriangle:
            path.addPolygon(QPolygonF({QPointF(dx, dy), QPointF(0, dy), QPointF(dx / 2, 0)}));
            break;
          case skDiamond:
            path.addPolygon(QPolygonF({QPointF(dx / 2, 0), QPointF(dx, dy / 2), QPointF(dx / 2, dy),
                                       QPointF(0, dy / 2)}));
            break;
          default:
            path.addRect(0, 0, w, h);
            break;
        }
        p.setClipPath(path);
        p.drawImage(0, 0, img);
      }
      fill.FromImage(masked);
      FCanvas->Draw(FX, FY, &fill);
    }
    // A clear brush keeps the outline from painting over the fill just drawn.
    brush->SetStyle(gfx::bsClear);
    DrawOutline();
    return;
  }

  const gfx::TColor color = Color();
  const gfx::TBrushStyle style = BrushStyle();
  if (style != gfx::bsSolid) {
    // Solid colour goes first, as the hatch pass covers only its lines; with clNone that pass is
    // left out.
    if (color != gfx::clNone) {
      brush->SetStyle(gfx::bsSolid);
      brush->SetColor(color);
      DrawOutline();
    }
    // The hatch in the frame's colour over the colour.
    brush->SetStyle(style);
    brush->SetColor(Frame()->Color());
    DrawOutline();
    return;
  }
  if (color == gfx::clNone) {
    brush->SetStyle(gfx::bsClear);
  } else {
    brush->SetStyle(gfx::bsSolid);
    brush->SetColor(color);
  }
  DrawOutline();
}

void TrptShapeView::DrawOutline() {
  gfx::TCanvas* c = FCanvas;
  switch (FShape) {
    case skRectangle:
      c->Rectangle(FX, FY, FX1 + 1, FY1 + 1);
      break;
    case skRoundRectangle: {
      // With no curve set, the corner is a quarter of the shorter side: 80 by 40 gives 10. A curve
      // of 2 at scale 1 gives 20 and grows with the horizontal scale.
      const int corner = FCurve != 0 ? RoundInt(FCurve * FScaleX * 10) : std::min(FDX, FDY) / 4;
      c->RoundRect(FX, FY, FX1 + 1, FY1 + 1, corner, corner);
      break;
    }
    case skEllipse:
      c->Ellipse(FX, FY, FX1 + 1, FY1 + 1);
      break;
    case skTriangle:
      c->Polygon({{FX1, FY1}, {FX, FY1}, {FX + FDX / 2, FY}, {FX1, FY1}});
      break;
    case skDiamond:
      c->Polygon(
          {{FX + FDX / 2, FY}, {FX1, FY + FDY / 2}, {FX + FDX / 2, FY1}, {FX, FY + FDY / 2}});
      break;
    case skDiagonal1:
      // Runs from bottom left to top right; the other diagonal runs from top left to bottom right.
      DrawThickLine(FX, FY1, FX1, FY, FFrameWidth);
      break;
    case skDiagonal2:
      DrawThickLine(FX, FY, FX1, FY1, FFrameWidth);
      break;
  }
}

String TrptShapeView::Diff(TrptComponent* component) {
  String s = TrptView::Diff(component);
  auto* ref = dynamic_cast<TrptShapeView*>(component);
  // The shape is written as its number, so an ellipse adds Shape="2", with a leading space to part
  // it from the attributes before. A component of another class adds nothing here.
  if (ref && FShape != ref->FShape) s += QStringLiteral(" Shape=\"%1\"").arg(int(FShape));
  return s;
}

}  // namespace rpt
