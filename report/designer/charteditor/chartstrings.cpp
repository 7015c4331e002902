/*
 * Adds the built-in English texts of the chart editors to the shared resource table, unless the
 * table has them already. The texts are an XML string table embedded in the function, keyed by
 * number or by a short name.
 */
#include "report/designer/charteditor/chartstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

void rptAddChartEditorStrings() {
  // The keys starting with "chs" end in a series class name, and rptGalleryName builds them that
  // way: TPieSeries gives chsTPieSeries, which yields "Pie". A new series kind needs a matching
  // entry here to get its text from the table.
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="4100" Text="Chart Editor"/>
<StrRes Name="4101" Text="Add Series"/>
<StrRes Name="4102" Text="Delete Series"/>
<StrRes Name="4103" Text="Edit Chart"/>
<StrRes Name="4104" Text="Band source"/>
<StrRes Name="4105" Text="Fixed data"/>
<StrRes Name="4106" Text="DataSet"/>
<StrRes Name="4107" Text="Data Source"/>
<StrRes Name="4108" Text="Values"/>
<StrRes Name="4109" Text="Select the chart series or add a new one."/>
<StrRes Name="4110" Text="Move Series Up"/>
<StrRes Name="4111" Text="Move Series Down"/>
<StrRes Name="4112" Text="Chart"/>
<StrRes Name="4114" Text="Other options"/>
<StrRes Name="4115" Text="TopN values"/>
<StrRes Name="4116" Text="TopN caption"/>
<StrRes Name="4117" Text="Sort order"/>
<StrRes Name="4118" Text="None"/>
<StrRes Name="4119" Text="Ascending"/>
<StrRes Name="4120" Text="Descending"/>
<StrRes Name="4121" Text="Text"/>
<StrRes Name="4122" Text="Numeric"/>
<StrRes Name="4123" Text="Date"/>
<StrRes Name="4126" Text="X Axis"/>
<StrRes Name="ch3D" Text="3D View"/>
<StrRes Name="chAxis" Text="Show Axis"/>
<StrRes Name="chsTLineSeries" Text="Line"/>
<StrRes Name="chsTAreaSeries" Text="Area"/>
<StrRes Name="chsTPointSeries" Text="Point"/>
<StrRes Name="chsTBarSeries" Text="Bar"/>
<StrRes Name="chsTHorizBarSeries" Text="Horiz. Bar"/>
<StrRes Name="chsTPieSeries" Text="Pie"/>
<StrRes Name="chsTGanttSeries" Text="Gantt"/>
<StrRes Name="chsTFastLineSeries" Text="Fast Line"/>
<StrRes Name="chsTArrowSeries" Text="Arrow"/>
<StrRes Name="chsTBubbleSeries" Text="Bubble"/>
<StrRes Name="chsTChartShape" Text="Shape"/>
</Resources>
)xml");
  TrptResources* resources = rptGetResources();
  // A lookup that finds nothing gives back the key itself, so the answer "4100" means the texts
  // are not there yet. Once they are added the answer is "Chart Editor" and later calls stop here.
  // This one key stands for the whole table: if it is present, for instance from a translation,
  // none of the texts above are added.
  if (resources->Get(QStringLiteral("4100")) != QLatin1String("4100")) return;
  resources->AddXML(table);
}

}  // namespace rpt
