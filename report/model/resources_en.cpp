// The built-in English texts of the report library (generated list; edit
// the entries in place).
#include "report/model/resources.h"

namespace rpt {

// The XML text is built into one array on the first call, and each later call hands back that same
// array, so a string table made again after rptFreeResources is filled from identical bytes.
// Nothing is parsed here: a mistake in an entry shows up only when AddXML reads the text. Names
// are the lookup keys and are matched without regard to case, so two entries that differ only in
// case would share one place, the later text winning. Renaming an entry makes Get return the bare
// name to callers that still ask for the old one, and language tables no longer replace its text.
const QByteArray& rptBuiltInEnglishTable() {
  // The declaration follows the opening parenthesis directly because XML allows it only at the
  // very start of a document. Version 1.1 keeps the table out of the old-format reading, and the
  // root name and numeric CodePage are what LoadFromStream requires. Escapes must survive two
  // decodings: "&amp;#34;%s&amp;#34;" becomes "&#34;%s&#34;" and then a quoted %s, while
  // "&quot;%1&quot;" is plain quotes after the first pass and stays so. Placeholders (%s, %d, %1)
  // and trailing blanks belong to the texts; in "Script error at %s: %s" the order of the two
  // matters. A leading "!" is stored but dropped by Get, so 207 reads "Other".
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8" standalone="no"?>
<Resources CodePage="1252">
<StrRes Name="1" Text="OK"/>
<StrRes Name="2" Text="Cancel"/>
<StrRes Name="3" Text="All"/>
<StrRes Name="4" Text="Current page"/>
<StrRes Name="5" Text="Pages:"/>
<StrRes Name="6" Text="Page breaks"/>
<StrRes Name="7" Text="Print range"/>
<StrRes Name="8" Text="Copies"/>
<StrRes Name="9" Text="Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12"/>
<StrRes Name="100" Text="Preview"/>
<StrRes Name="101" Text="Print"/>
<StrRes Name="102" Text="Print the report"/>
<StrRes Name="103" Text="Open"/>
<StrRes Name="104" Text="Open a prepared report"/>
<StrRes Name="105" Text="Save"/>
<StrRes Name="106" Text="Save the prepared report"/>
<StrRes Name="107" Text="Export"/>
<StrRes Name="108" Text="Export the report"/>
<StrRes Name="109" Text="Find"/>
<StrRes Name="110" Text="Find text"/>
<StrRes Name="111" Text="Find next"/>
<StrRes Name="112" Text="Find the next occurrence"/>
<StrRes Name="113" Text="Page width"/>
<StrRes Name="114" Text="Whole page"/>
<StrRes Name="115" Text="Two pages"/>
<StrRes Name="116" Text="Four pages"/>
<StrRes Name="117" Text="Eight pages"/>
<StrRes Name="118" Text="Zoom to 100%"/>
<StrRes Name="119" Text="Zoom"/>
<StrRes Name="120" Text="Page Settings"/>
<StrRes Name="121" Text="Change the page settings"/>
<StrRes Name="122" Text="Close"/>
<StrRes Name="123" Text="Close the preview"/>
<StrRes Name="124" Text="Zoom In"/>
<StrRes Name="125" Text="Make the page larger"/>
<StrRes Name="126" Text="Zoom Out"/>
<StrRes Name="127" Text="Make the page smaller"/>
<StrRes Name="128" Text="Outline"/>
<StrRes Name="129" Text="Report outline"/>
<StrRes Name="130" Text="Thumbnails"/>
<StrRes Name="131" Text="Page thumbnails"/>
<StrRes Name="132" Text="Edit"/>
<StrRes Name="133" Text="Edit Page"/>
<StrRes Name="clShowTemplate" Text="Show template"/>
<StrRes Name="134" Text="First"/>
<StrRes Name="135" Text="First Page"/>
<StrRes Name="136" Text="Prior"/>
<StrRes Name="137" Text="Prior Page"/>
<StrRes Name="138" Text="Next"/>
<StrRes Name="139" Text="Next Page"/>
<StrRes Name="140" Text="Last"/>
<StrRes Name="141" Text="Last Page"/>
<StrRes Name="142" Text="Page Number"/>
<StrRes Name="149" Text="Full Screen"/>
<StrRes Name="150" Text="Show the pages on the full screen"/>
<StrRes Name="151" Text="Export to PDF"/>
<StrRes Name="152" Text="Send by E-mail"/>
<StrRes Name="153" Text="E-mail"/>
<StrRes Name="154" Text="PDF"/>
<StrRes Name="zmPageWidth" Text="Page width"/>
<StrRes Name="zmWholePage" Text="Whole page"/>
<StrRes Name="200" Text="Print"/>
<StrRes Name="201" Text="Printer"/>
<StrRes Name="202" Text="Pages"/>
<StrRes Name="203" Text="Number of copies"/>
<StrRes Name="204" Text="Collate"/>
<StrRes Name="205" Text="Copies"/>
<StrRes Name="206" Text="Print"/>
<StrRes Name="207" Text="!Other"/>
<StrRes Name="208" Text="Where:"/>
<StrRes Name="209" Text="Properties..."/>
<StrRes Name="210" Text="Print to file"/>
<StrRes Name="211" Text="!Order"/>
<StrRes Name="212" Text="Name:"/>
<StrRes Name="213" Text="Print mode"/>
<StrRes Name="214" Text="Print on sheet"/>
<StrRes Name="216" Text="Duplex"/>
<StrRes Name="ppAll" Text="All pages"/>
<StrRes Name="ppOdd" Text="Odd pages"/>
<StrRes Name="ppEven" Text="Even pages"/>
<StrRes Name="pgDefault" Text="Default"/>
<StrRes Name="pmDefault" Text="Default"/>
<StrRes Name="pmSplit" Text="Split big pages"/>
<StrRes Name="pmJoin" Text="Join small pages"/>
<StrRes Name="pmScale" Text="Scale"/>
<StrRes Name="poDirect" Text="!Direct (1-9)"/>
<StrRes Name="poReverse" Text="!Reverse (9-1)"/>
<StrRes Name="300" Text="Find Text"/>
<StrRes Name="301" Text="Text to find:"/>
<StrRes Name="302" Text="Search options"/>
<StrRes Name="303" Text="Replace with"/>
<StrRes Name="304" Text="Search from beginning"/>
<StrRes Name="305" Text="Case sensitive"/>
<StrRes Name="400" Text="Page Settings"/>
<StrRes Name="401" Text="Width"/>
<StrRes Name="402" Text="Height"/>
<StrRes Name="403" Text="Size"/>
<StrRes Name="404" Text="Orientation"/>
<StrRes Name="405" Text="Left"/>
<StrRes Name="406" Text="Top"/>
<StrRes Name="407" Text="Right"/>
<StrRes Name="408" Text="Bottom"/>
<StrRes Name="409" Text="Margins"/>
<StrRes Name="410" Text="Portrait"/>
<StrRes Name="411" Text="Landscape"/>
<StrRes Name="412" Text="Other"/>
<StrRes Name="413" Text="Apply to the current page"/>
<StrRes Name="414" Text="Apply to all pages"/>
<StrRes Name="500" Text="Export"/>
<StrRes Name="501" Text="Export to"/>
<StrRes Name="502" Text="Open after export"/>
<StrRes Name="503" Text="Export all pages"/>
<StrRes Name="504" Text="Export the current page"/>
<StrRes Name="505" Text="Export the pages"/>
<StrRes Name="506" Text="Save to file"/>
<StrRes Name="507" Text="Print to file"/>
<StrRes Name="508" Text="Prepared report (*.fp3)|*.fp3"/>
<StrRes Name="509" Text="All files (*.*)|*.*"/>
<StrRes Name="510" Text="Printer file (*.prn)|*.prn"/>
<StrRes Name="5000" Text="Password"/>
<StrRes Name="5001" Text="Enter the password:"/>
<StrRes Name="6000" Text="Inherit error"/>
<StrRes Name="6001" Text="Base and inherited reports have duplicate objects. What should we do?"/>
<StrRes Name="6002" Text="Delete duplicates"/>
<StrRes Name="6003" Text="Rename duplicates"/>
<StrRes Name="mbConfirm" Text="Confirm"/>
<StrRes Name="mbError" Text="Error"/>
<StrRes Name="mbInfo" Text="Information"/>
<StrRes Name="obText" Text="Text object"/>
<StrRes Name="obSysText" Text="System text"/>
<StrRes Name="obLine" Text="Line object"/>
<StrRes Name="obPicture" Text="Picture object"/>
<StrRes Name="obShape" Text="Shape object"/>
<StrRes Name="obSubRep" Text="Subreport object"/>
<StrRes Name="xrCantFindClass" Text="Cannot find class"/>
<StrRes Name="obDMPText" Text="Dot-matrix Text object"/>
<StrRes Name="obDMPLine" Text="Dot-matrix Line object"/>
<StrRes Name="obDMPCmd" Text="Dot-matrix Command object"/>
<StrRes Name="prVirtual" Text="Virtual"/>
<StrRes Name="prDefault" Text="Default"/>
<StrRes Name="prCustom" Text="Custom"/>
<StrRes Name="prNotValid" Text="Printer selected is not valid"/>
<StrRes Name="prBadCopies" Text="&quot;%1&quot; is not a number of copies: enter a whole number from 1 up"/>
<StrRes Name="prBadPageRange" Text="&quot;%1&quot; is not a page range: enter page numbers and ranges separated by commas, such as 1,3,5-12"/>
<StrRes Name="prPageOutOfRange" Text="Page %1 is not in the report, which has %2 pages"/>
<StrRes Name="prOpenLink" Text="Open &quot;%1&quot;?"/>
<StrRes Name="prBadLink" Text="&quot;%1&quot; is not a web address or a document, and is not opened"/>
<StrRes Name="prBadDetailReport" Text="The detail report &quot;%1&quot; is not in the report's folder"/>
<StrRes Name="psBadValue" Text="&quot;%1&quot; is not a valid %2: enter a number of %3 from 0 up, such as 1.5"/>
<StrRes Name="zmBadZoom" Text="&quot;%1&quot; is not a zoom: enter a percentage from 25 up, such as 120%"/>
<StrRes Name="enUnconnHeader" Text="Unconnected header"/>
<StrRes Name="enUnconnGroup" Text="No data band for the group"/>
<StrRes Name="enUnconnGFooter" Text="Unconnected group footer"/>
<StrRes Name="enBandPos" Text="Band is placed incorrectly:"/>
<StrRes Name="dbNotConn" Text="DataSet %s is not connected to data"/>
<StrRes Name="dbFldNotFound" Text="Field not found:"/>
<StrRes Name="clDSNotIncl" Text="(dataset is not included in Report.DataSets)"/>
<StrRes Name="clUnknownVar" Text="Unknown variable or datafield:"/>
<StrRes Name="clScrError" Text="Script error at %s: %s"/>
<StrRes Name="clDSNotExist" Text="Dataset &amp;#34;%s&amp;#34; does not exist"/>
<StrRes Name="clErrors" Text="The following error(s) have occured:"/>
<StrRes Name="clExportStopped" Text="Export cancelled; &quot;%1&quot; was not written."/>
<StrRes Name="clExprError" Text="Error in expression"/>
<StrRes Name="clRP3files" Text="Prepared Report"/>
<StrRes Name="dsComprRepFilter" Text="Compressed report (*.re3)|*.re3"/>
<StrRes Name="clComprPreparedRepFilter" Text="Compressed prepared report (*.fp3)|*.fp3"/>
<StrRes Name="clSaving" Text="Saving file..."/>
<StrRes Name="clCancel" Text="Cancel"/>
<StrRes Name="clClose" Text="Close"/>
<StrRes Name="clPrinting" Text="Printing page"/>
<StrRes Name="clLoading" Text="Loading file..."/>
<StrRes Name="clLoadingData" Text="Loading data..."/>
<StrRes Name="clPageOf" Text="Page %d of %d"/>
<StrRes Name="clOf" Text="of %d"/>
<StrRes Name="clReportStopped" Text="Report stopped"/>
<StrRes Name="clFirstPass" Text="First pass: page "/>
<StrRes Name="clNoPrinters" Text="No printers installed on your system"/>
<StrRes Name="clDecompressError" Text="Stream decompress error"/>
<StrRes Name="crFillMx" Text="Filling the cross-tab..."/>
<StrRes Name="crBuildMx" Text="Building the cross-tab..."/>
<StrRes Name="prRunningFirst" Text="First pass: page %d"/>
<StrRes Name="prRunning" Text="Preparing page %d"/>
<StrRes Name="prPrinting" Text="Printing page %d"/>
<StrRes Name="prExporting" Text="Exporting page %d"/>
<StrRes Name="prScript" Text="Running the report's script"/>
<StrRes Name="clRunOutOfMemory" Text="The report needs more memory than it may take (at most %1 MiB)."/>
<StrRes Name="clRunOutOfMemoryAt" Text="The report needs more memory than it may take (at most %1 MiB); it stopped at %2."/>
<StrRes Name="uCm" Text="cm"/>
<StrRes Name="uInch" Text="in"/>
<StrRes Name="uPix" Text="px"/>
<StrRes Name="uChar" Text="chr"/>
<StrRes Name="dupDefault" Text="Default"/>
<StrRes Name="dupVert" Text="Vertical"/>
<StrRes Name="dupHorz" Text="Horizontal"/>
<StrRes Name="dupSimpl" Text="Simplex"/>
<StrRes Name="SLangNotFound" Text="Language '%s' not found"/>
<StrRes Name="SInvalidLanguage" Text="Invalid language definition"/>
<StrRes Name="SIdRedeclared" Text="Identifier redeclared: "/>
<StrRes Name="SUnknownType" Text="Unknown type: "/>
<StrRes Name="SIncompatibleTypes" Text="Incompatible types"/>
<StrRes Name="SIdUndeclared" Text="Undeclared identifier: "/>
<StrRes Name="SClassRequired" Text="Class type required"/>
<StrRes Name="SIndexRequired" Text="Index required"/>
<StrRes Name="SStringError" Text="Strings doesn't have properties or methods"/>
<StrRes Name="SClassError" Text="Class %s does not have a default property"/>
<StrRes Name="SArrayRequired" Text="Array type required"/>
<StrRes Name="SVarRequired" Text="Variable required"/>
<StrRes Name="SNotEnoughParams" Text="Not enough actual parameters"/>
<StrRes Name="STooManyParams" Text="Too many actual parameters"/>
<StrRes Name="SLeftCantAssigned" Text="Left side cannot be assigned to"/>
<StrRes Name="SForError" Text="For loop variable must be numeric variable"/>
<StrRes Name="SEventError" Text="Event handler must be a procedure"/>
<StrRes Name="600" Text="Collapse all"/>
<StrRes Name="601" Text="Expand all"/>
<StrRes Name="clCopyContent" Text="Copy content"/>
<StrRes Name="clPasteContent" Text="Paste content"/>
<StrRes Name="clStrNotFound" Text="Text not found"/>
<StrRes Name="clCantRen" Text="Could not rename %s, it was introduced in the ancestor report"/>
<StrRes Name="rave0" Text="Converting the report..."/>
<StrRes Name="rave1" Text="Page"/>
<StrRes Name="rave2" Text="Font"/>
<StrRes Name="rave3" Text="Data view"/>
<StrRes Name="rave4" Text="Unsupported object"/>
<StrRes Name="701" Text="Highlight editable text"/>
<StrRes Name="702" Text="Highlight"/>
<StrRes Name="clCirRefNotAllow" Text="Circular child reference is not allowed"/>
<StrRes Name="clDupName" Text="Duplicate name"/>
<StrRes Name="clErrorInExp" Text="Error in Calc expression:"/>
<StrRes Name="expMtm" Text="Multi-thread mode"/>
<StrRes Name="erInvalidImg" Text="Invalid image format"/>
<StrRes Name="ReportTitle" Text="ReportTitle"/>
<StrRes Name="ReportSummary" Text="ReportSummary"/>
<StrRes Name="PageHeader" Text="PageHeader"/>
<StrRes Name="PageFooter" Text="PageFooter"/>
<StrRes Name="Header" Text="Header"/>
<StrRes Name="Footer" Text="Footer"/>
<StrRes Name="MasterData" Text="MasterData"/>
<StrRes Name="DetailData" Text="DetailData"/>
<StrRes Name="SubdetailData" Text="SubdetailData"/>
<StrRes Name="Data4" Text="Data4"/>
<StrRes Name="Data5" Text="Data5"/>
<StrRes Name="Data6" Text="Data6"/>
<StrRes Name="GroupHeader" Text="GroupHeader"/>
<StrRes Name="GroupFooter" Text="GroupFooter"/>
<StrRes Name="Child" Text="Child"/>
<StrRes Name="ColumnHeader" Text="ColumnHeader"/>
<StrRes Name="ColumnFooter" Text="ColumnFooter"/>
<StrRes Name="Overlay" Text="Overlay"/>
<StrRes Name="2_5_interleaved" Text="2_5_interleaved"/>
<StrRes Name="2_5_industrial" Text="2_5_industrial"/>
<StrRes Name="2_5_matrix" Text="2_5_matrix"/>
<StrRes Name="Code39" Text="Code39"/>
<StrRes Name="Code39 Extended" Text="Code39 Extended"/>
<StrRes Name="Code128A" Text="Code128A"/>
<StrRes Name="Code128B" Text="Code128B"/>
<StrRes Name="Code128C" Text="Code128C"/>
<StrRes Name="Code93" Text="Code93"/>
<StrRes Name="Code93 Extended" Text="Code93 Extended"/>
<StrRes Name="MSI" Text="MSI"/>
<StrRes Name="PostNet" Text="PostNet"/>
<StrRes Name="Codebar" Text="Codebar"/>
<StrRes Name="EAN8" Text="EAN8"/>
<StrRes Name="EAN13" Text="EAN13"/>
<StrRes Name="UPC_A" Text="UPC_A"/>
<StrRes Name="UPC_E0" Text="UPC_E0"/>
<StrRes Name="UPC_E1" Text="UPC_E1"/>
<StrRes Name="UPC Supp2" Text="UPC Supp2"/>
<StrRes Name="UPC Supp5" Text="UPC Supp5"/>
<StrRes Name="EAN128A" Text="EAN128A"/>
<StrRes Name="EAN128B" Text="EAN128B"/>
<StrRes Name="EAN128C" Text="EAN128C"/>
<StrRes Name="rpEditRep" Text="Edit Report..."/>
<StrRes Name="rpEditAlias" Text="Edit Aliases..."/>
<StrRes Name="160" Text="Send"/>
<StrRes Name="161" Text="Send the report by e-mail"/>
<StrRes Name="162" Text="Open the report in the viewer"/>
<StrRes Name="163" Text="Report"/>
<StrRes Name="prDupl" Text="Duplicate name"/>
<StrRes Name="prInvProp" Text="Invalid property value"/>
<StrRes Name="8700" Text="Export to PDF"/>
<StrRes Name="8706" Text="Open after export"/>
<StrRes Name="8707" Text="Adobe PDF file (*.pdf)|*.pdf"/>
<StrRes Name="8708" Text=".pdf"/>
<StrRes Name="PDFexport" Text="PDF file"/>
<StrRes Name="obBand" Text="Band object"/>
<StrRes Name="obDataBand" Text="Data band"/>
<StrRes Name="obRepPage" Text="Report page"/>
<StrRes Name="obDlgPage" Text="Dialog form"/>
<StrRes Name="obDataPage" Text="Data page"/>
</Resources>
)xml");
  // The reference stays valid until static objects are destroyed at program end, so callers need
  // not copy or free it. The language makes the first initialization happen once even when threads
  // call together, and the array is const afterwards. The raw literal ends at its closing
  // parenthesis, the delimiter xml and a quote, so quotes inside entries need no backslashes, but
  // that sequence must not occur in a text. The array is made from a zero-terminated string, so a
  // zero character in the literal would cut the table off there.
  return table;
}

}  // namespace rpt
