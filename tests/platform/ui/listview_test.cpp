// The list view loaded from a window description: large icons in rows and
// the report with its columns, items with captions, further texts, pictures
// and data, one selected item followed by both views, double clicks, and
// pictures of both views.
#include "platform/ui/listview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Checks one list view from both sides, the control's own methods and the Qt widgets that draw it.
// The loader fills the form's published pointer from the description, and the fixture then adds
// pictures and three items in code, so both tests begin with the same items in the large icon
// view. One test clicks on the Qt list and reads the control; the other changes the control and
// reads the Qt tree.
class TListViewForm : public TForm {
  RTL_CLASS(TListViewForm)
 public:
  using TForm::TForm;
  TListView* Items = nullptr;
};

RTL_CLASS_INFO(TListViewForm, TForm)
void TListViewForm::DescribeClass(rtl::TClassBuilder<TListViewForm>& c) {
  // The name has to match the object's name in kForm. The loader sets the pointer through it, and
  // SetUp uses Form->Items right after the load.
  c.Property("Items", &TListViewForm::Items);
}

const char* const kForm = R"(object ListForm: TListViewForm
  Width = 360
  Height = 240
  object Items: TListView
    Left = 8
    Top = 8
    Width = 340
    Height = 200
    ViewStyle = vsIcon
    ReadOnly = True
  end
end
)";

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    Form = std::make_unique<TListViewForm>(nullptr);
    LoadFormText(Form.get(), QString::fromUtf8(kForm));
    // The form is given as the owner, so the fixture keeps only a plain pointer and does not
    // delete the list.
    Pictures = new gfx::TImageList(Form.get());
    Pictures->SetWidth(32);
    Pictures->SetHeight(32);
    // The order gives the picture indexes: 0 is red, 1 green and 2 blue, matching items 0 to 2
    // below.
    for (gfx::TColor color : {gfx::clRed, gfx::clGreen, gfx::clBlue}) {
      gfx::TBitmap b;
      b.SetSize(32, 32);
      b.Canvas()->Brush()->SetColor(color);
      b.Canvas()->FillRect(gfx::TRect{0, 0, 32, 32});
      Pictures->Add(b);
    }
    Form->Items->SetLargeImages(Pictures);
    const char* names[] = {"Standard Report Wizard", "Standard Report", "Results.re3"};
    for (int i = 0; i < 3; ++i) {
      TListItem* item = Form->Items->Add();
      item->SetCaption(QString::fromLatin1(names[i]));
      item->SetImageIndex(i);
      // A plain number stored in the pointer, to be compared and not followed: item 2 holds 102.
      item->SetData(reinterpret_cast<void*>(std::intptr_t(100 + i)));
    }
  }
  QListWidget* Icons() const { return Form->Items->Widget()->findChild<QListWidget*>(); }
  QTreeWidget* Report() const { return Form->Items->Widget()->findChild<QTreeWidget*>(); }
  // Draws the form into an image file under the working directory. The folder is made first
  // because saving does not create it; the result is false when the save fails.
  bool Picture(const char* name) const {
    QDir().mkpath(QStringLiteral("pictures"));
    return Form->Widget()->grab().save(QStringLiteral("pictures/") + QString::fromLatin1(name) +
                                       QStringLiteral(".png"));
  }

  std::unique_ptr<TListViewForm> Form;
  gfx::TImageList* Pictures = nullptr;
};

TEST_F(ListViewTest, LargeIconsShowCaptionsAndPicturesAndTheUserSelectsOne) {
  EXPECT_EQ(Form->Items->ViewStyle(), vsIcon);
  QListWidget* icons = Icons();
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->viewMode(), QListView::IconMode);
  ASSERT_EQ(icons->count(), 3);
  EXPECT_EQ(icons->item(2)->text(), QStringLiteral("Results.re3"));
  EXPECT_FALSE(icons->item(0)->icon().isNull());
  // The size comes from the image list, set to 32 by 32 in SetUp.
  EXPECT_EQ(icons->iconSize(), QSize(32, 32));

  std::vector<std::pair<int, bool>> events;
  Form->Items->OnSelectItem = [&](rtl::TObject*, TListItem* item, bool selected) {
    events.push_back({item->Index(), selected});
  };
  int doubles = 0;
  Form->Items->OnDblClick = [&](rtl::TObject*) { ++doubles; };
  Form->Show();
  // The user clicks the second item, then double-clicks the third.
  const QRect second = icons->visualItemRect(icons->item(1));
  // visualItemRect answers in the viewport's coordinates, so the clicks go to the viewport and not
  // to the list widget itself.
  QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(Form->Items->Selected(), Form->Items->Item(1));
  const QRect third = icons->visualItemRect(icons->item(2));
  QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, third.center());
  QTest::mouseDClick(icons->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(Form->Items->Selected(), Form->Items->Item(2));
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(Form->Items->Selected()->Data()), 102);
  // Moving from item 1 to item 2 reports the item left, then the one taken. The double click on
  // item 2, already selected, adds no event.
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}, {2, true}}));
  EXPECT_TRUE(Picture("ui_listview_icons"));
  Form->Hide();
}

TEST_F(ListViewTest, TheReportShowsColumnsAndKeepsTheSelectionAcrossChanges) {
  TListView* lv = Form->Items;
  lv->SetSmallImages(Pictures);
  lv->AddColumn(QStringLiteral("Name"), 120);
  lv->AddColumn(QStringLiteral("Type"), 60);
  lv->AddColumn(QStringLiteral("Database"), 120);
  // Further texts start at the second column: text 0 shows in column 1, text 1 in column 2.
  lv->Item(0)->SetSubItems({QStringLiteral("System"), QStringLiteral("ADO Database")});
  // Only text 1 is given, so column 1 of this row must read as empty instead of taking the text
  // over.
  lv->Item(1)->SetSubItem(1, QStringLiteral("ADO Database"));
  // Selected while the icons are still shown; the report has to take the selection over when the
  // style changes.
  lv->SetSelected(lv->Item(1));
  lv->SetViewStyle(vsReport);
  QTreeWidget* report = Report();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(qobject_cast<QStackedWidget*>(Form->Items->Widget())->currentWidget(), report);
  EXPECT_EQ(report->columnCount(), 3);
  EXPECT_EQ(report->headerItem()->text(2), QStringLiteral("Database"));
  EXPECT_EQ(report->columnWidth(0), 120);
  ASSERT_EQ(report->topLevelItemCount(), 3);
  EXPECT_EQ(report->topLevelItem(0)->text(1), QStringLiteral("System"));
  EXPECT_EQ(report->topLevelItem(1)->text(1), QString());
  EXPECT_EQ(report->topLevelItem(1)->text(2), QStringLiteral("ADO Database"));
  EXPECT_EQ(report->currentItem(), report->topLevelItem(1));

  // Changing an item keeps the selection; deleting before it moves it.
  lv->Item(1)->SetCaption(QStringLiteral("Renamed"));
  EXPECT_EQ(lv->Selected(), lv->Item(1));
  // The renamed item moves from index 1 to 0, and the selection follows the item, not the index.
  lv->Delete(0);
  EXPECT_EQ(lv->Selected()->Caption(), QStringLiteral("Renamed"));
  EXPECT_EQ(report->currentItem(), report->topLevelItem(0));
  // Deleting the selected item leaves none.
  lv->Delete(0);
  EXPECT_EQ(lv->Selected(), nullptr);
  EXPECT_EQ(lv->Count(), 1);
  Form->Show();
  EXPECT_TRUE(Picture("ui_listview_report"));
  Form->Hide();
  // Emptying the control must empty the Qt tree as well, which is still the same widget.
  lv->Clear();
  EXPECT_EQ(report->topLevelItemCount(), 0);
}

}  // namespace
