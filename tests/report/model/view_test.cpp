// Visual objects and shapes: their pixel geometry at zoom 1 and 2 on real
// bitmaps (fill under the frame, drop shadow, shape outlines, thick lines),
// fill and URL writers, the print cycle's bracket expansion and hyperlink
// literals, the attribute difference, and templates of shapes written, read
// and written again byte for byte.
#include "report/model/view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <map>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "report/model/frames.h"
#include "report/model/highlight.h"
#include "report/model/hyperlink.h"
#include "report/model/registration.h"
#include "report/model/shapeview.h"
#include "testobjects.h"
#include "viewtesting.h"

using namespace rpt;
using gfx::TColor;
using rtl::String;

namespace {

constexpr TColor kPaper = gfx::clWhite;
constexpr TColor kInk = gfx::clBlack;
// The low byte holds red and the next one green. Mark compares whole colour values, so a blended
// pixel shows as '?'.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;

// A report whose expressions are looked up in a table.
class TCalcReport : public TrptReportBase {
 public:
  using TrptReportBase::TrptReportBase;
  // Unknown expressions give an empty string instead of failing. A key must equal the text between
  // the outer brackets, so [[b]] is looked up as "[b]".
  rtl::Variant Calc(const String& expression) override {
    Asked.push_back(expression);
    auto it = Values.find(expression);
    return it == Values.end() ? rtl::Variant(String()) : it->second;
  }
  String ScriptLanguage() const override { return Language; }
  std::map<String, rtl::Variant> Values;
  std::vector<String> Asked;
  String Language = QStringLiteral("PascalScript");
};

class ViewTest : public rpttest::ViewTestBase {
 protected:
  // The row y from x = from to to as '#' (ink), 'r' (red), 'g' (green),
  // '.' (paper) and '?' (anything else).
  static String Row(gfx::TBitmap& bmp, int y, int from, int to) {
    String s;
    for (int x = from; x <= to; ++x) s += Mark(bmp.Canvas()->Pixel(x, y));
    return s;
  }
  static String Column(gfx::TBitmap& bmp, int x, int from, int to) {
    String s;
    for (int y = from; y <= to; ++y) s += Mark(bmp.Canvas()->Pixel(x, y));
    return s;
  }
  static QChar Mark(TColor c) {
    if (c == kPaper) return QLatin1Char('.');
    if (c == kInk) return QLatin1Char('#');
    if (c == kRed) return QLatin1Char('r');
    if (c == kGreen) return QLatin1Char('g');
    return QLatin1Char('?');
  }
};

TEST_F(ViewTest, FillReachesUnderTheFramedSidesAtBothZooms) {
  rpttest::TTestReport report(nullptr);
  auto* view = new TrptView(&report);
  view->SetBounds(10, 10, 20, 10);
  view->SetColor(kGreen);
  view->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftTop, ftRight, ftBottom});
  view->Frame()->SetColor(kRed);
  view->Frame()->SetWidth(2);
  for (int zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    // Each zoom gets fresh paper. The right and bottom edges, 30 and 20, reach 60 and 40 at zoom
    // 2, inside the 80 by 60 bitmap.
    auto bmp = NewPaper(80, 60);
    view->Draw(bmp->Canvas(), zoom, zoom, 0, 0);
    EXPECT_EQ(view->X(), 10 * zoom);
    EXPECT_EQ(view->X1(), 30 * zoom);
    EXPECT_EQ(view->FrameWidth(), 2 * zoom);
    // Across the middle row: paper, the frame over the fill's edge, fill.
    const int y = 15 * zoom;
    // The samples run 3 x zoom pixels to either side of the left edge. At zoom 1 that is x = 7 to
    // 13, seven pixels, two of them red; at zoom 2 it is x = 14 to 26 with four red.
    const String row = Row(*bmp, y, 10 * zoom - 3 * zoom, 10 * zoom + 3 * zoom);
    EXPECT_EQ(row.count(QLatin1Char('r')), 2 * zoom) << row.toStdString();
    EXPECT_TRUE(row.startsWith(QLatin1Char('.'))) << row.toStdString();
    EXPECT_TRUE(row.endsWith(QLatin1Char('g'))) << row.toStdString();
    EXPECT_EQ(bmp->Canvas()->Pixel(20 * zoom, 15 * zoom), kGreen);
    SavePicture(*bmp, zoom == 1 ? "view_framed_fill_zoom1" : "view_framed_fill_zoom2");
  }
}

TEST_F(ViewTest, DropShadowNarrowsTheObjectAndFillsTheRest) {
  rpttest::TTestReport report(nullptr);
  auto* view = new TrptView(&report);
  view->SetBounds(10, 10, 40, 20);
  view->SetColor(kGreen);
  view->Frame()->SetDropShadow(true);
  view->Frame()->SetShadowWidth(4);
  auto bmp = NewPaper(80, 50);
  view->Draw(bmp->Canvas(), 1, 1, 0, 0);
  // The shadow takes its room from the bounds: the right edge 10 + 40 loses 4 and gives 46, the
  // bottom edge 10 + 20 gives 26.
  EXPECT_EQ(view->X1(), 46);
  EXPECT_EQ(view->Y1(), 26);
  // x = 44 and 45 are fill, 46 to 49 shadow, 50 and 51 paper, so nothing is painted past the
  // bounds.
  EXPECT_EQ(Row(*bmp, 20, 44, 51), QStringLiteral("gg####.."));
  EXPECT_EQ(Column(*bmp, 30, 24, 31), QStringLiteral("gg####.."));
  SavePicture(*bmp, "view_drop_shadow");
}

TEST_F(ViewTest, OffsetsAndScalesPlaceThePixelRectangle) {
  rpttest::TTestReport report(nullptr);
  auto* view = new TrptView(&report);
  view->SetBounds(10.4, 20, 30, 0.4);
  // With a null canvas PrepareDraw still works out the pixel rectangle; scale and offset come
  // separately for x (1.5 and 7) and y (2 and -3).
  view->PrepareDraw(nullptr, 1.5, 2, 7, -3);
  EXPECT_EQ(view->X(), 23);   // Round(7 + 15.6)
  EXPECT_EQ(view->Y(), 37);   // Round(-3 + 40)
  EXPECT_EQ(view->X1(), 68);  // Round(7 + 1.5 x 40.4)
  EXPECT_EQ(view->DX(), 45);
  // The bottom edge, -3 + 2 x 20.4 = 37.8, rounds to 38, one below Y = 37.
  EXPECT_EQ(view->DY(), 1);
  // A 0.4-pixel-high object still gives a picture one pixel high.
  std::unique_ptr<gfx::TMetafile> picture = view->GetVectorGraphic();
  EXPECT_EQ(picture->Width(), 30);
  EXPECT_EQ(picture->Height(), 1);
}

TEST_F(ViewTest, ThickLinesLieAcrossTheirMainDirection) {
  rpttest::TTestReport report(nullptr);
  auto* view = new TrptView(&report);
  struct Case {
    const char* Name;
    // The extra pixels go half to each side, and an odd one goes below or to the right: width 4 at
    // y = 10 covers 9 to 12, width 3 covers 9 to 11. A width of 0 draws like 1.
    int Width;
    String Across;  // the column x = 10 from y = 6 to 14 (or row y = 10)
    bool Horizontal;
  } cases[] = {
      {"one pixel", 1, QStringLiteral("....#...."), true},
      {"three pixels", 3, QStringLiteral("...###..."), true},
      {"four pixels, one less above", 4, QStringLiteral("...####.."), true},
      {"vertical, four pixels", 4, QStringLiteral("...####.."), false},
      {"zero is one", 0, QStringLiteral("....#...."), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto bmp = NewPaper(30, 30);
    // DrawThickLine takes neither canvas nor colour, so the view must first get its canvas here
    // and the pen its colour; Mark gives '#' for ink alone.
    view->PrepareDraw(bmp->Canvas(), 1, 1, 0, 0);
    bmp->Canvas()->Pen()->SetColor(kInk);
    if (c.Horizontal) {
      view->DrawThickLine(2, 10, 25, 10, c.Width);
      EXPECT_EQ(Column(*bmp, 10, 6, 14), c.Across);
    } else {
      view->DrawThickLine(10, 2, 10, 25, c.Width);
      EXPECT_EQ(Row(*bmp, 10, 6, 14), c.Across);
    }
  }
}

TEST_F(ViewTest, FillTypeBrushStyleColorAndUrl) {
  rpttest::TTestReport report(nullptr);
  auto* view = new TrptView(&report);
  view->SetColor(kRed);
  view->SetBrushStyle(gfx::bsCross);
  dynamic_cast<TrptBrushFill*>(view->Fill())->SetForeColor(kGreen);
  view->SetFillType(ftBrush);
  EXPECT_EQ(view->Color(), kRed) << "the same type keeps the settings";
  // With a gradient the view answers bsClear for the brush style, although bsCross was set before.
  view->SetFillType(ftGradient);
  EXPECT_EQ(view->FillType(), ftGradient);
  EXPECT_EQ(view->BrushStyle(), gfx::bsClear);
  view->SetColor(kGreen);  // ignored by a gradient
  EXPECT_NE(view->Color(), kGreen);
  // Going back to a brush gives a fill with default settings: neither the red, the cross nor the
  // green foreground set before returns.
  view->SetFillType(ftBrush);
  EXPECT_EQ(view->Color(), gfx::clNone) << "another type starts afresh";
  EXPECT_EQ(view->BrushStyle(), gfx::bsSolid);
  EXPECT_EQ(dynamic_cast<TrptBrushFill*>(view->Fill())->ForeColor(), gfx::clBlack);

  TrptGlassFill glass;
  glass.SetColor(kGreen);
  view->SetFill(&glass);
  EXPECT_EQ(view->FillType(), ftGlass);
  EXPECT_EQ(view->Color(), kGreen);

  struct UrlCase {
    const char* Url;
    TrptHyperlinkKind Kind;
    const char* Value;
  } urls[] = {{"@12", hkPageNumber, "12"},
              {"#Totals", hkAnchor, "Totals"},
              {"https://example.org/a", hkURL, "https://example.org/a"}};
  for (const UrlCase& u : urls) {
    // The first character picks the kind and is cut off: "@12" becomes page number "12", "#Totals"
    // the anchor "Totals". Text with neither prefix is kept whole as a URL.
    view->SetURL(QString::fromLatin1(u.Url));
    EXPECT_EQ(view->Hyperlink()->Kind(), u.Kind) << u.Url;
    EXPECT_EQ(view->Hyperlink()->Value(), QString::fromLatin1(u.Value));
  }
  view->SetURL(String());
  EXPECT_EQ(view->Hyperlink()->Kind(), hkURL) << "an empty URL changes nothing";

  view->SetPrintable(false);
  // Printable is one bit of Visibility: with it off the two lowest bits remain, 1 + 2 = 3. Diff
  // and the template write this same 3.
  EXPECT_EQ(view->Visibility().Bits(), 3u);
  view->SetPrintable(true);
  EXPECT_TRUE(view->Printable());
}

TEST_F(ViewTest, PrintCycleExpandsTagAndHyperlinkAndRestoresThem) {
  TCalcReport report(nullptr);
  report.Values[QStringLiteral("a")] = rtl::Variant(String(QStringLiteral("x")));
  report.Values[QStringLiteral("[b]")] = rtl::Variant(7);
  report.Values[QStringLiteral("Name")] = rtl::Variant(String(QStringLiteral("O'Neil")));
  auto* view = new TrptView(&report);
  // Three bracket cases: [a] gives x; [[b]] hands "[b]" to Calc and gives 7; in ["]"] the quoted
  // bracket does not end the expression, and since the table lacks it the result is empty.
  // Together that is "<x|7|>".
  view->SetTagStr(QStringLiteral("<[a]|[[b]]|[\"]\"]>"));
  view->Hyperlink()->SetValue(QStringLiteral("p=[a];q=[a]"));
  // The three calls form a cycle: BeforePrint keeps the original texts, GetData expands them in
  // place, AfterPrint puts them back. Without the kept originals a second round would find no
  // brackets left to expand.
  view->BeforePrint();
  EXPECT_EQ(report.SelfValue(), view);
  view->GetData();
  EXPECT_EQ(view->TagStr(), QStringLiteral("<x|7|>"));
  EXPECT_EQ(view->Hyperlink()->Value(), QStringLiteral("p=x;q=x"));
  view->AfterPrint();
  EXPECT_EQ(view->TagStr(), QStringLiteral("<[a]|[[b]]|[\"]\"]>"));
  EXPECT_EQ(view->Hyperlink()->Value(), QStringLiteral("p=[a];q=[a]"));

  // A detail-report link gets its text values as script literals.
  view->Hyperlink()->SetKind(hkDetailReport);
  view->Hyperlink()->SetExpression(QStringLiteral("Name"));
  view->GetData();
  // Pascal literals use single quotes and double an inner one: O'Neil becomes 'O''Neil'.
  EXPECT_EQ(view->Hyperlink()->Value(), QStringLiteral("'O''Neil'"));
  // JScript literals use double quotes, with a backslash before an inner one.
  report.Language = QStringLiteral("JScript");
  report.Values[QStringLiteral("Name")] = rtl::Variant(String(QStringLiteral("say \"hi\"")));
  view->GetData();
  EXPECT_EQ(view->Hyperlink()->Value(), QStringLiteral("\"say \\\"hi\\\"\""));
  // For a plain URL link the result goes in as it is, without quoting.
  view->Hyperlink()->SetKind(hkURL);
  view->GetData();
  EXPECT_EQ(view->Hyperlink()->Value(), QStringLiteral("say \"hi\""));
}

TEST_F(ViewTest, DiffWritesWhatDiffersFromTheTemplateObject) {
  rpttest::TTestReport report(nullptr);
  auto* tmpl = new TrptShapeView(&report);
  auto* copy = new TrptShapeView(&report);
  tmpl->SetBounds(0, 0, 10, 10);
  copy->SetBounds(0, 0, 10, 10);
  // Two alike objects give an empty string, so each attribute found below comes from a change made
  // after this line.
  EXPECT_EQ(copy->Diff(tmpl), String());
  copy->SetAlign(baClient);
  copy->SetCursor(3);
  copy->SetPrintable(false);
  copy->SetTagStr(QStringLiteral("a<b"));
  copy->SetFillType(ftGlass);
  copy->SetShape(skEllipse);
  const String d = copy->Diff(tmpl);
  // Enumerations are written as numbers here, and each attribute brings its own leading space.
  EXPECT_TRUE(d.contains(QStringLiteral(" Align=\"6\""))) << d.toStdString();
  EXPECT_TRUE(d.contains(QStringLiteral(" Cursor=\"3\"")));
  EXPECT_TRUE(d.contains(QStringLiteral(" Visibility=\"3\"")));
  // Both spellings of the escaped < are valid XML, so either one passes.
  EXPECT_TRUE(d.contains(QStringLiteral(" TagStr=\"a&#60;b\"")) ||
              d.contains(QStringLiteral(" TagStr=\"a&lt;b\"")))
      << d.toStdString();
  EXPECT_TRUE(d.contains(QStringLiteral(" FillType=\"2\"")));
  EXPECT_TRUE(d.contains(QStringLiteral(" Fill.Color=")));
  EXPECT_TRUE(d.endsWith(QStringLiteral(" Shape=\"2\"")));
}

TEST_F(ViewTest, MirroringSwapsSingleSidesAndTheirLines) {
  rpttest::TTestReport report(nullptr);
  auto* view = new TrptView(&report);
  view->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftTop});
  view->Frame()->LeftLine()->SetColor(kRed);
  // The left side moves to the right and its line colour goes along: red arrives on the right
  // line, and the right line's black comes back to the left.
  view->MirrorContent(TrptMirrorModes{mcmRTLAppearance});
  EXPECT_TRUE(view->Frame()->Typ().Contains(ftRight));
  EXPECT_FALSE(view->Frame()->Typ().Contains(ftLeft));
  EXPECT_EQ(view->Frame()->RightLine()->Color(), kRed);
  EXPECT_EQ(view->Frame()->LeftLine()->Color(), kInk);
}

// ------------------------------------------------------------- shapes ---

TEST_F(ViewTest, ShapesAtZoomOneAndTwo) {
  // The order fixes the cell of each shape: shape i covers x = 50i + 5 to 50i + 45 before zooming,
  // and the probes below rely on it. The ellipse, i = 2, spans 105 to 145.
  const TrptShapeKind kinds[] = {skRectangle, skRoundRectangle, skEllipse,  skTriangle,
                                 skDiamond,   skDiagonal1,      skDiagonal2};
  for (int zoom : {1, 2}) {
    auto bmp = NewPaper(7 * 50 * zoom, 50 * zoom);
    rpttest::TTestReport report(nullptr);
    for (int i = 0; i < 7; ++i) {
      auto* shape = new TrptShapeView(&report);
      shape->SetShape(kinds[i]);
      shape->SetBounds(50 * i + 5, 5, 40, 40);
      shape->SetColor(kGreen);
      shape->Frame()->SetColor(kRed);
      shape->Draw(bmp->Canvas(), zoom, zoom, 0, 0);
    }
    SavePicture(*bmp, zoom == 1 ? "shapes_zoom1" : "shapes_zoom2");
    const int z = zoom;
    // Rectangle: outline on its edges, fill inside.
    EXPECT_EQ(bmp->Canvas()->Pixel(5 * z, 25 * z), kRed);
    EXPECT_EQ(bmp->Canvas()->Pixel(25 * z, 25 * z), kGreen);
    // Ellipse: the bounding box's corner stays paper, the middle is filled.
    EXPECT_EQ(bmp->Canvas()->Pixel(106 * z, 6 * z), kPaper);
    EXPECT_EQ(bmp->Canvas()->Pixel(125 * z, 25 * z), kGreen);
    // Triangle: the apex row has ink only in the middle.
    EXPECT_EQ(bmp->Canvas()->Pixel(156 * z, 8 * z), kPaper);
    EXPECT_EQ(bmp->Canvas()->Pixel(175 * z, 40 * z), kGreen);
    // Diagonal 1 runs from bottom-left to top-right.
    EXPECT_EQ(bmp->Canvas()->Pixel(275 * z, 25 * z), kRed);
    EXPECT_EQ(bmp->Canvas()->Pixel(256 * z, 8 * z), kPaper);
    // Diagonal 2 starts at the top left of its cell, x = 305, so ink near that corner tells it
    // from diagonal 1, whose top left corner stays paper.
    EXPECT_EQ(bmp->Canvas()->Pixel(306 * z, 6 * z), kRed);
  }
}

TEST_F(ViewTest, RoundRectangleCornerIsAQuarterOfTheShorterSide) {
  rpttest::TTestReport report(nullptr);
  auto* shape = new TrptShapeView(&report);
  shape->SetShape(skRoundRectangle);
  shape->SetBounds(0, 0, 100, 40);
  shape->Frame()->SetColor(kInk);
  auto bmp = NewPaper(110, 50);
  shape->Draw(bmp->Canvas(), 1, 1, 0, 0);
  SavePicture(*bmp, "shape_round_rectangle");
  // A 10-pixel corner: the top edge starts about 5 pixels in.
  EXPECT_EQ(bmp->Canvas()->Pixel(0, 0), kPaper);
  EXPECT_EQ(bmp->Canvas()->Pixel(2, 0), kPaper);
  EXPECT_EQ(bmp->Canvas()->Pixel(8, 0), kInk);
  EXPECT_EQ(bmp->Canvas()->Pixel(0, 20), kInk);
}

TEST_F(ViewTest, HatchedShapeIsPaintedInTheFrameColourOverItsColour) {
  rpttest::TTestReport report(nullptr);
  auto* shape = new TrptShapeView(&report);
  shape->SetBounds(0, 0, 40, 40);
  shape->SetColor(kGreen);
  shape->SetBrushStyle(gfx::bsCross);
  shape->Frame()->SetColor(kRed);
  auto bmp = NewPaper(50, 50);
  shape->Draw(bmp->Canvas(), 1, 1, 0, 0);
  SavePicture(*bmp, "shape_hatched");
  int red = 0, green = 0;
  // The scan leaves out two pixels at each edge, because the outline is red too and would count as
  // hatching.
  for (int x = 2; x < 38; ++x) {
    const TColor c = bmp->Canvas()->Pixel(x, 20);
    red += c == kRed;
    green += c == kGreen;
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(green, red);
}

TEST_F(ViewTest, GradientShapeIsFilledInsideTheOutlineOnly) {
  rpttest::TTestReport report(nullptr);
  auto* shape = new TrptShapeView(&report);
  shape->SetShape(skEllipse);
  shape->SetBounds(0, 0, 60, 40);
  shape->SetFillType(ftGradient);
  shape->Frame()->SetColor(kInk);
  auto bmp = NewPaper(70, 50);
  shape->Draw(bmp->Canvas(), 1, 1, 0, 0);
  SavePicture(*bmp, "shape_gradient_ellipse");
  // This point lies inside the bounding box but outside the ellipse; a gradient painted over the
  // whole rectangle would colour it.
  EXPECT_EQ(bmp->Canvas()->Pixel(2, 2), kPaper);
  EXPECT_NE(bmp->Canvas()->Pixel(30, 20), kPaper);
}

TEST_F(ViewTest, DoubleFrameShapeDrawsTheShapeTwiceInside) {
  rpttest::TTestReport report(nullptr);
  auto* shape = new TrptShapeView(&report);
  shape->SetBounds(10, 10, 40, 40);
  shape->Frame()->SetStyle(fsDouble);
  shape->Frame()->SetColor(kInk);
  auto bmp = NewPaper(60, 60);
  shape->Draw(bmp->Canvas(), 1, 1, 0, 0);
  // One-pixel lines at x = 10 and 12 with a gap at 11: the second outline lies inside the first.
  EXPECT_EQ(Row(*bmp, 30, 9, 13), QStringLiteral(".#.#."));
  // Drawing the inner outline must not leave the object altered, or the next draw would start from
  // other settings.
  EXPECT_EQ(shape->Frame()->Style(), fsDouble);
  EXPECT_EQ(shape->Left(), 10);
  EXPECT_EQ(shape->Width(), 40);
}

TEST_F(ViewTest, DesignCreateTakesTheShapeKindFromFlags) {
  rpttest::TTestReport report(nullptr);
  // The last argument carries flags, which the shape class reads as its TrptShapeKind.
  TrptComponent* c = TrptComponent::DesignCreate(TrptShapeView::StaticClass(), &report, skDiamond);
  auto* shape = dynamic_cast<TrptShapeView*>(c);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Shape(), skDiamond);
  EXPECT_TRUE(shape->IsDesigning());
  // For TrptFrame the factory returns null instead of an object, so a caller has to check the
  // result before using it.
  EXPECT_EQ(TrptComponent::DesignCreate(TrptFrame::StaticClass(), &report, 0), nullptr);
  EXPECT_EQ(shape->GetDescription(), QStringLiteral("Shape object"));
}

// ---------------------------------------------------------- templates ---

TEST_F(ViewTest, ShapeTemplatesLoadAndSaveByteForByte) {
  rpttest::TTestReport report(nullptr);
  report.SetName(QStringLiteral("Report"));
  auto* a = new TrptShapeView(&report);
  a->SetName(QStringLiteral("Shape1"));
  a->SetBounds(1.5, 2, 30, 40);
  a->SetShape(skTriangle);
  a->SetCurve(3);
  a->SetColor(kGreen);
  a->SetTagStr(QStringLiteral("[Sum] & \"more\""));
  a->SetURL(QStringLiteral("@4"));
  a->SetPrintable(false);
  a->SetShiftMode(smWhenOverlapped);
  a->SetOnBeforePrint(QStringLiteral("Shape1OnBeforePrint"));
  a->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftBottom});
  a->Frame()->SetWidth(2.5);
  a->Frame()->SetDropShadow(true);
  auto* b = new TrptShapeView(&report);
  b->SetName(QStringLiteral("Shape2"));
  b->SetFillType(ftGradient);
  dynamic_cast<TrptGradientFill*>(b->Fill())->SetEndColor(kRed);
  b->SetAllowVectorExport(false);
  b->SetIndexTag(9);

  const QByteArray first = SaveTemplate(&report);
  EXPECT_FALSE(first.contains("URL=")) << "the hyperlink carries the URL";
  EXPECT_FALSE(first.contains(" Color=\"")) << "the fill carries the colour";
  EXPECT_TRUE(first.contains("Visibility=\"3\"")) << first.toStdString();
  auto loaded = LoadTemplate(first);
  EXPECT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text().toStdString();
  // Comparing bytes covers properties not checked one by one, such as Curve and ShiftMode. It
  // cannot show a property that the first save left out, which is why some values are also read
  // from the loaded objects.
  EXPECT_EQ(SaveTemplate(loaded.get()), first);

  auto* a2 = dynamic_cast<TrptShapeView*>(loaded->FindObject(QStringLiteral("Shape1")));
  ASSERT_NE(a2, nullptr);
  EXPECT_EQ(a2->Shape(), skTriangle);
  EXPECT_EQ(a2->Hyperlink()->Kind(), hkPageNumber);
  EXPECT_EQ(a2->Hyperlink()->Value(), QStringLiteral("4"));
  EXPECT_FALSE(a2->Printable());
  EXPECT_EQ(a2->Color(), kGreen);
  auto* b2 = dynamic_cast<TrptShapeView*>(loaded->FindObject(QStringLiteral("Shape2")));
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->FillType(), ftGradient);
  EXPECT_EQ(dynamic_cast<TrptGradientFill*>(b2->Fill())->EndColor(), kRed);
  EXPECT_FALSE(b2->AllowVectorExport());
}

TEST_F(ViewTest, UnknownClassesAndPropertiesLeaveErrorLinesOnly) {
  // S1 has a known class with bad values, S2 an unknown class, and S3 is sound. S3 comes last, so
  // finding it with its width shows that reading went on after the errors.
  const QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<TTestReport Name=\"Report\">"
      "<TrptShapeView Name=\"S1\" Shape=\"skBogus\" Curve=\"x\" Frame.Typ=\"999\" "
      "FillType=\"ftNothing\" Fill.Nothing=\"1\" Visibility=\"255\" Bogus=\"1\"/>"
      "<TrptNoSuchView Name=\"S2\" Width=\"3\"/>"
      "<TrptShapeView Name=\"S3\" Width=\"12\"/>"
      "</TTestReport>";
  auto loaded = LoadTemplate(xml);
  EXPECT_GT(loaded->Errors().Count(), 0);
  auto* s3 = dynamic_cast<TrptShapeView*>(loaded->FindObject(QStringLiteral("S3")));
  ASSERT_NE(s3, nullptr);
  EXPECT_EQ(s3->Width(), 12);
  // What was read draws without harm.
  auto bmp = NewPaper(40, 40);
  for (TrptComponent* c : loaded->AllObjects())
    if (auto* v = dynamic_cast<TrptView*>(c)) v->Draw(bmp->Canvas(), 1, 1, 0, 0);
}

}  // namespace

// ------------------------------------------------------- interaction ---

// A view that counts the mouse events it takes.
class TCountingView : public TrptView {
 public:
  using TrptView::TrptView;
  int Downs = 0, Enters = 0, Leaves = 0;
  bool Takes = true;

 protected:
  // MouseDown calls this after its own checks, so a refused click leaves Downs unchanged.
  bool DoMouseDown(int, int, TrptMouseButton, TrptShiftState,
                   TrptInteractiveEventsParams&) override {
    ++Downs;
    return Takes;
  }
  // Called when the state changes, not on each MouseEnter: a second one on the inner view leaves
  // the outer count at 1.
  void DoMouseEnter(TrptComponent*, TrptInteractiveEventsParams&) override { ++Enters; }
  void DoMouseLeave(TrptComponent*, TrptInteractiveEventsParams&) override { ++Leaves; }
};

TEST_F(ViewTest, MouseEventsGoToTheObjectThenOnceToItsParent) {
  rpttest::TTestReport report(nullptr);
  auto* outer = new TCountingView(&report);
  outer->SetBounds(0, 0, 100, 100);
  auto* inner = new TCountingView(outer);
  inner->SetBounds(10, 10, 20, 20);

  TrptInteractiveEventsParams preview;
  preview.EventSender = esPreview;
  EXPECT_TRUE(inner->MouseDown(15, 15, mbLeft, TrptShiftState{}, preview));
  EXPECT_EQ(inner->Downs, 1);
  EXPECT_EQ(outer->Downs, 0);

  // The flag asks for the event to go to the parent as well. It is cleared once the parent takes
  // the event, so it has to be set again for each click.
  preview.FireParentEvent = true;
  inner->MouseDown(15, 15, mbLeft, TrptShiftState{}, preview);
  EXPECT_EQ(outer->Downs, 1);
  EXPECT_FALSE(preview.FireParentEvent) << "the parent took it";

  inner->SetRestrictions(TrptRestrictions{rfDontEditInPreview});
  // The restriction binds the preview sender: the call returns false without reaching DoMouseDown,
  // and Downs stays at 2.
  EXPECT_FALSE(inner->MouseDown(15, 15, mbLeft, TrptShiftState{}, preview));
  EXPECT_EQ(inner->Downs, 2) << "the preview may not edit it";
  // Default parameters stand for the designer, whose clicks the restriction does not block.
  TrptInteractiveEventsParams designer;
  inner->MouseDown(15, 15, mbLeft, TrptShiftState{}, designer);
  EXPECT_EQ(inner->Downs, 3) << "the designer may";
  inner->SetRestrictions(TrptRestrictions{});

  // Entering the inner object enters the outer one first; leaving to a
  // point outside the outer one leaves both.
  inner->MouseEnter(nullptr, designer);
  EXPECT_TRUE(outer->MouseInView());
  EXPECT_EQ(outer->Enters, 1);
  inner->MouseEnter(nullptr, designer);
  EXPECT_EQ(outer->Enters, 1);
  // (50, 50) is outside inner, which spans 10 to 30, but inside outer, which spans 0 to 100.
  inner->MouseLeave(50, 50, nullptr, designer);
  EXPECT_EQ(outer->Leaves, 0) << "still inside the outer object";
  inner->MouseLeave(150, 150, nullptr, designer);
  EXPECT_EQ(outer->Leaves, 1);
  EXPECT_FALSE(outer->MouseInView());
}
