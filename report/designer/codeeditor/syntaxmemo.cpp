/*
 * Holds the code editor's text, caret, selection, undo history and line markers, and keeps the
 * scroll position in step with them. Edits meet in SetSelText, which takes an undo snapshot when
 * one is due, rebuilds the lines from the joined text, moves the caret, shifts the markers and
 * drops stale colours. Changes made to the list from outside arrive in LinesChanged instead, which
 * resets caret, selection and undo. Positions and breakpoints count lines from 1, bookmarks from
 * 0, and a selection start of (0, 0) means no selection.
 */
#include "report/designer/codeeditor/syntaxmemo.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/caret.h"
#include "platform/ui/extctrls.h"
#include "report/designer/codeeditor/completionthread.h"
#include "report/designer/codeeditor/memotext.h"
#include "report/designer/codeeditor/syntaxmemoaccess.h"
#include "report/designer/codeeditor/syntaxmemoinput.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"

namespace rpt {

namespace {

// An undo step is a copy of the whole text, so this also bounds the memory the history takes.
constexpr int kMaxUndo = 32;
// Both the default gutter width and the width that SetShowGutter brings back.
constexpr int kGutter = 30;

String Blanks(int n) { return String(std::max(n, 0), u' '); }

// The flag sits in the line's object slot as the bare pointer value 1. It points to no object, so
// it must not be followed or freed; GetRunLine just compares it with null.
rtl::TObject* RunLineFlag(bool value) {
  return value ? reinterpret_cast<rtl::TObject*>(std::intptr_t(1)) : nullptr;
}

}  // namespace

RTL_CLASS_INFO(TrptSyntaxMemo, TrptScrollWin)
void TrptSyntaxMemo::DescribeClass(rtl::TClassBuilder<TrptSyntaxMemo>& c) {
  c.Property("ActiveLine", &TrptSyntaxMemo::ActiveLine, &TrptSyntaxMemo::SetActiveLine).Default(-1);
  c.Property("BlockColor", &TrptSyntaxMemo::BlockColor, &TrptSyntaxMemo::SetBlockColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clHighlight);
  c.Property("BlockFontColor", &TrptSyntaxMemo::BlockFontColor, &TrptSyntaxMemo::SetBlockFontColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clHighlightText);
  c.Property("CommentAttr", &TrptSyntaxMemo::CommentAttr, &TrptSyntaxMemo::SetCommentAttr);
  c.Property("GutterWidth", &TrptSyntaxMemo::GutterWidth, &TrptSyntaxMemo::SetGutterWidth)
      .Default(kGutter);
  c.Property("KeywordAttr", &TrptSyntaxMemo::KeywordAttr, &TrptSyntaxMemo::SetKeywordAttr);
  c.Property("Lines", &TrptSyntaxMemo::Lines, &TrptSyntaxMemo::SetLines);
  c.Property("NumberAttr", &TrptSyntaxMemo::NumberAttr, &TrptSyntaxMemo::SetNumberAttr);
  c.Property("ShowGutter", &TrptSyntaxMemo::ShowGutter, &TrptSyntaxMemo::SetShowGutter)
      .Default(true);
  c.Property("ShowLineNumber", &TrptSyntaxMemo::ShowLineNumber, &TrptSyntaxMemo::SetShowLineNumber)
      .Default(true);
  c.Property("StringAttr", &TrptSyntaxMemo::StringAttr, &TrptSyntaxMemo::SetStringAttr);
  c.Property("Syntax", &TrptSyntaxMemo::Syntax, &TrptSyntaxMemo::SetSyntax);
  c.Property("TabStops", &TrptSyntaxMemo::TabStops, &TrptSyntaxMemo::SetTabStops).Default(2);
  c.Property("TextAttr", &TrptSyntaxMemo::TextAttr, &TrptSyntaxMemo::SetTextAttr);
  c.Property("OnChangePos", &TrptSyntaxMemo::OnChangePos);
  c.Property("OnChangeText", &TrptSyntaxMemo::OnChangeText);
}

TrptSyntaxMemo::TrptSyntaxMemo(rtl::TComponent* owner)
    : TrptScrollWin(owner),
      FCommentAttr(std::make_unique<gfx::TFont>()),
      FKeywordAttr(std::make_unique<gfx::TFont>()),
      FNumberAttr(std::make_unique<gfx::TFont>()),
      FStringAttr(std::make_unique<gfx::TFont>()),
      FTextAttr(std::make_unique<gfx::TFont>()) {
  // Bookmarks hold 0-based lines, so 0 is a real line and -1 marks a free slot.
  FBookmarks.fill(-1);
  FCommentAttr->SetColor(gfx::clNavy);
  FCommentAttr->SetStyle(gfx::TFontStyles{gfx::fsItalic});
  FKeywordAttr->SetColor(gfx::clWindowText);
  FKeywordAttr->SetStyle(gfx::TFontStyles{gfx::fsBold});
  FNumberAttr->SetColor(gfx::clGreen);
  FStringAttr->SetColor(gfx::clNavy);
  FTextAttr->SetColor(gfx::clWindowText);
  // The text has at least one line from the start. It is added before OnChange is set, so
  // LinesChanged does not run on a half-built control.
  FLines.Add(String());
  FLines.OnChange = [this](rtl::TObject*) { LinesChanged(); };
  SetBorderStyle(ui::bsNoBorder);
  SetColor(gfx::clWindow);
  SetCursor(ui::crIBeam);
  FInput = std::make_unique<TrptSyntaxMemoInput>(this);
  rptMakeSyntaxMemoAccessible(this);
  SetParentFont(false);
  Font()->SetName(QStringLiteral("Courier New"));
  Font()->SetSize(10);
  // Measures the character cell and gives the five attribute fonts the name and size just set;
  // they have to exist by now.
  FontChanged();
  SetSmallChange(1);
  FScriptRTTIXML = std::make_unique<sc::TscXMLDocument>();
  FCompletionTimer = new ui::TTimer(this);
  FCompletionTimer->SetInterval(1000);
  FCompletionTimer->SetOnTimer([this](rtl::TObject*) { CompletionTimerFired(); });
  FCompletionTimer->SetEnabled(false);
  // The thread works with pointers to these two members, so it has to end before they do; the
  // destructor sees to that.
  FCompletionThread = std::make_unique<TrptCodeCompletionThread>(&FLines, &FScriptList);
}

TrptSyntaxMemo::~TrptSyntaxMemo() {
  FDestroying = true;
  ClearBreakPoints();
  // The timer goes before the wait below, so CompletionTimerFired cannot run while the thread is
  // being taken down.
  delete FCompletionTimer;
  FCompletionTimer = nullptr;
  // Waits for a pass in hand; its synchronised steps are served meanwhile.
  FCompletionThread.reset();
  if (ui::CaretOwner() == this) ui::DestroyCaret();
  // The handler captures this control and must not be called while the members are being
  // destroyed.
  FLines.OnChange = nullptr;
}

// ------------------------------------------------------------------ text --

rtl::TStrings* TrptSyntaxMemo::Lines() const {
  // The caller gets the live list, so what it changes there counts as a change from outside and
  // goes through LinesChanged.
  FAllowLinesChange = true;
  return const_cast<rtl::TStringList*>(&FLines);
}

void TrptSyntaxMemo::SetLines(rtl::TStrings* value) {
  FAllowLinesChange = true;
  // A null list leaves the text as it is.
  if (value) FLines.Assign(*value);
}

// The break must stay two characters long, since rptPlainIndex adds 2 per line to find its place
// in this text.
String TrptSyntaxMemo::JoinedText() const {
  return FLines.ToStringList().join(QStringLiteral("\r\n"));
}

void TrptSyntaxMemo::SetJoinedText(const String& text) {
  TOwnChange own(this);
  FLines.BeginUpdate();
  FLines.Clear();
  // Splitting an empty text still gives one empty line, so the list does not end up without lines.
  FLines.AddStrings(text.split(QStringLiteral("\r\n")));
  FLines.EndUpdate();
}

// Trailing blanks don't count, so the end of a line is the column after its last visible
// character. A line number outside the text gives 0.
int TrptSyntaxMemo::LineLength(int y) const {
  if (y < 1 || y > FLines.Count()) return 0;
  return rptTrimmedLength(FLines.Get(y - 1));
}

void TrptSyntaxMemo::LinesChanged() {
  if (!FAllowLinesChange) return;
  // Lowered while the list is repaired, so that adding the line below does not come back into this
  // method.
  FAllowLinesChange = false;
  {
    TOwnChange own(this);
    // SetPos clamps the line to 1 up to the line count, which needs a count of at least 1.
    if (FLines.Count() == 0) FLines.Add(String());
  }
  FColors.Clear();
  FUndo.Clear();
  // Makes the next edit take a fresh snapshot, as the history was just emptied.
  FMoved = true;
  FPos = QPoint(1, 1);
  FOffset = QPoint(0, 0);
  FSelStart = QPoint(0, 0);
  FAllowLinesChange = true;
  PlaceCaret();
  UpdateScrollBars();
  Invalidate();
}

void TrptSyntaxMemo::AddUndo() {
  // The caret goes in front of the text as two fields of five characters, which Undo cuts off
  // again: (12, 3) becomes "   12    3".
  FUndo.Add(String::asprintf("%5d%5d", FPos.x(), FPos.y()) + JoinedText());
  while (FUndo.Count() > kMaxUndo) FUndo.Delete(0);
  // Edits that follow share this snapshot until FMoved is set again, so a run of typing is undone
  // in one step.
  FMoved = false;
}

void TrptSyntaxMemo::Undo() {
  if (FUndo.Count() == 0) return;
  const String snapshot = FUndo[FUndo.Count() - 1];
  FUndo.Delete(FUndo.Count() - 1);
  const int x = snapshot.mid(0, 5).trimmed().toInt();
  const int y = snapshot.mid(5, 5).trimmed().toInt();
  // The text comes back before the caret, because SetPos clamps to the lines present at that
  // moment.
  SetJoinedText(snapshot.mid(10));
  FSelStart = QPoint(0, 0);
  SetPos(x, y);
  FColors.Clear();
  // The next edit after an undo has to record the state that the undo restored.
  FMoved = true;
  Changed();
  Invalidate();
}

void TrptSyntaxMemo::Changed() {
  FModified = true;
  UpdateCompletionTimer();
  rptNotifySyntaxMemoText(this);
  OnChangeText(this);
}

void TrptSyntaxMemo::DropColors(int line) {
  FColors.DropFrom(line);
  Invalidate();
}

String TrptSyntaxMemo::SelText() const {
  if (!HasSelection()) return String();
  // The selection may have been drawn in either direction, so its ends are put in order first.
  const QPoint start = rptEarlierPos(FSelStart, FSelEnd), end = rptLaterPos(FSelStart, FSelEnd);
  const String joined = JoinedText();
  const int s = rptPlainIndex(FLines, start), e = rptPlainIndex(FLines, end);
  if (e <= s || s > joined.size()) return String();
  // The end is exclusive: from (1, 1) to (3, 1) in "abc" the indexes are 1 and 3, which gives
  // "ab".
  return joined.mid(s - 1, e - s);
}

// Replaces the selection, or inserts at the caret when there is none. An empty value deletes,
// which is how CutToClipboard uses it.
void TrptSyntaxMemo::SetSelText(const String& value) {
  TOwnChange own(this);
  if (FMoved) AddUndo();
  // Line breaks of any kind become the editor's CR LF.
  String text = value;
  // CR LF is reduced first. Were single CRs replaced before that, a CR LF would turn into two
  // breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));

  QPoint start = FPos, end = FPos;
  if (HasSelection()) {
    start = rptEarlierPos(FSelStart, FSelEnd);
    end = rptLaterPos(FSelStart, FSelEnd);
  }
  start.setY(std::clamp(start.y(), 1, FLines.Count()));
  end.setY(std::clamp(end.y(), 1, FLines.Count()));
  // Text typed beyond the end of a line lands at its column.
  String line = Line(start.y());
  // Column 6 on the line "abc" needs 5 characters before it, so 2 blanks are added. Without them
  // the plain index would run into the line break or the next line.
  if (start.x() - 1 > line.size())
    FLines.Put(start.y() - 1, line + Blanks(start.x() - 1 - line.size()));
  // LineLength leaves out trailing blanks, so after the padding above the end may fall before the
  // start; the maximum taken for `e` then makes the removal empty.
  end.setX(std::min(end.x(), LineLength(end.y()) + 1));

  // Joined after the padding, so that the text and the indexes agree.
  String joined = JoinedText();
  const int s = rptPlainIndex(FLines, start);
  const int e = std::max(rptPlainIndex(FLines, end), s);
  joined.remove(s - 1, e - s);
  joined.insert(s - 1, text);
  SetJoinedText(joined);

  const int oldY = FPos.y();
  // The caret goes behind the new text: 2 characters inserted at index 3 put it at index 5.
  const QPoint caret = rptPlainToPos(joined, s + int(text.size()));
  // The old selection refers to the text before the edit, so it goes before SetPos sends its
  // notifications.
  FSelStart = QPoint(0, 0);
  SetPos(caret.x(), caret.y());
  ShiftMarkers(oldY + 1, FPos.y() - oldY);
  Changed();
  // Colours are stale from the topmost line touched, which may be an end of the old selection or
  // the new caret line.
  DropColors(std::min({start.y(), end.y(), FPos.y()}));
}

int TrptSyntaxMemo::GetPlainPos() const { return rptPlainIndex(FLines, FPos); }

// ------------------------------------------------------------- clipboard --

void TrptSyntaxMemo::CopyToClipboard() {
  if (!HasSelection()) return;
  QGuiApplication::clipboard()->setText(SelText());
}

void TrptSyntaxMemo::CutToClipboard() {
  if (!HasSelection()) return;
  CopyToClipboard();
  SetSelText(String());
  Invalidate();
}

void TrptSyntaxMemo::PasteFromClipboard() {
  const String text = QGuiApplication::clipboard()->text();
  SetSelText(text);
}

// Column 0 in `from` asks for no selection. Otherwise the caret ends up at `to`, and both ends are
// clamped to the text.
void TrptSyntaxMemo::SelectRange(QPoint from, QPoint to) {
  if (from.x() == 0) {
    RemoveSelection();
    return;
  }
  SetPos(to.x(), to.y());
  FSelStart =
      QPoint(std::clamp(from.x(), 1, rptMaxLineLength), std::clamp(from.y(), 1, FLines.Count()));
  // Read back from FPos, since SetPos may have clamped `to`.
  FSelEnd = FPos;
  Invalidate();
}

void TrptSyntaxMemo::SelectAll() {
  const int last = FLines.Count();
  FSelStart = QPoint(1, 1);
  FSelEnd = QPoint(LineLength(last) + 1, last);
  SetPos(FSelEnd.x(), FSelEnd.y());
  Invalidate();
}

// `searchFrom` is a 1-based plain index and moves past the match, so that calling again finds the
// next one: a match of 3 characters at 5 leaves 8. Without a match it keeps its value.
bool TrptSyntaxMemo::Find(const String& searchText, bool caseSensitive, int& searchFrom) {
  const String joined = JoinedText();
  if (joined.isEmpty() || searchText.isEmpty()) return false;
  const int from = std::max(searchFrom, 1);
  // indexOf gives -1 for no match, which the added 1 turns into 0. The index found in the folded
  // copy is used on the original text, so folding has to keep the length.
  const int m =
      int(caseSensitive ? joined.indexOf(searchText, from - 1, Qt::CaseSensitive)
                        : rtl::AnsiFoldCase(joined).indexOf(rtl::AnsiFoldCase(searchText), from - 1,
                                                            Qt::CaseSensitive)) +
      1;
  if (m <= 0) return false;
  const QPoint at = rptPlainToPos(joined, m);
  FSelStart = at;
  FSelEnd = QPoint(at.x() + int(searchText.size()), at.y());
  searchFrom = m + int(searchText.size());
  // The caret goes to the start of the match, while the selection reaches to its end.
  SetPos(at.x(), at.y());
  Invalidate();
  return true;
}

// ------------------------------------------------------- caret and view --

void TrptSyntaxMemo::ShowMessage(const String& s) {
  FMessage = s;
  Repaint();
}

// Stores the clamped position, scrolls it into view and notifies. The column may lie beyond the
// end of the line, up to rptMaxLineLength; SetSelText adds the blanks if text is put there.
void TrptSyntaxMemo::SetPos(int x, int y) {
  if (!FMessage.isEmpty()) {
    FMessage.clear();
    Invalidate();
  }
  x = std::max(std::min(x, rptMaxLineLength), 1);
  y = std::max(std::min(y, FLines.Count()), 1);
  FPos = QPoint(x, y);
  // With no visible cell there is nothing to scroll, so just the position is kept.
  if (FWindowSize.x() <= 0 || FWindowSize.y() <= 0) return;
  // After lines were deleted the first visible line may no longer exist; the view is pulled back
  // to the last line.
  if (FOffset.y() + 1 >= FLines.Count() + 1) FOffset.setY(std::max(FLines.Count() - 1, 0));
  // Brings the caret into view.
  if (x > FOffset.x() + FWindowSize.x()) {
    // Scrolls by the least needed: with 80 visible columns and offset 0, column 81 gives offset 1
    // and becomes the last one shown.
    FOffset.setX(std::min(x - FWindowSize.x(), rptMaxLineLength));
    Invalidate();
  } else if (x <= FOffset.x()) {
    // The offset counts hidden columns, so x - 1 makes x the first visible one.
    FOffset.setX(x - 1);
    Invalidate();
  }
  if (y > FOffset.y() + FWindowSize.y()) {
    FOffset.setY(y - FWindowSize.y());
    Invalidate();
  } else if (y <= FOffset.y()) {
    FOffset.setY(y - 1);
    Invalidate();
  }
  // The caret's pixel place depends on FOffset, so it follows the scrolling above.
  PlaceCaret();
  rptNotifySyntaxMemoCaret(this);
  OnChangePos(this);
  UpdateScrollBars();
}

void TrptSyntaxMemo::PlaceCaret() {
  if (ui::CaretOwner() != this) return;
  // A column scrolled out to the left would be drawn over the gutter, so that caret is parked
  // outside the control. Otherwise gutter 30, cell width 8, offset 0 and column 3 give 30 + 2 * 8
  // = 46.
  if (FPos.x() > FOffset.x())
    ui::SetCaretPos(FGutterWidth + (FPos.x() - FOffset.x() - 1) * FCharWidth,
                    (FPos.y() - FOffset.y() - 1) * FCharHeight);
  else
    ui::SetCaretPos(-100, -100);
}

void TrptSyntaxMemo::UpdateWindowSize() {
  // The cell size is 0 until FontChanged has measured it and could not be divided by.
  if (FCharWidth == 0 || FCharHeight == 0) return;
  // Counts whole cells: a client width of 430 with gutter 30 and cell width 8 gives 50 columns.
  FWindowSize = QPoint(std::max((ClientWidth() - FGutterWidth) / FCharWidth, 0),
                       std::max(ClientHeight() / FCharHeight, 0));
}

void TrptSyntaxMemo::UpdateScrollBars() {
  // Setting the bars can call back into the scroll handlers, which also test this flag. Without it
  // they would write half-updated bar positions into FOffset.
  if (FUpdatingBars) return;
  FUpdatingBars = true;
  SetVertRange(FLines.Count());
  SetHorzRange(rptMaxLineLength);
  SetLargeChange(std::max(FWindowSize.y(), 1));
  SetHorzPosition(FOffset.x());
  SetVertPosition(FOffset.y());
  FUpdatingBars = false;
  // Bars that came or went change the visible columns and lines.
  const QPoint before = FWindowSize;
  UpdateWindowSize();
  if (before != FWindowSize) {
    FUpdatingBars = true;
    SetHorzPage(FWindowSize.x());
    SetVertPage(FWindowSize.y());
    FUpdatingBars = false;
  }
}

void TrptSyntaxMemo::Resize() {
  TrptScrollWin::Resize();
  // Nothing can be laid out before FontChanged has run; it calls Resize itself once the cell is
  // known.
  if (FCharWidth == 0) return;
  UpdateWindowSize();
  FUpdatingBars = true;
  SetHorzPage(FWindowSize.x());
  SetVertPage(FWindowSize.y());
  FUpdatingBars = false;
  UpdateScrollBars();
}

void TrptSyntaxMemo::OnHScrollChange() {
  if (FUpdatingBars) return;
  // The view follows the bar while the caret keeps its place in the text, so PlaceCaret has to
  // move it on the screen.
  FOffset.setX(std::min(HorzPosition(), rptMaxLineLength));
  PlaceCaret();
  Invalidate();
}

void TrptSyntaxMemo::OnVScrollChange() {
  if (FUpdatingBars) return;
  FOffset.setY(std::min(VertPosition(), FLines.Count()));
  PlaceCaret();
  Invalidate();
}

void TrptSyntaxMemo::FontChanged() {
  TrptScrollWin::FontChanged();
  // Colour and style stay each attribute's own; name and size follow the control's font, as the
  // text is laid out in one cell size.
  for (gfx::TFont* attr : {FCommentAttr.get(), FKeywordAttr.get(), FNumberAttr.get(),
                           FStringAttr.get(), FTextAttr.get()}) {
    attr->SetName(Font()->Name());
    attr->SetSize(Font()->Size());
  }
  gfx::TBitmap measure;
  gfx::TCanvas& c = *measure.Canvas();
  c.Font()->Assign(Font());
  // Measured in bold, the style keywords have by default, so that bold text fits the cell too.
  c.Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  FCharHeight = c.TextHeight(QStringLiteral("Wg")) + 1;
  FCharWidth = c.TextWidth(QStringLiteral("W"));
  FMonospaced = Font()->Name().toUpper().contains(QLatin1String("COURIER NEW"));
  // The caret is as tall as a line, so a new cell height needs a new caret.
  if (ui::CaretOwner() == this) {
    ui::CreateCaret(this, 2, FCharHeight);
    PlaceCaret();
    ui::ShowCaret(this);
  }
  // A new cell size changes how many columns and lines fit.
  Resize();
  Invalidate();
}

void TrptSyntaxMemo::ExtendSelection() {
  // FTempPos becomes the fixed end of a new selection. Further calls leave that end alone and move
  // just FSelEnd along with the caret.
  if (!HasSelection()) FSelStart = FTempPos;
  FSelEnd = FPos;
  Invalidate();
}

void TrptSyntaxMemo::RemoveSelection() {
  FSelStart = QPoint(0, 0);
  Invalidate();
}

// Goes to the start of the word before `pos`: in "foo bar", (5, 1) gives (1, 1). From the start of
// a line it goes to the end of the text above.
QPoint TrptSyntaxMemo::WordLeftOf(QPoint pos) const {
  // Walks the joined text backwards from the character before the caret.
  const String joined = JoinedText();
  // A caret beyond the text would otherwise give an index in a later line.
  pos.setX(std::min(pos.x(), LineLength(pos.y()) + 1));
  int i = rptPlainIndex(FLines, pos) - 1;  // 1-based index of the character before
  auto at = [&](int k) { return joined.at(k - 1); };
  while (i >= 1 && !rptIsWordChar(at(i))) {
    // With "ab" and two blanks above, the start of the next line leads to (3, 1), right after the
    // b. CR and LF count as blanks here, so empty lines in between are passed as well.
    if (at(i) == u'\n' && i >= 2 && at(i - 1) == u'\r') {
      // Stops just after the previous line's text.
      i -= 2;
      while (i >= 1 && at(i).unicode() <= u' ') --i;
      return rptPlainToPos(joined, i + 1);
    }
    --i;
  }
  while (i >= 1 && rptIsWordChar(at(i))) --i;
  return rptPlainToPos(joined, i + 1);
}

QPoint TrptSyntaxMemo::WordRightOf(QPoint pos) const {
  // Beyond the last visible character the search goes on from the start of the next line, or stays
  // at the end of the text on the last line.
  if (pos.x() > LineLength(pos.y())) {
    if (pos.y() >= FLines.Count()) return QPoint(LineLength(pos.y()) + 1, pos.y());
    pos = QPoint(1, pos.y() + 1);
  }
  const String joined = JoinedText();
  const int size = int(joined.size());
  int i = rptPlainIndex(FLines, pos);  // 1-based index of the character at the caret
  auto at = [&](int k) { return joined.at(k - 1); };
  while (i <= size && rptIsWordChar(at(i))) ++i;
  // Looks for the next word but does not leave the line: in "foo bar" column 1 leads to column 5.
  while (i <= size && !rptIsWordChar(at(i))) {
    if (at(i) == u'\r') break;
    // Blanks that run to the line's end stop before them.
    int k = i;
    while (k <= size && at(k) == u' ') ++k;
    // In "foo" followed by two blanks and a break, the blanks reach the CR, so the result is
    // column 4 and not the break.
    if (k > i && (k > size || at(k) == u'\r')) break;
    ++i;
  }
  return rptPlainToPos(joined, i);
}

// In "foo bar", (6, 1) leads back to the b at column 5, and the end runs to column 8, one past the
// r. The caret goes to the start of the word.
void TrptSyntaxMemo::SelectWordAt(QPoint pos) {
  const QPoint start = WordLeftOf(pos);
  const String line = Line(start.y());
  int x = start.x();
  while (x <= line.size() && rptIsWordChar(line.at(x - 1))) ++x;
  FSelStart = start;
  FSelEnd = QPoint(x, start.y());
  SetPos(start.x(), start.y());
  Invalidate();
}

// --------------------------------------------------------------- markers --

void TrptSyntaxMemo::ShiftMarkers(int fromLine, int delta) {
  if (delta == 0) return;
  // Breakpoints below the line move; one that lands on a line that keeps
  // its own breakpoint goes.
  std::vector<TrptBreakPoint*> kept, moved;
  for (int i = 0; i < FBreakPoints.Count(); ++i) {
    auto* bp = static_cast<TrptBreakPoint*>(FBreakPoints.Objects(i));
    (bp->Line() >= fromLine ? moved : kept).push_back(bp);
  }
  // Ownership is off during Clear because `kept` and `moved` still point to the objects; otherwise
  // it would free them.
  FBreakPoints.SetOwnsObjects(false);
  FBreakPoints.Clear();
  FBreakPoints.SetOwnsObjects(true);
  for (TrptBreakPoint* bp : kept) FBreakPoints.AddObject(String::number(bp->Line()), bp);
  for (TrptBreakPoint* bp : moved) {
    bp->SetLine(bp->Line() + delta);
    if (bp->Line() < 1 || FBreakPoints.IndexOf(String::number(bp->Line())) >= 0) {
      delete bp;
      continue;
    }
    FBreakPoints.AddObject(String::number(bp->Line()), bp);
  }
  for (int& line : FBookmarks)
    if (line >= 0 && line + 1 >= fromLine) line = std::max(line + delta, 0);
}

// Gives the lowest bookmark number set on the 0-based `line`. The line must not be negative, as -1
// would match a free slot.
int TrptSyntaxMemo::IsBookmark(int line) const {
  for (int i = 0; i < 10; ++i)
    if (FBookmarks[size_t(i)] == line) return i;
  return -1;
}

void TrptSyntaxMemo::AddBookmark(int line, int number) {
  if (number < 0 || number > 9) return;
  FBookmarks[size_t(number)] = line;
  Invalidate();
}

void TrptSyntaxMemo::DeleteBookmark(int number) {
  if (number < 0 || number > 9) return;
  FBookmarks[size_t(number)] = -1;
  Invalidate();
}

void TrptSyntaxMemo::GotoBookmark(int number) {
  if (number < 0 || number > 9 || FBookmarks[size_t(number)] < 0) return;
  SetPos(1, FBookmarks[size_t(number)] + 1);
}

// Does nothing for a line outside the text, a blank line or one that has a breakpoint already, so
// there is at most one per line. Callers that need the new object have to look it up.
void TrptSyntaxMemo::AddBreakPoint(int number, const String& condition, const String& special) {
  if (number < 1 || number > FLines.Count() || IsBreakPoint(number) || LineLength(number) == 0)
    return;
  auto* bp = new TrptBreakPoint();
  bp->SetCondition(condition);
  bp->SetSpecialCondition(special);
  bp->SetEnabled(true);
  bp->SetLine(number);
  FBreakPoints.AddObject(String::number(number), bp);
  Invalidate();
}

void TrptSyntaxMemo::AddNewBreakPoint() { AddBreakPoint(FPos.y(), String(), String()); }

void TrptSyntaxMemo::ToggleBreakPoint(int number, const String& condition) {
  if (IsBreakPoint(number))
    DeleteBreakPoint(number);
  else
    AddBreakPoint(number, condition, String());
}

void TrptSyntaxMemo::DeleteBreakPoint(int number) {
  const int i = FBreakPoints.IndexOf(String::number(number));
  if (i < 0) return;
  FBreakPoints.Delete(i);
  Invalidate();
}

void TrptSyntaxMemo::DeleteF4BreakPoints() {
  // Runs from the end, because a deletion moves the later entries down.
  for (int i = FBreakPoints.Count() - 1; i >= 0; --i)
    if (static_cast<TrptBreakPoint*>(FBreakPoints.Objects(i))->SpecialCondition() ==
        QLatin1String(rptRunToCursorCondition))
      FBreakPoints.Delete(i);
  Invalidate();
}

// Doesn't repaint: the destructor has no use for it, and LoadPBFromIni does so itself afterwards.
void TrptSyntaxMemo::ClearBreakPoints() { FBreakPoints.Clear(); }

bool TrptSyntaxMemo::IsBreakPoint(int number) const {
  return FBreakPoints.IndexOf(String::number(number)) >= 0;
}

// False for a disabled breakpoint too, where IsBreakPoint still says true.
bool TrptSyntaxMemo::IsActiveBreakPoint(int number) const {
  const int i = FBreakPoints.IndexOf(String::number(number));
  return i >= 0 && static_cast<TrptBreakPoint*>(FBreakPoints.Objects(i))->Enabled();
}

String TrptSyntaxMemo::GetBreakPointCondition(int number) const {
  const int i = FBreakPoints.IndexOf(String::number(number));
  return i < 0 ? String() : static_cast<TrptBreakPoint*>(FBreakPoints.Objects(i))->Condition();
}

String TrptSyntaxMemo::GetBreakPointSpecialCondition(int number) const {
  const int i = FBreakPoints.IndexOf(String::number(number));
  return i < 0 ? String()
               : static_cast<TrptBreakPoint*>(FBreakPoints.Objects(i))->SpecialCondition();
}

void TrptSyntaxMemo::SavePBToIni(const String& iniPath, const String& section) {
  rptSaveBreakPoints(FBreakPoints, iniPath, section);
}

// The text has to be in place first, since AddBreakPoint refuses blank lines and lines beyond the
// end.
void TrptSyntaxMemo::LoadPBFromIni(const String& iniPath, const String& section) {
  ClearBreakPoints();
  for (const TrptStoredBreakPoint& stored : rptLoadBreakPoints(iniPath, section)) {
    AddBreakPoint(stored.Line, stored.Condition, String());
    // Looked up again because the line may have been refused. AddBreakPoint enables what it adds,
    // so the stored state is set afterwards.
    const int i = FBreakPoints.IndexOf(String::number(stored.Line));
    if (i >= 0) static_cast<TrptBreakPoint*>(FBreakPoints.Objects(i))->SetEnabled(stored.Enabled);
  }
  Invalidate();
}

bool TrptSyntaxMemo::GetRunLine(int index) const {
  if (index < 1 || index > FLines.Count()) return false;
  return FLines.Objects(index - 1) != nullptr;
}

void TrptSyntaxMemo::SetRunLine(int index, bool value) {
  if (index < 1 || index > FLines.Count()) return;
  // The flag is written into FLines, so this counts as one of the control's own changes and not as
  // new text from outside.
  TOwnChange own(this);
  FLines.PutObject(index - 1, RunLineFlag(value));
}

// ------------------------------------------------------------ properties --

void TrptSyntaxMemo::SetGutterWidth(int value) {
  if (value == FGutterWidth) return;
  FGutterWidth = value;
  // The gutter takes its width from the text area, so the visible columns change before the caret
  // is placed.
  UpdateWindowSize();
  PlaceCaret();
  Invalidate();
}

void TrptSyntaxMemo::SetShowGutter(bool value) {
  FShowGutter = value;
  // Replaces a width set by hand: hiding makes it 0 and showing makes it kGutter. SetGutterWidth
  // returns early on an equal width, hence the repaint below.
  SetGutterWidth(value ? kGutter : 0);
  Invalidate();
}

void TrptSyntaxMemo::SetShowLineNumber(bool value) {
  FShowLineNumber = value;
  Invalidate();
}

void TrptSyntaxMemo::SetSyntax(const String& value) {
  FColors.SetSyntax(value);
  Invalidate();
}

void TrptSyntaxMemo::SetScript(sc::TscScript* value) {
  // Setting the same script again keeps the items in FRttiList; another script, or null, destroys
  // them.
  if (value == FScript) return;
  FScript = value;
  FRttiList.DestroyItems();
}

void TrptSyntaxMemo::SetActiveLine(int value) {
  FActiveLine = value;
  Invalidate();
}

void TrptSyntaxMemo::SetBlockColor(gfx::TColor value) {
  FBlockColor = value;
  Invalidate();
}

void TrptSyntaxMemo::SetBlockFontColor(gfx::TColor value) {
  FBlockFontColor = value;
  Invalidate();
}

// Colour and style are what `value` can change. A null `value` keeps them as they are.
void TrptSyntaxMemo::SetAttr(gfx::TFont& attr, gfx::TFont* value) {
  if (value) attr.Assign(value);
  // Name and size stay the control font's.
  attr.SetName(Font()->Name());
  attr.SetSize(Font()->Size());
  Invalidate();
}

}  // namespace rpt
