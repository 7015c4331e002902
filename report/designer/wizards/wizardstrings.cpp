/*
 * Keeps the wizard texts as one XML table and merges it into the library's string resources on
 * demand. Callers run rptAddWizardStrings before they look up a text, and one probe string decides
 * whether the table still has to be added.
 */
#include "report/designer/wizards/wizardstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

const QByteArray& Table() {
  // The names are the lookup keys, so the descriptions in the wizard classes depend on "wzStd" and
  // its kin staying as they are. Angle brackets in the button texts must be written as entities to
  // keep the XML well formed.
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="wzStd" Text="Standard Report Wizard"/>
<StrRes Name="wzStdEmpty" Text="Standard Report"/>
<StrRes Name="wzDMP" Text="Dot-Matrix Report Wizard"/>
<StrRes Name="wzDMPEmpty" Text="Dot-Matrix Report"/>
<StrRes Name="5600" Text="Report Wizard"/>
<StrRes Name="5601" Text="Data"/>
<StrRes Name="5602" Text="Fields"/>
<StrRes Name="5603" Text="Groups"/>
<StrRes Name="5604" Text="Layout"/>
<StrRes Name="5605" Text="Style"/>
<StrRes Name="5606" Text="Step 1. Select the dataset."/>
<StrRes Name="5607" Text="Step 2. Select the fields to display."/>
<StrRes Name="5608" Text="Step 3. Create groups (optional)."/>
<StrRes Name="5609" Text="Step 4. Define the page orientation and data layout."/>
<StrRes Name="5610" Text="Step 5. Choose the report style."/>
<StrRes Name="5611" Text="Add &gt;"/>
<StrRes Name="5612" Text="Add all &gt;&gt;"/>
<StrRes Name="5613" Text="&lt; Remove"/>
<StrRes Name="5614" Text="&lt;&lt; Remove all"/>
<StrRes Name="5615" Text="Add &gt;"/>
<StrRes Name="5616" Text="&lt; Remove"/>
<StrRes Name="5617" Text="Selected fields:"/>
<StrRes Name="5618" Text="Available fields:"/>
<StrRes Name="5619" Text="Groups:"/>
<StrRes Name="5620" Text="Orientation"/>
<StrRes Name="5621" Text="Layout"/>
<StrRes Name="5622" Text="Portrait"/>
<StrRes Name="5623" Text="Landscape"/>
<StrRes Name="5624" Text="Tabular"/>
<StrRes Name="5625" Text="Columnar"/>
<StrRes Name="5626" Text="Fit fields to page width"/>
<StrRes Name="5627" Text="&lt;&lt; Back"/>
<StrRes Name="5628" Text="Next &gt;&gt;"/>
<StrRes Name="5629" Text="Finish"/>
<StrRes Name="5630" Text="New table..."/>
<StrRes Name="5631" Text="New query..."/>
<StrRes Name="wzStyleStandard" Text="Standard"/>
<StrRes Name="wzStyleSoftGray" Text="Soft gray"/>
<StrRes Name="wzStyleCorporate" Text="Corporate"/>
<StrRes Name="5300" Text="New Item"/>
<StrRes Name="5301" Text="Items"/>
<StrRes Name="5302" Text="Templates"/>
<StrRes Name="5303" Text="Inherit the report"/>
<StrRes Name="1" Text="OK"/>
<StrRes Name="2" Text="Cancel"/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddWizardStrings() {
  TrptResources* table = rptGetResources();
  // Relies on Get answering an unknown name with the name itself. String 5600 stands for the whole
  // table: once it has any other text, nothing is added, which also spares later calls the
  // parsing. Its text must therefore never be "5600".
  if (table->Get(QStringLiteral("5600")) != QLatin1String("5600")) return;
  table->AddXML(Table());
}

}  // namespace rpt
