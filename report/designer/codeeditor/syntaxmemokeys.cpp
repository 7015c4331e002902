// The code editor's keyboard, mouse, focus and input-method handling.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/rtl/strutils.h"
#include "platform/ui/caret.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/keys.h"
#include "platform/ui/keystate.h"
#include "report/designer/codeeditor/memotext.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/codeeditor/syntaxmemoinput.h"

namespace rpt {

namespace {

bool Down(int vk) { return ui::GetKeyState(vk) < 0; }

// Ctrl counts while either Ctrl key is down and the right Alt key is not,
// so that AltGr characters are typed.
bool CtrlHeld() { return (Down(ui::VK_LCONTROL) || Down(ui::VK_RCONTROL)) && !Down(ui::VK_RMENU); }

String BlankRun(int n) { return String(std::max(n, 0), u' '); }

// The first column that holds no blank; 0 for a blank line.
int FirstNonBlank(const String& line) {
  // The trailing blanks are cut off first, so a line of blanks has nothing to scan and ends at the
  // 0 below. "  ab" gives 3, since columns count from 1.
  const int n = rptTrimmedLength(line);
  for (int i = 0; i < n; ++i)
    if (line.at(i) != u' ') return i + 1;
  return 0;
}

// The characters a key types as the desktop's character messages have
// them: with Ctrl (not AltGr), letters and "[", "\", "]" give their control
// codes, other ASCII characters none, the blank stays a blank.
String TypedText(const QKeyEvent* ke) {
  const String text = ke->text();
  const bool ctrl = ke->modifiers().testFlag(Qt::ControlModifier) &&
                    !ke->modifiers().testFlag(Qt::GroupSwitchModifier);
  if (!ctrl) return text;
  String typed;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // Masking with 0x1F gives both cases of a letter the same code: "c" (0x63) and "C" (0x43)
    // become 3. KeyChar drops such codes, so a shortcut like Ctrl+C leaves no character in the
    // text.
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'[' || u == u'\\' ||
        u == u']')
      typed += QChar(char16_t(u & 0x1F));
    else if (u == u' ' || u > 127 || u < 32)
      typed += c;
  }
  return typed;
}

}  // namespace

// ------------------------------------------------------------ Qt's input --

TrptSyntaxMemoInput::TrptSyntaxMemoInput(TrptSyntaxMemo* memo) : FMemo(memo) {
  ui::TrackKeyStates();
  if (QWidget* w = memo->Widget()) {
    w->setAttribute(Qt::WA_InputMethodEnabled);
    // An event filter sees an event before the widget does. The text of a key press is therefore
    // already in FPending when WndProc handles the key's own message and asks for it.
    w->installEventFilter(this);
  }
}

TrptSyntaxMemoInput::~TrptSyntaxMemoInput() = default;

rtl::String TrptSyntaxMemoInput::TakePendingText() {
  rtl::String text = FPending;
  FPending.clear();
  return text;
}

bool TrptSyntaxMemoInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FMemo->Widget()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      // The press goes on to the widget after its text is noted. The new text overwrites what an
      // earlier press left untaken, so old characters can't be typed by a later key.
      FPending = TypedText(static_cast<QKeyEvent*>(event));
      return false;
    case QEvent::InputMethod:
      return InputMethod(event);
    default:
      return false;
  }
}

// The composed text lives in the memo itself between FCompSelStart and FCompSelEnd, and each event
// replaces that range. Starting at (5, 2), a preedit "ka" makes the range end at (7, 2), a
// following "kan" replaces it and moves the end to (8, 2), and the commit replaces those three
// characters with the result.
bool TrptSyntaxMemoInput::InputMethod(QEvent* event) {
  auto* ie = static_cast<QInputMethodEvent*>(event);
  TrptSyntaxMemo& m = *FMemo;
  const String preedit = ie->preeditString();
  if (!m.FComposing && !preedit.isEmpty()) {
    // The composition starts at the caret.
    m.FCompSelStart = m.FCompSelEnd = m.FPos;
    m.FComposing = true;
  }
  // A commit without a composition takes the same way as typed keys, so KeyChar filters its
  // control characters and resets FMoved. An event with neither text changes nothing but is still
  // consumed.
  if (!m.FComposing) {
    for (QChar c : ie->commitString()) m.KeyChar(c);
    return true;
  }
  // Without a Cursor attribute the caret goes behind the composed text. The attribute's start
  // counts from the beginning of the preedit, hence it is added to the start column below.
  int cursor = int(preedit.size());
  for (const QInputMethodEvent::Attribute& a : ie->attributes())
    if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
  // The composed text so far replaces the composition range; the result
  // replaces it in the end.
  const String text = ie->commitString().isEmpty() ? preedit : ie->commitString();
  m.FSelStart = m.FCompSelStart;
  m.FSelEnd = m.FCompSelEnd;
  // Cells count from 1, so (0, 0) can't be a real position and marks that nothing is selected. The
  // first event of a composition has an empty range and inserts at the caret.
  if (m.FSelStart == m.FSelEnd) m.FSelStart = QPoint(0, 0);
  m.SetSelText(text);
  m.FCompSelEnd = QPoint(m.FCompSelStart.x() + int(text.size()), m.FCompSelStart.y());
  // An empty preedit without a commit is a cancelled composition: the empty text has just removed
  // the composed characters, and what is left is to end the state.
  if (!ie->commitString().isEmpty() || preedit.isEmpty()) {
    m.FComposing = false;
  } else {
    m.SetPos(m.FCompSelStart.x() + cursor, m.FCompSelStart.y());
  }
  m.Invalidate();
  return true;
}

// ------------------------------------------------------------- messages --

void TrptSyntaxMemo::WndProc(ui::TMessage& message) {
  // Drags: the host's OnDragOver decides (no handler, no drop).
  if (ui::AnswerDragMessage(
          message,
          [this](rtl::TObject* source, int x, int y, ui::TDragState, bool& accept) {
            accept = bool(OnDragOver);
            if (OnDragOver) OnDragOver(this, source, x, y, accept);
          },
          [this](rtl::TObject* source, int x, int y) { OnDragDrop(this, source, x, y); }))
    return;
  switch (message.Msg) {
    case ui::WM_KEYDOWN: {
      const bool consumed = KeyDown(rtl::Word(message.WParam));
      // The characters the key types follow its own message.
      const String typed = IsEventMessage(message) ? FInput->TakePendingText() : String();
      // Consumed keys are kept from the base class, but their characters are still sent. KeyChar
      // drops codes such as 9 and 13, so Tab and Enter, already carried out by KeyDown, do not
      // insert a second time.
      if (!consumed) TrptScrollWin::WndProc(message);
      for (QChar c : typed) Perform(ui::WM_CHAR, c.unicode());
      return;
    }
    case ui::WM_CHAR:
      KeyChar(QChar(char16_t(message.WParam)));
      return;
    case ui::WM_SETFOCUS:
      // The caret has to exist before it can be placed, and it is placed before it is shown, so
      // that it does not appear at a stale position.
      ui::CreateCaret(this, 2, FCharHeight);
      PlaceCaret();
      ui::ShowCaret(this);
      TrptScrollWin::WndProc(message);
      return;
    case ui::WM_KILLFOCUS:
      // The caret stays while the completion list has the focus.
      if (ui::CaretOwner() == this && !FCompletionForm) {
        ui::HideCaret(this);
        ui::DestroyCaret();
      }
      TrptScrollWin::WndProc(message);
      return;
    case ui::WM_LBUTTONDBLCLK: {
      // The flag makes MouseDown return early and MouseMove ignore drags until MouseUp clears it;
      // otherwise the press would drop the word selected here. SetPos comes first because the word
      // is looked up at FPos.
      FDoubleClicked = true;
      const QPoint cell = CellAt(ui::XOfLParam(message.LParam), ui::YOfLParam(message.LParam));
      SetPos(cell.x(), cell.y());
      SelectWordAt(FPos);
      TrptScrollWin::WndProc(message);
      return;
    }
    default:
      TrptScrollWin::WndProc(message);
  }
}

bool TrptSyntaxMemo::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // Only the sign of the delta counts: 120 and 15 both scroll up by one SmallChange. An event
    // without vertical movement scrolls nothing and is still taken as handled.
    if (delta != 0) SetVertPosition(VertPosition() + (delta > 0 ? -SmallChange() : SmallChange()));
    return true;
  }
  if (event->type() == QEvent::InputMethodQuery) {
    auto* q = static_cast<QInputMethodQueryEvent*>(event);
    gfx::TPoint caret;
    // Without a caret to ask, the input method gets the top left corner of the text area, just
    // right of the gutter, as the place for its window.
    if (!ui::GetCaretPos(caret)) caret = gfx::TPoint{FGutterWidth, 0};
    if (q->queries() & Qt::ImEnabled) q->setValue(Qt::ImEnabled, true);
    if (q->queries() & Qt::ImCursorRectangle)
      q->setValue(Qt::ImCursorRectangle, QRect(caret.X, caret.Y, 2, FCharHeight));
    q->accept();
    return true;
  }
  return TrptScrollWin::HandleEvent(event);
}

// ------------------------------------------------------------------ keys --

void TrptSyntaxMemo::KeyChar(QChar c) {
  const char16_t code = c.unicode();
  const bool ctrl = CtrlHeld();
  // Accepted are the blank without Ctrl, and codes from 33 up except 127 with Ctrl. Ctrl+Space
  // thus opens the completion list in KeyDown without leaving a blank in the text.
  const bool typed = (code == u' ' && !ctrl) || (code >= 33 && !(code == 127 && ctrl));
  if (!typed) return;
  SetSelText(String(c));
  // The edit methods call AddUndo when FMoved is set. Clearing it here lets an Enter or a
  // single-character Backspace right after typing go without an undo point of its own.
  FMoved = false;
}

// Returns true when the key is done with, false when the base class should see it too. An action
// may run and still return false, as Ctrl+A and Ctrl+Y do.
bool TrptSyntaxMemo::KeyDown(rtl::Word key) {
  TOwnChange own(this);
  const bool ctrl = CtrlHeld();
  const bool shift = Down(ui::VK_SHIFT);
  // AltGr reaches the program as left Ctrl with right Alt on Windows. Leaving the right Alt key
  // out here and in CtrlHeld makes both flags false, so AltGr with V types its character instead
  // of pasting.
  const bool alt = Down(ui::VK_MENU) && !Down(ui::VK_RMENU);
  const bool ctrlOnly = ctrl && !shift && !alt;
  const bool ctrlShift = ctrl && shift && !alt;
  // Holds where the caret stood before the key moves it, and must be set before any SetPos. The
  // mouse methods do the same ahead of ExtendSelection.
  FTempPos = FPos;
  bool navigation = false;
  bool moved = false;
  bool consumed = true;
  switch (key) {
    case ui::VK_BACK:
      if (!FMessage.isEmpty()) ShowMessage(String());
      if (ctrl) {
        SelectWordAt(FPos);
        if (HasSelection()) SetSelText(String());
      } else {
        DoBackspace();
      }
      moved = true;
      break;
    case ui::VK_TAB:
      DoTab();
      moved = true;
      break;
    case ui::VK_RETURN:
      // Enter with a modifier splits no line, yet it counts as consumed and ends the current undo
      // run through FMoved.
      if (!ctrl && !shift && !alt) DoEnter();
      moved = true;
      break;
    case ui::VK_PRIOR:
      PageUp();
      navigation = true;
      break;
    case ui::VK_NEXT:
      PageDown();
      navigation = true;
      break;
    case ui::VK_HOME:
      if (ctrl)
        SetPos(1, 1);
      else
        SetPos(1, FPos.y());
      navigation = true;
      break;
    case ui::VK_END:
      if (ctrl)
        SetPos(LineLength(FLines.Count()) + 1, FLines.Count());
      else
        SetPos(LineLength(FPos.y()) + 1, FPos.y());
      navigation = true;
      break;
    case ui::VK_LEFT:
      if (ctrl) {
        const QPoint p = WordLeftOf(FPos);
        SetPos(p.x(), p.y());
      } else if (FPos.x() > 1) {
        // At column 1 the key stops rather than going to the end of the line above.
        SetPos(FPos.x() - 1, FPos.y());
      }
      navigation = true;
      break;
    case ui::VK_RIGHT:
      if (ctrl) {
        const QPoint p = WordRightOf(FPos);
        SetPos(p.x(), p.y());
      } else {
        SetPos(FPos.x() + 1, FPos.y());
      }
      navigation = true;
      break;
    case ui::VK_UP:
      SetPos(FPos.x(), FPos.y() - 1);
      navigation = true;
      break;
    case ui::VK_DOWN:
      SetPos(FPos.x(), FPos.y() + 1);
      navigation = true;
      break;
    case ui::VK_INSERT:
      if (ctrl)
        CopyToClipboard();
      else if (shift)
        PasteFromClipboard();
      moved = true;
      break;
    case ui::VK_DELETE:
      if (!FMessage.isEmpty()) ShowMessage(String());
      if (ctrl) {
        // The word that holds the character after the caret; nothing when
        // it lies wholly before the caret.
        const QPoint caret = FPos;
        // The lookup one column to the right may select a word that ends at the caret. Comparing
        // the later end of the selection with the caret tells the cases apart; when nothing lies
        // beyond the caret, the trial selection is dropped and the caret put back.
        SelectWordAt(QPoint(caret.x() + 1, caret.y()));
        if (HasSelection() && rptPosWeight(rptLaterPos(FSelStart, FSelEnd)) > rptPosWeight(caret)) {
          if (shift)
            CutToClipboard();
          else
            SetSelText(String());
        } else {
          RemoveSelection();
          SetPos(caret.x(), caret.y());
        }
      } else if (shift) {
        CutToClipboard();
      } else {
        DoDelete();
      }
      moved = true;
      break;
    case 'A':
      if (ctrlOnly) SelectAll();
      consumed = false;
      break;
    case 'Y':
      if (ctrlOnly) DoDeleteLine();
      consumed = false;
      break;
    case ui::VK_SPACE:
      consumed = ctrlOnly;
      if (ctrlOnly && OnCodeCompletion.Assigned()) ShowCompletion();
      break;
    case 'C':
    case 'V':
    case 'X':
      // Without plain Ctrl these are ordinary letters: they stay unconsumed and enter the text
      // through their character message.
      consumed = ctrlOnly;
      if (!ctrlOnly) break;
      if (key == 'C')
        CopyToClipboard();
      else if (key == 'V')
        PasteFromClipboard();
      else
        CutToClipboard();
      break;
    case 'I':
    case 'U':
      consumed = ctrlOnly;
      if (ctrlOnly && HasSelection()) IndentBlock(key == 'I');
      break;
    case 'Z':
      consumed = ctrlOnly;
      if (ctrlOnly) Undo();
      break;
    default:
      consumed = false;
      // The key codes of the digits equal their characters, so '3' - '0' gives bookmark 3. Ctrl
      // jumps to it and Ctrl+Shift toggles it; both leave the key unconsumed.
      if (key >= '0' && key <= '9') {
        if (ctrlOnly)
          GotoBookmark(key - '0');
        else if (ctrlShift)
          ToggleBookmarkOnCaretLine(key - '0');
      }
      break;
  }
  // The caret has already moved, so the selection is brought up to date last: Shift extends it,
  // any other move drops it. FMoved makes the next edit start a new undo point.
  if (navigation) {
    FMoved = true;
    if (shift)
      ExtendSelection();
    else
      RemoveSelection();
  }
  if (moved) FMoved = true;
  return consumed;
}

void TrptSyntaxMemo::ToggleBookmarkOnCaretLine(int number) {
  const int line = FPos.y() - 1;
  // A negative result means the line has no bookmark. A line that holds a different number keeps
  // it: with 2 on the line, Ctrl+Shift+5 does nothing. Bookmarks count lines from 0, the caret
  // from 1.
  const int current = IsBookmark(line);
  if (current < 0)
    AddBookmark(line, number);
  else if (current == number)
    DeleteBookmark(number);
}

// Fills up to the next tab stop. With stops of 4, column 6 gets 3 blanks and column 5 gets 4; both
// end at column 9. A selection is replaced by the blanks.
void TrptSyntaxMemo::DoTab() { SetSelText(BlankRun(FTabStops - (FPos.x() - 1) % FTabStops)); }

void TrptSyntaxMemo::DoEnter() {
  TOwnChange own(this);
  if (FMoved) AddUndo();
  const int y = FPos.y();
  const String line = Line(y);
  const int firstNonBlank = FirstNonBlank(line);
  // The new line takes the indentation of the old one, or the caret's column when the old line is
  // blank. "  abcd" split at column 5 leaves "  ab" and "cd", and indent 3 then puts two blanks
  // before "cd".
  const int indent = firstNonBlank > 0 ? firstNonBlank : FPos.x();
  const String head = line.left(FPos.x() - 1);
  const String rest = line.mid(FPos.x() - 1, rptMaxLineLength);
  FLines.Put(y - 1, head.left(rptTrimmedLength(head)));
  FLines.Insert(y, rest);
  // At column 1 the whole text moves down, so the markers of this line go with it; otherwise they
  // stay with the head. This reads FPos and so has to come before SetPos.
  ShiftMarkers(FPos.x() == 1 ? y : y + 1, 1);
  // Drops the selection, so that SetSelText below inserts the indentation instead of replacing
  // text.
  FSelStart = QPoint(0, 0);
  SetPos(1, y + 1);
  DropColors(y);
  if (indent > 1)
    SetSelText(BlankRun(indent - 1));
  else
    Changed();
}

void TrptSyntaxMemo::DoBackspace() {
  if (HasSelection()) {
    SetSelText(String());
    return;
  }
  const int x = FPos.x(), y = FPos.y();
  if (x == 1 && y == 1) return;
  const String line = Line(y);
  const int firstNonBlank = FirstNonBlank(line);
  // With only blanks before the caret, Backspace removes a whole indentation step. At column 7,
  // with lines above starting at 9 and then 3, the target is 3 and four blanks go. Blank lines
  // above give 0 and are passed over.
  if (x > 1 && (firstNonBlank == 0 || x == firstNonBlank)) {
    // Outdent to the indentation of the nearest line above that lies left
    // of the caret; with none, one column.
    int target = x - 1;
    for (int i = y - 1; i >= 1; --i) {
      const int col = FirstNonBlank(Line(i));
      if (col > 0 && col < x) {
        target = col;
        break;
      }
    }
    FSelStart = QPoint(target, y);
    FSelEnd = FPos;
    SetSelText(String());
    return;
  }
  TOwnChange own(this);
  if (x > 1) {
    if (FMoved) AddUndo();
    // The caret may stand beyond the end of the text, where there is nothing to remove and it just
    // moves left. With three characters, column 4 removes the last one and column 5 removes none.
    if (x - 1 <= line.size()) FLines.Put(y - 1, String(line).remove(x - 2, 1));
    SetPos(x - 1, y);
    DropColors(y);
    Changed();
    return;
  }
  if (FMoved) AddUndo();
  ShiftMarkers(y, -1);
  const String previous = Line(y - 1);
  // The trailing blanks of the line above are lost in the join: "ab  " and "cd" become "abcd",
  // with the caret at the seam in column 3.
  const int joinAt = rptTrimmedLength(previous);
  FLines.Put(y - 2, previous.left(joinAt) + line);
  FLines.Delete(y - 1);
  SetPos(joinAt + 1, y - 1);
  DropColors(y - 1);
  Changed();
}

void TrptSyntaxMemo::DoDelete() {
  if (HasSelection()) {
    SetSelText(String());
    return;
  }
  TOwnChange own(this);
  if (FMoved) AddUndo();
  const int x = FPos.x(), y = FPos.y();
  const String line = Line(y);
  // With nothing but blanks from the caret on, the next line is pulled up to the caret. A caret
  // beyond the text is first padded to: "ab" with the caret at column 5 and "cd" below gives "ab
  // cd".
  if (x > rptTrimmedLength(line) && y < FLines.Count()) {
    String joined = line;
    if (joined.size() < x - 1) joined += BlankRun(x - 1 - int(joined.size()));
    joined = joined.left(x - 1) + rtl::TrimRight(Line(y + 1));
    FLines.Put(y - 1, joined);
    FLines.Delete(y);
    ShiftMarkers(y + 1, -1);
  } else if (x <= line.size()) {
    FLines.Put(y - 1, String(line).remove(x - 1, 1));
  }
  UpdateScrollBars();
  DropColors(y);
  Changed();
}

void TrptSyntaxMemo::DoDeleteLine() {
  TOwnChange own(this);
  FMoved = true;
  AddUndo();
  const int y = FPos.y();
  // The line's breakpoint goes before the markers below move up, or it would end up on the line
  // that takes its place. The last line is emptied rather than deleted, so the text keeps at least
  // one line.
  if (y < FLines.Count()) {
    DeleteBreakPoint(y);
    FLines.Delete(y - 1);
    ShiftMarkers(y + 1, -1);
    SetPos(FPos.x(), y);
  } else {
    FLines.Put(y - 1, String());
    SetPos(1, y);
  }
  RemoveSelection();
  Changed();
  DropColors(FPos.y());
}

void TrptSyntaxMemo::IndentBlock(bool indent) {
  TOwnChange own(this);
  if (FMoved) AddUndo();
  const QPoint start = rptEarlierPos(FSelStart, FSelEnd), end = rptLaterPos(FSelStart, FSelEnd);
  const int first = start.y();
  // A selection that ends at column 1 holds no character of its last line, so that line is left
  // alone.
  const int last = end.x() == 1 && end.y() > first ? end.y() - 1 : end.y();
  // The whole block moves left by the same amount, at most 2 and no more than its least indented
  // line allows, which keeps the relative indentation. Lines starting at columns 2 and 5 move by
  // 1, to 1 and 4. Blank lines do not count.
  int remove = 2;
  if (!indent)
    for (int i = first; i <= last; ++i) {
      const int col = FirstNonBlank(Line(i));
      if (col > 0) remove = std::min(remove, col - 1);
    }
  for (int i = first; i <= last; ++i) {
    const String line = Line(i);
    if (indent)
      FLines.Put(i - 1, QStringLiteral("  ") + line);
    else if (FirstNonBlank(line) > 0)
      FLines.Put(i - 1, line.mid(remove));
  }
  DropColors(first);
  Changed();
}

void TrptSyntaxMemo::PageUp() {
  const int page = std::max(FWindowSize.y() - 1, 1);
  if (FOffset.y() > FWindowSize.y()) {
    FOffset.setY(FOffset.y() - page);
    SetPos(FPos.x(), FPos.y() - page);
  } else if (FOffset.y() == 0) {
    SetPos(FPos.x(), 1);
  } else {
    const int by = FOffset.y();
    FOffset.setY(0);
    SetPos(FPos.x(), FPos.y() - by);
  }
  UpdateScrollBars();
  Invalidate();
}

void TrptSyntaxMemo::PageDown() {
  const int page = std::max(FWindowSize.y() - 1, 1);
  // While lines remain below the window, text and caret move by the same page; after that the
  // caret goes to the last line.
  if (FOffset.y() + FWindowSize.y() < FLines.Count()) {
    FOffset.setY(FOffset.y() + page);
    SetPos(FPos.x(), FPos.y() + page);
  } else {
    FOffset.setY(FLines.Count());
    SetPos(FPos.x(), FLines.Count());
  }
  UpdateScrollBars();
  Invalidate();
}

// ----------------------------------------------------------------- mouse --

QPoint TrptSyntaxMemo::CellAt(int x, int y) const {
  if (FCharWidth == 0 || FCharHeight == 0) return FPos;
  const int dx = x - FGutterWidth;
  // Integer division rounds towards zero, so a point slightly left of the text would count as the
  // first column; -1 gives the column before it. With a gutter of 30, a width of 8 and no
  // scrolling, x = 47 gives column 3.
  const int col = (dx < 0 ? -1 : dx / FCharWidth) + FOffset.x() + 1;
  return QPoint(col, y / FCharHeight + FOffset.y() + 1);
}

void TrptSyntaxMemo::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  FMoved = true;
  if (CanFocus() && !Focused()) SetFocus();
  // The press that comes with a double click leaves its word selected.
  if (FDoubleClicked) return;
  FDown = true;
  // A breakpoint toggles when both press and release lie in the gutter. This remembers the press;
  // MouseUp checks the release and takes the line from FPos.
  FToggleBreakPointDown = x < FGutterWidth;
  FTempPos = FPos;
  const QPoint cell = CellAt(x, y);
  SetPos(cell.x(), cell.y());
  if (shift.Contains(ui::ssShift))
    ExtendSelection();
  else
    RemoveSelection();
  TrptScrollWin::MouseDown(button, shift, x, y);
}

void TrptSyntaxMemo::MouseMove(ui::TShiftState shift, int x, int y) {
  SetCursor(x < FGutterWidth ? ui::crArrow : ui::crIBeam);
  if (FDown && !FDoubleClicked) {
    const QPoint cell = CellAt(x, y);
    const QPoint clamped(std::clamp(cell.x(), 1, rptMaxLineLength),
                         std::clamp(cell.y(), 1, FLines.Count()));
    if (clamped != FPos) {
      FTempPos = FPos;
      SetPos(cell.x(), cell.y());
      ExtendSelection();
    }
  }
  TrptScrollWin::MouseMove(shift, x, y);
}

void TrptSyntaxMemo::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  FDown = false;
  FDoubleClicked = false;
  if (FToggleBreakPointDown && x < FGutterWidth) ToggleBreakPoint(FPos.y(), String());
  FToggleBreakPointDown = false;
  TrptScrollWin::MouseUp(button, shift, x, y);
}

}  // namespace rpt
