// The designer's code editor: a scrolling window that edits the report
// script as lines in a fixed character grid, with a caret, one selection,
// snapshot undo, the clipboard, search, syntax colouring by the script
// language, bookmarks and breakpoints in a gutter, the debugger's active
// line and a one-line message bar.
//
// Positions are (column, line), both 1-based; a column may lie beyond the
// end of its line (the text is padded when something is typed there).
#pragma once

#include <QPoint>
#include <array>
#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/uifwd.h"
#include "report/designer/codeeditor/breakpoints.h"
#include "report/designer/codeeditor/completion.h"
#include "report/designer/codeeditor/syntaxcolors.h"
#include "report/widgets/scrollwin.h"

namespace sc {
class TscScript;
class TscXMLDocument;
}  // namespace sc

namespace rpt {

class TrptSyntaxMemoInput;
class TrptCodeCompletionThread;
class TrptCompletionForm;

// Asked on each opening of the completion list: the host adds the names it
// knows for `Expression` (the dotted text before the caret; empty when
// there is no dot) to `List`.
using TrptCodeCompletionEvent =
    rtl::TEvent<void(const rtl::String& Expression, TrptCompletionList* List)>;

using TrptDragOverEvent =
    rtl::TEvent<void(rtl::TObject* Sender, rtl::TObject* Source, int X, int Y, bool& Accept)>;
using TrptDragDropEvent =
    rtl::TEvent<void(rtl::TObject* Sender, rtl::TObject* Source, int X, int Y)>;

class TrptSyntaxMemo : public TrptScrollWin {
  RTL_CLASS(TrptSyntaxMemo)
 public:
  explicit TrptSyntaxMemo(rtl::TComponent* owner);
  ~TrptSyntaxMemo() override;

  // The text, one string per line; never empty. Changing it from outside
  // resets the editor (caret, view, selection, undo and colours).
  rtl::TStrings* Lines() const;
  void SetLines(rtl::TStrings* value);

  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void SelectAll();
  // Places the caret (clamped to 1..1024 and 1..the number of lines) and
  // brings it into view.
  void SetPos(int x, int y);
  QPoint GetPos() const { return FPos; }
  // The plain index of the caret.
  int GetPlainPos() const;
  // Shows `s` in the message bar until the caret next moves.
  void ShowMessage(const String& s);
  const String& Message() const { return FMessage; }
  void Undo();
  void UpdateView() { Invalidate(); }
  // Searches the text from the plain index `searchFrom` (0 counts as 1);
  // on a match selects it, puts the caret at its start, moves `searchFrom`
  // just after it and returns true.
  bool Find(const String& searchText, bool caseSensitive, int& searchFrom);

  // The selected text (empty without a selection); writing it replaces the
  // selection or inserts at the caret.
  String SelText() const;
  void SetSelText(const String& value);
  bool HasSelection() const { return FSelStart.x() != 0; }
  // Selects from `from` to `to` and puts the caret at `to`; a `from` in
  // column 0 removes the selection.
  void SelectRange(QPoint from, QPoint to);
  QPoint SelStart() const { return FSelStart; }
  QPoint SelEnd() const { return FSelEnd; }
  bool TextSelected() const { return true; }

  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  int TabStops() const { return FTabStops; }
  void SetTabStops(int value) { FTabStops = std::max(value, 1); }
  int GutterWidth() const { return FGutterWidth; }
  void SetGutterWidth(int value);
  bool ShowGutter() const { return FShowGutter; }
  void SetShowGutter(bool value);
  bool ShowLineNumber() const { return FShowLineNumber; }
  void SetShowLineNumber(bool value);
  const String& Syntax() const { return FColors.Syntax(); }
  void SetSyntax(const String& value);
  sc::TscScript* Script() const { return FScript; }
  void SetScript(sc::TscScript* value);
  // 1-based line the debugger stands on; -1 for none.
  int ActiveLine() const { return FActiveLine; }
  void SetActiveLine(int value);
  gfx::TColor BlockColor() const { return FBlockColor; }
  void SetBlockColor(gfx::TColor value);
  gfx::TColor BlockFontColor() const { return FBlockFontColor; }
  void SetBlockFontColor(gfx::TColor value);
  gfx::TFont* CommentAttr() const { return FCommentAttr.get(); }
  void SetCommentAttr(gfx::TFont* value) { SetAttr(*FCommentAttr, value); }
  gfx::TFont* KeywordAttr() const { return FKeywordAttr.get(); }
  void SetKeywordAttr(gfx::TFont* value) { SetAttr(*FKeywordAttr, value); }
  gfx::TFont* NumberAttr() const { return FNumberAttr.get(); }
  void SetNumberAttr(gfx::TFont* value) { SetAttr(*FNumberAttr, value); }
  gfx::TFont* StringAttr() const { return FStringAttr.get(); }
  void SetStringAttr(gfx::TFont* value) { SetAttr(*FStringAttr, value); }
  gfx::TFont* TextAttr() const { return FTextAttr.get(); }
  void SetTextAttr(gfx::TFont* value) { SetAttr(*FTextAttr, value); }

  // Bookmarks 0 to 9 on 0-based lines; other numbers are ignored.
  int IsBookmark(int line) const;
  void AddBookmark(int line, int number);
  void DeleteBookmark(int number);
  void GotoBookmark(int number);

  // Breakpoints on 1-based lines, keyed by the line number as text.
  rtl::TStringList& BreakPoints() { return FBreakPoints; }
  // Refused for a line outside the text, one that has a breakpoint or one
  // that is blank.
  void AddBreakPoint(int number, const String& condition, const String& special);
  void AddNewBreakPoint();
  void ToggleBreakPoint(int number, const String& condition);
  void DeleteBreakPoint(int number);
  void DeleteF4BreakPoints();
  void ClearBreakPoints();
  bool IsBreakPoint(int number) const;
  bool IsActiveBreakPoint(int number) const;
  String GetBreakPointCondition(int number) const;
  String GetBreakPointSpecialCondition(int number) const;
  void SavePBToIni(const String& iniPath, const String& section);
  void LoadPBFromIni(const String& iniPath, const String& section);

  // The executable-line flag of a 1-based line.
  bool GetRunLine(int index) const;
  void SetRunLine(int index, bool value);

  // Geometry, for the host and the tests.
  int CharWidth() const { return FCharWidth; }
  int CharHeight() const { return FCharHeight; }
  // First visible column and line, minus 1.
  QPoint Offset() const { return FOffset; }
  // Visible columns and lines.
  QPoint WindowSize() const { return FWindowSize; }
  // The colour code at a 1-based position, as painting sees it.
  int ColorCodeAt(int x, int y) const { return FColors.CodeAt(x, y - 1); }
  // Colours the lines up to the 1-based line `line` (painting does it for
  // the visible lines).
  void ColorLinesUpTo(int line) { FColors.Update(FLines, line - 1); }
  int ColoredLineCount() const { return FColors.Count(); }

  // Code completion: the sources offered, the list of the script's run-time
  // bindings (filled from Script), the list window while it is open.
  TrptCompletionListTypes ShowInCodeComplition() const { return FShowInCodeComplition; }
  void SetShowInCodeComplition(TrptCompletionListTypes value);
  TrptItemTypes CodeComplitionFilter() const { return FCodeComplitionFilter; }
  void SetCodeComplitionFilter(TrptItemTypes value) { FCodeComplitionFilter = value; }
  void FillRtti();
  // Opens the list for the text before the caret (Ctrl+Space does, while
  // OnCodeCompletion is assigned).
  void ShowCompletion();
  void CloseCompletion();
  TrptCompletionForm* CompletionForm() const { return FCompletionForm; }
  TrptCodeCompletionThread* CodeCompletionThread() const { return FCompletionThread.get(); }
  ui::TTimer* CompletionTimer() const { return FCompletionTimer; }
  // The lists of the four sources.
  TrptCompletionList& RttiList() { return FRttiList; }
  TrptCompletionList& ScriptList() { return FScriptList; }
  TrptCompletionList& AddonList() { return FAddonList; }
  TrptCompletionList& ClassList() { return FClassList; }
  sc::TscXMLDocument* ScriptRTTIXML() const { return FScriptRTTIXML.get(); }

  ui::TNotifyEvent OnChangeText;
  ui::TNotifyEvent OnChangePos;
  TrptCodeCompletionEvent OnCodeCompletion;
  TrptDragOverEvent OnDragOver;
  TrptDragDropEvent OnDragDrop;

 protected:
  void Paint() override;
  void WndProc(ui::TMessage& message) override;
  bool HandleEvent(QEvent* event) override;
  void Resize() override;
  void FontChanged() override;
  void OnHScrollChange() override;
  void OnVScrollChange() override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  friend class TrptSyntaxMemoInput;
  // The editor's own changes of the lines: while one runs, a change of the
  // list is not taken for a change from outside.
  class TOwnChange {
   public:
    explicit TOwnChange(TrptSyntaxMemo* memo) : M(memo) { M->FAllowLinesChange = false; }
    ~TOwnChange() { M->FAllowLinesChange = true; }
    TOwnChange(const TOwnChange&) = delete;
    TOwnChange& operator=(const TOwnChange&) = delete;

   private:
    TrptSyntaxMemo* M;
  };

  // Text model.
  String JoinedText() const;
  void SetJoinedText(const String& text);
  int LineLength(int y) const;
  String Line(int y) const { return FLines.Get(y - 1); }
  void LinesChanged();
  void AddUndo();
  void Changed();
  void DropColors(int line);
  void ShiftMarkers(int fromLine, int delta);

  // Caret, view and selection.
  void PlaceCaret();
  void UpdateScrollBars();
  void UpdateWindowSize();
  void ExtendSelection();
  void RemoveSelection();
  void SelectWordAt(QPoint pos);
  QPoint WordLeftOf(QPoint pos) const;
  QPoint WordRightOf(QPoint pos) const;
  QPoint CellAt(int x, int y) const;

  // Keys.
  bool KeyDown(rtl::Word key);
  void KeyChar(QChar c);
  void DoBackspace();
  void DoDelete();
  void DoEnter();
  void DoTab();
  void DoDeleteLine();
  void IndentBlock(bool indent);
  void PageUp();
  void PageDown();
  void ToggleBookmarkOnCaretLine(int number);

  // Completion.
  void UpdateCompletionTimer();
  void CompletionTimerFired();
  void ComputeFilter();
  void FillCompletionList();
  bool CompletionKey(int key, Qt::KeyboardModifiers mods);
  void CompletionChar(QChar c);
  void AcceptCompletion();

  // Painting.
  void PaintLine(gfx::TCanvas& c, int line, int y);
  void PaintRun(gfx::TCanvas& c, int line, int x, int y, const String& text, unsigned flags);
  unsigned FlagsAt(int x, int line) const;
  void PaintGutterMarkers(gfx::TCanvas& c, int line, int y);
  void PaintMessage(gfx::TCanvas& c);
  void SetAttr(gfx::TFont& attr, gfx::TFont* value);

  rtl::TStringList FLines;
  rtl::TStringList FUndo;
  rtl::TStringList FBreakPoints{true};
  TrptSyntaxColors FColors;
  std::unique_ptr<gfx::TFont> FCommentAttr, FKeywordAttr, FNumberAttr, FStringAttr, FTextAttr;
  std::unique_ptr<TrptSyntaxMemoInput> FInput;
  sc::TscScript* FScript = nullptr;

  QPoint FPos{1, 1};
  QPoint FTempPos{1, 1};
  QPoint FOffset{0, 0};
  QPoint FWindowSize{0, 0};
  QPoint FSelStart{0, 0};
  QPoint FSelEnd{0, 0};
  QPoint FCompSelStart{0, 0};
  QPoint FCompSelEnd{0, 0};
  int FCharWidth = 0;
  int FCharHeight = 0;
  int FGutterWidth = 30;
  int FTabStops = 2;
  int FActiveLine = -1;
  bool FShowGutter = true;
  bool FShowLineNumber = true;
  bool FMonospaced = true;
  gfx::TColor FBlockColor = gfx::clHighlight;
  gfx::TColor FBlockFontColor = gfx::clHighlightText;
  std::array<int, 10> FBookmarks;
  String FMessage;
  bool FModified = false;
  bool FMoved = true;
  mutable bool FAllowLinesChange = true;
  bool FUpdatingBars = false;
  bool FDown = false;
  bool FDoubleClicked = false;
  bool FToggleBreakPointDown = false;
  bool FComposing = false;

  TrptCompletionList FRttiList, FScriptList, FAddonList, FClassList;
  // Name to item of the candidates of the open list (not owned).
  rtl::TStringList FCandidates;
  TrptCompletionForm* FCompletionForm = nullptr;
  String FFilter;
  int FCompStartX = 0;
  TrptCompletionListTypes FShowInCodeComplition{cltRtti, cltScript, cltAddon};
  TrptItemTypes FCodeComplitionFilter{itVar,      itProcedure,   itFunction, itProperty, itIndex,
                                      itConstant, itConstructor, itType,     itEvent};
  ui::TTimer* FCompletionTimer = nullptr;
  std::unique_ptr<TrptCodeCompletionThread> FCompletionThread;
  std::unique_ptr<sc::TscXMLDocument> FScriptRTTIXML;
  bool FDestroying = false;
};

}  // namespace rpt
