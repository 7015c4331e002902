// The code editor driven as a user drives it: real key and mouse events
// through Qt on an offscreen window, the clipboard, undo, search, markers
// that follow line edits, breakpoints in a settings store, and a picture.
#include "report/designer/codeeditor/syntaxmemo.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;
using rtl::String;

namespace {

// Drives a code editor placed in a visible form and compares its state with what a user would
// expect. Each test gets a fresh form and editor from SetUp; Key, Type and the mouse calls send
// events to the editor's widget, while SetText, Text and LineAt go straight to its line list. A
// test typically sets the text, places the caret, sends events, and then reads back the lines,
// caret, selection or markers. Caret positions are QPoint(column, line), both counted from 1,
// whereas the scroll offset and the bookmark lines count from 0.
struct Memo : ::testing::Test {
  void SetUp() override {
    testsupport::App();
    // A flash time of 0 turns caret blinking off, so the painted state doesn't depend on when it
    // is looked at.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    F.reset(new ui::TForm(nullptr));
    F->SetBounds(40, 40, 520, 300);
    F->SetCaption(QStringLiteral("Code"));
    M = new TrptSyntaxMemo(F.get());
    M->SetName(QStringLiteral("CodeMemo"));
    M->SetParent(F.get());
    M->SetAlign(ui::alClient);
    F->Show();
    M->SetFocus();
    // The clipboard belongs to the whole application, so text copied by an earlier test would
    // otherwise still be there when a test expects it to be empty.
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override { F.reset(); }

  QWidget* W() const { return M->Widget(); }
  // Replacing the lines this way also puts the caret at (1, 1) and drops the selection and the
  // undo snapshots, so a test calls SetPos after it, not before.
  void SetText(const char* text) { M->Lines()->SetText(QString::fromUtf8(text)); }
  // Every line ends in CR LF here, the last one included: a text set as "x" reads back as "x\r\n".
  String Text() const { return M->Lines()->Text(); }
  // Takes a line number as GetPos gives it, from 1, and turns it into the list's index, from 0.
  String LineAt(int y) const { return M->Lines()->Get(y - 1); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(W(), key, mods);
  }
  void Type(const char* text) { QTest::keyClicks(W(), QString::fromUtf8(text)); }
  // The pixel centre of a 1-based cell of the text area.
  QPoint Cell(int x, int y) const {
    // The offset is what has been scrolled away, so it comes off first. Unscrolled, Cell(4, 1)
    // lies three character widths and 2 pixels right of the gutter, half a line down. The 2 pixels
    // keep the point just inside the cell's left edge, so a click there means the caret position
    // before that character.
    return QPoint(M->GutterWidth() + (x - M->Offset().x() - 1) * M->CharWidth() + 2,
                  (y - M->Offset().y() - 1) * M->CharHeight() + M->CharHeight() / 2);
  }

  std::unique_ptr<ui::TForm, ui::TFormDeleter> F;
  // Not freed by the fixture: TearDown resets only the form, and the pointer must not be used
  // after that.
  TrptSyntaxMemo* M = nullptr;
};

TEST_F(Memo, TypingInsertsAtTheCaretAndPadsBeyondTheLine) {
  Type("abc");
  EXPECT_EQ(LineAt(1), QStringLiteral("abc"));
  EXPECT_EQ(M->GetPos(), QPoint(4, 1));
  // The caret moved beyond the text: the line is padded up to it.
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
  // The caret went from column 4 to column 7 without touching the text. Only typing there fills
  // columns 4 to 6 with three blanks, so moving alone never changes a line.
  Type("d");
  EXPECT_EQ(LineAt(1), QStringLiteral("abc   d"));
  EXPECT_TRUE(M->Modified());
  // Ctrl with a letter types nothing; AltGr-less Ctrl+Space neither.
  Key(Qt::Key_B, Qt::ControlModifier);
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(LineAt(1), QStringLiteral("abc   d"));
  // Tab goes to the next stop of two.
  Key(Qt::Key_Home);
  Key(Qt::Key_Right);
  // From column 2 the next stop is column 3, so a single blank goes in, not two.
  Key(Qt::Key_Tab);
  EXPECT_EQ(LineAt(1), QStringLiteral("a bc   d"));
  EXPECT_EQ(M->GetPos(), QPoint(3, 1));
}

TEST_F(Memo, EnterSplitsTheLineAndIndentsLikeTheLineAbove) {
  SetText("  begin x");
  M->SetPos(9, 1);
  // The blank in column 8 would end the first line and is dropped, while the new line gets the two
  // blanks of the line above. That puts "x" and the caret in column 3.
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), QStringLiteral("  begin\r\n  x\r\n"));
  EXPECT_EQ(M->GetPos(), QPoint(3, 2));
  // A modified Enter does nothing.
  Key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(M->Lines()->Count(), 2);
  // Enter at the end of the last line adds an empty (indented) line.
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  EXPECT_EQ(M->Lines()->Count(), 3);
  EXPECT_EQ(LineAt(3), QStringLiteral("  "));
}

TEST_F(Memo, CaretKeysMoveWithinTheText) {
  SetText("alpha beta\r\n  gamma;\r\n");
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QPoint pos;
  };
  // Each step starts where the one before it ended, so the rows can't be reordered. Plain Left
  // stops at column 1, while Ctrl+Left goes on to the end of the line above; Ctrl+Right stops at
  // the line's end first, then goes to the first text column of the next line. Up on the first
  // line and Down on the last leave the caret alone.
  const Step steps[] = {
      {Qt::Key_End, Qt::NoModifier, QPoint(11, 1)},
      {Qt::Key_Left, Qt::ControlModifier, QPoint(7, 1)},
      {Qt::Key_Left, Qt::ControlModifier, QPoint(1, 1)},
      {Qt::Key_Left, Qt::NoModifier, QPoint(1, 1)},
      {Qt::Key_Right, Qt::ControlModifier, QPoint(7, 1)},
      {Qt::Key_Right, Qt::ControlModifier, QPoint(11, 1)},
      {Qt::Key_Right, Qt::ControlModifier, QPoint(3, 2)},
      {Qt::Key_Up, Qt::NoModifier, QPoint(3, 1)},
      {Qt::Key_Up, Qt::NoModifier, QPoint(3, 1)},
      {Qt::Key_End, Qt::ControlModifier, QPoint(9, 2)},
      {Qt::Key_Down, Qt::NoModifier, QPoint(9, 2)},
      {Qt::Key_Home, Qt::NoModifier, QPoint(1, 2)},
      {Qt::Key_Left, Qt::ControlModifier, QPoint(11, 1)},
      {Qt::Key_Home, Qt::ControlModifier, QPoint(1, 1)},
  };
  int i = 0;
  for (const Step& s : steps) {
    Key(s.key, s.mods);
    EXPECT_EQ(M->GetPos(), s.pos) << "step " << i;
    ++i;
  }
  // The caret stops at column 1024.
  M->SetPos(2000, 1);
  // The limit doesn't depend on the line's length: "alpha beta" has 10 characters, yet the caret
  // may stand far to the right of them.
  EXPECT_EQ(M->GetPos(), QPoint(1024, 1));
}

TEST_F(Memo, ShiftAndTheMouseSelect) {
  SetText("one two three\r\nfour\r\n");
  M->SetPos(5, 1);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(M->SelText(), QStringLiteral("two"));
  // The caret keeps column 8 on a line of only four characters. The selected text stops at the end
  // of "four" and isn't padded up to the caret.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(M->SelText(), QStringLiteral("two three\r\nfour"));
  Key(Qt::Key_Left);
  EXPECT_FALSE(M->HasSelection());

  // A press and a drag select from the press to the cell under the mouse.
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, Cell(1, 1));
  QTest::mouseMove(W(), Cell(4, 1));
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, Cell(4, 1));
  // The cell under the mouse marks an exclusive end: going from column 1 to column 4 takes the
  // characters in columns 1 to 3.
  EXPECT_EQ(M->SelText(), QStringLiteral("one"));
  // Shift+click extends from the caret.
  QTest::mouseClick(W(), Qt::LeftButton, Qt::ShiftModifier, Cell(3, 2));
  // The fixed end is still (1, 1), where the drag began, so the old selection grows instead of a
  // new one starting at column 4.
  EXPECT_EQ(M->SelText(), QStringLiteral("one two three\r\nfo"));
  // A click elsewhere removes it; a double click selects a word.
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, Cell(2, 2));
  EXPECT_FALSE(M->HasSelection());
  // "three" fills columns 9 to 13, so column 10 is inside the word and the selection has to reach
  // out to both sides.
  QTest::mouseDClick(W(), Qt::LeftButton, Qt::NoModifier, Cell(10, 1));
  EXPECT_EQ(M->SelText(), QStringLiteral("three"));
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(M->SelText(), QStringLiteral("one two three\r\nfour"));
  EXPECT_EQ(M->GetPos(), QPoint(5, 2));
}

TEST_F(Memo, BackspaceAndDeleteJoinLinesAndOutdent) {
  SetText("begin\r\n    x := 1;\r\n  y\r\nend");
  // Backspace in column 1 joins the line with the one above.
  M->SetPos(1, 4);
  // The caret lands at the seam, after the "y" in column 3, and not at the end of the joined line.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(LineAt(3), QStringLiteral("  yend"));
  EXPECT_EQ(M->GetPos(), QPoint(4, 3));
  // On the first text column it outdents to the line above that lies left.
  M->SetPos(5, 2);
  // All four blanks go with one key press, because "begin" above starts in column 1. In the middle
  // of a text the same key would take one character.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(LineAt(2), QStringLiteral("x := 1;"));
  EXPECT_EQ(M->GetPos(), QPoint(1, 2));
  // Delete at the end of a line pulls the next one up.
  Key(Qt::Key_End);
  // The line pulled up keeps its own indent, which is why two blanks stand between the semicolon
  // and "yend".
  Key(Qt::Key_Delete);
  EXPECT_EQ(LineAt(2), QStringLiteral("x := 1;  yend"));
  Key(Qt::Key_Home);
  Key(Qt::Key_Delete);
  EXPECT_EQ(LineAt(2), QStringLiteral(" := 1;  yend"));
  // Backspace at the very start and Delete at the very end change nothing.
  M->SetPos(1, 1);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Text(), QStringLiteral("begin\r\n := 1;  yend\r\n"));
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Text(), QStringLiteral("begin\r\n := 1;  yend\r\n"));
  // Ctrl+Y deletes the line.
  M->SetPos(3, 1);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral(" := 1;  yend\r\n"));
  // Ctrl+Backspace deletes the word before the caret.
  Key(Qt::Key_End);
  // Only "yend" goes. The two blanks before it stay as trailing blanks, unlike at Enter, which
  // trims the line it splits.
  Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral(" := 1;  \r\n"));
}

TEST_F(Memo, IndentAndOutdentTheSelectedLines) {
  SetText("a\r\n  b\r\nc");
  M->SetPos(1, 1);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);  // ends in column 1 of line 3
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("  a\r\n    b\r\nc\r\n"));
  // The first press takes both lines back by two columns. The second changes neither, even though
  // "b" still has two blanks: with "a" already at the left edge the lines keep their indents
  // relative to each other.
  Key(Qt::Key_U, Qt::ControlModifier);
  Key(Qt::Key_U, Qt::ControlModifier);  // "a" has no blanks left to lose
  EXPECT_EQ(Text(), QStringLiteral("a\r\n  b\r\nc\r\n"));
}

TEST_F(Memo, UndoRestoresSnapshotsOfRunsOfTyping) {
  SetText("x");
  M->SetPos(2, 1);
  Type("abcdefghijkl");  // one run: one step
  // Moving the caret ends the run, so "Z" gets a snapshot of its own. Undo also restores the caret
  // as it stood before the edit: column 13 before the "Z", then column 2 before the run.
  Key(Qt::Key_Left);
  Type("Z");
  EXPECT_EQ(LineAt(1), QStringLiteral("xabcdefghijkZl"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LineAt(1), QStringLiteral("xabcdefghijkl"));
  EXPECT_EQ(M->GetPos(), QPoint(13, 1));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LineAt(1), QStringLiteral("x"));
  EXPECT_EQ(M->GetPos(), QPoint(2, 1));
  Key(Qt::Key_Z, Qt::ControlModifier);  // nothing left
  EXPECT_EQ(LineAt(1), QStringLiteral("x"));

  // 33 separate edits keep only the last 32 snapshots.
  for (int i = 0; i < 33; ++i) {
    // End doesn't move the caret here, but it separates the letters; typed without it they would
    // form one run and a single undo step.
    Key(Qt::Key_End);
    Type("y");
  }
  // Of the 33 snapshots the oldest is gone, so 32 undos take back 32 letters and leave the first
  // "y". The other eight presses find nothing to undo.
  for (int i = 0; i < 40; ++i) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LineAt(1), QStringLiteral("xy"));
}

TEST_F(Memo, ClipboardCopiesCutsAndPastes) {
  SetText("alpha beta");
  Key(Qt::Key_C, Qt::ControlModifier);  // nothing selected: nothing copied
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
  M->SetPos(1, 1);
  for (int i = 0; i < 6; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha "));
  EXPECT_EQ(LineAt(1), QStringLiteral("beta"));
  Key(Qt::Key_End);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(LineAt(1), QStringLiteral("betaalpha "));
  // Line breaks of any kind paste as lines.
  QGuiApplication::clipboard()->setText(QStringLiteral("1\n2\r3"));
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  // LF and CR alone both split the pasted text, and the line list writes them back as CR LF. The
  // first piece continues the caret's line, and the caret ends after the last piece.
  EXPECT_EQ(Text(), QStringLiteral("betaalpha 1\r\n2\r\n3\r\n"));
  EXPECT_EQ(M->GetPos(), QPoint(2, 3));
  M->SelectAll();
  Key(Qt::Key_Insert, Qt::ControlModifier);
  // The selected text has breaks only between lines, so unlike Text() it doesn't end in CR LF.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("betaalpha 1\r\n2\r\n3"));
}

TEST_F(Memo, FindSelectsEachMatchAndReplacingGoesThroughTheSelection) {
  SetText("abab");
  // Find takes this variable by reference and moves it on, so repeating the same call gives the
  // next match. Setting it by hand starts a search afresh, as the second half does.
  int from = 1;
  ASSERT_TRUE(M->Find(QStringLiteral("ab"), true, from));
  EXPECT_EQ(M->SelStart(), QPoint(1, 1));
  EXPECT_EQ(M->SelEnd(), QPoint(3, 1));
  ASSERT_TRUE(M->Find(QStringLiteral("ab"), true, from));
  EXPECT_EQ(M->SelStart(), QPoint(3, 1));
  EXPECT_EQ(M->SelEnd(), QPoint(5, 1));
  // The search doesn't wrap: with both matches passed it reports false instead of returning to
  // column 1.
  EXPECT_FALSE(M->Find(QStringLiteral("ab"), true, from));

  SetText("Begin\r\n  x := BEGIN;\r\nend");
  from = 0;
  EXPECT_FALSE(M->Find(QStringLiteral("begin"), true, from));
  ASSERT_TRUE(M->Find(QStringLiteral("begin"), false, from));
  ASSERT_TRUE(M->Find(QStringLiteral("begin"), false, from));
  EXPECT_EQ(M->SelStart(), QPoint(8, 2));
  EXPECT_EQ(M->GetPos(), QPoint(8, 2));
  // Find left the match selected, so writing the selection replaces exactly "BEGIN" in columns 8
  // to 12.
  M->SetSelText(QStringLiteral("start"));
  EXPECT_EQ(LineAt(2), QStringLiteral("  x := start;"));
  EXPECT_FALSE(M->Find(QStringLiteral("begin"), false, from));
}

TEST_F(Memo, AnInputMethodComposesInPlaceAndCommitsItsResult) {
  SetText("ab");
  M->SetPos(2, 1);
  // Sends one composition step. The cursor counts within the composed text, and a null commit
  // string means that the composition goes on. sendEvent returns after the event was handled, so
  // the line can be checked at once.
  auto compose = [&](const QString& preedit, int cursor, const QString& commit) {
    QInputMethodEvent e(preedit,
                        {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1)});
    if (!commit.isNull()) e.setCommitString(commit);
    QCoreApplication::sendEvent(W(), &e);
  };
  compose(QStringLiteral("k"), 1, QString());
  EXPECT_EQ(LineAt(1), QStringLiteral("akb"));
  // The composed text stands in the line itself, and each step replaces the one before: "k"
  // becomes "ka", not "kka". It starts in column 2, so cursor 1 puts the caret in column 3.
  compose(QStringLiteral("ka"), 1, QString());
  EXPECT_EQ(LineAt(1), QStringLiteral("akab"));
  EXPECT_EQ(M->GetPos(), QPoint(3, 1));
  // The commit takes the two composed letters out before its one character goes in, which leaves
  // the caret in column 3.
  compose(QString(), 0, QStringLiteral("\u304B"));
  EXPECT_EQ(LineAt(1), QStringLiteral("a\u304Bb"));
  EXPECT_EQ(M->GetPos(), QPoint(3, 1));
  // A result without a composition is typed as it comes.
  compose(QString(), 0, QStringLiteral("\u3044"));
  EXPECT_EQ(LineAt(1), QStringLiteral("a\u304B\u3044b"));
}

TEST_F(Memo, SettingTheLinesFromOutsideResetsTheEditor) {
  Type("abc");
  Key(Qt::Key_Left, Qt::ShiftModifier);
  SetText("new\r\ntext");
  EXPECT_EQ(M->GetPos(), QPoint(1, 1));
  EXPECT_FALSE(M->HasSelection());
  Key(Qt::Key_Z, Qt::ControlModifier);  // no snapshots survive
  EXPECT_EQ(Text(), QStringLiteral("new\r\ntext\r\n"));
  M->Lines()->Clear();
  // The editor keeps one empty line even when cleared, so the caret has a line to stand on.
  EXPECT_EQ(M->Lines()->Count(), 1);
}

TEST_F(Memo, BreakpointsAndBookmarksFollowLineEdits) {
  SetText("a\r\nb\r\n\r\nc\r\nd");
  M->AddBreakPoint(3, String(), String());  // blank line: refused
  EXPECT_FALSE(M->IsBreakPoint(3));
  M->AddBreakPoint(5, QStringLiteral("x > 1"), String());  // the last line takes one
  M->ToggleBreakPoint(2, String());
  EXPECT_TRUE(M->IsBreakPoint(2));
  EXPECT_EQ(M->GetBreakPointCondition(5), QStringLiteral("x > 1"));
  // The second argument is the bookmark's number. IsBookmark takes the same 0-based line and
  // returns that number, or -1 for a line without a bookmark.
  M->AddBookmark(3, 4);  // 0-based: line 4

  // A line inserted above moves them down; the line it was typed on keeps its own.
  M->SetPos(2, 2);
  // The caret stands after "b", so the new line comes below it: breakpoint 2 stays, breakpoint 5
  // moves to 6, and the bookmark goes from index 3 to 4.
  Key(Qt::Key_Return);
  EXPECT_TRUE(M->IsBreakPoint(2));
  EXPECT_TRUE(M->IsBreakPoint(6));
  EXPECT_EQ(M->IsBookmark(4), 4);
  // Enter in column 1 takes the line's markers down with it.
  M->SetPos(1, 2);
  // Here the empty line comes above "b", so every marker moves: the breakpoints to 3 and 7, the
  // bookmark to index 5. The deletion that follows brings them to 2, 6 and 4.
  Key(Qt::Key_Return);
  EXPECT_FALSE(M->IsBreakPoint(2));
  EXPECT_TRUE(M->IsBreakPoint(3));
  EXPECT_TRUE(M->IsBreakPoint(7));
  // Deleting a line moves those below up.
  M->SetPos(1, 1);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(M->IsBreakPoint(2));
  EXPECT_TRUE(M->IsBreakPoint(6));
  EXPECT_EQ(M->IsBookmark(4), 4);
  EXPECT_EQ(M->GetBreakPointCondition(6), QStringLiteral("x > 1"));

  // Bookmarks by keys: Ctrl+Shift+digit sets, Ctrl+digit goes there.
  M->SetPos(1, 1);
  Key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(M->IsBookmark(0), 3);
  Key(Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);  // the line holds another
  EXPECT_EQ(M->IsBookmark(0), 3);
  Key(Qt::Key_4, Qt::ControlModifier);
  EXPECT_EQ(M->GetPos(), QPoint(1, 5));
  Key(Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(M->GetPos(), QPoint(1, 1));
  Key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);  // the same one: removed
  EXPECT_EQ(M->IsBookmark(0), -1);
  // No bookmark has this number, so the caret stays where it is.
  M->GotoBookmark(12);
  EXPECT_EQ(M->GetPos(), QPoint(1, 1));
  // Only the two Enters and the deleted first line show in the text; the digits pressed with Ctrl
  // typed nothing.
  EXPECT_EQ(Text(), QStringLiteral("\r\nb\r\n\r\n\r\nc\r\nd\r\n"));
}

TEST_F(Memo, AGutterClickTogglesTheCaretLinesBreakpoint) {
  SetText("a\r\nb");
  const QPoint gutter(5, M->CharHeight() + 3);
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, gutter);
  EXPECT_EQ(M->GetPos().y(), 2);
  EXPECT_TRUE(M->IsBreakPoint(2));
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, gutter);
  EXPECT_FALSE(M->IsBreakPoint(2));
}

TEST_F(Memo, BreakpointsKeepInAnIniFileAndTheRegistry) {
  QTemporaryDir dir;
  // Sends registry access to a file in the temporary directory, which the test later reads as
  // plain text. The variable is unset at the end, because the directory goes away with the test.
  qputenv("KORVI_REGISTRY", dir.filePath(QStringLiteral("registry")).toUtf8());
  SetText("a\r\nb\r\nc\r\nd");
  M->AddBreakPoint(1, QStringLiteral("i = 2"), String());
  M->AddBreakPoint(3, String(), String());
  M->AddBreakPoint(4, String(), String());
  static_cast<TrptBreakPoint*>(M->BreakPoints().Objects(1))->SetEnabled(false);
  // The same calls serve both kinds of store: a file path names an ini file, and a name starting
  // with a backslash names a registry key.
  for (const String& store :
       {dir.filePath(QStringLiteral("bp.ini")), QStringLiteral("\\Software\\Test\\Code")}) {
    M->SavePBToIni(store, QStringLiteral("Report1"));
    M->SavePBToIni(store, QStringLiteral("Report2"));  // another report's set
    // Emptying the editor first makes sure that the three breakpoints counted below came from the
    // store.
    M->ClearBreakPoints();
    M->LoadPBFromIni(store, QStringLiteral("Report1"));
    ASSERT_EQ(M->BreakPoints().Count(), 3) << store.toStdString();
    EXPECT_EQ(M->GetBreakPointCondition(1), QStringLiteral("i = 2"));
    EXPECT_TRUE(M->IsActiveBreakPoint(1));
    EXPECT_FALSE(M->IsActiveBreakPoint(3));
    EXPECT_TRUE(M->IsActiveBreakPoint(4));
  }
  rtl::TStringList keys;
  QFile file(dir.filePath(QStringLiteral("registry")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString registry = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(registry.contains(QStringLiteral("\\Software\\Test\\Code\\Report1\\BP2]")));
  // Saving fewer breakpoints leaves none of the earlier ones behind.
  M->DeleteBreakPoint(3);
  M->SavePBToIni(dir.filePath(QStringLiteral("bp.ini")), QStringLiteral("Report1"));
  M->LoadPBFromIni(dir.filePath(QStringLiteral("bp.ini")), QStringLiteral("Report1"));
  EXPECT_EQ(M->BreakPoints().Count(), 2);
  qunsetenv("KORVI_REGISTRY");
}

TEST_F(Memo, PageKeysAndTheWheelScrollTheView) {
  rtl::TStringList lines;
  for (int i = 1; i <= 100; ++i) lines.Add(QStringLiteral("line %1").arg(i));
  M->SetLines(&lines);
  const int visible = M->WindowSize().y();
  ASSERT_GT(visible, 3);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(M->Offset().y(), visible - 1);
  EXPECT_EQ(M->GetPos().y(), visible);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(M->Offset().y(), 0);
  EXPECT_EQ(M->GetPos().y(), 1);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(M->GetPos().y(), 100);
  EXPECT_GE(M->Offset().y() + visible, 100);
  // An angle of 120 is one notch of an ordinary wheel, and a positive value turns it away from the
  // user. One notch scrolls the view by one line.
  QWheelEvent up(QPointF(50, 50), W()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  const int before = M->Offset().y();
  QCoreApplication::sendEvent(W(), &up);
  EXPECT_EQ(M->Offset().y(), before - 1);
}

TEST_F(Memo, TellsTheDesktopItsRoleTextCaretAndSelection) {
  SetText("begin\r\n  x := 1;\r\nend.");
  M->SetPos(3, 2);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(W());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("CodeMemo"));
  // Accessibility clients see single line feeds and none after the last line, so a line break
  // counts as one character in every offset below.
  EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("begin\n  x := 1;\nend."));
  EXPECT_TRUE(a->state().editable);
  QAccessibleTextInterface* t = a->textInterface();
  ASSERT_NE(t, nullptr);
  // "begin" and its break make 6 characters, and the two blanks and "x" make 3 more, which puts
  // the caret at offset 9.
  EXPECT_EQ(t->cursorPosition(), 9);
  int start = 0, end = 0;
  t->selection(0, &start, &end);
  EXPECT_EQ(t->text(start, end), QStringLiteral("x"));
  // A reader that moves the caret or selects moves the editor's.
  t->setSelection(0, 0, 5);
  EXPECT_EQ(M->SelText(), QStringLiteral("begin"));
  t->setCursorPosition(t->characterCount());
  EXPECT_EQ(M->GetPos(), QPoint(5, 3));
}

TEST_F(Memo, AttributeFontsKeepTheControlsNameAndSize) {
  gfx::TFont font;
  font.SetName(QStringLiteral("Arial"));
  font.SetSize(20);
  font.SetColor(gfx::clRed);
  // Only the colour is taken over from this font; name and size stay those of the control. The
  // control's own font works the other way: its new size reaches the attribute fonts, while the
  // keywords stay bold.
  M->SetCommentAttr(&font);
  EXPECT_EQ(M->CommentAttr()->Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(M->CommentAttr()->Size(), 10);
  EXPECT_EQ(M->CommentAttr()->Color(), gfx::clRed);
  M->Font()->SetSize(12);
  EXPECT_EQ(M->KeywordAttr()->Size(), 12);
  EXPECT_TRUE(M->KeywordAttr()->Style().Contains(gfx::fsBold));
}

TEST_F(Memo, PaintsColoursMarkersAndTheMessageBar) {
  M->SetSyntax(QStringLiteral("PascalScript"));
  rtl::TStringList lines;
  // The literals are wrapped for width, so only the \n marks count as line ends. The lines used
  // below are 5 for the procedure, 7 and 8 for the two statements, and 12 for "Total := 0;".
  lines.SetText(QStringLiteral(
      "// totals of the report\nvar\n  Total: Integer;\n\nprocedure Band1OnBeforePrint(Sender: "
      "TrptComponent);\nbegin\n  Total := Total + 12; { add }\n  Memo1.Text := 'Sum ' + "
      "IntToStr(Total);\nend;\n\nbegin\n  Total := 0;\nend."));
  M->SetLines(&lines);
  M->AddBreakPoint(7, String(), String());
  M->AddBreakPoint(8, String(), String());
  static_cast<TrptBreakPoint*>(M->BreakPoints().Objects(1))->SetEnabled(false);
  M->AddBookmark(4, 1);
  M->SetRunLine(12, true);
  M->SetActiveLine(12);
  M->SetPos(3, 5);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  M->ShowMessage(QStringLiteral("Parameters: (i: Integer)"));
  QDir().mkpath(QStringLiteral("pictures"));
  const QImage picture = W()->grab().toImage();
  EXPECT_TRUE(picture.save(QStringLiteral("pictures/report_code_editor.png")));

  // The comment and the string are navy, the number green, a keyword
  // black: the darkest pixel of a character cell tells its colour.
  auto darkest = [&](int x, int y) {
    const QPoint a = Cell(x, y);
    QColor best = Qt::white;
    // Cell gives a point 2 pixels from the cell's left edge at half its height, so these ranges
    // cover the whole cell. Smoothed glyph edges are lighter than the ink, hence the search for
    // the darkest pixel.
    for (int dy = -M->CharHeight() / 2; dy < M->CharHeight() / 2; ++dy)
      for (int dx = -2; dx < M->CharWidth() - 2; ++dx) {
        const QColor c = picture.pixelColor(a.x() + dx, a.y() + dy);
        if (c.lightness() < best.lightness()) best = c;
      }
    return best;
  };
  auto navy = [](QColor c) { return c.blue() > 0x60 && c.red() < 0x40 && c.green() < 0x40; };
  auto green = [](QColor c) { return c.green() > 0x60 && c.red() < 0x40 && c.blue() < 0x40; };
  auto black = [](QColor c) { return c.lightness() < 0x30; };
  EXPECT_TRUE(navy(darkest(4, 1)));    // comment
  // Two blanks, "Total", ":=", "Total" and "+" with their spaces fill columns 1 to 19, so column
  // 20 holds the "1" of 12.
  EXPECT_TRUE(green(darkest(20, 7)));  // 12
  EXPECT_TRUE(navy(darkest(18, 8)));   // 'Sum '
  EXPECT_TRUE(black(darkest(1, 2)));   // var
  EXPECT_TRUE(M->HorzBar()->isVisible());
  EXPECT_EQ(picture.pixelColor(7, M->CharHeight() * 6 + 9), QColor(0xFF, 0, 0));  // breakpoint
  EXPECT_EQ(picture.pixelColor(7, M->CharHeight() * 7 + 9), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(picture.pixelColor(13, M->CharHeight() * 4 + 14), QColor(0, 0x80, 0));  // bookmark
}

}  // namespace
