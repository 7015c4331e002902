// Controls on a plain form: layout of aligned and anchored controls, page
// controls, grids, date pickers, timers, splitters, the wait cursor and the
// message loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/graphics/graphics.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Builds a fresh 400 by 300 form for each test, puts controls on it and checks their bounds,
// events and painted pixels. Layout is worked out even while the form is hidden; tests that use
// the mouse or read pixels show it first and address the Qt widgets under the controls. The form
// owns what is added to it, so everything goes when the fixture does. Exceptions from event
// handlers end up in uitest::Errors(), which is emptied before each test so that none inherits
// another's.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    uitest::Errors().clear();
    Form = std::make_unique<TForm>(uitest::App());
    Form->SetBounds(0, 0, 400, 300);
  }
  // The owner is always the form, even when the parent is a panel on it. The parent is set before
  // the alignment, so that the control already has an area to be aligned in.
  template <class T>
  T* Add(TWinControl* parent, TAlign align = alNone) {
    auto* c = new T(Form.get());  // owned by the form
    c->SetParent(parent);
    c->SetAlign(align);
    return c;
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(Controls, AlignedControlsShareTheClientAreaInOrder) {
  auto* top = Add<TPanel>(Form.get(), alTop);
  top->SetHeight(40);
  auto* bottom = Add<TPanel>(Form.get(), alBottom);
  bottom->SetHeight(30);
  auto* left = Add<TPanel>(Form.get(), alLeft);
  left->SetWidth(100);
  auto* split = Add<TSplitter>(Form.get(), alLeft);
  // Controls with the same alignment are ordered by position: 150 lies beyond the left panel's
  // edge at 100, so the splitter is placed after it and then pulled up against it.
  split->SetLeft(150);  // after the left panel
  auto* right = Add<TPanel>(Form.get(), alRight);
  right->SetWidth(50);
  auto* client = Add<TPanel>(Form.get(), alClient);
  // Top and bottom take the full width first, the sides share the height left between 40 and 270,
  // and the client control gets the rest. From the left that is 100 for the panel and 3 for the
  // splitter; from the right, 50.
  EXPECT_EQ(top->BoundsRect(), gfx::Rect(0, 0, 400, 40));
  EXPECT_EQ(bottom->BoundsRect(), gfx::Rect(0, 270, 400, 300));
  EXPECT_EQ(left->BoundsRect(), gfx::Rect(0, 40, 100, 270));
  EXPECT_EQ(split->BoundsRect(), gfx::Rect(100, 40, 103, 270));
  EXPECT_EQ(right->BoundsRect(), gfx::Rect(350, 40, 400, 270));
  EXPECT_EQ(client->BoundsRect(), gfx::Rect(103, 40, 350, 270));

  Form->SetBounds(0, 0, 500, 400);
  EXPECT_EQ(bottom->BoundsRect(), gfx::Rect(0, 370, 500, 400));
  // The right panel now begins at 500 - 50 = 450, and the client control stretches to meet it.
  EXPECT_EQ(client->BoundsRect(), gfx::Rect(103, 40, 450, 370));

  // A hidden control gives its place up.
  top->Hide();
  EXPECT_EQ(left->Top(), 0);

  // Dragging the splitter resizes the left panel, never below MinSize.
  Form->Show();
  QWidget* w = split->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(1, 10));
  // The event is built by hand so that it carries the held left button. It moves from x = 1 to x =
  // 41, so the panel grows by 40, from 100 to 140.
  QMouseEvent move(QEvent::MouseMove, QPointF(41, 10), w->mapToGlobal(QPointF(41, 10)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(41, 10));
  EXPECT_EQ(left->Width(), 140);
  EXPECT_EQ(split->Left(), 140);
  split->SetMinSize(60);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(1, 10));
  // A pull of 201 to the left would give 140 - 201, below zero; the width stops at the MinSize of
  // 60.
  QMouseEvent back(QEvent::MouseMove, QPointF(-200, 10), w->mapToGlobal(QPointF(-200, 10)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &back);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-200, 10));
  EXPECT_EQ(left->Width(), 60);
}

// Mirrored for right-to-left reading, left and right alignments swap, the
// other controls move to the mirrored place and keep to the mirrored edge,
// and the splitter resizes the panel now on its right.
TEST_F(Controls, FlippedChildrenMirrorTheLayout) {
  auto* left = Add<TPanel>(Form.get(), alLeft);
  left->SetWidth(100);
  auto* split = Add<TSplitter>(Form.get(), alLeft);
  split->SetLeft(150);
  auto* client = Add<TPanel>(Form.get(), alClient);
  auto* ok = Add<TButton>(client);
  ok->SetBounds(10, 20, 80, 25);
  Form->FlipChildren(true);
  EXPECT_EQ(left->Align(), alRight);
  // The same widths counted from the right edge: the panel takes 300 to 400, the splitter 297 to
  // 300, and the client control what remains.
  EXPECT_EQ(left->BoundsRect(), gfx::Rect(300, 0, 400, 300));
  EXPECT_EQ(split->BoundsRect(), gfx::Rect(297, 0, 300, 300));
  EXPECT_EQ(client->BoundsRect(), gfx::Rect(0, 0, 297, 300));
  // Mirrored within its 297 wide parent: 297 - 10 - 80 = 207, with size and top unchanged.
  EXPECT_EQ(ok->BoundsRect(), gfx::Rect(207, 20, 287, 45));
  EXPECT_EQ(ok->Anchors(), TAnchors({akRight, akTop}));
  Form->SetBounds(0, 0, 500, 300);
  // The form grew by 100 and so did the client control; the button, now anchored on the right,
  // moved along by the same 100.
  EXPECT_EQ(ok->BoundsRect(), gfx::Rect(307, 20, 387, 45));

  Form->Show();
  QWidget* w = split->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(1, 10));
  // The pull is 40 to the left, which now widens the panel, as it lies to the right of the
  // splitter. Its outer edge must stay at 500.
  QMouseEvent move(QEvent::MouseMove, QPointF(-39, 10), w->mapToGlobal(QPointF(-39, 10)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-39, 10));
  EXPECT_EQ(left->Width(), 140);
  EXPECT_EQ(left->Left() + left->Width(), 500);
}

TEST_F(Controls, AnchorsKeepDistancesToTheMovingEdges) {
  auto* ok = Add<TButton>(Form.get());
  ok->SetBounds(300, 250, 80, 25);
  ok->SetAnchors({akRight, akBottom});
  auto* memo = Add<TPanel>(Form.get());
  memo->SetBounds(10, 10, 380, 200);
  memo->SetAnchors({akLeft, akTop, akRight, akBottom});
  Form->SetBounds(0, 0, 450, 320);
  // The form grew by 50 and 20. Anchored only to the right and bottom, the button moves by that
  // much and keeps its size.
  EXPECT_EQ(ok->BoundsRect(), gfx::Rect(350, 270, 430, 295));
  // Anchored to all four edges, the panel stays in place and stretches instead: 380 + 50 wide and
  // 200 + 20 high.
  EXPECT_EQ(memo->BoundsRect(), gfx::Rect(10, 10, 440, 230));
}

TEST_F(Controls, FontsAndColoursAreInherited) {
  auto* panel = Add<TPanel>(Form.get());
  auto* label = Add<TLabel>(panel);
  // The size has to pass through the panel to reach the label, two levels down.
  Form->Font()->SetSize(14);
  EXPECT_EQ(label->Font()->Size(), 14);
  // Changing any part of the label's own font cuts the link to its parent. The size it had
  // inherited, 14, stays with it when the form later goes to 9.
  label->Font()->SetStyle({gfx::fsItalic});
  EXPECT_FALSE(label->ParentFont());
  Form->Font()->SetSize(9);
  EXPECT_EQ(label->Font()->Size(), 14);
  EXPECT_EQ(panel->Font()->Size(), 9);
  // Restoring the link takes the parent's font over at once, without waiting for its next change.
  label->SetParentFont(true);
  EXPECT_EQ(label->Font()->Size(), 9);

  panel->SetColor(gfx::clYellow);
  EXPECT_EQ(label->Color(), gfx::clYellow);  // labels take their parent's colour
  // A doubled ampersand stands for one shown; a single one only marks the mnemonic and disappears
  // from the text.
  label->SetCaption(QStringLiteral("Fish && &Chips"));
  EXPECT_EQ(label->DisplayText(), QStringLiteral("Fish & Chips"));
  EXPECT_EQ(label->Widget()->accessibleName(), QStringLiteral("Fish & Chips"));
}

TEST_F(Controls, PageControlPagesAndUserChanges) {
  auto* pages = Add<TPageControl>(Form.get(), alClient);
  auto* a = new TTabSheet(Form.get());
  a->SetCaption(QStringLiteral("Readings"));
  a->SetPageControl(pages);
  auto* b = new TTabSheet(Form.get());
  b->SetCaption(QStringLiteral("Chart"));
  b->SetPageControl(pages);
  auto* c = new TTabSheet(Form.get());
  c->SetCaption(QStringLiteral("Hidden"));
  c->SetPageControl(pages);
  c->SetTabVisible(false);
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), a);
  EXPECT_EQ(b->PageIndex(), 1);
  // A hidden page still counts as a page, but has no place among the visible tabs.
  EXPECT_EQ(c->TabIndex(), -1);
  // Going forward from the second page, the search passes the hidden third and wraps round to the
  // first.
  EXPECT_EQ(pages->FindNextPage(b, true), a);  // skips the hidden tab

  int changes = 0;
  bool allow = false;
  TTabSheet* seenDuringChanging = nullptr;
  pages->OnChange = [&](rtl::TObject*) { ++changes; };
  // Asked before a user's change takes effect, so ActivePage is still the old page here. Leaving
  // ok false refuses the change.
  pages->OnChanging = [&](rtl::TObject*, bool& ok) {
    seenDuringChanging = pages->ActivePage();
    ok = allow;
  };
  pages->SetActivePage(b);  // in code: no events
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(pages->ActivePageIndex(), 1);

  Form->Show();
  auto* tabs = static_cast<QTabWidget*>(pages->Widget());
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_EQ(seenDuringChanging, b);
  EXPECT_EQ(pages->ActivePage(), b);  // refused
  // The Qt tab widget has to be on the old tab as well, or the tab shown and the active page would
  // disagree.
  EXPECT_EQ(tabs->currentIndex(), 1);
  allow = true;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_EQ(pages->ActivePage(), a);
  // Only the accepted click counts; neither the refused one nor the change in code fired OnChange.
  EXPECT_EQ(changes, 1);

  // The order becomes Chart, Readings, Hidden. The active page is kept as a page and not as an
  // index, so it stays Readings although its index moves from 0 to 1.
  b->SetPageIndex(0);
  EXPECT_EQ(pages->Pages(0), b);
  EXPECT_EQ(pages->ActivePage(), a);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Chart"));
  // A deleted sheet takes itself out of its page control, without touching the active page.
  delete b;
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), a);
}

TEST_F(Controls, StringGridCells) {
  auto* grid = Add<TStringGrid>(Form.get());
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetCells(0, 0, QStringLiteral("No."));
  // Column first, then row: in a grid of 3 by 4 this is the last cell.
  grid->SetCells(2, 3, QStringLiteral("14.2"));
  EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("14.2"));
  EXPECT_EQ(grid->Cells(1, 1), QString());
  // Indexes run from 0, so column 3 and, in the next line, row 4 are each one past the end.
  // Reading is checked as strictly as writing.
  EXPECT_THROW(grid->SetCells(3, 0, QStringLiteral("x")), rtl::EInvalidOperation);
  EXPECT_THROW(grid->Cells(0, 4), rtl::EInvalidOperation);
  // Fixing all four rows would leave none to move the selection in, so it is refused.
  EXPECT_THROW(grid->SetFixedRows(4), rtl::EInvalidOperation);
  grid->SetRowCount(6);
  EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("14.2"));  // growing keeps the cells
  grid->SetColWidths(1, 100);
  EXPECT_EQ(grid->ColWidths(1), 100);
  grid->SetRow(2);
  grid->SetCol(2);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_THROW(grid->SetRow(0), rtl::EInvalidOperation);  // a fixed row
}

TEST_F(Controls, DateTimePicker) {
  auto* dtp = Add<TDateTimePicker>(Form.get());
  int changes = 0;
  dtp->OnChange = [&](rtl::TObject*) { ++changes; };
  const rtl::TDateTime day = rtl::EncodeDate(2024, 2, 29);
  dtp->SetDate(day);
  // Times are fractions of a day, so 0.5 is noon. Setting the time must leave the date alone, as
  // the checks below show.
  dtp->SetTime(0.5);
  EXPECT_DOUBLE_EQ(dtp->Date(), day);
  EXPECT_NEAR(dtp->Time(), 0.5, 1e-8);
  // The tolerance of 1e-8 days is a little under a millisecond, because the widget keeps whole
  // milliseconds.
  EXPECT_NEAR(dtp->DateTime(), day + 0.5, 1e-8);
  EXPECT_EQ(changes, 0);  // changes in code are quiet
  // Date and Time are published as plain floats: stores keep them as numbers.
  EXPECT_EQ(rtl::GetPropInfo(dtp, QStringLiteral("Date"))->PropType, rtl::TypeInfoDouble());
  EXPECT_EQ(rtl::GetPropInfo(dtp, QStringLiteral("Time"))->PropType, rtl::TypeInfoDouble());
  EXPECT_DOUBLE_EQ(rtl::GetFloatProp(dtp, *rtl::GetPropInfo(dtp, QStringLiteral("Date"))), day);
  auto* edit = static_cast<QDateTimeEdit*>(dtp->Widget());
  EXPECT_EQ(edit->date(), QDate(2024, 2, 29));

  struct Case {
    const char* Pattern;
    const char* Qt;
  };
  // In these patterns mm means the month, except after hours, where it means minutes as nn does.
  // Qt tells the two apart by case, MM and mm, so the translation depends on what came before.
  const Case cases[] = {
      {"dd.mm.yyyy", "dd'.'MM'.'yyyy"},
      {"d mmmm yy", "d MMMM yy"},
      {"hh:nn:ss", "HH':'mm':'ss"},
      {"hh:mm", "HH':'mm"},
      {"yyyy-mm-dd 'at' hh", "yyyy'-'MM'-'dd 'at' HH"},
  };
  // The settings are global, so they are saved here and restored after the loop. The separators
  // are fixed because the outcome would otherwise depend on the machine's locale.
  rtl::TFormatSettings saved = rtl::FormatSettings();
  rtl::FormatSettings().DateSeparator = u'.';
  rtl::FormatSettings().TimeSeparator = u':';
  for (const Case& c : cases) {
    QString expected = QString::fromUtf8(c.Qt);
    expected.replace(QStringLiteral("'.'"), QStringLiteral("."))
        .replace(QStringLiteral("'-'"), QStringLiteral("-"));
    // Separators are quoted literals; compare what the edit shows instead.
    QDateTimeEdit probe;
    probe.setDisplayFormat(ToQtDateTimeFormat(QString::fromUtf8(c.Pattern)));
    QDateTimeEdit want;
    want.setDisplayFormat(expected);
    // Single-digit parts show whether leading zeros are right, and month 2 differs from minute 5,
    // so taking one for the other would show.
    probe.setDateTime(QDateTime(QDate(2024, 2, 9), QTime(7, 5, 3)));
    want.setDateTime(probe.dateTime());
    EXPECT_EQ(probe.text(), want.text()) << c.Pattern;
  }
  rtl::FormatSettings() = saved;
}

TEST_F(Controls, TimerRunsAndItsExceptionsReachTheErrorBox) {
  auto* timer = new TTimer(Form.get());
  int ticks = 0;
  timer->SetInterval(5);
  timer->SetOnTimer([&](rtl::TObject*) {
    // The second tick throws. The exception must be reported without stopping the timer, which is
    // why the test waits for four ticks. The report adds a full stop to the message.
    if (++ticks == 2) throw rtl::Exception(QStringLiteral("Meter not answering"));
  });
  // A time limit, so that a dead timer fails the test instead of hanging it.
  QElapsedTimer clock;
  clock.start();
  while (ticks < 4 && clock.elapsed() < 60000) uitest::App()->ProcessMessages();
  EXPECT_GE(ticks, 4);
  ASSERT_FALSE(uitest::Errors().isEmpty());
  EXPECT_EQ(uitest::Errors().first(), QStringLiteral("Meter not answering."));
  timer->SetEnabled(false);
  const int stopped = ticks;
  // Six intervals of 5 ms, long enough for a timer still running to tick again.
  QTest::qWait(30);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(Controls, ProcessMessagesIsReentrantAndWaitCursorRestores) {
  int inner = 0, outer = 0;
  QTimer::singleShot(0, [&] {
    ++outer;
    QTimer::singleShot(0, [&] { ++inner; });
    // The nested call must deliver the inner event before the outer handler has returned, which
    // the check right after it proves.
    uitest::App()->ProcessMessages();  // from inside an event
    EXPECT_EQ(inner, 1);
  });
  uitest::App()->ProcessMessages();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);

  {
    // The wait cursor lasts as long as this object: leaving the block puts back both Qt's override
    // cursor and the Screen's own.
    TWaitCursor wait;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(Controls, ShapePaintsThroughTheCanvas) {
  auto* shape = Add<TShape>(Form.get());
  shape->SetBounds(10, 10, 40, 20);
  shape->Brush()->SetColor(gfx::clBlue);
  shape->Pen()->SetColor(gfx::clRed);
  Form->Show();
  const QImage img = shape->Widget()->grab().toImage();
  // The first and last pixels of the 40 by 20 shape belong to the pen's outline, the middle to the
  // brush.
  EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(img.pixel(39, 19)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(img.pixel(20, 10)), QColor(0, 0, 255));
  shape->SetShape(stEllipse);
  const QImage round = shape->Widget()->grab().toImage();
  // An ellipse doesn't reach the corner of its bounds, so no outline colour may be found there.
  EXPECT_NE(QColor(round.pixel(0, 0)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(round.pixel(20, 10)), QColor(0, 0, 255));
}

// A PNG picture that counts how often it is drawn.
class TCountedPicture : public gfx::TPngImage {
 public:
  void ToImage(QImage& image) const override {
    // The method is const, so the count lives outside the object; without a counter nothing is
    // counted.
    if (Drawn) ++*Drawn;
    gfx::TPngImage::ToImage(image);
  }
  // Gives an object of the same class, so that a copy made by way of it is still a counted
  // picture. The counter is not carried over.
  std::unique_ptr<gfx::TGraphic> NewEmpty() const override {
    return std::make_unique<TCountedPicture>();
  }
  int* Drawn = nullptr;
};

// A picture of one colour read from PNG bytes, as a window description's
// pictures are.
template <class T = gfx::TPngImage>
std::unique_ptr<T> PictureOfColour(QColor colour, int width, int height) {
  // An opaque colour is stored without an alpha channel, so that the picture read back counts as
  // solid.
  QImage image(width, height, colour.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  rtl::TMemoryStream stream;
  stream.WriteBuffer(bytes.constData(), bytes.size());
  // Writing leaves the position at the end; without going back to the start there would be nothing
  // to load.
  stream.SetPosition(0);
  auto picture = std::make_unique<T>();
  picture->LoadFromStream(stream);
  return picture;
}

// Pictures stacked in one place (as the main window's logos are) draw only
// what shows: a solid picture covering its whole control hides the ones
// below it, which are then not drawn at all; a picture with alpha, or one
// that leaves part of its control bare, lets the one below show.
TEST_F(Controls, StackedPicturesDrawWhatShows) {
  const struct {
    const char* Name;
    QColor Top;
    int TopWidth;     // of the top picture; its control is 60 wide
    bool BelowDrawn;  // the picture below is drawn
  } cases[] = {
      {"solid picture over the whole control", QColor(0, 0, 255), 60, false},
      {"picture with alpha", QColor(0, 0, 255, 128), 60, true},
      {"solid picture narrower than its control", QColor(0, 0, 255), 40, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* below = Add<TImage>(Form.get());
    below->SetBounds(10, 10, 60, 40);
    int drawn = 0;
    below->Picture()->SetGraphic(PictureOfColour<TCountedPicture>(QColor(255, 0, 0), 60, 40).get());
    // The counter is attached to the graphic the control holds, not to the temporary given to
    // SetGraphic, which is already gone.
    static_cast<TCountedPicture*>(below->Picture()->Graphic())->Drawn = &drawn;
    auto* top = Add<TImage>(Form.get());
    top->SetBounds(10, 10, 60, 40);
    // Centred, the 40 wide picture leaves 10 bare on either side of its 60 wide control, so the
    // point (2, 20) checked below falls in the margin.
    top->SetCenter(true);
    top->Picture()->SetGraphic(PictureOfColour(c.Top, c.TopWidth, 40).get());
    Form->Show();
    // The parent is grabbed, as a picture of the top control alone would not show what lies
    // beneath it.
    QWidget* parent = top->Widget()->parentWidget();
    const QImage shown = parent->grab().toImage();
    auto at = [&](int x, int y) {
      return QColor(shown.pixel(top->Widget()->mapTo(parent, QPoint(x, y))));
    };
    // Only whether it was drawn matters, since showing and grabbing may paint more than once.
    EXPECT_EQ(drawn > 0, c.BelowDrawn);
    const QColor middle = at(30, 20);
    if (c.Top.alpha() == 255) {
      EXPECT_EQ(middle, QColor(0, 0, 255));
    } else {
      // Alpha 128 of 255 gives 128 of blue and lets 127 of the red through; the tolerance allows
      // for rounding.
      EXPECT_NEAR(middle.red(), 127, 2);  // half blue over red
      EXPECT_NEAR(middle.blue(), 128, 2);
    }
    if (c.TopWidth < 60) {
      EXPECT_EQ(at(2, 20), QColor(255, 0, 0));  // the bare margin
    }
    // Both go before the next row, or its pictures would be stacked on these. The lower one also
    // points to this row's local counter.
    delete top;
    delete below;
  }
}

}  // namespace

// Labels, pictures and shapes click like buttons: a left press and release
// over them fires OnClick once; a release outside, another button or a
// release without a press over them does not.
TEST_F(Controls, GraphicControlsClickOnALeftPressAndReleaseOverThem) {
  auto* label = Add<TLabel>(Form.get());
  label->SetBounds(10, 10, 80, 20);
  label->SetCaption(QStringLiteral("link"));
  auto* image = Add<TImage>(Form.get());
  image->SetBounds(10, 40, 40, 40);
  auto* shape = Add<TShape>(Form.get());
  shape->SetBounds(60, 40, 40, 40);
  Form->Show();
  // The list type is spelled out because the three pointers have different types and only their
  // base is common.
  for (TControl* c : std::initializer_list<TControl*>{label, image, shape}) {
    SCOPED_TRACE(c->ClassName().toStdString());
    int clicks = 0;
    c->OnClick = [&](rtl::TObject* sender) {
      EXPECT_EQ(sender, c);
      ++clicks;
    };
    QWidget* w = c->Widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    // The press was over the control, but the release is 20 beyond its right edge, so this is no
    // click.
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(c->Width() + 20, 5));
    EXPECT_EQ(clicks, 1);
    // The release outside has already ended that press, so this one over the control has none to
    // complete.
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
  }
}
