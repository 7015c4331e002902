// The design surface inside the designer window, over the program's
// moisture template: the page shown on the surface, edits made with real
// mouse and key events reported as changes and taken back by Undo and
// Redo, the zoom, hand, text and format tools, and pasted objects that
// follow the pointer.
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "platform/rtl/list.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/marginspanel.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

// The grid step the expectations are computed with, about 3.78 pixels. Snapping goes down to whole
// steps: a text drawn from x = 400 starts at step 105, near 396.9.
constexpr double kStep = double(rp01cm);

// Opens the template in a modeless designer and offers helpers that speak in page coordinates.
// Form and Surface are plain pointers into that designer, so they are of no use once it has
// closed, as in the last test.
class DesignerSurfaceTest : public DesignerTest {
 public:
  // A fatal failure here keeps the test body from running, so the tests use Form and Surface
  // without checking them again.
  void SetUp() override {
    DesignerTest::SetUp();
    // With the variable unset the path starts at the root directory, and the existence check below
    // stops the test with a clear cause.
    const QString templ =
        QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
    ASSERT_TRUE(QFileInfo::exists(templ));
    ASSERT_TRUE(Report->LoadFromFile(templ, true));
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    Surface = Form->Workspace;
  }

  // Looks the object up by name at the time of the call, which the tests use to get the current
  // object after an undo instead of holding on to an old pointer. A missing name is recorded as a
  // failure, and null is returned.
  TrptComponent* Object(const char* name) const {
    TrptComponent* c = Report->FindObject(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Page coordinates to surface pixels at the current zoom: at 1.5 the page point (100, 10)
  // becomes (150, 15). The result is valid only until the scale changes.
  QPoint At(double x, double y) const {
    const double s = double(Surface->Scale());
    return QPoint(int(rtl::Round(x * s)), int(rtl::Round(y * s)));
  }
  // Worked out from the object's present place, so a call after a move gives the new centre, not
  // the point where the drag began.
  QPoint Centre(TrptComponent* c) const {
    return At(double(c->AbsLeft() + c->Width() / 2), double(c->AbsTop() + c->Height() / 2));
  }
  QWidget* W() const { return Surface->Widget(); }
  // Every object of the page with its place and size.
  String Layout() const {
    // Built as one string so that two states compare with a single check. A moved, resized, added
    // or deleted object changes it, and so does another order of the objects; colours, fonts and
    // group numbers do not.
    String text;
    for (TrptComponent* c : Form->Page()->AllObjects())
      text += c->Name() + QLatin1Char(' ') + String::number(double(c->AbsLeft())) +
              QLatin1Char(',') + String::number(double(c->AbsTop())) + QLatin1Char(',') +
              String::number(double(c->Width())) + QLatin1Char(',') +
              String::number(double(c->Height())) + QLatin1Char(';');
    return text;
  }
  // Builds the event by hand because QTest::mouseMove takes no modifiers, and Alt or Ctrl held
  // during a move matters here. The buttons come from the application's state, so a move between
  // press and release reads as a drag.
  void MoveTo(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), W()->mapToGlobal(QPointF(p)), Qt::NoButton,
                  QGuiApplication::mouseButtons(), mods);
    QApplication::sendEvent(W(), &e);
  }
  // Moves to the start before pressing, so the surface has seen the pointer there, then goes on in
  // four equal parts: a drag of 40 pixels passes 10, 20 and 30 and ends exactly on the target
  // before the release.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier,
            Qt::MouseButton button = Qt::LeftButton) {
    MoveTo(from, mods);
    QTest::mousePress(W(), button, mods, from);
    for (int i = 1; i <= 4; ++i) MoveTo(from + (to - from) * i / 4, mods);
    QTest::mouseRelease(W(), button, mods, to);
  }
  void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    MoveTo(p);
    QTest::mouseClick(W(), button, Qt::NoModifier, p);
  }
  // Changes the form's list directly, so the surface has to be told afterwards; the commands and
  // mouse actions that follow work on this selection.
  void SelectOnly(TrptComponent* c) {
    Form->SelectedObjects().Clear();
    Form->SelectedObjects().Add(c);
    Surface->SelectionChanged();
  }

  TrptDesignerForm* Form = nullptr;
  TDesignerWorkspace* Surface = nullptr;
};

TEST_F(DesignerSurfaceTest, ThePageIsShownOnTheSurfaceWithItsBandsListedFirst) {
  auto* page = dynamic_cast<TrptReportPage*>(Form->Page());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Surface->Page(), page);
  EXPECT_EQ(Surface->Parent(), static_cast<ui::TWinControl*>(Form->ScrollBox1));
  EXPECT_EQ(Surface->Origin().X, 10);
  // The template's page is 210 mm wide: 210 * 96 / 25.4 = 793.7, shown as 794 pixels at a zoom of
  // 1.
  EXPECT_EQ(Surface->MarginsPanel()->Width(), int(rtl::Round(rtl::Round(210 * 96 / 25.4L))));
  // Set at the first object that is not a band; a band found after that breaks the order.
  bool bandsOver = false;
  for (int i = 0; i < Form->Objects().Count(); ++i) {
    const bool band = dynamic_cast<TrptBand*>(Form->Objects().Items(i)) != nullptr;
    EXPECT_FALSE(band && bandsOver) << "a band after the other objects";
    if (!band) bandsOver = true;
  }
  // The count is one before any edit, as the opened state takes an entry itself. Other tests
  // therefore compare with a count read beforehand, or expect 1 when their edits are undone.
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), 1);
}

// Every edit is one undo step; Undo brings the template back as it was and
// Redo repeats the edit.
TEST_F(DesignerSurfaceTest, EachEditIsOneUndoStepAndRedoRepeatsIt) {
  // The edits capture nothing and get the fixture as an argument. They look their objects up when
  // run, because an earlier case has been undone and redone by then.
  struct Case {
    const char* Name;
    std::function<void(DesignerSurfaceTest&)> Edit;
  };
  const Case cases[] = {
      {"move",
       [](DesignerSurfaceTest& t) {
         TrptComponent* m = t.Object("Memo2");
         t.SelectOnly(m);
         t.Drag(t.Centre(m), t.Centre(m) + QPoint(40, 0));
       }},
      {"resize",
       [](DesignerSurfaceTest& t) {
         TrptComponent* m = t.Object("Memo2");
         t.SelectOnly(m);
         // The drag starts on the bottom right corner of the selected memo, which resizes it; from
         // the centre it would move it.
         const QPoint corner =
             t.At(double(m->AbsLeft() + m->Width()), double(m->AbsTop() + m->Height()));
         t.Drag(corner, corner - QPoint(40, 0));
       }},
      {"keyboard nudge",
       [](DesignerSurfaceTest& t) {
         t.SelectOnly(t.Object("Memo2"));
         QTest::keyClick(t.W(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
       }},
      {"delete",
       [](DesignerSurfaceTest& t) {
         t.SelectOnly(t.Object("Memo2"));
         QTest::keyClick(t.W(), Qt::Key_Delete);
       }},
      {"rubber band and delete",
       [](DesignerSurfaceTest& t) {
         auto* title = t.Object("ReportTitle1");
         const double top = double(title->Top());
         // Ctrl makes the drag draw a selection rectangle although it starts inside the band. It
         // has to catch at least two objects, and deleting them together must still count as one
         // step.
         t.Drag(t.At(2, top + 2), t.At(300, top + 40), Qt::ControlModifier);
         EXPECT_GE(t.Form->SelectedObjects().Count(), 2);
         QTest::keyClick(t.W(), Qt::Key_Delete);
       }},
      {"band edge",
       [](DesignerSurfaceTest& t) {
         auto* title = t.Object("ReportTitle1");
         // The lower edge of the band; dragging it down by 40 pixels makes the band higher.
         const QPoint edge = t.At(300, double(title->Top() + title->Height()));
         t.Drag(edge, edge + QPoint(0, 40));
       }},
      {"grid snap with Alt free",
       [](DesignerSurfaceTest& t) {
         TrptComponent* m = t.Object("Memo3");
         t.SelectOnly(m);
         t.MoveTo(t.Centre(m));
         QTest::mousePress(t.W(), Qt::LeftButton, Qt::NoModifier, t.Centre(m));
         // Three pixels are less than one grid step, and snapping goes down to whole steps, so the
         // layout changes only if Alt turns the snapping off.
         t.MoveTo(t.Centre(m) + QPoint(3, 0), Qt::AltModifier);
         QTest::mouseRelease(t.W(), Qt::LeftButton, Qt::AltModifier, t.Centre(m) + QPoint(3, 0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const String before = Layout();
    // Read again for each case, so the check below is about this edit alone.
    const int steps = Form->Document().UndoBuffer().UndoCount();
    c.Edit(*this);
    Settle();
    const String after = Layout();
    EXPECT_TRUE(Form->Modified());
    EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), steps + 1);
    EXPECT_NE(after, before);

    // Calls the command's handler directly, without going through a menu or key.
    Form->UndoCmd->GetOnExecute()(nullptr);
    EXPECT_EQ(Layout(), before);
    EXPECT_EQ(Surface->Page(), Form->Page()) << "the surface shows the page undo put back";
    Form->RedoCmd->GetOnExecute()(nullptr);
    EXPECT_EQ(Layout(), after);
    // Leaves the template as it was loaded, so the next case starts from the same layout.
    Form->UndoCmd->GetOnExecute()(nullptr);
  }
}

TEST_F(DesignerSurfaceTest, ZoomToolClicksStepTheScaleAndStopAtAQuarter) {
  struct Case {
    double From;
    Qt::MouseButton Button;
    double To;
  };
  // From 1 upwards a left click adds a whole step, below 1 a quarter. A right click takes off a
  // whole step above 1 and a quarter from 1 down, so 1 goes to 2 or to 0.75. At 0.25 it stays.
  const Case cases[] = {{1, Qt::LeftButton, 2},       {2, Qt::LeftButton, 3},
                        {0.5, Qt::LeftButton, 0.75},  {3, Qt::RightButton, 2},
                        {1, Qt::RightButton, 0.75},   {0.5, Qt::RightButton, 0.25},
                        {0.25, Qt::RightButton, 0.25}};
  Surface->SetTool(dtZoom);
  for (const Case& c : cases) {
    Form->SetScale(c.From);
    Click(QPoint(50, 50), c.Button);
    EXPECT_DOUBLE_EQ(double(Form->Scale), c.To) << c.From;
    EXPECT_DOUBLE_EQ(double(Surface->Scale()), c.To) << c.From;
  }
  // A rectangle 200 pixels wide zooms by the width of the visible area.
  Form->SetScale(1);
  // The zoom fits the rectangle into the visible area less 16 pixels in each direction.
  const int w = Form->ScrollBox1->ClientWidth() - 16, h = Form->ScrollBox1->ClientHeight() - 16;
  Drag(QPoint(20, 20), QPoint(220, 70));
  // The smaller of the two ratios wins, so the whole rectangle stays visible. With w = 800 and h =
  // 600, 200 / 800 is more than 50 / 600, and the zoom is 800 / 200 = 4.
  const double expected = 200.0 / w >= 50.0 / h ? double(w) / 200 : double(h) / 50;
  EXPECT_NEAR(double(Form->Scale), expected, 1e-9);
}

TEST_F(DesignerSurfaceTest, TextToolDrawsANewTextIntoTheBandUnderIt) {
  auto* footer = static_cast<TrptBand*>(Object("Footer1"));
  // Also the index at which the new text is expected, since it is added at the end of the band's
  // list.
  const int before = int(footer->Objects().Count());
  Surface->SetTool(dtText);
  const double top = double(footer->Top());
  Drag(At(400, top + 10), At(500, top + 40));
  ASSERT_EQ(int(footer->Objects().Count()), before + 1);
  auto* memo = dynamic_cast<TrptMemoView*>(footer->Objects()[before]);
  ASSERT_NE(memo, nullptr);
  // Snapped down to whole grid steps.
  EXPECT_NEAR(double(memo->AbsLeft()), std::trunc(400 / kStep) * kStep, 1e-6);
  EXPECT_EQ(Form->SelectedObjects().Items(0), memo);
  EXPECT_TRUE(Form->Modified());
  // A click on an existing text selects it and inserts nothing.
  TrptComponent* existing = footer->Objects()[0];
  Click(Centre(existing));
  EXPECT_EQ(int(footer->Objects().Count()), before + 1);
  EXPECT_EQ(Form->SelectedObjects().Items(0), existing);
}

TEST_F(DesignerSurfaceTest, FormatPainterCopiesTheSelectedTextsLookToTheClickedOne) {
  auto* source = static_cast<TrptMemoView*>(Object("Memo2"));
  auto* target = static_cast<TrptMemoView*>(Object("Memo3"));
  source->SetColor(gfx::clYellow);
  source->Font()->SetSize(17);
  SelectOnly(source);
  Surface->SetTool(dtFormat);
  // Read after the source's look was set directly on the model, so the one step counted below is
  // the painter's click.
  const int steps = Form->Document().UndoBuffer().UndoCount();
  Click(Centre(target));
  EXPECT_EQ(target->Color(), gfx::clYellow);
  EXPECT_EQ(target->Font()->Size(), 17);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), steps + 1);
}

TEST_F(DesignerSurfaceTest, HandToolScrollsThePage) {
  // A small window leaves enough of the page out of view for a scroll position of 200 to be
  // reached.
  Form->SetBounds(0, 0, 600, 500);
  Settle();
  Form->ScrollBox1->SetVertPosition(200);
  ASSERT_EQ(Form->ScrollBox1->VertPosition(), 200)
      << Form->ScrollBox1->VertRange() << " " << Form->ScrollBox1->ClientHeight();
  Surface->SetTool(dtHand);
  // The pointer goes 50 pixels up: the page follows it.
  MoveTo(QPoint(100, 300));
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
  MoveTo(QPoint(100, 250));
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 250));
  // 200 + (300 - 250) = 250: the position grows as the pointer goes up.
  EXPECT_EQ(Form->ScrollBox1->VertPosition(), 250);
}

TEST_F(DesignerSurfaceTest, PastedObjectsFollowThePointerUntilDroppedAndEscapeTakesThemAway) {
  TrptComponent* memo = Object("Memo2");
  SelectOnly(memo);
  Form->CopyCmd->GetOnExecute()(nullptr);
  // Taken before the first paste, so that the check at the end can tell the dropped copy from the
  // cancelled one.
  const int count = int(memo->Parent()->Objects().Count());
  Form->PasteCmd->GetOnExecute()(nullptr);
  // From here the surface acts as if a button were held: plain moves drag the pasted objects and
  // the next click drops them.
  ASSERT_TRUE(Surface->SimulatingMove());
  auto* pasted = dynamic_cast<TrptComponent*>(Form->SelectedObjects().Items(0));
  ASSERT_NE(pasted, nullptr);
  ASSERT_NE(pasted, memo);
  const Extended left = pasted->Left();
  // The simulated press lies 20 pixels inside the selection's corner.
  const QPoint grip = At(double(pasted->Left()), double(pasted->Top())) + QPoint(20, 20);
  MoveTo(grip + QPoint(40, 0));
  // 40 pixels are 10.6 grid steps, so the object moves by 10 of them, about 37.8 pixels.
  EXPECT_NEAR(double(pasted->Left()), double(left + 10 * kStep), 1e-6);
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 0));
  EXPECT_FALSE(Surface->SimulatingMove());
  EXPECT_TRUE(Form->Modified());

  // Escape while they follow the pointer deletes them again.
  SelectOnly(memo);
  Form->CopyCmd->GetOnExecute()(nullptr);
  Form->PasteCmd->GetOnExecute()(nullptr);
  ASSERT_TRUE(Surface->SimulatingMove());
  QTest::keyClick(W(), Qt::Key_Escape);
  // One more than at the start: the copy dropped first stays, and the one cancelled with Escape is
  // gone.
  EXPECT_EQ(int(memo->Parent()->Objects().Count()), count + 1);
}

TEST_F(DesignerSurfaceTest, SelectAllTakesTheBandOfTheSelectedObjectOrThePage) {
  auto* footer = static_cast<TrptBand*>(Object("Footer1"));
  SelectOnly(footer->Objects()[0]);
  Form->SelectAllCmd->GetOnExecute()(nullptr);
  // The band's own objects are taken, without the band itself.
  EXPECT_EQ(Form->SelectedObjects().Count(), footer->Objects().Count());
  SelectOnly(Form->Page());
  Form->SelectAllCmd->GetOnExecute()(nullptr);
  // With the page selected, its direct children are taken, not the objects inside the bands.
  EXPECT_EQ(Form->SelectedObjects().Count(), Form->Page()->Objects().Count());
  // The same type on the parent, then on the page.
  SelectOnly(footer->Objects()[0]);
  Form->SelectAllOfTypeCmd->GetOnExecute()(nullptr);
  // Equal to the band's full count because the footer's objects share one type in this template.
  EXPECT_EQ(Form->SelectedObjects().Count(), footer->Objects().Count());
  SelectOnly(footer->Objects()[0]);
  Form->SelectAllOfTypeOnPageMI->GetOnClick()(nullptr);
  // Counted over the whole page by exact class, so a derived type does not count as the same type.
  int memos = 0;
  for (TrptComponent* c : Form->Page()->AllObjects())
    if (c->ClassType() == footer->Objects()[0]->ClassType()) ++memos;
  EXPECT_EQ(Form->SelectedObjects().Count(), memos);
}

TEST_F(DesignerSurfaceTest, ZOrderGroupingAndDeleteCommandsChangeTheReportOnce) {
  auto* footer = static_cast<TrptBand*>(Object("Footer1"));
  TrptComponent* first = footer->Objects()[0];
  // The object is followed by name from here on, and looked up again before the next command,
  // rather than through the first pointer.
  const String name = first->Name();
  SelectOnly(first);
  EXPECT_TRUE(Form->BringToFrontCmd->Enabled());
  int steps = Form->Document().UndoBuffer().UndoCount();
  Form->BringToFrontCmd->GetOnExecute()(nullptr);
  // The last object in the band's list is the one in front, and the first is the one at the back.
  EXPECT_EQ(footer->Objects()[footer->Objects().Count() - 1]->Name(), name);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), ++steps);
  SelectOnly(Report->FindObject(name));
  Form->SendToBackCmd->GetOnExecute()(nullptr);
  EXPECT_EQ(footer->Objects()[0]->Name(), name);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), ++steps);

  Form->SelectedObjects().Clear();
  Form->SelectedObjects().Add(footer->Objects()[0]);
  Form->SelectedObjects().Add(footer->Objects()[1]);
  Form->GroupCmd->GetOnExecute()(nullptr);
  // Zero means no group; members of one group share the same other number.
  EXPECT_NE(footer->Objects()[0]->GroupIndex(), 0);
  EXPECT_EQ(footer->Objects()[0]->GroupIndex(), footer->Objects()[1]->GroupIndex());
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), ++steps);
  Form->UngroupCmd->GetOnExecute()(nullptr);
  EXPECT_EQ(footer->Objects()[0]->GroupIndex(), 0);

  const int count = footer->Objects().Count();
  SelectOnly(footer->Objects()[0]);
  Form->DeleteCmd->GetOnExecute()(nullptr);
  EXPECT_EQ(footer->Objects().Count(), count - 1);
  // With its object gone the selection falls back to the page, which cannot be deleted, so the
  // command is switched off.
  EXPECT_EQ(Form->SelectedObjects().Items(0), Form->Page());
  EXPECT_FALSE(Form->DeleteCmd->Enabled());
}

TEST_F(DesignerSurfaceTest, TheWindowsKeysUndoSelectCutAndShowTheCode) {
  TrptComponent* memo = Object("Memo2");
  const Extended left = memo->Left();
  SelectOnly(memo);
  Drag(Centre(memo), Centre(memo) + QPoint(40, 0));
  ASSERT_NE(Object("Memo2")->Left(), left);
  QTest::keyClick(W(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Object("Memo2")->Left(), left);
  // The move's entry is taken back, leaving the one for the opened state.
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), 1);

  auto* title = Object("ReportTitle1");
  SelectOnly(Object("Memo2"));
  // Memo2 lies in the title band, so Ctrl+A takes that band's objects.
  QTest::keyClick(W(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Form->SelectedObjects().Count(), title->Objects().Count());

  SelectOnly(Object("Memo2"));
  QTest::keyClick(W(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Report->FindObject(QStringLiteral("Memo2")), nullptr);
  QTest::keyClick(W(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_TRUE(Surface->SimulatingMove()) << "the cut object comes back on the pointer";

  QTest::keyClick(W(), Qt::Key_E, Qt::ControlModifier);
  // While the code is shown the form has no current page.
  EXPECT_EQ(Form->Page(), nullptr);
}

// The buffer drops its oldest snapshots past its count and its bytes.
TEST_F(DesignerSurfaceTest, UndoBufferKeepsItsNewestSnapshotsWithinItsBounds) {
  TrptUndoBuffer buffer;
  buffer.MaxSteps = 3;
  TrptComponent* memo = Object("Memo2");
  // Five snapshots with Left from 1 to 5; with room for three, those of 3, 4 and 5 remain.
  for (int i = 1; i <= 5; ++i) {
    memo->SetLeft(i);
    buffer.AddUndo(Report.get());
  }
  EXPECT_EQ(buffer.UndoCount(), 3);
  buffer.GetUndo(Report.get());
  // The newest snapshot, 5, is the present state, so undo goes back to the one before it, 4.
  EXPECT_EQ(Object("Memo2")->Left(), 4);
  // A byte limit below two snapshots keeps the two newest.
  const rtl::Int64 one = buffer.MemorySize() / buffer.UndoCount();
  buffer.MaxSteps = 100;
  // The step limit is raised out of the way first, so that only the byte limit, about the size of
  // one snapshot, can drop entries.
  buffer.MaxBytes = one;
  for (int i = 0; i < 4; ++i) buffer.AddUndo(Report.get());
  // Two remain although they exceed the limit: the present state and one to go back to.
  EXPECT_EQ(buffer.UndoCount(), 2);
}

// A modeless designer open on a report that goes away is closed first.
TEST_F(DesignerSurfaceTest, AReportFreedUnderItsModelessDesignerClosesTheDesigner) {
  // QPointer turns null when the widget is destroyed, so the check at the end is possible without
  // touching a freed window.
  QPointer<QWidget> window = Form->Widget();
  ASSERT_FALSE(window.isNull());
  // Frees the report while the designer is still open on it; Form and Surface must not be used
  // after this.
  Report.reset();
  Settle();
  EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace designertest
