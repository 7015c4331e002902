// The texts of the data and report trees, added to the library's string
// table once.
#include <QByteArray>

#include "report/designer/trees/datatree.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The table is a local static, built at the first call, so callers may keep the reference. The raw
// string is still XML: quotation marks inside a Text attribute have to be written as &quot; or the
// attribute would end early.
const QByteArray& Table() {
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="2100" Text="Data Tree"/>
<StrRes Name="2101" Text="Data"/>
<StrRes Name="2102" Text="Variables"/>
<StrRes Name="2103" Text="Functions"/>
<StrRes Name="2104" Text="Create field"/>
<StrRes Name="2105" Text="Create caption"/>
<StrRes Name="2106" Text="Classes"/>
<StrRes Name="6004" Text="Sort by Name"/>
<StrRes Name="2200" Text="Report Tree"/>
<StrRes Name="dtData" Text="Data"/>
<StrRes Name="dtVar" Text="Variables"/>
<StrRes Name="dtSysVar" Text="System variables"/>
<StrRes Name="dtFunc" Text="Functions"/>
<StrRes Name="dtNoData" Text="No data available."/>
<StrRes Name="dtNoData1" Text="Go to the &quot;Report|Data...&quot; menu to add existing datasets to your report, or switch to the &quot;Data&quot; tab and create new datasets."/>
<StrRes Name="dtDSNotInReport" Text="The dataset of this field is not in the report."/>
</Resources>
)xml");
  return table;
}

}  // namespace

// Hands the table over together with the name of one of its own entries, dtData. A window must
// call this before it fetches any of these texts, as the report tree does ahead of its caption.
void rptAddTreeStrings() {
  TrptResources* table = rptGetResources();
  table->AddXMLOnce(QStringLiteral("dtData"), Table());
}

}  // namespace rpt
