// The database grid's columns: fitting them to the client width, minimum
// and maximum widths, sizing from a zone at each title edge (frozen columns
// included), the optimal width on a double click of a title edge, frozen
// columns, listeners told about layout changes, and the column layout kept
// in the settings store.
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "controls/uxdbgrid.h"
#include "platform/db/waitcursor.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/published.h"
#include "support/uxappstorage.h"
#include "support/uxclutils.h"
#include "support/uxformstorage.h"

namespace controls {

// gcrNone turns the double click on a title edge off. With gcrGrid the optimal width comes from
// the records in the grid's buffer, and with gcrDataSet from the whole dataset when it is small
// enough to walk.
RTL_DEFINE_ENUM(TUxDBGridColumnResize, "gcrNone", "gcrGrid", "gcrDataSet")

namespace {

using support::TUxCustomAppStorage;

// Half a grid line either side of a column's right edge, as the platform
// finds a sizing spot, and the zone inside each title edge.
constexpr int kPlatformSizingRange = 2;
// A cell from 100 to 200 answers for its own right edge when x is above 195, and for the column
// before it when x is below 105.
constexpr int kSizingZone = 5;
constexpr int kMeasuredRecordLimit = 100;

// Each character splits on its own, so a stored value may use a comma, as SaveColumnLayout writes
// it, or a space.
const String kLayoutDelimiters = QStringLiteral(" ,");

bool IsMemo(db::TFieldType t) { return t == db::ftMemo || t == db::ftWideMemo; }

}  // namespace

// ------------------------------------------------------------ properties

void TUxDBGrid::SetAutoSizeColumns(bool value) {
  if (value == FAutoSizeColumns) return;
  FAutoSizeColumns = value;
  FitColumnsToWidth();
}

// -1 scales the visible columns in proportion, -2 gives the spare width to the last visible one,
// and 0 or more names the data column that takes it.
void TUxDBGrid::SetAutoSizeColumnIndex(int value) {
  if (value == FAutoSizeColumnIndex) return;
  FAutoSizeColumnIndex = value;
  FitColumnsToWidth();
}

// Zero or less turns the limit off. Lowering the value leaves columns widened earlier as they are,
// since ApplyMinColumnWidth only ever widens.
void TUxDBGrid::SetMinColumnWidth(int value) {
  if (value == FMinColumnWidth) return;
  FMinColumnWidth = value;
  ApplyMinColumnWidth();
}

void TUxDBGrid::SetMaxColumnWidth(int value) {
  if (value == FMaxColumnWidth) return;
  FMaxColumnWidth = value;
  ApplyMaxColumnWidth();
}

// Takes a data column index, without the indicator. A hidden column or an index out of range gives
// 0, so callers can add widths up without checking first.
int TUxDBGrid::ColumnWidth(int dataCol) const {
  if (dataCol < 0 || dataCol >= Columns()->Count()) return 0;
  ui::TColumn* column = Columns()->Items(dataCol);
  if (!column->Showing()) return 0;
  const int raw = DataToRawColumn(dataCol);
  // During an update the raw columns may not yet match the column objects, so the column's own
  // width is used then. A hidden raw column can carry a negative width, hence the floor of 0.
  if (!Updating() && raw < ColCount()) return std::max(0, ColWidths(raw));
  return column->Width();
}

// ----------------------------------------------------------------- fitting

void TUxDBGrid::FitColumnsToWidth() {
  // FInAutoSize stops the width changes made by a fit from starting another one. FSizing holds the
  // fit back during a drag; FinishSizing clears it first and then fits.
  if (!FAutoSizeColumns || FInAutoSize || FSizing || Columns()->Count() == 0) return;
  // Fitted columns may show or hide a scroll bar, which changes the client
  // width: that is a resize, and the columns are fitted to it once more.
  for (int pass = 0; pass < 2; ++pass) {
    const int clientWidth = ClientWidth();
    FitColumnsToWidthOnce();
    // An unchanged client width means the fit has settled. The limit of two passes keeps a scroll
    // bar that comes and goes from looping forever.
    if (ClientWidth() == clientWidth) break;
  }
}

// Does one pass for the current client width. FInAutoSize stays set until the update has ended and
// the left column is back, so layout changes raised by those steps don't fit again.
void TUxDBGrid::FitColumnsToWidthOnce() {
  FInAutoSize = true;
  const int savedLeft = LeftCol();
  // The widths are set as one update only when no column is frozen; otherwise each SetWidth takes
  // effect at once.
  const bool batch = FixedCols() == 0;
  if (batch) BeginUpdate();
  try {
    const ui::TDBGridOptions o = Options();
    const int line = o.Contains(ui::dgColLines) ? GridLineWidth() : 0;
    int available = ClientWidth();
    if (o.Contains(ui::dgIndicator)) available -= line + 11;
    std::vector<int> visible;
    for (int i = 0; i < Columns()->Count(); ++i)
      if (Columns()->Items(i)->Showing()) visible.push_back(i);
    std::vector<int> widths;
    widths.reserve(visible.size());
    // The widths are read before any is set, so every share is worked out from the old layout.
    for (int i : visible) widths.push_back(ColumnWidth(i));
    auto set = [this](int i, int w) { Columns()->Items(i)->SetWidth(w); };
    if (!visible.empty()) {
      if (FAutoSizeColumnIndex == -1) {
        // Each visible column is followed by a grid line, which isn't available to the cells. With
        // 300 pixels, two columns and 1-pixel lines, 298 are left to share.
        available -= line * int(visible.size());
        int sum = 0;
        for (int w : widths) sum += w;
        // When every visible width is 0 the sum becomes 1, which avoids a division by zero.
        if (sum == 0) sum = 1;
        const double ratio = double(available) / double(sum);
        if (ratio != 1.0) {
          for (size_t k = 0; k < visible.size(); ++k) {
            if (k + 1 == visible.size()) {
              // The last column takes what is left (never less than 1).
              set(visible[k], std::max(1, available));
            } else {
              // Widths 50 and 100 sharing 298 pixels give a ratio of about 1.987. The first
              // becomes 99 and the last takes the remaining 199, so rounding errors gather in the
              // last column and the total stays exact.
              const int w = std::max(1, int(std::nearbyint(widths[k] * ratio)));
              set(visible[k], w);
              available -= w;
            }
          }
        }
      } else if (FAutoSizeColumnIndex == -2) {
        int rest = available;
        for (size_t k = 0; k + 1 < visible.size(); ++k) rest -= widths[k] + line;
        rest -= line;
        // When the other columns already fill the client area nothing is left over, and the last
        // column keeps its width.
        if (rest > 0) set(visible.back(), rest);
      } else if (FAutoSizeColumnIndex >= 0 && visible.back() >= FAutoSizeColumnIndex) {
        // The same sum as for -2, but the column left out is the chosen one, wherever it stands
        // among the visible ones.
        int rest = available;
        for (size_t k = 0; k < visible.size(); ++k)
          if (visible[k] != FAutoSizeColumnIndex) rest -= widths[k] + line;
        rest -= line;
        if (rest > 0) set(FAutoSizeColumnIndex, rest);
      }
    }
  } catch (...) {
    if (batch) EndUpdate();
    FInAutoSize = false;
    throw;
  }
  if (batch) EndUpdate();
  SetLeftCol(savedLeft);
  FInAutoSize = false;
}

// Skipped while columns are fitted automatically, because the fit decides the widths and a minimum
// would push the total past the client width.
void TUxDBGrid::ApplyMinColumnWidth() {
  if (FAutoSizeColumns || FMinColumnWidth <= 0) return;
  BeginUpdate();
  try {
    for (int i = 0; i < Columns()->Count(); ++i) {
      ui::TColumn* c = Columns()->Items(i);
      if (c->Showing() && ColumnWidth(i) < FMinColumnWidth) c->SetWidth(FMinColumnWidth);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TUxDBGrid::ApplyMaxColumnWidth() {
  if (FAutoSizeColumns || FMaxColumnWidth <= 0) return;
  BeginUpdate();
  try {
    for (int i = 0; i < Columns()->Count(); ++i) {
      ui::TColumn* c = Columns()->Items(i);
      if (c->Showing() && ColumnWidth(i) > FMaxColumnWidth) c->SetWidth(FMaxColumnWidth);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Sets starting widths for the visible columns and can set the limits too. A positive MinWidth or
// MaxWidth becomes the limit. A negative one starts the limit at the first fixed width and lets it
// follow the smallest or largest width met. Zero keeps the limit already set.
void TUxDBGrid::InitializeColumnsWidth(int MinWidth, int MaxWidth, bool DisplayWholeTitle,
                                       const std::vector<int>& FixedWidths) {
  const bool autoSize = FAutoSizeColumns;
  // Switched off so that the widths set here aren't refitted along the way. The caller's setting
  // comes back on both the normal and the failing path.
  FAutoSizeColumns = false;
  try {
    if (MinWidth > 0) FMinColumnWidth = MinWidth;
    if (MinWidth < 0 && !FixedWidths.empty()) FMinColumnWidth = FixedWidths[0];
    if (MaxWidth > 0) FMaxColumnWidth = MaxWidth;
    if (MaxWidth < 0 && !FixedWidths.empty()) FMaxColumnWidth = FixedWidths[0];
    gfx::TBitmap measure;
    BeginUpdate();
    try {
      int i = 0;
      for (int c = 0; c < Columns()->Count(); ++c) {
        ui::TColumn* column = Columns()->Items(c);
        if (!column->Showing()) continue;
        int w = FixedWidths.empty() ? 0 : FixedWidths[size_t(i)];
        // The last fixed width serves all remaining columns: with {80, 50}, four visible columns
        // get 80, 50, 50 and 50. Hidden columns use up no entry.
        if (i + 1 < int(FixedWidths.size())) ++i;
        if (w > 0 && Options().Contains(ui::dgTitles) && DisplayWholeTitle) {
          measure.Canvas()->Font()->Assign(column->Title()->Font());
          w = std::max(w, measure.Canvas()->TextWidth(column->Title()->Caption()) + 4);
        }
        // An empty list or an entry of zero or less means the default column width. The limits
        // below apply to that width too.
        if (w <= 0) w = DefaultColWidth();
        if (w < FMinColumnWidth) {
          if (MinWidth < 0)
            FMinColumnWidth = w;
          else if (FMinColumnWidth > 0)
            w = FMinColumnWidth;
        }
        if (w > FMaxColumnWidth) {
          if (MaxWidth < 0)
            FMaxColumnWidth = w;
          else if (FMaxColumnWidth > 0)
            w = FMaxColumnWidth;
        }
        column->SetWidth(w);
      }
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } catch (...) {
    FAutoSizeColumns = autoSize;
    throw;
  }
  FAutoSizeColumns = false;
  // The field is false at this point, so passing true counts as a change and fits the columns once
  // to the new widths.
  SetAutoSizeColumns(autoSize);
}

// ---------------------------------------------------------- frozen columns

int TUxDBGrid::FixedCols() const {
  if (DataLink()->Active()) return ui::TCustomGrid::FixedCols() - IndicatorOffset();
  return FFrozenCols;
}

int TUxDBGrid::ExtraFixedCols() const {
  if (!DataLink()->Active() || IsLoading() || Columns()->Count() <= 1) return 0;
  // At least one column stays scrollable: asking for 5 frozen columns out of 4 freezes 3.
  return std::min(FFrozenCols, Columns()->Count() - 1);
}

// The number is kept even when it can't be applied yet, as with a closed dataset or while loading.
// ExtraFixedCols reads it again later.
void TUxDBGrid::SetFixedCols(int value) {
  FFrozenCols = std::max(0, value);
  if (DataLink()->Active() && !IsLoading() && Columns()->Count() > 1) ApplyFrozenColumns();
}

void TUxDBGrid::ApplyFrozenColumns() {
  // The qualified call runs the platform's layout step directly and bypasses the LayoutChanged
  // override of this class, with its limits, fit and notice to listeners.
  ui::TCustomDBGrid::LayoutChanged();
  for (int i = 0; i < ExtraFixedCols(); ++i) SetTabStops(i, false);
}

// A column with no entry counts as a tab stop, so the list needs to reach only as far as the
// highest column ever set.
bool TUxDBGrid::TabStops(int dataCol) const {
  return dataCol < 0 || dataCol >= int(FTabStops.size()) || FTabStops[size_t(dataCol)];
}

void TUxDBGrid::SetTabStops(int dataCol, bool value) {
  if (dataCol < 0) return;
  if (dataCol >= int(FTabStops.size())) FTabStops.resize(size_t(dataCol) + 1, true);
  FTabStops[size_t(dataCol)] = value;
}

// -1 makes every column a tab stop. A limit of 2 leaves only columns 0 and 1 as stops.
void TUxDBGrid::UpdateTabStops(int ALimit) {
  for (int i = 0; i < Columns()->Count(); ++i) SetTabStops(i, ALimit == -1 || i < ALimit);
}

// ------------------------------------------------------- layout changes

void TUxDBGrid::RegisterLayoutChangeLink(TUxDBGridLayoutChangeLink* Link) {
  if (IsDestroying() || !Link) return;
  FLayoutLinks.push_back(Link);
}

void TUxDBGrid::UnregisterLayoutChangeLink(TUxDBGridLayoutChangeLink* Link) {
  if (IsDestroying()) return;
  const auto it = std::find(FLayoutLinks.begin(), FLayoutLinks.end(), Link);
  if (it != FLayoutLinks.end()) FLayoutLinks.erase(it);
}

void TUxDBGrid::NotifyLayoutLinks(TUxDBGridLayoutChangeKind kind) {
  // A copy: a listener may unregister itself while it is told.
  const std::vector<TUxDBGridLayoutChangeLink*> links = FLayoutLinks;
  for (TUxDBGridLayoutChangeLink* link : links) link->DoChange(this, kind);
  LayoutNotified();
}

// Nothing beyond the inherited step is done during an update. FInLayoutChange blocks re-entry,
// because the limits and the fit set widths, which can change the layout again.
void TUxDBGrid::LayoutChanged() {
  TUxExDBGrid::LayoutChanged();
  if (Updating() || FInLayoutChange || IsDestroying()) return;
  FInLayoutChange = true;
  try {
    ApplyMinColumnWidth();
    // The maximum comes second and so wins when the limits conflict: with a minimum of 80 and a
    // maximum of 50, a column of 30 goes to 80 and then to 50.
    ApplyMaxColumnWidth();
    FitColumnsToWidth();
    NotifyLayoutLinks(lcLayoutChanged);
  } catch (...) {
    FInLayoutChange = false;
    throw;
  }
  FInLayoutChange = false;
}

void TUxDBGrid::Resize() {
  TUxExDBGrid::Resize();
  FitColumnsToWidth();
  NotifyLayoutLinks(lcSizeChanged);
}

// ---------------------------------------------------------- column sizing

bool TUxDBGrid::SizingSpotAt(int x, int y, int& rawCol, int& offset) const {
  rawCol = -1;
  offset = 0;
  if (!Options().Contains(ui::dgColumnResize) || RowCount() == 0) return false;
  if (y < 0 || y >= RowHeights(0) || x < 0 || x >= ClientWidth()) return false;
  // The base grid's count includes the indicator column, unlike FixedCols of this class, so it can
  // be compared with raw column numbers.
  const int fixed = ui::TCustomGrid::FixedCols();
  const int ind = IndicatorOffset();
  // The platform's spot: the right edge of a scrollable column.
  bool found = false;
  int fullyVisible = 0;
  for (int c = LeftCol(); c < ColCount(); ++c) {
    const gfx::TRect r = CellRect(c, 0);
    // An empty rectangle for a column that has a width means it lies outside the visible part, so
    // the scan ends there. Hidden columns don't stop it.
    if (r.IsEmpty() && ColWidths(c) > 0) break;
    if (r.Right <= ClientWidth()) ++fullyVisible;
    // The first matching edge wins, but the loop goes on because the number of fully visible
    // columns is needed afterwards.
    if (!found && c >= fixed && std::abs(x - r.Right) <= kPlatformSizingRange) {
      rawCol = c;
      offset = x - r.Right;
      found = true;
    }
  }
  if (found) {
    if (fullyVisible == 0) --rawCol;
    return rawCol >= ind;
  }
  // The zone inside each title edge, frozen columns included.
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  if (col < 0) return false;
  const gfx::TRect r = CellRect(col, 0);
  if (x > r.Right - kSizingZone) {
    rawCol = col;
    offset = x - r.Right;
  } else if (x < r.Left + kSizingZone) {
    // The left part of a title belongs to the edge of the column before it. The result may then be
    // the indicator or -1, which the final test turns down.
    rawCol = col - 1;
    // Hidden columns have no edge of their own.
    while (rawCol >= ind && ColWidths(rawCol) < 0) --rawCol;
    // From the right edge of the column sized, which lies a grid line to
    // the left of this cell: a click without a move changes nothing.
    offset = x - (r.Left - GridLineWidth());
  }
  return rawCol >= ind && rawCol >= 0;
}

// Keeps both the raw column, for the cell rectangle at the end of the drag, and the data column,
// which the rest of the class works with.
void TUxDBGrid::StartSizing(int rawCol, int offset) {
  FSizing = true;
  FSizingIndex = rawCol;
  FSizingOfs = offset;
  FCanResizeColumn = true;
  FResizeColumnIndex = RawToDataColumn(rawCol);
}

// Ends the drag at x and sets the width. The sizing state is cleared before the column check, so
// an early return can't leave the grid in sizing mode.
void TUxDBGrid::FinishSizing(int x) {
  FSizing = false;
  const int raw = FSizingIndex;
  FSizingIndex = -1;
  const int dataCol = RawToDataColumn(raw);
  if (dataCol < 0 || dataCol >= Columns()->Count()) return;
  const gfx::TRect r = CellRect(raw, 0);
  // Taking off the offset puts the edge, not the mouse, at the drop point. Pressed at 97 on an
  // edge at 100 the offset is -3; released at 117 with the cell starting at 0, the width is 120.
  int width = x - FSizingOfs - r.Left;
  if (raw < ui::TCustomGrid::FixedCols() && FMinColumnWidth > 0)
    width = std::max(width, FMinColumnWidth);
  // A column dragged past its left edge keeps one pixel.
  width = std::max(width, 1);
  const int savedLeft = LeftCol();
  Columns()->Items(dataCol)->SetWidth(width);
  if (Options().Contains(ui::dgRowSelect)) SetLeftCol(savedLeft);
  // The handler gets the width in force after the limits had their say, and before the fit below
  // may change it again.
  if (OnColumnResized) OnColumnResized(this, dataCol, ColumnWidth(dataCol));
  FitColumnsToWidth();
}

void TUxDBGrid::UpdateSizingCursor(int x, int y) {
  if (!Widget()) return;
  int raw = -1, offset = 0;
  if (FSizing || SizingSpotAt(x, y, raw, offset))
    Widget()->setCursor(Qt::SplitHCursor);
  else
    Widget()->unsetCursor();
}

// Returns true only when a column was given its optimal width. gcrNone is tested first, so the
// sizing spot isn't looked up when the feature is off.
bool TUxDBGrid::SizingDoubleClick(int x, int y) {
  int raw = -1, offset = 0;
  if (FColumnResize == gcrNone || !SizingSpotAt(x, y, raw, offset)) return false;
  FResizeColumnIndex = RawToDataColumn(raw);
  if (FResizeColumnIndex < 0 || FResizeColumnIndex >= Columns()->Count()) return false;
  ui::TColumn* column = Columns()->Items(FResizeColumnIndex);
  column->SetWidth(OptimalColumnWidth(column));
  return true;
}

// Measures the longest text of the column and never returns less than the default width. Without a
// field, an open dataset or any text, the result is the default width itself.
int TUxDBGrid::OptimalColumnWidth(ui::TColumn* column) {
  db::TField* field = column ? column->Field() : nullptr;
  if (!field || !DataLink()->Active()) return DefaultColWidth();
  db::TDataSet* ds = DataLink()->DataSet();
  // A pending edit is posted before the walk, unless FCancelOnMouse is set. Post can raise an
  // exception, and at this point nothing has been disabled that would need restoring.
  if ((ds->State() == db::dsEdit || ds->State() == db::dsInsert) && !FCancelOnMouse) ds->Post();
  const bool memo = FShowMemos && IsMemo(field->DataType());
  auto textOf = [&] { return memo ? field->AsString() : field->DisplayText(); };
  String longest;
  auto take = [&](const String& text) {
    // Texts are compared by number of characters and the first of equal length stays, so only one
    // string has to be measured in pixels.
    if (text.size() > longest.size()) longest = text;
  };
  const db::TBookmark bookmark = ds->GetBookmark();
  // Keeps the grid from following the cursor through the records. It must be paired with
  // EnableControls, on the failing path as well.
  ds->DisableControls();
  try {
    db::TWaitCursorScope wait;
    // A dataset of 100 records is still walked in full; with 101 the visible records stand in for
    // it.
    if (FColumnResize == gcrDataSet && ds->RecordCount() <= kMeasuredRecordLimit) {
      ds->First();
      while (!ds->Eof()) {
        take(textOf());
        ds->Next();
      }
    } else {
      // The grid's buffer: the records on screen.
      const int first = RowToRecord(TopRow());
      // When fewer records than rows remain, the smaller number counts: 20 visible rows with 8
      // records from the first one on give 8.
      const int count = std::min(VisibleRowCount(), DataLink()->RecordCount() - first);
      for (int i = 0; i < count; ++i) {
        // Moves only the link's active record within its buffer, so the fields read that row while
        // the dataset's cursor stays put. ResetActiveRecord has to follow.
        DataLink()->SetActiveRecord(first + i);
        take(textOf());
      }
      DataLink()->ResetActiveRecord();
    }
  } catch (...) {
    DataLink()->ResetActiveRecord();
    ds->EnableControls();
    throw;
  }
  try {
    GotoBookmarkResync(ds, bookmark, {rmExact}, false);
  } catch (const rtl::Exception&) {
    // the remembered record is gone: stay where the walk ended
  }
  ds->EnableControls();
  if (longest.isEmpty()) return DefaultColWidth();
  gfx::TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  return std::max(measure.Canvas()->TextWidth(longest) + 11, DefaultColWidth());
}

// ------------------------------------------------------------ the layout

void TUxDBGrid::SaveColumnLayout(TUxCustomAppStorage* AppStorage, const String& Path) {
  const String path = Path.isEmpty() ? support::ComponentSectionName(this) : Path;
  support::TUxAppStorageUpdate update(AppStorage);
  // Old entries go first, so a column that no longer exists leaves nothing behind. The whole
  // subtree is removed, so nothing else should be kept under this path.
  AppStorage->DeleteSubTree(path);
  for (int i = 0; i < Columns()->Count(); ++i) {
    ui::TColumn* c = Columns()->Items(i);
    const String key = QStringLiteral("%1.%2").arg(Name(), c->FieldName());
    const int width = c->Showing() ? ColumnWidth(i) : -1;
    AppStorage->WriteString(TUxCustomAppStorage::ConcatPaths({path, key}),
                            QStringLiteral("%1,%2").arg(c->Index()).arg(width));
  }
}

// Widths and visibility are set while reading, but positions are only collected. Moving a column
// at once would shift the others and upset the loop over the indexes.
void TUxDBGrid::LoadColumnLayout(TUxCustomAppStorage* AppStorage, const String& Path) {
  const String path = Path.isEmpty() ? support::ComponentSectionName(this) : Path;
  support::TUxAppStorageUpdate update(AppStorage);
  std::vector<std::pair<ui::TColumn*, int>> wanted;
  for (int i = 0; i < Columns()->Count(); ++i) {
    ui::TColumn* c = Columns()->Items(i);
    const String key = QStringLiteral("%1.%2").arg(Name(), c->FieldName());
    const String value =
        AppStorage->ReadString(TUxCustomAppStorage::ConcatPaths({path, key}), String());
    // A column without a stored entry, or with an unreadable position, asks for the place it has
    // now.
    int index = c->Index();
    if (!value.isEmpty()) {
      index = rtl::StrToIntDef(support::ExtractDelimitedWord(1, value, kLayoutDelimiters), index);
      const String widthWord = support::ExtractDelimitedWord(2, value, kLayoutDelimiters);
      const int width = rtl::StrToIntDef(widthWord, -1);
      // A stored -1 hides the column and leaves its width alone, so it has a usable width when
      // shown again.
      if (width != -1) c->SetWidth(width);
      c->SetVisible(widthWord != QLatin1String("-1"));
    }
    wanted.emplace_back(c, index);
  }
  // For each position, the first column that wants it moves there.
  for (int p = 0; p < int(wanted.size()); ++p) {
    for (const auto& [column, index] : wanted) {
      if (index == p) {
        column->SetIndex(p);
        break;
      }
    }
  }
}

void TUxDBGrid::SaveToAppStore(TUxCustomAppStorage* AppStorage, const String& Path) {
  db::TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!ds || !AppStorage) return;
  // Customized columns are saved as columns of the grid. Otherwise they follow the dataset's
  // fields, so the field layout is saved instead. LoadFromAppStore makes the same choice, and both
  // must see the same state to find the data again.
  if (Columns()->State() == ui::csCustomized)
    SaveColumnLayout(AppStorage, Path);
  else
    SaveDataSetFields(ds, AppStorage, Path);
}

void TUxDBGrid::LoadFromAppStore(TUxCustomAppStorage* AppStorage, const String& Path) {
  db::TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!ds || !AppStorage) return;
  // Groups all changes into one update, so LayoutChanged does not apply limits, fit or tell
  // listeners for a half-restored layout.
  BeginUpdate();
  try {
    if (Columns()->State() == ui::csCustomized)
      LoadColumnLayout(AppStorage, Path);
    else
      RestoreDataSetFields(ds, AppStorage, Path, false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

support::TUxFormPlacement* TUxDBGrid::IniStorage() const { return FIniLink->Storage(); }

void TUxDBGrid::SetIniStorage(support::TUxFormPlacement* value) {
  if (IsDestroying()) return;
  FIniLink->SetStorage(value);
}

// Builds the path from the form placement's own path and a section for the grid or the dataset, by
// the same column state test as saving and loading. It is empty without a placement or dataset.
String TUxDBGrid::IniSection() const {
  support::TUxFormPlacement* placement = FIniLink->Storage();
  db::TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!placement || !ds) return String();
  const String section = Columns()->State() == ui::csCustomized
                             ? support::ComponentSectionName(const_cast<TUxDBGrid*>(this))
                             : DataSetStorageSection(ds);
  return TUxCustomAppStorage::ConcatPaths({placement->AppStoragePath(), section});
}

void TUxDBGrid::IniSave() {
  support::TUxFormPlacement* placement = FIniLink->Storage();
  // The grid's name is part of the stored keys, so an unnamed grid is neither saved nor loaded.
  if (!placement || Name().isEmpty()) return;
  SaveToAppStore(placement->AppStorage(), IniSection());
}

void TUxDBGrid::IniLoad() {
  support::TUxFormPlacement* placement = FIniLink->Storage();
  if (!placement || Name().isEmpty()) return;
  LoadFromAppStore(placement->AppStorage(), IniSection());
}

void TUxDBGrid::Save() { IniSave(); }
void TUxDBGrid::Load() { IniLoad(); }

}  // namespace controls
