// The database grid of the result pages: check boxes for flagged fields,
// glyphs for binary and other special fields, word-wrapped text,
// alternating row colours, a read-only colour, and title cells drawn as
// push buttons with a sort marker.
#pragma once

#include <QChar>
#include <QObject>
#include <memory>
#include <vector>

#include "controls/uxdbutils.h"
#include "controls/uxexcontrols.h"

namespace support {
class TUxCustomAppStorage;
class TUxFormPlacement;
class TUxIniLink;
}  // namespace support

namespace controls {

enum TSortMarker { smNone, smDown, smUp };
enum TUxDBGridCellHintPosition { gchpDefault, gchpMouse };
// What the column chooser lists: the dataset's fields that have a column,
// in field order, or the grid's columns in column order (reorderable).
enum TSelectColumn { scDataBase, scGrid };
const rtl::TTypeInfo* RtlTypeInfo(TSortMarker*);
const rtl::TTypeInfo* RtlTypeInfo(TUxDBGridCellHintPosition*);
const rtl::TTypeInfo* RtlTypeInfo(TSelectColumn*);
// What a double click on a title edge measures: nothing, the rows on
// screen, or every record of a dataset of at most 100 records.
enum TUxDBGridColumnResize { gcrNone, gcrGrid, gcrDataSet };
const rtl::TTypeInfo* RtlTypeInfo(TUxDBGridColumnResize*);
enum TUxDBGridLayoutChangeKind { lcLayoutChanged, lcSizeChanged, lcTopLeftChanged };

// A glyph of the grids: a bitmap from the process-wide table.
using TUxDBGridBitmap = gfx::TBitmap*;

// The glyph slots.
enum TUxDBGridGlyph {
  ggBlob,
  ggMemo,
  ggPict,
  ggOle,
  ggObject,
  ggData,
  ggNotEmpty,
  ggSortDown,
  ggSortUp,
  ggChecked,
  ggUnchecked,
  ggPopup,
  ggGlyphCount
};
constexpr int NoGlyph = -1;

// The glyph of a slot, made on first use and kept for the life of the
// program; shared by every grid. Its pixels of the slot's transparent
// colour (olive for cell glyphs, fuchsia for sort markers, white for the
// title arrow) are see-through.
gfx::TBitmap* GridGlyph(int slot);
// The resource name of a slot ("UxDBGridCHECKED").
String GridGlyphName(int slot);
// A grid bitmap resource by name; raises rtl::EResNotFound-like
// rtl::Exception "Resource %s not found" for an unknown name.
std::unique_ptr<gfx::TBitmap> LoadGridBitmap(const String& name);
// The two 6 x 11 marks of selected rows: 0 a dot, 1 an arrow.
gfx::TBitmap* GridIndicatorImage(int index);

class TUxDBGrid;
class TUxSelectDialogColumnStrings;
class TInternalInplaceEdit;

RTL_DECLARE_EXCEPTION(EUXCLDbGridException, rtl::Exception);

// How an edit control placed over a cell is sized.
enum TUxDBGridControlSize { fcCellSize, fcDesignSize, fcBiggest };
const rtl::TTypeInfo* RtlTypeInfo(TUxDBGridControlSize*);

// A control of the form bound to a field: it is placed over the field's
// cell instead of the in-place editor.
class TUxDBGridControl : public rtl::TCollectionItem {
  RTL_CLASS(TUxDBGridControl)
 public:
  explicit TUxDBGridControl(rtl::TCollection* collection);
  // Copies the five published values; the design size starts again.
  void Assign(rtl::TPersistent* source) override;
  const String& ControlName() const { return FControlName; }
  void SetControlName(const String& value) { FControlName = value; }
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& value) { FFieldName = value; }
  TUxDBGridControlSize FitCell() const { return FFitCell; }
  void SetFitCell(TUxDBGridControlSize value) { FFitCell = value; }
  bool LeaveOnEnterKey() const { return FLeaveOnEnterKey; }
  void SetLeaveOnEnterKey(bool value) { FLeaveOnEnterKey = value; }
  bool LeaveOnUpDownKey() const { return FLeaveOnUpDownKey; }
  void SetLeaveOnUpDownKey(bool value) { FLeaveOnUpDownKey = value; }
  // The control's own size, remembered at its first use with fcBiggest.
  int DesignWidth = 0;
  int DesignHeight = 0;
  String DisplayName() const override;

 private:
  String FControlName;
  String FFieldName;
  TUxDBGridControlSize FFitCell = fcCellSize;
  bool FLeaveOnEnterKey = false;
  bool FLeaveOnUpDownKey = false;
};

class TUxDBGridControls : public rtl::TOwnedCollection {
  RTL_CLASS(TUxDBGridControls)
 public:
  explicit TUxDBGridControls(TUxDBGrid* grid);
  TUxDBGrid* Grid() const { return FGrid; }
  TUxDBGridControl* Add() { return static_cast<TUxDBGridControl*>(rtl::TCollection::Add()); }
  TUxDBGridControl* Items(int index) const { return ItemAs<TUxDBGridControl>(index); }
  // The first binding of a field or a control name (ignoring case), or none.
  TUxDBGridControl* ControlByField(const String& FieldName) const;
  TUxDBGridControl* ControlByName(const String& CtrlName) const;

 private:
  TUxDBGrid* FGrid;
};

enum TUxCheckBoxAction { cbaCheck, cbaUncheck, cbaToggle };

// Lets the application replace the column chooser (DefaultDialog false).
using TUxDBSelectColumnsEvent = rtl::TEvent<void(TUxDBGrid* Grid, bool& DefaultDialog)>;
using TTitleClickEvent = rtl::TEvent<void(rtl::TObject* Sender, int ACol, db::TField* Field)>;
using TCheckTitleBtnEvent =
    rtl::TEvent<void(rtl::TObject* Sender, int ACol, db::TField* Field, bool& Enabled)>;
using TMouseWheelUpDownEvent = rtl::TEvent<void(rtl::TObject* Sender, TShiftState Shift,
                                                const gfx::TPoint& MousePos, bool& Handled)>;

using TUxDBCheckIfBooleanFieldEvent = rtl::TEvent<bool(
    TUxDBGrid* Grid, db::TField* Field, String& StringForTrue, String& StringForFalse)>;
using TGetCellParamsEvent =
    rtl::TEvent<void(rtl::TObject* Sender, db::TField* Field, gfx::TFont* AFont, TColor& Background,
                     bool Highlight)>;
using TGetCellPropsEvent = rtl::TEvent<void(rtl::TObject* Sender, db::TField* Field,
                                            gfx::TFont* AFont, TColor& Background)>;
using TGetBtnParamsEvent =
    rtl::TEvent<void(rtl::TObject* Sender, db::TField* Field, gfx::TFont* AFont, TColor& Background,
                     TSortMarker& ASortMarker, bool IsDown)>;
using TDrawColumnTitleEvent =
    rtl::TEvent<void(rtl::TObject* Sender, gfx::TCanvas* ACanvas, const gfx::TRect& ARect,
                     ui::TColumn* AColumn, TUxDBGridBitmap& ASortMarker, bool IsDown, int& Offset,
                     bool& DefaultDrawText, bool& DefaultDrawSortMarker)>;
using TUxTitleHintEvent =
    rtl::TEvent<void(rtl::TObject* Sender, db::TField* Field, String& AHint, int& ATimeOut)>;

using TUxDBEditShowEvent =
    rtl::TEvent<void(rtl::TObject* Sender, db::TField* Field, bool& AllowEdit)>;
using TUxDBCanEditCellEvent =
    rtl::TEvent<void(TUxDBGrid* Grid, db::TField* Field, bool& AllowEdit)>;
using TUxDBColumnResizeEvent = rtl::TEvent<void(TUxDBGrid* Grid, int ACol, int NewWidth)>;
using TUxDBGridLayoutChangeEvent =
    rtl::TEvent<void(TUxDBGrid* Grid, TUxDBGridLayoutChangeKind Kind)>;

// A listener told about changes of a grid's layout, size and scroll
// position. The grid does not own it.
class TUxDBGridLayoutChangeLink {
 public:
  void DoChange(TUxDBGrid* Grid, TUxDBGridLayoutChangeKind Kind) {
    if (OnChange) OnChange(Grid, Kind);
  }
  TUxDBGridLayoutChangeEvent OnChange;
};

struct TUxGridPaintInfo {
  int MouseInCol = -1;
  bool ColPressed = false;
  int ColPressedIdx = -1;
  bool ColSizing = false;
  bool ColMoving = false;
};

class TUxDBGrid : public TUxExDBGrid, public IUxDataControl {
  RTL_CLASS(TUxDBGrid)
  friend class TInternalInplaceEdit;

 public:
  explicit TUxDBGrid(rtl::TComponent* owner);
  ~TUxDBGrid() override;

  // ---- options: dgMultiSelect mirrors MultiSelect, dgAlwaysShowEditor is
  // kept by the grid itself.
  ui::TDBGridOptions Options() const override;
  void SetOptions(ui::TDBGridOptions value) override;
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);

  // ---- painting properties
  bool ShowGlyphs() const { return FShowGlyphs; }
  void SetShowGlyphs(bool value) { SetAndInvalidate(FShowGlyphs, value); }
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool value) { SetAndInvalidate(FDefaultDrawing, value); }
  bool ReduceFlicker() const { return FReduceFlicker; }
  void SetReduceFlicker(bool value) { FReduceFlicker = value; }
  bool TitleButtons() const { return FTitleButtons; }
  void SetTitleButtons(bool value);
  bool TitleArrow() const { return FTitleArrow; }
  void SetTitleArrow(bool value) { SetAndInvalidate(FTitleArrow, value); }
  const String& SortedField() const { return FSortedField; }
  void SetSortedField(const String& value);
  TSortMarker SortMarker() const { return FSortMarker; }
  void SetSortMarker(TSortMarker value);
  TColor AlternateRowColor() const { return FAlternateRowColor; }
  void SetAlternateRowColor(TColor value) { SetAndInvalidate(FAlternateRowColor, value); }
  TColor AlternateRowFontColor() const { return FAlternateRowFontColor; }
  void SetAlternateRowFontColor(TColor value) { SetAndInvalidate(FAlternateRowFontColor, value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value) { SetAndInvalidate(FWordWrap, value); }
  bool WordWrapAllFields() const { return FWordWrapAllFields; }
  void SetWordWrapAllFields(bool value);
  bool ShowMemos() const { return FShowMemos; }
  void SetShowMemos(bool value) { SetAndInvalidate(FShowMemos, value); }
  bool BooleanEditor() const { return FBooleanEditor; }
  void SetBooleanEditor(bool value) { SetAndInvalidate(FBooleanEditor, value); }
  TColor ReadOnlyCellColor() const { return FReadOnlyCellColor; }
  void SetReadOnlyCellColor(TColor value) { SetAndInvalidate(FReadOnlyCellColor, value); }
  bool UseXPThemes() const { return DrawingStyle() == ui::gdsThemed; }
  void SetUseXPThemes(bool value) { SetDrawingStyle(value ? ui::gdsThemed : ui::gdsClassic); }
  bool UseThemedHighlighting() const { return FUseThemedHighlighting; }
  void SetUseThemedHighlighting(bool value) { SetAndInvalidate(FUseThemedHighlighting, value); }
  bool AutoSizeRows() const { return FAutoSizeRows; }
  void SetAutoSizeRows(bool value);
  bool RowResize() const { return FRowResize; }
  void SetRowResize(bool value);
  int RowsHeight() const { return FRowsHeight; }
  void SetRowsHeight(int value);
  int TitleRowHeight() const { return FTitleRowHeight; }
  void SetTitleRowHeight(int value);
  bool ShowTitleHint() const { return FShowTitleHint; }
  void SetShowTitleHint(bool value) { FShowTitleHint = value; }
  bool ShowCellHint() const { return FShowCellHint; }
  void SetShowCellHint(bool value) { FShowCellHint = value; }
  TUxDBGridCellHintPosition CellHintPosition() const { return FCellHintPosition; }
  void SetCellHintPosition(TUxDBGridCellHintPosition value) { FCellHintPosition = value; }

  // Values older window descriptions store, read into today's properties.
  bool LegacyAlternRowColor() const { return false; }
  void SetLegacyAlternRowColor(bool value) {
    SetAlternateRowColor(value ? gfx::RGB(0xCC, 0xCC, 0xCC) : gfx::clNone);
  }
  bool LegacyAlternRowFontColor() const { return false; }
  void SetLegacyAlternRowFontColor(bool value) {
    SetAlternateRowFontColor(value ? gfx::clBlack : gfx::clNone);
  }
  bool PostOnEnterKey() const { return FPostOnEnterKey; }
  void SetPostOnEnterKey(bool value) { FPostOnEnterKey = value; }
  bool Legacy2010OptionsMigrated() const { return FLegacyOptionsMigrated; }
  void SetLegacy2010OptionsMigrated(bool value) { FLegacyOptionsMigrated = value; }
  // Stored (as True) only while Options hold neither title click option.
  bool IsLegacyOptionsFlagStored() const;
  void Loaded() override;

  // The check-box strings of the field asked last.
  const String& StringForTrue() const { return FStringForTrue; }
  const String& StringForFalse() const { return FStringForFalse; }

  // ---- painting decisions, public so the sort grid and the tests reach them
  // Whether a field is drawn (and edited) as a check box.
  bool FieldShowsAsCheckBox(db::TField* field);
  // The glyph slot a field's cell shows for the current record, or NoGlyph.
  int CellGlyphFor(db::TField* field);
  // Whether a title's field is the sorted one (the sort grid answers for
  // its several sort fields).
  virtual bool IsSortedTitleField(db::TField* field) const;

  // The grid's painting of one data cell (text, or the platform's drawing
  // for other fields; nothing for a field with a glyph).
  void DefaultDrawColumnCell(const gfx::TRect& rect, int dataCol, ui::TColumn* column,
                             ui::TGridDrawState state);
  void DefaultDataCellDraw(const gfx::TRect& rect, db::TField* field, ui::TGridDrawState state);
  // Number of title rows.
  int TitleOffset() const override;
  db::TDataLink* GetDataLink() const override { return DataLink(); }

  // The row being painted, the pressed title (set by title tracking).
  int CurrentDrawRow() const { return FCurrentDrawRow; }
  void SetTitlePressed(int rawCol, bool pressed);
  const TUxGridPaintInfo& PaintInfo() const { return FPaintInfo; }

  // ---- mouse, keyboard, title buttons and row selection
  bool AutoSort() const { return FAutoSort; }
  void SetAutoSort(bool value) { FAutoSort = value; }
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool value) { FBeepOnError = value; }
  bool TitleButtonAllowMove() const { return FTitleButtonAllowMove; }
  void SetTitleButtonAllowMove(bool value) { FTitleButtonAllowMove = value; }
  // The menu a right press on the title row brings up (with titles and the
  // indicator shown), unless the press is on the title arrow and
  // OnTitleArrowMenuEvent takes it.
  ui::TPopupMenu* TitlePopup() const { return FTitlePopup; }
  void SetTitlePopup(ui::TPopupMenu* value);
  bool ClearSelection() const { return FClearSelection; }
  void SetClearSelection(bool value) { FClearSelection = value; }
  bool AutoAppend() const { return FAutoAppend; }
  void SetAutoAppend(bool value) { FAutoAppend = value; }
  bool CanDelete() const { return FCanDelete; }
  void SetCanDelete(bool value) { FCanDelete = value; }
  bool CancelOnMouse() const { return FCancelOnMouse; }
  void SetCancelOnMouse(bool value) { FCancelOnMouse = value; }
  // Row selection by bookmarks (MultiSelect).
  void SelectAll();
  void UnselectAll();
  void ToggleRowSelection();
  void GotoSelection(int index);
  int SelCount() const;
  // While the count is above zero the dataset's moves are not followed;
  // the call that brings it back to zero catches up once.
  void DisableScroll() { ++FScrollDisableCount; }
  void EnableScroll();
  bool ScrollDisabled() const { return FScrollDisableCount > 0; }
  // Whether a title is pressed (sunken) now, and which raw column.
  bool TitlePressed() const { return FPressed; }
  int PressedColumn() const { return FPressedCol; }
  // The wheel's step in records: Ctrl a page, Shift one, else two.
  int WheelDistance(bool down, TShiftState shift) const;

  // ---- the column chooser
  TSelectColumn SelectColumn() const { return FSelectColumn; }
  void SetSelectColumn(TSelectColumn value) { FSelectColumn = value; }
  // The chooser's texts; assigning the property changes nothing.
  TUxSelectDialogColumnStrings* SelectColumnsDialogStrings() const {
    return FSelectColumnsDialogStrings.get();
  }
  void SetSelectColumnsDialogStrings(TUxSelectDialogColumnStrings*) {}
  // Shows the chooser modally below the corner cell (unless OnSelectColumns
  // declines it) and repaints the grid afterwards.
  void ShowColumnsDialog();
  TUxDBSelectColumnsEvent OnSelectColumns;

  // ---- column widths, frozen columns and the stored layout
  bool AutoSizeColumns() const { return FAutoSizeColumns; }
  void SetAutoSizeColumns(bool value);
  int AutoSizeColumnIndex() const { return FAutoSizeColumnIndex; }
  void SetAutoSizeColumnIndex(int value);
  int MinColumnWidth() const { return FMinColumnWidth; }
  void SetMinColumnWidth(int value);
  int MaxColumnWidth() const { return FMaxColumnWidth; }
  void SetMaxColumnWidth(int value);
  TUxDBGridColumnResize ColumnResize() const { return FColumnResize; }
  void SetColumnResize(TUxDBGridColumnResize value) { FColumnResize = value; }
  // Frozen data columns (the indicator column is not counted).
  int FixedCols() const;
  void SetFixedCols(int value);
  support::TUxFormPlacement* IniStorage() const;
  void SetIniStorage(support::TUxFormPlacement* value);
  // Gives the visible columns widths from FixedWidths (the last entry
  // repeating), within the limits; see the source for the rules.
  void InitializeColumnsWidth(int MinWidth, int MaxWidth, bool DisplayWholeTitle,
                              const std::vector<int>& FixedWidths);
  // Column i is a tab stop when ALimit is -1 or i is below ALimit.
  void UpdateTabStops(int ALimit);
  bool TabStops(int dataCol) const;
  void SetTabStops(int dataCol, bool value);
  void RegisterLayoutChangeLink(TUxDBGridLayoutChangeLink* Link);
  void UnregisterLayoutChangeLink(TUxDBGridLayoutChangeLink* Link);
  // The column layout (customised columns) or the dataset's field layout.
  void SaveToAppStore(support::TUxCustomAppStorage* AppStorage, const String& Path);
  void LoadFromAppStore(support::TUxCustomAppStorage* AppStorage, const String& Path);
  // The same through IniStorage.
  void Save();
  void Load();
  // The width that shows the longest text of a column's field.
  int OptimalColumnWidth(ui::TColumn* column);
  // Makes the columns fill the client width (AutoSizeColumns).
  void FitColumnsToWidth();
  // The width a column has on screen (its computed width), 0 when hidden.
  int ColumnWidth(int dataCol) const;
  // Whether the mouse is on a column-sizing spot, as a press there would
  // find it; the raw column that would be sized.
  bool SizingSpotAt(int x, int y, int& rawCol, int& offset) const;
  bool SizingColumn() const { return FSizing; }
  TUxDBColumnResizeEvent OnColumnResized;

  // ---- cell editing
  TUxDBGridControls* EditControls() const { return FEditControls.get(); }
  void SetEditControls(TUxDBGridControls* value);
  // Whether the in-place editor is open, and the editor (nullptr before
  // its first use).
  bool EditorMode() const;
  TInternalInplaceEdit* InplaceEditor() const { return FInplaceEdit.get(); }
  // Opens the in-place editor on the current cell when the cell may show
  // one (a check-box cell is marked instead, a bound control placed).
  void ShowEditor();
  // Closes the editor; with `write` its text goes into the field first.
  void HideEditor(bool write = true);
  // The edit control showing now, or nullptr.
  ui::TWinControl* EditControl() const { return FEditControl; }
  // Leaves the current edit control and gives the grid the focus; aborts
  // silently when the control keeps the focus.
  void CloseControl();
  virtual void PlaceEditControl(ui::TWinControl* Control, int ACol, int ARow);
  void ReleaseEditControl();
  virtual bool CellEditAllowed(db::TField* Field);
  void ApplyCheckBoxChange(TUxCheckBoxAction Action);
  // The field marked for check-box editing, or nullptr.
  db::TField* CheckBoxField() const { return FCheckBoxField; }
  // Whether the current cell is read-only for editing.
  bool CellReadOnly(db::TField* field) const;
  // The characters the in-place editor hands to the grid's key press.
  void EditorKeyPress(QChar& key);
  // A key the in-place editor gives up (Enter, Esc, Tab, Up, Down...);
  // true when the grid used it.
  bool EditorKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
  void EditorChanged();
  const String& SearchWord() const { return FWord; }
  TUxDBEditShowEvent OnShowEditor;
  TUxDBCanEditCellEvent OnCanEditCell;
  ui::TNotifyEvent OnEditChange;

  TTitleClickEvent OnTitleBtnClick;
  TTitleClickEvent OnTitleBtnDblClick;
  // A right press on the corner cell while it shows the title arrow.
  ui::TNotifyEvent OnTitleArrowMenuEvent;
  TCheckTitleBtnEvent OnCheckButton;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;

  TUxDBCheckIfBooleanFieldEvent OnCheckIfBooleanField;
  TGetCellParamsEvent OnGetCellParams;
  TGetCellPropsEvent OnGetCellProps;
  TGetBtnParamsEvent OnGetBtnParams;
  TDrawColumnTitleEvent OnDrawColumnTitle;
  TUxTitleHintEvent OnShowTitleHint;
  TUxTitleHintEvent OnShowCellHint;
  ui::TNotifyEvent OnBeforePaint;
  ui::TNotifyEvent OnAfterPaint;

 protected:
  // ---- input
  void MouseDown(ui::TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, TShiftState shift, int x, int y) override;
  bool HandleEvent(QEvent* event) override;
  // A key after the user's OnKeyDown; true when the grid used it.
  virtual bool GridKeyDown(rtl::Word& key, TShiftState shift);
  // A released title button: the base grid sorts by a dataset index and
  // fires OnTitleBtnClick.
  virtual void TitleButtonClicked(int ACol, db::TField* Field);
  virtual void CanPressTitleButton(int ACol, int ADepth, bool& Enabled);
  virtual bool TitleButtonDoubleClicked();
  // A release of the corner title arrow: shows the column chooser.
  virtual void TitleArrowClicked();
  // Whether the corner cell shows the title arrow (TitleArrow with titles
  // and an indicator column).
  bool TitleArrowShown() const;
  void TrackTitleButton(int x, int y);
  void StopTitleTracking();
  void MoveWithSelection(bool select, int distance, TShiftState shift);
  void ClearRowSelection();
  bool ConfirmDeletion();
  void ErrorBeep() const;
  // The marker as the sort grid sets it while answering IsSortedTitleField.
  void SetSortMarkerQuiet(TSortMarker value) const { FSortMarker = value; }
  void TopLeftChanged() override;
  void Scroll(int distance) override;
  void LayoutChanged() override;
  void LinkActive(bool value) override;
  void Resize() override;
  int ExtraFixedCols() const override;
  void ApplyMinColumnWidth();
  void ApplyMaxColumnWidth();
  void NotifyLayoutLinks(TUxDBGridLayoutChangeKind kind);
  // After the layout listeners: a showing edit control follows its cell.
  void LayoutNotified();
  void UpdateSizingCursor(int x, int y);
  // A double click on a sizing spot gives the column its optimal width.
  bool SizingDoubleClick(int x, int y);
  // The show-editor decision; true when the in-place editor may open.
  virtual bool CanEditShow();
  bool DecideCellEditor(db::TField* field);
  // A character typed in the grid (not in an editor or edit control).
  void GridKeyPress(QChar& key);
  // The form's key preview and OnKeyPress; false when they consumed it.
  bool RunKeyPressChain(QChar& key);
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void SaveColumnLayout(support::TUxCustomAppStorage* AppStorage, const String& Path);
  void LoadColumnLayout(support::TUxCustomAppStorage* AppStorage, const String& Path);

  void DrawCell(int col, int row, const gfx::TRect& rect, ui::TGridDrawState state) override;
  void DrawColumnCell(const gfx::TRect& rect, int dataCol, ui::TColumn* column,
                      ui::TGridDrawState state) override;
  void DrawTitleCell(int col, int row, const gfx::TRect& rect, ui::TGridDrawState state) override;
  void DrawIndicatorCell(int row, const gfx::TRect& rect, ui::TGridDrawState state) override;
  void BeforePaint() override;
  void AfterPaint() override;
  int LayoutRowHeight(int measured) const override;
  int LayoutTitleHeight(int measured) const override;
  void RowHeightsChanged() override;
  // Title and cell hints (ShowTitleHint, ShowCellHint).
  bool HintShow(THintInfo& hintInfo) override;
  void MouseLeave(ui::TControl* control) override;
  // Whether a cell may be edited (the editing grid asks its handler).
  virtual bool CanEditCell(db::TField* field, ui::TColumn* column);
  // The colours of a data cell: alternate rows, highlight, the handlers.
  void ResolveCellColours(db::TField* field, ui::TColumn* column, int rawCol, TColor& background,
                          bool highlight);
  // Draws text in a cell; see the text flags of ui::DrawText.
  void PaintCellText(const gfx::TRect& rect, int dx, int dy, const String& text,
                     ui::TAlignment alignment, bool rightToLeft, bool title, unsigned extraFlags);
  void PaintTitleCaption(const gfx::TRect& rect, const String& caption, ui::TAlignment alignment);
  void DrawButtonEdge(gfx::TRect& rect, bool sunken);
  bool CurrentRowMultiSelected() const;

  TUxGridPaintInfo FPaintInfo;
  int FCurrentDrawRow = 0;
  int FPressedCol = -1;
  bool FPressed = false;
  // The keys held at the title click being handled.
  TShiftState FClickShift;

 private:
  template <class T>
  void SetAndInvalidate(T& field, T value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  bool FMultiSelect = false;
  bool FAlwaysShowEditor = false;
  bool FShowGlyphs = true;
  bool FDefaultDrawing = true;
  bool FReduceFlicker = true;
  bool FTitleButtons = false;
  bool FTitleArrow = false;
  String FSortedField;
  mutable TSortMarker FSortMarker = smNone;
  TColor FAlternateRowColor = gfx::clNone;
  TColor FAlternateRowFontColor = gfx::clNone;
  bool FWordWrap = false;
  bool FWordWrapAllFields = false;
  bool FShowMemos = true;
  bool FBooleanEditor = true;
  TColor FReadOnlyCellColor = gfx::clDefault;
  bool FUseThemedHighlighting = true;
  bool FAutoSizeRows = true;
  bool FRowResize = false;
  int FRowsHeight = 0;
  int FTitleRowHeight = 0;
  bool FShowTitleHint = false;
  bool FShowCellHint = false;
  TUxDBGridCellHintPosition FCellHintPosition = gchpDefault;
  String FStringForTrue = QStringLiteral("1");
  String FStringForFalse = QStringLiteral("0");
  std::unique_ptr<gfx::TBitmap> FTextBuffer;
  bool FApplyingHeights = false;
  bool FPostOnEnterKey = false;
  bool FLegacyOptionsMigrated = false;
  // input state
  bool FAutoSort = true;
  bool FBeepOnError = true;
  bool FTitleButtonAllowMove = false;
  ui::TPopupMenu* FTitlePopup = nullptr;
  bool FClearSelection = true;
  bool FAutoAppend = true;
  bool FCanDelete = true;
  bool FCancelOnMouse = false;
  bool FTracking = false;
  bool FSwapButtons = false;
  int FTrackDepth = 0;
  int FLastTitleCol = -1;  // the column last clicked, for a double click
  bool FSelecting = false;
  db::TBookmark FSelectionAnchor;
  int FWheelRest = 0;
  int FScrollDisableCount = 0;
  bool FTitleArrowDown = false;
  // column widths and layout
  void IniSave();
  void IniLoad();
  String IniSection() const;
  void StartSizing(int rawCol, int offset);
  void FinishSizing(int x);
  void ApplyFrozenColumns();
  void FitColumnsToWidthOnce();
  bool FAutoSizeColumns = false;
  int FAutoSizeColumnIndex = -1;
  int FMinColumnWidth = 0;
  int FMaxColumnWidth = 0;
  TUxDBGridColumnResize FColumnResize = gcrGrid;
  bool FInAutoSize = false;
  bool FSizing = false;
  int FSizingIndex = -1;
  int FSizingOfs = 0;
  bool FCanResizeColumn = false;
  int FResizeColumnIndex = -1;
  bool FInLayoutChange = false;
  std::vector<TUxDBGridLayoutChangeLink*> FLayoutLinks;
  int FFrozenCols = 0;
  std::vector<bool> FTabStops;
  std::unique_ptr<support::TUxIniLink> FIniLink;
  // editing
  void PlaceCurrentEditControl();
  bool EditControlEvent(QEvent* event);
  void RestoreSelectedField();
  void PositionEditor();
  void AfterCellEntered(int oldCol, int oldRow);
  std::unique_ptr<TUxDBGridControls> FEditControls;
  std::unique_ptr<TInternalInplaceEdit> FInplaceEdit;
  bool FEditorMode = false;
  db::TField* FCheckBoxField = nullptr;
  ui::TWinControl* FEditControl = nullptr;
  std::unique_ptr<QObject> FEditControlFilter;
  String FWord;
  int FEditorRow = -1;
  TSelectColumn FSelectColumn = scDataBase;
  std::unique_ptr<TUxSelectDialogColumnStrings> FSelectColumnsDialogStrings;
};

}  // namespace controls
