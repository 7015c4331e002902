// The inspector's grid: its controls and layout, the painting of the rows
// with their expand boxes, the pointer (current row, Boolean toggle,
// expand and collapse, splitter, wheel), the keys of the in-place edit, the
// "..." button and the drop-down value list.
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/keys.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/tabset.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/propeditors/designereditors.h"
#include "report/designer/propeditors/propertylist.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

namespace {

constexpr gfx::TColor kNavy = 0x800000;
constexpr gfx::TColor kGrey = 0x808080;
// The expand box's side and the space around it.
constexpr int kBoxSide = 9;
constexpr int kLevelIndent = 12;
// The description panel's height unless the user keeps another.
constexpr int kHintPanelHeight = 65;

// A returned text equal to its own key counts as missing, so the English fallback is shown instead
// of a bare key such as "oiProp".
rtl::String Res(const char* name, const char* fallback) {
  TrptResources* res = rptGetResources();
  const rtl::String key = QString::fromLatin1(name);
  const rtl::String text = res->Get(key);
  return text == key ? QString::fromLatin1(fallback) : text;
}

// The match is exact and case-sensitive. PaintGrid asks this for level 0 rows alone, so a nested
// "Width" or "Left" stays in the normal weight.
bool IsBoldName(const rtl::String& name) {
  for (const char* n : {"Name", "Width", "Height", "Left", "Top"})
    if (name == QLatin1String(n)) return true;
  return false;
}

// Items of the value list drawn by the row's editor (colour swatches,
// brush and frame samples, check boxes).
class EditorItemDelegate : public QStyledItemDelegate {
 public:
  // The editor is borrowed, not owned, and must outlive the list. The parent, which is the list
  // widget here, deletes the delegate.
  EditorItemDelegate(TrptPropertyEditor* editor, int itemHeight, QObject* parent)
      : QStyledItemDelegate(parent), FEditor(editor), FItemHeight(itemHeight) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    // QRect::right() is the last pixel inside, while the canvas takes an exclusive edge, hence the
    // + 1. A row 100 pixels wide at 0 has right() 99 and passes 100.
    gfx::TQtCanvas canvas(painter, gfx::Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    const bool selected = option.state & QStyle::State_Selected;
    canvas.Brush()->SetColor(selected ? gfx::clHighlight : gfx::clWindow);
    canvas.Font()->SetColor(selected ? gfx::clHighlightText : gfx::clWindowText);
    // This runs inside Qt's painting, and Qt does not support exceptions thrown out of its event
    // handling, so the editor's drawing code goes through SafeCall.
    ui::SafeCall([&] {
      FEditor->OnDrawLBItem(canvas, index.row(),
                            gfx::Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), selected);
    });
  }

  // The width comes from the base class, but the height is forced to the one the editor was given
  // through SetItemHeight, so its samples fill the row.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(FItemHeight);
    return size;
  }

 private:
  TrptPropertyEditor* FEditor;
  int FItemHeight;
};

// An rtl exception carries its message as a String. Any other standard exception gives plain
// bytes, which are read in the local encoding.
void ShowEditorError(const rtl::String& property, const std::exception& e) {
  const auto* rtlError = dynamic_cast<const rtl::Exception*>(&e);
  rptShowError(property + QStringLiteral(": ") +
               (rtlError ? rtlError->Message() : QString::fromLocal8Bit(e.what())));
}

}  // namespace

// The captions are replaced in place, so positions 0 and 1 must keep the order in which
// CreateControls added the tabs.
void TrptObjectInspector::LoadCaptions() {
  FTabs->Tabs()->Put(0, Res("oiProp", "Properties"));
  FTabs->Tabs()->Put(1, Res("oiEvent", "Events"));
  UpdateProperties();
}

void TrptObjectInspector::CreateControls() {
  SetBevelOuter(ui::bvNone);
  SetCaption(rtl::String());
  {
    // The control has no canvas in use yet, so a tiny bitmap with the same font does the
    // measuring. "Wg" covers both a capital and a descender; a text height of 15 gives rows of 18
    // pixels.
    gfx::TBitmap probe;
    probe.SetSize(4, 4);
    probe.Canvas()->Font()->Assign(Font());
    FRowHeight = probe.Canvas()->TextHeight(QStringLiteral("Wg")) + 3;
  }

  ObjectsCB = new ui::TComboBox(this);
  ObjectsCB->SetName(QStringLiteral("ObjectsCB"));
  ObjectsCB->SetParent(this);
  ObjectsCB->SetAlign(ui::alTop);
  ObjectsCB->SetStyle(ui::csDropDownList);
  ObjectsCB->OnChange = [this](rtl::TObject* s) { ObjectsCBChange(s); };

  FTabs = new ui::TTabSet(this);
  FTabs->SetName(QStringLiteral("FTabs"));
  FTabs->SetParent(this);
  FTabs->SetAlign(ui::alTop);
  FTabs->SetSoftTop(true);
  FTabs->SetShrinkToFit(true);
  FTabs->Tabs()->Add(Res("oiProp", "Properties"));
  FTabs->Tabs()->Add(Res("oiEvent", "Events"));
  FTabs->SetTabIndex(0);
  FTabs->SetHeight(FRowHeight + 6);
  FTabs->OnChange = [this](rtl::TObject* s, int tab, bool& allow) { TabChange(s, tab, allow); };

  BackPanel = new ui::TPanel(this);
  BackPanel->SetName(QStringLiteral("BackPanel"));
  BackPanel->SetParent(this);
  BackPanel->SetAlign(ui::alClient);
  BackPanel->SetBevelOuter(ui::bvNone);
  BackPanel->SetCaption(rtl::String());

  HintPanel = new ui::TPanel(this);
  HintPanel->SetName(QStringLiteral("HintPanel"));
  HintPanel->SetParent(BackPanel);
  HintPanel->SetAlign(ui::alBottom);
  HintPanel->SetHeight(kHintPanelHeight);
  HintPanel->SetColor(gfx::clWindow);
  HintPanel->SetCaption(rtl::String());
  PropL = new ui::TLabel(this);
  PropL->SetName(QStringLiteral("PropL"));
  PropL->SetParent(HintPanel);
  PropL->SetAlign(ui::alTop);
  PropL->Font()->SetStyle({gfx::fsBold});
  PropL->SetColor(gfx::clInfoBk);
  DescrL = new ui::TLabel(this);
  DescrL->SetName(QStringLiteral("DescrL"));
  DescrL->SetParent(HintPanel);
  DescrL->SetAlign(ui::alClient);
  DescrL->SetWordWrap(true);

  Splitter1 = new ui::TSplitter(this);
  Splitter1->SetName(QStringLiteral("Splitter1"));
  Splitter1->SetParent(BackPanel);
  Splitter1->SetAlign(ui::alBottom);

  Box = new ui::TScrollBox(this);
  Box->SetName(QStringLiteral("Box"));
  Box->SetParent(BackPanel);
  Box->SetAlign(ui::alClient);
  Box->SetColor(gfx::clWindow);

  FPanel = new ui::TPanel(this);
  FPanel->SetName(QStringLiteral("FPanel"));
  FPanel->SetParent(Box);
  FPanel->SetBevelOuter(ui::bvNone);
  FPanel->SetCaption(rtl::String());
  FPanel->SetColor(gfx::clWindow);

  PB = new ui::TPaintBox(this);
  PB->SetName(QStringLiteral("PB"));
  PB->SetParent(FPanel);
  PB->SetAlign(ui::alClient);
  PB->OnPaint = [this](rtl::TObject* s) { PaintGrid(s); };
  PB->OnMouseDown = [this](rtl::TObject* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) {
    PBMouseDown(s, b, sh, x, y);
  };
  PB->OnMouseMove = [this](rtl::TObject* s, ui::TShiftState sh, int x, int y) {
    PBMouseMove(s, sh, x, y);
  };
  PB->OnMouseUp = [this](rtl::TObject* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) {
    PBMouseUp(s, b, sh, x, y);
  };
  PB->OnDblClick = [this](rtl::TObject* s) { PBDblClick(s); };
  PB->OnMouseWheel = [this](rtl::TObject* s, ui::TShiftState sh, int d, gfx::TPoint p, bool& h) {
    PBMouseWheel(s, sh, d, p, h);
  };

  Edit1 = new ui::TEdit(this);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetParent(FPanel);
  Edit1->SetVisible(false);
  // The code selects the text itself in PlaceControls and in the key and list handlers.
  Edit1->SetAutoSelect(false);
  Edit1->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, ui::TShiftState sh) {
    Edit1KeyDown(s, k, sh);
  };
  Edit1->OnMouseDown = [this](rtl::TObject* s, ui::TMouseButton b, ui::TShiftState sh, int x,
                              int y) { Edit1MouseDown(s, b, sh, x, y); };
  Edit1->OnDblClick = [this](rtl::TObject* s) { EditBtnClick(s); };
  // Leaving the edit writes what was typed there.
  Edit1->OnExit = [this](rtl::TObject*) {
    // Opening the value list also takes the focus from the edit. FPopupForm is set before the list
    // is shown, so that exit writes nothing, and PopupLBClick writes the chosen value later.
    if (!FPopupForm) CommitEdit();
  };

  // The panel and button arguments are references to members, filled in here. PlaceControls shows,
  // hides and moves the panel, and the button follows because it is aligned to fill it. Both pairs
  // start hidden until a row needs them.
  auto makeButton = [this](const char* panelName, const char* buttonName, const char* caption,
                           ui::TPanel*& panel, ui::TButton*& button) {
    panel = new ui::TPanel(this);
    panel->SetName(QString::fromLatin1(panelName));
    panel->SetParent(FPanel);
    panel->SetBevelOuter(ui::bvNone);
    panel->SetCaption(rtl::String());
    panel->SetVisible(false);
    button = new ui::TButton(this);
    button->SetName(QString::fromLatin1(buttonName));
    button->SetParent(panel);
    button->SetAlign(ui::alClient);
    button->SetCaption(QString::fromUtf8(caption));
  };
  makeButton("EditPanel", "EditBtn", "...", EditPanel, EditBtn);
  makeButton("ComboPanel", "ComboBtn", "\u25BE", ComboPanel, ComboBtn);
  EditBtn->OnClick = [this](rtl::TObject* s) { EditBtnClick(s); };
  ComboBtn->OnClick = [this](rtl::TObject* s) { ComboBtnClick(s); };

  // Layout has to come first: it sizes FPanel, and PB takes its width from there. A grid 200
  // pixels wide then puts the splitter at 100.
  Layout();
  FSplitterPos = std::max(30, PB->Width() / 2);
}

void TrptObjectInspector::Resize() {
  ui::TPanel::Resize();
  // While its window is freed the rows' editors may no longer read the
  // designer they were made for.
  if (PB && !IsDestroying()) Layout();
}

// The value is taken unchecked. LoadSplitters and PBMouseMove limit it before it is stored, and
// Layout later corrects a position too far to the right.
void TrptObjectInspector::SetSplitterPos(int value) {
  FSplitterPos = value;
  PlaceControls();
}

int TrptObjectInspector::Splitter1Pos() const { return HintPanel->Height(); }

void TrptObjectInspector::SetSplitter1Pos(int value) { HintPanel->SetHeight(value); }

void TrptObjectInspector::LoadSplitters(const rtl::TCustomIniFile& storage,
                                        const rtl::String& section, double scale) {
  const int width = Width();
  // Positions are stored unscaled and multiplied by the scale on loading. With a width of 300 and
  // a scale of 1.5 the default is 100, which becomes 150, and a stored 120 becomes 180.
  const int names = int(std::lround(storage.ReadInteger(section, QStringLiteral("SplitPos"),
                                                        int(std::lround(width / 2.0 / scale))) *
                                    scale));
  // A name column that would leave the values less than 10 pixels, or that is itself empty, falls
  // back to half the width. This covers a window now narrower than when the value was saved.
  SetSplitterPos(names > width - 10 || names < 1 ? width / 2 : names);
  const int hint = int(std::lround(
      storage.ReadInteger(section, QStringLiteral("Split1Pos"), kHintPanelHeight) * scale));
  // A panel under 10 pixels high would hide its text, so it gets the standard height back.
  SetSplitter1Pos(hint < 10 ? kHintPanelHeight : hint);
}

void TrptObjectInspector::SaveSplitters(rtl::TCustomIniFile& storage, const rtl::String& section,
                                        double scale) const {
  // Dividing by the scale mirrors LoadSplitters, so 180 pixels at a scale of 1.5 are stored as 120
  // and fit a screen of another scale.
  storage.WriteInteger(section, QStringLiteral("SplitPos"), int(std::lround(FSplitterPos / scale)));
  storage.WriteInteger(section, QStringLiteral("Split1Pos"),
                       int(std::lround(Splitter1Pos() / scale)));
}

// ---------------------------------------------------------------- layout ---

void TrptObjectInspector::Layout() {
  // A resize can arrive before CreateControls has made the panel.
  if (!FPanel) return;
  // The rows take the width the box shows beside its scroll bar when they
  // need one, so the value column and its buttons stay in sight.
  const int height = std::max(RowCount() * FRowHeight, 1);
  // The minimum of 60 keeps both columns usable in a very narrow box. FPanel may then be wider
  // than the visible part.
  const int width = std::max(Box->ClientWidthFor(height), 60);
  FPanel->SetBounds(0, 0, width, height);
  // The box scrolls over the rows as many as there are now.
  Box->Realign();
  // After narrowing, a splitter too near the right edge goes back to the middle: at width 200 a
  // position of 195 exceeds 190 and becomes 100.
  if (FSplitterPos > width - 10) FSplitterPos = width / 2;
  PlaceControls();
}

// Puts the in-place edit and the buttons on the current row and reloads the edit from the
// property. Text typed but not yet written is replaced, so callers write it first or mean to drop
// it.
void TrptObjectInspector::PlaceControls() {
  if (FDisableUpdate || !PB) return;
  TrptPropertyItem* item = RowItem(FItemIndex);
  // Without a current row nothing can be edited, so the edit and both buttons are hidden and the
  // grid alone is repainted.
  if (!item) {
    EditPanel->SetVisible(false);
    ComboPanel->SetVisible(false);
    Edit1->SetVisible(false);
    PB->Invalidate();
    return;
  }
  // While this flag is set PaintGrid returns at once, so moving the controls does not paint a
  // half-arranged grid. It must be cleared before the final Invalidate.
  FUpdatingPB = true;
  const TrptPropertyAttributes attrs = item->Editor()->GetAttributes();
  EditPanel->SetVisible(attrs.Contains(paDialog));
  ComboPanel->SetVisible(attrs.Contains(paValueList));
  Edit1->SetReadOnly(attrs.Contains(paReadOnly));
  const int top = FItemIndex * FRowHeight;
  const int gridWidth = FPanel->Width();
  // The edit starts 2 pixels right of the splitter, and a visible button takes a square of one row
  // height from its right end. With a grid of 200, the splitter at 100, rows of 18 and one button,
  // 80 pixels remain.
  int editWidth = gridWidth - FSplitterPos - 2;
  for (ui::TPanel* panel : {EditPanel, ComboPanel})
    if (panel->Visible()) {
      panel->SetBounds(gridWidth - FRowHeight, top, FRowHeight, FRowHeight - 1);
      editWidth -= FRowHeight;
    }
  // FEditStart holds the text the edit began with. Escape restores it, and Enter compares against
  // it to see whether anything was typed.
  FEditStart = RowValue(FItemIndex);
  Edit1->SetText(FEditStart);
  Edit1->SetBounds(FSplitterPos + 2, top + 1, std::max(editWidth, 4), FRowHeight - 2);
  Edit1->SetVisible(true);
  Edit1->SelectAll();
  // Keep the edit in view.
  const int position = Box->VertPosition();
  // Scrolls by the least amount that shows the whole row. Row 10 with rows of 18 ends at 198, so a
  // box 150 high at position 0 scrolls to 48.
  if (top + FRowHeight > position + Box->ClientHeight())
    Box->SetVertPosition(top + FRowHeight - Box->ClientHeight());
  else if (top < position)
    Box->SetVertPosition(top);
  FUpdatingPB = false;
  PB->Invalidate();
}

// -------------------------------------------------------------- painting ---

int TrptObjectInspector::NameLeft(int level, bool subProperties) const {
  // A row with an expand box starts at 1 and the box then pushes its name 13 pixels on, to 14. A
  // plain row starts at 13, so the names of one level nearly line up. A plain row at level 2
  // starts at 37.
  return (subProperties ? 1 : 13) + level * kLevelIndent;
}

void TrptObjectInspector::PaintGrid(rtl::TObject*) {
  if (FUpdatingPB) return;
  gfx::TCanvas& canvas = *PB->Canvas();
  const int width = PB->Width();
  canvas.Brush()->SetColor(Box->Color());
  canvas.Brush()->SetStyle(gfx::bsSolid);
  canvas.FillRect(gfx::Rect(0, 0, width, PB->Height()));
  // With updates disabled the background is still cleared, but no row or editor is touched.
  if (FDisableUpdate) return;
  const int rows = RowCount();
  auto drawRow = [&](int i, bool selected) {
    TrptPropertyItem* item = RowItem(i);
    int level = 0;
    // Called for the nesting level it returns through the pointer; the list itself is not needed.
    RowList(i, &level);
    TrptPropertyEditor* editor = item->Editor();
    editor->SetItemHeight(FRowHeight);
    canvas.Font()->Assign(Font());
    const int top = i * FRowHeight;
    const int bottom = top + FRowHeight - 1;
    canvas.Pen()->SetColor(gfx::clBtnFace);
    canvas.MoveTo(0, bottom);
    canvas.LineTo(width, bottom);
    // The current row is shaded in the name column alone, since the edit and its buttons cover the
    // value. The other rows draw their piece of the splitter line instead.
    if (selected) {
      canvas.Brush()->SetColor(gfx::clBtnFace);
      canvas.FillRect(gfx::Rect(0, top, FSplitterPos, bottom));
    } else {
      canvas.MoveTo(FSplitterPos - 1, top);
      canvas.LineTo(FSplitterPos - 1, bottom + 1);
    }
    // Both conditions are needed: the editor says it can have sub-properties, and the item really
    // holds a list of them.
    const bool sub = editor->GetAttributes().Contains(paSubProperties) && item->SubProperty();
    int x = NameLeft(level, sub);
    if (sub) {
      const int boxTop = top + (FRowHeight - kBoxSide) / 2;
      const gfx::TRect box = gfx::Rect(x + 1, boxTop, x + 1 + kBoxSide, boxTop + kBoxSide);
      canvas.Pen()->SetColor(kGrey);
      canvas.Brush()->SetColor(gfx::clWhite);
      canvas.Rectangle(box);
      canvas.Pen()->SetColor(gfx::clBlack);
      // The odd box side gives a true centre pixel, 4 from the edge of a box of 9. The horizontal
      // stroke is drawn in both states, and a collapsed row adds the vertical one, which makes the
      // minus a plus.
      const int midY = boxTop + kBoxSide / 2;
      const int midX = x + 1 + kBoxSide / 2;
      canvas.MoveTo(x + 3, midY);
      canvas.LineTo(x + kBoxSide - 1, midY);
      if (!item->FExpanded) {
        canvas.MoveTo(midX, boxTop + 2);
        canvas.LineTo(midX, boxTop + kBoxSide - 2);
      }
      x += 2 + kBoxSide + 2;
    }
    const rtl::String name = editor->GetName();
    if (level == 0 && IsBoldName(name)) canvas.Font()->SetStyle({gfx::fsBold});
    // A clear brush lets the name lie over the shading without a background of its own. The brush
    // goes back to solid at the end of the row, because later fills and boxes need it.
    canvas.Brush()->SetStyle(gfx::bsClear);
    // Clipping stops a long name from running over the splitter into the value.
    canvas.SetClipRect(gfx::Rect(0, top, FSplitterPos - 1, bottom));
    canvas.TextOut(x, top + 1, name);
    canvas.ResetClip();
    // The current row's value is left out because Edit1 shows it there.
    if (!selected) {
      canvas.Font()->SetColor(kNavy);
      // Reading or drawing a value runs editor code that may throw. Such a row keeps its value
      // cell empty and the remaining rows are still painted.
      try {
        if (editor->GetAttributes().Contains(paOwnerDraw))
          editor->OnDrawItem(canvas, gfx::Rect(FSplitterPos + 2, top + 1, width, bottom + 2));
        else
          canvas.TextOut(FSplitterPos + 2, top + 1, editor->GetValue());
      } catch (const std::exception&) {
      }
    }
    canvas.Brush()->SetStyle(gfx::bsSolid);
  };
  // The current row is painted last, so its shading lies over what the neighbouring rows drew. The
  // range check matters when the rows have become fewer than the index.
  for (int i = 0; i < rows; ++i)
    if (i != FItemIndex) drawRow(i, false);
  if (FItemIndex >= 0 && FItemIndex < rows) drawRow(FItemIndex, true);
}

// ----------------------------------------------------------------- mouse ---

void TrptObjectInspector::FlipExpanded(int row) {
  // ListRows must run before Layout, which takes the panel's height from the new number of rows.
  TrptPropertyItem* item = RowItem(row);
  if (!item || !item->SubProperty()) return;
  item->FExpanded = !item->FExpanded;
  ListRows();
  Layout();
}

void TrptObjectInspector::PBMouseDown(rtl::TObject*, ui::TMouseButton, ui::TShiftState, int x,
                                      int y) {
  // Cleared on every press and set again when the press hits an expand box. Otherwise the double
  // click that follows would flip the row back.
  FDisableDblClick = false;
  const int rows = RowCount();
  if (rows == 0) return;
  // PBMouseMove sets this cursor over the splitter, so the cursor's shape serves as the hit test
  // for starting a drag.
  if (PB->Cursor() == ui::crHSplit) {
    FDown = true;
    return;
  }
  const int row = y / FRowHeight;
  TrptPropertyItem* item = RowItem(row);
  if (!item) return;
  TrptPropertyEditor* editor = item->Editor();
  // The check box zone is the first 15 pixels of the value column; with the splitter at 100 it is
  // x from 101 to 114.
  if (x > FSplitterPos && x < FSplitterPos + 15 && dynamic_cast<TrptBooleanProperty*>(editor)) {
    // A press on the check box toggles without making the row current.
    try {
      editor->Edit();
    } catch (const std::exception& e) {
      ShowEditorError(editor->GetName(), e);
      return;
    }
    AfterChange();
    // The edit still shows the old value if this is the current row, so it is reloaded.
    if (row == FItemIndex) PlaceControls();
    PB->Invalidate();
    return;
  }
  SetItemIndex(row);
  if (Edit1->Visible() && Edit1->CanFocus()) Edit1->SetFocus();
  // Making the row current puts Edit1 under the pointer, so the second press of a double click
  // lands there and not on the grid. Edit1MouseDown compares its time with this one.
  FTickCount = rptTickCount();
  int level = 0;
  RowList(row, &level);
  // The hit zone is a little wider than the drawn box. At level 1 it takes x from 13 to 25, while
  // the box begins at 14 and is 9 pixels wide.
  const int boxLeft = level * kLevelIndent;
  if (item->SubProperty() && editor->GetAttributes().Contains(paSubProperties) && x > boxLeft &&
      x < boxLeft + 14) {
    FlipExpanded(row);
    FDisableDblClick = true;
  }
}

void TrptObjectInspector::PBMouseMove(rtl::TObject*, ui::TShiftState, int x, int y) {
  if (FDown) {
    // A drag leaves at least 30 pixels to either column; beyond that the splitter stays at its
    // last valid place.
    if (x > 30 && x < PB->Width() - 30) {
      FSplitterPos = x;
      PlaceControls();
    }
    return;
  }
  const bool onSplitter = x > FSplitterPos - 4 && x < FSplitterPos + 2;
  PB->SetCursor(onSplitter ? ui::crHSplit : ui::crDefault);
  // Over the splitter -1 is passed, which ShowCellHint treats like any x up to 12: it hides the
  // hint.
  ShowCellHint(onSplitter ? -1 : x, y);
}

void TrptObjectInspector::ShowCellHint(int x, int y) {
  // A text that does not fit its cell is shown whole in a hint over it.
  TrptPropertyItem* item = x > 12 ? RowItem(y / FRowHeight) : nullptr;
  if (!item) {
    QToolTip::hideText();
    return;
  }
  const int row = y / FRowHeight;
  int level = 0;
  RowList(row, &level);
  rtl::String text;
  int left = 0;
  int room = 0;
  if (x > FSplitterPos - 4) {
    text = RowValue(row);
    left = FSplitterPos + 1;
    // The current row's value sits in the edit, where it can be scrolled, so its room is set so
    // large that a hint appears only for extremely long texts.
    room = row == FItemIndex ? 1000 : PB->Width() - FSplitterPos;
  } else {
    text = item->Editor()->GetName();
    left = level * kLevelIndent + 12;
    room = FSplitterPos - left;
  }
  // Measured on a small bitmap with the inspector's font, so the paint box's canvas is left alone
  // between paints.
  gfx::TBitmap probe;
  probe.SetSize(4, 4);
  probe.Canvas()->Font()->Assign(Font());
  if (text.isEmpty() || probe.Canvas()->TextWidth(text) <= room) {
    QToolTip::hideText();
    return;
  }
  const gfx::TPoint at = PB->ClientToScreen({left - 2, row * FRowHeight - 2});
  QToolTip::showText(QPoint(at.X, at.Y), text, PB->Widget());
}

void TrptObjectInspector::PBMouseUp(rtl::TObject*, ui::TMouseButton, ui::TShiftState, int, int) {
  FDown = false;
}

void TrptObjectInspector::PBDblClick(rtl::TObject*) {
  // Set when the first press already flipped the row through its expand box.
  if (FDisableDblClick) return;
  FlipExpanded(FItemIndex);
}

void TrptObjectInspector::PBMouseWheel(rtl::TObject*, ui::TShiftState, int delta, gfx::TPoint,
                                       bool& handled) {
  // One row is scrolled for each wheel event, whatever the size of delta; its sign alone gives the
  // direction.
  Box->SetVertPosition(Box->VertPosition() + (delta < 0 ? FRowHeight : -FRowHeight));
  handled = true;
}

// ------------------------------------------------------------------ keys ---

void TrptObjectInspector::Edit1KeyDown(rtl::TObject* sender, rtl::Word& key,
                                       ui::TShiftState shift) {
  // At least one row, so the page keys still move when the box is lower than a row.
  const int page = std::max(1, Box->ClientHeight() / FRowHeight);
  switch (key) {
    case ui::VK_ESCAPE:
      Edit1->SetText(FEditStart);
      Edit1->SelectAll();
      return;
    case ui::VK_UP:
      if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
      // Zeroing the key marks it as handled, also on the first row, so the edit does not move its
      // caret as well.
      key = 0;
      return;
    case ui::VK_DOWN:
      if (FItemIndex < RowCount() - 1) SetItemIndex(FItemIndex + 1);
      key = 0;
      return;
    case ui::VK_PRIOR:
      SetItemIndex(std::max(0, FItemIndex - page));
      key = 0;
      return;
    case ui::VK_NEXT:
      SetItemIndex(FItemIndex + page);
      key = 0;
      return;
    case ui::VK_RETURN: {
      TrptPropertyItem* item = RowItem(FItemIndex);
      // For a property with a dialog Enter opens the dialog and does not write the typed text from
      // here.
      if (item && item->Editor()->GetAttributes().Contains(paDialog)) {
        EditBtnClick(sender);
      } else if (Edit1->Text() != FEditStart) {
        const rtl::String text = Edit1->Text();
        // The typed text becomes the new starting text before the write, so it no longer counts as
        // a pending change while the write runs. After success the value is read back, because the
        // editor may present it in another form than typed.
        FEditStart = text;
        if (WriteValue(text)) {
          FEditStart = RowValue(FItemIndex);
          Edit1->SetText(FEditStart);
        }
      }
      Edit1->SelectAll();
      key = 0;
      return;
    }
    default:
      break;
  }
  // The designer's shortcuts work from here too, except the keys the edit
  // itself answers (selecting, the clipboard, moving the caret).
  const bool function = key >= ui::VK_F1 && key < ui::VK_F1 + 12;
  // The range from VK_END to VK_RIGHT takes in End, Home and the left, up and right arrows, whose
  // codes are consecutive.
  const bool editKey = key == 'A' || key == 'C' || key == 'V' || key == 'X' ||
                       key == ui::VK_INSERT || key == ui::VK_DELETE || key == ui::VK_BACK ||
                       (key >= ui::VK_END && key <= ui::VK_RIGHT);
  // Function keys are passed on with or without Ctrl, other keys only with it. Ctrl+S therefore
  // reaches the designer, while Ctrl+C stays with the edit.
  if (function || (shift.Contains(ui::ssCtrl) && !editKey)) OnDesignerKeyDown(sender, key, shift);
}

void TrptObjectInspector::Edit1MouseDown(rtl::TObject* sender, ui::TMouseButton, ui::TShiftState,
                                         int, int) {
  // A press soon after the one that made the row current is the second half of a double click, and
  // acts like the "..." button.
  if (rptTickCount() - FTickCount < QApplication::doubleClickInterval()) EditBtnClick(sender);
}

// ------------------------------------------------------ dialog and list ---

void TrptObjectInspector::EditBtnClick(rtl::TObject*) {
  TrptPropertyItem* item = RowItem(FItemIndex);
  if (!item) return;
  TrptPropertyEditor* editor = item->Editor();
  // Clearing the time keeps the next press in the edit from being taken for the second half of a
  // double click.
  FTickCount = 0;
  bool changed = false;
  try {
    changed = editor->Edit();
  } catch (const std::exception& e) {
    ShowEditorError(editor->GetName(), e);
    // The edit is reloaded, so it shows the value the property really has after the failure.
    PlaceControls();
    return;
  }
  if (!changed) return;
  // Whatever the edit holds is now outdated by the dialog's result. Taking it as the starting text
  // keeps it from looking like typed input when the row is set again.
  FEditStart = Edit1->Text();
  SetItemIndex(FItemIndex);
  AfterChange();
}

void TrptObjectInspector::ComboBtnClick(rtl::TObject*) {
  // When the popup may not open, the click just gives the focus back to the edit.
  if (!rptPopupMayOpen(100)) {
    if (Edit1->CanFocus()) Edit1->SetFocus();
    return;
  }
  TrptPropertyItem* item = RowItem(FItemIndex);
  if (!item) return;
  TrptPropertyEditor* editor = item->Editor();
  try {
    // GetValues fills the list that Values returns, so it must run first. It is editor code and
    // may throw, in which case no list opens.
    editor->GetValues();
  } catch (const std::exception& e) {
    ShowEditorError(editor->GetName(), e);
    return;
  }
  rtl::TStringList* values = editor->Values();
  if (values->Count() == 0) return;

  auto* form = new TrptPopupForm(this);
  FPopupForm = form;
  FPopupLB = new ui::TListBox(form);
  FPopupLB->SetName(QStringLiteral("FPopupLB"));
  FPopupLB->SetParent(form);
  FPopupLB->SetAlign(ui::alClient);
  FPopupLB->Items()->Assign(*values);
  // A current text that is not among the values gives index -1, and the list opens with nothing
  // selected.
  FPopupLB->SetItemIndex(values->IndexOf(Edit1->Text()));
  FPopupLB->OnClick = [this](rtl::TObject* s) { PopupLBClick(s); };
  if (editor->GetAttributes().Contains(paOwnerDraw))
    if (auto* list = qobject_cast<QListWidget*>(FPopupLB->Widget())) {
      editor->SetItemHeight(FRowHeight);
      list->setItemDelegate(new EditorItemDelegate(editor, FRowHeight, list));
      list->setUniformItemSizes(true);
    }
  // The form goes away on its own path, so both pointers are cleared here. The edit's OnExit and
  // PopupLBClick test them to know whether a list is open.
  form->OnDestroy = [this](rtl::TObject*) {
    FPopupForm = nullptr;
    FPopupLB = nullptr;
  };

  gfx::TBitmap probe;
  probe.SetSize(4, 4);
  probe.Canvas()->Font()->Assign(Font());
  int width = 0;
  for (int i = 0; i < values->Count(); ++i)
    width = std::max(width, probe.Canvas()->TextWidth(values->Get(i)) + 8);
  if (editor->GetAttributes().Contains(paOwnerDraw)) width += editor->GetExtraLBSize();
  const int itemHeight = FPopupLB->ItemHeight() > 0 ? FPopupLB->ItemHeight() : FRowHeight;
  int rows = values->Count();
  // At most 8 rows are shown. A longer list scrolls, and the width grows by the scroll bar so the
  // texts are not cut off.
  if (rows > 8) {
    rows = 8;
    width += QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  }
  const int height = rows * (itemHeight + 2);
  const int column = FPanel->Width() - FSplitterPos;
  gfx::TPoint corner = Edit1->ClientToScreen({0, Edit1->Height()});
  int left = corner.X;
  // Both cases end at the grid's right edge. With a grid of 200 and the splitter at 100 the edit
  // starts at 102: a narrow list is widened to 101 and starts at 99, while a list 150 wide starts
  // at 50 and reaches out over the names.
  if (width < column) {
    left -= 3;
    width = column + 1;
  } else {
    left = corner.X + column - width - 2;
  }
  form->SetBounds(std::max(0, left), corner.Y, width, height);
  // Until the form is shown PlaceControls does nothing, so the edit keeps its text and place while
  // the focus moves to the list.
  FDisableUpdate = true;
  form->Show();
  FDisableUpdate = false;
  FPopupLB->SetFocus();
}

void TrptObjectInspector::PopupLBClick(rtl::TObject*) {
  if (!FPopupLB) return;
  const int index = FPopupLB->ItemIndex();
  if (index < 0) return;
  // The text is copied before the form closes, since closing may destroy the list and clear
  // FPopupLB.
  const rtl::String text = FPopupLB->Items()->Get(index);
  if (FPopupForm) FPopupForm->Close();
  Edit1->SetText(text);
  FEditStart = text;
  // After a successful write the edit is reloaded with the value as the editor presents it. After
  // a failed one the chosen text stays in the edit.
  if (WriteValue(text)) PlaceControls();
  if (Edit1->CanFocus()) Edit1->SetFocus();
  Edit1->SelectAll();
}

}  // namespace rpt
