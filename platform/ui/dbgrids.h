// The data grid: a custom-drawn grid of columns bound to the fields of a
// dataset through a data source, with a title row, an optional indicator
// column and the platform's default cell drawing. Row 0 is the title row
// (with dgTitles), column 0 the indicator (with dgIndicator); data row r
// shows the record r - TitleOffset() of the dataset.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/datasetcore.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/customgrid.h"
#include "platform/ui/uifwd.h"

namespace ui {

enum TDBGridOption {
  dgEditing,
  dgAlwaysShowEditor,
  dgTitles,
  dgIndicator,
  dgColumnResize,
  dgColLines,
  dgRowLines,
  dgTabs,
  dgRowSelect,
  dgAlwaysShowSelection,
  dgConfirmDelete,
  dgCancelOnExit,
  dgMultiSelect,
  dgTitleClick,
  dgTitleHotTrack
};
using TDBGridOptions = rtl::TSet<TDBGridOption>;
const rtl::TTypeInfo* RtlTypeInfo(TDBGridOption*);
const rtl::TTypeInfo* RtlTypeInfo(TDBGridOptions*);

class TColumnTitle : public rtl::TPersistent {
  RTL_CLASS(TColumnTitle)
 public:
  explicit TColumnTitle(TColumn* column);
  ~TColumnTitle() override;
  void Assign(rtl::TPersistent* source) override;
  // The field's display label until a caption is set.
  String Caption() const;
  void SetCaption(const String& value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value) { FFont->Assign(value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

 private:
  TColumn* FColumn;
  String FCaption;
  bool FCaptionSet = false;
  std::unique_ptr<gfx::TFont> FFont;
  TColor FColor = gfx::clBtnFace;
  TAlignment FAlignment = taLeftJustify;
};

class TColumn : public rtl::TCollectionItem {
  RTL_CLASS(TColumn)
 public:
  explicit TColumn(rtl::TCollection* collection);
  ~TColumn() override;
  void Assign(rtl::TPersistent* source) override;

  TCustomDBGrid* Grid() const;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& value);
  // The field of that name in the grid's dataset (nullptr when none).
  db::TField* Field() const;
  TColumnTitle* Title() const { return FTitle.get(); }
  // The width set, else 64 (the grid lays out an unset width from the
  // field's display width and the title).
  int Width() const;
  void SetWidth(int value);
  bool WidthAssigned() const { return FWidth >= 0; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Showing on screen (visible, and its parent column expanded).
  bool Showing() const { return FVisible; }
  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  TColor Color() const { return FColorSet ? FColor : DefaultColor(); }
  void SetColor(TColor value);
  // The grid's colour, which a column shows until its own is set.
  TColor DefaultColor() const;
  bool ColorAssigned() const { return FColorSet; }
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value) { FFont->Assign(value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  rtl::TStringList* PickList() const { return FPickList.get(); }
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int value) { FDropDownRows = value; }
  // Object (nested) columns: not offered by the datasets here, so every
  // column has depth 0, no parent, and is not expandable.
  bool Expandable() const { return false; }
  bool Expanded() const { return false; }
  int Depth() const { return 0; }
  TColumn* ParentColumn() const { return nullptr; }
  String DisplayName() const override;

 private:
  void Changed();
  String FFieldName;
  std::unique_ptr<TColumnTitle> FTitle;
  std::unique_ptr<gfx::TFont> FFont;
  std::unique_ptr<rtl::TStringList> FPickList;
  int FWidth = -1;
  bool FVisible = true;
  TAlignment FAlignment = taLeftJustify;
  bool FAlignmentSet = false;
  TColor FColor = gfx::clWindow;
  bool FColorSet = false;
  bool FReadOnly = false;
  int FDropDownRows = 7;
};

enum TDBGridColumnsState { csDefault, csCustomized };

// The grid's columns. In the default state they follow the dataset's
// visible fields and are rebuilt when it opens; once a column is added or
// changed in code or by a window description they are customised and stay.
class TDBGridColumns : public rtl::TOwnedCollection {
  RTL_CLASS(TDBGridColumns)
 public:
  explicit TDBGridColumns(TCustomDBGrid* grid);
  TCustomDBGrid* Grid() const { return FGrid; }
  TColumn* Add() { return static_cast<TColumn*>(rtl::TCollection::Add()); }
  TColumn* Items(int index) const { return ItemAs<TColumn>(index); }
  TDBGridColumnsState State() const { return FState; }
  void SetState(TDBGridColumnsState value);
  // One column for each visible field of the dataset (default state).
  void RebuildColumns();

 protected:
  void Update(rtl::TCollectionItem* item) override;

 private:
  friend class TCustomDBGrid;
  TCustomDBGrid* FGrid;
  TDBGridColumnsState FState = csDefault;
  bool FRebuilding = false;
};

// The bookmarks of the rows the user selected (multi-select).
class TBookmarkList {
 public:
  explicit TBookmarkList(TCustomDBGrid* grid) : FGrid(grid) {}
  int Count() const { return int(FList.size()); }
  const db::TBookmark& Items(int index) const { return FList.at(size_t(index)); }
  // Finds a bookmark; Index is where it is or would be inserted.
  bool Find(const db::TBookmark& item, int& index) const;
  int IndexOf(const db::TBookmark& item) const;
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool value);
  // Drops the bookmarks of rows that no longer exist; true when one was.
  bool Refresh();
  void Clear();
  // Deletes the selected records from the dataset.
  void Delete();

 private:
  db::TDataSet* DataSet() const;
  TCustomDBGrid* FGrid;
  std::vector<db::TBookmark> FList;
};

// The grid's link to its data source.
class TGridDataLink : public db::TDataLink {
 public:
  explicit TGridDataLink(TCustomDBGrid* grid) : FGrid(grid) {}
  TCustomDBGrid* Grid() const { return FGrid; }
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void RecordChanged(db::TField* field) override;
  void LayoutChanged() override;

 private:
  TCustomDBGrid* FGrid;
};

using TDrawColumnCellEvent = rtl::TEvent<void(rtl::TObject* Sender, const gfx::TRect& Rect,
                                              int DataCol, TColumn* Column, TGridDrawState State)>;
using TDrawDataCellEvent = rtl::TEvent<void(rtl::TObject* Sender, const gfx::TRect& Rect,
                                            db::TField* Field, TGridDrawState State)>;
using TDBGridClickEvent = rtl::TEvent<void(TColumn* Column)>;

class TCustomDBGrid : public TCustomGrid {
  RTL_CLASS(TCustomDBGrid)
 public:
  explicit TCustomDBGrid(rtl::TComponent* owner);
  ~TCustomDBGrid() override;

  db::TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(db::TDataSource* value);
  TGridDataLink* DataLink() const { return FDataLink.get(); }
  TDBGridColumns* Columns() const { return FColumns.get(); }
  virtual TDBGridOptions Options() const { return FOptions; }
  virtual void SetOptions(TDBGridOptions value);
  gfx::TFont* TitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(gfx::TFont* value) { FTitleFont->Assign(value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  TBookmarkList* SelectedRows() const { return FSelectedRows.get(); }
  // The column of the current cell (0-based among the columns).
  int SelectedIndex() const { return RawToDataColumn(Col()); }
  void SetSelectedIndex(int value) { SetCol(DataToRawColumn(value)); }
  db::TField* SelectedField() const;
  // 1 with the indicator column, else 0.
  int IndicatorOffset() const { return FOptions.Contains(dgIndicator) ? 1 : 0; }
  // Rows above the first data row.
  virtual int TitleOffset() const { return FOptions.Contains(dgTitles) ? 1 : 0; }
  int RawToDataColumn(int col) const { return col - IndicatorOffset(); }
  int DataToRawColumn(int col) const { return col + IndicatorOffset(); }
  // The record a data row shows (0-based), -1 for a title row.
  int RowToRecord(int row) const { return row - TitleOffset(); }

  // The platform's default drawing of a data cell: the field's display text
  // with margins of 2, in the column's alignment, over the brush.
  void DefaultDrawColumnCell(const gfx::TRect& rect, int dataCol, TColumn* column,
                             TGridDrawState state);
  void DefaultDrawDataCell(const gfx::TRect& rect, db::TField* field, TGridDrawState state);

  TDrawColumnCellEvent OnDrawColumnCell;
  TDrawDataCellEvent OnDrawDataCell;
  TDBGridClickEvent OnTitleClick;
  TDBGridClickEvent OnCellClick;

 protected:
  void DrawCell(int col, int row, const gfx::TRect& rect, TGridDrawState state) override;
  bool IsCellSelected(int col, int row) const override;
  // A data cell: fires OnDrawDataCell (for default columns) and
  // OnDrawColumnCell. Descendants paint here.
  virtual void DrawColumnCell(const gfx::TRect& rect, int dataCol, TColumn* column,
                              TGridDrawState state);
  virtual void DrawDataCell(const gfx::TRect& rect, db::TField* field, TGridDrawState state);
  // A title cell (the platform draws the column's caption in its title
  // font); the indicator column's cells.
  virtual void DrawTitleCell(int col, int row, const gfx::TRect& rect, TGridDrawState state);
  virtual void DrawIndicatorCell(int row, const gfx::TRect& rect, TGridDrawState state);
  // Whether a data cell is drawn highlighted; `value` is the grid's own
  // answer.
  virtual bool HighlightCell(int dataCol, int dataRow, const String& value, TGridDrawState state);
  // The dataset opened, closed, changed or moved.
  virtual void LinkActive(bool value);
  virtual void DataChanged();
  virtual void Scroll(int distance);
  virtual void ColumnsChanged();
  // Rebuilds the layout from the columns and the dataset.
  void LayoutChanged() override;
  void ScrollRows(int delta) override;
  bool Updating() const { return TCustomGrid::Updating(); }
  // The heights the layout gives data rows and the title row; the arguments
  // are the heights the fonts ask for.
  virtual int LayoutRowHeight(int measured) const { return measured; }
  virtual int LayoutTitleHeight(int measured) const { return measured; }
  // Data columns fixed at the left beside the indicator (frozen columns);
  // the layout keeps at least one column scrollable.
  virtual int ExtraFixedCols() const { return 0; }

 private:
  friend class TGridDataLink;
  friend class TDBGridColumns;
  void UpdateLayout();
  std::unique_ptr<TGridDataLink> FDataLink;
  std::unique_ptr<TDBGridColumns> FColumns;
  std::unique_ptr<gfx::TFont> FTitleFont;
  std::unique_ptr<TBookmarkList> FSelectedRows;
  TDBGridOptions FOptions{dgEditing,      dgTitles,     dgIndicator,    dgColumnResize,
                          dgColLines,     dgRowLines,   dgTabs,         dgConfirmDelete,
                          dgCancelOnExit, dgTitleClick, dgTitleHotTrack};
  bool FReadOnly = false;
  bool FInLayout = false;
};

// The data grid as window descriptions name it.
class TDBGrid : public TCustomDBGrid {
  RTL_CLASS(TDBGrid)
 public:
  explicit TDBGrid(rtl::TComponent* owner) : TCustomDBGrid(owner) {}
};

}  // namespace ui
