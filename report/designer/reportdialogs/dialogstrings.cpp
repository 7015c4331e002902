/*
 * Holds the texts of the report-wide dialogs as one XML document and merges them into the shared
 * string table on first need. Dialog constructors call the function before their first text
 * lookup; later calls find the texts present and return.
 */
#include "report/designer/reportdialogs/dialogstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

const QByteArray& Table() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The XML declaration must be the very first characters, so nothing may come between the
  // opening parenthesis and it. Quotes inside a text are written as entities because the texts are
  // attribute values. Callers replace "%s" in 5816 and 5817 with a connection's name, so a
  // reworded text must keep it.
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
<StrRes Name="5100" Text="Style Editor"/>
<StrRes Name="5101" Text="Color..."/>
<StrRes Name="5102" Text="Font..."/>
<StrRes Name="5103" Text="Frame..."/>
<StrRes Name="5104" Text="Add"/>
<StrRes Name="5105" Text="Delete"/>
<StrRes Name="5106" Text="Edit"/>
<StrRes Name="5107" Text="Load"/>
<StrRes Name="5108" Text="Save"/>
<StrRes Name="2480" Text="Default charset"/>
<StrRes Name="dsStyleFile" Text="Style"/>
<StrRes Name="dsStyleSample" Text="Style sample"/>
<StrRes Name="2800" Text="Select Report Datasets"/>
<StrRes Name="5800" Text="Connections"/>
<StrRes Name="5801" Text="New"/>
<StrRes Name="5802" Text="Delete"/>
<StrRes Name="5803" Text="Type"/>
<StrRes Name="5804" Text="Database"/>
<StrRes Name="5805" Text="Connection"/>
<StrRes Name="5806" Text="Connection name"/>
<StrRes Name="5807" Text="Connection string"/>
<StrRes Name="5808" Text="Connection type"/>
<StrRes Name="5809" Text="System connection"/>
<StrRes Name="5810" Text="User connection"/>
<StrRes Name="5811" Text="Used by the server-side tools of the report library"/>
<StrRes Name="5812" Text="Used by ordinary programs"/>
<StrRes Name="5813" Text="Type the connection's name"/>
<StrRes Name="5814" Text="A connection's name cannot hold &quot;=&quot; or a line break, nor begin with &quot;[&quot;, &quot;;&quot; or &quot;#&quot;"/>
<StrRes Name="5815" Text="A connection string is one line"/>
<StrRes Name="5816" Text="There is already a connection named %s"/>
<StrRes Name="5817" Text="Delete connection %s?"/>
<StrRes Name="5818" Text="System"/>
<StrRes Name="5819" Text="User"/>
<StrRes Name="cpName" Text="Name"/>
<StrRes Name="5400" Text="Tab Order"/>
<StrRes Name="5401" Text="Controls listed in tab order:"/>
<StrRes Name="5402" Text="Move Up"/>
<StrRes Name="5403" Text="Move Down"/>
<StrRes Name="2600" Text="About RuriDuveve"/>
<StrRes Name="2601" Text="Visit our webpage for more info:"/>
<StrRes Name="2602" Text="Sales:"/>
<StrRes Name="2603" Text="Support:"/>
<StrRes Name="2604" Text="Report library of the grain moisture program"/>
<StrRes Name="2605" Text="Version"/>
<StrRes Name="6610" Text="Editors configurator"/>
<StrRes Name="6611" Text="Editor"/>
<StrRes Name="6612" Text="Visibility"/>
<StrRes Name="6613" Text="Visibility..."/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddReportDialogStrings() {
  TrptResources* table = rptGetResources();
  // A lookup that answers with the name itself is taken to mean that the entry is missing. Before
  // the merge "2900" gives "2900" and the table is added; afterwards it gives "Edit Variables" and
  // the call ends here. This one entry stands for the whole table, so it must stay in it, with a
  // text other than its own name.
  if (table->Get(QStringLiteral("2900")) != QLatin1String("2900")) return;
  table->AddXML(Table());
}

}  // namespace rpt
