/*
 * Reads a table's indexes from the Firebird system tables through a query of its own on the
 * table's connection, and switches an open table to one of them by setting its index name and
 * refreshing.
 */
#include "controls/uxtableindexes.h"

namespace controls {

std::vector<TTableIndex> TableIndexes(db::TFDTable* table) {
  std::vector<TTableIndex> result;
  if (!table || !table->Connection()) return result;
  db::TFDQuery q;
  q.SetConnection(table->Connection());
  q.SetSQLText(QStringLiteral(
      "select trim(i.RDB$INDEX_NAME) as NAME, coalesce(i.RDB$INDEX_TYPE, 0) as KIND, "
      "trim(s.RDB$FIELD_NAME) as FIELD from RDB$INDICES i join RDB$INDEX_SEGMENTS s "
      "on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME where i.RDB$RELATION_NAME = :T "
      "order by i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION"));
  q.ParamByName(QStringLiteral("T"))->SetAsString(table->TableName().toUpper());
  q.Open();
  while (!q.Eof()) {
    const String name = q.FieldByName(QStringLiteral("NAME"))->AsString();
    const String field = q.FieldByName(QStringLiteral("FIELD"))->AsString();
    // Rows come ordered by index name and then position, so a new name starts a new entry: rows
    // A/X, A/Y, B/X give A "X;Y" and B "X".
    if (result.empty() || result.back().Name != name) {
      result.push_back({name, field, q.FieldByName(QStringLiteral("KIND"))->AsInteger() == 1});
    } else {
      result.back().Fields += QLatin1Char(';') + field;
    }
    q.Next();
  }
  return result;
}

void ApplyTableIndex(db::TFDTable* table, const String& indexName) {
  if (table->IndexName.compare(indexName, Qt::CaseInsensitive) == 0) return;
  const String old = table->IndexName;
  table->IndexName = indexName;
  if (!table->Active()) return;
  try {
    table->Refresh();
  } catch (...) {
    // The table must not keep the name of an index it could not be read by.
    table->IndexName = old;
    throw;
  }
}

}  // namespace controls
