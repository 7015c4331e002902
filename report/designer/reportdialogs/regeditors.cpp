/*
 * Lets the user choose where the in-place editors of a report object class are offered, working
 * directly on the shared editor registry. Picking a class sets FRegItem and fills the grid;
 * selecting a grid row copies that editor's visibility set into FEditItem; the popup's check boxes
 * toggle the copy, and hiding the popup writes it back and refills the grid. The class list
 * follows the registry's order, since its index is used as the registry index.
 */
#include "report/designer/reportdialogs/regeditors.h"

#include <QFontMetrics>
#include <QFrame>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/listbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/reportdialogs/dialogstrings.h"
#include "report/widgets/libraryforms.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

namespace {

// A name's position is its enumeration value, since the loops below cast the index to the state. A
// new value needs its name at the matching place and a higher kValueCount.
const char* const kValueNames[] = {"evPreview", "evDesigner"};
constexpr int kValueCount = 2;
constexpr int kEntryHeight = 16;
constexpr int kEditorsColumnWidth = 150;

}  // namespace

RTL_CLASS_INFO(TrptRegEditorsDialog, TrptBaseForm)
void TrptRegEditorsDialog::DescribeClass(rtl::TClassBuilder<TrptRegEditorsDialog>& c) {
  using F = TrptRegEditorsDialog;
  c.Property("ComponentsLB", &F::ComponentsLB);
  c.Property("EditorsVL", &F::EditorsVL);
  c.Property("ComboPanel", &F::ComboPanel);
  c.Property("ComboBtn", &F::ComboBtn);
  c.Property("OkBTN", &F::OkBTN);
  c.Property("CancelBTN", &F::CancelBTN);
  c.Method("FormShow", &F::FormShow);
  c.Method("ComponentsLBClick", &F::ComponentsLBClick);
  c.Method("ComboBtnClick", &F::ComboBtnClick);
}

TrptRegEditorsDialog::TrptRegEditorsDialog(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddReportDialogStrings();
  InitLibraryForm(this, QStringLiteral("TrptRegEditorsDialog"));
  SetCaption(rptGetStr(QStringLiteral("6610")));
  ComboBtn->SetCaption(rptGetStr(QStringLiteral("6613")));
  OkBTN->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelBTN->SetCaption(rptGetStr(QStringLiteral("2")));
  EditorsVL->SetColCount(2);
  EditorsVL->SetFixedRows(1);
  EditorsVL->SetColWidths(0, kEditorsColumnWidth);
  EditorsVL->SetColWidths(1, kEditorsColumnWidth);
  EditorsVL->SetCells(0, 0, rptGetStr(QStringLiteral("6611")));
  EditorsVL->SetCells(1, 0, rptGetStr(QStringLiteral("6612")));
  // A selection reported while FillGrid changes the grid is not the user's choice and must not
  // replace the row and set being edited.
  EditorsVL->OnSelectCell = [this](rtl::TObject*, int, int row, bool&) {
    if (!FFilling) SelectRow(row);
  };
  FPopupForm = new TrptPopupForm(this);
  FListBox = new ui::TCheckListBox(FPopupForm);
  FListBox->SetParent(FPopupForm);
  FListBox->SetAlign(ui::alClient);
  FListBox->SetItemHeight(kEntryHeight);
  FListBox->OnClickCheck = [this](rtl::TObject*) {
    const int i = FListBox->ItemIndex();
    // The entry's data holds the visibility value, so toggling does not depend on the entry's
    // place in the list.
    if (i >= 0) ToggleValue(int(FListBox->ItemData(i)));
  };
  // Hiding is the only commit point, so however the popup goes away, the toggled set is stored.
  FPopupForm->OnHide = [this](rtl::TObject*) { PopupClosed(); };
}

TrptRegEditorsDialog::~TrptRegEditorsDialog() = default;

String TrptRegEditorsDialog::VisibilityText(TrptComponentEditorVisibility visibility) {
  QStringList names;
  // Names come out in enumeration order. A set with only the designer gives "[evDesigner]", and an
  // empty set gives "[]".
  for (int v = 0; v < kValueCount; ++v)
    if (visibility.Contains(TrptComponentEditorVisibilityState(v)))
      names << QString::fromLatin1(kValueNames[v]);
  return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

void TrptRegEditorsDialog::FormShow(rtl::TObject*) {
  ComponentsLB->Clear();
  TrptComponentEditorsClasses& registry = rptComponentEditors();
  for (int i = 0; i < registry.Count(); ++i) {
    TrptComponentEditorsRegItem* item = registry.Editors(i);
    // An entry without an item or a class still gets a line, with the registry's own text, so that
    // list and registry indexes stay equal.
    ComponentsLB->Items()->Add(item && item->ComponentClass ? item->ComponentClass->ClassName()
                                                            : registry.Get(i));
  }
  if (ComponentsLB->Count() > 0) {
    ComponentsLB->SetItemIndex(0);
    ShowClass(0);
  }
}

void TrptRegEditorsDialog::ComponentsLBClick(rtl::TObject*) {
  if (ComponentsLB->ItemIndex() >= 0) ShowClass(ComponentsLB->ItemIndex());
}

void TrptRegEditorsDialog::ShowClass(int index) {
  TrptComponentEditorsClasses& registry = rptComponentEditors();
  // An index outside the registry leaves no item; the grid then shows one blank row and SelectRow
  // turns editing off.
  FRegItem = index >= 0 && index < registry.Count() ? registry.Editors(index) : nullptr;
  FillPopup();
  FillGrid();
  // Row 1 has to be chosen by hand, because selections made during FillGrid are ignored.
  SelectRow(1);
}

void TrptRegEditorsDialog::FillPopup() {
  FListBox->Clear();
  for (int v = 0; v < kValueCount; ++v) FListBox->AddItem(QString::fromLatin1(kValueNames[v]), v);
}

void TrptRegEditorsDialog::FillGrid() {
  FFilling = true;
  const int n = FRegItem ? int(FRegItem->EditorsClasses.size()) : 0;
  // The heading row is fixed, so at least one row is kept below it: no editors give 2 rows, the
  // second blank, and three editors give 4.
  EditorsVL->SetRowCount(std::max(2, n + 1));
  for (int i = 0; i < std::max(1, n); ++i) {
    EditorsVL->SetCells(0, i + 1, i < n ? FRegItem->EditorsClasses[size_t(i)]->Name : String());
    // EditorsClasses and EditorsVisibility run in parallel: the same index means the same editor,
    // so both must have the same length.
    EditorsVL->SetCells(1, i + 1,
                        i < n ? VisibilityText(FRegItem->EditorsVisibility[size_t(i)]) : String());
  }
  FitColumns();
  FFilling = false;
}

void TrptRegEditorsDialog::FitColumns() {
  QWidget* grid = EditorsVL->Widget();
  if (!grid) return;
  // Each column as wide as the widest text it may show, never narrower than
  // at the start: the editors of every class, and a visibility of every
  // value (as toggling may make it).
  const QFontMetrics metrics = grid->fontMetrics();
  int widths[2] = {kEditorsColumnWidth, kEditorsColumnWidth};
  const auto room = [&](int col, const String& text) {
    widths[col] = std::max(widths[col], metrics.horizontalAdvance(text) + 12);
  };
  for (int col = 0; col < 2; ++col) room(col, EditorsVL->Cells(col, 0));
  TrptComponentEditorsClasses& registry = rptComponentEditors();
  int rows = 2;
  for (int i = 0; i < registry.Count(); ++i)
    if (const TrptComponentEditorsRegItem* item = registry.Editors(i)) {
      for (const TrptInPlaceEditorClass* editor : item->EditorsClasses) room(0, editor->Name);
      rows = std::max(rows, int(item->EditorsClasses.size()) + 1);
    }
  TrptComponentEditorVisibility every;
  for (int v = 0; v < kValueCount; ++v) every.Include(TrptComponentEditorVisibilityState(v));
  room(1, VisibilityText(every));
  for (int col = 0; col < 2; ++col) EditorsVL->SetColWidths(col, widths[col]);
  // The grid holds both columns whole, with the room of a scroll bar when
  // a class has more editors than its height shows; the window and its
  // buttons make way.
  int frame = 0;
  if (auto* table = qobject_cast<QFrame*>(grid)) frame = 2 * table->frameWidth();
  // With 11 rows of 20 and a frame of 2 the rows need 222, so a grid 200 high gets the scroll
  // bar's width added.
  const int scrollBar = rows * EditorsVL->DefaultRowHeight() + frame > EditorsVL->Height()
                            ? grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid)
                            : 0;
  // Widths of 150 and 150 with a frame of 2 and no scroll bar need 302; a grid 290 wide grows by
  // 12, and the window and buttons move along. This runs on every refill, but once the grid is
  // wide enough the result is 0 and nothing moves.
  const int grow = widths[0] + widths[1] + frame + scrollBar - EditorsVL->Width();
  if (grow <= 0) return;
  SetWidth(Width() + grow);
  EditorsVL->SetWidth(EditorsVL->Width() + grow);
  OkBTN->SetLeft(OkBTN->Left() + grow);
  CancelBTN->SetLeft(CancelBTN->Left() + grow);
}

void TrptRegEditorsDialog::SelectRow(int row) {
  // Row 0 is the heading and a blank row has no editor. Both give FEditRow 0, which keeps the
  // popup from opening and from storing anything.
  if (!FRegItem || row < 1 || row > int(FRegItem->EditorsVisibility.size())) {
    FEditRow = 0;
    return;
  }
  FEditRow = row;
  FEditItem = FRegItem->EditorsVisibility[size_t(row - 1)];
}

void TrptRegEditorsDialog::ComboBtnClick(rtl::TObject*) {
  if (FEditRow < 1) return;
  // The boxes are set anew at each opening, because the popup is shared by all rows.
  for (int i = 0; i < FListBox->Count(); ++i)
    FListBox->SetChecked(
        i, FEditItem.Contains(TrptComponentEditorVisibilityState(FListBox->ItemData(i))));
  // The popup opens at the lower edge of the row, under the visibility column. With rows 20 high,
  // row 1 lies below the heading and ends at 40, which is (1 + 1) * 20.
  const gfx::TPoint at = EditorsVL->ClientToScreen(
      gfx::TPoint{EditorsVL->ColWidths(0), (FEditRow + 1) * EditorsVL->DefaultRowHeight()});
  FPopupForm->SetBounds(at.X, at.Y, EditorsVL->ColWidths(1),
                        FListBox->Count() * kEntryHeight + 2 + 8);
  // Keeps the button from being pressed again while the popup is open; PopupClosed enables it
  // again.
  ComboPanel->SetEnabled(false);
  FPopupForm->Show();
}

void TrptRegEditorsDialog::ToggleValue(int value) {
  if (value < 0 || value > 7) return;
  const auto state = TrptComponentEditorVisibilityState(value);
  if (FEditItem.Contains(state))
    FEditItem = FEditItem - TrptComponentEditorVisibility{state};
  else
    FEditItem = FEditItem + TrptComponentEditorVisibility{state};
}

void TrptRegEditorsDialog::PopupClosed() {
  ComboPanel->SetEnabled(true);
  if (!FRegItem || FEditRow < 1 || FEditRow > int(FRegItem->EditorsVisibility.size())) return;
  FRegItem->EditorsVisibility[size_t(FEditRow - 1)] = FEditItem;
  // Shows the new set in the grid. FEditRow survives the refill because FFilling blocks
  // selections, so the same row can be edited again.
  FillGrid();
}

}  // namespace rpt
