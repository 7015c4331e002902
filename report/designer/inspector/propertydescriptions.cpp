#include "report/designer/inspector/propertydescriptions.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

// "prop" + property name, or + "." + class name where a class words it
// its own way.
const QByteArray& Table() {
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="propActive" Text="Specifies if a dataset is open"/>
<StrRes Name="propActive.TrptHighlight" Text="Specifies if a highlight is active"/>
<StrRes Name="propAlign" Text="Determines the alignment of the object relative to the band or page"/>
<StrRes Name="propAlignment" Text="Determines the alignment of the text"/>
<StrRes Name="propAllowExpressions" Text="Determines if the text may contain expressions in brackets"/>
<StrRes Name="propAllowHTMLTags" Text="Determines if the text may contain HTML tags"/>
<StrRes Name="propAllowSplit" Text="Determines if the band may be split between pages"/>
<StrRes Name="propAuthor" Text="Author of the report"/>
<StrRes Name="propAutoSize" Text="Determines if the object resizes itself to its contents"/>
<StrRes Name="propAutoSize.TrptPictureView" Text="Determines if the picture view resizes itself to the picture"/>
<StrRes Name="propAutoWidth" Text="Determines if the text object calculates its width itself"/>
<StrRes Name="propBackPicture" Text="Background picture of the page"/>
<StrRes Name="propBottomMargin" Text="Bottom margin of the page"/>
<StrRes Name="propBrushStyle" Text="Style of the object's fill"/>
<StrRes Name="propCaption" Text="Caption of the object"/>
<StrRes Name="propCharset" Text="Character set of the font"/>
<StrRes Name="propCharSpacing" Text="Amount of pixels between two characters"/>
<StrRes Name="propChild" Text="The child band printed after this band"/>
<StrRes Name="propClipped" Text="Determines if the text is clipped to the object's bounds"/>
<StrRes Name="propColor" Text="Color of the object"/>
<StrRes Name="propColor.TFont" Text="Color of the font"/>
<StrRes Name="propColor.TrptFrame" Text="Color of the frame"/>
<StrRes Name="propColor.TrptFrameLine" Text="Color of the frame line"/>
<StrRes Name="propColor.TrptHighlight" Text="Color of the highlighted object"/>
<StrRes Name="propColumnGap" Text="Gap between band columns"/>
<StrRes Name="propColumns" Text="Number of columns"/>
<StrRes Name="propColumnWidth" Text="Width of a band column"/>
<StrRes Name="propCondition" Text="Condition of the group"/>
<StrRes Name="propCondition.TrptHighlight" Text="Condition of the highlight"/>
<StrRes Name="propCopies" Text="Number of copies to print"/>
<StrRes Name="propCursor" Text="Cursor of the object in the preview window"/>
<StrRes Name="propDataField" Text="Data field the object is connected to"/>
<StrRes Name="propDataSet" Text="Dataset the object is connected to"/>
<StrRes Name="propDescription" Text="Description of the object"/>
<StrRes Name="propDescription.TrptReportOptions" Text="Description of the report"/>
<StrRes Name="propDisplayFormat" Text="Format of the value shown"/>
<StrRes Name="propDoublePass" Text="Determines if the report is prepared in two passes"/>
<StrRes Name="propDrillDown" Text="Determines if the group can be collapsed and expanded in the preview"/>
<StrRes Name="propDuplex" Text="Duplex mode of the printer"/>
<StrRes Name="propEnabled" Text="Determines if the object is enabled"/>
<StrRes Name="propEngineOptions" Text="Options of the report engine"/>
<StrRes Name="propExpression" Text="Expression of the object"/>
<StrRes Name="propExpressionDelimiters" Text="Characters that enclose expressions in the text"/>
<StrRes Name="propFont" Text="Font of the object"/>
<StrRes Name="propFooterAfterEach" Text="Determines if the footer is printed after each data row"/>
<StrRes Name="propFrame" Text="Frame of the object"/>
<StrRes Name="propGapX" Text="Left indent of the text"/>
<StrRes Name="propGapY" Text="Top indent of the text"/>
<StrRes Name="propHAlign" Text="Horizontal alignment of the text"/>
<StrRes Name="propHeight" Text="Height of the object"/>
<StrRes Name="propHideZeros" Text="Determines if the object hides zero values"/>
<StrRes Name="propHighlight" Text="Conditional highlight of the object"/>
<StrRes Name="propHint" Text="Hint shown in the preview window"/>
<StrRes Name="propKeepChild" Text="Determines if the band is printed together with its child"/>
<StrRes Name="propKeepFooter" Text="Determines if the band is printed together with its footer"/>
<StrRes Name="propKeepHeader" Text="Determines if the band is printed together with its header"/>
<StrRes Name="propKeepTogether" Text="Determines if the band is printed together with its subbands"/>
<StrRes Name="propLeft" Text="Left coordinate of the object"/>
<StrRes Name="propLeftMargin" Text="Left margin of the page"/>
<StrRes Name="propLineSpacing" Text="Amount of pixels between two lines of text"/>
<StrRes Name="propMemo" Text="Text of the object"/>
<StrRes Name="propMirrorMargins" Text="Determines if the margins of even pages are mirrored"/>
<StrRes Name="propName" Text="Name of the object"/>
<StrRes Name="propName.TFont" Text="Name of the font"/>
<StrRes Name="propName.TrptReportOptions" Text="Name of the report"/>
<StrRes Name="propOrientation" Text="Orientation of the page"/>
<StrRes Name="propOutlineText" Text="Text shown in the preview outline"/>
<StrRes Name="propPaperHeight" Text="Height of the paper"/>
<StrRes Name="propPaperSize" Text="Size of the paper"/>
<StrRes Name="propPaperWidth" Text="Width of the paper"/>
<StrRes Name="propParagraphGap" Text="Indent of the first line of a paragraph"/>
<StrRes Name="propParentFont" Text="Determines if the object takes the font of its parent"/>
<StrRes Name="propPicture" Text="Picture of the object"/>
<StrRes Name="propPicture.TrptReportOptions" Text="Picture of the report, shown in the report list"/>
<StrRes Name="propPrintable" Text="Determines if the object is printed"/>
<StrRes Name="propPrinter" Text="Printer the report is printed on"/>
<StrRes Name="propPrintIfDetailEmpty" Text="Determines if the band is printed when its detail band is empty"/>
<StrRes Name="propPrintIfEmpty" Text="Determines if the report is printed when its datasets are empty"/>
<StrRes Name="propPrintOnFirstPage" Text="Determines if the band is printed on the first page"/>
<StrRes Name="propPrintOnLastPage" Text="Determines if the band is printed on the last page"/>
<StrRes Name="propPrintOptions" Text="Options of printing"/>
<StrRes Name="propPreviewOptions" Text="Options of the preview window"/>
<StrRes Name="propReportOptions" Text="Options of the report"/>
<StrRes Name="propReprintOnNewPage" Text="Determines if the band is printed again on each new page"/>
<StrRes Name="propRestrictions" Text="Actions the object does not allow in the designer"/>
<StrRes Name="propRightMargin" Text="Right margin of the page"/>
<StrRes Name="propRotation" Text="Rotation of the text"/>
<StrRes Name="propShiftMode" Text="How the object shifts when the objects above it stretch"/>
<StrRes Name="propShowHint" Text="Determines if the hint is shown in the preview window"/>
<StrRes Name="propSize" Text="Size of the font"/>
<StrRes Name="propStartNewPage" Text="Determines if the band starts a new page"/>
<StrRes Name="propStretched" Text="Determines if the object stretches with its band"/>
<StrRes Name="propStretchMode" Text="How the object stretches"/>
<StrRes Name="propStyle" Text="Style of the object"/>
<StrRes Name="propStyle.TFont" Text="Style of the font"/>
<StrRes Name="propStyle.TrptFrame" Text="Style of the frame lines"/>
<StrRes Name="propStyle.TrptFrameLine" Text="Style of the frame line"/>
<StrRes Name="propSuppressRepeated" Text="Determines if repeated values are hidden"/>
<StrRes Name="propTag" Text="Number the script may use as it likes"/>
<StrRes Name="propText" Text="Text of the object"/>
<StrRes Name="propTop" Text="Top coordinate of the object"/>
<StrRes Name="propTopMargin" Text="Top margin of the page"/>
<StrRes Name="propUnderlines" Text="Determines if each line of the text is underlined"/>
<StrRes Name="propVAlign" Text="Vertical alignment of the text"/>
<StrRes Name="propVisible" Text="Determines if the object is visible"/>
<StrRes Name="propWidth" Text="Width of the object"/>
<StrRes Name="propWidth.TrptFrame" Text="Width of the frame lines"/>
<StrRes Name="propWidth.TrptFrameLine" Text="Width of the frame line"/>
<StrRes Name="propWordBreak" Text="Determines if long words are broken"/>
<StrRes Name="propWordWrap" Text="Determines if the text is wrapped at the object's right edge"/>
<StrRes Name="propWysiwyg" Text="Determines if the text is laid out as it is printed"/>
<StrRes Name="propWysiwyg.TrptMemoView" Text="Determines if the text object lays its text out as the printer does"/>
<StrRes Name="oiProp" Text="Properties"/>
<StrRes Name="oiEvent" Text="Events"/>
<StrRes Name="2000" Text="Object Inspector"/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddPropertyDescriptions() {
  TrptResources* table = rptGetResources();
  table->AddXMLOnce(QStringLiteral("oiProp"), Table());
}

}  // namespace rpt
