// The code editor's completion list: opening it for the text before the
// caret, its candidates from the four sources, its keys, accepting an
// entry, and the timer that has the worker refresh the script's own names.
#include <QKeyEvent>

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/keys.h"
#include "report/designer/codeeditor/completionpopup.h"
#include "report/designer/codeeditor/completionthread.h"
#include "report/designer/codeeditor/memotext.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/script/script.h"

namespace rpt {

void TrptSyntaxMemo::SetShowInCodeComplition(TrptCompletionListTypes value) {
  // Dropping the run-time source frees its names; choosing it again fills them anew from the
  // script.
  FShowInCodeComplition = value;
  if (value.Contains(cltRtti))
    FillRtti();
  else
    FRttiList.DestroyItems();
}

void TrptSyntaxMemo::FillRtti() {
  // The list is filled once per script: while it holds items this returns at once, so it must be
  // emptied before another script's names can be loaded.
  if (!FShowInCodeComplition.Contains(cltRtti) || FRttiList.Count() > 0 || !FScript) return;
  rptFillRttiList(*FScript, FRttiList);
}

void TrptSyntaxMemo::UpdateCompletionTimer() {
  if (!FCompletionTimer) return;
  // The script's names are refreshed only while no list is open, since an open list points into
  // them.
  const bool on = !FCompletionForm && FShowInCodeComplition.Contains(cltScript) && FScript;
  // A timer already running keeps its interval: typing refreshes once a second.
  if (on != FCompletionTimer->Enabled()) FCompletionTimer->SetEnabled(on);
}

void TrptSyntaxMemo::CompletionTimerFired() {
  // Each firing is a single shot; UpdateCompletionTimer has to start the timer again. The script
  // and language are handed over before the worker is resumed, so that it wakes with current
  // values.
  FCompletionTimer->SetEnabled(false);
  if (FDestroying || !FCompletionThread) return;
  FCompletionThread->SetScript(FScript);
  FCompletionThread->SetSyntaxType(Syntax());
  if (FCompletionThread->Suspended()) FCompletionThread->Resume();
}

void TrptSyntaxMemo::ComputeFilter() {
  const String prefix = rptCompletionPrefix(Line(FPos.y()).left(FPos.x() - 1));
  const int dot = int(prefix.lastIndexOf(u'.'));
  FFilter = dot < 0 ? prefix : prefix.mid(dot + 1).trimmed();
  // Remembers the column where the typed name begins, from which AcceptCompletion replaces. With
  // the caret in column 11 after "Memo1.Te", the filter is "Te" and the start is 11 - 2 = 9.
  FCompStartX = FPos.x() - int(FFilter.size());
}

void TrptSyntaxMemo::ShowCompletion() {
  if (!OnCodeCompletion.Assigned() || FCompletionForm) return;
  FCompletionForm = new TrptCompletionForm(this);
  // Serves a window that closes by itself. CloseCompletion does the same cleanup but detaches this
  // handler first.
  FCompletionForm->OnClose = [this](rtl::TObject*, ui::TCloseAction&) {
    // The window frees itself; the editor forgets it.
    FScriptList.SetLocked(false);
    FCompletionForm = nullptr;
    FFilter.clear();
  };
  TrptCompletionListBox* list = FCompletionForm->List();
  list->OnListKey = [this](int key, Qt::KeyboardModifiers mods) {
    return CompletionKey(key, mods);
  };
  list->OnListChar = [this](QChar c) { CompletionChar(c); };
  list->OnAccept = [this] { AcceptCompletion(); };
  FCandidates.Clear();
  // The candidates point at items owned by the source lists, so the script's list stays locked
  // while the window is open; both ways of closing unlock it.
  FScriptList.SetLocked(true);

  ComputeFilter();
  const String prefix = rptCompletionPrefix(Line(FPos.y()).left(FPos.x() - 1));
  // Filter and prefix are equal only when there is no dot, and the host then gets an empty
  // expression.
  const String expression = FFilter == prefix ? String() : prefix;
  FAddonList.DestroyItems();
  if (FShowInCodeComplition.Contains(cltAddon)) OnCodeCompletion(expression, &FAddonList);

  QStringList parts = expression.split(u'.');
  // The last part is the unfinished name, not an owner: "Memo1.Font.Co" leaves Memo1 and Font,
  // whose type is resolved below. A closing dot leaves an empty last part, which goes the same
  // way.
  parts.removeLast();
  FClassList.DestroyItems();
  // Only script names are tested against the caret's line, as they may be limited to part of the
  // text.
  auto addAll = [this](const TrptCompletionList& source, bool visibleHere) {
    for (int i = 0; i < source.Count(); ++i) {
      TrptCompletionItem* item = source.GetItem(i);
      if (!visibleHere || item->VisibleOn(FPos.y())) FCandidates.AddObject(item->Name(), item);
    }
  };
  // Without an owner the three general sources are offered and the class list stays empty. With
  // one, only the members of its resolved type are, and an unresolved type offers nothing.
  if (parts.isEmpty() || expression.isEmpty()) {
    addAll(FAddonList, false);
    addAll(FScriptList, true);
    addAll(FRttiList, false);
  } else if (FScript) {
    const String type =
        rptResolveExpressionType(*FScript, parts, {&FAddonList, &FScriptList, &FRttiList});
    if (!type.isEmpty()) rptFillClassMembers(*FScript, type, FClassList);
  }
  addAll(FClassList, false);
  FillCompletionList();

  // The line term lacks the -1 of the column term, which puts the window one row down, just below
  // the caret's line.
  const gfx::TPoint at =
      ClientToScreen(gfx::TPoint{FGutterWidth + (FPos.x() - FOffset.x() - 1) * FCharWidth,
                                 (FPos.y() - FOffset.y()) * FCharHeight});
  // At least 100 pixels wide, wider when the entries need it.
  FCompletionForm->SetBounds(at.X, at.Y, std::clamp(list->PreferredWidth(), 100, 600), 300);
  // With nothing to offer, the window is closed before it has been shown.
  if (list->Count() == 0) {
    CloseCompletion();
    return;
  }
  FCompletionForm->Show();
  list->SetFocus();
}

// Rebuilds the visible entries from the candidates gathered at opening, without asking the sources
// again. Names match by their beginning, ignoring case, so "te" keeps "TextWidth".
void TrptSyntaxMemo::FillCompletionList() {
  TrptCompletionListBox* list = FCompletionForm->List();
  list->Clear();
  const String filter = FFilter.toUpper();
  for (int i = 0; i < FCandidates.Count(); ++i) {
    auto* item = static_cast<TrptCompletionItem*>(FCandidates.Objects(i));
    if (filter.isEmpty() || item->Name().toUpper().startsWith(filter))
      list->Add(rptCompletionDisplayText(*item), item);
  }
  // The first entry is the chosen one until the user moves: Enter takes it.
  list->SetItemIndex(list->Count() > 0 ? 0 : -1);
}

void TrptSyntaxMemo::CloseCompletion() {
  if (!FCompletionForm) return;
  TrptCompletionForm* form = FCompletionForm;
  FScriptList.SetLocked(false);
  // The pointer is cleared and the handler detached before the release, so that closing this
  // window cannot touch the editor's state a second time.
  FCompletionForm = nullptr;
  FFilter.clear();
  form->OnClose = nullptr;
  form->Release();
  if (CanFocus()) SetFocus();
}

bool TrptSyntaxMemo::CompletionKey(int key, Qt::KeyboardModifiers mods) {
  switch (key) {
    case Qt::Key_Escape:
      CloseCompletion();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      AcceptCompletion();
      return true;
    case Qt::Key_Period: {
      // Read beforehand, because accepting closes the window and clears its pointer.
      const bool accepted = FCompletionForm->List()->ItemIndex() >= 0;
      AcceptCompletion();
      // The stop goes on into the text after the name.
      if (accepted) KeyChar(u'.');
      return true;
    }
    case Qt::Key_Backspace:
      // Deleting stops at the start of the name, so the text before it, such as the dot, survives;
      // the key counts as handled either way.
      if (FPos.x() > FCompStartX) KeyDown(ui::VK_BACK);
      return true;
    default: {
      const rtl::Word vk = ui::VirtualKeyOf(key);
      if (vk > '0') {
        KeyDown(vk);
        return true;
      }
      return false;
    }
  }
  (void)mods;
}

void TrptSyntaxMemo::CompletionChar(QChar c) {
  if (!FCompletionForm) return;
  if (c.unicode() <= u'0' && c.unicode() != 8) return;
  // The character must be in the line first, since the filter is read back from the text before
  // the caret.
  KeyChar(c);
  ComputeFilter();
  FillCompletionList();
}

void TrptSyntaxMemo::AcceptCompletion() {
  if (!FCompletionForm) return;
  TrptCompletionListBox* list = FCompletionForm->List();
  const int index = list->ItemIndex();
  if (index < 0) {
    CloseCompletion();
    return;
  }
  // Text, parameters and type are copied before CloseCompletion, which releases the list and
  // unlocks the script's items.
  const String text = list->Text(index);
  const TrptCompletionItem* item = list->Item(index);
  const String params = item ? item->Params() : String();
  const String type = item ? item->Type() : String();
  // Cuts the entry down to its name: "Copy(S: String)" stops at n = 4, and the parenthesis there
  // makes it "Copy()". The first character is taken unchecked.
  int n = 1;
  while (n < text.size() && rptIsWordChar(text.at(n))) ++n;
  String name = text.left(n);
  const bool call = n < text.size() && text.at(n) == u'(';
  if (call) name += QStringLiteral("()");
  CloseCompletion();
  // The filter typed so far is replaced by the name.
  FSelStart = QPoint(FCompStartX, FPos.y());
  FSelEnd = FPos;
  // When nothing was typed the range is empty; column 0 marks no selection, so the name is
  // inserted at the caret.
  if (FSelStart == FSelEnd) FSelStart = QPoint(0, 0);
  SetSelText(name);
  String message;
  if (call) {
    // Steps back between the parentheses, ready for the arguments. The message is shown only
    // afterwards, because a caret move would clear it.
    SetPos(FPos.x() - 1, FPos.y());
    if (!params.isEmpty())
      message = QStringLiteral("Parameters: (") + params + QStringLiteral(")  ");
  }
  if (!type.isEmpty()) message += QStringLiteral("Type: ") + type;
  if (!message.isEmpty()) ShowMessage(message);
}

}  // namespace rpt
