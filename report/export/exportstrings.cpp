// The texts of the export filters and their option dialogs.
#include "report/export/exportstrings.h"

#include "report/model/resources.h"

namespace rpt {

// The array is a function-local static, built on the first call and kept until the program ends.
// Callers get a reference to that one object and need no copy of their own; C++ makes the first
// construction safe even when two threads arrive together.
const QByteArray& rptExportStringsTable() {
  // Everything up to the closing )xml" is taken literally, so quotes and brackets need no C++
  // escapes, but a new text still has to be valid XML: an ampersand must be written as an entity.
  // The XML declaration has to stay directly behind the opening bracket, because XML allows
  // nothing before it, not even a line break. Equal texts under different names, such as
  // "Background" at 8007, 8103 and 8705, are separate entries, so changing one leaves the others
  // alone. In the file filters the bar separates the shown description from the pattern: "CSV file
  // (*.csv)" and "*.csv".
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="8000" Text="Export to Excel"/>
<StrRes Name="8002" Text="Pictures"/>
<StrRes Name="8003" Text="Merge cells"/>
<StrRes Name="8004" Text="Fast export"/>
<StrRes Name="8005" Text="WYSIWYG"/>
<StrRes Name="8006" Text="As text"/>
<StrRes Name="8007" Text="Background"/>
<StrRes Name="8009" Text="Excel file (*.xlsx)|*.xlsx"/>
<StrRes Name="8010" Text=".xlsx"/>
<StrRes Name="8102" Text="WYSIWYG"/>
<StrRes Name="8103" Text="Background"/>
<StrRes Name="8302" Text=" Export properties  "/>
<StrRes Name="8304" Text="OEM codepage"/>
<StrRes Name="8305" Text="Empty lines"/>
<StrRes Name="8312" Text=" Frames "/>
<StrRes Name="8322" Text="Page"/>
<StrRes Name="8600" Text="Export Settings"/>
<StrRes Name="8601" Text=" Image settings "/>
<StrRes Name="8602" Text="JPEG quality"/>
<StrRes Name="8603" Text="Resolution (dpi)"/>
<StrRes Name="8604" Text="Separate files"/>
<StrRes Name="8605" Text="Crop pages"/>
<StrRes Name="8606" Text="Monochrome"/>
<StrRes Name="8700" Text="Export to PDF"/>
<StrRes Name="8702" Text="Embedded fonts"/>
<StrRes Name="8703" Text="Print optimized"/>
<StrRes Name="8704" Text="Outline"/>
<StrRes Name="8705" Text="Background"/>
<StrRes Name="8706" Text="Open after export"/>
<StrRes Name="8707" Text="Adobe PDF file (*.pdf)|*.pdf"/>
<StrRes Name="8708" Text=".pdf"/>
<StrRes Name="8709" Text="Transparency"/>
<StrRes Name="8710" Text="PDF Standard:"/>
<StrRes Name="8711" Text="PDF Version:"/>
<StrRes Name="8712" Text="Compressed"/>
<StrRes Name="8713" Text="None"/>
<StrRes Name="8962" Text="Security"/>
<StrRes Name="8964" Text="Owner password"/>
<StrRes Name="8965" Text="User password"/>
<StrRes Name="8966" Text="Print the document"/>
<StrRes Name="8967" Text="Modify the document"/>
<StrRes Name="8968" Text="Copy of text and graphics"/>
<StrRes Name="8969" Text="Add or modify text annotations"/>
<StrRes Name="8971" Text="Document information"/>
<StrRes Name="8972" Text="Information"/>
<StrRes Name="8973" Text="Title"/>
<StrRes Name="8974" Text="Author"/>
<StrRes Name="8975" Text="Subject"/>
<StrRes Name="8976" Text="Keywords"/>
<StrRes Name="8977" Text="Creator"/>
<StrRes Name="8978" Text="Producer"/>
<StrRes Name="8979" Text="Authentification"/>
<StrRes Name="8980" Text="Permissions"/>
<StrRes Name="8981" Text="Viewer"/>
<StrRes Name="8982" Text="Viewer preferences"/>
<StrRes Name="8983" Text="Hide toolbar"/>
<StrRes Name="8984" Text="Hide menubar"/>
<StrRes Name="8985" Text="Hide window user interface"/>
<StrRes Name="8986" Text="Fit window"/>
<StrRes Name="8987" Text="Center window"/>
<StrRes Name="8988" Text="Print scaling"/>
<StrRes Name="ExportPageRange" Text="Page range"/>
<StrRes Name="ExportSettings" Text="Export settings"/>
<StrRes Name="ExportSaveTo" Text="Save to"/>
<StrRes Name="JPEGexport" Text="JPEG image"/>
<StrRes Name="XlsOLEexport" Text="Excel table (OLE)"/>
<StrRes Name="PDFexport" Text="PDF file"/>
<StrRes Name="ProgressWait" Text="Please wait"/>
<StrRes Name="ProgressRows" Text="Setting up rows"/>
<StrRes Name="ProgressColumns" Text="Setting up columns"/>
<StrRes Name="ProgressStyles" Text="Setting up styles"/>
<StrRes Name="ProgressObjects" Text="Exporting objects"/>
<StrRes Name="JPEGexportFilter" Text="Jpeg image (*.jpg)|*.jpg"/>
<StrRes Name="8800" Text="Export to Text"/>
<StrRes Name="8801" Text="Text file (*.txt)|*.txt"/>
<StrRes Name="8802" Text=".txt"/>
<StrRes Name="SimpleTextExport" Text="Text file"/>
<StrRes Name="8850" Text="Export to CSV"/>
<StrRes Name="8851" Text="CSV file (*.csv)|*.csv"/>
<StrRes Name="8852" Text=".csv"/>
<StrRes Name="8853" Text="Separator"/>
<StrRes Name="CSVExport" Text="CSV file"/>
<StrRes Name="8950" Text="Continuous"/>
<StrRes Name="ODSExportFilter" Text="Open Document Spreadsheet file (*.ods)|*.ods"/>
<StrRes Name="ODSExport" Text="Open Document Spreadsheet"/>
<StrRes Name="8960" Text=".ods"/>
<StrRes Name="9155" Text="Grid Lines"/>
</Resources>)xml");
  return table;
}

// Joins the two halves: the text comes from rptExportStringsTable, the target is the one table
// rptGetResources returns. Repeated calls are expected, since more than one filter makes them.
void rptAddExportStrings() {
  // Once per resource table: a table that already knows the export texts
  // (added before, or from a language table) keeps them.
  TrptResources* table = rptGetResources();
  // The first argument is the name of one entry of the table above and stands for the whole set.
  // Renaming or dropping the CSVExport entry there means choosing another marker here, or the test
  // for texts already added would look for a name the table does not define.
  table->AddXMLOnce(QStringLiteral("CSVExport"), rptExportStringsTable());
}

}  // namespace rpt
