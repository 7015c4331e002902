// The report library's controls: the scrolling window's ranges and the
// bars that move it, switch pictures and a panel of switches, the font
// combo box with its recent fonts kept in a settings file, the combo box
// with a button, and a picture of them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "platform/graphics/canvas.h"
#include "platform/rtl/custominifile.h"
#include "platform/ui/buttons.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "report/widgets/rptcombobox.h"
#include "report/widgets/scrollwin.h"
#include "report/widgets/switchbuttons.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;
using rtl::String;

namespace {

// Places the report library's controls on a real form, works them through setters, messages, mouse
// and keys, and compares positions, sizes and events with worked-out values. The switch buttons
// need no form: they are plain objects drawn on a canvas over an image. The font combo box tests
// share a settings file in a temporary folder, written before the control is made or read back
// after a choice. Pictures of the controls are saved in the working directory.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// Counts the moves reported to the descendant.
class TCountingScrollWin : public TrptScrollWin {
 public:
  using TrptScrollWin::TrptScrollWin;
  // One entry for each report: the bar's letter and the position read inside the hook, as in
  // "v70". This shows that the new position is already stored when the hook runs.
  QStringList Moves;

 protected:
  void OnHScrollChange() override { Moves << QStringLiteral("h%1").arg(HorzPosition()); }
  void OnVScrollChange() override { Moves << QStringLiteral("v%1").arg(VertPosition()); }
};

// Gives each test a new form. The controls take it as owner and parent, so the tests hold them by
// plain pointer and delete none.
struct Controls : ::testing::Test {
  void SetUp() override {
    F.reset(new ui::TForm(nullptr));
    F->SetBounds(40, 40, 420, 260);
    F->SetCaption(QStringLiteral("Library controls"));
  }
  std::unique_ptr<ui::TForm, ui::TFormDeleter> F;
};

TEST_F(Controls, ScrollWindowKeepsPositionsWithinRangeAndPage) {
  auto* w = new TCountingScrollWin(F.get());
  w->SetParent(F.get());
  w->SetBounds(8, 8, 200, 150);
  F->Show();
  w->SetVertRange(100);
  w->SetVertPage(30);
  w->SetVertPosition(90);
  // The last position is the range less the page, 100 - 30 = 70, so the 90 asked for is cut to 70
  // and reported once with the cut value.
  EXPECT_EQ(w->VertPosition(), 70);
  EXPECT_EQ(w->VertBar()->maximum(), 70);
  EXPECT_EQ(w->Moves, QStringList{QStringLiteral("v70")});
  w->SetVertPosition(70);  // no change, no report
  EXPECT_EQ(w->Moves.size(), 1);
  // A range below the page scrolls nothing.
  w->SetHorzRange(20);
  w->SetHorzPage(30);
  // 20 - 30 would be negative; the maximum stays at 0, the bar hides, and the 10 asked for below
  // is cut to 0.
  EXPECT_EQ(w->HorzBar()->maximum(), 0);
  EXPECT_TRUE(w->HorzBar()->isHidden());
  w->SetHorzPosition(10);
  EXPECT_EQ(w->HorzPosition(), 0);

  // The bar's own buttons and page clicks move the window.
  w->SetVertPosition(0);
  w->VertBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w->VertPosition(), 1);
  // A page step of the bar moves 10 here, not the page of 30: 1 + 10 = 11.
  w->VertBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(w->VertPosition(), 11);
  QScrollBar* bar = w->VertBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30));
  EXPECT_GT(w->VertPosition(), 11);
  w->Perform(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(w->VertPosition(), 70);
  // The tracking message carries the position as its last argument. The window and the bar must
  // both take it, and the end-of-scroll message after it must move nothing.
  w->Perform(WM_VSCROLL, SB_THUMBTRACK, 33);
  EXPECT_EQ(w->VertPosition(), 33);
  EXPECT_EQ(bar->value(), 33);
  w->Perform(WM_VSCROLL, SB_ENDSCROLL);
  EXPECT_EQ(w->VertPosition(), 33);
  // Only the arrow-key bit is compared, so other bits may be set in the answer.
  EXPECT_EQ(w->Perform(ui::WM_GETDLGCODE) & ui::DLGC_WANTARROWS, ui::DLGC_WANTARROWS);
  // Its area leaves room for the bar.
  EXPECT_LT(w->ClientWidth(), w->Width() - bar->width() + 1);
}

TEST(SwitchButtons, SizesFollowTheHeight) {
  TrptSwithcButton b;
  // A height of 5 is raised to 8, and the width is twice the height. The internal size is eight
  // times larger here (8 to 64) but only twice at a height of 40 (40 to 80), so the factor falls
  // as the switch grows.
  b.SetHeight(5);
  EXPECT_EQ(b.Height(), 8);
  EXPECT_EQ(b.Width(), 16);
  EXPECT_EQ(b.InternalHeight(), 64);
  EXPECT_EQ(b.InternalWidth(), 128);
  b.SetHeight(40);
  EXPECT_EQ(b.InternalHeight(), 80);
  EXPECT_EQ(b.FrameWidth(), 8);

  // Drawn at its size; off shows the knob left, on right.
  QImage image(40, 20, QImage::Format_ARGB32);
  // Tells the knob's side from two mirrored pixels in the middle row, x = 8 and x = 39 - 8 = 31.
  // Red and blue both below 150 mark the knob: -1 is left, 1 is right, 0 is neither. The white
  // fill wipes the drawing of the call before.
  auto knobSide = [&](bool on) {
    image.fill(Qt::white);
    gfx::TQtCanvas canvas(&image);
    // A height of 20 gives a width of 40, which fills the image exactly.
    b.SetHeight(20);
    b.SetSwitch(on);
    canvas.Brush()->SetColor(gfx::clRed);
    b.Draw(&canvas, 0, 0);
    EXPECT_EQ(canvas.Brush()->Color(), gfx::clRed);  // the canvas keeps its brush
    const QColor left = image.pixelColor(8, 10), right = image.pixelColor(31, 10);
    return left.red() < 150 && left.blue() < 150     ? -1
           : right.red() < 150 && right.blue() < 150 ? 1
                                                     : 0;
  };
  EXPECT_EQ(knobSide(false), -1);
  EXPECT_EQ(knobSide(true), 1);
}

TEST(SwitchButtons, PanelFindsTheSwitchUnderAClick) {
  TrptSwitchButtonsPanel panel;
  panel.SetShowColors(true);
  TrptSwithcButton* grain = panel.AddButton(QStringLiteral("Grain"));
  TrptSwithcButton* temp = panel.AddButton(QStringLiteral("Temperature"));
  temp->SetColorTag(gfx::clRed);
  grain->SetColorTag(gfx::clBlue);
  EXPECT_EQ(panel.Count(), 2);
  EXPECT_EQ(panel.ColorRectWidth(), 8);
  EXPECT_GT(panel.TextWidth(), 0);
  EXPECT_LE(panel.TextWidth(), 100);
  const int width = panel.CalcWidth();
  // From left to right: two side margins of 10, the text, the colour mark of 8, a gap of 4 and the
  // switch of 32, twice its height of 16.
  EXPECT_EQ(width, 2 * 10 + panel.TextWidth() + 8 + 4 + 32);
  // Each of the two rows takes a gap of 2 and a switch of 16; with the closing 2 + 4 that makes
  // 42.
  EXPECT_EQ(panel.CalcHeight(), 2 * (2 + 16) + 2 + 4);

  QList<TrptSwithcButton*> clicked;
  panel.OnButtonClick = [&](TrptSwithcButton* b) { clicked << b; };
  // Second row, inside the switch column.
  EXPECT_EQ(panel.DoClick(width - 10 - 5, 2 * 2 + 16 + 8), temp);
  // The click was at y = 4 + 16 + 8 = 28, the middle of the second row, which runs from 20 to 36.
  // Its x lay 5 inside the right margin, over the switch. DoClick flips the switch itself, besides
  // returning it and raising the event.
  EXPECT_TRUE(temp->Switch());
  EXPECT_EQ(clicked, QList<TrptSwithcButton*>{temp});
  // Outside every switch: nothing, no event.
  EXPECT_EQ(panel.DoClick(5, 5), nullptr);
  // The height is that of the first row, but x falls in the right margin of 10, just past the
  // switch.
  EXPECT_EQ(panel.DoClick(width - 5, 10), nullptr);
  EXPECT_EQ(clicked.size(), 1);

  QImage image(width + 4, panel.CalcHeight() + 4, QImage::Format_ARGB32);
  image.fill(Qt::lightGray);
  gfx::TQtCanvas canvas(&image);
  panel.Draw(&canvas, 2, 2);
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(image.scaled(image.size() * 3).save(QStringLiteral("pictures/report_switches.png")));
  panel.Clear();
  EXPECT_EQ(panel.Count(), 0);
  EXPECT_EQ(panel.CalcHeight(), 2 * 2 + 4);
}

// Adds a settings file path in a temporary folder, so each test starts with no stored fonts, and
// the list of families the control is expected to show. The base SetUp runs first because Make
// needs its form. A failed assertion here keeps the test body from running.
struct FontCombo : Controls {
  void SetUp() override {
    Controls::SetUp();
    ASSERT_TRUE(Dir.isValid());
    File = Dir.filePath(QStringLiteral("mru.ini"));
    Families = QFontDatabase::families();
    Families.sort(Qt::CaseInsensitive);
    // Sorted without regard to case and freed of repeats, so that its size can be compared with
    // the control's item count.
    Families.removeDuplicates();
    ASSERT_GE(Families.size(), 7);
  }
  // Hands over the settings file before filling the list, so that the recent fonts stored in it
  // stand at the top when PopulateList returns. The control takes ownership of the file object.
  TrptFontComboBox* Make() {
    auto* c = new TrptFontComboBox(F.get());
    c->SetParent(F.get());
    c->SetBounds(8, 8, 180, 22);
    c->SetIniFile(std::make_unique<rtl::TIniFile>(File));
    c->PopulateList();
    return c;
  }
  // NumUsed is the index of the last recent font, not their number, hence the <= in the loop: one
  // recent font gives 0, five give 4.
  QStringList Recent(TrptFontComboBox* c) const {
    QStringList r;
    for (int i = 0; i <= c->NumUsed(); ++i) r << c->Items().at(i);
    return r;
  }
  QComboBox* Box(TrptFontComboBox* c) const { return qobject_cast<QComboBox*>(c->Widget()); }
  QTemporaryDir Dir;
  String File;
  QStringList Families;
};

TEST_F(FontCombo, StoredRecentFontsComeFirstAndMissingOnesAreForgotten) {
  {
    // The inner block destroys this file object before Make opens the same file.
    rtl::TIniFile ini(File);
    ini.WriteString(QStringLiteral("MRUFont"), QStringLiteral("Font0"), Families.at(3));
    ini.WriteInteger(QStringLiteral("MRUFont"), QStringLiteral("FontType0"), 4);
    ini.WriteString(QStringLiteral("MRUFont"), QStringLiteral("Font1"),
                    QStringLiteral("No Such Font"));
    ini.WriteInteger(QStringLiteral("MRUFont"), QStringLiteral("FontType1"), 4);
  }
  TrptFontComboBox* c = Make();
  EXPECT_EQ(c->NumUsed(), 0);
  EXPECT_EQ(c->Items().at(0), Families.at(3));
  // A recent font is listed twice, at the top and again in its place among all families, so one
  // recent font adds one item.
  EXPECT_EQ(c->ItemCount(), Families.size() + 1);
  rtl::TIniFile ini(File);
  EXPECT_EQ(ini.ReadString(QStringLiteral("MRUFont"), QStringLiteral("Font1"), "x"), "");
  // A missing key would give the default 9, so 0 shows that the entry was overwritten and not
  // removed.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("MRUFont"), QStringLiteral("FontType1"), 9), 0);
}

TEST_F(FontCombo, ChoosingKeepsFiveRecentFontsNewestFirst) {
  TrptFontComboBox* c = Make();
  F->Show();
  QStringList chosen;
  int clicks = 0;
  c->OnClick = [&](rtl::TObject*) { ++clicks; };
  // Six distinct fonts picked from the open list, as the user does.
  for (int i = 0; i < 6; ++i) {
    const String name = Families.at(i);
    // Looked up anew in each round because the recent fonts growing at the top push the full list
    // down. The last match is the one in the full list.
    const int index = int(c->Items().lastIndexOf(name));
    c->SetDroppedDown(true);
    EXPECT_TRUE(c->Preview()->Visible());
    c->Select(index);
    c->SetDroppedDown(false);
    EXPECT_FALSE(c->Preview()->Visible());
    // The expected order, newest first: after the loop it holds families 5, 4, 3, 2, 1, 0, and the
    // control keeps the first five.
    chosen.prepend(name);
  }
  EXPECT_EQ(clicks, 6);
  EXPECT_EQ(c->NumUsed(), 4);
  EXPECT_EQ(Recent(c), chosen.mid(0, 5));  // the oldest dropped
  EXPECT_EQ(c->ItemCount(), Families.size() + 5);
  EXPECT_EQ(c->Text(), Families.at(5));

  // The newest again: nothing changes.
  c->Select(0);
  EXPECT_EQ(Recent(c), chosen.mid(0, 5));
  // A recent one moves to the top.
  c->Select(3);
  // Entry 3 was family 2, so the recent fonts go from 5, 4, 3, 2, 1 to 2, 5, 4, 3, 1. The font is
  // moved, not added, and NumUsed stays 4.
  EXPECT_EQ(Recent(c).at(0), chosen.at(3));
  EXPECT_EQ(c->NumUsed(), 4);
  // Read while the control still lives: the choice must be in the file already, not only once the
  // control is destroyed.
  rtl::TIniFile ini(File);
  EXPECT_EQ(ini.ReadString(QStringLiteral("MRUFont"), QStringLiteral("Font0"), ""), chosen.at(3));
  EXPECT_EQ(ini.ReadString(QStringLiteral("MRUFont"), QStringLiteral("Font4"), ""),
            Recent(c).at(4));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("MRUFont"), QStringLiteral("FontType0"), -1),
            c->FontType(0));
}

TEST_F(FontCombo, TypingCompletesToAFontAndThePreviewShowsIt) {
  TrptFontComboBox* c = Make();
  F->Show();
  QLineEdit* edit = Box(c)->lineEdit();
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isReadOnly());
  // The edit line starts read-only and would ignore the keys typed below.
  c->SetReadOnly(false);
  const String target = Families.at(2);
  edit->setFocus();
  QTest::keyClicks(edit, target.left(4));
  QCoreApplication::processEvents();
  EXPECT_EQ(c->Text(), Box(c)->itemText(c->ItemIndex()));
  // Only the typed letters are compared, because another family beginning with the same four may
  // be the one completed.
  EXPECT_TRUE(c->Text().startsWith(target.left(4), Qt::CaseInsensitive));
  // Text no font begins with is not taken.
  const String before = c->Text();
  // Puts the cursor at the end and drops any selection, so that the # is added to the full name
  // and does not replace part of it.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, QStringLiteral("#"));
  QCoreApplication::processEvents();
  EXPECT_EQ(c->Text(), before);
  // The preview shows the highlighted font in its own face.
  c->SetDroppedDown(true);
  QAbstractItemView* view = Box(c)->view();
  QTest::keyClick(view, Qt::Key_Down);
  const String shown = c->Preview()->Panel()->Caption();
  // The panel's caption is the name of the highlighted font, and its own font must be that same
  // one.
  EXPECT_EQ(c->Preview()->Panel()->Font()->Name(), shown);
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_EQ(c->Preview()->Width(), 200);
  c->SetDroppedDown(false);
}

TEST_F(Controls, ComboEditButtonAndDialogKeys) {
  auto* e = new TrptComboEdit(F.get());
  e->SetParent(F.get());
  e->SetBounds(8, 40, 180, 21);
  auto* ok = new ui::TButton(F.get());
  ok->SetParent(F.get());
  ok->SetBounds(8, 80, 75, 25);
  ok->SetCaption(QStringLiteral("OK"));
  ok->SetDefault(true);
  int okClicks = 0, buttonClicks = 0;
  ok->OnClick = [&](rtl::TObject*) { ++okClicks; };
  e->OnButtonClick = [&](rtl::TObject*) { ++buttonClicks; };
  F->Show();
  // The button sits inside the right end.
  EXPECT_EQ(e->ButtonPanel()->Left(), 180 - 21 + 2);
  // The control is 180 by 21. The button starts at 180 - 21 + 2 = 161 and is 21 - 4 = 17 wide, so
  // it ends at 178, 2 short of the right edge.
  EXPECT_EQ(e->ButtonPanel()->Width(), 17);
  QTest::mouseClick(e->Button()->Widget(), Qt::LeftButton);
  EXPECT_EQ(buttonClicks, 1);
  // Turns off the button alone, so the click must not be counted. Turning off the whole control
  // below must take the button with it, and turning it on must bring it back.
  e->SetButtonEnabled(false);
  QTest::mouseClick(e->Button()->Widget(), Qt::LeftButton);
  EXPECT_EQ(buttonClicks, 1);
  e->SetButtonEnabled(true);
  e->SetEnabled(false);
  EXPECT_FALSE(e->Button()->Enabled());
  e->SetEnabled(true);
  EXPECT_TRUE(e->Button()->Enabled());

  QLineEdit* edit = qobject_cast<QComboBox*>(e->Widget())->lineEdit();
  edit->setFocus();
  QTest::keyClicks(edit, QStringLiteral("Report1"));
  EXPECT_EQ(e->Text(), QStringLiteral("Report1"));
  // Return typed in the edit line must reach the form's default button and must not open the list.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(okClicks, 1);
  EXPECT_FALSE(e->DroppedDown());
}

TEST_F(FontCombo, PictureOfTheControls) {
  TrptFontComboBox* c = Make();
  c->SetItemIndex(c->IndexOf(Families.at(0)));
  auto* flat = new TrptComboBox(F.get());
  flat->SetParent(F.get());
  flat->SetBounds(8, 40, 180, 22);
  flat->SetItems({QStringLiteral("100%"), QStringLiteral("Page width")});
  flat->SetItemIndex(0);
  auto* e = new TrptComboEdit(F.get());
  e->SetParent(F.get());
  e->SetBounds(8, 72, 180, 21);
  e->SetText(QStringLiteral("[Report.Title]"));
  auto* w = new TrptScrollWin(F.get());
  w->SetParent(F.get());
  w->SetBounds(200, 8, 200, 200);
  // Both ranges are larger than their pages of 200, so both bars appear in the picture.
  w->SetVertRange(500);
  w->SetVertPage(200);
  w->SetHorzRange(400);
  w->SetHorzPage(200);
  F->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F->Widget()));
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(F->Widget()->grab().save(QStringLiteral("pictures/report_controls.png")));
  c->SetDroppedDown(true);
  // The open list is a top-level window of its own, which a grab of the form leaves out, so it
  // gets a second picture.
  QWidget* list = Box(c)->view()->window();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->width(), c->Width());
  EXPECT_TRUE(list->grab().save(QStringLiteral("pictures/report_font_list.png")));
  c->SetDroppedDown(false);
}

}  // namespace
