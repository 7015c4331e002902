// Frames painted into real bitmaps (every line style, widths, corners and
// shadows), their attribute differences, and templates of objects with a
// frame, each kind of fill and a hyperlink written, read and written again.
#include "report/model/frames.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "report/model/fills.h"
#include "report/model/hyperlink.h"
#include "testobjects.h"

using namespace rpt;
using gfx::TColor;
using rtl::String;

namespace {

// Everything not in this colour counts as drawn in the helpers below. The frames under test keep
// their default colour in most checks, so kInk has to equal that default.
constexpr TColor kPaper = gfx::clWhite;
constexpr TColor kInk = gfx::clBlack;

// Each test draws a frame around the same square and reads single pixels, columns or a pixel total
// back from the bitmap. The canvas is shared within a test, so brush settings made by a test last
// only until the next Clear, while pen settings stay.
class FrameDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bmp.SetSize(48, 48);
    Clear();
  }
  void Clear() {
    canvas()->Brush()->SetStyle(gfx::bsSolid);
    canvas()->Brush()->SetColor(kPaper);
    canvas()->FillRect(gfx::TRect{0, 0, 48, 48});
  }
  gfx::TCanvas* canvas() { return bmp.Canvas(); }
  TColor px(int x, int y) { return canvas()->Pixel(x, y); }
  // The frame around the object 10, 10 to 30, 30 at scale 1.
  void Draw(TrptFrame& f, Extended scale = 1) {
    // Wiping first lets a test draw several times and still count only the last frame. The
    // object's rectangle is already in pixels, so the scale changes line and shadow widths but not
    // the position.
    Clear();
    f.Draw(canvas(), 10, 10, 30, 30, scale, scale);
  }
  // The column x = 10 (the left side) from row `from` to `to` as '#' and '.'.
  String Column(int x, int from, int to) {
    String s;
    // Both ends are included, so Column(9, 8, 32) gives 25 characters, the first standing for row
    // 8. Any colour but the paper becomes '#', shadows too.
    for (int y = from; y <= to; ++y) s += px(x, y) == kPaper ? QLatin1Char('.') : QLatin1Char('#');
    return s;
  }
  int CountInk() {
    int n = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) n += px(x, y) != kPaper;
    return n;
  }
  gfx::TBitmap bmp;
};

// A template stores this set as the number 15, one bit for each side.
TrptFrameTypes AllSides() { return TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}; }

TEST_F(FrameDrawTest, SolidSidesOfOneAndThreePixels) {
  TrptFrame f;
  f.SetTyp(AllSides());
  Draw(f);
  for (auto [x, y] : {std::pair{10, 20}, {30, 20}, {20, 10}, {20, 30}, {10, 10}, {30, 30}})
    EXPECT_EQ(px(x, y), kInk) << x << "," << y;
  EXPECT_EQ(px(20, 20), kPaper);
  EXPECT_EQ(px(11, 20), kPaper);
  EXPECT_EQ(px(31, 31), kPaper);
  // The ring runs from 10 to 30 inclusive, 21 pixels a side. The corners are shared, so the total
  // is 4 * 20 = 80 and not 4 * 21.
  EXPECT_EQ(CountInk(), 4 * 20);

  // Three pixels wide, centred on the edge; a free end is pulled in so the
  // square end does not stick out, an end at a framed neighbour reaches
  // over the corner.
  f.SetWidth(3);
  f.SetTyp(TrptFrameTypes{ftLeft});
  Draw(f);
  // Two dots, 21 marks and two dots: the line covers rows 10 to 30, although half of its width
  // would otherwise stick out to rows 9 and 31.
  EXPECT_EQ(Column(9, 8, 32), QStringLiteral("..#####################.."));
  EXPECT_EQ(px(8, 20), kPaper);
  EXPECT_EQ(px(11, 20), kInk);
  EXPECT_EQ(px(12, 20), kPaper);
  f.SetTyp(TrptFrameTypes{ftLeft, ftTop});
  Draw(f);
  // One dot fewer at the start than before: with a top side present the left line begins at row 9,
  // the top line's upper row. The bottom end is still free and stays at row 30.
  EXPECT_EQ(Column(9, 8, 32), QStringLiteral(".######################.."));
  EXPECT_EQ(px(9, 9), kInk);  // the corner is closed

  // Each side draws with its own line.
  f.SetTyp(AllSides());
  // Setting the width on the frame passes it to all four lines, so this must come before the right
  // line gets its own width below.
  f.SetWidth(1);
  f.LeftLine()->SetColor(gfx::clRed);
  f.RightLine()->SetWidth(2);
  f.BottomLine()->SetColor(gfx::clNone);  // a side in no colour is left out
  Draw(f);
  EXPECT_EQ(px(10, 20), gfx::clRed);
  // An even width cannot be centred on column 30. The extra pixel goes to the left, so two pixels
  // cover columns 29 and 30.
  EXPECT_EQ(px(29, 20), kInk);
  EXPECT_EQ(px(30, 20), kInk);
  EXPECT_EQ(px(20, 30), kPaper);
  // Scale widens the lines.
  TrptFrame fresh;
  // Assigning a new frame drops the colours and widths given to single lines above, which would
  // otherwise still apply. The default width of 1 at scale 2 then gives rows 9 and 10.
  f.Assign(&fresh);
  f.SetTyp(TrptFrameTypes{ftTop});
  Draw(f, 2);
  EXPECT_EQ(px(20, 9), kInk);
  EXPECT_EQ(px(20, 10), kInk);
  EXPECT_EQ(px(20, 11), kPaper);
}

// A double side is two thin lines, one pixel outside and one pixel inside the edge, with the edge
// itself left as paper. For this object the outer ring lies at 9 and 31, the inner one at 11 and
// 29.
TEST_F(FrameDrawTest, DoubleLinesMeetAtTheCorners) {
  TrptFrame f;
  f.SetStyle(fsDouble);
  f.SetTyp(AllSides());
  Draw(f);
  EXPECT_EQ(px(9, 20), kInk);  // outer
  EXPECT_EQ(px(10, 20), kPaper);
  EXPECT_EQ(px(11, 20), kInk);  // inner
  EXPECT_EQ(px(31, 20), kInk);
  EXPECT_EQ(px(29, 20), kInk);
  EXPECT_EQ(px(20, 9), kInk);
  EXPECT_EQ(px(20, 31), kInk);
  // 23 marks, rows 9 to 31: the outer line runs the full height of the outer ring, so its corners
  // are closed.
  EXPECT_EQ(Column(9, 8, 32), QStringLiteral(".#######################."));
  // (the inner line is crossed by the outer top and bottom lines)
  EXPECT_EQ(Column(11, 8, 32), QStringLiteral(".#.###################.#."));
  EXPECT_EQ(px(31, 31), kInk);
}

TEST_F(FrameDrawTest, PatternedStyles) {
  TrptFrame f;
  f.SetTyp(TrptFrameTypes{ftLeft});
  struct Case {
    TrptFrameStyle style;
    Extended width;
  };
  for (const Case& c :
       {Case{fsDash, 1}, Case{fsDot, 1}, Case{fsDashDot, 1}, Case{fsDashDotDot, 1}, Case{fsDash, 3},
        Case{fsAltDot, 1}, Case{fsSquare, 1}, Case{fsSquare, 2}, Case{fsAltDot, 4}}) {
    SCOPED_TRACE(testing::Message() << int(c.style) << " width " << double(c.width));
    f.SetStyle(c.style);
    f.SetWidth(c.width);
    Draw(f);
    // The column must hold both marks and gaps. A solid line would fail for want of gaps, and a
    // missing one for want of marks.
    const String col = Column(10, 10, 29);
    EXPECT_TRUE(col.contains(QLatin1Char('#')) && col.contains(QLatin1Char('.')))
        << col.toStdString();
    EXPECT_EQ(Column(10, 31, 47).count(QLatin1Char('#')), 0);
    // The list skips columns 8 to 12, which a side of up to four pixels around column 10 may
    // cover. Ink in a listed column would mean a pattern drawn too wide or in the wrong place.
    for (int x : {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 20, 30, 40})
      EXPECT_EQ(Column(x, 0, 47).count(QLatin1Char('#')), 0) << x;
  }
  // Alternate pixels, squares of the width every twice the width.
  f.SetStyle(fsAltDot);
  f.SetWidth(1);
  Draw(f);
  EXPECT_EQ(Column(10, 10, 17), QStringLiteral("#.#.#.#."));
  f.SetStyle(fsSquare);
  f.SetWidth(2);
  Draw(f);
  // The first square starts at row 9, one pixel above the edge, as a two pixel pen around row 10
  // does. Squares fill rows 9 to 10 and 13 to 14, and the next begins at 17, a period of four.
  EXPECT_EQ(Column(10, 8, 17), QStringLiteral(".##..##..#"));
  EXPECT_EQ(Column(9, 8, 17), QStringLiteral(".##..##..#"));
  EXPECT_EQ(Column(11, 8, 17), QStringLiteral(".........."));
  // Three parallel dashed lines for a dashed side three pixels wide.
  f.SetStyle(fsDash);
  f.SetWidth(3);
  Draw(f);
  // Equal columns show that the three dashed lines are in step, so the dashes look like solid
  // blocks three pixels wide.
  EXPECT_EQ(Column(9, 10, 29), Column(10, 10, 29));
  EXPECT_EQ(Column(11, 10, 29), Column(10, 10, 29));
  EXPECT_EQ(Column(12, 0, 47).count(QLatin1Char('#')), 0);
}

TEST_F(FrameDrawTest, ShadowAloneAndNothingWithoutColourOrWidth) {
  TrptFrame f;
  f.SetDropShadow(true);
  f.SetShadowColor(gfx::clGray);
  Draw(f);  // no sides: only the shadow, 4 pixels right and below
  EXPECT_EQ(px(30, 20), gfx::clGray);
  EXPECT_EQ(px(33, 20), gfx::clGray);
  EXPECT_EQ(px(34, 20), kPaper);
  EXPECT_EQ(px(31, 13), kPaper);
  EXPECT_EQ(px(31, 14), gfx::clGray);
  EXPECT_EQ(px(13, 31), kPaper);
  EXPECT_EQ(px(14, 31), gfx::clGray);
  EXPECT_EQ(px(33, 33), gfx::clGray);
  // The shadow is an L of two bars four pixels thick. One is 20 long and includes the corner, the
  // other has the remaining 16, so the corner is counted once: 80 + 64 = 144.
  EXPECT_EQ(CountInk(), 4 * 16 + 4 * 20);
  // At scale 2 the shadow is 8 pixels wide and starts 8 pixels down, so it reaches column 37 and
  // row 17 is still paper.
  Draw(f, 2);
  EXPECT_EQ(px(37, 20), gfx::clGray);
  EXPECT_EQ(px(20, 37), gfx::clGray);
  EXPECT_EQ(px(31, 17), kPaper);

  // The shadow is drawn even without sides, so it has to be off before an ink count of zero can
  // say anything about the lines.
  f.SetDropShadow(false);
  f.SetTyp(AllSides());
  f.SetColor(gfx::clNone);
  Draw(f);
  EXPECT_EQ(CountInk(), 0);
  // The colour is restored so that the next count is zero because of the width alone.
  f.SetColor(kInk);
  f.SetWidth(0);
  Draw(f);
  EXPECT_EQ(CountInk(), 0);

  // Damaged widths from a template: huge widths are capped, negative and
  // not-a-number widths draw the thinnest line and no shadow.
  for (Extended bad : {Extended(1e12), Extended(-5), std::numeric_limits<Extended>::quiet_NaN()}) {
    // The same bad value goes into the line width and the shadow width, since both are turned into
    // pixels. 1e12 is far beyond what a 32-bit coordinate can hold, and a not-a-number value fails
    // every ordinary comparison, so a plain range check can let it through.
    f.SetWidth(bad);
    f.SetStyle(fsDash);
    f.SetShadowWidth(bad);
    f.SetDropShadow(true);
    Draw(f);
    // Only the corner is checked, because the painted area differs widely between a capped huge
    // width and the thinnest line.
    EXPECT_NE(px(10, 10), kPaper);
  }

  // The canvas keeps its pen and brush.
  canvas()->Brush()->SetColor(gfx::clLime);
  canvas()->Pen()->SetStyle(gfx::psDot);
  f.SetWidth(1);
  f.SetStyle(fsDash);
  f.SetDropShadow(true);
  // This calls the frame directly. The fixture's Draw would clear the bitmap first and set the
  // brush back to the paper colour, losing the lime that is checked below.
  f.Draw(canvas(), 10, 10, 30, 30, 1, 1);
  EXPECT_EQ(canvas()->Brush()->Color(), gfx::clLime);
  EXPECT_EQ(canvas()->Pen()->Style(), gfx::psDot);
}

TEST(Frames, SettingTheFrameSetsTheLinesAndAssignCopiesAll) {
  TrptFrame f;
  f.SetColor(gfx::clRed);
  f.SetStyle(fsDot);
  f.SetWidth(2.5);
  for (TrptFrameLine* l : {f.LeftLine(), f.TopLine(), f.RightLine(), f.BottomLine()}) {
    EXPECT_EQ(l->Color(), gfx::clRed);
    EXPECT_EQ(l->Style(), fsDot);
    // 2.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(l->Width(), 2.5L);
    EXPECT_EQ(l->Frame(), &f);
  }
  // Changing one line after the frame leaves the other lines alone. It gives the copy below
  // something that cannot be rebuilt from the frame's own width.
  f.TopLine()->SetWidth(4);
  f.SetTyp(TrptFrameTypes{ftTop});
  f.SetDropShadow(true);
  f.SetShadowWidth(6);
  f.SetShadowColor(gfx::clBlue);
  TrptFrame g;
  g.Assign(&f);
  EXPECT_EQ(g.Diff(&f), QString());
  EXPECT_EQ(g.TopLine()->Width(), 4.0L);
  // The values are copied but the link to the owner is not: a line in the copy must point to its
  // own frame, not to the source.
  EXPECT_EQ(g.TopLine()->Frame(), &g);
  TrptFillGaps gaps;
  g.Assign(&gaps);  // another class: nothing happens
  EXPECT_EQ(g.Color(), gfx::clRed);
}

TEST(Frames, DiffWritesTheFrameThenTheLinesAgainstTheRightReference) {
  TrptFrame ref, f;
  EXPECT_EQ(f.Diff(&ref), QString());
  f.SetColor(gfx::clRed);
  f.SetTyp(TrptFrameTypes{ftLeft, ftBottom});
  f.SetDropShadow(true);
  // The default shadow width is 4, so the difference is 0.00005 and the attribute is left out of
  // the text below.
  f.SetShadowWidth(4.00005);  // within 0.0001: not written
  // Sides are written as a sum of bits, and left with bottom gives 1 + 8 = 9. Red is 255 because
  // it takes the lowest byte of a colour.
  EXPECT_EQ(f.Diff(&ref),
            QStringLiteral(" Frame.Color=\"255\" Frame.DropShadow=\"1\" Frame.Typ=\"9\""));
  // With the frame's colour changed a line is compared with the frame's own.
  f.TopLine()->SetColor(gfx::clLime);
  f.SetWidth(2);
  f.RightLine()->SetWidth(3);
  f.LeftLine()->SetStyle(fsDash);  // style unchanged in the frame: against the reference line
  // The other three lines are red like their frame, so they write no colour although the reference
  // lines are black. Likewise only the right line, 3 against the frame's 2, writes a width.
  EXPECT_EQ(f.Diff(&ref),
            QStringLiteral(" Frame.Color=\"255\" Frame.DropShadow=\"1\" Frame.Typ=\"9\""
                           " Frame.Width=\"2\" Frame.LeftLine.Style=\"1\""
                           " Frame.TopLine.Color=\"65280\" Frame.RightLine.Width=\"3\""));
  // Frame unchanged: a line is compared with the reference's line.
  TrptFrame same;
  same.Assign(&f);
  same.TopLine()->SetColor(gfx::clRed);
  // Both frames have the same own colour, so the lime top line is compared with the red top line
  // of the reference and written.
  EXPECT_EQ(f.Diff(&same), QStringLiteral(" Frame.TopLine.Color=\"65280\""));
  EXPECT_EQ(TrptFrame().Diff(nullptr), QString());
}

// ------------------------------------------------------------- templates

// A report object with a frame, a fill of any type, a hyperlink and gaps.
class TTestView : public TrptComponent {
  RTL_CLASS(TTestView)
 public:
  explicit TTestView(rtl::TComponent* owner) : TrptComponent(owner) {}
  TrptFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TrptFrame* v) { FFrame->Assign(v); }
  TrptFillType FillType() const { return rptGetFillType(FFill.get()); }
  void SetFillType(TrptFillType v) {
    // An unchanged type keeps the present fill and its values. A type for which no fill can be
    // created is ignored, so FFill is never null. A real change destroys the old fill, so pointers
    // obtained from Fill() before it must not be used afterwards.
    if (v != FillType())
      if (auto fill = rptCreateFill(v)) FFill = std::move(fill);
  }
  TrptCustomFill* Fill() const { return FFill.get(); }
  void SetFill(TrptCustomFill* v) {
    // The class must be matched first, because a fill ignores Assign from a fill of another class.
    SetFillType(rptGetFillType(v));
    FFill->Assign(v);
  }
  TrptHyperlink* Hyperlink() const { return FHyperlink.get(); }
  void SetHyperlink(TrptHyperlink* v) { FHyperlink->Assign(v); }
  TrptFillGaps* FillGap() const { return FGaps.get(); }
  void SetFillGap(TrptFillGaps* v) { FGaps->Assign(v); }

 private:
  std::unique_ptr<TrptFrame> FFrame = std::make_unique<TrptFrame>();
  std::unique_ptr<TrptCustomFill> FFill = std::make_unique<TrptBrushFill>();
  std::unique_ptr<TrptHyperlink> FHyperlink = std::make_unique<TrptHyperlink>();
  std::unique_ptr<TrptFillGaps> FGaps = std::make_unique<TrptFillGaps>();
};

RTL_CLASS_INFO(TTestView, TrptComponent)
void TTestView::DescribeClass(rtl::TClassBuilder<TTestView>& c) {
  c.Property("Frame", &TTestView::Frame, &TTestView::SetFrame);
  // FillType stands before Fill so that it is also written first. On reading, the right class of
  // fill then exists before its attributes arrive. The default leaves the attribute out for brush
  // fills.
  c.Property("FillType", &TTestView::FillType, &TTestView::SetFillType).Default(ftBrush);
  c.Property("Fill", &TTestView::Fill, &TTestView::SetFill);
  c.Property("Hyperlink", &TTestView::Hyperlink, &TTestView::SetHyperlink);
  c.Property("FillGap", &TTestView::FillGap, &TTestView::SetFillGap);
}

class FrameTemplateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rpttest::StartObjectModel();
    // Registration has to precede any loading, since the reader creates the views from the class
    // name in the template.
    rtl::RegisterClasses({TTestView::StaticClass()});
  }
  static QByteArray Save(TrptComponent* root) {
    rtl::TMemoryStream out;
    root->SaveToStream(out);
    return out.Data();
  }
  static std::unique_ptr<rpttest::TTestReport> Load(const QByteArray& xml) {
    auto report = std::make_unique<rpttest::TTestReport>(nullptr);
    rtl::TMemoryStream in;
    in.WriteBytes(xml);
    // Writing leaves the position at the end of the stream, so without this the report would find
    // nothing to read.
    in.SetPosition(0);
    report->LoadFromStream(in);
    return report;
  }
  static TTestView* View(TrptComponent* parent, const char* name) {
    auto* v = new TTestView(parent);  // owned by the report
    v->SetName(QString::fromLatin1(name));
    return v;
  }
  // The element of one view in a saved template.
  static String Element(const QByteArray& xml, const char* name) {
    const String text = String::fromUtf8(xml);
    const qsizetype at = text.indexOf(QStringLiteral("Name=\"%1\"").arg(QLatin1String(name)));
    // The text runs from the name to just before the next '>', so an element without children
    // keeps its closing slash. This works because a '>' inside a value is written as &#62;. A name
    // that is not found gives an empty string.
    return at < 0 ? String() : text.mid(at, text.indexOf(QLatin1Char('>'), at) - at);
  }
};

TEST_F(FrameTemplateTest, EveryKindRoundTripsByteForByteWithDefaultsLeftOut) {
  auto report = std::make_unique<rpttest::TTestReport>(nullptr);
  View(report.get(), "Plain");

  auto* brush = View(report.get(), "Brush");
  auto* b = static_cast<TrptBrushFill*>(brush->Fill());
  b->SetBackColor(gfx::clYellow);
  b->SetForeColor(gfx::clBtnFace);  // a system colour
  b->SetStyle(gfx::bsDiagCross);
  brush->Frame()->SetTyp(AllSides());
  // The frame's width comes before the top line's, because it overwrites the width of every line.
  brush->Frame()->SetWidth(2);
  brush->Frame()->TopLine()->SetWidth(3);
  brush->Frame()->LeftLine()->SetStyle(fsDouble);
  brush->Frame()->SetDropShadow(true);
  brush->Frame()->SetShadowWidth(6.5);
  brush->Frame()->SetShadowColor(gfx::clGray);
  brush->Hyperlink()->SetKind(hkDetailPage);
  brush->Hyperlink()->SetDetailPage(QStringLiteral("Page <2> & \"x\""));
  brush->Hyperlink()->SetValuesSeparator(QStringLiteral("|"));
  brush->FillGap()->Left = 3;

  auto* grad = View(report.get(), "Grad");
  // The type is set before Fill() is cast; the new view starts with a brush fill, for which this
  // cast would be wrong.
  grad->SetFillType(ftGradient);
  static_cast<TrptGradientFill*>(grad->Fill())->SetEndColor(gfx::clRed);

  auto* glass = View(report.get(), "Glass");
  glass->SetFillType(ftGlass);
  auto* gl = static_cast<TrptGlassFill*>(glass->Fill());
  gl->SetColor(gfx::clWhite);
  gl->SetBlend(0.25);
  gl->SetHatch(true);
  gl->SetOrientation(foHorizontalMirror);
  glass->Hyperlink()->SetReportVariable(QStringLiteral("a;b"));
  glass->Hyperlink()->SetExpression(QStringLiteral("[x]"));

  const QByteArray xml1 = Save(report.get());
  auto loaded = Load(xml1);
  EXPECT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text().toStdString();
  // Saving the loaded report again finds values lost or changed on the way, including attributes
  // that should have been left out.
  EXPECT_EQ(Save(loaded.get()), xml1);

  // A new view writes only the frame's always-written type.
  EXPECT_EQ(Element(xml1, "Plain"), QStringLiteral("Name=\"Plain\" Frame.Typ=\"0\"/"));
  // Templates write True and names such as fsDouble where Diff writes numbers. The system colour
  // is negative because its high bit is set: 0xFF00000F read as a signed 32-bit number is
  // -16777201.
  EXPECT_EQ(Element(xml1, "Brush"),
            QStringLiteral("Name=\"Brush\" Frame.DropShadow=\"True\" Frame.ShadowColor=\"8421504\""
                           " Frame.ShadowWidth=\"6.5\" Frame.Typ=\"15\" Frame.Width=\"2\""
                           " Frame.LeftLine.Style=\"fsDouble\" Frame.TopLine.Width=\"3\""
                           " Fill.BackColor=\"65535\" Fill.ForeColor=\"-16777201\""
                           " Fill.Style=\"bsDiagCross\" Hyperlink.Kind=\"hkDetailPage\""
                           " Hyperlink.DetailPage=\"Page &#60;2&#62; &#38; &#34;x&#34;\""
                           " Hyperlink.ValuesSeparator=\"|\" FillGap.Left=\"3\"/"));
  // The gradient style is written even though it was never changed, like the frame's type.
  EXPECT_EQ(Element(xml1, "Grad"),
            QStringLiteral("Name=\"Grad\" Frame.Typ=\"0\" FillType=\"ftGradient\""
                           " Fill.EndColor=\"255\" Fill.GradientStyle=\"gsHorizontal\"/"));
  EXPECT_EQ(Element(xml1, "Glass"),
            QStringLiteral("Name=\"Glass\" Frame.Typ=\"0\" FillType=\"ftGlass\""
                           " Fill.Color=\"16777215\" Fill.Blend=\"0.25\" Fill.Hatch=\"True\""
                           " Fill.Orientation=\"foHorizontalMirror\" Hyperlink.Expression=\"[x]\""
                           " Hyperlink.ReportVariable=\"a;b\"/"));

  auto* lb = dynamic_cast<TTestView*>(loaded->FindObject(QStringLiteral("Brush")));
  auto* lg = dynamic_cast<TTestView*>(loaded->FindObject(QStringLiteral("Glass")));
  ASSERT_TRUE(lb && lg);
  EXPECT_EQ(lb->Frame()->Diff(brush->Frame()), QString());
  // The file holds no width for the right line. The 2 comes from loading Frame.Width, which passes
  // it to all lines before the top line's own 3 is read.
  EXPECT_EQ(lb->Frame()->RightLine()->Width(), 2.0L);
  EXPECT_EQ(lb->Frame()->TopLine()->Width(), 3.0L);
  EXPECT_EQ(lb->Fill()->Diff(brush->Fill(), QStringLiteral("Fill")), QString());
  EXPECT_EQ(lb->Hyperlink()->Diff(brush->Hyperlink(), QStringLiteral("H")), QString());
  EXPECT_EQ(lb->FillGap()->Left, 3);
  ASSERT_EQ(lg->FillType(), ftGlass);
  EXPECT_EQ(lg->Fill()->Diff(glass->Fill(), QStringLiteral("Fill")), QString());
  // Checked on its own, since the hyperlink's Diff does not report a differing expression.
  EXPECT_EQ(lg->Hyperlink()->Expression(), QStringLiteral("[x]"));
}

}  // namespace
