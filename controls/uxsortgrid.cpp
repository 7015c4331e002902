/*
 * Sorts a grid's dataset on a title click and searches its rows for a value. TitleButtonClicked
 * derives a new field list from FSortedFields and the Shift or Ctrl state, and Sort applies it the
 * way SortWith selects: through a table index, the dataset's index field names or a handler. A
 * sort that succeeds sets FSortOK and stores its list in FSortedFields, from which
 * IsSortedTitleField sets the title markers. Sorting and searching share SaveGridPosition and
 * RestoreGridPosition; a search goes back only if it finds nothing.
 */
#include "controls/uxsortgrid.h"

#include "controls/uxtableindexes.h"
#include "platform/db/query.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace controls {

RTL_DEFINE_ENUM(TSortWith, "swIndex", "swFields", "swClient", "swUserFunc", "swWhere")
RTL_CLASS_INFO(TUxDBSortGrid, TUxDBGrid)

void TUxDBSortGrid::DescribeClass(rtl::TClassBuilder<TUxDBSortGrid>& c) {
  c.Property("SortWith", &TUxDBSortGrid::SortWith, &TUxDBSortGrid::SetSortWith).Default(swIndex);
  c.Property("MultiColSort", &TUxDBSortGrid::MultiColSort, &TUxDBSortGrid::SetMultiColSort)
      .Default(true);
  c.Property("RestoreOnSort", &TUxDBSortGrid::RestoreOnSort, &TUxDBSortGrid::SetRestoreOnSort)
      .Default(true);
  c.Property("SortExcludedFields", &TUxDBSortGrid::SortExcludedFields,
             &TUxDBSortGrid::SetSortExcludedFields);
  c.Property("MasterFields", &TUxDBSortGrid::MasterFields, &TUxDBSortGrid::SetMasterFields);
  c.Property("OnAfterSort", &TUxDBSortGrid::OnAfterSort);
  c.Property("OnCheckIfValidSortField", &TUxDBSortGrid::OnCheckIfValidSortField);
  c.Property("OnGetSortFieldName", &TUxDBSortGrid::OnGetSortFieldName);
  c.Property("OnIndexNotFound", &TUxDBSortGrid::OnIndexNotFound);
  c.Property("OnRestoreGridPosition", &TUxDBSortGrid::OnRestoreGridPosition);
  c.Property("OnUserSort", &TUxDBSortGrid::OnUserSort);
}

namespace {

// "A; B ,C" as "A,B,C" (trimmed, ";" as ",").
String CommaList(const String& value) {
  // Trims the ends of the whole text, not each name: "A; B" becomes "A, B". The loops that split
  // such a list trim every name themselves.
  String s = value.trimmed();
  s.replace(QLatin1Char(';'), QLatin1Char(','));
  return s;
}

bool IsStringField(db::TField* f) {
  return f->DataType() == db::ftString || f->DataType() == db::ftWideString;
}

// Enables the dataset's controls and resets the cursor when it leaves.
class SortScope {
 public:
  // Leaving the scope by an exception enables the controls too. The destructor's body runs before
  // the members go, so the wait cursor lasts until the controls are enabled.
  explicit SortScope(db::TDataSet* ds) : FDataSet(ds) { FDataSet->DisableControls(); }
  ~SortScope() { FDataSet->EnableControls(); }
  SortScope(const SortScope&) = delete;
  SortScope& operator=(const SortScope&) = delete;

 private:
  ui::TWaitCursor FCursor;
  db::TDataSet* FDataSet;
};

}  // namespace

TUxDBSortGrid::TUxDBSortGrid(rtl::TComponent* owner)
    : TUxDBGrid(owner), FSearchFields(std::make_unique<rtl::TStringList>()) {
  // A null value makes SearchNext return false until Search has stored something to look for.
  FSearchValue = rtl::Variant::FromNull();
}

TUxDBSortGrid::~TUxDBSortGrid() = default;

void TUxDBSortGrid::SetSortExcludedFields(const String& value) {
  if (value != FSortExcludedFields) FSortExcludedFields = CommaList(value);
}

void TUxDBSortGrid::SetMasterFields(const String& value) {
  if (value != FMasterFields) FMasterFields = CommaList(value);
}

void TUxDBSortGrid::SetMultiColSort(bool value) {
  if (value == FMultiColSort) return;
  FMultiColSort = value;
  // Sorts again by the leading field alone, so that the data agree with the new setting.
  if (!value && FSortedFields.size() > 1) Sort(TSortFields{FSortedFields.front()});
}

// A handler may replace the field's name by another one to sort by. FSortedFields holds the
// replaced names, so a field name has to pass through here before it is compared with them.
void TUxDBSortGrid::ResolveSortFieldName(String& FieldName) const {
  if (OnGetSortFieldName) OnGetSortFieldName(const_cast<TUxDBSortGrid*>(this), FieldName);
}

bool TUxDBSortGrid::IsSortExcluded(db::TField* field) const {
  // No field counts as excluded, so a column without one is not sorted.
  if (!field) return true;
  for (const String& word : FSortExcludedFields.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (word.trimmed().compare(field->FieldName(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Has a side effect: on a match it also sets the sort marker, smUp for ascending and smDown for
// descending. When the answer is false the marker is left as it was.
bool TUxDBSortGrid::IsSortedTitleField(db::TField* field) const {
  if (!field || FSortedFields.empty()) return false;
  String name = field->FieldName();
  ResolveSortFieldName(name);
  for (const TSortField& f : FSortedFields) {
    if (f.Name.compare(name, Qt::CaseInsensitive) == 0) {
      SetSortMarkerQuiet(f.Order ? smUp : smDown);
      return true;
    }
  }
  return false;
}

// Forgets the sort and its marker; the dataset's own order is not changed.
void TUxDBSortGrid::ClearSortedFields() {
  if (FSortedFields.empty()) return;
  SetSortMarkerQuiet(smNone);
  FSortedFields.clear();
  Invalidate();
}

void TUxDBSortGrid::TitleButtonClicked(int ACol, db::TField* Field) {
  FSortOK = false;
  try {
    if (AutoSort() && Field && !IsSortExcluded(Field)) {
      String name = Field->FieldName();
      ResolveSortFieldName(name);
      TSortFields fields;
      bool matched = false;
      if (!FSortedFields.empty()) {
        // Suppose A is sorted ascending and B descending. A plain click on B leaves B alone,
        // ascending; with Ctrl or Shift, A stays and B turns ascending. A plain click on C gives C
        // alone, and with a modifier C is added at the end.
        const bool multi = FMultiColSort &&
                           (FClickShift.Contains(ui::ssShift) || FClickShift.Contains(ui::ssCtrl));
        fields = FSortedFields;
        for (TSortField& f : fields) {
          if (f.Name.compare(name, Qt::CaseInsensitive) != 0) continue;
          f.Order = !f.Order;
          matched = true;
          // The temporary copies f before the list is replaced. Afterwards f and the loop's
          // iterators are no longer valid, so the break has to follow directly.
          if (!multi) fields = TSortFields{f};
          break;
        }
        if (!matched && !multi) fields.clear();
      }
      if (!matched) fields.push_back({name, true});
      Sort(fields);
    }
  } catch (...) {
    // The click event is raised even if the sort failed, and the exception then goes on to the
    // caller.
    if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, Field);
    throw;
  }
  if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, Field);
}

bool TUxDBSortGrid::ValidSortField(db::TField* field) {
  // A handler's answer replaces the built-in test completely, including the one for memo and
  // binary fields.
  if (OnCheckIfValidSortField) return OnCheckIfValidSortField(this, field);
  switch (field->DataType()) {
    case db::ftMemo:
    case db::ftWideMemo:
    case db::ftBlob:
    case db::ftBytes:
      return false;
    default:
      break;
  }
  return field->FieldKind() == db::fkData || field->FieldKind() == db::fkInternalCalc;
}

void TUxDBSortGrid::Sort(TSortFields FieldsToSort) {
  db::TDataSet* ds = DataLink()->DataSet();
  const bool isTable = dynamic_cast<db::TFDTable*>(ds) != nullptr;
  // FindSortIndex uses the dataset as a TFDTable without testing the cast, so another kind must be
  // stopped here.
  if (ds && FSortWith == swIndex && !isTable)
    throw EUxDBSortGrid(
        QStringLiteral("Only TTable or derived classes or allowed for SortWith = swIndex"));
  FSortOK = false;
  if (!DataLink()->Active() || FieldsToSort.empty() || !ds) return;
  // At the beginning and the end at once means there are no rows to sort.
  if (ds->Bof() && ds->Eof()) return;
  ds->CheckBrowseMode();
  // Changes the setting itself: once a handler has been found, SortWith stays swUserFunc until it
  // is set again.
  if (OnUserSort) FSortWith = swUserFunc;
  if (FSortWith == swUserFunc && !OnUserSort)
    throw EUXCLDbGridException(QStringLiteral("Cannot sort. OnUserSort is not assigned"));
  if (FRestoreOnSort) SaveGridPosition();
  {
    SortScope scope(ds);
    // Two notations are built. For A ascending and B descending, the keyed one is "A;B" with "B"
    // as the descending part, and the other is "[A] ASC,[B] DESC". The list for the dataset reads
    // "A;B:D" in both cases.
    const bool keyed = FSortWith == swIndex || FSortWith == swClient;
    String sortText;
    String descText;
    // The dataset's own order: "A;B:D" (the master fields first).
    QStringList order;
    if ((FSortWith == swFields || FSortWith == swClient) && !FMasterFields.isEmpty()) {
      sortText = FMasterFields;
      for (const String& m : FMasterFields.split(QLatin1Char(','), Qt::SkipEmptyParts))
        order << m.trimmed();
    }
    TSortFields applied;
    for (size_t i = 0; i < FieldsToSort.size(); ++i) {
      TSortField& entry = FieldsToSort[i];
      entry.Name = entry.Name.trimmed();
      const bool lastEntry = i + 1 == FieldsToSort.size();
      db::TField* field = nullptr;
      // In swWhere mode the names are not looked up as fields and are later used without brackets,
      // so field stays null.
      if (FSortWith != swWhere) {
        field = ds->FieldByName(entry.Name);
        if (!ValidSortField(field)) {
          // With BeepOnError the unsuitable field is skipped with a beep; otherwise the whole sort
          // is given up.
          if (!BeepOnError())
            throw EUXCLDbGridException(QStringLiteral("Cannot sort a binary or special field"));
          ui::Beep();
          continue;
        }
      }
      if (keyed) {
        if (!sortText.isEmpty()) sortText += QLatin1Char(';');
        sortText += entry.Name;
        if (!entry.Order) {
          if (!descText.isEmpty()) descText += QLatin1Char(';');
          descText += entry.Name;
        }
      } else {
        if (!sortText.isEmpty()) sortText += QLatin1Char(',');
        sortText +=
            FSortWith == swWhere ? entry.Name : QLatin1Char('[') + entry.Name + QLatin1Char(']');
        sortText += entry.Order ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
      }
      order << entry.Name + (entry.Order ? QString() : QStringLiteral(":D"));
      // The texts are complete at the last entry, so nothing is applied before it.
      if (!lastEntry) continue;
      switch (FSortWith) {
        case swIndex: {
          bool found = FindSortIndex(FieldsToSort, sortText, descText);
          if (!found) {
            if (!OnIndexNotFound)
              throw EUXCLDbGridException(
                  QStringLiteral("Cannot sort. The corresponding index is missing"));
            bool retry = false;
            // The handler gets the wanted fields and can ask for one more lookup through retry,
            // for instance after creating the index. A second miss throws.
            OnIndexNotFound(this, FieldsToSort, sortText, descText, retry);
            if (retry) found = FindSortIndex(FieldsToSort, sortText, descText);
            if (!found)
              throw EUXCLDbGridException(
                  QStringLiteral("Cannot sort. The corresponding index is missing"));
          }
          break;
        }
        case swClient:
        case swFields:
        case swWhere:
          ApplySortFields(FieldsToSort, order.join(QLatin1Char(';')), field);
          break;
        case swUserFunc: {
          bool ok = false;
          // The handler does the sorting itself; its list is remembered if it reports success.
          OnUserSort(this, FieldsToSort, sortText, ok);
          FSortOK = ok;
          if (ok) FSortedFields = FieldsToSort;
          break;
        }
      }
    }
    // Still inside the scope, so OnAfterSort runs while the dataset's controls are disabled.
    if (FSortOK) {
      Invalidate();
      if (OnAfterSort) OnAfterSort(this);
    }
  }
  // Placed after the scope so that the controls are enabled again when the rows are positioned. It
  // also runs when the sort did not succeed, but not after an exception.
  if (FRestoreOnSort) RestoreGridPosition({rmExact});
}

bool TUxDBSortGrid::FindSortIndex(TSortFields& fields, const String& sortText,
                                  const String& descText) {
  auto* table = dynamic_cast<db::TFDTable*>(DataLink()->DataSet());
  for (const TTableIndex& index : TableIndexes(table)) {
    // The index must have the same fields in the same order; a longer index that merely starts
    // with them does not match.
    if (index.Fields.compare(sortText, Qt::CaseInsensitive) != 0) continue;
    // An index here orders all its fields one way.
    bool fits = false;
    if (!descText.isEmpty()) {
      fits = index.Descending;
      // One descending field is enough to pick a descending index, and then all fields become
      // descending. A ascending with B descending ends up as both descending, and the changed list
      // is stored so that the markers show the real order.
      if (fits)
        for (TSortField& f : fields) f.Order = false;
    } else {
      fits = !index.Descending;
    }
    if (!fits) continue;
    ApplyTableIndex(table, index.Name);
    FSortedFields = fields;
    FSortOK = true;
    return true;
  }
  return false;
}

void TUxDBSortGrid::ApplySortFields(const TSortFields& fields, const String& indexFieldNames,
                                    db::TField* last) {
  // Very long texts do not sort.
  if (FSortWith == swFields && last && IsStringField(last) && last->Size() * 2 > 9361) {
    // Gives up without an exception; the dataset's order and FSortedFields stay as they were.
    FSortOK = false;
    return;
  }
  DataLink()->DataSet()->SetIndexFieldNames(indexFieldNames);
  FSortedFields = fields;
  FSortOK = true;
}

// Keeps a bookmark and, as a second way back, the values of the record's plain fields. Those serve
// RestoreGridPosition when the bookmark is no longer valid.
void TUxDBSortGrid::SaveGridPosition() {
  db::TDataSet* ds = DataLink()->DataSet();
  if (!ds || !ds->Active()) return;
  FSavedBookmark = ds->GetBookmark();
  // The distance of the current row from the top one. With row 12 and top row 10 it is 2; if the
  // record is later found at row 40, the top row becomes 38.
  FSavedRowPos = Row() - TopRow();
  FSavedNames.clear();
  FSavedValues.clear();
  if (FSavedBookmark.isEmpty()) return;
  const db::TFields& fields = ds->Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    db::TField* f = fields[i];
    // Null fields are left out, so Locate compares just the values that were present.
    if (f->FieldKind() != db::fkData || f->IsNull()) continue;
    switch (f->DataType()) {
      case db::ftMemo:
      case db::ftWideMemo:
      case db::ftBlob:
      case db::ftBytes:
        continue;
      default:
        break;
    }
    // Names and values are added together and must stay in step, as Locate pairs them by position.
    FSavedNames << f->FieldName();
    FSavedValues.push_back(f->Value());
  }
}

void TUxDBSortGrid::RestoreGridPosition(TResyncMode mode) {
  db::TDataSet* ds = DataLink()->DataSet();
  if (!ds || !ds->Active() || FSavedBookmark.isEmpty()) return;
  if (!ds->BookmarkValid(FSavedBookmark)) {
    // The rows were read again (a handler reopened the dataset): find the
    // record by its values.
    if (OnRestoreGridPosition || FSavedNames.isEmpty()) return;
    bool found = false;
    try {
      found = ds->Locate(FSavedNames.join(QLatin1Char(';')), FSavedValues);
    } catch (const rtl::Exception&) {
      // a field that is gone: stay where the dataset is
    }
    // The top row must not fall among the fixed rows, hence the lower limit.
    if (found) SetTopRow(std::max(FixedRows(), Row() - FSavedRowPos));
    return;
  }
  // With a handler the mode passed in is not used: the record is restored exactly first, and the
  // handler then has the last word.
  if (OnRestoreGridPosition) {
    GotoBookmarkResync(ds, FSavedBookmark, {rmExact}, false);
    SetTopRow(std::max(FixedRows(), Row() - FSavedRowPos));
    OnRestoreGridPosition(this, FSavedBookmark, FSavedRowPos);
    return;
  }
  GotoBookmarkResync(ds, FSavedBookmark, mode, false);
  // A failed search asks for the record in the middle of the view; a sort keeps its former
  // distance from the top.
  if (mode.Contains(rmCenter))
    SetTopRow(std::max(FixedRows(), Row() - VisibleRowCount() / 2));
  else
    SetTopRow(std::max(FixedRows(), Row() - FSavedRowPos));
}

bool TUxDBSortGrid::Search(const rtl::Variant& ValueToSearch, int& ResultCol,
                           db::TField*& ResultField, bool CaseSensitive, bool WholeFieldOnly,
                           bool Focus) {
  if (FSearchFields->Count() == 0 || ValueToSearch.IsNull() || ValueToSearch.IsEmpty() ||
      ValueToSearch.AsString().isEmpty())
    return false;
  // Remembered for SearchNext, which takes no value of its own.
  FSearchValue = ValueToSearch;
  return SearchColumns(0, true, ResultCol, ResultField, CaseSensitive, WholeFieldOnly, Focus);
}

bool TUxDBSortGrid::SearchNext(int& ResultCol, db::TField*& ResultField, bool CaseSensitive,
                               bool WholeFieldOnly, bool Focus) {
  if (FSearchFields->Count() == 0 || FSearchValue.IsNull() || FSearchValue.IsEmpty()) return false;
  // Goes on in the current row, one column right of the selected one, so the same hit is not found
  // again.
  return SearchColumns(SelectedIndex() + 1, false, ResultCol, ResultField, CaseSensitive,
                       WholeFieldOnly, Focus);
}

bool TUxDBSortGrid::SearchColumns(int startCol, bool fromFirst, int& ResultCol,
                                  db::TField*& ResultField, bool CaseSensitive, bool WholeFieldOnly,
                                  bool Focus) {
  db::TDataSet* ds = DataLink()->DataSet();
  if (!DataLink()->Active() || !ds) return false;
  const String wanted = FSearchValue.AsString();
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // The search moves the dataset's cursor, so the place is saved for the case that nothing is
  // found.
  SaveGridPosition();
  bool found = false;
  {
    SortScope scope(ds);
    if (fromFirst) ds->First();
    // The start column counts for the first row examined; the rows after it begin at column 0.
    int col = startCol;
    while (!found && !ds->Eof()) {
      for (; col < Columns()->Count() && !found; ++col) {
        db::TField* field = Columns()->Items(col)->Field();
        if (!field) continue;
        for (int i = 0; i < FSearchFields->Count(); ++i) {
          if (FSearchFields->Strings(i).compare(field->FieldName(), Qt::CaseInsensitive) != 0)
            continue;
          // A field with its own text handler is searched by the text it displays, other fields by
          // their value as a string.
          const String text = field->OnGetText ? field->DisplayText() : field->AsString();
          if (text.isEmpty()) continue;
          const bool match =
              WholeFieldOnly ? text.compare(wanted, cs) == 0 : text.contains(wanted, cs);
          if (match) {
            found = true;
            // Translates the index in Columns into the grid's own column number, which SetCol
            // needs below.
            ResultCol = DataToRawColumn(col);
            ResultField = field;
            break;
          }
        }
      }
      if (!found) {
        ds->Next();
        col = 0;
      }
    }
  }
  if (!found) {
    RestoreGridPosition({rmExact, rmCenter});
    return false;
  }
  // The dataset already stands on the matching record, so just the column remains to be set. On
  // failure neither result parameter is written.
  SetCol(ResultCol);
  if (Focus && Visible() && CanFocus()) SetFocus();
  return true;
}

}  // namespace controls
