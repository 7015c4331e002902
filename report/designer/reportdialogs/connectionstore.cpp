/*
 * Reads and writes named connection strings as registry values, under the same key and section for
 * the machine and for the user. Each call builds its own store object, so nothing is cached
 * between a read and a later write.
 */
#include "report/designer/reportdialogs/connectionstore.h"

#include "platform/registry/registry.h"
#include "platform/rtl/stringlist.h"
#include "report/model/reportinifile.h"

namespace rpt {

namespace {

const char* const kCompanyKey = "\\Software\\Dezo Radorud";
const char* const kConnections = "Connections";

TrptRegistryIniFile Store(bool system) {
  return TrptRegistryIniFile(QString::fromLatin1(kCompanyKey),
                             system ? reg::HKEY_LOCAL_MACHINE : reg::HKEY_CURRENT_USER);
}

}  // namespace

std::vector<TrptConnection> rptReadConnections(bool system) {
  std::vector<TrptConnection> out;
  TrptRegistryIniFile store = Store(system);
  const String section = QString::fromLatin1(kConnections);
  rtl::TStringList names;
  store.ReadSection(section, names);
  out.reserve(size_t(names.Count()));
  for (int i = 0; i < names.Count(); ++i)
    out.push_back({names.Get(i), store.ReadString(section, names.Get(i), String()), system});
  return out;
}

void rptWriteConnections(bool system, const std::vector<TrptConnection>& connections) {
  TrptRegistryIniFile store = Store(system);
  const String section = QString::fromLatin1(kConnections);
  rtl::TStringList old;
  store.ReadSection(section, old);
  for (const TrptConnection& c : connections)
    store.WriteString(section, c.Name, c.ConnectionString);
  // Names are compared without case, as the registry does. With "Sales" stored and "SALES" in the
  // list, an exact comparison would take the old name for a dropped one and delete the value just
  // written.
  for (int i = 0; i < old.Count(); ++i) {
    bool kept = false;
    for (const TrptConnection& c : connections)
      kept = kept || c.Name.compare(old.Get(i), Qt::CaseInsensitive) == 0;
    if (!kept) store.DeleteKey(section, old.Get(i));
  }
}

}  // namespace rpt
