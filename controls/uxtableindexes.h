// The indexes of a database table as the grids sort by them.
#pragma once

#include <vector>

#include "platform/db/query.h"

namespace controls {

using rtl::String;

struct TTableIndex {
  String Name;
  String Fields;  // ";" between the field names, in index order
  bool Descending = false;
};

// The table's indexes, read from the database's system tables.
std::vector<TTableIndex> TableIndexes(db::TFDTable* table);
// Orders an open table by the named index (reads its rows again).
void ApplyTableIndex(db::TFDTable* table, const String& indexName);

}  // namespace controls
