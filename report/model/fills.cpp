/*
 * Paints the background of a rectangle as a brush, gradient or glass fill, and writes fills out as
 * attribute text. Each Draw works on the rectangle from X, Y to X1, Y1 and builds it from the
 * solid, hatch and colour-step helpers. Each Diff lists just the settings that differ from another
 * fill. The functions at the end create, recognise, replace and copy fills held by a unique_ptr;
 * they match the class before copying, because Assign takes nothing from a fill of another class.
 */
#include "report/model/fills.h"

#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/rtl/cachedcast.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/variant.h"
#include "report/model/drawutils.h"
#include "report/model/xmldocument.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptFillType, "ftBrush", "ftGradient", "ftGlass");
RTL_DEFINE_ENUM(TrptGradientStyle, "gsHorizontal", "gsVertical", "gsElliptic", "gsRectangle",
                "gsVertCenter", "gsHorizCenter");
RTL_DEFINE_ENUM(TrptGlassFillOrientation, "foVertical", "foHorizontal", "foVerticalMirror",
                "foHorizontalMirror");

RTL_CLASS_INFO(TrptCustomFill, rtl::TPersistent)
void TrptCustomFill::DescribeClass(rtl::TClassBuilder<TrptCustomFill>&) {}

RTL_CLASS_INFO(TrptBrushFill, TrptCustomFill)
void TrptBrushFill::DescribeClass(rtl::TClassBuilder<TrptBrushFill>& c) {
  c.Property("BackColor", &TrptBrushFill::BackColor, &TrptBrushFill::SetBackColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clNone);
  c.Property("ForeColor", &TrptBrushFill::ForeColor, &TrptBrushFill::SetForeColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clBlack);
  c.Property("Style", &TrptBrushFill::Style, &TrptBrushFill::SetStyle).Default(gfx::bsSolid);
}

RTL_CLASS_INFO(TrptGradientFill, TrptCustomFill)
void TrptGradientFill::DescribeClass(rtl::TClassBuilder<TrptGradientFill>& c) {
  c.Property("StartColor", &TrptGradientFill::StartColor, &TrptGradientFill::SetStartColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clWhite);
  c.Property("EndColor", &TrptGradientFill::EndColor, &TrptGradientFill::SetEndColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clBlack);
  c.Property("GradientStyle", &TrptGradientFill::GradientStyle, &TrptGradientFill::SetGradientStyle)
      .NoDefault();
}

RTL_CLASS_INFO(TrptGlassFill, TrptCustomFill)
void TrptGlassFill::DescribeClass(rtl::TClassBuilder<TrptGlassFill>& c) {
  // The declared default is the value a new fill has, so every colour
  // (white included) reads back as written.
  c.Property("Color", &TrptGlassFill::Color, &TrptGlassFill::SetColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clGray);
  c.Property("Blend", &TrptGlassFill::Blend, &TrptGlassFill::SetBlend);
  c.Property("Hatch", &TrptGlassFill::Hatch, &TrptGlassFill::SetHatch).Default(false);
  c.Property("Orientation", &TrptGlassFill::Orientation, &TrptGlassFill::SetOrientation)
      .Default(foHorizontal);
}

namespace {

// Gives, for the prefix "Fill", text such as Fill.BackColor="255" with a space in front, so items
// can follow one another inside a tag. The value goes in as it stands, so the caller must pass
// text that is already fit for an attribute.
void AddItem(String& s, const String& prefix, const char* name, const String& value) {
  s += QLatin1Char(' ') + prefix + QLatin1Char('.') + QLatin1String(name) + QLatin1String("=\"") +
       value + QLatin1Char('"');
}

String Num(rtl::Int64 v) { return QString::number(v); }

// The colour at step i of n from `start` to `end`, each channel taken as
// stored and wrapped to a byte.
gfx::TColor StepColor(gfx::TColor start, gfx::TColor end, int i, int n) {
  // Step 0 gives `start` and step n gives `end`. A channel going from 200 to 100 is 200 + 1 * -100
  // / 4 = 175 at step 1 of 4. Working on each channel by itself keeps a falling one from borrowing
  // from its neighbour.
  auto channel = [&](int shift) {
    const int s = (start >> shift) & 0xFF;
    const int e = (end >> shift) & 0xFF;
    return ((s + rtl::MulDiv(i, e - s, n)) & 0xFF) << shift;
  };
  return gfx::TColor(channel(0) | channel(8) | channel(16));
}

// Leaves the canvas brush solid and in this colour, so callers hold a TrptCanvasState around it.
void FillSolid(gfx::TCanvas* c, gfx::TColor color, int x, int y, int x1, int y1) {
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(color);
  c->FillRect(gfx::TRect{x, y, x1, y1});
}

// A hatch in `color` over the rectangle; the pixels between its lines stay.
void FillHatch(gfx::TCanvas* c, gfx::TBrushStyle style, gfx::TColor color, int x, int y, int x1,
               int y1) {
  TrptCanvasState keep(c);
  c->Brush()->SetStyle(style);
  c->Brush()->SetColor(gfx::ColorToRGB(color));
  c->Pen()->SetStyle(gfx::psClear);
  c->FillRect(gfx::TRect{x, y, x1, y1});
}

}  // namespace

// ------------------------------------------------------------- brush fill

void TrptBrushFill::Assign(rtl::TPersistent* Source) {
  // A source of another class changes nothing here, so a caller that wants the class to follow the
  // source uses rptAssignFill.
  if (auto* s = rtl::CachedCast<TrptBrushFill>(Source)) {
    FBackColor = s->FBackColor;
    FForeColor = s->FForeColor;
    FStyle = s->FStyle;
  }
}

void TrptBrushFill::Draw(gfx::TCanvas* ACanvas, int X, int Y, int X1, int Y1, Extended, Extended) {
  if (!ACanvas) return;
  ACanvas->Brush()->SetStyle(FStyle);
  // With clNone no background is painted and what lies under the rectangle stays visible.
  // Otherwise the background is painted solid whatever the style is, because the hatch goes over
  // it afterwards.
  if (FBackColor != gfx::clNone) {
    ACanvas->Brush()->SetColor(FBackColor);
    ACanvas->Brush()->SetStyle(gfx::bsSolid);
    ACanvas->FillRect(gfx::TRect{X, Y, X1, Y1});
    ACanvas->Brush()->SetStyle(FStyle);
  }
  // The test relies on the order of the brush styles, in which the hatches lie between these two.
  // For bsSolid and bsClear nothing more is drawn and ForeColor has no effect.
  if (FStyle >= gfx::bsHorizontal && FStyle <= gfx::bsDiagCross)
    FillHatch(ACanvas, FStyle, FForeColor, X, Y, X1, Y1);
}

String TrptBrushFill::Diff(TrptCustomFill* AFill, const String& Add) {
  // A fill of another class has no settings to compare with, so all of them are written. Against a
  // brush fill that differs in ForeColor only, just that item is written, and equal fills give an
  // empty text.
  auto* f = rtl::CachedCast<TrptBrushFill>(AFill);
  String s;
  if (!f || f->FBackColor != FBackColor) AddItem(s, Add, "BackColor", Num(FBackColor));
  if (!f || f->FForeColor != FForeColor) AddItem(s, Add, "ForeColor", Num(FForeColor));
  if (!f || f->FStyle != FStyle) AddItem(s, Add, "Style", Num(FStyle));
  return s;
}

// ---------------------------------------------------------- gradient fill

void TrptGradientFill::Assign(rtl::TPersistent* Source) {
  if (auto* s = rtl::CachedCast<TrptGradientFill>(Source)) {
    FStartColor = s->FStartColor;
    FEndColor = s->FEndColor;
    FGradientStyle = s->FGradientStyle;
  }
}

gfx::TColor TrptGradientFill::GetColor() const {
  // The colour about halfway, for use where one colour must stand for the whole gradient: white to
  // black gives 255 - 127 = 128 in each channel.
  return StepColor(FStartColor, FEndColor, 127, 255);
}

void TrptGradientFill::Draw(gfx::TCanvas* ACanvas, int X, int Y, int X1, int Y1, Extended,
                            Extended) {
  if (!ACanvas) return;
  gfx::TCanvas* c = ACanvas;
  const int W = X1 - X;
  const int H = Y1 - Y;
  TrptCanvasState keep(c);
  switch (FGradientStyle) {
    case gsHorizontal:
      // There are 256 bands, so positions are divided by 256, while colours are divided by 255 to
      // let the last band reach EndColor. With W = 512, band 0 covers 0 to 2 and band 255 covers
      // 510 to 512. Each band starts where the one before it ended, so rounding leaves no gaps;
      // below 256 pixels some bands are simply empty.
      for (int i = 0; i <= 255; ++i)
        FillSolid(c, StepColor(FStartColor, FEndColor, i, 255), X + rtl::MulDiv(i, W, 256), Y,
                  X + rtl::MulDiv(i + 1, W, 256), Y1);
      break;
    case gsVertical:
      for (int i = 0; i <= 255; ++i)
        FillSolid(c, StepColor(FStartColor, FEndColor, i, 255), X, Y + rtl::MulDiv(i, H, 256), X1,
                  Y + rtl::MulDiv(i + 1, H, 256));
      break;
    case gsElliptic: {
      // The first ellipses are larger than the rectangle, so drawing is clipped to it. The clip is
      // the overlap with the one already set, so nothing outside the caller's clip is painted, and
      // the caller's is put back at the end.
      const gfx::TRect before = c->ClipRect();
      c->SetClipRect(gfx::TRect{std::max(before.Left, X), std::max(before.Top, Y),
                                std::min(before.Right, X1), std::min(before.Bottom, Y1)});
      c->Pen()->SetStyle(gfx::psClear);
      c->Brush()->SetStyle(gfx::bsSolid);
      // The box starts a quarter of the size outside each side, because an ellipse in the
      // rectangle's own box would miss the corners. With W = 620, dx is 3: the left edge starts at
      // X - 155 and after 155 steps is at X + 310, the middle.
      Extended l = X - W / 4.0L, t = Y - H / 4.0L, r = X + W + W / 4.0L, b = Y + H + H / 4.0L;
      const Extended dx = (W / 4.0L + W / 2.0L) / 155, dy = (H / 4.0L + H / 2.0L) / 155;
      for (int i = 0; i <= 155; ++i) {
        l += dx;
        t += dy;
        r -= dx;
        b -= dy;
        c->Brush()->SetColor(StepColor(FStartColor, FEndColor, i, 155));
        c->Ellipse(int(rtl::Trunc(l)), int(rtl::Trunc(t)), int(rtl::Trunc(r)), int(rtl::Trunc(b)));
      }
      c->SetClipRect(before);
      break;
    }
    case gsRectangle: {
      c->Pen()->SetStyle(gfx::psClear);
      c->Pen()->SetMode(gfx::pmCopy);
      // The edges are kept as fractions because a step is often less than a pixel: W = 510 gives a
      // dx of 1, but W = 100 only about 0.2, which whole numbers would lose. The rectangles go
      // from the outside in, each painted over the last, so just a rim of each stays visible.
      Extended l = X, t = Y, r = X1, b = Y1;
      const Extended dx = W / 2.0L / 255, dy = H / 2.0L / 255;
      for (int i = 0; i <= 255; ++i) {
        l += dx;
        t += dy;
        r -= dx;
        b -= dy;
        FillSolid(c, StepColor(FStartColor, FEndColor, i, 255), int(rtl::Trunc(l)),
                  int(rtl::Trunc(t)), int(rtl::Trunc(r)), int(rtl::Trunc(b)));
      }
      break;
    }
    case gsVertCenter: {
      // The colour runs from StartColor at the top and bottom edges to EndColor in the middle,
      // with as many steps as half the height has pixels. With H = 100, h is 50, and step 10 puts
      // the colour a fifth of the way along at Y + 10 and Y + 90.
      const int h = H / 2;
      for (int i = 0; i <= h; ++i) {
        const gfx::TColor col = StepColor(FStartColor, FEndColor, i, h);
        FillSolid(c, col, X, Y + rtl::MulDiv(i, h, h), X1, Y + rtl::MulDiv(i + 1, h, h));
        FillSolid(c, col, X, Y + H - rtl::MulDiv(i, h, h), X1, Y + H - rtl::MulDiv(i + 1, h, h));
      }
      break;
    }
    case gsHorizCenter: {
      // The same mirrored run across the width, from the left and right edges to the middle.
      const int w = W / 2;
      for (int i = 0; i <= w; ++i) {
        const gfx::TColor col = StepColor(FStartColor, FEndColor, i, w);
        FillSolid(c, col, X + rtl::MulDiv(i, w, w), Y, X + rtl::MulDiv(i + 1, w, w), Y1);
        FillSolid(c, col, X + W - rtl::MulDiv(i, w, w), Y, X + W - rtl::MulDiv(i + 1, w, w), Y1);
      }
      break;
    }
  }
}

String TrptGradientFill::Diff(TrptCustomFill* AFill, const String& Add) {
  auto* f = rtl::CachedCast<TrptGradientFill>(AFill);
  String s;
  if (!f || f->FStartColor != FStartColor) AddItem(s, Add, "StartColor", Num(FStartColor));
  if (!f || f->FEndColor != FEndColor) AddItem(s, Add, "EndColor", Num(FEndColor));
  if (!f || f->FGradientStyle != FGradientStyle)
    AddItem(s, Add, "GradientStyle", Num(FGradientStyle));
  return s;
}

// ------------------------------------------------------------- glass fill

void TrptGlassFill::Assign(rtl::TPersistent* Source) {
  if (auto* s = rtl::CachedCast<TrptGlassFill>(Source)) {
    FColor = s->FColor;
    FBlend = s->FBlend;
    FHatch = s->FHatch;
    FOrientation = s->FOrientation;
  }
}

gfx::TColor TrptGlassFill::BlendColor() const {
  // A system colour does not hold its channels in its bits, so it is resolved before they are
  // taken apart.
  const gfx::TColor rgb = gfx::ColorToRGB(FColor);
  // A blend outside 0..1 (or not a number) from a template counts as its
  // nearest end.
  const Extended blend = FBlend > 1 ? 1 : (FBlend >= 0 ? FBlend : 0);
  auto channel = [&](int shift) {
    const int c = (rgb >> shift) & 0xFF;
    // Moves the channel towards white by the share `blend`: 128 with 0.25 gives 128 + Round(31.75)
    // = 160. A blend of 0 keeps the colour and 1 gives white.
    const rtl::Int64 v = c + rtl::Round((255 - c) * blend);
    return int(std::min<rtl::Int64>(v, 255)) << shift;
  };
  return gfx::TColor(channel(0) | channel(8) | channel(16));
}

gfx::TColor TrptGlassFill::HatchColor() const {
  const gfx::TColor b = BlendColor();
  // A little darker than the blended half, so the hatch stays faint: 160 becomes 154, and a
  // channel below 6 stops at 0 and does not wrap.
  auto channel = [&](int shift) { return std::max(((b >> shift) & 0xFF) - 6, 0) << shift; };
  return gfx::TColor(channel(0) | channel(8) | channel(16));
}

void TrptGlassFill::Draw(gfx::TCanvas* ACanvas, int X, int Y, int X1, int Y1, Extended, Extended) {
  // With clNone the whole fill is skipped, the hatch included.
  if (!ACanvas || FColor == gfx::clNone) return;
  gfx::TCanvas* c = ACanvas;
  const int W = X1 - X;
  const int H = Y1 - Y;
  {
    TrptCanvasState keep(c);
    // The whole rectangle gets the plain colour first, then one half is covered with the blended
    // colour.
    FillSolid(c, FColor, X, Y, X1, Y1);
    const gfx::TColor blend = BlendColor();
    switch (FOrientation) {
      case foVertical:
        // W / 2 rounds down, and every orientation subtracts or adds it so that the blended half
        // takes the odd pixel: with W = 101 it is 51 wide, here as well as in the mirrored case.
        FillSolid(c, blend, X, Y, X1 - W / 2, Y1);
        break;
      case foHorizontal:
        FillSolid(c, blend, X, Y, X1, Y1 - H / 2);
        break;
      case foVerticalMirror:
        FillSolid(c, blend, X + W / 2, Y, X1, Y1);
        break;
      case foHorizontalMirror:
        FillSolid(c, blend, X, Y + H / 2, X1, Y1);
        break;
    }
  }
  // Drawn last, so that its lines run over both halves.
  if (FHatch) FillHatch(c, gfx::bsBDiagonal, HatchColor(), X, Y, X1, Y1);
}

String TrptGlassFill::Diff(TrptCustomFill* AFill, const String& Add) {
  auto* f = rtl::CachedCast<TrptGlassFill>(AFill);
  String s;
  if (!f || f->FColor != FColor) AddItem(s, Add, "Color", Num(FColor));
  // The blend is a fraction, which Num would cut to a whole number, so it goes through the
  // variant's XML text.
  if (!f || f->FBlend != FBlend)
    AddItem(s, Add, "Blend", rptVariantToXMLText(rtl::Variant(FBlend)));
  if (!f || f->FHatch != FHatch)
    AddItem(s, Add, "Hatch", FHatch ? QStringLiteral("1") : QStringLiteral("0"));
  if (!f || f->FOrientation != FOrientation) AddItem(s, Add, "Orientation", Num(FOrientation));
  return s;
}

// ---------------------------------------------------------------- helpers

std::unique_ptr<TrptCustomFill> rptCreateFill(TrptFillType fillType) {
  switch (fillType) {
    case ftBrush:
      return std::make_unique<TrptBrushFill>();
    case ftGradient:
      return std::make_unique<TrptGradientFill>();
    case ftGlass:
      return std::make_unique<TrptGlassFill>();
  }
  // Reached for a value outside the enumeration; rptChangeFillType then keeps the fill it has.
  return nullptr;
}

TrptFillType rptGetFillType(const rtl::TObject* fill) {
  if (rtl::CachedCast<const TrptGradientFill>(fill)) return ftGradient;
  if (rtl::CachedCast<const TrptGlassFill>(fill)) return ftGlass;
  // Whatever is neither a gradient nor a glass fill counts as a brush fill.
  return ftBrush;
}

void rptChangeFillType(std::unique_ptr<TrptCustomFill>& fill, TrptFillType fillType) {
  // A fill that already has the type keeps its object and settings. Otherwise a new one with its
  // own defaults takes its place, and pointers to the old object are no longer valid.
  if (fill && rptGetFillType(fill.get()) == fillType) return;
  if (std::unique_ptr<TrptCustomFill> made = rptCreateFill(fillType)) fill = std::move(made);
}

void rptAssignFill(std::unique_ptr<TrptCustomFill>& fill, TrptCustomFill* value) {
  if (!value) return;
  // Comes before Assign, which would ignore a source of another class. It also creates the object
  // when `fill` is empty, so the call below has one to work on.
  rptChangeFillType(fill, rptGetFillType(value));
  fill->Assign(value);
}

}  // namespace rpt
