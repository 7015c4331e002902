#include "report/designer/reportdialogs/dialogstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

const QByteArray& Table() {
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="1" Text="OK"/>
<StrRes Name="2" Text="Cancel"/>
<StrRes Name="2900" Text="Edit Variables"/>
<StrRes Name="2901" Text="Category"/>
<StrRes Name="2902" Text="Variable"/>
<StrRes Name="2903" Text="Edit"/>
<StrRes Name="2904" Text="Delete"/>
<StrRes Name="2905" Text="List"/>
<StrRes Name="2906" Text="Load"/>
<StrRes Name="2907" Text="Save"/>
<StrRes Name="2908" Text="Expression:"/>
<StrRes Name="2909" Text="Dictionary (*.rd3)|*.rd3"/>
<StrRes Name="2910" Text="Dictionary (*.rd3)|*.rd3"/>
<StrRes Name="vaVar" Text="Variables"/>
<StrRes Name="vaNoVar" Text="(no variables defined)"/>
<StrRes Name="vaDupName" Text="Duplicate name"/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddReportDialogStrings() {
  TrptResources* table = rptGetResources();
  if (table->Get(QStringLiteral("2900")) != QLatin1String("2900")) return;
  table->AddXML(Table());
}

}  // namespace rpt
