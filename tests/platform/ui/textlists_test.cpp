// Memos, list boxes and tree views from a window description: typed text
// and lines, items picked by clicks and keys, nodes built, selected,
// expanded and deleted, and what the desktop hears of them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include "platform/graphics/canvas.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Loads a form with a memo, a list box, a tree view and a default button from a text description,
// drives the Qt widgets behind them with simulated keys and clicks, and compares what the controls
// then report. The form's handlers append one entry per event to Log, which lets a test tell an
// event that fired from one that stayed silent. The fixture builds a fresh form for each test and
// registers the form class before the text is loaded. The last test stands apart: it makes an
// owner-drawn list box in code and checks the pixels its handler paints.
class TListsForm : public TForm {
  RTL_CLASS(TListsForm)
 public:
  using TForm::TForm;
  // These pointers stay null until LoadFormText fills them, so they can be used only after
  // loading.
  TMemo* Memo1 = nullptr;
  TListBox* List1 = nullptr;
  TTreeView* Tree1 = nullptr;
  TButton* OkB = nullptr;
  QStringList Log;
  void MemoChange(rtl::TObject*) { Log << QStringLiteral("change:") + Memo1->Text(); }
  void ListClick(rtl::TObject*) { Log << QStringLiteral("click:%1").arg(List1->ItemIndex()); }
  // The node is null once nothing is selected, which is logged as "node:none".
  void TreeChange(rtl::TObject*, TTreeNode* node) {
    Log << QStringLiteral("node:") + (node ? node->Text() : QStringLiteral("none"));
  }
  void OkClick(rtl::TObject*) { Log << QStringLiteral("ok"); }
};

RTL_CLASS_INFO(TListsForm, TForm)
void TListsForm::DescribeClass(rtl::TClassBuilder<TListsForm>& c) {
  // The names given here must match the object names and handler names in kLists, since the text
  // refers to fields and methods by name alone.
  c.Property("Memo1", &TListsForm::Memo1);
  c.Property("List1", &TListsForm::List1);
  c.Property("Tree1", &TListsForm::Tree1);
  c.Property("OkB", &TListsForm::OkB);
  c.Method("MemoChange", &TListsForm::MemoChange);
  c.Method("ListClick", &TListsForm::ListClick);
  c.Method("TreeChange", &TListsForm::TreeChange);
  c.Method("OkClick", &TListsForm::OkClick);
}

// Tree1 has no nodes and List1 no current item here, so tests start from an empty tree and an
// ItemIndex of -1. OkB is the default button because the memo test needs a target for Enter.
const char* kLists = R"(object ListsForm: TListsForm
  Width = 480
  Height = 220
  Caption = 'Lists'
  object Memo1: TMemo
    Left = 8
    Top = 8
    Width = 150
    Height = 120
    Lines = ('Wheat' 'Barley')
    OnChange = MemoChange
  end
  object List1: TListBox
    Left = 166
    Top = 8
    Width = 140
    Height = 120
    Items = ('Oat' 'Rye' 'Maize')
    OnClick = ListClick
  end
  object Tree1: TTreeView
    Left = 314
    Top = 8
    Width = 150
    Height = 160
    OnChange = TreeChange
  end
  object OkB: TButton
    Left = 8
    Top = 140
    Caption = 'OK'
    Default = True
    OnClick = OkClick
  end
end
)";

struct Lists : ::testing::Test {
  void SetUp() override {
    // The application object has to exist before a widget is created.
    uitest::App();
    rtl::RegisterClass(TListsForm::StaticClass());
    F.reset(new TListsForm(nullptr));
    LoadFormText(F.get(), QString::fromUtf8(kLists));
    F->Show();
    // Keys and clicks need a window that is on screen; a failed assertion in SetUp also keeps the
    // test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(F->Widget()));
  }
  // The three casts give null if a control is backed by another widget class, and the tests use
  // the result unchecked.
  QPlainTextEdit* Edit() const { return qobject_cast<QPlainTextEdit*>(F->Memo1->Widget()); }
  QListWidget* ListW() const { return qobject_cast<QListWidget*>(F->List1->Widget()); }
  QTreeWidget* TreeW() const { return qobject_cast<QTreeWidget*>(F->Tree1->Widget()); }
  std::unique_ptr<TListsForm, TFormDeleter> F;
};

TEST_F(Lists, MemoLinesAndTextFollowTypingAndCode) {
  TMemo* m = F->Memo1;
  EXPECT_TRUE(F->Log.isEmpty());  // not while loading
  EXPECT_EQ(m->Lines()->Count(), 2);
  EXPECT_EQ(m->Text(), QStringLiteral("Wheat\nBarley"));

  Edit()->setFocus();
  // Typing goes in at the cursor, so it must first stand behind "Barley" for "Oat" to become the
  // third line.
  Edit()->moveCursor(QTextCursor::End);
  QTest::keyClick(Edit(), Qt::Key_Return);
  QTest::keyClicks(Edit(), QStringLiteral("Oat"));
  EXPECT_EQ(m->Lines()->Count(), 3);
  EXPECT_EQ(m->Lines()->Get(2), QStringLiteral("Oat"));
  // Only the last entry is compared, as the typing may log a change for each key.
  EXPECT_EQ(F->Log.last(), QStringLiteral("change:Wheat\nBarley\nOat"));
  EXPECT_TRUE(F->Log.filter(QStringLiteral("ok")).isEmpty());  // Enter stayed in the memo

  // From Wheat, Barley, Oat the deletion leaves Barley, Oat; inserting at 1 then gives Barley,
  // Rye, Oat.
  m->Lines()->Delete(0);
  m->Lines()->Insert(1, QStringLiteral("Rye"));
  EXPECT_EQ(Edit()->toPlainText(), QStringLiteral("Barley\nRye\nOat"));
  // With three lines the valid indexes are 0 to 2, so 3 is the first that must throw.
  EXPECT_THROW(m->Lines()->Get(3), rtl::Exception);

  // Without WantReturns Enter presses the form's default button.
  m->SetWantReturns(false);
  QTest::keyClick(Edit(), Qt::Key_Return);
  EXPECT_EQ(F->Log.last(), QStringLiteral("ok"));
  // Still three lines: the Enter that pressed the button did not also break a line.
  EXPECT_EQ(m->Lines()->Count(), 3);

  // Read-only stops typing but not code: the Clear below still empties the memo.
  m->SetReadOnly(true);
  QTest::keyClicks(Edit(), QStringLiteral("x"));
  EXPECT_EQ(m->Text(), QStringLiteral("Barley\nRye\nOat"));
  m->Clear();
  // An empty memo counts no lines, although the Qt document behind it always keeps one empty
  // block.
  EXPECT_EQ(m->Lines()->Count(), 0);
}

TEST_F(Lists, ListBoxPicksByClickAndKeysButNotInCode) {
  TListBox* l = F->List1;
  EXPECT_EQ(l->Count(), 3);
  EXPECT_EQ(l->ItemIndex(), -1);
  // The focus coming to a list with no current item picks none; the first
  // arrow key picks the first.
  F->Widget()->activateWindow();
  // A widget has the keyboard focus only while its window is active, so the focus checks wait for
  // that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(F->Widget()));
  ListW()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(ListW()->hasFocus());
  EXPECT_EQ(l->ItemIndex(), -1);
  EXPECT_TRUE(F->Log.isEmpty());
  QTest::keyClick(ListW(), Qt::Key_Down);
  EXPECT_EQ(l->ItemIndex(), 0);
  EXPECT_EQ(F->Log, QStringList{QStringLiteral("click:0")});
  F->Log.clear();
  // The log was cleared just before, so an entry here could come only from setting the index in
  // code.
  l->SetItemIndex(1);
  EXPECT_EQ(l->ItemIndex(), 1);
  EXPECT_TRUE(F->Log.isEmpty());

  // The rectangle is in viewport coordinates, which is why the click goes to the viewport and not
  // to the list itself.
  const QRect r = ListW()->visualItemRect(ListW()->item(2));
  QTest::mouseClick(ListW()->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(l->ItemIndex(), 2);
  EXPECT_EQ(F->Log, QStringList{QStringLiteral("click:2")});
  // ItemAtPos counts from the control's own top, so the viewport's offset is added to y.
  EXPECT_EQ(l->ItemAtPos(r.center().x(), r.center().y() + ListW()->viewport()->y()), 2);
  QTest::keyClick(ListW(), Qt::Key_Up);
  EXPECT_EQ(l->ItemIndex(), 1);
  EXPECT_EQ(F->Log.last(), QStringLiteral("click:1"));

  // Objects ride with their lines; sorting keeps them together.
  rtl::TObject a, b;
  // The objects live on the test's stack, so the list may only refer to them and must not delete
  // them.
  l->Items()->PutObject(0, &a);
  l->Items()->AddObject(QStringLiteral("Barley"), &b);
  // Oat, Rye, Maize, Barley become Barley, Maize, Oat, Rye, which takes Oat and its object from
  // index 0 to 2.
  l->SetSorted(true);
  EXPECT_EQ(l->Items()->Get(0), QStringLiteral("Barley"));
  EXPECT_EQ(l->Items()->Objects(0), &b);
  EXPECT_EQ(l->Items()->Objects(2), &a);  // Oat
  // In a sorted list Add returns the place the line was sorted into: Buckwheat falls between
  // Barley and Maize, at 1.
  EXPECT_EQ(l->Items()->Add(QStringLiteral("Buckwheat")), 1);

  l->SetItemIndex(-1);
  l->SetMultiSelect(true);
  l->SetSelected(0, true);
  l->SetSelected(2, true);
  EXPECT_EQ(l->SelCount(), 2);
  EXPECT_TRUE(l->Selected(2));
  l->Clear();
  EXPECT_EQ(l->Count(), 0);
  EXPECT_EQ(l->ItemIndex(), -1);
}

TEST_F(Lists, TreeNodesBuildSelectExpandAndDelete) {
  TTreeNodes* items = F->Tree1->Items();
  TTreeNode* cereals = items->Add(nullptr, QStringLiteral("Cereals"));
  TTreeNode* wheat = items->AddChild(cereals, QStringLiteral("Wheat"));
  TTreeNode* rye = items->AddChild(cereals, QStringLiteral("Rye"));
  // Add takes a sibling, not a parent: Oilseeds lands beside Cereals on the top level.
  TTreeNode* oilseeds = items->Add(cereals, QStringLiteral("Oilseeds"));
  int tag = 7;
  TTreeNode* rape = items->AddChildObject(oilseeds, QStringLiteral("Rape"), &tag);
  // Insert puts the new node before the given one, so Barley comes between Wheat and Rye.
  TTreeNode* barley = items->Insert(rye, QStringLiteral("Barley"));
  EXPECT_TRUE(F->Log.isEmpty());  // building selects nothing

  // Count covers all levels: two top nodes, three under Cereals and one under Oilseeds.
  EXPECT_EQ(items->Count(), 6);
  // Depth first, in the order shown.
  QStringList order;
  for (int i = 0; i < items->Count(); ++i) order << items->Item(i)->Text();
  EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("Cereals,Wheat,Barley,Rye,Oilseeds,Rape"));
  // Index is the place among siblings, while Level counts from 0 at the top.
  EXPECT_EQ(barley->Index(), 1);
  EXPECT_EQ(rape->Level(), 1);
  EXPECT_EQ(rape->Parent(), oilseeds);
  EXPECT_EQ(rape->Data(), &tag);
  EXPECT_EQ(wheat->GetNextSibling(), barley);
  EXPECT_EQ(oilseeds->GetPrevSibling(), cereals);
  EXPECT_EQ(items->GetFirstNode(), cereals);

  // A click on a node selects it; keys expand it and move down.
  const QRect r = TreeW()->visualItemRect(cereals->ItemWidget());
  QTest::mouseClick(TreeW()->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(F->Tree1->Selected(), cereals);
  EXPECT_EQ(F->Log.last(), QStringLiteral("node:Cereals"));
  // Right only opens the node. Without it Wheat would be hidden and Down would go on to Oilseeds.
  QTest::keyClick(TreeW(), Qt::Key_Right);
  EXPECT_TRUE(cereals->Expanded());
  QTest::keyClick(TreeW(), Qt::Key_Down);
  EXPECT_EQ(F->Tree1->Selected(), wheat);
  EXPECT_EQ(F->Log.last(), QStringLiteral("node:Wheat"));

  // Deleting a node frees its children; deleting the selected node moves
  // the selection, and the tree says so.
  oilseeds->Delete();
  // Oilseeds takes Rape with it, so six nodes become four.
  EXPECT_EQ(items->Count(), 4);
  // Cleared so that an entry found below must come from deleting the selected Wheat.
  F->Log.clear();
  wheat->Delete();
  EXPECT_EQ(items->Count(), 3);
  ASSERT_FALSE(F->Log.isEmpty());
  // Which node takes over the selection is left open; it just must not be empty.
  EXPECT_NE(F->Tree1->Selected(), nullptr);
  cereals->DeleteChildren();
  EXPECT_EQ(items->Count(), 1);
  items->Clear();
  EXPECT_EQ(items->Count(), 0);
  EXPECT_EQ(F->Tree1->Selected(), nullptr);
  EXPECT_EQ(F->Log.last(), QStringLiteral("node:none"));
}

TEST_F(Lists, DesktopHearsRolesAndPicture) {
  F->Tree1->Items()->AddChild(F->Tree1->Items()->Add(nullptr, QStringLiteral("Cereals")),
                              QStringLiteral("Wheat"));
  // Opened so that Wheat shows in the saved picture too.
  F->Tree1->FullExpand();
  F->Memo1->SetHint(QStringLiteral("Notes"));
  struct Case {
    QWidget* Widget;
    QAccessible::Role Role;
  };
  for (const Case& c :
       {Case{F->Memo1->Widget(), QAccessible::EditableText},
        Case{F->List1->Widget(), QAccessible::List}, Case{F->Tree1->Widget(), QAccessible::Tree}}) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.Widget);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), c.Role) << c.Widget->metaObject()->className();
  }
  // The hint set above doubles as the name a screen reader gets.
  EXPECT_EQ(F->Memo1->Widget()->accessibleName(), QStringLiteral("Notes"));
  // Saving does not create folders, so the directory is made first.
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(F->Widget()->grab().toImage().save(QStringLiteral("pictures/ui_lists.png")));
}

}  // namespace

namespace {

// An owner-drawn list: every item is as high as ItemHeight and drawn by
// OnDrawItem into its own rectangle, told whether it is selected; the list
// without a handler draws the item's text.
TEST(OwnerDrawnList, ItemsAreDrawnByTheHandlerAtTheirHeight) {
  uitest::App();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 200);
  auto* list = new TListBox(&form);
  list->SetParent(&form);
  list->SetBounds(0, 0, 180, 160);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  for (const char* s : {"red", "green", "blue"}) list->Items()->Add(QString::fromLatin1(s));
  QList<int> tops;
  QList<bool> selected;
  list->SetOnDrawItem([&](TWinControl*, int index, const gfx::TRect& r, TOwnerDrawState state) {
    static const gfx::TColor colors[] = {gfx::clRed, gfx::clLime, gfx::clBlue};
    ASSERT_NE(list->Canvas(), nullptr);
    list->Canvas()->Brush()->SetColor(colors[index]);
    list->Canvas()->FillRect(r);
    // The handler may be called in any order and more than once, so the lists grow on demand and a
    // repaint overwrites its entry.
    if (index >= tops.size()) {
      tops.resize(index + 1);
      selected.resize(index + 1);
    }
    tops[index] = r.Top;
    selected[index] = state.Contains(odSelected);
    EXPECT_EQ(r.Bottom - r.Top, 20);
  });
  // Selected before the first painting, so the handler sees item 1 as selected from the start.
  list->SetItemIndex(1);
  form.Show();
  QApplication::processEvents();
  const QImage shot = list->Widget()->grab().toImage();
  ASSERT_EQ(tops.size(), 3);
  EXPECT_EQ(tops[1] - tops[0], 20);
  EXPECT_EQ(tops[2] - tops[1], 20);
  EXPECT_FALSE(selected[0]);
  EXPECT_TRUE(selected[1]);
  auto* w = qobject_cast<QListWidget*>(list->Widget());
  // The tops are in viewport coordinates but the picture shows the whole widget, so the point is
  // mapped. Adding 10 hits the middle of a 20-pixel item: with a top of 40, y is 50.
  const QPoint at = w->viewport()->mapTo(w, QPoint(50, tops[2] + 10));
  EXPECT_EQ(QColor(shot.pixel(at)), QColor(Qt::blue));
  EXPECT_EQ(list->Canvas(), nullptr);  // only while an item is drawn
  EXPECT_EQ(list->ItemAtPos(at.x(), at.y()), 2);
}

}  // namespace
