/*
 * Holds the English texts as an XML string table and hands them to the shared resource table. A
 * lookup through rptFormatStr first makes sure the texts are added and then asks the shared table,
 * not the XML here, so a language table loaded later takes effect. Because that call repeats on
 * each lookup, adding has to be harmless when done again, which is why AddXMLOnce is used. Callers
 * therefore need no set-up step of their own.
 */
#include "report/designer/controls/formatstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

// The array is built on the first call and kept until the program ends, so the returned reference
// stays valid and later calls build nothing.
const QByteArray& Table() {
  // The XML declaration has to be the very first characters of the document, so the literal begins
  // directly behind the opening parenthesis; a line break there would make the XML malformed.
  // Quotes need no escaping inside the raw literal, which ends only at the closing parenthesis
  // followed by xml and a quote. Names that look like numbers are still text keys: "5211" stands
  // for "Style:".
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="dsColorOth" Text="Other..."/>
<StrRes Name="dsNoStyle" Text="No style"/>
<StrRes Name="dsCm" Text="Centimeters"/>
<StrRes Name="dsInch" Text="Inches"/>
<StrRes Name="dsPix" Text="Pixels"/>
<StrRes Name="dsChars" Text="Characters"/>
<StrRes Name="dsSample" Text="Sample"/>
<StrRes Name="zmPageWidth" Text="Page width"/>
<StrRes Name="zmWholePage" Text="Whole page"/>
<StrRes Name="1" Text="OK"/>
<StrRes Name="2" Text="Cancel"/>
<StrRes Name="4600" Text="Highlight Editor"/>
<StrRes Name="4601" Text="Conditions"/>
<StrRes Name="4602" Text="Add"/>
<StrRes Name="4603" Text="Delete"/>
<StrRes Name="4604" Text="Edit"/>
<StrRes Name="4605" Text="Style"/>
<StrRes Name="4606" Text="Frame"/>
<StrRes Name="4607" Text="Fill"/>
<StrRes Name="4608" Text="Font"/>
<StrRes Name="4609" Text="Visible"/>
<StrRes Name="4610" Text="Up"/>
<StrRes Name="4611" Text="Down"/>
<StrRes Name="5200" Text="Frame Editor"/>
<StrRes Name="5201" Text="Frame"/>
<StrRes Name="5202" Text="Line"/>
<StrRes Name="5203" Text="Shadow"/>
<StrRes Name="5211" Text="Style:"/>
<StrRes Name="5214" Text="Color:"/>
<StrRes Name="5215" Text="Width:"/>
<StrRes Name="frTop" Text="T"/>
<StrRes Name="frBottom" Text="B"/>
<StrRes Name="frLeft" Text="L"/>
<StrRes Name="frRight" Text="R"/>
<StrRes Name="frAll" Text="All"/>
<StrRes Name="frNone" Text="None"/>
<StrRes Name="2338" Text="Top Line"/>
<StrRes Name="2339" Text="Bottom Line"/>
<StrRes Name="2340" Text="Left Line"/>
<StrRes Name="2341" Text="Right Line"/>
<StrRes Name="2342" Text="All Frame Lines"/>
<StrRes Name="2343" Text="No Frame"/>
<StrRes Name="clBlack" Text="Black"/>
<StrRes Name="clMaroon" Text="Maroon"/>
<StrRes Name="clGreen" Text="Green"/>
<StrRes Name="clOlive" Text="Olive"/>
<StrRes Name="clNavy" Text="Navy"/>
<StrRes Name="clPurple" Text="Purple"/>
<StrRes Name="clTeal" Text="Teal"/>
<StrRes Name="clGray" Text="Gray"/>
<StrRes Name="clSilver" Text="Silver"/>
<StrRes Name="clRed" Text="Red"/>
<StrRes Name="clLime" Text="Lime"/>
<StrRes Name="clYellow" Text="Yellow"/>
<StrRes Name="clBlue" Text="Blue"/>
<StrRes Name="clFuchsia" Text="Fuchsia"/>
<StrRes Name="clAqua" Text="Aqua"/>
<StrRes Name="clWhite" Text="White"/>
<StrRes Name="clMoneyGreen" Text="MoneyGreen"/>
<StrRes Name="clSkyBlue" Text="SkyBlue"/>
<StrRes Name="clCream" Text="Cream"/>
<StrRes Name="clMedGray" Text="MedGray"/>
<StrRes Name="clNone" Text="None"/>
<StrRes Name="clDefault" Text="Default"/>
<StrRes Name="5216" Text="Choose the line style, then choose the line to apply the style."/>
<StrRes Name="6100" Text="Fill Editor"/>
<StrRes Name="6101" Text="Brush"/>
<StrRes Name="6102" Text="Gradient"/>
<StrRes Name="6103" Text="Glass"/>
<StrRes Name="6104" Text="Brush style:"/>
<StrRes Name="6105" Text="Background color:"/>
<StrRes Name="6106" Text="Foreground color:"/>
<StrRes Name="6107" Text="Gradient style:"/>
<StrRes Name="6108" Text="Start color:"/>
<StrRes Name="6109" Text="End color:"/>
<StrRes Name="6110" Text="Orientation:"/>
<StrRes Name="6111" Text="Color:"/>
<StrRes Name="6112" Text="Blend:"/>
<StrRes Name="6113" Text="Show hatch"/>
<StrRes Name="bsSolid" Text="Solid"/>
<StrRes Name="bsClear" Text="Clear"/>
<StrRes Name="bsHorizontal" Text="Horizontal"/>
<StrRes Name="bsVertical" Text="Vertical"/>
<StrRes Name="bsFDiagonal" Text="Forward Diagonal"/>
<StrRes Name="bsBDiagonal" Text="Backward Diagonal"/>
<StrRes Name="bsCross" Text="Cross"/>
<StrRes Name="bsDiagCross" Text="Diagonal cross"/>
<StrRes Name="gsHorizontal" Text="Horizontal"/>
<StrRes Name="gsVertical" Text="Vertical"/>
<StrRes Name="gsElliptic" Text="Elliptic"/>
<StrRes Name="gsRectangle" Text="Rectangle"/>
<StrRes Name="gsVertCenter" Text="Vertical Center"/>
<StrRes Name="gsHorizCenter" Text="Horizontal Center"/>
<StrRes Name="foVertical" Text="Vertical"/>
<StrRes Name="foHorizontal" Text="Horizontal"/>
<StrRes Name="foVerticalMirror" Text="Vertical Mirror"/>
<StrRes Name="foHorizontalMirror" Text="Horizontal Mirror"/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddFormatStrings() {
  TrptResources* table = rptGetResources();
  // The key passed along is the name of the first entry in the XML, so renaming that entry means
  // changing it here as well.
  table->AddXMLOnce(QStringLiteral("dsColorOth"), Table());
}

// For example, "zmWholePage" gives "Whole page" until a language table replaces it. Different
// names may share a text, as "4606" and "5201" do with "Frame", and can still be translated apart.
rtl::String rptFormatStr(const char* name) {
  rptAddFormatStrings();
  return rptGetResources()->Get(QString::fromLatin1(name));
}

}  // namespace rpt
