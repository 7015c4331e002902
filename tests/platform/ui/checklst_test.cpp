// The check list box and the check box on a form, driven by real clicks
// and keys: ticks from the check-box area and Space, items that move with
// their state, and the automatic drag that starts at a press.
#include "platform/ui/checklst.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "platform/rtl/exceptions.h"
#include "platform/ui/forms.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Each test gets a new form, already shown, with a four-item list, so ticks, selection and the
// count of checks never carry over from one test to the next.
class CheckList : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    uitest::Errors().clear();
    Form = std::make_unique<TForm>(uitest::App());
    Form->SetBounds(0, 0, 300, 300);
    List = new TCheckListBox(Form.get());  // owned by the form
    List->SetParent(Form.get());
    List->SetBounds(0, 0, 200, 200);
    List->SetItemHeight(18);
    // Count() is read before the item is added, so the data runs from 10 for "zero" to 13 for
    // "three" and still tells an item apart after it has moved.
    for (const char* s : {"zero", "one", "two", "three"})
      List->AddItem(QString::fromLatin1(s), 10 + List->Count());
    List->OnClickCheck = [this](rtl::TObject*) { ++checks; };
    Form->Show();
  }
  // The list widget takes its mouse events through the viewport, so simulated clicks have to be
  // sent there.
  QWidget* View() const { return static_cast<QListWidget*>(List->Widget())->viewport(); }
  // Gives the point dx pixels into the row at half its height; subtracting the viewport's position
  // turns list coordinates into the viewport's own.
  QPoint At(int index, int dx) const {
    const gfx::TRect r = List->ItemRect(index);
    return QPoint(r.Left + dx, (r.Top + r.Bottom) / 2) - View()->pos();
  }
  // One string per item, "+" if ticked, then text and data, as in "+two12", so a single comparison
  // covers order, ticks and data.
  QStringList Items() const {
    QStringList out;
    for (int i = 0; i < List->Count(); ++i)
      out << (List->Checked(i) ? QStringLiteral("+") : QString()) + List->Items(i) +
                 QString::number(List->ItemData(i));
    return out;
  }

  std::unique_ptr<TForm> Form;
  TCheckListBox* List = nullptr;
  int checks = 0;
};

TEST_F(CheckList, TicksFromTheCheckAreaAndSpaceOnlyForEnabledItems) {
  EXPECT_EQ(List->ItemRect(1).Bottom - List->ItemRect(1).Top, 18);
  QTest::mouseClick(View(), Qt::LeftButton, {}, At(2, 4));
  EXPECT_EQ(Items(), (QStringList{"zero10", "one11", "+two12", "three13"}));
  EXPECT_EQ(List->ItemIndex(), 2) << "the ticked item is the current one";
  // Starting 20 pixels past the check area, this click only makes item 1 current, which is the
  // item Space then ticks.
  QTest::mouseClick(View(), Qt::LeftButton, {}, At(1, List->CheckWidth() + 20));
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(checks, 1) << "a click on the text does not tick";
  QTest::keyClick(List->Widget(), Qt::Key_Space);
  EXPECT_TRUE(List->Checked(1));
  // The count stays at 2, one from the click on item 2 and one from Space, so a disabled item
  // neither ticks nor fires the event.
  List->SetItemEnabled(3, false);
  QTest::mouseClick(View(), Qt::LeftButton, {}, At(3, 4));
  EXPECT_FALSE(List->Checked(3));
  EXPECT_EQ(checks, 2);
  // Below the last row, true asks for an existing item and gives -1, while false settles for the
  // last index, 3.
  EXPECT_EQ(List->ItemAtPos(5, List->ItemRect(3).Bottom + 30, true), -1);
  EXPECT_EQ(List->ItemAtPos(5, List->ItemRect(3).Bottom + 30, false), 3);
}

TEST_F(CheckList, MovedItemsKeepTickDataSelectionAndTheCurrentItem) {
  List->SetMultiSelect(true);
  List->SetChecked(0, true);
  List->SetItemIndex(2);
  List->SetSelected(0, true);
  // Taking "zero" from the front shifts the others up by one, so the current item "two" goes from
  // index 2 to 1.
  List->Move(0, 3);
  EXPECT_EQ(Items(), (QStringList{"one11", "two12", "three13", "+zero10"}));
  EXPECT_TRUE(List->Selected(3));
  EXPECT_EQ(List->SelCount(), 1);
  EXPECT_EQ(List->ItemIndex(), 1) << "still 'two'";
  // With four items the last valid target is 3; an index equal to the count throws.
  EXPECT_THROW(List->Move(0, 4), rtl::Exception);
}

TEST_F(CheckList, AnAutomaticDragStartsAtEveryPressAndKeepsTheSelection) {
  List->SetMultiSelect(true);
  List->SetDragMode(dmAutomatic);
  int starts = 0;
  QList<QPair<int, TDragState>> overs;
  bool endAtOnce = false;
  // Reads endAtOnce by reference, so the test can switch later presses to cancelling the drag from
  // inside its own start event.
  List->OnStartDrag = [&](rtl::TObject*) {
    ++starts;
    if (endAtOnce) List->EndDrag(false);
  };
  List->OnDragOver = [&](rtl::TObject*, rtl::TObject* source, int, int y, TDragState state,
                         bool& accept) {
    EXPECT_EQ(source, List);
    accept = true;
    overs << qMakePair(List->ItemAtPos(5, y, true), state);
  };
  // Both presses start a drag, yet the Ctrl clicks still add items 1 and 2 to the selection.
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, At(1, 40));
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, At(2, 40));
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(List->SelCount(), 2);
  // A plain press on a selected item keeps the selection for the drag.
  QTest::mousePress(View(), Qt::LeftButton, {}, At(1, 40));
  EXPECT_TRUE(List->Dragging());
  QTest::mouseMove(View(), At(3, 40));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, At(3, 40));
  EXPECT_FALSE(List->Dragging());
  EXPECT_EQ(List->SelCount(), 2);
  ASSERT_FALSE(overs.isEmpty());
  EXPECT_EQ(overs.last().first, 3);
  EXPECT_EQ(overs.first().second, dsDragEnter);
  // Ended at once: the moves go to the list again, nothing is dragged over.
  overs.clear();
  endAtOnce = true;
  QTest::mousePress(View(), Qt::LeftButton, {}, At(0, 40));
  QTest::mouseMove(View(), At(2, 40));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, At(2, 40));
  EXPECT_TRUE(overs.isEmpty());
}

TEST(CheckBox, ClickTogglesAndFiresOnClick) {
  uitest::App();
  TForm form(uitest::App());
  form.SetBounds(0, 0, 200, 100);
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->SetCaption(QStringLiteral("Field names"));
  int clicks = 0;
  box->OnClick = [&](rtl::TObject*) { ++clicks; };
  form.Show();
  QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(6, box->Height() / 2));
  EXPECT_TRUE(box->Checked());
  box->SetChecked(false);
  // One click comes from the mouse and one from SetChecked, since changing the state in code fires
  // OnClick too.
  EXPECT_EQ(clicks, 2);
  form.Hide();
}

}  // namespace
