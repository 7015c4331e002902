/*
 * Supplies the English texts of the object editors and merges them into the report library's
 * shared string table on first use. rptObjectEditorStr makes sure of the merge before each lookup,
 * so a caller need not think about order. Lookups go to the shared table and not to the XML here,
 * which is why the same function also finds names that other parts of the library have put there,
 * such as the button captions the page window asks for.
 */
#include "report/designer/objecteditors/objecteditorstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

// The XML is built into a byte array on the first call and kept for the life of the program.
// Attribute values stand in double quotes, so an apostrophe may be written as it is, while an
// ampersand, a less-than sign or a double quote in a text has to be escaped. Names are the lookup
// keys: renaming one means changing the code that asks for it. Equal texts under different names
// are deliberate entries for different controls, as 2702 for the paper width and 2719 for the
// column width. In oeBadNumber, %1 takes the typed text and %2 the field's caption, so "abc" typed
// under Positions reads: 'abc' is not a valid number for Positions.
const QByteArray& Table() {
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="2700" Text="Page Options"/>
<StrRes Name="2701" Text="Paper"/>
<StrRes Name="2702" Text="Width"/>
<StrRes Name="2703" Text="Height"/>
<StrRes Name="2704" Text="Size"/>
<StrRes Name="2705" Text="Orientation"/>
<StrRes Name="2706" Text="Left"/>
<StrRes Name="2707" Text="Top"/>
<StrRes Name="2708" Text="Right"/>
<StrRes Name="2709" Text="Bottom"/>
<StrRes Name="2710" Text="Margins"/>
<StrRes Name="2711" Text="Paper Source"/>
<StrRes Name="2712" Text="First page"/>
<StrRes Name="2713" Text="Other pages"/>
<StrRes Name="2714" Text="Portrait"/>
<StrRes Name="2715" Text="Landscape"/>
<StrRes Name="2716" Text="Other options"/>
<StrRes Name="2717" Text="Columns"/>
<StrRes Name="2718" Text="Number"/>
<StrRes Name="2719" Text="Width"/>
<StrRes Name="2720" Text="Positions"/>
<StrRes Name="2721" Text="Other"/>
<StrRes Name="2722" Text="Duplex"/>
<StrRes Name="2723" Text="Print to previous page"/>
<StrRes Name="2724" Text="Mirror margins"/>
<StrRes Name="2725" Text="Large height in design mode"/>
<StrRes Name="2726" Text="Endless page width"/>
<StrRes Name="2727" Text="Endless page height"/>
<StrRes Name="3100" Text="Select DataSet"/>
<StrRes Name="3101" Text="Number of records:"/>
<StrRes Name="3102" Text="Dataset"/>
<StrRes Name="3103" Text="Filter"/>
<StrRes Name="dbNotAssigned" Text="[not assigned]"/>
<StrRes Name="3200" Text="Group"/>
<StrRes Name="3201" Text="Break on"/>
<StrRes Name="3202" Text="Options"/>
<StrRes Name="3203" Text="Data field"/>
<StrRes Name="3204" Text="Expression"/>
<StrRes Name="3205" Text="Keep group together"/>
<StrRes Name="3206" Text="Start new page"/>
<StrRes Name="3207" Text="Show in outline"/>
<StrRes Name="bvDrillDown" Text="Drill-Down"/>
<StrRes Name="bvResetPageNo" Text="Reset Page Numbers"/>
<StrRes Name="4000" Text="Picture"/>
<StrRes Name="4001" Text="Load"/>
<StrRes Name="4002" Text="Copy"/>
<StrRes Name="4003" Text="Paste"/>
<StrRes Name="4004" Text="Clear"/>
<StrRes Name="piEmpty" Text="Empty"/>
<StrRes Name="ftPictures" Text="Pictures"/>
<StrRes Name="ftAllFiles" Text="All Files"/>
<StrRes Name="4800" Text="Lines"/>
<StrRes Name="6200" Text="Hyperlink Editor"/>
<StrRes Name="6201" Text="Hyperlink kind"/>
<StrRes Name="6202" Text="URL"/>
<StrRes Name="6203" Text="Page number"/>
<StrRes Name="6204" Text="Anchor"/>
<StrRes Name="6205" Text="Report"/>
<StrRes Name="6206" Text="Report page"/>
<StrRes Name="6207" Text="Custom"/>
<StrRes Name="6208" Text="Properties"/>
<StrRes Name="6209" Text="Specify an URL (for example, http://www.example.com):"/>
<StrRes Name="6210" Text="or enter the expression that returns an URL:"/>
<StrRes Name="6211" Text="Specify a page number:"/>
<StrRes Name="6212" Text="or enter the expression that returns a page number:"/>
<StrRes Name="6213" Text="Specify an anchor name:"/>
<StrRes Name="6214" Text="or enter the expression that returns an anchor name:"/>
<StrRes Name="6215" Text="Report name:"/>
<StrRes Name="6216" Text="Report variable:"/>
<StrRes Name="6217" Text="Specify a variable value:"/>
<StrRes Name="6218" Text="or enter the expression that returns a variable value:"/>
<StrRes Name="6219" Text="Report page:"/>
<StrRes Name="6220" Text="Specify a hyperlink value:"/>
<StrRes Name="6221" Text="or enter the expression that returns a hyperlink value:"/>
<StrRes Name="6222" Text="What will happen if you click this object in the preview window:"/>
<StrRes Name="6223" Text="Specified URL will be opened."/>
<StrRes Name="6224" Text="You will go to the specified page."/>
<StrRes Name="6225" Text="You will go to the object that contains specified anchor."/>
<StrRes Name="6226" Text="Specified report will be generated and opened in a separate preview tab."/>
<StrRes Name="6227" Text="Specified page will be generated and opened in a separate preview tab."/>
<StrRes Name="6228" Text="You should create OnClick event handler to define a custom action."/>
<StrRes Name="6229" Text="Modify the object's appearance so it will look like a clickable link"/>
<StrRes Name="2471" Text="Report (*.re3)|*.re3"/>
<StrRes Name="oeBadNumber" Text="'%1' is not a valid number for %2."/>
<StrRes Name="oeNoField" Text="Choose a dataset and one of its fields to break on."/>
<StrRes Name="prPict" Text="(Picture)"/>
<StrRes Name="prNotAssigned" Text="(Not assigned)"/>
<StrRes Name="mvStretch" Text="Stretch"/>
<StrRes Name="lvDiagonal" Text="Diagonal"/>
<StrRes Name="pvAutoSize" Text="Auto Size"/>
<StrRes Name="pvCenter" Text="Center"/>
<StrRes Name="pvAspect" Text="Keep Aspect Ratio"/>
<StrRes Name="bvSplit" Text="Allow Split"/>
<StrRes Name="bvKeepChild" Text="Keep Child Together"/>
<StrRes Name="bvPrintChild" Text="Print Child If Invisible"/>
<StrRes Name="bvStartPage" Text="Start New Page"/>
<StrRes Name="bvPrintIfEmpty" Text="Print If Detail Empty"/>
<StrRes Name="bvFooterAfterEach" Text="Footer After Each Row"/>
<StrRes Name="bvKeepDetail" Text="Keep Detail Together"/>
<StrRes Name="bvKeepFooter" Text="Keep Footer Together"/>
<StrRes Name="bvKeepHeader" Text="Keep Header Together"/>
<StrRes Name="bvReprint" Text="Reprint On New Page"/>
<StrRes Name="bvOnFirst" Text="Print On First Page"/>
<StrRes Name="bvOnLast" Text="Print On Last Page"/>
<StrRes Name="bvKeepGroup" Text="Keep Together"/>
<StrRes Name="srParent" Text="Print On Parent"/>
</Resources>
)xml");
  return table;
}

}  // namespace

// Safe to call repeatedly in the sense that the table is parsed in once: the shared table itself,
// not a flag, tells whether the texts are there.
void rptAddObjectEditorStrings() {
  TrptResources* table = rptGetResources();
  // A lookup that returns the name itself counts as not found. The entry piEmpty serves as the
  // marker, since its text "Empty" differs from its name. It must stay in the XML with a text
  // other than piEmpty, or the whole table would be added again at each call; and if piEmpty is
  // already defined elsewhere, nothing from here is added.
  if (table->Get(QStringLiteral("piEmpty")) != QLatin1String("piEmpty")) return;
  table->AddXML(Table());
}

// The name is read as Latin-1, so keys should stay plain ASCII. Callers that pass a misspelt name
// get no error; going by the test above, they see the name itself as the text.
rtl::String rptObjectEditorStr(const char* name) {
  rptAddObjectEditorStrings();
  return rptGetResources()->Get(QString::fromLatin1(name));
}

}  // namespace rpt
