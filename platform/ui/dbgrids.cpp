/*
 * Shows a dataset's records as grid rows through a data link, with a collection of columns that
 * either mirrors the dataset's fields or has been customized. Link notifications lead to
 * UpdateLayout, which derives counts, sizes and the current row from the columns, fonts and record
 * numbers, or just to a repaint. While a data cell is drawn, the link's active record is switched
 * to that row's record, so field texts have to be read within DrawCell. Selected records are kept
 * apart from the grid's current cell, as a sorted list of bookmarks.
 */
#include "platform/ui/dbgrids.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/uidrawtext.h"

namespace ui {

RTL_DEFINE_ENUM(TDBGridOption, "dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator",
                "dgColumnResize", "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect",
                "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect",
                "dgTitleClick", "dgTitleHotTrack")
RTL_DEFINE_SET(TDBGridOptions)

namespace {

// The database and the controls each have their own alignment type; a value not listed here
// becomes left.
TAlignment FromFieldAlignment(db::TAlignment a) {
  switch (a) {
    case db::taRightJustify:
      return taRightJustify;
    case db::taCenter:
      return taCenter;
    default:
      return taLeftJustify;
  }
}

// Sets a data link's active record for a while.
class ActiveRecordScope {
 public:
  ActiveRecordScope(db::TDataLink* link, int record) : FLink(link) {
    link->SetActiveRecord(record);
  }
  // Runs on an exception as well. The grid goes on painting after a faulty cell, so a link left on
  // the wrong record would show wrong texts in the cells that follow.
  ~ActiveRecordScope() { FLink->ResetActiveRecord(); }
  // A copy would reset the link a second time, perhaps while the first scope is still in use.
  ActiveRecordScope(const ActiveRecordScope&) = delete;
  ActiveRecordScope& operator=(const ActiveRecordScope&) = delete;

 private:
  db::TDataLink* FLink;
};

}  // namespace

// ---------------------------------------------------------------- TColumnTitle

RTL_CLASS_INFO(TColumnTitle, rtl::TPersistent)
void TColumnTitle::DescribeClass(rtl::TClassBuilder<TColumnTitle>& c) {
  c.Property("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment)
      .Default(taLeftJustify);
  c.Property("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption).Type(TypeInfoCaption());
  c.Property("Color", &TColumnTitle::Color, &TColumnTitle::SetColor).Type(gfx::TypeInfoColor());
  c.Property("Font", &TColumnTitle::Font, &TColumnTitle::SetFont);
}

TColumnTitle::TColumnTitle(TColumn* column)
    : FColumn(column), FFont(std::make_unique<gfx::TFont>()) {
  // The grid is looked up at the time of the change, because a column under construction belongs
  // to no collection yet and has nothing to repaint.
  FFont->OnChange = [this](gfx::TGraphicsObject*) {
    if (TCustomDBGrid* g = FColumn->Grid()) g->Invalidate();
  };
}

TColumnTitle::~TColumnTitle() = default;

void TColumnTitle::Assign(rtl::TPersistent* source) {
  if (auto* t = dynamic_cast<TColumnTitle*>(source)) {
    FCaption = t->FCaption;
    // Copied along with the text, so a title without a caption of its own goes on following its
    // field after the copy.
    FCaptionSet = t->FCaptionSet;
    FFont->Assign(t->FFont.get());
    FColor = t->FColor;
    FAlignment = t->FAlignment;
    return;
  }
  rtl::TPersistent::Assign(source);
}

String TColumnTitle::Caption() const {
  // The flag decides, not the text: a caption set to an empty string stays empty instead of
  // falling back to the field's label. A column whose field is not found shows the field name.
  if (FCaptionSet) return FCaption;
  if (db::TField* f = FColumn->Field()) return f->DisplayLabel();
  return FColumn->FieldName();
}

void TColumnTitle::SetCaption(const String& value) {
  FCaption = value;
  FCaptionSet = true;
  if (TCustomDBGrid* g = FColumn->Grid()) g->Invalidate();
}

void TColumnTitle::SetColor(TColor value) {
  FColor = value;
  if (TCustomDBGrid* g = FColumn->Grid()) g->Invalidate();
}

void TColumnTitle::SetAlignment(TAlignment value) {
  FAlignment = value;
  if (TCustomDBGrid* g = FColumn->Grid()) g->Invalidate();
}

// --------------------------------------------------------------------- TColumn

RTL_CLASS_INFO(TColumn, rtl::TCollectionItem)
void TColumn::DescribeClass(rtl::TClassBuilder<TColumn>& c) {
  c.Property("Alignment", &TColumn::Alignment, &TColumn::SetAlignment);
  // The colour is stored only once it has been set; until then the column follows the grid's
  // colour.
  c.Property("Color", &TColumn::Color, &TColumn::SetColor)
      .Type(gfx::TypeInfoColor())
      .Stored(&TColumn::ColorAssigned);
  c.Property("DropDownRows", &TColumn::DropDownRows, &TColumn::SetDropDownRows).Default(7);
  c.Property("FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
  c.Property("Font", &TColumn::Font, &TColumn::SetFont);
  c.Property("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly).Default(false);
  c.Property("Title", &TColumn::Title);
  c.Property("Visible", &TColumn::Visible, &TColumn::SetVisible).Default(true);
  c.Property("Width", &TColumn::Width, &TColumn::SetWidth);
}

TColumn::TColumn(rtl::TCollection* collection)
    : rtl::TCollectionItem(nullptr),
      FTitle(std::make_unique<TColumnTitle>(this)),
      FFont(std::make_unique<gfx::TFont>()),
      FPickList(std::make_unique<rtl::TStringList>()) {
  // The fonts are copied before the change handler is set and before the column joins the
  // collection, so these assignments are not reported as changes to the column. The static_cast
  // requires a collection passed in to be a TDBGridColumns.
  if (TCustomDBGrid* g = collection ? static_cast<TDBGridColumns*>(collection)->Grid() : nullptr) {
    FFont->Assign(g->Font());
    FTitle->Font()->Assign(g->TitleFont());
  }
  FFont->OnChange = [this](gfx::TGraphicsObject*) { Changed(); };
  // Joins last, when the title, the fonts and the pick list exist, because joining may call back
  // into the column through the collection.
  SetCollection(collection);
}

TColumn::~TColumn() = default;

void TColumn::Assign(rtl::TPersistent* source) {
  if (auto* c = dynamic_cast<TColumn*>(source)) {
    FFieldName = c->FFieldName;
    FTitle->Assign(c->FTitle.get());
    FFont->Assign(c->FFont.get());
    // Copied raw instead of through Width(), so a negative value, meaning no width set, stays that
    // way and the copy is still sized from its field. The flags for alignment and colour are
    // copied for the same reason.
    FWidth = c->FWidth;
    FVisible = c->FVisible;
    FAlignment = c->FAlignment;
    FAlignmentSet = c->FAlignmentSet;
    FColor = c->FColor;
    FColorSet = c->FColorSet;
    FReadOnly = c->FReadOnly;
    FDropDownRows = c->FDropDownRows;
    // One notice after the last member, so the grid does not lay itself out from a half-copied
    // column.
    Changed();
    return;
  }
  rtl::TCollectionItem::Assign(source);
}

TCustomDBGrid* TColumn::Grid() const {
  // The result is null for a column in no collection, which callers have to expect.
  auto* cols = dynamic_cast<TDBGridColumns*>(Collection());
  return cols ? cols->Grid() : nullptr;
}

void TColumn::SetFieldName(const String& value) {
  FFieldName = value;
  Changed();
}

// Looks the field up by name on each call and keeps no pointer, so a dataset that recreates its
// fields leaves nothing stale here. Null without a grid, a dataset, a field name or a match.
db::TField* TColumn::Field() const {
  TCustomDBGrid* g = Grid();
  db::TDataSet* ds = g ? g->DataLink()->DataSet() : nullptr;
  if (!ds || FFieldName.isEmpty()) return nullptr;
  return ds->FindField(FFieldName);
}

int TColumn::Width() const {
  // A negative width means that none was set. The 64 is only the fallback: UpdateLayout measures
  // such a column from its field when there is one.
  if (FWidth >= 0) return FWidth;
  return 64;
}

void TColumn::SetWidth(int value) {
  FWidth = value;
  Changed();
}

void TColumn::SetVisible(bool value) {
  FVisible = value;
  Changed();
}

TAlignment TColumn::Alignment() const {
  // An alignment set on the column wins over the field's, even when it is the same as the default.
  if (FAlignmentSet) return FAlignment;
  if (db::TField* f = Field()) return FromFieldAlignment(f->Alignment);
  return taLeftJustify;
}

void TColumn::SetAlignment(TAlignment value) {
  FAlignment = value;
  FAlignmentSet = true;
  Changed();
}

void TColumn::SetColor(TColor value) {
  FColor = value;
  FColorSet = true;
  Changed();
}

TColor TColumn::DefaultColor() const {
  if (TCustomDBGrid* g = Grid()) return g->Color();
  return gfx::clWindow;
}

String TColumn::DisplayName() const {
  return FFieldName.isEmpty() ? rtl::TCollectionItem::DisplayName() : FFieldName;
}

void TColumn::Changed() { rtl::TCollectionItem::Changed(false); }

// -------------------------------------------------------------- TDBGridColumns

RTL_CLASS_INFO(TDBGridColumns, rtl::TOwnedCollection)
void TDBGridColumns::DescribeClass(rtl::TClassBuilder<TDBGridColumns>&) {}

TDBGridColumns::TDBGridColumns(TCustomDBGrid* grid)
    : rtl::TOwnedCollection(grid, TColumn::StaticClass()), FGrid(grid) {}

void TDBGridColumns::SetState(TDBGridColumnsState value) {
  if (value == FState) return;
  FState = value;
  // Going back to csDefault discards the present columns, while csCustomized keeps them as they
  // are.
  if (value == csDefault) RebuildColumns();
}

// Replaces the columns with one for each visible field, in field order. While FRebuilding is set,
// Update neither marks the columns as customized nor tells the grid, so LinkActive and
// TGridDataLink::LayoutChanged lay the grid out themselves afterwards.
void TDBGridColumns::RebuildColumns() {
  FRebuilding = true;
  BeginUpdate();
  try {
    Clear();
    // Without an open dataset the collection stays empty, and UpdateLayout shows a single blank
    // column.
    if (db::TDataSet* ds = FGrid->DataLink()->DataSet(); ds && ds->Active()) {
      for (int i = 0; i < ds->Fields().Count(); ++i) {
        db::TField* f = ds->Fields()[i];
        if (!f->Visible) continue;
        Add()->SetFieldName(f->FieldName());
      }
    }
  } catch (...) {
    // The batch ends before the flag is cleared, here and on the normal path, because ending it
    // can call Update, which would otherwise take the rebuild for a user's change.
    EndUpdate();
    FRebuilding = false;
    throw;
  }
  EndUpdate();
  FRebuilding = false;
  FState = csDefault;
}

void TDBGridColumns::Update(rtl::TCollectionItem* item) {
  // A change to a single item makes the set customized, so later field changes no longer replace
  // it. A change to the collection as a whole passes no item and leaves the state alone.
  if (!FRebuilding && item) FState = csCustomized;
  // Inside a batch the grid is not told.
  if (!FRebuilding && UpdateCount() == 0) FGrid->ColumnsChanged();
}

// --------------------------------------------------------------- TBookmarkList

db::TDataSet* TBookmarkList::DataSet() const { return FGrid->DataLink()->DataSet(); }

// Binary search, which relies on FList being sorted by the same comparison. With entries at 10, 20
// and 30, looking for 25 gives false and index 2, the place where an insertion keeps the order.
bool TBookmarkList::Find(const db::TBookmark& item, int& index) const {
  db::TDataSet* ds = DataSet();
  auto less = [ds](const db::TBookmark& a, const db::TBookmark& b) {
    // The dataset knows the order of its bookmarks; without one, their own comparison is used.
    return ds ? ds->CompareBookmarks(a, b) < 0 : a < b;
  };
  auto it = std::lower_bound(FList.begin(), FList.end(), item, less);
  index = int(it - FList.begin());
  // lower_bound gives the first entry not below the item, so the entry is equal if the item is not
  // below it either.
  return it != FList.end() && !less(item, *it);
}

int TBookmarkList::IndexOf(const db::TBookmark& item) const {
  int index = -1;
  return Find(item, index) ? index : -1;
}

bool TBookmarkList::CurrentRowSelected() const {
  db::TDataSet* ds = DataSet();
  // Tested before GetBookmark, so that no bookmark is asked of a closed or empty dataset.
  if (FList.empty() || !ds || !ds->Active() || ds->IsEmpty()) return false;
  return IndexOf(ds->GetBookmark()) >= 0;
}

void TBookmarkList::SetCurrentRowSelected(bool value) {
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  const db::TBookmark b = ds->GetBookmark();
  int index = 0;
  const bool found = Find(b, index);
  // Selecting a selected record or clearing an unselected one changes nothing, which also keeps
  // duplicates out of the list.
  if (found == value) return;
  if (value)
    FList.insert(FList.begin() + index, b);
  else
    FList.erase(FList.begin() + index);
  FGrid->Invalidate();
}

// Drops the bookmarks the dataset no longer accepts and tells whether there were any. Without a
// dataset the whole list goes. Removing entries leaves the rest in order, so Find still works.
bool TBookmarkList::Refresh() {
  db::TDataSet* ds = DataSet();
  const size_t before = FList.size();
  std::erase_if(FList, [ds](const db::TBookmark& b) { return !ds || !ds->BookmarkValid(b); });
  if (FList.size() != before) FGrid->Invalidate();
  return FList.size() != before;
}

void TBookmarkList::Clear() {
  if (FList.empty()) return;
  FList.clear();
  FGrid->Invalidate();
}

void TBookmarkList::Delete() {
  db::TDataSet* ds = DataSet();
  if (!ds) return;
  ds->DisableControls();
  try {
    // Goes from the last bookmark to the first and passes over records that no longer exist.
    for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
      if (!ds->BookmarkValid(*it)) continue;
      ds->GotoBookmark(*it);
      ds->Delete();
    }
  } catch (...) {
    ds->EnableControls();
    // Records deleted before the fault lose their bookmarks here, while those not yet deleted stay
    // selected.
    Refresh();
    throw;
  }
  // Emptied before the controls are enabled, so that a repaint which follows finds no bookmarks of
  // deleted records.
  FList.clear();
  ds->EnableControls();
}

// --------------------------------------------------------------- TGridDataLink

void TGridDataLink::ActiveChanged() { FGrid->LinkActive(Active()); }
void TGridDataLink::DataSetChanged() { FGrid->DataChanged(); }
void TGridDataLink::DataSetScrolled(int distance) { FGrid->Scroll(distance); }
// A changed value alters neither the number of rows nor their heights, so a repaint is enough.
void TGridDataLink::RecordChanged(db::TField*) { FGrid->Invalidate(); }
void TGridDataLink::LayoutChanged() {
  // Customized columns are kept when the dataset's fields change; only the default set is made
  // again.
  if (FGrid->Columns()->State() == csDefault) FGrid->Columns()->RebuildColumns();
  FGrid->LayoutChanged();
}

// --------------------------------------------------------------- TCustomDBGrid

RTL_CLASS_INFO(TCustomDBGrid, TCustomGrid)
void TCustomDBGrid::DescribeClass(rtl::TClassBuilder<TCustomDBGrid>& c) {
  c.Property("Columns", &TCustomDBGrid::Columns);
  c.Property("DataSource", &TCustomDBGrid::DataSource, &TCustomDBGrid::SetDataSource);
  c.Property("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor)
      .Type(gfx::TypeInfoColor());
  c.Property("ReadOnly", &TCustomDBGrid::ReadOnly, &TCustomDBGrid::SetReadOnly).Default(false);
  c.Property("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars).Default(ssBoth);
  c.Property("TitleFont", &TCustomDBGrid::TitleFont, &TCustomDBGrid::SetTitleFont);
  c.Property("OnDrawColumnCell", &TCustomDBGrid::OnDrawColumnCell);
  c.Property("OnDrawDataCell", &TCustomDBGrid::OnDrawDataCell);
  c.Property("OnTitleClick", &TCustomDBGrid::OnTitleClick);
  c.Property("OnCellClick", &TCustomDBGrid::OnCellClick);
}

RTL_CLASS_INFO(TDBGrid, TCustomDBGrid)
void TDBGrid::DescribeClass(rtl::TClassBuilder<TDBGrid>& c) {
  c.Property("Options", &TDBGrid::Options, &TDBGrid::SetOptions)
      .Default(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                              dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit, dgTitleClick,
                              dgTitleHotTrack});
}

TCustomDBGrid::TCustomDBGrid(rtl::TComponent* owner)
    : TCustomGrid(owner),
      FDataLink(std::make_unique<TGridDataLink>(this)),
      FTitleFont(std::make_unique<gfx::TFont>()),
      FSelectedRows(std::make_unique<TBookmarkList>(this)) {
  FColumns = std::make_unique<TDBGridColumns>(this);
  FTitleFont->OnChange = [this](gfx::TGraphicsObject*) { LayoutChanged(); };
  SetBounds(0, 0, 320, 120);
  // Carries the default options over to the base grid, whose own set starts out different.
  SetOptions(FOptions);
  UpdateLayout();
}

TCustomDBGrid::~TCustomDBGrid() {
  // Detached while the columns and the bookmark list still exist, because the link's notice that
  // it became inactive uses both.
  FDataLink->SetDataSource(nullptr);
  // The unique_ptr is null before the columns are destroyed, so an UpdateLayout reached from their
  // destruction returns at its test of FColumns.
  FColumns.reset();
}

void TCustomDBGrid::SetDataSource(db::TDataSource* value) {
  if (value == DataSource()) return;
  FDataLink->SetDataSource(value);
  // Called directly, so the columns are rebuilt even when one active source replaces another.
  LinkActive(FDataLink->Active());
}

void TCustomDBGrid::SetOptions(TDBGridOptions value) {
  FOptions = value;
  TGridOptions g;
  if (value.Contains(dgColLines)) g.Include(goVertLine).Include(goFixedVertLine);
  if (value.Contains(dgRowLines)) g.Include(goHorzLine).Include(goFixedHorzLine);
  if (value.Contains(dgRowSelect)) g.Include(goRowSelect);
  if (value.Contains(dgAlwaysShowSelection)) g.Include(goDrawFocusSelected);
  if (value.Contains(dgEditing)) g.Include(goEditing);
  if (value.Contains(dgTabs)) g.Include(goTabs);
  if (value.Contains(dgColumnResize)) g.Include(goColSizing);
  if (value.Contains(dgAlwaysShowEditor)) g.Include(goAlwaysShowEditor);
  // SetGridOptions does nothing when the base set stays the same. Options without a base
  // counterpart, such as dgTitles, therefore depend on the LayoutChanged call that follows.
  SetGridOptions(g);
  LayoutChanged();
}

db::TField* TCustomDBGrid::SelectedField() const {
  const int i = SelectedIndex();
  if (i < 0 || i >= FColumns->Count()) return nullptr;
  return FColumns->Items(i)->Field();
}

void TCustomDBGrid::LinkActive(bool value) {
  if (FColumns->State() == csDefault) FColumns->RebuildColumns();
  // The bookmarks belong to the dataset that has just been closed.
  if (!value) FSelectedRows->Clear();
  LayoutChanged();
}

void TCustomDBGrid::DataChanged() {
  UpdateLayout();
  Invalidate();
}

// The distance is not used: UpdateLayout takes the current row from the dataset's record number
// instead.
void TCustomDBGrid::Scroll(int) {
  UpdateLayout();
  Invalidate();
}

void TCustomDBGrid::ColumnsChanged() { LayoutChanged(); }

void TCustomDBGrid::LayoutChanged() {
  // During a batch nothing is computed; the last EndUpdate comes back here.
  if (TCustomGrid::Updating()) return;
  // When UpdateLayout ends its own batch it arrives here with FInLayout set, so only the base part
  // runs and the two do not call each other without end.
  if (!FInLayout) UpdateLayout();
  TCustomGrid::LayoutChanged();
}

// Recomputes the whole geometry in one batch. Counts come before the fixed counts, which have to
// be smaller than them, and the default row height comes before the title's, which it would
// overwrite.
void TCustomDBGrid::UpdateLayout() {
  if (FInLayout || !FColumns) return;
  FInLayout = true;
  BeginUpdate();
  try {
    const int ind = IndicatorOffset();
    const int titles = TitleOffset();
    db::TDataSet* ds = FDataLink->DataSet();
    const bool active = FDataLink->Active();
    const int records = active ? ds->RecordCount() : 0;
    // One data column and one data row remain even without columns or records, so there is a cell
    // outside the fixed area: with one title row, no records still give two rows.
    SetColCount(ind + std::max(FColumns->Count(), 1));
    const int rowCount = titles + std::max(records, 1);
    // Row heights follow the fonts: the text's height and a margin of 3.
    gfx::TBitmap measure;
    measure.Canvas()->Font()->Assign(Font());
    // A text height of 13 gives rows of 16 and a title of 17, the larger of 13 + 4 and 16. The
    // limit of 1 applies after the LayoutRowHeight or LayoutTitleHeight hook.
    const int rowHeight =
        std::max(1, LayoutRowHeight(measure.Canvas()->TextHeight(QStringLiteral("Wg")) + 3));
    measure.Canvas()->Font()->Assign(FTitleFont.get());
    const int titleHeight =
        std::max(1, LayoutTitleHeight(std::max(
                        measure.Canvas()->TextHeight(QStringLiteral("Wg")) + 4, rowHeight)));
    // SetDefaultRowHeight resets the height of each row, so it is called only when the height or
    // the count differs; the line after this block then gives the title row its height back.
    if (rowHeight != DefaultRowHeight() || RowCount() != rowCount) {
      SetRowCount(rowCount);
      SetDefaultRowHeight(rowHeight);
    }
    if (titles > 0 && RowHeights(0) != titleHeight) SetRowHeights(0, titleHeight);
    // The upper limit leaves at least one column scrollable; more fixed columns would make
    // SetFixedCols raise an error.
    SetFixedCols(std::clamp(ind + ExtraFixedCols(), ind, std::max(ind, ColCount() - 1)));
    SetFixedRows(titles);
    if (ind > 0) SetColWidths(0, 11);
    // The width of a digit, measured only for a column that takes its
    // width from its field.
    int digit = -1;
    for (int i = 0; i < FColumns->Count(); ++i) {
      TColumn* c = FColumns->Items(i);
      int width = c->Width();
      if (!c->WidthAssigned()) {
        if (db::TField* f = c->Field()) {
          if (digit < 0) {
            measure.Canvas()->Font()->Assign(Font());
            digit = measure.Canvas()->TextWidth(QStringLiteral("0"));
          }
          // The digit is measured in the grid's font and the caption in the title's, so the font
          // has to be switched for each column.
          measure.Canvas()->Font()->Assign(c->Title()->Font());
          const int title = measure.Canvas()->TextWidth(c->Title()->Caption());
          // The field's width in characters counts up to 40. With 7-pixel digits, 10 characters
          // give 70 and a 50-pixel title does not matter, so the column gets 74; 200 characters
          // give 40 * 7 + 4 = 284.
          width = std::max(std::min(f->DisplayWidth(), 40) * digit, title) + 4;
        }
      }
      // The width -1 hides the column but keeps its index, so grid column less ind still matches
      // the collection.
      SetColWidths(ind + i, c->Showing() ? width : -1);
    }
    if (FColumns->Count() == 0) SetColWidths(ind, 64);
    // Record numbers start at 1: with one title row, record 3 is row 1 + 2 = 3. A number below 1
    // is clamped to the first record.
    if (active && records > 0) SetRow(titles + std::clamp(ds->RecNo() - 1, 0, records - 1));
  } catch (...) {
    EndUpdate();
    FInLayout = false;
    throw;
  }
  // Ended while FInLayout is still set, so that the LayoutChanged it triggers does not start
  // another UpdateLayout.
  EndUpdate();
  FInLayout = false;
}

bool TCustomDBGrid::IsCellSelected(int col, int row) const {
  if (row < TitleOffset() || col < IndicatorOffset()) return false;
  if (row != Row()) return false;
  return FOptions.Contains(dgRowSelect) || col == Col();
}

bool TCustomDBGrid::HighlightCell(int dataCol, int dataRow, const String&, TGridDrawState state) {
  // Without the focus the highlight disappears unless dgAlwaysShowSelection is set.
  return state.Contains(gdSelected) && (FOptions.Contains(dgAlwaysShowSelection) || Focused());
}

void TCustomDBGrid::ScrollRows(int delta) {
  db::TDataSet* ds = FDataLink->DataSet();
  if (FDataLink->Active())
    ds->MoveBy(delta);
  else
    TCustomGrid::ScrollRows(delta);
}

// Splits the grid into title, indicator and data cells. The base version is not called, so
// OnDrawCell is not fired from here.
void TCustomDBGrid::DrawCell(int col, int row, const gfx::TRect& rect, TGridDrawState state) {
  gfx::TCanvas* canvas = Canvas();
  const int titles = TitleOffset();
  const int ind = IndicatorOffset();
  if (row < titles) {
    if (col < ind) {
      canvas->Brush()->SetColor(FixedColor());
      canvas->FillRect(rect);
    } else {
      DrawTitleCell(col, row, rect, state);
    }
    return;
  }
  if (col < ind) {
    DrawIndicatorCell(row, rect, state);
    return;
  }
  const int record = row - titles;
  const int dataCol = col - ind;
  TColumn* column = dataCol < FColumns->Count() ? FColumns->Items(dataCol) : nullptr;
  // Covers the blank row of an empty dataset, the blank column of an empty collection and rows
  // beyond the records the link holds.
  if (!FDataLink->Active() || record >= FDataLink->RecordCount() || !column) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    return;
  }
  // From here to the end of the method, field values are those of this row's record, also inside
  // the drawing events.
  ActiveRecordScope scope(FDataLink.get(), record);
  canvas->Font()->Assign(column->Font());
  // Decided after the column's font is assigned, because the highlight has to replace its text
  // colour.
  if (HighlightCell(dataCol, record, String(), state)) {
    canvas->Brush()->SetColor(gfx::clHighlight);
    canvas->Font()->SetColor(gfx::clHighlightText);
  } else {
    canvas->Brush()->SetColor(column->Color());
  }
  // The standard text comes first, so a handler can paint over it; with DefaultDrawing off,
  // drawing is left to DrawColumnCell and its events.
  if (TCustomGrid::DefaultDrawing()) DefaultDrawColumnCell(rect, dataCol, column, state);
  DrawColumnCell(rect, dataCol, column, state);
}

void TCustomDBGrid::DrawColumnCell(const gfx::TRect& rect, int dataCol, TColumn* column,
                                   TGridDrawState state) {
  // The older per-field event is used only while the columns mirror the fields; OnDrawColumnCell
  // fires in both states.
  if (FColumns->State() == csDefault) DrawDataCell(rect, column->Field(), state);
  if (OnDrawColumnCell) OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TCustomDBGrid::DrawDataCell(const gfx::TRect& rect, db::TField* field, TGridDrawState state) {
  if (OnDrawDataCell) OnDrawDataCell(this, rect, field, state);
}

void TCustomDBGrid::DefaultDrawColumnCell(const gfx::TRect& rect, int dataCol, TColumn* column,
                                          TGridDrawState state) {
  gfx::TCanvas* canvas = Canvas();
  db::TField* field = column ? column->Field() : nullptr;
  const String text = field ? field->DisplayText() : String();
  const int w = canvas->TextWidth(text);
  int x = rect.Left + 2;
  // In a cell from 0 to 100 with a text 30 wide, the text starts at 2 when left aligned, at 100 -
  // 30 - 3 = 67 when right aligned and at 35 when centred.
  switch (column ? column->Alignment() : taLeftJustify) {
    case taRightJustify:
      x = rect.Right - w - 3;
      break;
    case taCenter:
      x = rect.Left + (rect.Width() - w) / 2;
      break;
    default:
      break;
  }
  canvas->TextRect(rect, x, rect.Top + 2, text);
}

// Works from a field alone, so there is no column to ask for an alignment and the text is left
// aligned.
void TCustomDBGrid::DefaultDrawDataCell(const gfx::TRect& rect, db::TField* field,
                                        TGridDrawState state) {
  gfx::TCanvas* canvas = Canvas();
  const String text = field ? field->DisplayText() : String();
  canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, text);
}

void TCustomDBGrid::DrawTitleCell(int col, int row, const gfx::TRect& rect, TGridDrawState state) {
  gfx::TCanvas* canvas = Canvas();
  const int dataCol = col - IndicatorOffset();
  TColumn* column = dataCol < FColumns->Count() ? FColumns->Items(dataCol) : nullptr;
  canvas->Font()->Assign(column ? column->Title()->Font() : FTitleFont.get());
  canvas->Brush()->SetColor(column ? column->Title()->Color() : FixedColor());
  canvas->FillRect(rect);
  // With no columns at all, the title stays an empty filled cell.
  if (!column) return;
  gfx::TRect r{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom};
  // An ampersand in a caption is drawn as it is, and a caption too long for the cell ends in an
  // ellipsis.
  unsigned flags = DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS;
  if (column->Title()->Alignment() == taRightJustify) flags |= DT_RIGHT;
  if (column->Title()->Alignment() == taCenter) flags |= DT_CENTER;
  DrawText(*canvas, column->Title()->Caption(), r, flags);
}

void TCustomDBGrid::DrawIndicatorCell(int row, const gfx::TRect& rect, TGridDrawState state) {
  gfx::TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(FixedColor());
  canvas->FillRect(rect);
  // Other rows, and a grid without an open dataset, keep just the filled background.
  if (!FDataLink->Active() || row != Row()) return;
  // The current record: a small black triangle pointing right.
  const int cy = (rect.Top + rect.Bottom) / 2;
  // In the 11-pixel column the triangle runs from 3 to 7 pixels off the left edge and reaches 4
  // pixels above and below the middle.
  const int x = rect.Left + 3;
  canvas->Pen()->SetColor(gfx::clBlack);
  canvas->Brush()->SetColor(gfx::clBlack);
  canvas->Polygon({{x, cy - 4}, {x + 4, cy}, {x, cy + 4}});
}

}  // namespace ui
