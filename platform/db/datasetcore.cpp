/*
 * Holds the rows of a table in memory with a cursor, an edit buffer and bookmarks, and passes
 * changes on to the controls that show them. InternalOpen fills FRows and FStore, Open numbers the
 * rows, binds fields to columns and sorts, and the navigation and editing methods then work on
 * FRows through the row index FCur. Edits go to FEditBuffer first and reach the rows only in Post,
 * so methods that move the cursor call CheckBrowseMode beforehand to settle an unfinished edit.
 * Each change travels from TDataSet::DataEvent to the data sources, from TDataSource::Notify to
 * their links, and there becomes a call such as RecordChanged or ActiveChanged.
 */
#include "platform/db/datasetcore.h"

#include <algorithm>
#include <cstring>

#include "platform/db/errors.h"
#include "platform/rtl/published.h"

namespace db {

namespace {

const DbValue kNullValue;

bool IsTextKind(const DbValue& v) { return v.kind() == DbValue::Kind::String; }

// Orders two values: Null first, numbers and dates by value, text by text.
int CompareValues(const DbValue& a, const DbValue& b, bool caseInsensitive = false) {
  // Two Nulls count as equal, so rows without a value stay together when sorted and keep their
  // order among themselves.
  if (a.IsNull() || b.IsNull()) {
    return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  }
  // Only text against text is compared here; text against a number falls through and is compared
  // as numbers further down.
  if (IsTextKind(a) || IsTextKind(b)) {
    if (IsTextKind(a) && IsTextKind(b)) {
      return a.ToString().compare(b.ToString(),
                                  caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
  }
  if (a.kind() == DbValue::Kind::Bytes || b.kind() == DbValue::Kind::Bytes) {
    const QByteArray x = a.ToBytes(), y = b.ToBytes();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  // Integers are compared as 64-bit values because a double holds whole numbers exactly only up to
  // 2^53: 9007199254740993 and 9007199254740992 would come out equal as doubles.
  if (a.kind() == DbValue::Kind::Integer && b.kind() == DbValue::Kind::Integer) {
    const auto x = a.ToInt64(), y = b.ToInt64();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double x = a.ToDouble(), y = b.ToDouble();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A bookmark is the four raw bytes of the row's id, not its position, so it still finds the row
// after sorting, inserting or deleting.
TBookmark MakeBookmark(std::uint32_t id) {
  TBookmark b(sizeof id, '\0');
  std::memcpy(b.data(), &id, sizeof id);
  return b;
}

// A bookmark of the wrong length, the empty one included, gives id 0, which FindRowById treats as
// no row.
std::uint32_t BookmarkId(const TBookmark& b) {
  std::uint32_t id = 0;
  if (b.size() == sizeof id) {
    std::memcpy(&id, b.constData(), sizeof id);
  }
  return id;
}

}  // namespace

RTL_CLASS_INFO(TDataSet, rtl::TComponent)
void TDataSet::DescribeClass(rtl::TClassBuilder<TDataSet>& c) {
  c.Property("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
  c.Property("BeforeOpen", &TDataSet::BeforeOpen);
  c.Property("AfterOpen", &TDataSet::AfterOpen);
  c.Property("BeforeClose", &TDataSet::BeforeClose);
  c.Property("AfterClose", &TDataSet::AfterClose);
  c.Property("BeforeScroll", &TDataSet::BeforeScroll);
  c.Property("AfterScroll", &TDataSet::AfterScroll);
  c.Property("BeforeEdit", &TDataSet::BeforeEdit);
  c.Property("AfterEdit", &TDataSet::AfterEdit);
  c.Property("BeforeInsert", &TDataSet::BeforeInsert);
  c.Property("AfterInsert", &TDataSet::AfterInsert);
  c.Property("BeforePost", &TDataSet::BeforePost);
  c.Property("AfterPost", &TDataSet::AfterPost);
  c.Property("BeforeCancel", &TDataSet::BeforeCancel);
  c.Property("AfterCancel", &TDataSet::AfterCancel);
  c.Property("BeforeDelete", &TDataSet::BeforeDelete);
  c.Property("AfterDelete", &TDataSet::AfterDelete);
  c.Property("BeforeRefresh", &TDataSet::BeforeRefresh);
  c.Property("AfterRefresh", &TDataSet::AfterRefresh);
  c.Property("OnNewRecord", &TDataSet::OnNewRecord);
}

TDataSet::TDataSet(rtl::TComponent* owner) : rtl::TComponent(owner) { FFields.FDataSet = this; }

TDataSet::~TDataSet() {
  // The loop runs over a copy of the list. DataSetDestroyed makes each source forget the dataset
  // without calling back into RemoveDataSource, and its links then go inactive.
  for (TDataSource* s : std::vector<TDataSource*>(FSources)) {
    s->DataSetDestroyed();
  }
}

// This and the other checks count on DatabaseError not returning: the code behind them goes on as
// if the condition held.
void TDataSet::CheckActive() const {
  if (!Active()) {
    DatabaseError(
        QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(Who()));
  }
}

void TDataSet::CheckInactive() const {
  if (Active()) {
    DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
  }
}

void TDataSet::SetActive(bool value) {
  if (value) {
    Open();
  } else {
    Close();
  }
}

namespace {
// Groups column types whose values can stand in for each other. Types without a group get a number
// of their own from 100 up, so they match only themselves.
int TypeFamily(TFieldType t) {
  switch (t) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
      return 1;
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
      return 2;
    case ftSingle:
    case ftFloat:
    case ftBCD:
      return 3;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return 4;
    case ftMemo:
    case ftWideMemo:
      return 5;
    default:
      return 100 + static_cast<int>(t);
  }
}

// Whether a field made for `fieldType` can show a column of `columnType`:
// the same kind of value, and no narrower than the column.
bool FieldFits(TFieldType fieldType, TFieldType columnType) {
  if (fieldType == columnType) {
    return true;
  }
  if (TypeFamily(fieldType) != TypeFamily(columnType)) {
    return false;
  }
  // Within the integer group the field must be at least as wide as the column: an ftInteger field
  // takes an ftSmallint column, but not an ftLargeint one.
  if (fieldType == ftSmallint && columnType != ftSmallint) {
    return false;
  }
  if (fieldType == ftInteger && columnType == ftLargeint) {
    return false;
  }
  if (fieldType == ftSingle && columnType != ftSingle) {
    return false;
  }
  // Equal types were accepted above, so here the column holds another date type. A date-only or
  // time-only field would lose part of a full timestamp, while an ftDateTime field can show an
  // ftDate column.
  if (fieldType == ftDate || fieldType == ftTime) {
    return false;
  }
  return true;
}
}  // namespace

// Field names are unique regardless of case, so "ID" and "id" clash. The dataset owns the field
// and the caller gets a plain pointer. The field joins the visible list only when BuildFields
// finds a column for it.
TField* TDataSet::CreatePersistentField(const rtl::String& name, TFieldType type, int size) {
  for (auto& owned : FOwnedFields) {
    if (owned->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
      DatabaseError(QStringLiteral("%1: Field '%2' already exists").arg(Who(), name));
    }
  }
  FOwnedFields.push_back(CreateField(this, name, type, size));
  return FOwnedFields.back().get();
}

// Matches each column with an owned field of the same name and a fitting type, and creates a field
// where there is none. Reads FColumns, so that has to be set first. Fields created earlier are
// reused across openings, which keeps pointers held by controls usable.
void TDataSet::BuildFields() {
  std::vector<TField*> list;
  for (int i = 0; i < static_cast<int>(FColumns.size()); ++i) {
    const ColumnDesc& c = FColumns[i];
    TField* field = nullptr;
    for (auto& owned : FOwnedFields) {
      if (owned->FieldName().compare(c.name, Qt::CaseInsensitive) == 0 &&
          FieldFits(owned->DataType(), c.type) &&
          std::find(list.begin(), list.end(), owned.get()) == list.end()) {
        field = owned.get();
        break;
      }
    }
    if (!field) {
      for (auto& owned : FOwnedFields) {
        if (owned->FieldName().compare(c.name, Qt::CaseInsensitive) == 0) {
          owned->Bind(-1, {}, {});
        }
      }
      FOwnedFields.push_back(CreateField(this, c.name, c.type, c.size));
      field = FOwnedFields.back().get();
      field->Required = c.required;
      field->ReadOnly = c.readOnly;
    }
    field->Bind(i, c.origin, c.originTable, c.size);
    list.push_back(field);
  }
  // Owned fields without a column in this layout are kept but bound to column -1, which
  // SetFieldValue and Locate reject with an error.
  for (auto& owned : FOwnedFields) {
    if (std::find(list.begin(), list.end(), owned.get()) == list.end()) {
      owned->Bind(-1, {}, {});
    }
  }
  // The lists are compared by pointer and order, so reopening with the same fields raises no
  // OnChange.
  const bool changed = list != FFields.FList;
  FFields.FList = std::move(list);
  if (changed && FFields.OnChange) {
    FFields.OnChange(&FFields);
  }
}

QStringList TDataSet::FieldNames() const {
  QStringList names;
  for (TField* f : FFields) {
    names << f->FieldName();
  }
  return names;
}

// Loads the data while the state is still inactive and calls SetState last, so links that wake up
// on the state change find the rows, fields and cursor in place. If InternalOpen fails, the
// dataset stays closed.
void TDataSet::Open() {
  if (Active()) {
    return;
  }
  if (BeforeOpen) {
    BeforeOpen(this);
  }
  std::vector<ColumnDesc> columns;
  FRows.clear();
  FStore.Clear();
  // Read straight into the row list: a second list of the rows would add
  // its own block (16 bytes a row) to the peak while they are moved over.
  InternalOpen(columns, FStore, FRows);
  for (Row& r : FRows) {
    // The numbering runs on from the last one used instead of starting again, so a bookmark taken
    // before Close does not point at an unrelated row after reopening.
    r.id = FNextId++;
  }
  FColumns = std::move(columns);
  // BuildFields and ApplyIndexOrder both look columns up in FColumns, so they come after it is
  // assigned. Sorting comes before the cursor is set, so that row 0 is the first row in sorted
  // order.
  BuildFields();
  ApplyIndexOrder();
  FCur = FRows.empty() ? -1 : 0;
  FReadRow = -1;
  // On opening, the start flag is set even when there are rows, and the end flag only when there
  // are none. A loop that runs until the end thus skips an empty dataset.
  FBof = true;
  FEof = FRows.empty();
  FModified = false;
  SetState(dsBrowse);
  if (AfterOpen) {
    AfterOpen(this);
  }
  if (!FRows.empty() && AfterScroll) {
    AfterScroll(this);
  }
}

void TDataSet::Close() {
  if (!Active()) {
    return;
  }
  if (BeforeClose) {
    BeforeClose(this);
  }
  // An edit in progress is dropped here, not posted; a caller who wants to keep it has to call
  // Post first.
  if (FState == dsEdit || FState == dsInsert) {
    FEditBuffer.clear();
    FInsertAt = -1;
  }
  InternalClose();
  // Rows hold values made by FStore, so they go before the store is cleared.
  FRows.clear();
  FRows.shrink_to_fit();
  FStore.Clear();
  FCur = -1;
  FReadRow = -1;
  FBof = FEof = true;
  SetState(dsInactive);
  if (AfterClose) {
    AfterClose(this);
  }
}

// Reads the data again and tries to leave the user on the same row. The new rows are read into
// local variables, so if InternalOpen fails, the old rows, columns and cursor are still there.
void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  if (BeforeRefresh) {
    BeforeRefresh(this);
  }
  // The id is taken after CheckBrowseMode, because posting a new record moves the cursor to it. Id
  // 0 stands for no current row.
  const std::uint32_t currentId = FCur >= 0 ? FRows[FCur].id : 0;
  const int oldIndex = FCur;
  std::vector<ColumnDesc> columns;
  TRowStore store;
  std::vector<Row> rows;
  InternalOpen(columns, store, rows);
  // Two layouts count as the same when the column names and types agree in the same order.
  // Otherwise no rows are matched and each row gets a new id.
  const bool sameLayout =
      columns.size() == FColumns.size() &&
      std::equal(columns.begin(), columns.end(), FColumns.begin(),
                 [](auto& a, auto& b) { return a.name == b.name && a.type == b.type; });
  // Rows keep their bookmarks when they are the same rows as before
  // (matched by all their values; the first match wins).
  std::vector<Row> old = std::move(FRows);
  // A moved-from vector has unspecified contents, so it is cleared before rows are added again.
  FRows.clear();
  std::vector<bool> used(old.size(), false);
  std::size_t firstUnused = 0;
  for (auto& r : rows) {
    std::uint32_t id = 0;
    if (sameLayout) {
      // Skipping the used rows at the front keeps the search short when little has changed. With
      // old rows A, B, C and new rows A, C, D, A matches at once, the search for C starts at B,
      // and D finds nothing and gets a new id.
      while (firstUnused < old.size() && used[firstUnused]) {
        ++firstUnused;
      }
      for (std::size_t i = firstUnused; i < old.size(); ++i) {
        if (!used[i] && old[i].values == r.values) {
          // Each old row is matched once, so two identical new rows cannot end up with the same
          // id.
          used[i] = true;
          id = old[i].id;
          break;
        }
      }
    }
    r.id = id ? id : FNextId++;
    FRows.push_back(r);
  }
  // The old rows are destroyed before the store their values came from is replaced.
  old = {};
  FStore = std::move(store);
  FColumns = std::move(columns);
  if (!sameLayout) {
    BuildFields();
  }
  ApplyIndexOrder();
  FCur = -1;
  if (currentId) {
    // The row is looked up by id after sorting, since its index may have changed.
    FCur = FindRowById(currentId);
  }
  if (FCur < 0 && !FRows.empty()) {
    // When the row has gone, the cursor stays near its old place: index 9 with 5 rows left becomes
    // 4, and -1 becomes 0.
    FCur = std::clamp(oldIndex, 0, static_cast<int>(FRows.size()) - 1);
  }
  FBof = FEof = FRows.empty();
  FReadRow = -1;
  DataEvent(sameLayout ? deDataSetChange : deLayoutChange);
  if (AfterRefresh) {
    AfterRefresh(this);
  }
}

void TDataSet::SetState(TDataSetState state) {
  if (FState == state) {
    return;
  }
  FState = state;
  DataEvent(deUpdateState);
}

// ---------------------------------------------------------------- navigation

int TDataSet::RecNo() const {
  if (FState == dsInsert) {
    return FInsertAt + 1;
  }
  return FCur + 1;
}

int TDataSet::RecordCount() const { return Active() ? static_cast<int>(FRows.size()) : 0; }

void TDataSet::SetRecNo(int value) {
  CheckActive();
  CheckBrowseMode();
  if (FRows.empty()) {
    return;
  }
  // Numbers out of range move to the nearest end: with 5 rows, 0 goes to record 1 and 99 to record
  // 5.
  value = std::clamp(value, 1, static_cast<int>(FRows.size()));
  if (value == RecNo()) {
    return;
  }
  if (BeforeScroll) {
    BeforeScroll(this);
  }
  const int old = FCur;
  FCur = value - 1;
  FBof = FEof = false;
  Scrolled(old);
}

// Final step of each cursor move, called once FCur and the begin and end flags are set. Dropping
// FReadRow makes field reads follow the cursor again. The distance is passed as a pointer to a
// local, so receivers must not keep it.
void TDataSet::Scrolled(int oldRow) {
  FReadRow = -1;
  const int distance = FCur - oldRow;
  DataEvent(deDataSetScroll, &distance);
  if (AfterScroll) {
    AfterScroll(this);
  }
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  if (BeforeScroll) {
    BeforeScroll(this);
  }
  const int old = FCur;
  FCur = FRows.empty() ? -1 : 0;
  FBof = true;
  FEof = FRows.empty();
  Scrolled(old);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  if (BeforeScroll) {
    BeforeScroll(this);
  }
  const int old = FCur;
  // With no rows this gives -1, the value for no current row.
  FCur = static_cast<int>(FRows.size()) - 1;
  FEof = true;
  FBof = FRows.empty();
  Scrolled(old);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// Moves by up to the given number of rows and returns how far it really went. With 5 rows and FCur
// at 3, a distance of 4 gives target 7, which is cut to 4, sets FEof and returns 1.
int TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  // FEof is set by trying to go past the last row, not by reaching it. On the last row Next still
  // gets through, leaves FCur where it is, sets FEof and returns 0; the call after that stops
  // here.
  if (!((distance > 0 && !FEof) || (distance < 0 && !FBof))) {
    return 0;
  }
  if (BeforeScroll) {
    BeforeScroll(this);
  }
  const int n = static_cast<int>(FRows.size());
  const int old = FCur;
  FBof = FEof = false;
  // Added in 64 bits so that a very large distance cannot overflow before it is cut to the row
  // range.
  long long target = static_cast<long long>(FCur) + distance;
  if (target >= n) {
    target = n - 1;
    FEof = true;
  }
  if (target < 0) {
    target = n == 0 ? -1 : 0;
    FBof = true;
  }
  if (n == 0) {
    FBof = FEof = true;
  }
  FCur = static_cast<int>(target);
  Scrolled(old);
  return FCur - old;
}

// Compares one row with the search values, all of which must match. Needs a value for each column;
// both callers check the counts beforehand.
bool TDataSet::RowMatches(const Row& row, const std::vector<int>& columns,
                          const std::vector<DbValue>& values, TLocateOptions options) const {
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const DbValue have = row.values.Value(columns[k]);
    const DbValue& want = values[k];
    // Null matches only Null, and loPartialKey makes no difference to that.
    if (want.IsNull() || have.IsNull()) {
      if (want.IsNull() != have.IsNull()) {
        return false;
      }
      continue;
    }
    // For a text column the wanted value is turned into text, whatever its kind. With loPartialKey
    // the column only has to begin with it, so "Ber" finds "Berlin".
    if (IsTextKind(have)) {
      const QString h = have.ToString(), w = want.ToString();
      const Qt::CaseSensitivity cs =
          (options & static_cast<int>(loCaseInsensitive)) ? Qt::CaseInsensitive : Qt::CaseSensitive;
      if (options & static_cast<int>(loPartialKey)) {
        if (!h.startsWith(w, cs)) {
          return false;
        }
      } else if (h.compare(w, cs) != 0) {
        return false;
      }
      continue;
    }
    DbValue typed = want;
    if (IsTextKind(want)) {
      // A text searched in a number or date column is read as one.
      typed = have.kind() == DbValue::Kind::DateTime ? DbValue::FromDateTime(want.ToDateTime())
                                                     : DbValue::FromFloat(want.ToDouble());
    }
    if (CompareValues(have, typed) != 0) {
      return false;
    }
  }
  return true;
}

// Searches from the first row, not from the cursor, and stops at the first match in the current
// order. A pending edit is posted or cancelled even if nothing is found, but the cursor moves and
// the scroll events fire only on a match.
bool TDataSet::Locate(const rtl::String& keyFields, const std::vector<DbValue>& values,
                      TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  // Empty parts are skipped and names trimmed, so "City; Name;" gives two fields and needs two
  // values.
  const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.size() != static_cast<int>(values.size())) {
    DatabaseError(
        QStringLiteral("Locate needs one value for each of the fields \"%1\"").arg(keyFields));
  }
  std::vector<int> columns;
  for (const QString& n : names) {
    TField* f = FieldByName(n.trimmed());
    if (f->Column() < 0) {
      DatabaseError(QStringLiteral("Field '%1' is not part of the data").arg(n));
    }
    columns.push_back(f->Column());
  }
  for (int i = 0; i < static_cast<int>(FRows.size()); ++i) {
    if (!RowMatches(FRows[i], columns, values, options)) {
      continue;
    }
    if (BeforeScroll) {
      BeforeScroll(this);
    }
    const int old = FCur;
    FCur = i;
    FBof = FEof = false;
    Scrolled(old);
    return true;
  }
  return false;
}

namespace {
// Turns an array into one value per element, in index order, and a single value into a list of
// one, so a search on one field needs no array.
std::vector<DbValue> KeyValues(const rtl::Variant& values) {
  std::vector<DbValue> out;
  if (values.IsArray()) {
    for (rtl::Integer i = values.LowBound(1); i <= values.HighBound(1); ++i) {
      out.push_back(DbValue::FromVariant(values.GetElement({i})));
    }
  } else {
    out.push_back(DbValue::FromVariant(values));
  }
  return out;
}
}  // namespace

bool TDataSet::Locate(const rtl::String& keyFields, const rtl::Variant& values,
                      TLocateOptions options) {
  return Locate(keyFields, KeyValues(values), options);
}

rtl::Variant TDataSet::Lookup(const rtl::String& keyFields, const rtl::Variant& values,
                              const rtl::String& resultField) {
  return Lookup(keyFields, KeyValues(values), resultField).ToVariant();
}

// Finds a row without moving the cursor, ending an edit or raising events. It reads the stored
// rows, so values in an unposted edit are not seen. The first match wins, and no match gives an
// empty value.
DbValue TDataSet::Lookup(const rtl::String& keyFields, const std::vector<DbValue>& values,
                         const rtl::String& resultField) {
  CheckActive();
  const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.size() != static_cast<int>(values.size())) {
    DatabaseError(
        QStringLiteral("Lookup needs one value for each of the fields \"%1\"").arg(keyFields));
  }
  std::vector<int> columns;
  for (const QString& n : names) {
    columns.push_back(FieldByName(n.trimmed())->Column());
  }
  const int result = FieldByName(resultField)->Column();
  for (const Row& r : FRows) {
    if (RowMatches(r, columns, values, 0)) {
      return r.values.Value(result);
    }
  }
  return {};
}

// ---------------------------------------------------------------- bookmarks

int TDataSet::FindRowById(std::uint32_t id) const {
  if (id == 0) {
    return -1;
  }
  for (int i = 0; i < static_cast<int>(FRows.size()); ++i) {
    if (FRows[i].id == id) {
      return i;
    }
  }
  return -1;
}

TBookmark TDataSet::GetBookmark() const {
  // A record being inserted gets its id in Post, so until then there is nothing to bookmark.
  if (!Active() || FCur < 0 || FState == dsInsert) {
    return {};
  }
  return MakeBookmark(FRows[FCur].id);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  return Active() && FindRowById(BookmarkId(bookmark)) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  CheckBrowseMode();
  const int row = FindRowById(BookmarkId(bookmark));
  if (row < 0) {
    DatabaseError(QStringLiteral("Record not found"));
  }
  if (BeforeScroll) {
    BeforeScroll(this);
  }
  const int old = FCur;
  FCur = row;
  FBof = FEof = false;
  Scrolled(old);
}

// Compares where the two rows stand now, not their ids, so the answer can change after sorting.
// Empty bookmarks come first, and a bookmark whose row has gone counts as position -1, before the
// existing rows.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a.isEmpty() || b.isEmpty()) {
    return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
  }
  const int x = FindRowById(BookmarkId(a)), y = FindRowById(BookmarkId(b));
  return x < y ? -1 : (x > y ? 1 : 0);
}

// ---------------------------------------------------------------- values

int TDataSet::ActiveRow() const {
  if (FReadRow >= 0 && FReadRow < static_cast<int>(FRows.size())) {
    return FReadRow;
  }
  return FCur;
}

DbValue TDataSet::CurrentValue(int column) const {
  const bool editing = FState == dsEdit || FState == dsInsert;
  // Unposted values are shown only for the row being edited. When FReadRow points to another row,
  // its stored values are read instead.
  if (editing && (FReadRow < 0 || FReadRow == FCur) &&
      column < static_cast<int>(FEditBuffer.size())) {
    return FEditBuffer[column];
  }
  const int row = ActiveRow();
  if (row < 0 || row >= static_cast<int>(FRows.size())) {
    return kNullValue;
  }
  return FRows[row].values.Value(column);
}

// Gives the value from before the edit: the copy taken in Edit, nothing for a new record, and the
// stored value when no edit is running.
DbValue TDataSet::OldValueOf(int column) const {
  if (FState == dsEdit && column < static_cast<int>(FOldBuffer.size())) {
    return FOldBuffer[column];
  }
  if (FState == dsInsert) {
    return {};
  }
  return CurrentValue(column);
}

void TDataSet::SetFieldValue(TField* field, const DbValue& value) {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) {
    DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  }
  if (field->ReadOnly) {
    DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
  }
  const int column = field->Column();
  if (column < 0 || column >= static_cast<int>(FEditBuffer.size())) {
    DatabaseError(QStringLiteral("Field '%1' is not part of the data").arg(field->FieldName()));
  }
  // The value is converted to the field's type before it is stored. Setting a value marks the
  // column as changed even if it equals the old one. FChanged goes to InternalUpdate or
  // InternalInsert, while FModified makes CheckBrowseMode post instead of cancel.
  FEditBuffer[column] = field->Convert(value);
  FChanged[column] = true;
  FModified = true;
  DataEvent(deFieldChange, field);
  if (field->OnChange) {
    field->OnChange(field);
  }
}

// ---------------------------------------------------------------- editing

bool TDataSet::CanModify() const { return Active() && InternalCanModify(); }

// These base versions refuse the change. A dataset whose InternalCanModify allows editing has to
// supply its own.
void TDataSet::InternalUpdate(const std::vector<DbValue>&, std::vector<DbValue>&,
                              const std::vector<bool>&) {
  DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}
void TDataSet::InternalInsert(std::vector<DbValue>&, const std::vector<bool>&) {
  DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}
void TDataSet::InternalDelete(const std::vector<DbValue>&) {
  DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) {
    return;
  }
  CheckActive();
  // With no row to edit, a new record is started instead, so callers must be ready for dsInsert
  // after calling Edit.
  if (FRows.empty()) {
    Append();
    return;
  }
  if (!CanModify()) {
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  }
  if (BeforeEdit) {
    BeforeEdit(this);
  }
  FEditBuffer = FRows[FCur].values.Values();
  // The copy keeps the values as they were stored. InternalUpdate and InternalDelete are given
  // them to work with, and OldValueOf reads them.
  FOldBuffer = FEditBuffer;
  FChanged.assign(FColumns.size(), false);
  FModified = false;
  FReadRow = -1;
  SetState(dsEdit);
  DataEvent(deRecordChange);
  if (AfterEdit) {
    AfterEdit(this);
  }
}

void TDataSet::Insert() {
  CheckActive();
  CheckBrowseMode();
  if (!CanModify()) {
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  }
  if (BeforeInsert) {
    BeforeInsert(this);
  }
  if (BeforeScroll) {
    BeforeScroll(this);
  }
  // The new record goes before the current row, or to place 0 in an empty dataset. FCur is left
  // alone, so Cancel returns to the row that was current.
  FInsertAt = FCur < 0 ? 0 : FCur;
  FEditBuffer.assign(FColumns.size(), DbValue());
  FOldBuffer = FEditBuffer;
  FChanged.assign(FColumns.size(), false);
  FModified = false;
  FReadRow = -1;
  SetState(dsInsert);
  if (OnNewRecord) {
    OnNewRecord(this);
  }
  // Values filled in by OnNewRecord do not count as input, so a new record left untouched is
  // cancelled and not posted. Their FChanged marks remain, so InternalInsert still gets them if
  // the record is posted.
  FModified = false;
  DataEvent(deDataSetChange);
  if (AfterInsert) {
    AfterInsert(this);
  }
  if (AfterScroll) {
    AfterScroll(this);
  }
}

void TDataSet::Append() {
  Insert();
  // Insert has set the place before the current row, so it is replaced afterwards: with 5 rows it
  // becomes 5, and RecNo gives 6.
  FInsertAt = static_cast<int>(FRows.size());
}

// Writes the edit buffer through InternalUpdate or InternalInsert and then into the rows. If
// either call fails, the state and the buffer are untouched, so the input can be corrected and
// posted again. The rows are not sorted again here.
void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) {
    return;
  }
  // Links write input they still hold into the edit buffer now, before BeforePost looks at the
  // values.
  DataEvent(deUpdateRecord);
  if (BeforePost) {
    BeforePost(this);
  }
  if (FState == dsEdit) {
    // An edit that set no field skips InternalUpdate but still ends normally, with AfterPost.
    if (std::find(FChanged.begin(), FChanged.end(), true) != FChanged.end()) {
      InternalUpdate(FOldBuffer, FEditBuffer, FChanged);
    }
    // Stored only after InternalUpdate, which gets the buffer by reference and may alter the
    // values in it.
    FRows[FCur].values = FStore.Add(FEditBuffer);
  } else {
    InternalInsert(FEditBuffer, FChanged);
    const int at = std::clamp(FInsertAt, 0, static_cast<int>(FRows.size()));
    FRows.insert(FRows.begin() + at, Row{FNextId++, FStore.Add(FEditBuffer)});
    FCur = at;
    FBof = FEof = false;
  }
  FEditBuffer.clear();
  FOldBuffer.clear();
  FInsertAt = -1;
  FModified = false;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterPost) {
    AfterPost(this);
  }
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) {
    return;
  }
  if (BeforeCancel) {
    BeforeCancel(this);
  }
  const bool inserting = FState == dsInsert;
  FEditBuffer.clear();
  FOldBuffer.clear();
  FInsertAt = -1;
  FModified = false;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterCancel) {
    AfterCancel(this);
  }
  // Leaving an insert brings the previous row back as the current one, which counts as a scroll.
  // Cancelling an edit stays on the same row.
  if (inserting && AfterScroll) {
    AfterScroll(this);
  }
}

// Ends an unfinished edit before the cursor moves: posted if something was set, cancelled
// otherwise. Callers should read FCur only afterwards, because Post can change it.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Links are told before FModified is tested, so input they hand over at this point still decides
  // between Post and Cancel.
  DataEvent(deCheckBrowseMode);
  if (FState == dsEdit || FState == dsInsert) {
    if (FModified) {
      Post();
    } else {
      Cancel();
    }
  }
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted is not in FRows yet, so deleting it just means cancelling.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FRows.empty()) {
    DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  }
  if (!CanModify()) {
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  }
  if (BeforeDelete) {
    BeforeDelete(this);
  }
  if (BeforeScroll) {
    BeforeScroll(this);
  }
  // During an edit the buffer may hold unposted values, so the stored ones are passed.
  // InternalDelete runs before the row is removed, so a failure leaves the rows as they were.
  const std::vector<DbValue> values = FState == dsEdit ? FOldBuffer : FRows[FCur].values.Values();
  InternalDelete(values);
  if (FState == dsEdit) {
    FEditBuffer.clear();
    FOldBuffer.clear();
    SetState(dsBrowse);
  }
  FRows.erase(FRows.begin() + FCur);
  FReadRow = -1;
  const int n = static_cast<int>(FRows.size());
  // The next row moves into the freed index, so FCur usually stays. Deleting the last of 3 rows
  // moves it from 2 to 1, and deleting the only row gives -1.
  if (FCur >= n) {
    FCur = n - 1;
  }
  FBof = FEof = n == 0;
  DataEvent(deDataSetChange);
  if (AfterDelete) {
    AfterDelete(this);
  }
  if (AfterScroll) {
    AfterScroll(this);
  }
}

std::vector<TDataSet::TFieldDef> TDataSet::FieldDefs() {
  std::vector<ColumnDesc> described;
  const std::vector<ColumnDesc>* columns = &FColumns;
  // A closed dataset asks InternalDescribe for its columns, so they can be listed without opening
  // it.
  if (!Active()) {
    InternalDescribe(described);
    columns = &described;
  }
  std::vector<TFieldDef> defs;
  for (const ColumnDesc& c : *columns) {
    defs.push_back(TFieldDef{c.name, c.type, c.size});
  }
  return defs;
}

// ---------------------------------------------------------------- order

void TDataSet::ApplyIndexOrder() {
  if (FIndexFieldNames.trimmed().isEmpty() || FRows.empty()) {
    return;
  }
  std::vector<std::pair<int, bool>> keys;  // column, descending
  for (QString part : FIndexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    part = part.trimmed();
    bool desc = false;
    const int colon = part.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
      desc = part.mid(colon + 1).contains(QLatin1Char('D'), Qt::CaseInsensitive);
      part = part.left(colon).trimmed();
    }
    int column = -1;
    for (int i = 0; i < static_cast<int>(FColumns.size()); ++i) {
      if (FColumns[i].name.compare(part, Qt::CaseInsensitive) == 0) {
        column = i;
      }
    }
    if (column < 0) {
      DatabaseError(QStringLiteral("Field '%1' not found").arg(part));
    }
    keys.emplace_back(column, desc);
  }
  // The key values are read out of the packed rows once, not at every
  // comparison; the rows are then put in the sorted order.
  const std::size_t n = FRows.size(), k = keys.size();
  // One flat list holds the k keys of each row side by side. With two keys, the second key of row
  // 3 is at 3 * 2 + 1 = 7.
  std::vector<DbValue> keyValues;
  keyValues.reserve(n * k);
  for (const Row& row : FRows) {
    for (auto [column, desc] : keys) {
      keyValues.push_back(row.values.Value(column));
    }
  }
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) {
    order[i] = static_cast<std::uint32_t>(i);
  }
  // Only row numbers are sorted, and the sort is stable, so rows with equal keys keep their
  // previous order. Text is compared without regard to case.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (std::size_t j = 0; j < k; ++j) {
      const int c = CompareValues(keyValues[a * k + j], keyValues[b * k + j], true);
      if (c != 0) {
        return keys[j].second ? c > 0 : c < 0;
      }
    }
    // Equal rows must give false in both directions; the sort needs that to work correctly.
    return false;
  });
  keyValues = {};
  std::vector<Row> sorted;
  sorted.reserve(n);
  for (std::uint32_t i : order) {
    sorted.push_back(FRows[i]);
  }
  FRows = std::move(sorted);
}

rtl::String TDataSet::IndexFieldNames() const { return FIndexFieldNames; }

void TDataSet::SetIndexFieldNames(const rtl::String& value) {
  if (value == FIndexFieldNames) {
    return;
  }
  FIndexFieldNames = value;
  // On a closed dataset the order is only remembered, and Open applies it.
  if (!Active()) {
    return;
  }
  // A pending edit is settled first because FCur and FInsertAt refer to places in the old order.
  CheckBrowseMode();
  const std::uint32_t id = FCur >= 0 ? FRows[FCur].id : 0;
  ApplyIndexOrder();
  if (id) {
    FCur = FindRowById(id);
  }
  DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- controls

void TDataSet::DisableControls() {
  // Calls nest: after two calls to DisableControls, only the second EnableControls lets events
  // through again.
  if (FDisableCount++ == 0) {
    FPendingChange = false;
  }
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) {
    return;
  }
  if (--FDisableCount == 0 && FPendingChange) {
    FPendingChange = false;
    // The state may have changed while events were held back, so the sources are told of it first.
    // One deDataSetChange then stands in for all the events that were dropped.
    for (TDataSource* s : std::vector<TDataSource*>(FSources)) {
      s->Notify(deUpdateState, nullptr);
    }
    DataEvent(deDataSetChange);
  }
}

void TDataSet::DataEvent(TDataEvent event, const void* info) {
  // The two events that collect input from links go through even while controls are disabled,
  // because Post and CheckBrowseMode need that input at once.
  if (ControlsDisabled() && event != deCheckBrowseMode && event != deUpdateRecord) {
    FPendingChange = true;
    return;
  }
  // The list is copied because a handler may attach or detach a data source during the loop.
  for (TDataSource* s : std::vector<TDataSource*>(FSources)) {
    s->Notify(event, info);
  }
}

// Changes only the order in which fields are listed; each field keeps its column, so values are
// unaffected.
void TDataSet::MoveField(TField* field, int index) {
  auto& list = FFields.FList;
  const auto it = std::find(list.begin(), list.end(), field);
  if (it == list.end()) {
    return;
  }
  list.erase(it);
  // The index counts in the list without the field: moving A to 2 in A, B, C leaves B, C, and A
  // goes to the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, field);
  if (FFields.OnChange) {
    FFields.OnChange(&FFields);
  }
  DataEvent(deLayoutChange);
}

void TDataSet::AddDataSource(TDataSource* source) {
  if (std::find(FSources.begin(), FSources.end(), source) == FSources.end()) {
    FSources.push_back(source);
  }
}

void TDataSet::RemoveDataSource(TDataSource* source) { std::erase(FSources, source); }

// ---------------------------------------------------------------- data source

RTL_CLASS_INFO(TDataSource, rtl::TComponent)
void TDataSource::DescribeClass(rtl::TClassBuilder<TDataSource>& c) {
  c.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  c.Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
  c.Property("AutoEdit", &TDataSource::AutoEdit).Default(true);
  c.Property("OnDataChange", &TDataSource::OnDataChange);
  c.Property("OnStateChange", &TDataSource::OnStateChange);
  c.Property("OnUpdateData", &TDataSource::OnUpdateData);
}

TDataSource::TDataSource(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TDataSource::~TDataSource() {
  // The dataset is released first, so links see the source go inactive before they are detached.
  // Each SetDataSource call removes its link from FLinks, so the loop needs a copy.
  SetDataSet(nullptr);
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) {
    l->SetDataSource(nullptr);
  }
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) {
    return;
  }
  if (FDataSet) {
    FDataSet->RemoveDataSource(this);
    // Links let go of the old dataset (and its fields) before the new one
    // comes, also when both are open.
    FDataSet = nullptr;
    Notify(deUpdateState, nullptr);
  }
  FDataSet = dataSet;
  if (FDataSet) {
    FDataSet->AddDataSource(this);
  }
  Notify(deUpdateState, nullptr);
}

// Called while the dataset is being destroyed, so it only drops the pointer and does not call into
// the dataset.
void TDataSource::DataSetDestroyed() {
  FDataSet = nullptr;
  Notify(deUpdateState, nullptr);
}

void TDataSource::SetEnabled(bool value) {
  if (value == FEnabled) {
    return;
  }
  FEnabled = value;
  Notify(deUpdateState, nullptr);
}

void TDataSource::Edit() {
  // The state test also guards the pointer: dsBrowse is expected only when a dataset is attached.
  if (AutoEdit && State() == dsBrowse) {
    FDataSet->Edit();
  }
}

void TDataSource::AddLink(TDataLink* link) {
  if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end()) {
    FLinks.push_back(link);
  }
}

void TDataSource::RemoveLink(TDataLink* link) { std::erase(FLinks, link); }

void TDataSource::Notify(TDataEvent event, const void* info) {
  // State events are passed on even when the source is disabled; otherwise links would not hear
  // that it was switched off. Links get each one, but OnStateChange fires only when the state
  // differs from the last one seen.
  if (event == deUpdateState) {
    const TDataSetState now = State();
    for (TDataLink* l : std::vector<TDataLink*>(FLinks)) {
      l->DataEvent(event, info);
    }
    if (now != FLastState) {
      FLastState = now;
      if (OnStateChange) {
        OnStateChange(this);
      }
    }
    return;
  }
  if (!FEnabled) {
    return;
  }
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) {
    l->DataEvent(event, info);
  }
  switch (event) {
    case deFieldChange:
      if (OnDataChange) {
        // A field is passed when one value changed; the whole-record cases below pass null.
        OnDataChange(this, static_cast<TField*>(const_cast<void*>(info)));
      }
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) {
        OnDataChange(this, nullptr);
      }
      break;
    case deUpdateRecord:
      if (OnUpdateData) {
        OnUpdateData(this);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- data link

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (FDataSource) {
    FDataSource->RemoveLink(this);
  }
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == FDataSource) {
    return;
  }
  if (FDataSource) {
    FDataSource->RemoveLink(this);
  }
  FDataSource = source;
  if (FDataSource) {
    FDataSource->AddLink(this);
  }
  // Nothing may have changed in either source, so the link is told directly and works out again
  // whether it is active and editing.
  DataEvent(deUpdateState, nullptr);
}

bool TDataLink::Active() const { return FDataSource && FDataSource->State() != dsInactive; }

bool TDataLink::Editing() const { return FEditing; }

int TDataLink::ActiveRecord() const {
  TDataSet* ds = DataSet();
  return ds && Active() ? ds->ActiveRow() : -1;
}

// The override lives in the dataset, not in the link, so links on the same dataset share it. Code
// that reads other rows should call ResetActiveRecord when done.
void TDataLink::SetActiveRecord(int row) {
  if (TDataSet* ds = DataSet()) {
    ds->SetActiveRowOverride(row);
  }
}

void TDataLink::ResetActiveRecord() { SetActiveRecord(-1); }

int TDataLink::BufferCount() const {
  TDataSet* ds = DataSet();
  return ds && Active() ? ds->RecordCount() : 0;
}

// Asks the source to start editing and returns whether this link may edit now. FEditing is brought
// up to date by the state event raised during the call, so it can be read right after.
bool TDataLink::Edit() {
  if (!ReadOnly && FDataSource) {
    FDataSource->Edit();
  }
  return FEditing;
}

void TDataLink::UpdateRecord() { UpdateData(); }

void TDataLink::DataEvent(TDataEvent event, const void* info) {
  switch (event) {
    case deUpdateState: {
      const bool active = Active();
      // ActiveChanged and EditingChanged are called only when the value flips, so repeated state
      // events cost nothing. Activity is settled first, and an inactive or read-only link does not
      // count as editing.
      if (active != FActive) {
        FActive = active;
        ActiveChanged();
      }
      const bool editing = active &&
                           (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert) &&
                           !ReadOnly;
      if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
      }
      break;
    }
    case deFieldChange:
      RecordChanged(static_cast<TField*>(const_cast<void*>(info)));
      break;
    case deRecordChange:
      RecordChanged(nullptr);
      break;
    case deDataSetChange:
      DataSetChanged();
      break;
    case deDataSetScroll:
      DataSetScrolled(info ? *static_cast<const int*>(info) : 0);
      break;
    case deLayoutChange:
      LayoutChanged();
      break;
    case deUpdateRecord:
      UpdateData();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(static_cast<TField**>(const_cast<void*>(info)));
      break;
  }
}

}  // namespace db
