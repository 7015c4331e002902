// The colour and line pickers, the shared palette with its custom colours,
// the frame sample's clickable sides, the line-style list and the colour
// box, driven by real mouse events offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QWidget>

#include "platform/ui/commondialogs.h"
#include "platform/ui/forms.h"
#include "report/designer/controls/colorpalette.h"
#include "report/designer/controls/selectors.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/widgets/reportdialogs.h"
#include "tests/fixtures/testapp.h"

namespace {

using namespace rpt;

// Button is a plain panel standing in for the tool button a picker opens from. The pickers take
// their position and tag from it.
class PickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    // The palette is shared by the whole process, so it is reset before and after each test;
    // colours added by one test would otherwise shift the custom row in another.
    rptResetColorPalette();
    Form = std::make_unique<ui::TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Button = new ui::TPanel(Form.get());
    Button->SetParent(Form.get());
    Button->SetBounds(10, 10, 40, 22);
    Button->SetTag(26);
    Form->Show();
  }
  void TearDown() override {
    // The dialog hook is global too and would go on answering for later tests.
    ui::SetColorDialogHook(nullptr);
    rptResetColorPalette();
  }
  // Where cell (row, column) of a colour picker is, client pixels.
  static QPoint Cell(int row, int column) {
    // Cells repeat every gap plus cell width. The 7 pixels added below move the point off the
    // cell's corner into its inside. The arguments are row then column, while the point takes the
    // column first, as x.
    const int pitch = TrptColorSelector::kGap + TrptColorSelector::kCell;
    return QPoint(TrptColorSelector::kGap + pitch * column + 7,
                  TrptColorSelector::kGap + pitch * row + 7);
  }

  std::unique_ptr<ui::TForm> Form;
  ui::TPanel* Button = nullptr;
};

TEST_F(PickersTest, TheColourPickerOpensUnderItsButtonAndAClickChoosesACell) {
  auto* picker = new TrptColorSelector(Button);
  EXPECT_EQ(picker->Tag(), 26);
  EXPECT_TRUE(picker->Popup()->Visible());
  // The button's top is 10 and its height 22, so the pop-up starts 2 pixels below its lower edge,
  // at y 34 of the form, in screen coordinates.
  const gfx::TPoint corner = Form->ClientToScreen(gfx::TPoint{10, 10 + 22 + 2});
  EXPECT_EQ(picker->Popup()->Left(), corner.X);
  EXPECT_EQ(picker->Popup()->Top(), corner.Y);
  // Eight columns and six rows at 18 pixels each, which gives 148 by 136 with the margins and the
  // button below the cells.
  EXPECT_EQ(picker->Width(), 4 + 18 * 8);
  EXPECT_EQ(picker->Height(), 20 + 18 * 6 + 8);

  struct Case {
    const char* Name;
    QPoint At;
    gfx::TColor Color;
  };
  const Case cases[] = {
      {"the none cell", Cell(0, 0), gfx::clNone},
      {"red, row 2", Cell(1, 3), gfx::TColor(0x0000FF)},
      {"right of the last column counts as the last column", Cell(1, 7) + QPoint(30, 0),
       gfx::TColor(0xFF00FF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row gets its own picker, so the counter sees one click only.
    auto* p = new TrptColorSelector(Button);
    int changed = 0;
    p->OnColorChanged = [&](rtl::TObject*) { ++changed; };
    // The event goes straight to the picker's widget, so a point past its right edge still
    // arrives. Column 7 begins 126 pixels after column 0, and 37 more pass the width of 148; the
    // column is then held at 7.
    QTest::mouseClick(p->Widget(), Qt::LeftButton, Qt::NoModifier, c.At);
    EXPECT_EQ(p->Color(), c.Color);
    EXPECT_EQ(changed, 1);
  }
}

// Over a modal window (the designer opened from the preview is one) the
// picker takes the click the display delivers to its window: the modal
// window does not block it.
TEST_F(PickersTest, TheColourPickerOverAModalWindowTakesTheClick) {
  // Qt applies a changed modality only when a window is shown, so the form is hidden around the
  // change.
  Form->Hide();
  Form->Widget()->setWindowModality(Qt::ApplicationModal);
  Form->Show();
  // Without a modal window in force the click below would prove nothing.
  ASSERT_EQ(QApplication::activeModalWidget(), Form->Widget());
  auto* p = new TrptColorSelector(Button);
  int changed = 0;
  gfx::TColor chosen = gfx::clNone;
  // The colour is taken from the sender during the callback, so the picker isn't read after the
  // click.
  p->OnColorChanged = [&](rtl::TObject* sender) {
    ++changed;
    chosen = static_cast<TrptColorSelector*>(sender)->Color();
  };
  QWidget* w = p->Widget();
  // Sent to the native window rather than the widget, the click passes through Qt's check for
  // modal blocking, which a click sent to the widget directly would skip. The cell is therefore
  // converted to window coordinates.
  QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    w->mapTo(w->window(), Cell(1, 3)));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(chosen, gfx::TColor(0x0000FF));
  Form->Hide();
  Form->Widget()->setWindowModality(Qt::NonModal);
}

TEST_F(PickersTest, OtherColoursGoIntoTheCustomRowAndTheOldestMovesOut) {
  // Nine colours for eight places: 0x010101 drops out, leaving 0x010102 in place 40 and 0x010109
  // in place 47.
  for (int i = 1; i <= 9; ++i) rptAddPaletteColor(gfx::TColor(0x010100 + i));
  const auto& palette = rptColorPalette();
  // Places 40 to 47 hold the last eight; the first one moved out.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(palette[size_t(40 + i)], gfx::TColor(0x010100 + 2 + i));
  // A colour already there changes nothing.
  rptAddPaletteColor(gfx::TColor(0x0000FF));
  // Red is already among the fixed colours, so the newest custom colour keeps the last place.
  EXPECT_EQ(palette[47], gfx::TColor(0x010109));

  // Through the button: the dialog's colour is chosen and kept.
  rptResetColorPalette();
  // Stands in for the colour dialog. It must open with the picker's present colour, and returning
  // true confirms the new one.
  ui::SetColorDialogHook([](ui::TColorDialog& d) {
    EXPECT_EQ(d.Color(), gfx::TColor(0x123456));
    d.SetColor(gfx::TColor(0x345678));
    return true;
  });
  auto* p = new TrptColorSelector(Button);
  p->SetColor(gfx::TColor(0x123456));
  // Height 136 less 10 gives y 126, below the six rows of cells and so on the button.
  QTest::mouseClick(p->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, p->Height() - 10));
  EXPECT_EQ(p->Color(), gfx::TColor(0x345678));
  // After a reset the first custom colour goes into place 40, the start of the sixth row.
  EXPECT_EQ(rptColorPalette()[40], gfx::TColor(0x345678));

  // Cancelled: nothing changes.
  ui::SetColorDialogHook([](ui::TColorDialog&) { return false; });
  auto* q = new TrptColorSelector(Button);
  int changed = 0;
  q->OnColorChanged = [&](rtl::TObject*) { ++changed; };
  QTest::mouseClick(q->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, q->Height() - 10));
  EXPECT_EQ(changed, 0);
}

TEST_F(PickersTest, TheLinePickerAndTheLineListChooseByRow) {
  struct Case {
    int Y;
    int Style;
  };
  // Rows are 16 pixels high from y 5. At 6 the row is 0; at 55, 50 / 16 gives 3; at 104, 99 / 16
  // gives 6, which is held at the last row, 5.
  for (const Case& c : {Case{6, 0}, Case{5 + 16 * 3 + 2, 3}, Case{104, 5}}) {
    SCOPED_TRACE(c.Y);
    auto* p = new TrptLineSelector(Button);
    int changed = 0;
    p->OnStyleChanged = [&](rtl::TObject*) { ++changed; };
    QTest::mouseClick(p->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, c.Y));
    EXPECT_EQ(p->Style(), c.Style);
    EXPECT_EQ(changed, 1);
  }
  auto* list = new TrptLineStyleControl(Form.get());
  list->SetParent(Form.get());
  list->SetBounds(100, 10, 100, 110);
  // The list stays in place after a choice, so the same control is clicked twice: y 93 falls in
  // row 5 and y 29 in row 1.
  QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5 + 16 * 5 + 8));
  EXPECT_EQ(list->Style(), 5);
  QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5 + 16 + 8));
  EXPECT_EQ(list->Style(), 1);
}

TEST_F(PickersTest, TheFrameSampleReportsWhetherTheClickedSideIsMissing) {
  TrptFrame frame;
  // Only the left side is present, so it is the one row that expects false; true means the clicked
  // side is missing.
  frame.SetTyp(TrptFrameTypes{ftLeft});
  auto* sample = new TrptFrameSampleControl(Form.get());
  sample->SetParent(Form.get());
  sample->SetBounds(10, 50, 200, 120);
  sample->SetFrame(&frame);
  struct Case {
    const char* Name;
    QPoint At;
    TrptFrameType Line;
    bool State;
  };
  const Case cases[] = {
      {"top, missing", QPoint(100, 10), ftTop, true},
      {"bottom, missing", QPoint(100, 110), ftBottom, true},
      {"left, present", QPoint(10, 60), ftLeft, false},
      {"right, missing", QPoint(190, 60), ftRight, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int calls = 0;
    // These starting values equal what the left row expects, so for that row only the call count
    // shows that the handler ran.
    TrptFrameType line = ftLeft;
    bool state = false;
    sample->OnFrameLineClicked = [&](rtl::TObject*, TrptFrameType l, bool s) {
      ++calls;
      line = l;
      state = s;
    };
    QTest::mouseClick(sample->Widget(), Qt::LeftButton, Qt::NoModifier, c.At);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(line, c.Line);
    EXPECT_EQ(state, c.State);
  }
  int calls = 0;
  // Replaces the handler from the loop before the next click, because the locals it captured no
  // longer exist.
  sample->OnFrameLineClicked = [&](rtl::TObject*, TrptFrameType, bool) { ++calls; };
  QTest::mouseClick(sample->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
  EXPECT_EQ(calls, 0) << "the middle is no side";
}

TEST_F(PickersTest, TheColourBoxOpensThePickerButNotRightAfterOneClosed) {
  auto* box = new TrptColorComboBox(Form.get());
  box->SetParent(Form.get());
  box->SetBounds(10, 200, 140, 22);
  box->SetShowColorName(true);
  EXPECT_EQ(TrptColorComboBox::ColorName(gfx::clRed), QStringLiteral("Red"));
  // A colour without a name is written as a dollar sign and its six hexadecimal digits.
  EXPECT_EQ(TrptColorComboBox::ColorName(gfx::TColor(0x123456)), QStringLiteral("$123456"));

  // A pop-up closed just now: the same click does not reopen one.
  PopupFormCloseTime = rptTickCount();
  QTest::mouseClick(box->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
  // The box owns the pop-up it opens, so having no components means none was created.
  EXPECT_EQ(box->ComponentCount(), 0);

  // A closing time one second back is long enough ago for the same click to open the picker.
  PopupFormCloseTime = rptTickCount() - 1000;
  QTest::mouseClick(box->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
  ASSERT_EQ(box->ComponentCount(), 1);
  auto* popup = dynamic_cast<TrptPopupForm*>(box->Components(0));
  ASSERT_NE(popup, nullptr);
  TrptColorSelector* picker = nullptr;
  for (int i = 0; i < popup->ComponentCount(); ++i)
    if (auto* s = dynamic_cast<TrptColorSelector*>(popup->Components(i))) picker = s;
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->BtnCaption(), QStringLiteral("Other..."));
  int changed = 0;
  box->OnColorChanged = [&](rtl::TObject*) { ++changed; };
  QTest::mouseClick(picker->Widget(), Qt::LeftButton, Qt::NoModifier, Cell(1, 6));
  // Blue is 0xFF0000 because red is the low byte of a TColor. The choice travels from the picker
  // to the box, which then calls its own handler once.
  EXPECT_EQ(box->Color(), gfx::TColor(0xFF0000));
  EXPECT_EQ(changed, 1);
}

}  // namespace
