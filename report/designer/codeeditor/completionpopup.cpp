/*
 * Shows the completion candidates in a pop-up and moves the selection among them. The list box
 * keeps texts and item pointers in two vectors that grow and empty together, so one index serves
 * both. A key press goes to OnListKey first and moves the selection only if that declines it. Keys
 * and clicks select through SetItemIndex, which clamps the index and scrolls, and Paint then draws
 * the rows from FTopIndex down.
 */
#include "report/designer/codeeditor/completionpopup.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/ui/accessible.h"
#include "report/designer/codeeditor/completion.h"
#include "report/designer/codeeditor/memotext.h"

namespace rpt {

namespace {

// The kind word of an entry and its colour.
struct Kind {
  const char* word;
  gfx::TColor color;
};

Kind KindOf(const rtl::String& text, const TrptCompletionItem* item) {
  // The text outranks the item's kind, and the match depends on case. An entry without an item
  // counts as a variable.
  if (text.contains(QLatin1String("Constructor"))) return {"constructor", gfx::clFuchsia};
  switch (item ? item->ItemType() : itVar) {
    case itProcedure:
      return {"procedure", gfx::clFuchsia};
    case itFunction:
      return {"function", gfx::clFuchsia};
    case itConstant:
      return {"constant", gfx::clFuchsia};
    case itConstructor:
      return {"constructor", gfx::clFuchsia};
    case itType:
      return {"type", gfx::clBlack};
    case itEvent:
      return {"event", gfx::clNavy};
    case itProperty:
    case itIndex:
      return {"property", gfx::clBlue};
    case itVar:
    default:
      return {"var", gfx::clBlue};
  }
}

}  // namespace

RTL_CLASS_INFO(TrptCompletionListBox, ui::TCustomControl)
void TrptCompletionListBox::DescribeClass(rtl::TClassBuilder<TrptCompletionListBox>&) {}

TrptCompletionListBox::TrptCompletionListBox(rtl::TComponent* owner) : ui::TCustomControl(owner) {
  auto* w = new QWidget();
  w->setFocusPolicy(Qt::StrongFocus);
  ui::SetAccessibleRole(w, QAccessible::List);
  SetWidget(w);
  SetColor(gfx::clWindow);
  SetTabStop(true);
  // A scratch bitmap lends a canvas for measuring before the control is painted. The height is
  // taken once, here, with 2 pixels added for the offset at which DrawEntry places the text.
  gfx::TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  FItemHeight = measure.Canvas()->TextHeight(QStringLiteral("Wg")) + 2;
}

TrptCompletionListBox::~TrptCompletionListBox() = default;

void TrptCompletionListBox::Clear() {
  // The box only points at the items, so clearing it frees none of them.
  FTexts.clear();
  FItems.clear();
  FItemIndex = -1;
  FTopIndex = 0;
  Invalidate();
}

void TrptCompletionListBox::Add(const rtl::String& text, TrptCompletionItem* item) {
  FTexts.push_back(text);
  FItems.push_back(item);
  Invalidate();
}

int TrptCompletionListBox::VisibleCount() const {
  // Only whole rows count: 100 pixels at 16 a row give 6. The lower bounds of 1 prevent a division
  // by zero and keep the page keys moving in a very low window.
  return std::max(ClientHeight() / std::max(FItemHeight, 1), 1);
}

void TrptCompletionListBox::SetItemIndex(int value) {
  FItemIndex = Count() == 0 ? -1 : std::clamp(value, -1, Count() - 1);
  if (FItemIndex >= 0) {
    if (FItemIndex < FTopIndex) FTopIndex = FItemIndex;
    // With rows 0 to 5 in view, selecting 8 sets the top to 8 - 6 + 1 = 3, which makes 8 the last
    // row shown.
    if (FItemIndex >= FTopIndex + VisibleCount()) FTopIndex = FItemIndex - VisibleCount() + 1;
  }
  Invalidate();
}

int TrptCompletionListBox::PreferredWidth() const {
  gfx::TBitmap measure;
  gfx::TCanvas& c = *measure.Canvas();
  c.Font()->Assign(Font());
  // The kind column is measured before the font turns bold, as in DrawEntry, so both arrive at the
  // same name position. The texts are then measured wholly in bold, although only their names are
  // drawn so.
  const int nameX = c.TextWidth(QStringLiteral("constructor ")) + 6;
  c.Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  int widest = 0;
  for (const rtl::String& text : FTexts) widest = std::max(widest, c.TextWidth(text));
  return nameX + widest + 8;
}

void TrptCompletionListBox::Paint() {
  gfx::TCanvas& c = *Canvas();
  c.Brush()->SetColor(Color());
  c.FillRect(ClientRect());
  for (int i = FTopIndex; i < Count(); ++i) {
    const int top = (i - FTopIndex) * FItemHeight;
    if (top >= ClientHeight()) break;
    DrawEntry(c, i, gfx::Rect(0, top, ClientWidth(), top + FItemHeight));
  }
}

void TrptCompletionListBox::DrawEntry(gfx::TCanvas& c, int index, const gfx::TRect& r) {
  const bool selected = index == FItemIndex;
  const rtl::String& text = Text(index);
  c.Font()->Assign(Font());
  c.Brush()->SetStyle(gfx::bsSolid);
  c.Brush()->SetColor(selected ? gfx::clHighlight : Color());
  c.FillRect(r);
  c.Brush()->SetStyle(gfx::bsClear);
  const Kind kind = KindOf(text, Item(index));
  c.Font()->SetColor(selected ? gfx::clWhite : kind.color);
  c.TextOut(r.Left + 2, r.Top + 2, QString::fromLatin1(kind.word));
  // The name starts after the width of the longest kind word, whatever this entry's kind is, so
  // the names line up.
  const int x = r.Left + c.TextWidth(QStringLiteral("constructor ")) + 6;
  int n = 0;
  while (n < text.size() && rptIsWordChar(text.at(n))) ++n;
  c.Font()->SetStyle(gfx::TFontStyles{gfx::fsBold});
  c.Font()->SetColor(selected ? gfx::clWhite : gfx::clBlack);
  c.TextOut(x, r.Top + 2, text.left(n));
  const int restX = x + c.TextWidth(text.left(n));
  String rest = text.mid(n, 255);
  // The kind column already says "constructor", so "Create(AOwner: TComponent): Constructor" is
  // drawn as "Create" in bold and "(AOwner: TComponent)".
  const int cut = int(rest.indexOf(QLatin1String(": Constructor")));
  if (cut >= 0) rest.truncate(cut);
  c.Font()->SetStyle(gfx::TFontStyles{});
  c.TextOut(restX, r.Top + 2, rest);
}

bool TrptCompletionListBox::HandleEvent(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return ui::TCustomControl::HandleEvent(event);
  auto* ke = static_cast<QKeyEvent*>(event);
  // The text of a key the editor took still goes to OnListChar; a key without text makes no call.
  if (OnListKey && OnListKey(ke->key(), ke->modifiers())) {
    if (OnListChar)
      for (QChar ch : ke->text()) OnListChar(ch);
    return true;
  }
  switch (ke->key()) {
    case Qt::Key_Up:
      // With nothing selected, -1 - 1 is raised to 0, the first entry. Moves past the end are left
      // to the clamp in SetItemIndex.
      SetItemIndex(std::max(FItemIndex - 1, 0));
      break;
    case Qt::Key_Down:
      SetItemIndex(FItemIndex + 1);
      break;
    case Qt::Key_PageUp:
      SetItemIndex(std::max(FItemIndex - VisibleCount(), 0));
      break;
    case Qt::Key_PageDown:
      SetItemIndex(FItemIndex + VisibleCount());
      break;
    case Qt::Key_Home:
      SetItemIndex(0);
      break;
    case Qt::Key_End:
      SetItemIndex(Count() - 1);
      break;
    default:
      if (OnListChar)
        for (QChar ch : ke->text()) OnListChar(ch);
      break;
  }
  return true;
}

void TrptCompletionListBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x,
                                      int y) {
  const int index = FTopIndex + y / std::max(FItemHeight, 1);
  // A click below the last entry keeps the selection. The base class runs afterwards and so finds
  // the new index in place.
  if (index < Count()) SetItemIndex(index);
  ui::TCustomControl::MouseDown(button, shift, x, y);
}

RTL_CLASS_INFO(TrptCompletionForm, TrptPopupForm)
void TrptCompletionForm::DescribeClass(rtl::TClassBuilder<TrptCompletionForm>&) {}

TrptCompletionForm::TrptCompletionForm(rtl::TComponent* owner) : TrptPopupForm(owner) {
  FList = new TrptCompletionListBox(this);
  FList->SetName(QStringLiteral("CompletionLB"));
  FList->SetParent(this);
  FList->SetAlign(ui::alClient);
  // OnAccept is looked up at each double click, so it can be set or replaced after the form is
  // made.
  FList->OnDblClick = [this](rtl::TObject*) {
    if (FList->OnAccept) FList->OnAccept();
  };
}

TrptCompletionForm::~TrptCompletionForm() = default;

}  // namespace rpt
