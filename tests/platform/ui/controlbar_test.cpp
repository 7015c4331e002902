// The bar tool bars dock in, moved with real mouse events: bands laid in
// rows after their grips, dragged by a grip along their row, into another
// row or a new one above or below, off the bar to float above its window,
// and back by the floating window's caption strip.
#include "platform/ui/controlbar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/ui/dragdrop.h"
#include "platform/ui/forms.h"
#include "platform/ui/toolbar.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

constexpr int kRow = 26;
constexpr int kGrip = TControlBar::GripWidth;
// Where the tests take a grip: its middle, this far from its left edge.
constexpr int kGrabX = kGrip - kGrip / 2;

class ControlBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    uitest::Errors().clear();
    Form = std::make_unique<TForm>(uitest::App());
    Form->SetBounds(40, 40, 600, 320);
    Bar = new TControlBar(Form.get());
    Bar->SetName(QStringLiteral("Bars"));
    Bar->SetParent(Form.get());
    Bar->SetAlign(alTop);
    Bar->SetRowSize(kRow);
    for (const char* name : {"First", "Second", "Third"}) {
      auto* tools = new TToolBar(Form.get());
      tools->SetName(QString::fromLatin1(name));
      tools->SetCaption(QString::fromLatin1(name) + QStringLiteral(" tools"));
      tools->SetParent(Bar);
      for (int i = 0; i < 4; ++i) {
        auto* button = new TToolButton(Form.get());
        button->SetParent(tools);
      }
      tools->SetBounds(0, 0, 4 * 23 + 2, kRow);
      Bands.push_back(tools);
    }
    Bar->OnBandMove = [this](rtl::TObject*) { ++Moves; };
    Form->Show();
    QApplication::processEvents();
  }
  void TearDown() override { EXPECT_FALSE(TDragManager::Instance().Active()); }

  // Presses on the band's grip, drags past the threshold and releases at
  // `to` over `onto` (its client coordinates); the cursor shown just
  // before the release is kept.
  void DragByGrip(TControl* band, TControl* onto, QPoint to) {
    const QPoint grip(band->Left() - kGrip / 2, band->Top() + 8);
    Drag(Bar->Widget(), grip, onto, to);
  }
  void Drag(QWidget* from, QPoint at, TControl* onto, QPoint to) {
    QTest::mousePress(from, Qt::LeftButton, {}, at);
    QTest::mouseMove(from, at + QPoint(10, 10));
    QTest::mouseMove(onto->Widget(), to);
    Cursor = TDragManager::Instance().DragCursor();
    QTest::mouseRelease(onto->Widget(), Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }

  std::unique_ptr<TForm> Form;
  TControlBar* Bar = nullptr;
  std::vector<TToolBar*> Bands;
  TCursor Cursor = crDefault;
  int Moves = 0;
};

TEST_F(ControlBarTest, BandsLieInRowsAfterTheirGripsAndWrapInsideTheBar) {
  TToolBar *first = Bands[0], *second = Bands[1], *third = Bands[2];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bar->BandRow(Bands[i]), i);
    EXPECT_EQ(Bands[i]->Left(), kGrip);
    EXPECT_EQ(Bands[i]->Top(), i * kRow);
  }
  EXPECT_EQ(Bar->Height(), 3 * kRow) << "as high as its rows";
  Bar->MoveBand(second, 0, 200);
  EXPECT_EQ(Bar->BandRow(second), 0);
  EXPECT_EQ(second->Left(), 200);
  EXPECT_EQ(second->Top(), 0);
  EXPECT_EQ(Bar->BandRow(third), 1) << "the emptied row is gone";
  EXPECT_EQ(Bar->Height(), 2 * kRow);
  // Too far right for the bar: as far left as it must go.
  Bar->MoveBand(third, 0, 560);
  EXPECT_EQ(third->Left() + third->Width(), Bar->ClientWidth());
  EXPECT_EQ(third->Top(), 0);
  // No room left in the row: a line of its own within it.
  Bar->MoveBand(first, 0, 2000);
  EXPECT_EQ(Bar->BandRow(first), 0);
  EXPECT_EQ(first->Top(), kRow);
  EXPECT_LE(first->Left() + first->Width(), Bar->ClientWidth());
  EXPECT_EQ(Bar->Height(), 2 * kRow);
  // A negative row is a new first row, one past the last a new last row.
  Bar->MoveBand(third, -1, 0);
  EXPECT_EQ(Bar->BandRow(third), 0);
  EXPECT_EQ(Bar->BandRow(second), 1);
  Bar->MoveBand(third, 7, 0);
  EXPECT_EQ(Bar->BandRow(third), Bar->RowCount() - 1);
  EXPECT_EQ(Moves, 0) << "moves by the program are not the user's";
}

// Dragged by the grip: into the row under the pointer at the pointer's
// place, below the last row into a new one, above the first likewise.
TEST_F(ControlBarTest, ABandIsDraggedByItsGripAlongAndBetweenRows) {
  TToolBar *first = Bands[0], *second = Bands[1], *third = Bands[2];
  DragByGrip(third, Bar, QPoint(300, 10));
  EXPECT_EQ(Cursor, crDrag) << "over the bar the band docks";
  EXPECT_EQ(Bar->BandRow(third), 0);
  EXPECT_EQ(third->Top(), 0);
  EXPECT_EQ(third->Left(), 300 - kGrabX + kGrip);
  EXPECT_EQ(Bar->Height(), 2 * kRow);

  DragByGrip(first, Bar, QPoint(40, Bar->Height() + 4));
  EXPECT_EQ(Bar->BandRow(first), 2) << "below the last row: a new row";
  EXPECT_EQ(Bar->BandRow(third), 0);
  EXPECT_EQ(Bar->BandRow(second), 1);

  DragByGrip(second, Bar, QPoint(60, -4));
  EXPECT_EQ(Bar->BandRow(second), 0) << "above the first row: a new row";
  EXPECT_EQ(Bar->BandRow(third), 1);
  EXPECT_EQ(Bar->BandRow(first), 2);
  EXPECT_EQ(second->Top(), 0);
  EXPECT_EQ(Moves, 3);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Dragged off the bar the band floats above the bar's window; the window's
// strip takes it back: dragged over the bar, or double-clicked (back where
// it was). Escape leaves a band where it was; hidden, its window goes too.
TEST_F(ControlBarTest, DraggedOffTheBarABandFloatsAndComesBack) {
  TToolBar *first = Bands[0], *second = Bands[1];
  const QPoint grabbed(kGrabX, 8);
  DragByGrip(second, Form.get(), QPoint(300, 200));
  EXPECT_EQ(Cursor, crSizeAll) << "off the bar the band floats";
  ASSERT_TRUE(Bar->BandFloating(second));
  TWinControl* host = Bar->FloatingHost(second);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(TControlBar::BarOf(second), Bar);
  EXPECT_EQ(second->Parent(), host);
  QWidget* window = host->Widget();
  EXPECT_TRUE(window->isWindow());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowType(), Qt::Tool);
  EXPECT_EQ(window->parentWidget(), Form->Widget()) << "above the bar's window";
  const QPoint dropped = Form->Widget()->mapToGlobal(QPoint(300, 200));
  EXPECT_EQ(host->Left(), dropped.x() - grabbed.x());
  EXPECT_EQ(host->Top(), dropped.y() - grabbed.y());
  EXPECT_EQ(Bar->Height(), 2 * kRow) << "its row is gone";
  // The strip says the band's caption; the band below it shows whole.
  auto* strip = dynamic_cast<TPanel*>(host->Controls(0));
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->Caption(), QStringLiteral("Second tools"));
  EXPECT_EQ(second->Top(), TControlBar::StripHeight);
  EXPECT_EQ(host->Height(), TControlBar::StripHeight + second->Height());
  EXPECT_GE(host->Width(), 4 * 23);

  // Moved by its strip, it floats elsewhere.
  Drag(strip->Widget(), QPoint(20, 6), Form.get(), QPoint(100, 250));
  EXPECT_TRUE(Bar->BandFloating(second));
  EXPECT_EQ(host->Left(), Form->Widget()->mapToGlobal(QPoint(100, 250)).x() - 20);

  // Dragged by its strip onto the first row, it docks there.
  Drag(strip->Widget(), QPoint(20, 6), Bar, QPoint(250, 5));
  EXPECT_EQ(Cursor, crDrag);
  EXPECT_FALSE(Bar->BandFloating(second));
  EXPECT_EQ(second->Parent(), Bar);
  EXPECT_EQ(Bar->BandRow(second), 0);
  EXPECT_EQ(second->Left(), 250 - 20 + kGrip);
  EXPECT_FALSE(window->isVisible());

  // Floated again and its strip double-clicked: back in its row.
  DragByGrip(first, Form.get(), QPoint(200, 220));
  ASSERT_TRUE(Bar->BandFloating(first));
  host = Bar->FloatingHost(first);
  strip = dynamic_cast<TPanel*>(host->Controls(0));
  ASSERT_NE(strip, nullptr);
  QTest::mouseDClick(strip->Widget(), Qt::LeftButton, {}, QPoint(20, 6));
  QApplication::processEvents();
  EXPECT_FALSE(Bar->BandFloating(first));
  EXPECT_EQ(Bar->BandRow(first), 0);
  EXPECT_EQ(first->Left(), kGrip);

  // Escape: nothing moves.
  const int row = Bar->BandRow(second);
  QTest::mousePress(Bar->Widget(), Qt::LeftButton, {},
                    QPoint(second->Left() - kGrip / 2, second->Top() + 8));
  QTest::mouseMove(Form->Widget(), QPoint(300, 250));
  QTest::keyClick(Form->Widget(), Qt::Key_Escape);
  QTest::mouseRelease(Form->Widget(), Qt::LeftButton, {}, QPoint(300, 250));
  EXPECT_FALSE(Bar->BandFloating(second));
  EXPECT_EQ(Bar->BandRow(second), row);

  // A floating band hidden takes its window with it.
  DragByGrip(second, Form.get(), QPoint(300, 200));
  ASSERT_TRUE(Bar->BandFloating(second));
  Bar->SetBandVisible(second, false);
  EXPECT_FALSE(Bar->FloatingHost(second)->Widget()->isVisible());
  Bar->SetBandVisible(second, true);
  EXPECT_TRUE(Bar->FloatingHost(second)->Widget()->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A band's place as it is kept: its row as a top edge in rows of RowSize,
// whatever the heights of the rows before.
TEST_F(ControlBarTest, APlaceKeptInRowsPutsTheBandsBackInTheirRows) {
  Bands[0]->SetHeight(2 * kRow);
  Bar->DisableAlign();
  Bar->PlaceBand(Bands[2], kGrip, 0);
  Bar->PlaceBand(Bands[0], kGrip, kRow);
  Bar->PlaceBand(Bands[1], 300, kRow - 1);
  Bar->EnableAlign();
  EXPECT_EQ(Bar->BandRow(Bands[2]), 0);
  EXPECT_EQ(Bar->BandRow(Bands[0]), 1);
  EXPECT_EQ(Bar->BandRow(Bands[1]), 1);
  EXPECT_EQ(Bands[1]->Left(), 300);
  EXPECT_EQ(Bar->Height(), 3 * kRow);
}

}  // namespace
