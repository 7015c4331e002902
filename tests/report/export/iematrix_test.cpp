#include "report/export/iematrix.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/graphics/graphics.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/memoview.h"
#include "report/objects/checkboxview.h"
#include "report/objects/gradientview.h"
#include "tests/fixtures/guiapp.h"
#include "tests/report/export/matrixbuilder.h"

namespace rpt {
namespace {

using testing::AddText;
using testing::CellText;
using testing::TextLook;

TEST(ExportMatrix, EmptyMatrixHasNoCells) {
  TrptIEMatrix m(false, QString());
  m.Prepare();
  EXPECT_EQ(m.Width(), 0);
  EXPECT_EQ(m.Height(), 0);
  EXPECT_EQ(m.GetCell(0, 0), -1);
  EXPECT_EQ(m.GetCell(-1, 3), -1);
  EXPECT_EQ(m.GetObject(0, 0), nullptr);
  EXPECT_EQ(m.GetPageBreak(0), 0);
}

TEST(ExportMatrix, NearPositionsCollapseIntoTheLargest) {
  TrptIEMatrix m(false, QString());
  m.Inaccuracy = 0.5;
  for (double left : {0.0, 0.3, 0.6}) AddText(m, left, 0, 100, 20, QStringLiteral("x"));
  m.Prepare();
  ASSERT_EQ(m.GetXPosCount(), 2);
  EXPECT_DOUBLE_EQ(double(m.GetXPosById(0)), 0.6);
  EXPECT_DOUBLE_EQ(double(m.GetXPosById(1)), 100.6);
}

TEST(ExportMatrix, TallRowsAreSplitAtTheCellLimit) {
  TrptIEMatrix m(false, QString());
  m.MaxCellHeight = 537.835L;
  AddText(m, 0, 0, 100, 1200, QStringLiteral("tall"));
  m.Prepare();
  ASSERT_EQ(m.GetYPosCount(), 4);
  EXPECT_NEAR(double(m.GetYPosById(1)), 537.835, 1e-9);
  EXPECT_NEAR(double(m.GetYPosById(2)), 1075.67, 1e-9);
  // The object spans every row it covers.
  EXPECT_EQ(m.GetObjectPos(0).dy, 3);
}

TEST(ExportMatrix, CoveredObjectBecomesFragmentsWithTrimmedFrames) {
  TrptIEMatrix m(false, QString());
  TextLook framed;
  framed.frame = TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
  AddText(m, 0, 0, 100, 100, QStringLiteral("A"), framed);
  AddText(m, 50, 50, 50, 50, QStringLiteral("B"));
  m.Prepare();
  // The text moves to the first fragment, which holds the top row.
  EXPECT_EQ(CellText(m, 0, 0), "A");
  EXPECT_EQ(CellText(m, 1, 0), "A");
  EXPECT_EQ(CellText(m, 0, 1), "");
  EXPECT_EQ(CellText(m, 1, 1), "B");
  EXPECT_EQ(m.GetObjectPos(m.GetCell(0, 0)).dx, 2);
  EXPECT_EQ(m.GetStyle(0, 0)->FrameTyp, (TrptFrameTypes{ftLeft, ftRight, ftTop}));
  EXPECT_EQ(m.GetStyle(0, 1)->FrameTyp, (TrptFrameTypes{ftLeft, ftBottom}));
}

TEST(ExportMatrix, TransparentObjectTakesTheColourBeneath) {
  const gfx::TColor red = 0x0000FF;
  struct Case {
    const char* name;
    gfx::TColor fontColor;
    gfx::TColor expected;
  } cases[] = {
      {"black text on red", gfx::clBlack, red},
      {"red text keeps no colour", red, kIEMNoColor},
  };
  for (const Case& c : cases) {
    TrptIEMatrix m(false, QString());
    TextLook rect;
    rect.color = red;
    AddText(m, 0, 0, 100, 100, QString(), rect);
    TextLook text;
    text.fontColor = c.fontColor;
    AddText(m, 0, 0, 100, 50, QStringLiteral("t"), text);
    m.Prepare();
    EXPECT_EQ(m.GetStyle(0, 0)->Color, c.expected) << c.name;
  }
}

TEST(ExportMatrix, EmptyRowsGoAndPageEndsMoveWithTheRows) {
  TrptIEMatrix m(false, QString());
  m.EmptyLines = false;
  AddText(m, 0, 0, 100, 20, QStringLiteral("p1 a"));
  AddText(m, 0, 60, 100, 20, QStringLiteral("p1 b"));
  m.AddPage(0, 794, 1123, 10, 10, 10, 10, false, 0);
  AddText(m, 0, 0, 100, 20, QStringLiteral("p2"));
  m.Prepare();
  ASSERT_EQ(m.Height(), 4);
  EXPECT_EQ(CellText(m, 0, 1), "p1 b");
  EXPECT_DOUBLE_EQ(double(m.GetYPosById(2)), 40);
  // The second page's first row still starts at the first page's end.
  EXPECT_DOUBLE_EQ(double(m.GetPageBreak(0)), 40);
  EXPECT_EQ(CellText(m, 0, 2), "p2");
}

// Several empty rows on two pages: each goes, the rows below close up by its
// height and the page end stays at the top of the second page's first row.
TEST(ExportMatrix, RunsOfEmptyRowsGoAcrossPages) {
  TrptIEMatrix m(false, QString());
  m.EmptyLines = false;
  AddText(m, 0, 0, 100, 20, QStringLiteral("a"));
  AddText(m, 0, 60, 100, 20, QStringLiteral("b"));
  AddText(m, 0, 200, 100, 20, QStringLiteral("c"));
  m.AddPage(0, 794, 1123, 10, 10, 10, 10, false, 0);
  AddText(m, 0, 0, 100, 20, QStringLiteral("d"));
  AddText(m, 0, 100, 100, 20, QStringLiteral("e"));
  m.AddPage(0, 794, 1123, 10, 10, 10, 10, false, 1);
  m.Prepare();
  const char* const texts[] = {"a", "b", "c", "d", "e"};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(CellText(m, 0, row), texts[row]) << row;
    EXPECT_DOUBLE_EQ(double(m.GetYPosById(row)), 20.0 * row) << row;
  }
  EXPECT_DOUBLE_EQ(double(m.GetPageBreak(0)), 60);
  EXPECT_DOUBLE_EQ(double(m.GetPageBreak(1)), 100);
}

TEST(ExportMatrix, StylesAreSharedUnlessTheyDiffer) {
  TrptIEMatrix m(false, QString());
  TextLook a;
  a.kind = fkNumeric;
  a.decimalSeparator = ",";
  a.thousandSeparator = " ";
  TextLook b = a;
  b.thousandSeparator = ".";
  TextLook c = a;
  c.decimalSeparator = ".";
  AddText(m, 0, 0, 10, 10, "1", a);
  AddText(m, 10, 0, 10, 10, "2", b);
  AddText(m, 20, 0, 10, 10, "3", c);
  EXPECT_EQ(m.GetObjectById(0)->StyleIndex, m.GetObjectById(1)->StyleIndex);
  EXPECT_NE(m.GetObjectById(0)->StyleIndex, m.GetObjectById(2)->StyleIndex);
  EXPECT_EQ(m.GetStylesCount(), 2);
}

TEST(ExportMatrix, SharedFrameLinesAreDrawnOnce) {
  TrptIEMatrix m(false, QString());
  m.FramesOptimization = true;
  TextLook framed;
  framed.frame = TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
  AddText(m, 0, 0, 100, 20, "top left", framed);
  AddText(m, 100, 0, 100, 20, "top right", framed);
  AddText(m, 0, 20, 100, 20, "below", framed);
  m.Prepare();
  EXPECT_EQ(m.GetStyle(0, 0)->FrameTyp, (TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_EQ(m.GetStyle(1, 0)->FrameTyp, (TrptFrameTypes{ftRight, ftTop, ftBottom}));
  EXPECT_EQ(m.GetStyle(0, 1)->FrameTyp, (TrptFrameTypes{ftLeft, ftRight, ftBottom}));
}

TEST(ExportMatrix, MirrorMarginsSwapOnEvenPages) {
  TrptIEMatrix m(false, QString());
  m.AddPage(0, 794, 1123, 10, 5, 20, 5, true, 0);
  m.AddPage(0, 794, 1123, 10, 5, 20, 5, true, 1);
  EXPECT_EQ(m.GetPageLMargin(0), 10);
  EXPECT_EQ(m.GetPageLMargin(1), 20);
  EXPECT_TRUE(m.GetPageMirrorMargin(1));
  EXPECT_EQ(m.GetPageLMargin(-1), 0);
}

TEST(ExportMatrix, AreaFillLiesUnderEverything) {
  TrptIEMatrix m(false, QString());
  m.AreaFill = true;
  AddText(m, 50, 50, 50, 50, "x");
  m.Prepare();
  // The fill starts at the page corner and fills the cells without objects.
  EXPECT_EQ(m.GetStyle(0, 0)->Color, gfx::TColor(0xFFFFFF));
  EXPECT_EQ(CellText(m, 1, 1), "x");
  EXPECT_EQ(m.GetStyle(1, 1)->Color, gfx::TColor(0xFFFFFF));
}

// A control of a dialog page, drawn by nobody here.
class DialogControl : public TrptDialogControlBase {
 public:
  using TrptDialogControlBase::TrptDialogControlBase;
  void Draw(gfx::TCanvas*, Extended, Extended, Extended, Extended) override {}
};

// A dialog control lands at its place on the page (a nested control's edges
// add up), keeps a link to the control and carries no text; anything else
// handed over as a dialog object is left out.
TEST(ExportMatrix, DialogControlsAreCollectedAtTheirPlace) {
  DialogControl panel(nullptr);
  panel.SetBounds(10, 20, 200, 100);
  auto* button = new DialogControl(&panel);
  button->SetParent(&panel);
  button->SetBounds(5, 8, 75, 25);
  TrptMemoView memo(nullptr);
  memo.SetBounds(0, 0, 50, 50);

  TrptIEMatrix m(false, QString());
  m.AddDialogObject(&memo);
  m.AddDialogObject(nullptr);
  EXPECT_EQ(m.GetObjectsCount(), 0);
  m.AddDialogObject(button);
  ASSERT_EQ(m.GetObjectsCount(), 1);
  TrptIEMObject* obj = m.GetObjectById(0);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->Link, button);
  EXPECT_FALSE(obj->IsText);
  EXPECT_FALSE(obj->IsRichText);
  EXPECT_EQ(obj->StyleIndex, 0);
  EXPECT_TRUE(obj->Memo.isEmpty());
  const TrptRect r = TrptIEMatrix::GetObjectBounds(*obj);
  EXPECT_EQ(QList<double>({double(r.Left), double(r.Top), double(r.Right), double(r.Bottom)}),
            QList<double>({15, 28, 90, 53}));
  EXPECT_EQ(m.MaxWidth(), 90);
  EXPECT_EQ(m.MaxHeight(), 53);
  // In the grid it fills its one cell, with no style of its own.
  m.Prepare();
  EXPECT_EQ(m.GetObject(0, 0), obj);
  EXPECT_EQ(m.GetStyle(0, 0), nullptr);
}

// Whether the picture has a dark pixel within a pixel of (x, y).
bool DarkNear(const QImage& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.valid(x + dx, y + dy) && qGray(image.pixel(x + dx, y + dy)) < 128) return true;
  return false;
}

// The add-on objects in a table: a check box becomes a picture of the mark
// its state shows (a line cross ticked, a minus unticked), a gradient a box
// of its colour.
TEST(ExportMatrix, CheckBoxesArePicturesOfTheirStateAndGradientsBoxes) {
  testsupport::GuiApp();
  TrptCheckBoxView ticked(nullptr), unticked(nullptr);
  ticked.SetBounds(0, 0, 40, 40);
  ticked.SetCheckStyle(csLineCross);
  unticked.SetBounds(60, 0, 40, 40);
  unticked.SetChecked(false);
  unticked.SetUncheckStyle(usMinus);
  TrptGradientView gradient(nullptr);
  gradient.SetName(QStringLiteral("Gradient1"));
  gradient.SetBounds(0, 60, 100, 20);
  gradient.SetColor(gfx::clYellow);

  TrptIEMatrix m(false, QString());
  m.AddObject(&ticked);
  m.AddObject(&unticked);
  m.AddObject(&gradient);
  ASSERT_EQ(m.GetObjectsCount(), 3);

  const auto picture = [&](int id) {
    TrptIEMObject* obj = m.GetObjectById(id);
    EXPECT_FALSE(obj->IsText);
    gfx::TBitmap* image = obj->Image();
    return image ? image->Image() : QImage();
  };
  const QImage tickedPicture = picture(0);
  ASSERT_EQ(tickedPicture.size(), QSize(40, 40));
  EXPECT_TRUE(DarkNear(tickedPicture, 20, 20));
  EXPECT_TRUE(DarkNear(tickedPicture, 8, 8));
  const QImage untickedPicture = picture(1);
  ASSERT_EQ(untickedPicture.size(), QSize(40, 40));
  EXPECT_TRUE(DarkNear(untickedPicture, 20, 20));
  EXPECT_FALSE(DarkNear(untickedPicture, 8, 8));

  TrptIEMObject* box = m.GetObjectById(2);
  EXPECT_EQ(box->Name, QStringLiteral("Rect"));
  ASSERT_NE(box->Style, nullptr);
  EXPECT_EQ(box->Style->Color, gfx::clYellow);
  EXPECT_EQ(TrptIEMatrix::GetObjectBounds(*box).Right, 100);
}

}  // namespace
}  // namespace rpt
