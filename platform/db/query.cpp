/*
 * Runs SQL for datasets over a Firebird connection and writes edited rows back to their table. A
 * subclass supplies the select text and parameter values, and the shared base prepares the
 * statement, describes its columns, packs the fetched rows into the caller's store and commits.
 * The column origins recorded while describing later decide which table and fields an update,
 * insert or delete addresses. One prepared statement is cached per dataset and dropped when its
 * text or connection changes. Script helpers at the end split a text into statements and run them
 * one by one.
 */
#include "platform/db/query.h"

#include <ibase.h>

#include <QRegularExpression>
#include <algorithm>

#include "platform/db/errors.h"
#include "platform/db/waitcursor.h"
#include "platform/rtl/published.h"

namespace db {

namespace {

// Makes a delimited SQL identifier, doubling inner quotes: A"B becomes "A""B". Firebird compares
// delimited names case-sensitively, so callers must pass the name as the database stores it, or
// upper-case it first.
QString Quote(const QString& name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
         QLatin1Char('"');
}

// Divisor that turns a column's byte length into characters. Charsets not listed count as one byte
// per character, so their length passes through unchanged.
int BytesPerChar(short charset) {
  switch (charset) {
    case 4:
      return 4;  // UTF8
    case 3:
      return 3;  // UNICODE_FSS
    default:
      return 1;
  }
}

// Maps a column's wire type to a field type. `size` is set for text and byte columns only and
// stays 0 for the rest.
TFieldType TypeOf(const FbColumn& c, int& size) {
  size = 0;
  switch (c.sqlType) {
    case SQL_TEXT:
      // For text columns the subtype is the character set; set 1 holds raw bytes, so the length is
      // kept in bytes.
      if (c.subType == 1) {
        size = c.length;
        return ftBytes;
      }
      size = c.length / BytesPerChar(c.subType);
      return ftFixedWideChar;
    case SQL_VARYING:
      if (c.subType == 1) {
        size = c.length;
        return ftBytes;
      }
      // The length is in bytes: a UTF8 column of length 40 gives 40 / 4 = 10 characters.
      size = c.length / BytesPerChar(c.subType);
      return ftWideString;
    case SQL_SHORT:
      // A nonzero scale means the integer holds a decimal number, such as 12.34 kept as 1234 with
      // scale -2, so the field must be a decimal type and not an integer.
      return c.scale ? ftBCD : ftSmallint;
    case SQL_LONG:
      return c.scale ? ftBCD : ftInteger;
    case SQL_INT64:
      return c.scale ? ftBCD : ftLargeint;
    case SQL_FLOAT:
      return ftSingle;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return ftFloat;
    case SQL_TIMESTAMP:
      return ftTimeStamp;
    case SQL_TYPE_DATE:
      return ftDate;
    case SQL_TYPE_TIME:
      return ftTime;
    case SQL_BOOLEAN:
      return ftBoolean;
    case SQL_BLOB:
      // Blob subtype 1 is text; all other subtypes are treated as binary.
      return c.subType == 1 ? ftWideMemo : ftBlob;
    default:
      return ftUnknown;
  }
}

bool IsOutput(TParamType t) { return t == ptOutput || t == ptInputOutput || t == ptResult; }
// A parameter whose direction was never set counts as an input, so it still gets a mark in the
// call and a value in the list. The marks and the values are both chosen by this test and so stay
// equal in number.
bool IsInput(TParamType t) { return t == ptInput || t == ptInputOutput || t == ptUnknown; }

// "(?, ?, ...)" with a mark for each input of a stored procedure; empty
// when it takes none.
QString ProcedureInputMarks(const TFDParams& params) {
  QStringList marks;
  for (const auto& p : params) {
    if (IsInput(p->ParamType)) {
      marks << QStringLiteral("?");
    }
  }
  return marks.isEmpty() ? QString()
                         : QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

TFieldType ParamTypeFromColumn(const FbColumn& c) {
  int size = 0;
  return TypeOf(c, size);
}

}  // namespace

// ---------------------------------------------------------------- params

TFDParam* TFDParams::Items(int i) const {
  // The code after each `DatabaseError` call here relies on that call not returning; otherwise
  // this index would be used out of range.
  if (i < 0 || i >= Count()) {
    DatabaseError(QStringLiteral("Parameter index %1 out of bounds").arg(i));
  }
  return FItems[i].get();
}

// Names match without regard to case and the first match wins. The result is null when there is
// none; `ParamByName` raises an error instead.
TFDParam* TFDParams::FindParam(const rtl::String& name) const {
  for (const auto& p : FItems) {
    if (p->Name.compare(name, Qt::CaseInsensitive) == 0) {
      return p.get();
    }
  }
  return nullptr;
}

TFDParam* TFDParams::ParamByName(const rtl::String& name) const {
  TFDParam* p = FindParam(name);
  if (!p) {
    DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
  }
  return p;
}

TFDParam* TFDParams::Add(const rtl::String& name, TFieldType dataType, TParamType type) {
  FItems.push_back(std::make_unique<TFDParam>(name, type, dataType));
  // Positions count from 1, because the new item is already included in `Count()`. Each parameter
  // has its own heap object, so pointers handed out earlier stay valid as the list grows.
  FItems.back()->Position = Count();
  return FItems.back().get();
}

// ---------------------------------------------------------------- rdbms dataset

RTL_CLASS_INFO(TFDRdbmsDataSet, TDataSet)
void TFDRdbmsDataSet::DescribeClass(rtl::TClassBuilder<TFDRdbmsDataSet>& c) {
  c.Property("Connection", &TFDRdbmsDataSet::Connection, &TFDRdbmsDataSet::SetConnection);
  c.Property("IndexFieldNames", &TFDRdbmsDataSet::IndexFieldNames,
             &TFDRdbmsDataSet::SetIndexFieldNames);
}

RTL_CLASS_INFO(TFDQuery, TFDRdbmsDataSet)
void TFDQuery::DescribeClass(rtl::TClassBuilder<TFDQuery>& c) {
  c.Property("SQL", &TFDQuery::GetSQL, &TFDQuery::SetSQL);
}

RTL_CLASS_INFO(TFDTable, TFDRdbmsDataSet)
void TFDTable::DescribeClass(rtl::TClassBuilder<TFDTable>& c) {
  c.Property("TableName", &TFDTable::TableName, &TFDTable::SetTableName);
  // Bound to the member with no setter: a new index name does not close the table and takes effect
  // when `SelectSql` next builds the text.
  c.Property("IndexName", &TFDTable::IndexName);
}

RTL_CLASS_INFO(TFDStoredProc, TFDRdbmsDataSet)
void TFDStoredProc::DescribeClass(rtl::TClassBuilder<TFDStoredProc>& c) {
  c.Property("StoredProcName", &TFDStoredProc::StoredProcName, &TFDStoredProc::SetStoredProcName);
}

TFDRdbmsDataSet::TFDRdbmsDataSet(rtl::TComponent* owner) : TDataSet(owner) {}

TFDRdbmsDataSet::~TFDRdbmsDataSet() {
  // The statement was made on the connection, so it is released before the dataset detaches from
  // it.
  FStatement.reset();
  if (FConnection) {
    FConnection->UnregisterDataSet(this);
  }
}

void TFDRdbmsDataSet::SetConnection(TFDConnection* connection) {
  // Assigning the same connection again must not close an open dataset.
  if (connection == FConnection) {
    return;
  }
  // Closing and releasing the statement come first, while `FConnection` still points to the
  // connection they belong to.
  Close();
  FStatement.reset();
  if (FConnection) {
    FConnection->UnregisterDataSet(this);
  }
  FConnection = connection;
  if (FConnection) {
    FConnection->RegisterDataSet(this);
  }
}

// Called for a connection that is going away. Clearing the pointer keeps the destructor and
// `SetConnection` from calling `UnregisterDataSet` on an object that no longer exists.
void TFDRdbmsDataSet::ConnectionDestroyed(TFDConnection* connection) {
  if (connection != FConnection) {
    return;
  }
  FStatement.reset();
  FConnection = nullptr;
}

// The connection stays assigned, so the next `Prepared` call can open it again and prepare afresh.
void TFDRdbmsDataSet::ConnectionClosing() {
  Close();
  Unprepare();
}

void TFDRdbmsDataSet::CheckConnection() const {
  if (!FConnection) {
    DatabaseError(QStringLiteral("%1: no connection is assigned").arg(Who()));
  }
}

// Returns the cached statement when the text is the same and replaces it otherwise. The reference
// holds only until a call with another text, `Unprepare` or a change of connection.
FbStatement& TFDRdbmsDataSet::Prepared(const rtl::String& sql) {
  CheckConnection();
  // The connection opens on first use, as the program expects of its datasets.
  if (!FConnection->Connected()) {
    FConnection->Open();
  }
  if (!FStatement || FStatementSql != sql) {
    // Dropped before the new one is made: if preparing throws, the cache is left empty and the
    // next call prepares again instead of returning a statement for the old text.
    FStatement.reset();
    FStatement = std::make_unique<FbStatement>(*FConnection, sql);
    FStatementSql = sql;
  }
  return *FStatement;
}

void TFDRdbmsDataSet::Unprepare() {
  FStatement.reset();
  FStatementSql.clear();
}

void TFDRdbmsDataSet::InternalOpen(std::vector<ColumnDesc>& columns, TRowStore& store,
                                   std::vector<Row>& rows) {
  // Must run before `SelectParams`: for a stored procedure, building the text may first fill the
  // parameter list. Inside one argument list C++ would leave the order of the two calls open.
  const rtl::String sql = SelectSql();
  RunSelect(sql, SelectParams(), columns, store, rows);
}

// Gets the columns by preparing only; nothing is executed, though the connection is opened if
// needed.
void TFDRdbmsDataSet::InternalDescribe(std::vector<ColumnDesc>& columns) {
  const rtl::String sql = SelectSql();
  Describe(Prepared(sql), columns);
}

void TFDRdbmsDataSet::Describe(FbStatement& stmt, std::vector<ColumnDesc>& columns) {
  // Column names as the result shows them; a repeated name gets "_1", "_2"...
  QStringList used;
  // Takes the table of the first column that has one, so in a join the order of the selected
  // columns decides which table edits go to by default.
  FSourceTable.clear();
  for (const FbColumn& c : stmt.Outputs()) {
    ColumnDesc d;
    QString name = c.name.isEmpty() ? QStringLiteral("COLUMN") : c.name;
    if (used.contains(name, Qt::CaseInsensitive)) {
      int k = 1;
      // Tries suffixes until one is free, so a real column name is not taken twice: ID, ID_1, ID
      // gives ID, ID_1, ID_2.
      while (used.contains(name + QLatin1Char('_') + QString::number(k), Qt::CaseInsensitive)) {
        ++k;
      }
      name += QLatin1Char('_') + QString::number(k);
    }
    used << name;
    d.name = name;
    d.type = TypeOf(c, d.size);
    d.required = !c.nullable;
    // The origin is the column's name in its table, which may differ from the shown name when the
    // select uses an alias. Generated SQL needs the origin.
    d.origin = c.sqlName;
    d.originTable = c.relName;
    // A computed expression has no source table, so there is nothing to write it to.
    d.readOnly = c.relName.isEmpty();
    if (!c.relName.isEmpty() && FSourceTable.isEmpty()) {
      FSourceTable = c.relName;
    }
    columns.push_back(d);
  }
}

// Executes a select or a procedure call and appends all its rows. The whole result is read before
// the commit, so no cursor needs to outlive the transaction.
void TFDRdbmsDataSet::RunSelect(const rtl::String& sql, const std::vector<DbValue>& params,
                                std::vector<ColumnDesc>& columns, TRowStore& store,
                                std::vector<Row>& rows) {
  TWaitCursorScope busy;
  FbStatement& stmt = Prepared(sql);
  // Checked before executing, so a statement of the wrong kind is refused without having had any
  // effect.
  if (!stmt.ReturnsCursor() && !stmt.IsProcedureCall()) {
    DatabaseError(QStringLiteral("The statement returns no rows; it is run with ExecSQL"));
  }
  Describe(stmt, columns);
  FConnection->CheckConnected();
  TFDConnection::TxScope tx(*FConnection, false, FTransaction);
  std::vector<DbValue> single;
  stmt.Execute(tx.Handle(), params, &single);
  if (stmt.ReturnsCursor()) {
    TPackedRow row;
    while (stmt.Fetch(store, row)) {
      // The row is a view into `store`, whose blocks do not move, so it stays valid while later
      // rows are fetched.
      rows.push_back(Row{0, row});
    }
  } else {
    // A procedure call has no cursor: its single row came back through `Execute` and is packed
    // here.
    rows.push_back(Row{0, store.Add(single)});
  }
  tx.Commit();
}

rtl::String TFDRdbmsDataSet::UpdateTable() const {
  // An explicit table name takes precedence over the one found by `Describe`. It is later quoted
  // as it stands, so its case must match the stored name.
  return UpdateOptions.UpdateTableName.isEmpty() ? FSourceTable : UpdateOptions.UpdateTableName;
}

bool TFDRdbmsDataSet::InternalCanModify() const {
  return !UpdateOptions.ReadOnly && !UpdateTable().isEmpty();
}

// Returns indexes into `Columns()` of the fields that identify a row: the configured key fields,
// or else the table's primary key.
std::vector<int> TFDRdbmsDataSet::KeyColumns() {
  const QString table = UpdateTable();
  QStringList keys = UpdateOptions.KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  bool byOrigin = false;
  if (keys.isEmpty()) {
    keys = FConnection->PrimaryKeyFields(table);
    byOrigin = true;
  }
  if (keys.isEmpty()) {
    DatabaseError(QStringLiteral("Table %1 has no key field to locate the row by").arg(table));
  }
  std::vector<int> result;
  const auto& cols = Columns();
  for (const QString& k : keys) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(cols.size()) && found < 0; ++i) {
      // Configured keys are matched by shown field name, ignoring case. Primary key fields are
      // matched by source table and column, which finds ID selected as CODE and skips an ID that
      // comes from a joined table.
      if (byOrigin ? (cols[i].originTable == table && cols[i].origin == k.trimmed())
                   : cols[i].name.compare(k.trimmed(), Qt::CaseInsensitive) == 0) {
        found = i;
      }
    }
    // Every part of the key is required; leaving one out of the condition could make it match
    // several rows.
    if (found < 0) {
      DatabaseError(
          QStringLiteral("The key field %1 of table %2 is not among the fields").arg(k, table));
    }
    result.push_back(found);
  }
  return result;
}

namespace {
// The column in the update table a field writes, or empty.
QString TargetColumn(const QString& table, const QString& origin, const QString& originTable) {
  if (origin.isEmpty() || originTable.isEmpty()) {
    return {};
  }
  return originTable.compare(table, Qt::CaseInsensitive) == 0 ? origin : QString();
}
}  // namespace

// Updates only the changed fields. For a new NAME in the row with ID 7 it runs: update "CUSTOMER"
// set "NAME" = ? where "ID" = ?, with the new name and then 7 as parameters.
void TFDRdbmsDataSet::InternalUpdate(const std::vector<DbValue>& oldValues,
                                     std::vector<DbValue>& newValues,
                                     const std::vector<bool>& changed) {
  TWaitCursorScope busy;
  CheckConnection();
  const QString table = UpdateTable();
  const auto& cols = Columns();
  QStringList sets;
  std::vector<DbValue> params;
  for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
    if (!changed[i]) {
      continue;
    }
    const QString target = TargetColumn(table, cols[i].origin, cols[i].originTable);
    // A changed field that has no column in the update table is an error, so the user's edit is
    // not silently lost.
    if (target.isEmpty()) {
      DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(cols[i].name));
    }
    sets << Quote(target) + QStringLiteral(" = ?");
    params.push_back(newValues[i]);
  }
  if (sets.isEmpty()) {
    return;
  }
  QStringList where;
  // The key values are added after the new values because parameters are matched to the marks by
  // position. They are the old values, so the row is still found when the key itself was changed.
  for (int k : KeyColumns()) {
    where << Quote(TargetColumn(table, cols[k].origin, cols[k].originTable).isEmpty()
                       ? cols[k].name
                       : cols[k].origin) +
                 QStringLiteral(" = ?");
    params.push_back(oldValues[k]);
  }
  // Passing all texts to one `arg` call replaces the markers in a single pass, so a percent sign
  // and digit inside a name are not taken for a marker.
  const QString sql =
      QStringLiteral("update %1 set %2 where %3")
          .arg(Quote(table), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" and ")));
  // A separate statement, so the select cached in `FStatement` stays prepared.
  FbStatement stmt(*FConnection, sql);
  TFDConnection::TxScope tx(*FConnection, false, FTransaction);
  stmt.Execute(tx.Handle(), params);
  const int count = stmt.RowsAffected();
  // Zero means the row is gone or its key has changed; more than one means the key is not unique.
  // The check stands before `Commit`, so the error leaves the transaction scope uncommitted.
  if (count != 1) {
    DatabaseError(QStringLiteral("The row to update was not found in table %1 (%2 rows matched its "
                                 "key); nothing was changed")
                      .arg(table)
                      .arg(count));
  }
  tx.Commit();
}

// Inserts the assigned fields and reads back all of the table's fields, so that `values` picks up
// defaults and whatever triggers set. With ID and NAME selected and only NAME assigned, it inserts
// "NAME" and returns "ID", "NAME".
void TFDRdbmsDataSet::InternalInsert(std::vector<DbValue>& values,
                                     const std::vector<bool>& assigned) {
  TWaitCursorScope busy;
  CheckConnection();
  const QString table = UpdateTable();
  const auto& cols = Columns();
  QStringList names, marks, returning;
  std::vector<DbValue> params;
  std::vector<int> returned;
  for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
    const QString target = TargetColumn(table, cols[i].origin, cols[i].originTable);
    // Fields from other tables or expressions are passed over, whether assigned or not.
    if (target.isEmpty()) {
      continue;
    }
    // An unassigned field is left out rather than sent as Null, which would override the column's
    // default.
    if (assigned[i]) {
      names << Quote(target);
      marks << QStringLiteral("?");
      params.push_back(values[i]);
    }
    returning << Quote(target);
    // Remembers which column each returned value belongs to, since skipped fields make the two
    // numberings differ.
    returned.push_back(i);
  }
  QString sql = names.isEmpty() ? QStringLiteral("insert into %1 default values").arg(Quote(table))
                                : QStringLiteral("insert into %1 (%2) values (%3)")
                                      .arg(Quote(table), names.join(QStringLiteral(", ")),
                                           marks.join(QStringLiteral(", ")));
  if (!returning.isEmpty()) {
    sql += QStringLiteral(" returning ") + returning.join(QStringLiteral(", "));
  }
  FbStatement stmt(*FConnection, sql);
  TFDConnection::TxScope tx(*FConnection, false, FTransaction);
  std::vector<DbValue> back;
  stmt.Execute(tx.Handle(), params, &back);
  tx.Commit();
  // Copied only after the commit, so a failed insert leaves the caller's values untouched.
  for (std::size_t k = 0; k < returned.size() && k < back.size(); ++k) {
    values[returned[k]] = back[k];
  }
}

// Deletes by key alone; the other fields are not compared, so a row changed elsewhere since it was
// read is still deleted.
void TFDRdbmsDataSet::InternalDelete(const std::vector<DbValue>& values) {
  TWaitCursorScope busy;
  CheckConnection();
  const QString table = UpdateTable();
  const auto& cols = Columns();
  QStringList where;
  std::vector<DbValue> params;
  for (int k : KeyColumns()) {
    where << Quote(cols[k].origin.isEmpty() ? cols[k].name : cols[k].origin) +
                 QStringLiteral(" = ?");
    params.push_back(values[k]);
  }
  const QString sql = QStringLiteral("delete from %1 where %2")
                          .arg(Quote(table), where.join(QStringLiteral(" and ")));
  FbStatement stmt(*FConnection, sql);
  TFDConnection::TxScope tx(*FConnection, false, FTransaction);
  stmt.Execute(tx.Handle(), params);
  const int count = stmt.RowsAffected();
  // As for updates, exactly one row must match, and this is checked before the commit.
  if (count != 1) {
    DatabaseError(QStringLiteral("The row to delete was not found in table %1 (%2 rows matched its "
                                 "key); nothing was deleted")
                      .arg(table)
                      .arg(count));
  }
  tx.Commit();
}

// ---------------------------------------------------------------- query

TFDQuery::TFDQuery(rtl::TComponent* owner) : TFDRdbmsDataSet(owner) {
  SQL.OnChange = [this](rtl::TObject*) { SqlChanged(); };
}

// Runs on each change of the SQL text and rebuilds what the other methods read: `FParsedSql`,
// `FParamRefs` and `FParams`. For "ID = :ID or PARENT = :ID" the parsed text is "ID = ? or PARENT
// = ?", the references are ID, ID, and there is one parameter.
void TFDQuery::SqlChanged() {
  Close();
  TFDRdbmsDataSet::Unprepare();
  // Named parameters become "?" marks; strings, quoted names and comments
  // are left alone.
  const QString text = SQL.Text();
  QString out;
  std::vector<rtl::String> refs;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < text.size()) {
        if (text[j] == c) {
          // A doubled quote is part of the literal and does not end it, so 'it''s :x' is copied
          // whole and gives no parameter.
          if (j + 1 < text.size() && text[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out += text.mid(i, j - i + 1);
      i = j;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < text.size() && text[i + 1] == QLatin1Char('-')) {
      int j = text.indexOf(QLatin1Char('\n'), i);
      if (j < 0) {
        j = text.size();
      }
      out += text.mid(i, j - i);
      // Stops just before the line break, which the next round copies; without it the following
      // line would become part of the comment.
      i = j - 1;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('*')) {
      int j = text.indexOf(QLatin1String("*/"), i + 2);
      j = j < 0 ? text.size() : j + 2;
      out += text.mid(i, j - i);
      i = j - 1;
      continue;
    }
    // A colon starts a parameter only before a letter or underscore; in any other place it is
    // copied as it is.
    if (c == QLatin1Char(':') && i + 1 < text.size() &&
        (text[i + 1].isLetter() || text[i + 1] == QLatin1Char('_'))) {
      int j = i + 1;
      while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_') ||
                                 text[j] == QLatin1Char('$'))) {
        ++j;
      }
      refs.push_back(text.mid(i + 1, j - i - 1));
      out += QLatin1Char('?');
      i = j - 1;
      continue;
    }
    out += c;
  }
  FParsedSql = out;
  FParamRefs = refs;
  // Parameters keep their values when the new text names them again.
  TFDParams fresh;
  for (const rtl::String& name : refs) {
    // A repeated name shares one parameter, found without regard to case; the first spelling is
    // kept.
    if (fresh.FindParam(name)) {
      continue;
    }
    TFDParam* p = fresh.Add(name);
    if (TFDParam* old = FParams.FindParam(name)) {
      p->DataType = old->DataType;
      p->SetValue(old->Value());
    }
  }
  // Replaces the parameter objects, so pointers obtained from the old list must be fetched again
  // after a text change.
  FParams = std::move(fresh);
}

// Gives one value per mark in text order, so a name used twice supplies its value twice.
std::vector<DbValue> TFDQuery::ParamValues() const {
  std::vector<DbValue> values;
  for (const rtl::String& name : FParamRefs) {
    values.push_back(FParams.ParamByName(name)->Value());
  }
  return values;
}

void TFDQuery::Prepare() {
  if (FParsedSql.trimmed().isEmpty()) {
    DatabaseError(QStringLiteral("%1: the statement text is empty").arg(Who()));
  }
  Prepared(FParsedSql);
}

rtl::String TFDQuery::SelectSql() {
  if (FParsedSql.trimmed().isEmpty()) {
    DatabaseError(QStringLiteral("%1: the statement text is empty").arg(Who()));
  }
  return FParsedSql;
}

void TFDQuery::ExecSQL() {
  TWaitCursorScope busy;
  if (FParsedSql.trimmed().isEmpty()) {
    DatabaseError(QStringLiteral("%1: the statement text is empty").arg(Who()));
  }
  FbStatement& stmt = Prepared(FParsedSql);
  TFDConnection::TxScope tx(*Connection(), false, Transaction());
  std::vector<DbValue> out;
  stmt.Execute(tx.Handle(), ParamValues(), &out);
  // Read before the cursor is closed. The statement stays cached after this call, so a cursor
  // opened by it must not be left behind.
  FRowsAffected = stmt.RowsAffected();
  stmt.CloseCursor();
  tx.Commit();
}

// ---------------------------------------------------------------- table

void TFDTable::SetTableName(const rtl::String& name) {
  if (name == FTableName) {
    return;
  }
  Close();
  Unprepare();
  FTableName = name;
}

// Builds a select of the whole table, ordered by the named index or else by the primary key; a
// table with no primary key gets no order. A descending index on NAME, CITY ends in: order by
// "NAME" desc, "CITY" desc.
rtl::String TFDTable::SelectSql() {
  if (FTableName.isEmpty()) {
    DatabaseError(QStringLiteral("%1: no table name is set").arg(Who()));
  }
  CheckConnection();
  if (!Connection()->Connected()) {
    Connection()->Open();
  }
  QStringList order;
  bool descending = false;
  if (IndexName.isEmpty()) {
    order = Connection()->PrimaryKeyFields(FTableName.toUpper());
  } else {
    // A descending index orders every one of its fields descending.
    FbStatement idx(*Connection(),
                    QStringLiteral("select trim(s.RDB$FIELD_NAME), coalesce(i.RDB$INDEX_TYPE, 0) "
                                   "from RDB$INDEX_SEGMENTS s join RDB$INDICES i "
                                   "on i.RDB$INDEX_NAME = s.RDB$INDEX_NAME "
                                   "where s.RDB$INDEX_NAME = ? order by s.RDB$FIELD_POSITION"));
    TFDConnection::TxScope tx(*Connection(), true, Transaction());
    // Upper-cased because Firebird stores names written without quotes in upper case. The table
    // name is treated the same way below.
    idx.Execute(tx.Handle(), {DbValue::FromString(IndexName.toUpper())});
    std::vector<DbValue> row;
    while (idx.Fetch(row)) {
      order << row[0].ToString();
      descending = row[1].ToInt64() == 1;
    }
    tx.Commit();
    // An index that exists has at least one segment here, so an empty list is reported instead of
    // returning the rows unordered.
    if (order.isEmpty()) {
      DatabaseError(QStringLiteral("Index %1 of table %2 not found").arg(IndexName, FTableName));
    }
  }
  QString sql = QStringLiteral("select * from ") + Quote(FTableName.toUpper());
  if (!order.isEmpty()) {
    QStringList quoted;
    for (const QString& f : order) {
      quoted << Quote(f) + (descending ? QStringLiteral(" desc") : QString());
    }
    sql += QStringLiteral(" order by ") + quoted.join(QStringLiteral(", "));
  }
  return sql;
}

// ---------------------------------------------------------------- stored procedure

void TFDStoredProc::SetStoredProcName(const rtl::String& name) {
  if (name == FName) {
    return;
  }
  Close();
  Unprepare();
  FName = name;
}

// Fills an empty parameter list from the system tables, prepares the call and gives untyped
// parameters their types. A list the program has already filled keeps its entries.
void TFDStoredProc::Prepare() {
  if (FName.isEmpty()) {
    DatabaseError(QStringLiteral("%1: no stored procedure name is set").arg(Who()));
  }
  CheckConnection();
  if (!Connection()->Connected()) {
    Connection()->Open();
  }
  // Ordering by type puts the inputs (type 0) before the outputs, each group by number, which is
  // the order the call's marks and results follow.
  if (FParams.Count() == 0) {
    FbStatement meta(
        *Connection(),
        QStringLiteral(
            "select trim(RDB$PARAMETER_NAME), RDB$PARAMETER_TYPE from RDB$PROCEDURE_PARAMETERS "
            "where RDB$PROCEDURE_NAME = ? order by RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER"));
    TFDConnection::TxScope tx(*Connection(), true, Transaction());
    meta.Execute(tx.Handle(), {DbValue::FromString(FName.toUpper())});
    std::vector<DbValue> row;
    bool any = false;
    while (meta.Fetch(row)) {
      any = true;
      FParams.Add(row[0].ToString(), ftUnknown, row[1].ToInt64() == 0 ? ptInput : ptOutput);
    }
    tx.Commit();
    // No rows can mean either a procedure without parameters or a wrong name; the count tells them
    // apart.
    if (!any) {
      // A procedure without parameters is still a procedure; make sure it exists.
      const DbValue n = Connection()->ExecSQLScalar(
          QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = ?"),
          {DbValue::FromString(FName.toUpper())});
      if (n.ToInt64() == 0) {
        DatabaseError(QStringLiteral("Stored procedure %1 not found").arg(FName));
      }
    }
  }
  FbStatement& stmt = Prepared(CallSql());
  // Declared types follow the procedure's own where none were given.
  int in = 0, out = 0;
  // Matches parameters to the statement's columns by position, counting inputs and outputs
  // separately. A type set by the program is kept, but its place is still counted.
  for (const auto& p : FParams) {
    if (IsInput(p->ParamType) && in < static_cast<int>(stmt.Inputs().size())) {
      if (p->DataType == ftUnknown) {
        p->DataType = ParamTypeFromColumn(stmt.Inputs()[in]);
      }
      ++in;
    } else if (IsOutput(p->ParamType) && out < static_cast<int>(stmt.Outputs().size())) {
      if (p->DataType == ftUnknown) {
        p->DataType = ParamTypeFromColumn(stmt.Outputs()[out]);
      }
      ++out;
    }
  }
}

rtl::String TFDStoredProc::CallSql() const {
  return QStringLiteral("execute procedure ") + Quote(FName.toUpper()) +
         ProcedureInputMarks(FParams);
}

std::vector<DbValue> TFDStoredProc::Inputs() const {
  std::vector<DbValue> values;
  for (const auto& p : FParams) {
    if (IsInput(p->ParamType)) {
      values.push_back(p->Value());
    }
  }
  return values;
}

void TFDStoredProc::ExecProc() {
  TWaitCursorScope busy;
  if (FName.isEmpty()) {
    DatabaseError(QStringLiteral("%1: no stored procedure name is set").arg(Who()));
  }
  CheckConnection();
  if (!Connection()->Connected()) {
    Connection()->Open();
  }
  if (FParams.Count() == 0) {
    Prepare();
  }
  FbStatement& stmt = Prepared(CallSql());
  std::vector<DbValue> out;
  {
    TFDConnection::TxScope tx(*Connection(), false, Transaction());
    stmt.Execute(tx.Handle(), Inputs(), &out);
    tx.Commit();
  }
  std::size_t k = 0;
  for (const auto& p : FParams) {
    if (!IsOutput(p->ParamType)) {
      continue;
    }
    // Results go to the output parameters in list order; a parameter beyond the returned values
    // gets an empty `DbValue`, so no value from an earlier call remains.
    p->SetValue(k < out.size() ? out[k] : DbValue());
    ++k;
  }
}

// The form for procedures that return rows. Parameters are loaded first because the marks are
// built from them.
rtl::String TFDStoredProc::SelectSql() {
  if (FParams.Count() == 0) {
    Prepare();
  }
  return QStringLiteral("select * from ") + Quote(FName.toUpper()) + ProcedureInputMarks(FParams);
}

// ---------------------------------------------------------------- scripts

QStringList SplitScript(const rtl::String& script, std::vector<int>* lines) {
  QStringList statements;
  QString term = QStringLiteral(";");
  QString cur;
  int line = 1, startLine = 1;
  bool empty = true;
  const QString& s = script;
  auto flush = [&] {
    const QString t = cur.trimmed();
    if (!t.isEmpty()) {
      // SET TERM is obeyed here and not returned. After "SET TERM ^ ;" the terminator is ^, so
      // semicolons inside a procedure body no longer split it; "SET TERM ; ^" restores the
      // semicolon.
      static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
      const auto m = setTerm.match(t);
      if (m.hasMatch()) {
        term = m.captured(1);
      } else {
        statements << t;
        if (lines) {
          lines->push_back(startLine);
        }
      }
    }
    cur.clear();
    empty = true;
  };
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    // Literals are copied whole before the terminator is looked for, so a semicolon or comment
    // mark inside quotes has no effect.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < s.size() && !(s[j] == c && !(j + 1 < s.size() && s[j + 1] == c))) {
        if (s[j] == c) {
          ++j;
        }
        ++j;
      }
      const QString piece = s.mid(i, j - i + 1);
      line += piece.count(QLatin1Char('\n'));
      if (empty) {
        startLine = line;
      }
      cur += piece;
      empty = false;
      i = j;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
      int j = s.indexOf(QLatin1Char('\n'), i);
      if (j < 0) {
        j = s.size();
      }
      // Leaves the line break for the next round, where it is counted and still separates the
      // words around it.
      i = j - 1;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
      int j = s.indexOf(QLatin1String("*/"), i + 2);
      j = j < 0 ? s.size() : j + 2;
      // The comment is dropped, but its line breaks must be counted or later line numbers would be
      // too low.
      line += s.mid(i, j - i).count(QLatin1Char('\n'));
      i = j - 1;
      continue;
    }
    // A terminator may be longer than one character, so all of it is skipped; the loop's own
    // increment accounts for the last one.
    if (s.mid(i, term.size()) == term) {
      flush();
      i += term.size() - 1;
      continue;
    }
    if (c == QLatin1Char('\n')) {
      ++line;
    }
    // The statement starts at its first character that is not white space, so blank lines before
    // it do not count.
    if (empty && !c.isSpace()) {
      startLine = line;
      empty = false;
    }
    cur += c;
  }
  // The last statement needs no terminator.
  flush();
  return statements;
}

// Runs the statements in order and stops at the first error; those before it have already been
// executed.
void ExecuteScript(TFDConnection& connection, const rtl::String& script) {
  std::vector<int> lines;
  const QStringList statements = SplitScript(script, &lines);
  // Directives meant for a script tool, and COMMIT, are passed over rather than sent to the
  // server. The pattern covers the whole statement, so longer ones that merely begin this way are
  // still run.
  static const QRegularExpression skip(
      QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+SQL\\s+DIALECT\\s+\\d+|SET\\s+NAMES\\s+\\S+|"
                     "SET\\s+AUTODDL\\s+\\S+)$"),
      QRegularExpression::CaseInsensitiveOption);
  for (int i = 0; i < statements.size(); ++i) {
    if (skip.match(statements[i]).hasMatch()) {
      continue;
    }
    try {
      connection.ExecSQL(statements[i]);
    } catch (EFDDBEngineException& e) {
      // Rethrown with the same codes, so callers can still tell errors apart, and with the line
      // where the statement starts in the script.
      throw EFDDBEngineException(
          e.Message() + QStringLiteral("\nIn the statement at line %1").arg(lines[i]),
          e.ErrorCode(), e.SqlCode());
    }
  }
}

}  // namespace db
