// The named database connections kept in the registry under
// "\Software\Dezo Radorud\Connections": the system's (for the whole
// machine) and the user's, one text value per connection.
#pragma once

#include <QStringList>
#include <utility>
#include <vector>

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

struct TrptConnection {
  String Name;
  String ConnectionString;
  bool System = false;
};

// The connections of one store (the system's or the user's), in the
// store's order; an empty list when the key is missing.
std::vector<TrptConnection> rptReadConnections(bool system);
// The store holds exactly `connections` afterwards: each is written, then
// the values no longer listed are removed, so a failure half way leaves
// every connection that was kept.
void rptWriteConnections(bool system, const std::vector<TrptConnection>& connections);

}  // namespace rpt
