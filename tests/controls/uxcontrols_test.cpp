// The extended control bases, the command button and the gradient band.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "controls/uxbitbtn.h"
#include "controls/uxexcontrols.h"
#include "controls/uxgradient.h"
#include "platform/rtl/classregistry.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "tests/controls/controlstest.h"

namespace {

using controlstest::PixelAt;
using controlstest::SavePicture;

// ---------------------------------------------------------- the Ex bases

// Records what reaches the overridable operations.
class Probe : public controls::TUxExCustomControl {
 public:
  using TUxExCustomControl::TUxExCustomControl;
  // Calls in the order they arrive. Nothing clears the list, so the tests check that it is empty,
  // compare it whole or look at its last entry.
  std::vector<QString> Log;
  // While true, GetDlgCode leaves cdNative in the set, and the platform's own answer to the dialog
  // code query stands.
  bool KeepNative = true;
  bool EraseOverridden = false;

 protected:
  void GetDlgCode(controls::TControlDialogCodes& codes) override {
    codes.Include(controls::cdWantTab);
    if (!KeepNative) codes.Exclude(controls::cdNative);
  }
  // Switches the erase override on and off at run time, so that one probe can show both cases.
  bool HasEraseBackground() const override { return EraseOverridden; }
  bool DoEraseBackground(gfx::TCanvas*, std::intptr_t) override {
    Log.push_back(QStringLiteral("erase"));
    return true;
  }
  void BoundsChanged() override { Log.push_back(QStringLiteral("bounds")); }
  void MouseEnter(ui::TControl* c) override {
    Log.push_back(QStringLiteral("enter"));
    TUxExCustomControl::MouseEnter(c);
  }
};

// The answer to CM_ISUXEXCONTROL tells an extended control from a plain one without a cast: the
// four classes here return 1, and a panel, which does not handle the message, returns 0.
TEST(ExControlTest, EveryExClassAnswersTheQueryMessage) {
  controlstest::App();
  controls::TUxExCustomControl a(nullptr);
  controls::TUxExGraphicControl b(nullptr);
  controls::TUxBitBtn c(nullptr);
  controls::TUxGradient d(nullptr);
  for (ui::TControl* control : std::vector<ui::TControl*>{&a, &b, &c, &d})
    EXPECT_EQ(control->Perform(controls::CM_ISUXEXCONTROL), 1)
        << control->ClassName().toStdString();
  ui::TPanel plain(nullptr);
  EXPECT_EQ(plain.Perform(controls::CM_ISUXEXCONTROL), 0);
}

TEST(ExControlTest, DialogCodeOverrideCountsOnlyWithoutNative) {
  controlstest::App();
  Probe p(nullptr);
  const std::intptr_t platform = p.Perform(ui::WM_GETDLGCODE);
  // The probe asks for Tab in both halves of this test, but with cdNative still in the set that
  // request has no effect on the result.
  EXPECT_EQ(platform & controls::DLGC_WANTTAB, 0);  // kept as the platform left it
  p.KeepNative = false;
  // Compared for equality, not with a mask: once cdNative is gone the answer comes from the set
  // alone, with no platform bits mixed in.
  EXPECT_EQ(p.Perform(ui::WM_GETDLGCODE), controls::DLGC_WANTTAB);
}

// Each value is turned into a set and back. Bits that have a set member survive, such as 0x2000 |
// 0x0080 giving 0x2080, while 0x0010, 0x0020, 0x0040 and 0x0100 have none and come back as 0.
TEST(ExControlTest, DialogCodeSetRoundTripLosesBitsWithoutMember) {
  struct Case {
    std::intptr_t in, out;
  };
  const Case cases[] = {{0x0004, 0x0004},
                        {0x0001 | 0x0002, 0x0003},
                        {0x2000 | 0x0080, 0x2080},
                        {0x0010 | 0x0020 | 0x0040 | 0x0100, 0},
                        {0x0008, 0x0008}};
  for (const Case& c : cases)
    EXPECT_EQ(controls::CodeSetToDlgc(controls::DlgcToCodeSet(c.in)), c.out) << c.in;
  // Each modifier adds one bit; the two together make 0x20000000 | 0x08000000.
  EXPECT_EQ(controls::KeyDataFromShift(ui::TShiftState{ui::ssAlt, ui::ssShift}), 0x28000000);
}

TEST(ExControlTest, EraseReachesOverrideOnlyWithCanvasAndOverride) {
  controlstest::App();
  Probe p(nullptr);
  gfx::TBitmap b;
  b.SetSize(4, 4);
  // The canvas travels as a pointer in the message's first parameter. With HasEraseBackground()
  // false the override is not called, even though a canvas is given.
  p.Perform(ui::WM_ERASEBKGND, reinterpret_cast<std::intptr_t>(b.Canvas()));
  EXPECT_TRUE(p.Log.empty());
  p.EraseOverridden = true;
  // Now the override is enabled but the parameter is 0, so there is no canvas to hand over and the
  // call is skipped again.
  p.Perform(ui::WM_ERASEBKGND, 0);
  EXPECT_TRUE(p.Log.empty());
  EXPECT_EQ(p.Perform(ui::WM_ERASEBKGND, reinterpret_cast<std::intptr_t>(b.Canvas())), 1);
  // Exactly one entry, so neither of the two earlier messages reached the override.
  EXPECT_EQ(p.Log, std::vector<QString>{QStringLiteral("erase")});
}

TEST(ExControlTest, MouseEventsRunAroundInheritedHandling) {
  controlstest::App();
  Probe p(nullptr);
  std::vector<QString> order;
  p.OnMouseEnter = [&](rtl::TObject*) { order.push_back(QStringLiteral("OnMouseEnter")); };
  p.OnMouseLeave = [&](rtl::TObject*) { order.push_back(QStringLiteral("OnMouseLeave")); };
  // Perform handles the message before it returns, so the hover flag can be checked right after it
  // with no event loop.
  p.Perform(controls::CM_MOUSEENTER);
  EXPECT_TRUE(p.MouseOver());
  p.Perform(controls::CM_MOUSELEAVE);
  EXPECT_FALSE(p.MouseOver());
  EXPECT_EQ(order,
            (std::vector<QString>{QStringLiteral("OnMouseEnter"), QStringLiteral("OnMouseLeave")}));
  p.SetBounds(1, 2, 30, 40);
  p.Perform(ui::WM_SIZE);
  // Only the last entry is checked, because the mouse enter above has already written to the log.
  EXPECT_EQ(p.Log.back(), QStringLiteral("bounds"));
}

TEST(ExControlTest, HintColourResolvesThroughParents) {
  controlstest::App();
  controls::TUxExCustomControl parent(nullptr);
  controls::TUxExCustomControl child(nullptr);
  child.SetParent(&parent);
  parent.SetHintColor(gfx::clYellow);
  controls::THintInfo info;
  // Red is a marker: the handler edits this structure in place, so red afterwards means that it
  // left the colour alone.
  info.HintColor = gfx::clRed;
  child.Perform(controls::CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info));
  EXPECT_EQ(info.HintColor, gfx::clYellow);  // inherited from the parent
  // clNone ends the search at the child. The parent's yellow is ignored and the application's hint
  // colour is used.
  child.SetHintColor(gfx::clNone);
  child.Perform(controls::CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info));
  EXPECT_EQ(info.HintColor, controls::ApplicationHintColor);
  info.HintColor = gfx::clRed;
  parent.SetHintColor(gfx::clDefault);  // no parent of its own: unchanged
  child.SetHintColor(gfx::clDefault);
  child.Perform(controls::CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info));
  EXPECT_EQ(info.HintColor, gfx::clRed);
  // Both controls live on the stack, so the link is cut by hand before their destructors run.
  child.SetParent(nullptr);
}

TEST(ExControlTest, UnfocusableFormRefusesMouseActivation) {
  controlstest::App();
  controls::TUxForm form(nullptr);
  EXPECT_TRUE(form.IsFocusable());
  form.SetIsFocusable(false);
  // A new form is focusable; once that is switched off, the activation message is answered with 3.
  EXPECT_EQ(form.Perform(controls::WM_MOUSEACTIVATE), 3);
}

// ------------------------------------------------------------ bitmap button

std::unique_ptr<gfx::TBitmap> Square(gfx::TColor colour) {
  // One flat colour over 8 by 8 pixels, so a single probe at (1, 1) tells which glyph a button is
  // showing.
  auto b = std::make_unique<gfx::TBitmap>();
  b->SetSize(8, 8);
  b->Canvas()->Brush()->SetColor(colour);
  b->Canvas()->FillRect(gfx::Rect(0, 0, 8, 8));
  return b;
}

TEST(BitBtnTest, HotGlyphAndFontShownWhileMouseIsOver) {
  controlstest::App();
  controls::TUxBitBtn button(nullptr);
  auto normal = Square(gfx::clRed);
  auto hot = Square(gfx::clBlue);
  button.SetGlyph(normal.get());
  button.SetHotGlyph(hot.get());
  button.SetHotTrack(true);
  // Only the hot-track font is bold, which makes bold the sign that the button's font has been
  // swapped. It is set before the name changes below, to show that the style survives that change.
  button.HotTrackFont()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  button.Font()->SetName(QStringLiteral("Arial"));
  // The hot-track font follows the name but keeps its own style.
  EXPECT_EQ(button.HotTrackFont()->Name(), QStringLiteral("Arial"));
  EXPECT_TRUE(button.HotTrackFont()->Style().Contains(gfx::fsBold));

  button.Perform(controls::CM_MOUSEENTER);
  // If this second enter saved the current look again, it would save the blue glyph as the normal
  // one, and the leave below would bring back blue instead of red.
  button.Perform(controls::CM_MOUSEENTER);  // a second enter saves nothing again
  EXPECT_EQ(PixelAt(*button.Glyph(), 1, 1), gfx::clBlue);
  EXPECT_TRUE(button.Font()->Style().Contains(gfx::fsBold));
  button.Perform(controls::CM_MOUSELEAVE);
  EXPECT_EQ(PixelAt(*button.Glyph(), 1, 1), gfx::clRed);
  EXPECT_FALSE(button.Font()->Style().Contains(gfx::fsBold));
  EXPECT_FALSE(button.MouseOver());
}

TEST(BitBtnTest, EmptyHotGlyphChangesOnlyTheHoverFlag) {
  controlstest::App();
  controls::TUxBitBtn button(nullptr);
  auto normal = Square(gfx::clRed);
  button.SetGlyph(normal.get());
  // No hot glyph is set, so there is nothing to swap in. Neither the enter nor the leave may
  // replace the red glyph with an empty one.
  button.Perform(controls::CM_MOUSEENTER);
  EXPECT_TRUE(button.MouseOver());
  EXPECT_EQ(PixelAt(*button.Glyph(), 1, 1), gfx::clRed);
  button.Perform(controls::CM_MOUSELEAVE);
  EXPECT_EQ(PixelAt(*button.Glyph(), 1, 1), gfx::clRed);
}

TEST(BitBtnTest, ClickOpensTheDropDownMenuUnderTheButtonAndUndoesTheHotLookAfter) {
  controlstest::App();
  ui::TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  // The form is passed as owner of the button and of the menu, so the test does not delete the
  // button itself.
  auto* button = new controls::TUxBitBtn(&form);
  button->SetParent(&form);
  button->SetBounds(20, 30, 80, 24);
  auto normal = Square(gfx::clRed);
  auto hot = Square(gfx::clBlue);
  button->SetGlyph(normal.get());
  button->SetHotGlyph(hot.get());
  auto* menu = new ui::TPopupMenu(&form);
  auto* item = new ui::TMenuItem(menu);
  item->SetCaption(QStringLiteral("Export"));
  menu->Items()->Add(item);
  button->SetDropDownMenu(menu);
  form.Show();

  int clicks = 0;
  button->OnClick = [&](rtl::TObject*) { ++clicks; };
  button->Perform(controls::CM_MOUSEENTER);
  // Click returns while the menu is still open, which is why the checks below can look at the
  // visible menu and close it themselves.
  button->Click();
  EXPECT_EQ(clicks, 1);
  QWidget* shown = menu->MenuWidget();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(menu->PopupComponent(), button);
  // The menu's top left corner sits at the button's bottom left: 24 is the button's height, turned
  // into screen coordinates.
  EXPECT_EQ(shown->pos(), button->Widget()->mapToGlobal(QPoint(0, 24)));
  EXPECT_EQ(PixelAt(*button->Glyph(), 1, 1), gfx::clBlue);  // hot while open
  // No mouse leave message is sent here. Closing the menu alone has to clear the hover flag and
  // put the red glyph back.
  shown->close();
  EXPECT_FALSE(button->MouseOver());
  EXPECT_EQ(PixelAt(*button->Glyph(), 1, 1), gfx::clRed);

  // A menu that goes is forgotten; a click then only clicks.
  delete menu;
  // The button drops its pointer when the menu is destroyed; otherwise the next click would open a
  // menu that no longer exists.
  EXPECT_EQ(button->DropDownMenu(), nullptr);
  button->Click();
  EXPECT_EQ(clicks, 2);
}

// The simple frame drawn over a painted button: flat lines when the mouse
// is away, an inset face-coloured frame when focused, nothing when hot.
TEST(BitBtnTest, SimpleFrameFollowsMouseAndFocus) {
  controlstest::App();
  controls::TUxBitBtn button(nullptr);
  button.SetBounds(0, 0, 60, 24);
  button.SetSimpleFrame(true);
  gfx::TBitmap b;
  b.SetSize(60, 24);
  const gfx::TColor white = gfx::clWhite;
  // Fills the bitmap white before each frame, so a pixel that is white afterwards is one the frame
  // did not touch.
  auto paint = [&](bool focused) {
    b.Canvas()->Brush()->SetColor(white);
    b.Canvas()->FillRect(gfx::Rect(0, 0, 60, 24));
    ui::TButtonDrawInfo info{b.Canvas(), gfx::Rect(0, 0, 60, 24), false, focused};
    button.DrawSimpleFrame(info);
  };
  const gfx::TColor shadow = gfx::ColorToRGB(gfx::clBtnShadow);
  const gfx::TColor face = gfx::ColorToRGB(gfx::clBtnFace);
  paint(false);
  SavePicture(b, QStringLiteral("button_simple_frame"));
  // In a 60 by 24 button the shadow lies one pixel inside the edge, at row 24 - 2 = 22 and column
  // 60 - 2 = 58.
  EXPECT_EQ(PixelAt(b, 10, 22), shadow);  // thin shadow on the bottom
  EXPECT_EQ(PixelAt(b, 58, 10), shadow);  // and on the right
  EXPECT_EQ(PixelAt(b, 10, 1), face);
  paint(true);
  // With focus the face-coloured line is found at row 2, and row 22 stays white because the shadow
  // lines are not drawn.
  EXPECT_EQ(PixelAt(b, 10, 2), face);  // the inset frame
  EXPECT_EQ(PixelAt(b, 10, 22), white);
  button.Perform(controls::CM_MOUSEENTER);
  paint(false);
  EXPECT_EQ(PixelAt(b, 10, 22), white);  // the platform's border stays
}

// The simple frame's lines are filled as one-pixel rectangles: the same
// pixels as the lines drawn from point to point without their last points,
// on buttons of several sizes and on a parent of another colour.
TEST(BitBtnTest, SimpleFrameEqualsItsLinesDrawnPointToPoint) {
  controlstest::App();
  ui::TForm form(nullptr);
  form.SetColor(gfx::TColor(0x3070B0));
  auto* button = new controls::TUxBitBtn(&form);
  button->SetParent(&form);
  button->SetSimpleFrame(true);
  const gfx::TColor parentColour = form.Color();
  // The tiny sizes test lines that overlap or vanish. At 2 by 2 both face lines start and end at
  // (1, 1) and paint nothing, while both shadow lines cover just (0, 0).
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{60, 24}, {221, 58}, {5, 4}, {2, 2}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    button->SetBounds(0, 0, w, h);
    const gfx::TRect r = gfx::Rect(0, 0, w, h);
    gfx::TBitmap filled, drawn;
    // Both bitmaps start white, so pixels that neither way of drawing touches compare equal.
    for (gfx::TBitmap* b : {&filled, &drawn}) {
      b->SetSize(w, h);
      b->Canvas()->Brush()->SetColor(gfx::clWhite);
      b->Canvas()->FillRect(r);
    }
    ui::TButtonDrawInfo info{filled.Canvas(), r, false, false};
    button->DrawSimpleFrame(info);
    gfx::TCanvas* c = drawn.Canvas();
    // LineTo leaves its end point unpainted, so each end given below is one past the last pixel: a
    // line to r.Right - 1 stops at r.Right - 2.
    const auto line = [c](gfx::TColor colour, int x1, int y1, int x2, int y2) {
      c->Pen()->SetColor(colour);
      c->MoveTo(x1, y1);
      c->LineTo(x2, y2);
    };
    // The order counts where lines cross. The left face line covers (1, 22) in a 60 by 24 button,
    // and the bottom shadow line drawn later paints over it.
    line(gfx::clBtnFace, r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 1);
    line(gfx::clBtnFace, r.Left + 1, r.Top + 1, r.Left + 1, r.Bottom - 1);
    line(parentColour, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    line(parentColour, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
    line(gfx::clBtnShadow, r.Left, r.Bottom - 2, r.Right - 1, r.Bottom - 2);
    line(gfx::clBtnShadow, r.Right - 2, r.Top, r.Right - 2, r.Bottom - 1);
    // The comparison covers the whole bitmap and stops at the first difference; the trace set
    // above adds the button's size to the message.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(PixelAt(filled, x, y), PixelAt(drawn, x, y)) << x << "," << y;
  }
}

// ----------------------------------------------------------------- gradient

TEST(GradientTest, BandsStepsAndColours) {
  controlstest::App();
  struct Case {
    const char* name;
    controls::TUxGradientStyle style;
    int width, height, steps;
    int probeX, probeY;
    gfx::TColor expected;
  };
  // A band's colour is start + (end - start) * band / steps, rounded. Band 1 of 100 has red 204 +
  // 51 / 100 = 204.51, so 205. Band 9 of 10 has 249.9, 252.6 and 254.3, so 250, 253, 254; the end
  // colour itself is not reached. Row 3 is the first in band 1, since 3 / 2.71 is just over 1.
  const gfx::TColor start = gfx::RGB(204, 231, 248);
  const Case cases[] = {
      // The first band has exactly the start colour; bands are ~2.71 pixels.
      {"vertical first band", controls::grVertical, 50, 271, 100, 10, 0, start},
      {"vertical first band end", controls::grVertical, 50, 271, 100, 10, 2, start},
      {"vertical second band", controls::grVertical, 50, 271, 100, 10, 3, gfx::RGB(205, 231, 248)},
      // Steps 0 is raised to one band: the start colour over the whole height.
      {"one step", controls::grVertical, 20, 40, 0, 5, 39, start},
      // 10 pixels high: 10 steps, the last visible band is step 9.
      {"ten high", controls::grVertical, 20, 10, 100, 5, 9, gfx::RGB(250, 253, 254)},
      {"horizontal first band", controls::grHorizontal, 300, 10, 100, 0, 5, start},
      {"filled", controls::grFilled, 30, 30, 100, 29, 29, start},
      {"pyramid border", controls::grPyramid, 60, 40, 100, 0, 0, start},
  };
  for (const Case& c : cases) {
    controls::TUxGradient g(nullptr);
    // The default alignment is client, so it is switched off before the bounds are set.
    g.SetAlign(ui::alNone);
    g.SetBounds(0, 0, c.width, c.height);
    g.SetStyle(c.style);
    g.SetStartColor(start);
    g.SetEndColor(gfx::clWhite);
    g.SetSteps(c.steps);
    // Picture() returns an owning pointer to a fresh rendering; the temporary lasts until the end
    // of this statement, long enough for PixelAt to read it.
    EXPECT_EQ(PixelAt(*g.Picture(), c.probeX, c.probeY), c.expected) << c.name;
  }
}

// The banded styles paint straight onto the control, keeping no bitmap of its
// size, and look exactly as they do through the off-screen bitmap (which an
// OnPaint handler needs).
TEST(GradientTest, BandsPaintedStraightMatchTheBufferedPicture) {
  controlstest::App();
  struct Case {
    controls::TUxGradientStyle style;
    int width, height, steps;
  };
  const Case cases[] = {
      {controls::grVertical, 1409, 271, 100}, {controls::grVertical, 37, 13, 100},
      {controls::grVertical, 20, 300, 7},     {controls::grHorizontal, 271, 40, 100},
      {controls::grHorizontal, 9, 5, 3},      {controls::grFilled, 30, 17, 100},
  };
  for (const Case& c : cases) {
    const QString name = QStringLiteral("%1 %2x%3 steps %4")
                             .arg(int(c.style))
                             .arg(c.width)
                             .arg(c.height)
                             .arg(c.steps);
    controls::TUxGradient straight(nullptr), buffered(nullptr);
    for (controls::TUxGradient* g : {&straight, &buffered}) {
      g->SetAlign(ui::alNone);
      g->SetBounds(0, 0, c.width, c.height);
      g->SetStyle(c.style);
      g->SetStartColor(gfx::RGB(204, 231, 248));
      g->SetEndColor(gfx::RGB(10, 90, 255));
      g->SetSteps(c.steps);
    }
    // An empty handler draws nothing, but having one forces the off-screen path. It is the only
    // difference between the two controls.
    buffered.OnPaint = [](rtl::TObject*, gfx::TCanvas*) {};
    // The pictures are taken before the buffers are checked, because it is painting that creates a
    // buffer or does without one.
    const auto a = straight.Picture();
    const auto b = buffered.Picture();
    EXPECT_FALSE(straight.Buffered()) << name.toStdString();
    EXPECT_EQ(straight.Buffer(), nullptr) << name.toStdString();
    ASSERT_TRUE(buffered.Buffered());
    ASSERT_NE(buffered.Buffer(), nullptr);
    EXPECT_EQ(buffered.Buffer()->Width(), c.width);
    QImage ia, ib;
    a->ToImage(ia);
    b->ToImage(ib);
    // Both images are converted to RGB32 first, so that a difference in storage format or alpha
    // does not count, only colour.
    EXPECT_EQ(ia.convertToFormat(QImage::Format_RGB32), ib.convertToFormat(QImage::Format_RGB32))
        << name.toStdString();
  }
  // A shaped style keeps its bitmap; going back to bands lets it go.
  controls::TUxGradient g(nullptr);
  g.SetAlign(ui::alNone);
  g.SetBounds(0, 0, 60, 40);
  g.SetStyle(controls::grEllipse);
  // With no canvas to paint on, this still builds the off-screen bitmap, which is what the test
  // looks at.
  g.PaintTo(nullptr);
  ASSERT_NE(g.Buffer(), nullptr);
  EXPECT_EQ(g.Buffer()->Height(), 40);
  g.SetStyle(controls::grVertical);
  // The switch back to bands is followed by a paint before the check, since the buffer is looked
  // at only after the control has painted in its new style.
  g.PaintTo(nullptr);
  EXPECT_EQ(g.Buffer(), nullptr);
}

TEST(GradientTest, BufferIsKeptUntilSizeOrPropertyChanges) {
  controlstest::App();
  controls::TUxGradient g(nullptr);
  g.SetAlign(ui::alNone);
  g.SetBounds(0, 0, 100, 57);
  g.SetStyle(controls::grVertical);
  g.SetStartColor(gfx::RGB(204, 231, 248));
  g.SetEndColor(gfx::clWhite);
  int painted = 0;
  // The handler runs when the buffer is rendered, not on each PaintTo, so the counter gives the
  // number of renderings.
  g.OnPaint = [&](rtl::TObject*, gfx::TCanvas*) { ++painted; };
  gfx::TBitmap screen;
  screen.SetSize(100, 57);
  g.PaintTo(screen.Canvas());
  // Nothing has changed since the first paint, so this one reuses the kept buffer and the count
  // stays at 1.
  g.PaintTo(screen.Canvas());
  EXPECT_EQ(painted, 1);
  SavePicture(screen, QStringLiteral("gradient_top_band"));
  EXPECT_EQ(PixelAt(screen, 50, 0), gfx::RGB(204, 231, 248));
  // A changed colour makes the kept picture stale; the next paint renders again and the count goes
  // to 2.
  g.SetEndColor(gfx::clBlack);
  g.PaintTo(screen.Canvas());
  EXPECT_EQ(painted, 2);
  // A height of 0 paints nothing and keeps the buffer.
  g.SetHeight(0);
  g.PaintTo(nullptr);
  EXPECT_EQ(painted, 2);
  // 57 is the height of the last rendering, not the control's current height of 0.
  EXPECT_EQ(g.Buffer()->Height(), 57);
}

TEST(GradientTest, ShapesPicture) {
  controlstest::App();
  gfx::TBitmap sheet;
  // Four pictures of 100 by 80 with gaps of 10 pixels between them, starting at x = 0, 110, 220
  // and 330.
  sheet.SetSize(4 * 110, 80);
  int x = 0;
  for (auto style :
       {controls::grEllipse, controls::grPyramid, controls::grMount, controls::grHorizontal}) {
    // The colours are left at their defaults, so the checks below also pin those: blue at the
    // border and hardly any blue at the centre.
    controls::TUxGradient g(nullptr);
    g.SetAlign(ui::alNone);
    g.SetBounds(0, 0, 100, 80);
    g.SetStyle(style);
    sheet.Canvas()->Draw(x, 0, g.Picture().get());
    x += 110;
  }
  SavePicture(sheet, QStringLiteral("gradient_shapes"));
  // The shaped styles run from the start colour at the border to (nearly)
  // the end colour at the centre.
  for (int shape = 0; shape < 3; ++shape) {
    // Only the first three pictures are checked, as the fourth is the banded horizontal style. The
    // probes are each picture's top left corner and its centre, (50, 40) from that corner.
    EXPECT_EQ(PixelAt(sheet, shape * 110, 0), gfx::clBlue);
    EXPECT_LT(gfx::GetBValue(PixelAt(sheet, shape * 110 + 50, 40)), 16);
  }
}

// The lookup gives null for a name that is not registered. App() does the registering, so it has
// to come first.
TEST(RegistryTest, ControlClassesAreFoundByName) {
  controlstest::App();
  for (const char* name : {"TUxBitBtn", "TUxGradient", "TUxDBGrid", "TUxForm"})
    EXPECT_NE(rtl::GetClass(QString::fromLatin1(name)), nullptr) << name;
}

}  // namespace
