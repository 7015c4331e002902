/*
 * Paints and configures a database grid with striped rows, check box and blob pictures, wrapped
 * text, button-like titles with a sort arrow, multi-row selection marks and cell hints. For a data
 * cell, DrawCell notes the row, ResolveCellColours settles font and background, and the cell then
 * gets a picture from CellGlyphFor or text through PaintCellText. The steps share one canvas, so a
 * font, brush or pen set by one is what the next draws with. Option setters funnel into
 * SetOptions, which splits the set between this class and the platform grid. Code that reads
 * another row's record switches the data link's active record and must put it back.
 */
#include "controls/uxdbgrid.h"

#include <algorithm>
#include <cstdlib>

#include "controls/uxdbgridedit.h"
#include "controls/uxselectcolumn.h"
#include "platform/rtl/published.h"
#include "platform/ui/menus.h"
#include "platform/ui/uidrawtext.h"
#include "support/uxformstorage.h"

namespace controls {

RTL_DEFINE_ENUM(TSortMarker, "smNone", "smDown", "smUp")
RTL_DEFINE_ENUM(TUxDBGridCellHintPosition, "gchpDefault", "gchpMouse")
RTL_DEFINE_ENUM(TSelectColumn, "scDataBase", "scGrid")

namespace {

using ui::TGridDrawState;

// Serves both as the declared default of the Options property and as the set the constructor
// applies. The two must stay the same, or a new grid would already differ from its declared
// default.
constexpr ui::TDBGridOptions kDefaultOptions = ui::TDBGridOptions::FromBits(27901);

// These types go through the grid's own text painter and can wrap; DefaultDrawColumnCell and the
// fit test in HintShow both rely on this list.
bool IsStringType(db::TFieldType t) {
  return t == db::ftString || t == db::ftFixedChar || t == db::ftWideString ||
         t == db::ftFixedWideChar;
}

bool IsMemoType(db::TFieldType t) { return t == db::ftMemo || t == db::ftWideMemo; }

// The types a handler is asked about.
bool AsksCheckBox(db::TFieldType t) {
  // ftBoolean is absent because FieldShowsAsCheckBox accepts it before it gets this far.
  switch (t) {
    case db::ftString:
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftBCD:
    case db::ftWideString:
    case db::ftLargeint:
      return true;
    default:
      return false;
  }
}

void DrawGlyphAt(gfx::TCanvas* canvas, gfx::TBitmap* glyph, int x, int y) {
  if (glyph) canvas->Draw(x, y, glyph);
}

}  // namespace

RTL_CLASS_INFO(TUxDBGrid, TUxExDBGrid)
void TUxDBGrid::DescribeClass(rtl::TClassBuilder<TUxDBGrid>& c) {
  c.Property("Options", &TUxDBGrid::Options, &TUxDBGrid::SetOptions).Default(kDefaultOptions);
  c.Property("AlternateRowColor", &TUxDBGrid::AlternateRowColor, &TUxDBGrid::SetAlternateRowColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clNone);
  c.Property("AlternateRowFontColor", &TUxDBGrid::AlternateRowFontColor,
             &TUxDBGrid::SetAlternateRowFontColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clNone);
  c.Property("AutoSizeColumns", &TUxDBGrid::AutoSizeColumns, &TUxDBGrid::SetAutoSizeColumns)
      .Default(false);
  c.Property("AutoSizeColumnIndex", &TUxDBGrid::AutoSizeColumnIndex,
             &TUxDBGrid::SetAutoSizeColumnIndex)
      .Default(-1);
  c.Property("AutoSizeRows", &TUxDBGrid::AutoSizeRows, &TUxDBGrid::SetAutoSizeRows).Default(true);
  c.Property("BooleanEditor", &TUxDBGrid::BooleanEditor, &TUxDBGrid::SetBooleanEditor)
      .Default(true);
  c.Property("CellHintPosition", &TUxDBGrid::CellHintPosition, &TUxDBGrid::SetCellHintPosition)
      .Default(gchpDefault);
  c.Property("ColumnResize", &TUxDBGrid::ColumnResize, &TUxDBGrid::SetColumnResize)
      .Default(gcrGrid);
  c.Property("DefaultDrawing", &TUxDBGrid::DefaultDrawing, &TUxDBGrid::SetDefaultDrawing)
      .Default(true);
  c.Property("HintColor", &TUxDBGrid::HintColor, &TUxDBGrid::SetHintColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clDefault);
  c.Property("FixedCols", &TUxDBGrid::FixedCols, &TUxDBGrid::SetFixedCols).Default(0);
  c.Property("IniStorage", &TUxDBGrid::IniStorage, &TUxDBGrid::SetIniStorage);
  c.Property("MaxColumnWidth", &TUxDBGrid::MaxColumnWidth, &TUxDBGrid::SetMaxColumnWidth)
      .Default(0);
  c.Property("MinColumnWidth", &TUxDBGrid::MinColumnWidth, &TUxDBGrid::SetMinColumnWidth)
      .Default(0);
  c.Property("MultiSelect", &TUxDBGrid::MultiSelect, &TUxDBGrid::SetMultiSelect).Default(false);
  c.Property("ReadOnlyCellColor", &TUxDBGrid::ReadOnlyCellColor, &TUxDBGrid::SetReadOnlyCellColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clDefault);
  c.Property("ReduceFlicker", &TUxDBGrid::ReduceFlicker, &TUxDBGrid::SetReduceFlicker)
      .Default(true);
  c.Property("RowResize", &TUxDBGrid::RowResize, &TUxDBGrid::SetRowResize).Default(false);
  // There is no constant to declare as default: the constructor takes the height from the
  // platform's default row height at run time. TitleRowHeight is in the same position.
  c.Property("RowsHeight", &TUxDBGrid::RowsHeight, &TUxDBGrid::SetRowsHeight).NoDefault();
  c.Property("ShowCellHint", &TUxDBGrid::ShowCellHint, &TUxDBGrid::SetShowCellHint).Default(false);
  c.Property("ShowGlyphs", &TUxDBGrid::ShowGlyphs, &TUxDBGrid::SetShowGlyphs).Default(true);
  c.Property("ShowMemos", &TUxDBGrid::ShowMemos, &TUxDBGrid::SetShowMemos).Default(true);
  c.Property("ShowTitleHint", &TUxDBGrid::ShowTitleHint, &TUxDBGrid::SetShowTitleHint)
      .Default(false);
  c.Property("SelectColumn", &TUxDBGrid::SelectColumn, &TUxDBGrid::SetSelectColumn)
      .Default(scDataBase);
  c.Property("SelectColumnsDialogStrings", &TUxDBGrid::SelectColumnsDialogStrings,
             &TUxDBGrid::SetSelectColumnsDialogStrings);
  c.Property("OnSelectColumns", &TUxDBGrid::OnSelectColumns);
  c.Property("SortedField", &TUxDBGrid::SortedField, &TUxDBGrid::SetSortedField);
  c.Property("SortMarker", &TUxDBGrid::SortMarker, &TUxDBGrid::SetSortMarker).Default(smNone);
  c.Property("TitleArrow", &TUxDBGrid::TitleArrow, &TUxDBGrid::SetTitleArrow).Default(false);
  c.Property("TitlePopup", &TUxDBGrid::TitlePopup, &TUxDBGrid::SetTitlePopup);
  c.Property("TitleButtons", &TUxDBGrid::TitleButtons, &TUxDBGrid::SetTitleButtons).Default(false);
  c.Property("TitleRowHeight", &TUxDBGrid::TitleRowHeight, &TUxDBGrid::SetTitleRowHeight)
      .NoDefault();
  c.Property("UseThemedHighlighting", &TUxDBGrid::UseThemedHighlighting,
             &TUxDBGrid::SetUseThemedHighlighting)
      .Default(true);
  c.Property("UseXPThemes", &TUxDBGrid::UseXPThemes, &TUxDBGrid::SetUseXPThemes).Stored(false);
  c.Property("WordWrap", &TUxDBGrid::WordWrap, &TUxDBGrid::SetWordWrap).Default(false);
  c.Property("WordWrapAllFields", &TUxDBGrid::WordWrapAllFields, &TUxDBGrid::SetWordWrapAllFields)
      .Default(false);
  c.Property("AlternRowColor", &TUxDBGrid::LegacyAlternRowColor,
             &TUxDBGrid::SetLegacyAlternRowColor)
      .Stored(false);
  c.Property("AlternRowFontColor", &TUxDBGrid::LegacyAlternRowFontColor,
             &TUxDBGrid::SetLegacyAlternRowFontColor)
      .Stored(false);
  // A second name for PostOnEnterKey with the same getter and setter. Being unstored, it can be
  // read from a description while the value is saved under the other name.
  c.Property("PostOnEnter", &TUxDBGrid::PostOnEnterKey, &TUxDBGrid::SetPostOnEnterKey)
      .Stored(false);
  // Written just when both title click options are off, so that Loaded can tell a deliberate
  // choice from an old description.
  c.Property("Legacy2010OptionsMigrated", &TUxDBGrid::Legacy2010OptionsMigrated,
             &TUxDBGrid::SetLegacy2010OptionsMigrated)
      .Stored(&TUxDBGrid::IsLegacyOptionsFlagStored);
  c.Property("CanDelete", &TUxDBGrid::CanDelete, &TUxDBGrid::SetCanDelete).Default(true);
  c.Property("OnAfterPaint", &TUxDBGrid::OnAfterPaint);
  c.Property("OnBeforePaint", &TUxDBGrid::OnBeforePaint);
  c.Property("OnColumnResized", &TUxDBGrid::OnColumnResized);
  c.Property("EditControls", &TUxDBGrid::EditControls, &TUxDBGrid::SetEditControls);
  c.Property("PostOnEnterKey", &TUxDBGrid::PostOnEnterKey, &TUxDBGrid::SetPostOnEnterKey)
      .Default(false);
  c.Property("OnCanEditCell", &TUxDBGrid::OnCanEditCell);
  c.Property("OnEditChange", &TUxDBGrid::OnEditChange);
  c.Property("OnShowEditor", &TUxDBGrid::OnShowEditor);
  c.Property("OnCheckIfBooleanField", &TUxDBGrid::OnCheckIfBooleanField);
  c.Property("OnDrawColumnTitle", &TUxDBGrid::OnDrawColumnTitle);
  c.Property("OnGetBtnParams", &TUxDBGrid::OnGetBtnParams);
  c.Property("OnGetCellParams", &TUxDBGrid::OnGetCellParams);
  c.Property("OnGetCellProps", &TUxDBGrid::OnGetCellProps);
  c.Property("OnCheckButton", &TUxDBGrid::OnCheckButton);
  c.Property("OnMouseEnter", &TUxDBGrid::OnMouseEnter);
  c.Property("OnMouseLeave", &TUxDBGrid::OnMouseLeave);
  c.Property("OnParentColorChange", &TUxDBGrid::OnParentColorChange);
  c.Property("OnShowCellHint", &TUxDBGrid::OnShowCellHint);
  c.Property("OnShowTitleHint", &TUxDBGrid::OnShowTitleHint);
  c.Property("OnMouseWheelDown", &TUxDBGrid::OnMouseWheelDown);
  c.Property("OnMouseWheelUp", &TUxDBGrid::OnMouseWheelUp);
  c.Property("OnTitleBtnClick", &TUxDBGrid::OnTitleBtnClick);
  c.Property("OnTitleBtnDblClick", &TUxDBGrid::OnTitleBtnDblClick);
  c.Property("OnTitleArrowMenuEvent", &TUxDBGrid::OnTitleArrowMenuEvent);
}

TUxDBGrid::TUxDBGrid(rtl::TComponent* owner)
    : TUxExDBGrid(owner),
      FTextBuffer(std::make_unique<gfx::TBitmap>()),
      FIniLink(std::make_unique<support::TUxIniLink>()),
      FSelectColumnsDialogStrings(std::make_unique<TUxSelectDialogColumnStrings>()) {
  // Created in the body rather than the initialiser list, since it is handed the grid itself.
  FEditControls = std::make_unique<TUxDBGridControls>(this);
  // Both callbacks capture this, so the link must not outlive the grid; the destructor resets it
  // explicitly.
  FIniLink->OnSave = [this](rtl::TObject*) { IniSave(); };
  FIniLink->OnLoad = [this](rtl::TObject*) { IniLoad(); };
  SetScrollBars(ui::ssBoth);
  SetDrawingStyle(ui::gdsThemed);
  // The platform's own cell drawing is off: this grid paints its cells.
  ui::TCustomGrid::SetDefaultDrawing(false);
  FRowsHeight = ui::TCustomGrid::DefaultRowHeight();
  // Row 0 lends its present height to the title; a grid with no rows yet falls back on the data
  // row height.
  FTitleRowHeight = RowCount() > 0 ? RowHeights(0) : FRowsHeight;
  // Goes through this class's setter, not the base one, so that the multi-select and
  // always-show-editor flags land in their own fields.
  SetOptions(kDefaultOptions);
}

// The order matters: the edit control is let go while the grid is still whole, and editor mode is
// switched off before the in-place editor is destroyed. The layout links and the storage link
// follow.
TUxDBGrid::~TUxDBGrid() {
  ReleaseEditControl();
  FEditorMode = false;
  FInplaceEdit.reset();
  FLayoutLinks.clear();
  FIniLink.reset();
}

// ------------------------------------------------------------------ options

ui::TDBGridOptions TUxDBGrid::Options() const {
  // The base never holds the multi-select and always-show-editor flags, because SetOptions strips
  // them. They are merged back from the fields here, so callers see one complete set and
  // SetOptions(Options()) changes neither flag.
  ui::TDBGridOptions o = TUxExDBGrid::Options();
  o.Exclude(ui::dgMultiSelect).Exclude(ui::dgAlwaysShowEditor);
  if (FMultiSelect) o.Include(ui::dgMultiSelect);
  if (FAlwaysShowEditor) o.Include(ui::dgAlwaysShowEditor);
  return o;
}

// Keeps two flags for this class and passes the rest to the base. The lower-level grid options are
// adjusted after the base call, because that call works them out from the set it is given and
// would undo earlier changes.
void TUxDBGrid::SetOptions(ui::TDBGridOptions value) {
  FAlwaysShowEditor = value.Contains(ui::dgAlwaysShowEditor);
  ui::TDBGridOptions platform = value;
  platform.Exclude(ui::dgMultiSelect).Exclude(ui::dgAlwaysShowEditor);
  TUxExDBGrid::SetOptions(platform);
  ui::TGridOptions g = ui::TCustomGrid::Options();
  // Row sizing has no flag in the database grid options, so it is put in or taken out from
  // FRowResize on each pass. Setters that change FRowResize therefore call SetOptions again.
  if (FRowResize)
    g.Include(ui::goRowSizing);
  else
    g.Exclude(ui::goRowSizing);
  // Without column or row lines the fixed cells lose their matching line too.
  if (!value.Contains(ui::dgColLines)) g.Exclude(ui::goFixedVertLine);
  if (!value.Contains(ui::dgRowLines)) g.Exclude(ui::goFixedHorzLine);
  SetGridOptions(g);
  SetMultiSelect(value.Contains(ui::dgMultiSelect));
}

void TUxDBGrid::SetMultiSelect(bool value) {
  // SetOptions calls this every time, so an unchanged value has to leave the selected rows alone.
  if (value == FMultiSelect) return;
  FMultiSelect = value;
  // Leaving multi-select drops the bookmarks, so no row turns up selected when the mode is
  // switched on again.
  if (!value) SelectedRows()->Clear();
  Invalidate();
}

void TUxDBGrid::SetTitleButtons(bool value) {
  FTitleButtons = value;
  Invalidate();
  SetOptions(Options());
}

// The field name and the marker only steer the arrow in the title; setting them does not sort the
// dataset.
void TUxDBGrid::SetSortedField(const String& value) { SetAndInvalidate(FSortedField, value); }
void TUxDBGrid::SetSortMarker(TSortMarker value) { SetAndInvalidate(FSortMarker, value); }

void TUxDBGrid::SetWordWrapAllFields(bool value) {
  if (value == FWordWrapAllFields) return;
  FWordWrapAllFields = value;
  // PaintCellText breaks lines only under FWordWrap, so while that is off this flag wraps nothing
  // and no repaint is requested.
  if (FWordWrap) Invalidate();
}

// Tests the same two options as Loaded. If just one of them is set, Loaded leaves the options
// alone anyway and the flag need not be saved.
bool TUxDBGrid::IsLegacyOptionsFlagStored() const {
  const ui::TDBGridOptions o = Options();
  return !o.Contains(ui::dgTitleClick) && !o.Contains(ui::dgTitleHotTrack);
}

void TUxDBGrid::Loaded() {
  TUxExDBGrid::Loaded();
  // Descriptions from before the title click options existed get both.
  ui::TDBGridOptions o = Options();
  // With neither option set and no migration flag, the description is taken as an old one. If
  // either option is present, the set is kept as it was read.
  if (!FLegacyOptionsMigrated && !o.Contains(ui::dgTitleClick) &&
      !o.Contains(ui::dgTitleHotTrack)) {
    o.Include(ui::dgTitleClick).Include(ui::dgTitleHotTrack);
    SetOptions(o);
    FLegacyOptionsMigrated = true;
  }
  // Bound edit controls show only over their cells.
  if (Owner())
    for (int i = 0; i < FEditControls->Count(); ++i)
      if (auto* c = dynamic_cast<ui::TControl*>(
              Owner()->FindComponent(FEditControls->Items(i)->ControlName())))
        c->Hide();
  // Frozen columns and fitting wait for the end of loading.
  if (DataLink()->Active() && FFrozenCols > 0) ApplyFrozenColumns();
  FitColumnsToWidth();
}

// Counts the title rows above the data, 0 or 1. Row 0 is the title only when this is 1, so code
// that reads RowHeights(0) as the title height checks it first.
int TUxDBGrid::TitleOffset() const { return Options().Contains(ui::dgTitles) ? 1 : 0; }

// --------------------------------------------------------------- row heights

int TUxDBGrid::LayoutRowHeight(int measured) const {
  // The measured height wins while rows size themselves or no positive height is stored. With 17
  // measured and 24 stored, the result is 17 with auto sizing and 24 without.
  return FAutoSizeRows || FRowsHeight <= 0 ? measured : FRowsHeight;
}

int TUxDBGrid::LayoutTitleHeight(int measured) const {
  return FAutoSizeRows || FTitleRowHeight <= 0 ? measured : FTitleRowHeight;
}

void TUxDBGrid::SetRowsHeight(int value) {
  // While rows size themselves the requested height is dropped and the field follows the
  // platform's default row height.
  if (FAutoSizeRows || value == ui::TCustomGrid::DefaultRowHeight()) {
    FRowsHeight = ui::TCustomGrid::DefaultRowHeight();
    return;
  }
  // Stored before LayoutChanged, since LayoutRowHeight picks the height from this field.
  FRowsHeight = value;
  LayoutChanged();
}

void TUxDBGrid::SetTitleRowHeight(int value) {
  // The real height of row 0 is compared rather than the field, which may lag behind what is on
  // screen. With no title row the field is its own reference, so the request is dropped and the
  // old value stays.
  const int current = TitleOffset() > 0 ? RowHeights(0) : FTitleRowHeight;
  if (TitleOffset() == 0 || value == current || FAutoSizeRows) {
    FTitleRowHeight = current;
    return;
  }
  FTitleRowHeight = value;
  LayoutChanged();
}

void TUxDBGrid::SetAutoSizeRows(bool value) {
  if (value == FAutoSizeRows) return;
  // The flag must change first: SetRowResize and the height choice during layout both read it.
  FAutoSizeRows = value;
  if (value) SetRowResize(false);
  LayoutChanged();
  if (value) {
    // Read after LayoutChanged, so the fields take over the heights that measuring produced
    // instead of the fixed ones used before.
    FRowsHeight = ui::TCustomGrid::DefaultRowHeight();
    if (TitleOffset() > 0) FTitleRowHeight = RowHeights(0);
  }
}

void TUxDBGrid::SetRowResize(bool value) {
  // Auto sizing rules out manual sizing. A request for true while FAutoSizeRows is on is stored as
  // false, so auto sizing has to be switched off first.
  FRowResize = value && !FAutoSizeRows;
  SetOptions(Options());
}

void TUxDBGrid::RowHeightsChanged() {
  // LayoutChanged sets row heights itself and can lead back here; FApplyingHeights stops that
  // second entry. Height changes during an update or under auto sizing do not come from a drag and
  // are ignored.
  if (FApplyingHeights || !FRowResize || FAutoSizeRows || Updating()) return;
  // A row the user dragged gives every row its height.
  for (int r = TopRow(); r < std::min(RowCount(), TopRow() + VisibleRowCount()); ++r) {
    // The first visible row that differs from the common height is taken as the dragged one. With
    // FRowsHeight 20 and one row pulled to 32, the field becomes 32 and the new layout gives that
    // to the other rows. The search starts at TopRow, so the title is not considered.
    if (RowHeights(r) != FRowsHeight) {
      FApplyingHeights = true;
      FRowsHeight = RowHeights(r);
      LayoutChanged();
      FApplyingHeights = false;
      break;
    }
  }
}

// ---------------------------------------------------------- painting rules

bool TUxDBGrid::FieldShowsAsCheckBox(db::TField* field) {
  // Besides answering, this fills FStringForTrue and FStringForFalse for a field the handler is
  // asked about. CellGlyphFor compares with them straight afterwards, so the call must come before
  // the comparison. A real boolean field leaves both strings untouched.
  if (!FBooleanEditor || !field) return false;
  if (field->DataType() == db::ftBoolean) return true;
  if (OnCheckIfBooleanField && AsksCheckBox(field->DataType())) {
    // Reset before each question, so strings a handler chose for one field do not carry over to
    // the next.
    FStringForTrue = QStringLiteral("1");
    FStringForFalse = QStringLiteral("0");
    return OnCheckIfBooleanField(this, field, FStringForTrue, FStringForFalse);
  }
  return false;
}

int TUxDBGrid::CellGlyphFor(db::TField* field) {
  // NoGlyph sends the cell to text drawing, so with ShowGlyphs off even booleans appear as text.
  if (!FShowGlyphs || !field) return NoGlyph;
  switch (field->DataType()) {
    case db::ftString:
    case db::ftWideString:
    case db::ftFixedWideChar:
      // Only the false string gives an empty box; other text counts as checked. With the strings
      // left at "1" and "0", a field holding "0" is unchecked while "1" and "7" are both checked.
      // A null field gets no box.
      if (FieldShowsAsCheckBox(field) && !field->IsNull())
        return field->Text().compare(FStringForFalse, Qt::CaseInsensitive) == 0 ? ggUnchecked
                                                                                : ggChecked;
      return NoGlyph;
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftBCD:
    case db::ftLargeint:
      // Numbers are tested against zero and ignore the handler's two strings, so -1 and 5 are both
      // checked.
      if (FieldShowsAsCheckBox(field) && !field->IsNull())
        return field->AsLargeInt() != 0 ? ggChecked : ggUnchecked;
      return NoGlyph;
    case db::ftBoolean:
      if (FBooleanEditor && !field->IsNull()) return field->AsBoolean() ? ggChecked : ggUnchecked;
      return NoGlyph;
    // Binary fields get their picture even when null, because the value is not looked at here.
    case db::ftBytes:
    case db::ftBlob:
      return ggBlob;
    case db::ftMemo:
    case db::ftWideMemo:
      return FShowMemos ? NoGlyph : ggMemo;
    default:
      return NoGlyph;
  }
}

bool TUxDBGrid::IsSortedTitleField(db::TField* field) const {
  // An empty FSortedField matches nothing, so no title carries the arrow until a field is named.
  return field && !FSortedField.isEmpty() &&
         field->FieldName().compare(FSortedField, Qt::CaseInsensitive) == 0;
}

bool TUxDBGrid::CanEditCell(db::TField* field, ui::TColumn* column) {
  // The conditions run from the grid through the column to the field and its dataset, and one
  // refusal is enough. The column may be null, in which case the field alone decides.
  if (!field || ReadOnly() || !Options().Contains(ui::dgEditing)) return false;
  if (column && column->ReadOnly()) return false;
  return !field->ReadOnly && field->DataSet() && field->DataSet()->CanModify();
}

bool TUxDBGrid::CurrentRowMultiSelected() const {
  if (!FMultiSelect || !DataLink()->Active()) return false;
  return SelectedRows()->CurrentRowSelected();
}

// Background is passed in and out, while the font colour goes straight onto the canvas. Later
// steps override earlier ones: stripe, then highlight, then the handler, which has the last word
// even on a selected cell.
void TUxDBGrid::ResolveCellColours(db::TField* field, ui::TColumn* column, int rawCol,
                                   TColor& background, bool highlight) {
  gfx::TCanvas* canvas = Canvas();
  const int fixedRows = FixedRows();
  // The first data row is plain and the stripes alternate from there. With one fixed row, row 1
  // gives 2 % 2 = 0 and stays plain, while row 2 gives 3 % 2 = 1 and is striped. Without fixed
  // rows, row 0 is plain and row 1 striped.
  if (rawCol >= ui::TCustomGrid::FixedCols() && FCurrentDrawRow >= fixedRows &&
      (FCurrentDrawRow + fixedRows) % 2 == 1) {
    // A column with a colour of its own keeps it and skips the stripe's font colour as well, so
    // the two are not mixed.
    const bool ownColour =
        column && column->ColorAssigned() && column->Color() != column->DefaultColor();
    if (!ownColour) {
      if (FAlternateRowColor != gfx::clNone && FAlternateRowColor != Color())
        background = FAlternateRowColor;
      if (FAlternateRowFontColor != gfx::clNone) canvas->Font()->SetColor(FAlternateRowFontColor);
    }
  }
  if (highlight) {
    canvas->Font()->SetColor(gfx::clHighlightText);
    background = gfx::clHighlight;
  }
  // One handler at most is called: OnGetCellProps gets its turn only when OnGetCellParams is not
  // assigned.
  if (OnGetCellParams)
    OnGetCellParams(this, field, canvas->Font(), background, highlight);
  else if (OnGetCellProps)
    OnGetCellProps(this, field, canvas->Font(), background);
}

void TUxDBGrid::DrawCell(int col, int row, const gfx::TRect& rect, TGridDrawState state) {
  // Set before the base class paints, because ResolveCellColours works out the stripe from it and
  // is not given a row.
  FCurrentDrawRow = row;
  const ui::TDBGridOptions o = Options();
  if (col == 0 && row == 0 && o.Contains(ui::dgTitles) && o.Contains(ui::dgIndicator)) {
    // The base paints the corner first and the arrow goes on top; the other way round, the fill
    // would cover it.
    TUxExDBGrid::DrawCell(col, row, rect, state);
    if (FTitleArrow) {
      // The corner cell's drop-down arrow (white is its see-through colour).
      gfx::TBitmap* g = GridGlyph(ggPopup);
      DrawGlyphAt(Canvas(), g, (rect.Left + rect.Right - g->Width()) / 2,
                  (rect.Top + rect.Bottom - g->Height()) / 2);
    }
    return;
  }
  TUxExDBGrid::DrawCell(col, row, rect, state);
}

void TUxDBGrid::DrawColumnCell(const gfx::TRect& rect, int dataCol, ui::TColumn* column,
                               TGridDrawState state) {
  gfx::TCanvas* canvas = Canvas();
  db::TField* field = column ? column->Field() : nullptr;
  bool selected = state.Contains(ui::gdSelected);
  // In multi-select mode a cell counts as selected when its record is among the bookmarked rows,
  // even if the grid cursor is elsewhere.
  if (DataLink()->Active() && FMultiSelect && SelectedRows()->CurrentRowSelected()) selected = true;
  TColor background = column ? column->Color() : Color();
  // The platform's brush for the cell: the column's colour.
  canvas->Brush()->SetColor(background);
  // An unfocused grid hides its selection unless dgAlwaysShowSelection is set. Rows picked in
  // multi-select mode are still resolved as highlighted in the call below.
  const bool highlighted = selected && (Options().Contains(ui::dgAlwaysShowSelection) || Focused());
  const int rawCol = DataToRawColumn(dataCol);
  ResolveCellColours(field, column, rawCol, background, highlighted || CurrentRowMultiSelected());
  TColor brush = background;
  // The read-only colour replaces the resolved one for cells that cannot be edited and are not
  // highlighted. A selected cell reaching this test implies an unfocused grid, so the second
  // branch then depends on FMultiSelect: a picked row keeps its highlight colour, while the lone
  // selected cell of a single-select grid turns read-only coloured.
  if (!highlighted && FReadOnlyCellColor != gfx::clDefault && field) {
    if (CanEditCell(field, column)) {
      // editable: the resolved colour stays
    } else if (selected && Focused() != FMultiSelect) {
      // stays as well
    } else {
      brush = FReadOnlyCellColor;
    }
  }
  canvas->Brush()->SetStyle(gfx::bsSolid);
  // The fills and text drawing below take their background from this brush, so it must be final
  // before they run.
  canvas->Brush()->SetColor(brush);
  if (FDefaultDrawing) {
    const int glyph = CellGlyphFor(field);
    if (glyph != NoGlyph) {
      canvas->FillRect(rect);
      gfx::TBitmap* g = GridGlyph(glyph);
      // The added 1 puts an odd spare pixel on the left: in a cell from 0 to 20, a glyph 13 wide
      // starts at (20 - 13 + 1) / 2 = 4.
      DrawGlyphAt(canvas, g, (rect.Left + rect.Right - g->Width() + 1) / 2,
                  (rect.Top + rect.Bottom - g->Height() + 1) / 2);
    } else {
      DefaultDrawColumnCell(rect, dataCol, column, state);
    }
  }
  if (Columns()->State() == ui::csDefault || !FDefaultDrawing) DrawDataCell(rect, field, state);
  // The handler runs after the default painting, so it can draw over the finished cell.
  if (OnDrawColumnCell) OnDrawColumnCell(this, rect, dataCol, column, state);
  // The focus rectangle of the current cell.
  if (FDefaultDrawing && state.Contains(ui::gdFocused) && !Options().Contains(ui::dgRowSelect) &&
      Focused()) {
    // The clear brush lets Rectangle draw an outline without filling over the text. Pen and brush
    // go back to solid because the next cell uses the same canvas. Under dgRowSelect, AfterPaint
    // frames the whole row instead.
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->Pen()->SetStyle(gfx::psDot);
    canvas->Pen()->SetColor(gfx::clBlack);
    canvas->Rectangle(rect);
    canvas->Pen()->SetStyle(gfx::psSolid);
    canvas->Brush()->SetStyle(gfx::bsSolid);
  }
}

void TUxDBGrid::DefaultDrawColumnCell(const gfx::TRect& rect, int dataCol, ui::TColumn* column,
                                      TGridDrawState state) {
  db::TField* field = column ? column->Field() : nullptr;
  if (!field) {
    Canvas()->FillRect(rect);
    return;
  }
  // DrawColumnCell fills and draws glyph cells itself, so nothing is added for them here.
  if (CellGlyphFor(field) != NoGlyph) return;
  const db::TFieldType t = field->DataType();
  if (FWordWrapAllFields || IsStringType(t) || (FShowMemos && IsMemoType(t))) {
    String text = field->DisplayText();
    // A memo's contents come from AsString. With an OnGetText handler the display text is kept, so
    // that the handler's wording is what appears.
    if (FShowMemos && IsMemoType(t) && !field->OnGetText) text = field->AsString();
    PaintCellText(rect, 2, 2, text, column->Alignment(), false, false, 0);
    return;
  }
  // What is left, such as numbers and dates without WordWrapAllFields, is drawn by the platform
  // and does not wrap.
  ui::TCustomDBGrid::DefaultDrawColumnCell(rect, dataCol, column, state);
}

void TUxDBGrid::DefaultDataCellDraw(const gfx::TRect& rect, db::TField* field,
                                    TGridDrawState state) {
  ui::TCustomDBGrid::DefaultDrawDataCell(rect, field, state);
}

void TUxDBGrid::PaintCellText(const gfx::TRect& rect, int dx, int dy, const String& text,
                              ui::TAlignment alignment, bool rightToLeft, bool title,
                              unsigned extraFlags) {
  gfx::TCanvas* canvas = Canvas();
  // DT_NOPREFIX keeps an ampersand in the data visible instead of turning it into an underline.
  unsigned flags = ui::DT_NOPREFIX | ui::DT_EXPANDTABS | extraFlags;
  if (FWordWrap) flags |= ui::DT_WORDBREAK;
  if (alignment == ui::taRightJustify) flags |= ui::DT_RIGHT;
  if (alignment == ui::taCenter) flags |= ui::DT_CENTER;
  if (rightToLeft) flags |= ui::DT_RTLREADING;
  // Themes are never active here: the background is always filled, except
  // behind a gradient-style title.
  if (!(title && DrawingStyle() == ui::gdsGradient)) canvas->FillRect(rect);
  // Titles, and cells when flicker reduction is off, are drawn straight onto the canvas. Other
  // cells are composed off screen, so the eye does not catch the filled but still empty cell.
  if (!FReduceFlicker || title) {
    gfx::TRect r{rect.Left + dx, rect.Top + dy, rect.Right - 1, rect.Bottom - 1};
    ui::DrawText(*canvas, text, r, flags);
    return;
  }
  // Through an off-screen bitmap at least the cell's size.
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  // The buffer only grows and is reused from cell to cell: after a 100 by 20 cell, one of 60 by 40
  // makes it 100 by 40.
  if (FTextBuffer->Width() < w || FTextBuffer->Height() < h)
    FTextBuffer->SetSize(std::max(w, FTextBuffer->Width()), std::max(h, FTextBuffer->Height()));
  gfx::TCanvas* bc = FTextBuffer->Canvas();
  // The bitmap has a canvas of its own, so the resolved font and background have to be copied over
  // or the text would lose its colours.
  bc->Font()->Assign(canvas->Font());
  bc->Brush()->Assign(canvas->Brush());
  bc->Brush()->SetStyle(gfx::bsSolid);
  bc->FillRect(gfx::Rect(0, 0, w, h));
  // The same insets as in direct drawing, counted from the bitmap's corner: a cell 100 by 20 with
  // insets of 2 gives 2, 2, 99, 19.
  gfx::TRect r{dx, dy, w - 1, h - 1};
  ui::DrawText(*bc, text, r, flags);
  // The whole buffer is drawn and may be larger than the cell. Without the clip, remains of
  // earlier cells in it would cover the neighbours.
  canvas->SetClipRect(rect);
  canvas->Draw(rect.Left, rect.Top, FTextBuffer.get());
  canvas->ResetClip();
}

// Draws a one-pixel frame and shrinks r to the area inside it, so 0, 0, 80, 20 comes back as 1, 1,
// 79, 19. Swapping the two colours makes the button look pushed in.
void TUxDBGrid::DrawButtonEdge(gfx::TRect& r, bool sunken) {
  gfx::TCanvas* c = Canvas();
  const TColor light = sunken ? gfx::clBtnShadow : gfx::clBtnHighlight;
  const TColor dark = sunken ? gfx::clBtnHighlight : gfx::clBtnShadow;
  c->Brush()->SetStyle(gfx::bsSolid);
  // Bottom and right, then top and left.
  c->Brush()->SetColor(dark);
  c->FillRect(gfx::Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
  c->FillRect(gfx::Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
  c->Brush()->SetColor(light);
  // The light lines stop one pixel short, so the top right and bottom left corners keep the dark
  // colour drawn before.
  c->FillRect(gfx::Rect(r.Left, r.Top, r.Right - 1, r.Top + 1));
  c->FillRect(gfx::Rect(r.Left, r.Top, r.Left + 1, r.Bottom - 1));
  r = gfx::Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

void TUxDBGrid::PaintTitleCaption(const gfx::TRect& rect, const String& caption,
                                  ui::TAlignment alignment) {
  gfx::TCanvas* canvas = Canvas();
  // The sample joins a high and a low character, so the line height does not depend on the letters
  // in the caption.
  const int gHeight = canvas->TextHeight(QStringLiteral("^g"));
  unsigned flags = ui::DT_NOPREFIX;
  int dy;
  if (FWordWrap) {
    gfx::TRect m{rect.Left, rect.Top, rect.Right - 2, rect.Top};
    // DT_CALCRECT only measures: it draws nothing and stretches m to the height of the wrapped
    // caption.
    ui::DrawText(*canvas, caption, m, ui::DT_CALCRECT | ui::DT_WORDBREAK | ui::DT_NOPREFIX);
    const int measured = m.Height();
    // A caption that is too tall when wrapped falls back to one line with an ellipsis. In a title
    // 40 high with a line height of 13, a wrapped height of 26 fits and starts at (40 - 26) / 2 =
    // 7, while 52 does not and gives one line at (40 - 13) / 2 = 13.
    if (measured > rect.Height()) {
      flags |= ui::DT_SINGLELINE | ui::DT_END_ELLIPSIS;
      dy = (rect.Height() - gHeight) / 2;
    } else {
      flags |= measured > gHeight ? ui::DT_WORDBREAK : (ui::DT_SINGLELINE | ui::DT_END_ELLIPSIS);
      dy = (rect.Height() - measured) / 2;
    }
  } else {
    flags |= ui::DT_SINGLELINE | ui::DT_END_ELLIPSIS;
    dy = (rect.Height() - gHeight) / 2;
  }
  // A single line wider than the title is drawn smaller (down to 9 pixels)
  // before it is cut short.
  if (flags & ui::DT_SINGLELINE) {
    gfx::TFont* font = canvas->Font();
    bool shrunk = false;
    while (canvas->TextWidth(caption) > rect.Width() - 3 && std::abs(font->Height()) > 9) {
      // Font heights may be negative or positive, so the step goes towards zero from either side:
      // -12 becomes -11, then -10, and stops at -9. The smaller size stays on the canvas;
      // DrawTitleCell assigns the title font anew for each cell.
      font->SetHeight(font->Height() < 0 ? font->Height() + 1 : font->Height() - 1);
      shrunk = true;
    }
    if (shrunk) dy = (rect.Height() - canvas->TextHeight(QStringLiteral("^g"))) / 2;
  }
  // Text taller than the title would give a negative offset; it then starts one pixel down and
  // loses its lower part instead.
  dy = std::max(dy, 1);
  if (alignment == ui::taRightJustify) flags |= ui::DT_RIGHT;
  if (alignment == ui::taCenter) flags |= ui::DT_CENTER;
  gfx::TRect r{rect.Left + 1, rect.Top + dy, rect.Right - 1, rect.Bottom - 1};
  // The caller has already filled the title, so the text is drawn without a background of its own.
  canvas->Brush()->SetStyle(gfx::bsClear);
  ui::DrawText(*canvas, caption, r, flags);
  canvas->Brush()->SetStyle(gfx::bsSolid);
}

void TUxDBGrid::SetTitlePressed(int rawCol, bool pressed) {
  // Repeated calls with the same state cause no repaint.
  if (FPressedCol == rawCol && FPressed == pressed) return;
  FPressedCol = rawCol;
  FPressed = pressed;
  FPaintInfo.ColPressed = pressed;
  // The paint info uses -1 for no pressed column, while FPressedCol keeps the last column after
  // release; FPressed tells whether it counts.
  FPaintInfo.ColPressedIdx = pressed ? rawCol : -1;
  Invalidate();
}

void TUxDBGrid::DrawTitleCell(int col, int row, const gfx::TRect& cellRect, TGridDrawState state) {
  gfx::TCanvas* canvas = Canvas();
  const ui::TDBGridOptions o = Options();
  canvas->Pen()->SetColor(gfx::clWindowFrame);
  const int dataCol = RawToDataColumn(col);
  ui::TColumn* column = nullptr;
  if (DataLink()->Active() && dataCol >= 0 && dataCol < Columns()->Count())
    column = Columns()->Items(dataCol);
  else if (dataCol >= 0 && dataCol < Columns()->Count())
    column = Columns()->Items(dataCol);
  db::TField* field = column ? column->Field() : nullptr;
  gfx::TRect rect = cellRect;
  // The raw column is compared, the same numbering SetTitlePressed stores.
  const bool down = FPressed && FTitleButtons && FPressedCol == col;
  // The frame comes first and shrinks rect, so the fill and caption below stay inside it.
  if (FTitleButtons || (o.Contains(ui::dgColLines) && o.Contains(ui::dgRowLines)))
    DrawButtonEdge(rect, down);
  canvas->Font()->Assign(TitleFont());
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(FixedColor());
  TColor background = FixedColor();
  if (column) {
    canvas->Font()->Assign(column->Title()->Font());
    background = column->Title()->Color();
  }
  TSortMarker marker = smNone;
  if (FTitleButtons && field) {
    if (IsSortedTitleField(field)) {
      marker = FSortMarker;
      // The marker is passed by reference, and for the sorted column the handler's answer is kept
      // in FSortMarker. For other columns it holds for this one drawing.
      if (OnGetBtnParams) OnGetBtnParams(this, field, canvas->Font(), background, marker, down);
      FSortMarker = marker;
    } else if (OnGetBtnParams) {
      OnGetBtnParams(this, field, canvas->Font(), background, marker, down);
    }
  }
  canvas->Brush()->SetColor(background);
  // Moves the contents one pixel right and down, which makes the button look pressed.
  if (down) rect = gfx::Rect(rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1);
  if (!DataLink()->Active()) {
    canvas->Brush()->SetColor(FixedColor());
    canvas->FillRect(rect);
  } else if (column) {
    canvas->FillRect(rect);
    TUxDBGridBitmap bitmap = nullptr;
    if (marker == smDown) bitmap = GridGlyph(ggSortDown);
    if (marker == smUp) bitmap = GridGlyph(ggSortUp);
    // Room kept at the right for the arrow: an arrow 8 wide gives 14, and without one the offset
    // is 1.
    int offset = bitmap ? bitmap->Width() + 6 : 1;
    bool defaultText = true, defaultMarker = true;
    // The handler may swap the bitmap, change the offset or switch off the default text or arrow,
    // so these values are used only after it has run.
    if (OnDrawColumnTitle)
      OnDrawColumnTitle(this, canvas, rect, column, bitmap, down, offset, defaultText,
                        defaultMarker);
    gfx::TRect textRect = rect;
    if (marker != smNone && bitmap) textRect.Right -= bitmap->Width() + 4;
    if (defaultText)
      PaintTitleCaption(textRect, column->Title()->Caption(), column->Title()->Alignment());
    if (defaultMarker && bitmap) {
      // With an arrow 8 wide and the offset at 14, it starts 11 pixels before the right edge and
      // ends 3 before it. The caption's area was cut by 12, so the two do not meet.
      const int x = rect.Right - offset + 3;
      // In a title too narrow for the arrow it is left out instead of spilling over the neighbour.
      if (x > rect.Left && x + bitmap->Width() < rect.Right)
        DrawGlyphAt(canvas, bitmap, x, (rect.Top + rect.Bottom - bitmap->Height()) / 2);
    }
  } else {
    canvas->FillRect(rect);
  }
  if (o.Contains(ui::dgColLines) && o.Contains(ui::dgRowLines) && !down) {
    // Uses the untouched cell area, one pixel larger on each side, so the raised edge lies over
    // the surrounding grid lines. A pressed title goes without it.
    gfx::TRect grown{cellRect.Left - 1, cellRect.Top - 1, cellRect.Right + 1, cellRect.Bottom + 1};
    DrawButtonEdge(grown, false);
  }
}

void TUxDBGrid::DrawIndicatorCell(int row, const gfx::TRect& rect, TGridDrawState state) {
  TUxExDBGrid::DrawIndicatorCell(row, rect, state);
  // Marks appear only while browsing, as finding them means moving the active record.
  if (!FMultiSelect || !DataLink()->Active() || DataLink()->DataSet()->State() != db::dsBrowse)
    return;
  const int record = RowToRecord(row);
  // Keeps rows without a buffered record from reaching SetActiveRecord.
  if (record < 0 || record >= DataLink()->RecordCount()) return;
  bool selected = false;
  {
    // The bookmark has to be read while the row's record is active. The active record is reset
    // straight afterwards, since the painting that follows depends on it.
    DataLink()->SetActiveRecord(record);
    const db::TBookmark b = DataLink()->DataSet()->GetBookmark();
    DataLink()->ResetActiveRecord();
    selected = SelectedRows()->IndexOf(b) >= 0;
  }
  if (!selected) return;
  // The current row gets image 1 and the other selected rows image 0.
  gfx::TBitmap* img = GridIndicatorImage(row == Row() ? 1 : 0);
  const ui::TDBGridOptions o = Options();
  const int margin = (o.Contains(ui::dgColLines) && o.Contains(ui::dgRowLines)) ? 1 : 2;
  DrawGlyphAt(Canvas(), img, rect.Right - img->Width() - margin,
              (rect.Top + rect.Bottom - img->Height()) / 2);
}

void TUxDBGrid::MouseLeave(ui::TControl* control) {
  // As in SetTitlePressed, -1 stands for no column.
  FPaintInfo.MouseInCol = -1;
  FPaintInfo.ColPressedIdx = -1;
  TUxExDBGrid::MouseLeave(control);
}

bool TUxDBGrid::HintShow(THintInfo& info) {
  if (!FShowTitleHint && !FShowCellHint) return TUxExDBGrid::HintShow(info);
  // The part of the hint before the bar is the short text, used when neither branch below supplies
  // another.
  String text = Hint().section(QLatin1Char('|'), 0, 0);
  int col = -1, row = -1;
  MouseToCell(info.CursorPos.X, info.CursorPos.Y, col, row);
  const int titles = TitleOffset();
  const int dataCol = RawToDataColumn(col);
  ui::TColumn* column = col >= 0 && dataCol >= 0 && dataCol < Columns()->Count()
                            ? Columns()->Items(dataCol)
                            : nullptr;
  const bool overTitle = row >= 0 && row < titles;
  if (col >= 0 && row >= 0 && (overTitle || FShowCellHint)) {
    // Limits the hint to this cell, so moving to the next one asks for a new text.
    info.CursorRect = CellRect(col, row);
  } else {
    const gfx::TRect last =
        CellRect(ui::TCustomGrid::FixedCols(), FShowCellHint ? RowCount() - 1 : titles - 1);
    // Off the cells, the area starts below the last row. An empty rectangle means that row is not
    // in view, and the area then starts at the top.
    const int top = last.IsEmpty() ? 0 : last.Bottom;
    info.CursorRect =
        gfx::Rect(0, top, info.CursorRect.Right, std::max(info.CursorRect.Bottom, top));
  }
  auto timeout = [&info](const String& t) {
    // Longer texts stay up longer, at 250 per character: 40 characters ask for 10000. An existing
    // longer timeout is not cut.
    info.HideTimeout = std::max(info.HideTimeout, 250 * int(t.size()));
  };
  db::TField* field = column ? column->Field() : nullptr;
  // Over a title, this hint goes ahead of the cell hint; with ShowTitleHint off, the branch below
  // shows the caption instead.
  if (FShowTitleHint && overTitle && column) {
    text = column->FieldName();
    timeout(text);
    if (DataLink()->Active() && OnShowTitleHint)
      OnShowTitleHint(this, field, text, info.HideTimeout);
  } else if (FShowCellHint && column && row >= 0 && (!overTitle || !FShowTitleHint)) {
    if (overTitle) {
      text = column->Title()->Caption();
    } else if (field && DataLink()->Active() && RowToRecord(row) < DataLink()->RecordCount()) {
      // The field reads from the active record, so the row under the mouse is made active for the
      // reading and reset once the text is taken.
      DataLink()->SetActiveRecord(RowToRecord(row));
      const db::TFieldType t = field->DataType();
      // Cells shown as a box or a binary picture have no text worth repeating.
      if (FieldShowsAsCheckBox(field) || t == db::ftBlob || t == db::ftBytes)
        text.clear();
      else if (IsMemoType(t) && !field->OnGetText)
        text = field->AsString();
      else
        text = field->DisplayText();
      DataLink()->ResetActiveRecord();
    } else {
      text.clear();
    }
    // No hint when the text fits its cell.
    gfx::TBitmap measure;
    measure.Canvas()->Font()->Assign(column->Font());
    // Follows the wrapping rule of the cell painter; otherwise a wrapped text would be measured as
    // one long line.
    const bool wraps =
        FWordWrap && field &&
        (FWordWrapAllFields || IsStringType(field->DataType()) || IsMemoType(field->DataType()));
    gfx::TRect r{0, 0, column->Width() - 4, 0};
    ui::DrawText(*measure.Canvas(), text, r,
                 ui::DT_CALCRECT | ui::DT_NOPREFIX | (wraps ? ui::DT_WORDBREAK : 0u));
    const int rowHeight = RowHeights(row);
    // In a column 100 wide and a row 20 high, text of 90 by 13 is below 98 and 18 and needs no
    // hint, while text 105 wide keeps its hint.
    if (r.Height() < rowHeight - 2 && r.Width() < column->Width() - 2) text.clear();
    timeout(text);
    // The handler comes after the fit test, so it can still supply a text for a cell whose hint
    // was cleared.
    if (OnShowCellHint) OnShowCellHint(this, field, text, info.HideTimeout);
  }
  info.HintStr = text;
  if (FCellHintPosition == gchpMouse) {
    info.HintPos = ClientToScreen(info.CursorPos);
  } else if (!FHintWindowClass) {
    info.HintPos = ClientToScreen(gfx::Point(info.CursorRect.Left, info.CursorRect.Top));
  }
  return TUxExDBGrid::HintShow(info);
}

void TUxDBGrid::BeforePaint() {
  if (OnBeforePaint) OnBeforePaint(this);
}

void TUxDBGrid::AfterPaint() {
  // The counterpart of the cell focus rectangle for row selection, drawn once all cells are
  // painted so that none of them covers it.
  if (Options().Contains(ui::dgRowSelect) && FDefaultDrawing && Focused()) {
    const gfx::TRect first = CellRect(ui::TCustomGrid::FixedCols(), Row());
    const gfx::TRect last = CellRect(ColCount() - 1, Row());
    if (!first.IsEmpty()) {
      gfx::TCanvas* c = Canvas();
      c->Brush()->SetStyle(gfx::bsClear);
      c->Pen()->SetStyle(gfx::psDot);
      c->Pen()->SetColor(gfx::clWindowText);
      // When the last column is scrolled out of view its rectangle is empty, and the frame runs to
      // the edge of the client area.
      c->Rectangle(first.Left, first.Top, last.IsEmpty() ? ClientWidth() : last.Right,
                   first.Bottom);
      c->Pen()->SetStyle(gfx::psSolid);
      c->Brush()->SetStyle(gfx::bsSolid);
    }
  }
  if (OnAfterPaint) OnAfterPaint(this);
}

}  // namespace controls
