// Dragging between controls of two windows with real mouse events: a tree
// view is the source, another tree view in another window the target; the
// tree view's own selection of several nodes, bold nodes, the veto on
// changing, children filled in when a node opens and renaming in place; a
// wrapping tool bar.
#include "platform/ui/dragdrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "platform/ui/forms.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// The cast is unchecked, so this helper and the two built on it hold only for a tree view whose
// Widget() is a QTreeWidget.
QTreeWidget* TreeWidget(TTreeView* tree) { return static_cast<QTreeWidget*>(tree->Widget()); }
QWidget* Viewport(TTreeView* tree) { return TreeWidget(tree)->viewport(); }
// The item's rectangle is in viewport coordinates, so events aimed at this point go to Viewport(),
// not to the tree widget itself. The node must be laid out and visible: for a child of a collapsed
// node there is no usable rectangle.
QPoint NodePoint(TTreeView* tree, TTreeNode* node) {
  return TreeWidget(tree)->visualItemRect(node->ItemWidget()).center();
}

// Handlers of both trees write into one Log, so a test checks the order of events across the two
// windows by comparing a single list. Moves inside the target are not logged; they only update
// LastOver.
class DragBetweenWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    uitest::Errors().clear();
    SourceForm = std::make_unique<TForm>(uitest::App());
    // The source form covers x from 10 to 210 and the target form starts at 400. As they do not
    // overlap, a screen point belongs to one of them at most.
    SourceForm->SetBounds(10, 10, 200, 200);
    Source = new TTreeView(SourceForm.get());
    Source->SetParent(SourceForm.get());
    Source->SetAlign(alClient);
    Source->SetReadOnly(true);
    Source->SetDragMode(dmAutomatic);
    TTreeNode* root = Source->Items()->AddChild(nullptr, QStringLiteral("root"));
    First = Source->Items()->AddChild(root, QStringLiteral("first"));
    Second = Source->Items()->AddChild(root, QStringLiteral("second"));
    // First and Second are children of the root, so they need an open parent before NodePoint can
    // find them.
    Source->FullExpand();
    Source->OnStartDrag = [this](rtl::TObject*) { Log << QStringLiteral("start"); };
    // The lambda captures `this`, so Target is read when the drag ends. That is why it may be
    // written here, before Target is assigned below.
    Source->OnEndDrag = [this](rtl::TObject*, rtl::TObject* target, int, int) {
      Log << (target == Target ? QStringLiteral("end on target") : QStringLiteral("end nowhere"));
    };

    TargetForm = std::make_unique<TForm>(uitest::App());
    TargetForm->SetBounds(400, 10, 200, 200);
    Target = new TTreeView(TargetForm.get());
    Target->SetParent(TargetForm.get());
    // The margin of 20 pixels at the left and 30 at the top leaves part of the form uncovered. The
    // test of FindControlAt needs it to hit the form itself.
    Target->SetBounds(20, 30, 150, 150);
    Target->Items()->AddChild(nullptr, QStringLiteral("drop here"));
    Target->OnDragOver = [this](rtl::TObject*, rtl::TObject* source, int x, int y, TDragState state,
                                bool& accept) {
      // Accepts is read on each call, so a test can change the answer between drags without
      // replacing the handler.
      accept = Accepts && source == Source;
      if (state == dsDragEnter) Log << QStringLiteral("enter");
      if (state == dsDragLeave) Log << QStringLiteral("leave");
      LastOver = QPoint(x, y);
    };
    Target->OnDragDrop = [this](rtl::TObject*, rtl::TObject* source, int x, int y) {
      Log << QStringLiteral("drop %1,%2").arg(x).arg(y);
      EXPECT_EQ(source, Source);
    };
    SourceForm->Show();
    TargetForm->Show();
  }
  // The drag manager is one instance shared by all the tests, so a drag left running would carry
  // over into the next one. The forms still exist at this point, as members are destroyed after
  // TearDown.
  void TearDown() override { EXPECT_FALSE(TDragManager::Instance().Active()); }

  // Presses on `node` and moves by `dx` pixels inside the source.
  void PressAndNudge(TTreeNode* node, int dx) {
    // The move is measured from the press point. Here 1 or 2 pixels leave the drag pending, while
    // 12 or 20 start it.
    const QPoint at = NodePoint(Source, node);
    QTest::mousePress(Viewport(Source), Qt::LeftButton, {}, at);
    QTest::mouseMove(Viewport(Source), at + QPoint(dx, 0));
  }
  // Moves onto the target's point (its client coordinates).
  void MoveOntoTarget(QPoint p) { QTest::mouseMove(Target->Widget(), p); }

  std::unique_ptr<TForm> SourceForm, TargetForm;
  TTreeView* Source = nullptr;
  TTreeView* Target = nullptr;
  TTreeNode* First = nullptr;
  TTreeNode* Second = nullptr;
  bool Accepts = true;
  QStringList Log;
  QPoint LastOver;
};

TEST_F(DragBetweenWindows, FindsTheControlUnderAPointInEitherWindow) {
  const gfx::TPoint inTarget = Target->ClientToScreen(gfx::Point(5, 5));
  EXPECT_EQ(TDragManager::FindControlAt(inTarget), Target);
  const gfx::TPoint inSource = Source->ClientToScreen(gfx::Point(5, 5));
  EXPECT_EQ(TDragManager::FindControlAt(inSource), Source);
  // Point (2, 2) lies left of and above the target tree at (20, 30), so the form is the answer and
  // not its child.
  const gfx::TPoint onTargetForm = TargetForm->ClientToScreen(gfx::Point(2, 2));
  EXPECT_EQ(TDragManager::FindControlAt(onTargetForm), TargetForm.get());
  EXPECT_EQ(TDragManager::FindControlAt(gfx::Point(5000, 5000)), nullptr);
}

TEST_F(DragBetweenWindows, DropsOntoAnAcceptingControlOfAnotherWindow) {
  PressAndNudge(First, 2);
  EXPECT_TRUE(TDragManager::Instance().Active());
  EXPECT_FALSE(Source->Dragging()) << "within the threshold the drag is only pending";
  // The point is taken from the node's centre again, so the pointer is now 12 pixels from the
  // press, not 12 further than the first nudge.
  QTest::mouseMove(Viewport(Source), NodePoint(Source, First) + QPoint(12, 0));
  EXPECT_TRUE(Source->Dragging());
  // Source has no OnDragOver handler, so nothing accepts the drag while it is still over its own
  // tree.
  EXPECT_EQ(TDragManager::Instance().DragCursor(), crNoDrop) << "the source refuses itself";
  MoveOntoTarget(QPoint(30, 40));
  EXPECT_EQ(TDragManager::Instance().Target(), Target);
  EXPECT_EQ(TDragManager::Instance().DragCursor(), crDrag);
  EXPECT_EQ(LastOver, QPoint(30, 40)) << "drag positions are the target's client coordinates";
  MoveOntoTarget(QPoint(50, 60));
  QTest::mouseRelease(Target->Widget(), Qt::LeftButton, {}, QPoint(50, 60));
  // The second move, to (50, 60), adds no entry because the target was already entered. A drop is
  // logged without a "leave" before it, unlike the refused and cancelled drags in the next test.
  EXPECT_EQ(Log, (QStringList{"start", "enter", "drop 50,60", "end on target"}));
  EXPECT_EQ(Source->Selected(), First) << "the press still selected the node";
}

TEST_F(DragBetweenWindows, EndsWithoutDropWhenRefusedReleasedEarlyOrCancelled) {
  struct Case {
    const char* name;
    bool accepts;
    bool pastThreshold;
    bool escape;
    QStringList log;
  };
  // When the target was entered but nothing is dropped, it still gets its "leave", and OnEndDrag
  // gets a target other than Target. A drag that never passed the threshold fires neither
  // OnStartDrag nor OnEndDrag, hence the empty log.
  const Case cases[] = {
      {"refused by the target", false, true, false, {"start", "enter", "leave", "end nowhere"}},
      {"released inside the threshold", true, false, false, {}},
      {"cancelled with Escape", true, true, true, {"start", "enter", "leave", "end nowhere"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases run in one fixture, so entries of the previous case have to go first.
    Log.clear();
    Accepts = c.accepts;
    PressAndNudge(Second, c.pastThreshold ? 20 : 1);
    if (c.pastThreshold) MoveOntoTarget(QPoint(30, 40));
    if (c.escape) QTest::keyClick(Target->Widget(), Qt::Key_Escape);
    // After Escape the release is still sent, which lets go of the simulated button. The log must
    // not gain a second end or a drop from it.
    QTest::mouseRelease(c.pastThreshold ? Target->Widget() : Viewport(Source), Qt::LeftButton, {},
                        c.pastThreshold ? QPoint(30, 40) : NodePoint(Source, Second));
    EXPECT_EQ(Log, c.log);
    EXPECT_FALSE(TDragManager::Instance().Active());
  }
}

// A drag whose drop does something wherever it lands chooses its cursor
// itself from what is under the pointer: no place shows "no drop". The rule
// ends with its drag; the next drag shows the targets' answers again.
TEST_F(DragBetweenWindows, ADragWithACursorRuleShowsTheRulesCursor) {
  QList<TControl*> asked;
  // This replaces the fixture's handler, so "start" is not logged here. The rule refers to the
  // local `asked`, which is sound because the drag ends before the test returns.
  Source->OnStartDrag = [&](rtl::TObject*) {
    TDragManager::Instance().SetCursorRule([&](TControl* under, gfx::TPoint) {
      asked << under;
      return under == Target ? crMultiDrag : crSizeAll;
    });
  };
  PressAndNudge(First, 12);
  ASSERT_TRUE(Source->Dragging());
  EXPECT_EQ(TDragManager::Instance().DragCursor(), crSizeAll) << "though the source refuses";
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
  MoveOntoTarget(QPoint(30, 40));
  EXPECT_EQ(TDragManager::Instance().DragCursor(), crMultiDrag);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
  EXPECT_TRUE(asked.contains(Target));
  QTest::mouseRelease(Target->Widget(), Qt::LeftButton, {}, QPoint(30, 40));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Without a handler the second drag sets no rule. If the first rule had survived, the cursor
  // over the source would be crSizeAll again instead of crNoDrop.
  Source->OnStartDrag = nullptr;
  PressAndNudge(Second, 12);
  ASSERT_TRUE(Source->Dragging());
  EXPECT_EQ(TDragManager::Instance().DragCursor(), crNoDrop);
  QTest::mouseRelease(Viewport(Source), Qt::LeftButton, {}, NodePoint(Source, Second));
}

// ------------------------------------------------------------ tree view --

class TreeViewNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    Form = std::make_unique<TForm>(uitest::App());
    Form->SetBounds(0, 0, 250, 300);
    Tree = new TTreeView(Form.get());
    Tree->SetParent(Form.get());
    Tree->SetAlign(alClient);
    // Four top-level nodes without children: Nodes[0] to Nodes[3] are "a" to "d", the indexes the
    // tests below use.
    for (const char* s : {"a", "b", "c", "d"})
      Nodes.push_back(Tree->Items()->AddChild(nullptr, QString::fromLatin1(s)));
    Form->Show();
  }
  void Click(TTreeNode* node, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(Viewport(Tree), Qt::LeftButton, mods, NodePoint(Tree, node));
  }
  // Keeps the order of Selections(), which is the order of choosing and not the order in the tree.
  QStringList SelectionTexts() const {
    QStringList out;
    for (int i = 0; i < Tree->SelectionCount(); ++i) out << Tree->Selections(i)->Text();
    return out;
  }

  std::unique_ptr<TForm> Form;
  TTreeView* Tree = nullptr;
  std::vector<TTreeNode*> Nodes;
};

TEST_F(TreeViewNodes, CtrlClicksSelectSeveralNodesInTheOrderChosen) {
  Tree->SetReadOnly(true);
  Tree->SetMultiSelect(true);
  Click(Nodes[2]);
  Click(Nodes[0], Qt::ControlModifier);
  Click(Nodes[3], Qt::ControlModifier);
  EXPECT_EQ(SelectionTexts(), (QStringList{"c", "a", "d"}));
  Click(Nodes[0], Qt::ControlModifier);
  EXPECT_EQ(SelectionTexts(), (QStringList{"c", "d"})) << "a second Ctrl+click takes it out";
  // Selecting in code replaces the old selection: "c" and "d" are gone, and the given order "b",
  // "a" is kept.
  Tree->Select({Nodes[1], Nodes[0]});
  EXPECT_EQ(SelectionTexts(), (QStringList{"b", "a"}));
  EXPECT_EQ(Tree->Selected(), Nodes[0]) << "the last one selected in code is current";
  // Nodes still holds the pointer to the deleted node, so the rest of the test must not use
  // Nodes[1].
  Nodes[1]->Delete();
  EXPECT_EQ(SelectionTexts(), (QStringList{"a"})) << "a deleted node leaves the selection";
  // With multiple selection off, Ctrl+click acts as a plain click: "d" replaces "c".
  Tree->SetMultiSelect(false);
  Click(Nodes[2]);
  Click(Nodes[3], Qt::ControlModifier);
  EXPECT_EQ(SelectionTexts(), (QStringList{"d"}));
}

TEST_F(TreeViewNodes, ChangingMayBeRefused) {
  Tree->SetReadOnly(true);
  QStringList changes;
  // Only "c" is vetoed. The click on it leaves "b" selected and must not reach OnChange, so
  // `changes` holds one entry.
  Tree->OnChanging = [](rtl::TObject*, TTreeNode* node, bool& allow) {
    allow = node->Text() != QLatin1String("c");
  };
  Tree->OnChange = [&](rtl::TObject*, TTreeNode* node) { changes << node->Text(); };
  Click(Nodes[1]);
  Click(Nodes[2]);
  EXPECT_EQ(Tree->Selected(), Nodes[1]);
  EXPECT_EQ(changes, (QStringList{"b"}));
  EXPECT_EQ(SelectionTexts(), (QStringList{"b"}));
}

TEST_F(TreeViewNodes, BoldNodesAndChildrenFilledInOnFirstOpening) {
  Nodes[0]->SetBold(true);
  EXPECT_TRUE(Nodes[0]->Bold());
  EXPECT_TRUE(Nodes[0]->ItemWidget()->font(0).bold());
  EXPECT_FALSE(Nodes[1]->Bold());
  // The node has no child yet; the flag is what lets it be opened, so that OnExpanding gets its
  // chance to add one.
  Nodes[1]->SetHasChildren(true);
  int fills = 0;
  // Runs before the node opens. The check for a count of 0 prevents a second fill: on reopening,
  // Nodes[1] already has its one child. The refusal is decided first, so a refused node would not
  // be filled either.
  Tree->OnExpanding = [&](rtl::TObject*, TTreeNode* node, bool& allow) {
    if (node == Nodes[2]) allow = false;
    if (node->Count() == 0 && allow) {
      ++fills;
      Tree->Items()->AddChild(node, QStringLiteral("member"));
    }
  };
  Nodes[1]->Expand(false);
  EXPECT_EQ(fills, 1);
  ASSERT_EQ(Nodes[1]->Count(), 1);
  EXPECT_TRUE(Nodes[1]->Expanded());
  Nodes[1]->Collapse(false);
  Nodes[1]->Expand(false);
  EXPECT_EQ(fills, 1) << "filled once";
  // With a real child present, the node can stay shut only because of the refusal, not for lack of
  // anything to show.
  Tree->Items()->AddChild(Nodes[2], QStringLiteral("kept shut"));
  Nodes[2]->Expand(false);
  EXPECT_FALSE(Nodes[2]->Expanded()) << "OnExpanding refused";
  // Counted from 0 down the whole tree: "a" is 0, "b" is 1 and its child "member" is 2.
  EXPECT_EQ(Nodes[1]->Item(0)->AbsoluteIndex(), 2);
}

TEST_F(TreeViewNodes, RenamesInPlaceUnlessRefused) {
  struct Case {
    const char* name;
    bool allowEditing;
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"renamed", true, "renamed", "renamed"},
      {"the handler corrects the text", true, "bad name", "corrected"},
      {"editing refused", false, "ignored", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have renamed the node, and the refused case expects to find "a"
    // unchanged.
    Nodes[0]->SetText(QStringLiteral("a"));
    Tree->OnEditing = [&](rtl::TObject*, TTreeNode*, bool& allow) { allow = c.allowEditing; };
    // The text comes by reference, so what the handler writes into it becomes the node's text.
    Tree->OnEdited = [](rtl::TObject*, TTreeNode*, String& s) {
      if (s == QLatin1String("bad name")) s = QStringLiteral("corrected");
    };
    Nodes[0]->EditText();
    QLineEdit* editor = nullptr;
    // Only a visible line edit counts as the open editor. When editing is refused none is found
    // and the typing below is skipped.
    for (QLineEdit* e : TreeWidget(Tree)->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    EXPECT_EQ(editor != nullptr, c.allowEditing);
    EXPECT_EQ(Tree->IsEditing(), c.allowEditing);
    if (editor) {
      editor->setText(QString::fromLatin1(c.typed));
      QTest::keyClick(editor, Qt::Key_Return);
      // The item view commits the edit from its queue.
      QApplication::processEvents();
    }
    EXPECT_EQ(Nodes[0]->Text(), QString::fromLatin1(c.expected));
  }
}

// ------------------------------------------------------------- tool bar --

TEST(WrappingToolBar, GoesOnInNewRowsOrAColumn) {
  uitest::App();
  TForm form(uitest::App());
  form.SetBounds(0, 0, 300, 300);
  auto* bar = new TToolBar(&form);
  bar->SetParent(&form);
  bar->SetAlign(alLeft);
  bar->SetWrapable(true);
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < 5; ++i) {
    auto* b = new TToolButton(&form);
    b->SetParent(bar);
    buttons.push_back(b);
  }
  auto places = [&] {
    QStringList out;
    for (TToolButton* b : buttons) out << QStringLiteral("%1,%2").arg(b->Left()).arg(b->Top());
    return out;
  };
  struct Case {
    const char* name;
    int width;
    bool wrapSecond;
    QStringList places;
  };
  // The expected places step by 23 pixels across and 22 down, from a top of 2. A width of 30 holds
  // one button; 50 holds two (46) but not three (69). At 120 all five (115) would fit in one row,
  // so the break after the second comes from its Wrap mark alone.
  const Case cases[] = {
      {"one button wide: a column", 30, false, {"0,2", "0,24", "0,46", "0,68", "0,90"}},
      {"two buttons wide", 50, false, {"0,2", "23,2", "0,24", "23,24", "0,46"}},
      {"a button marked Wrap ends its row", 120, true, {"0,2", "23,2", "0,24", "23,24", "46,24"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in every case, false included, so no mark stays behind from another case.
    buttons[1]->SetWrap(c.wrapSecond);
    bar->SetWidth(c.width);
    // Lays the buttons out before their places are read.
    bar->Realign();
    EXPECT_EQ(places(), c.places);
  }
}

}  // namespace
