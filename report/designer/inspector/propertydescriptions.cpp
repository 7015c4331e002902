/*
 * Supplies the one-line help texts for the properties and events that the object inspector shows.
 * The texts sit in one XML table built into the program, and rptAddPropertyDescriptions hands it
 * to the shared resources, after which rptPropertyDescription looks texts up there by a key made
 * from the property's name. A key may also carry a class name, and the lookup goes from the
 * object's class up through its ancestors before it falls back to the plain key. The table has to
 * be added before the first lookup, which the inspector's constructor takes care of.
 */
#include "report/designer/inspector/propertydescriptions.h"

#include <QByteArray>

#include "platform/rtl/typinfo.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// "prop" + property name, or + "." + class name where a class words it
// its own way.
const QByteArray& Table() {
  // Built on the first call and kept from then on. The XML declaration follows the opening
  // parenthesis directly, since XML allows nothing before it, not even a line break. In this raw
  // literal quotes need no backslash and a backslash is an ordinary character, but the XML rules
  // still hold: an ampersand, a less-than sign or a double quote inside a Text must be written as
  // an entity, while an apostrophe can stand as it is. The property entries run alphabetically
  // without regard to case, a plain key before its class forms; the captions of the inspector
  // close the table.
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="propActive" Text="Specifies if a dataset is open"/>
<StrRes Name="propActive.TrptHighlight" Text="Specifies if a highlight is active"/>
<StrRes Name="propAlign" Text="Determines the alignment of the object relative to the band or page"/>
<StrRes Name="propAlignment" Text="Determines the alignment of the text"/>
<StrRes Name="propAllowExpressions" Text="Determines if the text may contain expressions in brackets"/>
<StrRes Name="propAllowHTMLTags" Text="Determines if the text may contain HTML tags"/>
<StrRes Name="propAllowMirrorMode" Text="Determines if the object is mirrored with the page"/>
<StrRes Name="propAllowSplit" Text="Determines if the band may be split between pages"/>
<StrRes Name="propAllowVectorExport" Text="Determines if exports may take the object as a vector picture"/>
<StrRes Name="propAnchors" Text="Sides of the parent the object keeps its distance to"/>
<StrRes Name="propApplyFill" Text="Determines if the highlight changes the fill"/>
<StrRes Name="propApplyFont" Text="Determines if the highlight changes the font"/>
<StrRes Name="propApplyFrame" Text="Determines if the highlight changes the frame"/>
<StrRes Name="propArrowEnd" Text="Determines if the line has an arrow at its end"/>
<StrRes Name="propArrowLength" Text="Length of the arrows"/>
<StrRes Name="propArrowSolid" Text="Determines if the arrows are filled"/>
<StrRes Name="propArrowStart" Text="Determines if the line has an arrow at its start"/>
<StrRes Name="propArrowWidth" Text="Width of the arrows"/>
<StrRes Name="propAuthor" Text="Author of the report"/>
<StrRes Name="propAutomatic" Text="Determines if the axis finds its range from the values"/>
<StrRes Name="propAutomaticMaximum" Text="Determines if the axis finds its maximum from the values"/>
<StrRes Name="propAutomaticMinimum" Text="Determines if the axis finds its minimum from the values"/>
<StrRes Name="propAutoSize" Text="Determines if the object resizes itself to its contents"/>
<StrRes Name="propAutoSize.TrptPictureView" Text="Determines if the picture view resizes itself to the picture"/>
<StrRes Name="propAutoWidth" Text="Determines if the text object calculates its width itself"/>
<StrRes Name="propAxisValuesFormat" Text="Display format of the axis values"/>
<StrRes Name="propAxisVisible" Text="Determines if the chart's axes are visible"/>
<StrRes Name="propBackPicture" Text="Background picture of the page"/>
<StrRes Name="propBackPicturePrintable" Text="Determines if the background picture is printed"/>
<StrRes Name="propBackPictureStretched" Text="Determines if the background picture is stretched over the page"/>
<StrRes Name="propBackPictureVisible" Text="Determines if the background picture is shown"/>
<StrRes Name="propBackWall" Text="The wall behind the chart"/>
<StrRes Name="propBackWallColor" Text="Colour of the wall behind the chart"/>
<StrRes Name="propBarWidthPercent" Text="Width of the bars in percent of the space they have"/>
<StrRes Name="propBeginColor" Text="Colour the gradient starts with"/>
<StrRes Name="propBorderStyle" Text="Style of the window's border"/>
<StrRes Name="propBottom" Text="Gap at the bottom, in pixels"/>
<StrRes Name="propBottomAxis" Text="The axis below the chart"/>
<StrRes Name="propBottomMargin" Text="Bottom margin of the page"/>
<StrRes Name="propBottomWall" Text="The wall under the chart"/>
<StrRes Name="propBrushStyle" Text="Style of the object's fill"/>
<StrRes Name="propBufferedDisplay" Text="Determines if the chart is drawn off screen first"/>
<StrRes Name="propCanShrink" Text="Determines if the line may become shorter when its band shrinks"/>
<StrRes Name="propCaption" Text="Caption of the object"/>
<StrRes Name="propCenter" Text="Determines if the picture is centred in the object"/>
<StrRes Name="propCharset" Text="Character set of the font"/>
<StrRes Name="propCharSpacing" Text="Amount of pixels between two characters"/>
<StrRes Name="propChart3DPercent" Text="Depth of the 3D view in percent"/>
<StrRes Name="propCheckColor" Text="Colour of the check mark"/>
<StrRes Name="propChecked" Text="Determines if the box is checked"/>
<StrRes Name="propCheckStyle" Text="How a checked box is drawn"/>
<StrRes Name="propChild" Text="The child band printed after this band"/>
<StrRes Name="propClientHeight" Text="Height of the window's inner area"/>
<StrRes Name="propClientWidth" Text="Width of the window's inner area"/>
<StrRes Name="propClipped" Text="Determines if the text is clipped to the object's bounds"/>
<StrRes Name="propCollate" Text="Determines if the copies are printed one whole copy after another"/>
<StrRes Name="propColor" Text="Color of the object"/>
<StrRes Name="propColor.TFont" Text="Color of the font"/>
<StrRes Name="propColor.TrptFrame" Text="Color of the frame"/>
<StrRes Name="propColor.TrptFrameLine" Text="Color of the frame line"/>
<StrRes Name="propColor.TrptHighlight" Text="Color of the highlighted object"/>
<StrRes Name="propColumnGap" Text="Gap between band columns"/>
<StrRes Name="propColumns" Text="Number of columns"/>
<StrRes Name="propColumnWidth" Text="Width of a band column"/>
<StrRes Name="propCommand" Text="Printer command the object sends"/>
<StrRes Name="propCondition" Text="Condition of the group"/>
<StrRes Name="propCondition.TrptHighlight" Text="Condition of the highlight"/>
<StrRes Name="propConnectionName" Text="Name of the stored database connection the report uses"/>
<StrRes Name="propConvertNulls" Text="Determines if empty field values become zero or empty text"/>
<StrRes Name="propCopies" Text="Number of copies to print"/>
<StrRes Name="propCursor" Text="Cursor of the object in the preview window"/>
<StrRes Name="propCurve" Text="Roundness of the rectangle corners"/>
<StrRes Name="propDataField" Text="Data field the object is connected to"/>
<StrRes Name="propDataSet" Text="Dataset the object is connected to"/>
<StrRes Name="propDateTimeFormat" Text="Display format of date and time values"/>
<StrRes Name="propDescription" Text="Description of the object"/>
<StrRes Name="propDescription.TrptReportOptions" Text="Description of the report"/>
<StrRes Name="propDetailPage" Text="Page of the report the link opens"/>
<StrRes Name="propDetailReport" Text="Report file the link opens"/>
<StrRes Name="propDiagonal" Text="Determines if the line is drawn diagonally"/>
<StrRes Name="propDisplayFormat" Text="Format of the value shown"/>
<StrRes Name="propDoubleBuffered" Text="Determines if the window is drawn off screen first"/>
<StrRes Name="propDoublePass" Text="Determines if the report is prepared in two passes"/>
<StrRes Name="propDrillDown" Text="Determines if the group can be collapsed and expanded in the preview"/>
<StrRes Name="propDuplex" Text="Duplex mode of the printer"/>
<StrRes Name="propDuplicates" Text="What is printed when a value repeats the one before"/>
<StrRes Name="propElevation" Text="Angle the chart is seen from above"/>
<StrRes Name="propEnabled" Text="Determines if the object is enabled"/>
<StrRes Name="propEndColor" Text="Colour the gradient ends with"/>
<StrRes Name="propEndlessHeight" Text="Determines if the page grows down with its content"/>
<StrRes Name="propEndlessWidth" Text="Determines if the page grows to the right with its content"/>
<StrRes Name="propEngineOptions" Text="Options of the report engine"/>
<StrRes Name="propExpandDrillDown" Text="Determines if the drill-down groups start expanded"/>
<StrRes Name="propExpression" Text="Expression of the object"/>
<StrRes Name="propExpressionDelimiters" Text="Characters that enclose expressions in the text"/>
<StrRes Name="propFileLink" Text="File or expression the picture is loaded from"/>
<StrRes Name="propFileName" Text="File the report was loaded from or saved to"/>
<StrRes Name="propFill" Text="Fill of the object"/>
<StrRes Name="propFillGap" Text="Gaps kept free around the band, in pixels"/>
<StrRes Name="propFillType" Text="Kind of fill of the object"/>
<StrRes Name="propFilter" Text="Expression a record must meet to be printed"/>
<StrRes Name="propFlowTo" Text="Text object that takes the text that does not fit"/>
<StrRes Name="propFont" Text="Font of the object"/>
<StrRes Name="propFontStyle" Text="Style of the printer font"/>
<StrRes Name="propFooterAfterEach" Text="Determines if the footer is printed after each data row"/>
<StrRes Name="propfraBottom" Text="Keeps the distance to the bottom side"/>
<StrRes Name="propfraLeft" Text="Keeps the distance to the left side"/>
<StrRes Name="propFrame" Text="Frame of the object"/>
<StrRes Name="propfraRight" Text="Keeps the distance to the right side"/>
<StrRes Name="propfraTop" Text="Keeps the distance to the top side"/>
<StrRes Name="propfsBold" Text="Bold letters"/>
<StrRes Name="propfsItalic" Text="Italic letters"/>
<StrRes Name="propfsStrikeOut" Text="Struck-out letters"/>
<StrRes Name="propfsUnderline" Text="Underlined letters"/>
<StrRes Name="propfsx12cpi" Text="12 characters per inch"/>
<StrRes Name="propfsx15cpi" Text="15 characters per inch"/>
<StrRes Name="propfsxBold" Text="Bold printer letters"/>
<StrRes Name="propfsxCondensed" Text="Condensed printer letters"/>
<StrRes Name="propfsxItalic" Text="Italic printer letters"/>
<StrRes Name="propfsxSubScript" Text="Lowered small printer letters"/>
<StrRes Name="propfsxSuperScript" Text="Raised small printer letters"/>
<StrRes Name="propfsxUnderline" Text="Underlined printer letters"/>
<StrRes Name="propfsxWide" Text="Wide printer letters"/>
<StrRes Name="propGapX" Text="Left indent of the text"/>
<StrRes Name="propGapY" Text="Top indent of the text"/>
<StrRes Name="propGradientEndColor" Text="Colour the background gradient ends with"/>
<StrRes Name="propGradientStartColor" Text="Colour the background gradient starts with"/>
<StrRes Name="propGradientVisible" Text="Determines if the background is a gradient"/>
<StrRes Name="propGridVisible" Text="Determines if the grid lines of the axis are shown"/>
<StrRes Name="propGroupLevel" Text="Level of the group whose end the object waits for"/>
<StrRes Name="propHAlign" Text="Horizontal alignment of the text"/>
<StrRes Name="propHeight" Text="Height of the object"/>
<StrRes Name="propHideIfSingleDataRecord" Text="Determines if the footer is hidden for a group of one record"/>
<StrRes Name="propHideZeros" Text="Determines if the object hides zero values"/>
<StrRes Name="propHighlight" Text="Conditional highlight of the object"/>
<StrRes Name="propHighlightColor" Text="Colour of the data point under the mouse in the preview"/>
<StrRes Name="propHightQuality" Text="Determines if the picture is scaled with smoothing"/>
<StrRes Name="propHint" Text="Hint shown in the preview window"/>
<StrRes Name="propHyperlink" Text="Link the object follows when clicked in the preview"/>
<StrRes Name="propIgnoreDevByZero" Text="Determines if a division by zero gives zero instead of an error"/>
<StrRes Name="propIgnoreExprError" Text="Determines if errors in expressions are ignored"/>
<StrRes Name="propIgnoreNulls" Text="Determines if empty source values are left out of the chart"/>
<StrRes Name="propIncrement" Text="Step between the values of the axis"/>
<StrRes Name="propIndexTag" Text="Number that keeps the object apart from the same in an inherited report"/>
<StrRes Name="propInitString" Text="Text sent to the printer before the report"/>
<StrRes Name="propInteractiveType" Text="Mouse event of the preview that shows the highlight"/>
<StrRes Name="propKeepAspectRatio" Text="Determines if the picture keeps its proportions"/>
<StrRes Name="propKeepChild" Text="Determines if the band is printed together with its child"/>
<StrRes Name="propKeepFooter" Text="Determines if the band is printed together with its footer"/>
<StrRes Name="propKeepHeader" Text="Determines if the band is printed together with its header"/>
<StrRes Name="propKeepTogether" Text="Determines if the band is printed together with its subbands"/>
<StrRes Name="propKind" Text="Kind of the link"/>
<StrRes Name="propLabelsFont" Text="Font of the axis labels"/>
<StrRes Name="propLabelStyle" Text="What the axis labels show"/>
<StrRes Name="propLargeDesignHeight" Text="Determines if the page is shown extra high in the designer"/>
<StrRes Name="propLeft" Text="Left coordinate of the object"/>
<StrRes Name="propLeft.TrptFillGaps" Text="Gap at the left, in pixels"/>
<StrRes Name="propLeftAxis" Text="The axis left of the chart"/>
<StrRes Name="propLeftMargin" Text="Left margin of the page"/>
<StrRes Name="propLeftWall" Text="The wall left of the chart"/>
<StrRes Name="propLegend" Text="The legend of the chart"/>
<StrRes Name="propLegendStyle" Text="What the legend lists"/>
<StrRes Name="propLinePenWidth" Text="Width of the line over the area"/>
<StrRes Name="propLineSpacing" Text="Amount of pixels between two lines of text"/>
<StrRes Name="propMarks" Text="Labels at the data points"/>
<StrRes Name="propMaximum" Text="Largest value of the axis"/>
<StrRes Name="propmcmBTTAppearance" Text="Mirrors frames and fills from bottom to top"/>
<StrRes Name="propmcmBTTBands" Text="Mirrors the bands from bottom to top"/>
<StrRes Name="propmcmBTTContent" Text="Mirrors the content from bottom to top"/>
<StrRes Name="propmcmBTTObjects" Text="Mirrors the objects from bottom to top"/>
<StrRes Name="propmcmBTTSpecial" Text="Mirrors special objects from bottom to top"/>
<StrRes Name="propmcmOnlyAllowed" Text="Mirrors only the objects that allow it"/>
<StrRes Name="propmcmRTLAppearance" Text="Mirrors frames and fills from right to left"/>
<StrRes Name="propmcmRTLBands" Text="Mirrors the bands from right to left"/>
<StrRes Name="propmcmRTLContent" Text="Mirrors the content from right to left"/>
<StrRes Name="propmcmRTLObjects" Text="Mirrors the objects from right to left"/>
<StrRes Name="propmcmRTLSpecial" Text="Mirrors special objects from right to left"/>
<StrRes Name="propMemo" Text="Text of the object"/>
<StrRes Name="propMinimum" Text="Smallest value of the axis"/>
<StrRes Name="propMirrorMargins" Text="Determines if the margins of even pages are mirrored"/>
<StrRes Name="propMirrorMode" Text="What of the page is mirrored and in which direction"/>
<StrRes Name="propMode" Text="How the pen combines with what is drawn under it"/>
<StrRes Name="propName" Text="Name of the object"/>
<StrRes Name="propName.TFont" Text="Name of the font"/>
<StrRes Name="propName.TrptReportOptions" Text="Name of the report"/>
<StrRes Name="propOnActivate" Text="Script run when the window becomes active"/>
<StrRes Name="propOnAfterCalcHeight" Text="Script run after the band's height is calculated"/>
<StrRes Name="propOnAfterData" Text="Script run after the object took its data"/>
<StrRes Name="propOnAfterPrint" Text="Script run after the object is printed"/>
<StrRes Name="propOnBeforePrint" Text="Script run before the object is printed"/>
<StrRes Name="propOnClick" Text="Script run when the object is clicked"/>
<StrRes Name="propOnCloseQuery" Text="Script run when the window is asked to close"/>
<StrRes Name="propOnContentChanged" Text="Script run when the object's content is changed in the preview"/>
<StrRes Name="propOnDeactivate" Text="Script run when the window stops being active"/>
<StrRes Name="propOnHide" Text="Script run when the window is hidden"/>
<StrRes Name="propOnKeyDown" Text="Script run when a key is pressed"/>
<StrRes Name="propOnKeyPress" Text="Script run when a character is typed"/>
<StrRes Name="propOnKeyUp" Text="Script run when a key is released"/>
<StrRes Name="propOnManualBuild" Text="Script that builds the page itself instead of the bands"/>
<StrRes Name="propOnMasterDetail" Text="Script run before the detail records of a record are walked"/>
<StrRes Name="propOnMouseDown" Text="Script run when a mouse button is pressed on the object"/>
<StrRes Name="propOnMouseEnter" Text="Script run when the mouse comes over the object"/>
<StrRes Name="propOnMouseLeave" Text="Script run when the mouse leaves the object"/>
<StrRes Name="propOnMouseMove" Text="Script run when the mouse moves over the object"/>
<StrRes Name="propOnMouseUp" Text="Script run when a mouse button is released on the object"/>
<StrRes Name="propOnPreviewClick" Text="Script run when the object is clicked in the preview"/>
<StrRes Name="propOnPreviewDblClick" Text="Script run when the object is double-clicked in the preview"/>
<StrRes Name="propOnReportPrint" Text="Script run when the report is printed"/>
<StrRes Name="propOnResize" Text="Script run when the window changes its size"/>
<StrRes Name="propOnRunDialogs" Text="Script that shows the dialog pages itself"/>
<StrRes Name="propOnShow" Text="Script run when the window is shown"/>
<StrRes Name="propOnStartReport" Text="Script run when the report starts"/>
<StrRes Name="propOnStopReport" Text="Script run when the report ends"/>
<StrRes Name="propOrientation" Text="Orientation of the page"/>
<StrRes Name="propOrthogonal" Text="Determines if the 3D view looks straight at the chart"/>
<StrRes Name="propOutlineExpand" Text="Determines if the outline starts expanded"/>
<StrRes Name="propOutlineText" Text="Text shown in the preview outline"/>
<StrRes Name="propOutlineVisible" Text="Determines if the preview shows the outline"/>
<StrRes Name="propOutlineWidth" Text="Width of the outline in the preview"/>
<StrRes Name="propPageCount" Text="Number of times the page is printed"/>
<StrRes Name="propPageNumbers" Text="Pages to print, for example 1,3,5-12"/>
<StrRes Name="propPagesInCache" Text="Number of prepared pages kept in memory"/>
<StrRes Name="propPaperHeight" Text="Height of the paper"/>
<StrRes Name="propPaperSize" Text="Size of the paper"/>
<StrRes Name="propPaperWidth" Text="Width of the paper"/>
<StrRes Name="propParagraphGap" Text="Indent of the first line of a paragraph"/>
<StrRes Name="propParentFont" Text="Determines if the object takes the font of its parent"/>
<StrRes Name="propPen" Text="Pen the series is drawn with"/>
<StrRes Name="propPerspective" Text="Strength of the perspective in the 3D view"/>
<StrRes Name="propPicture" Text="Picture of the object"/>
<StrRes Name="propPicture.TrptReportOptions" Text="Picture of the report, shown in the report list"/>
<StrRes Name="propPictureCacheInFile" Text="Determines if the pictures of the prepared pages are kept in a file"/>
<StrRes Name="propPointerSize" Text="Size of the point marks"/>
<StrRes Name="propPointerStyle" Text="Shape of the point marks"/>
<StrRes Name="propPointerVisible" Text="Determines if the points are marked"/>
<StrRes Name="propPosition" Text="Where the window appears on the screen"/>
<StrRes Name="propPreviewOptions" Text="Options of the preview window"/>
<StrRes Name="propPrintable" Text="Determines if the object is printed"/>
<StrRes Name="propPrintChildIfInvisible" Text="Determines if the child band is printed when this band is not"/>
<StrRes Name="propPrinter" Text="Printer the report is printed on"/>
<StrRes Name="propPrintIfDetailEmpty" Text="Determines if the band is printed when its detail band is empty"/>
<StrRes Name="propPrintIfEmpty" Text="Determines if the report is printed when its datasets are empty"/>
<StrRes Name="propPrintMarginBottom" Text="Bottom margin of the chart when printed"/>
<StrRes Name="propPrintMarginLeft" Text="Left margin of the chart when printed"/>
<StrRes Name="propPrintMarginRight" Text="Right margin of the chart when printed"/>
<StrRes Name="propPrintMarginTop" Text="Top margin of the chart when printed"/>
<StrRes Name="propPrintMode" Text="How the report pages are laid on the paper"/>
<StrRes Name="propPrintOnFirstPage" Text="Determines if the band is printed on the first page"/>
<StrRes Name="propPrintOnLastPage" Text="Determines if the band is printed on the last page"/>
<StrRes Name="propPrintOnParent" Text="Determines if the subreport prints on the page of its parent"/>
<StrRes Name="propPrintOnPreviousPage" Text="Determines if the page goes on where the previous page ended"/>
<StrRes Name="propPrintOnSheet" Text="Paper size the pages are printed on"/>
<StrRes Name="propPrintOnTop" Text="Determines if the overlay is printed over the other bands"/>
<StrRes Name="propPrintOptions" Text="Options of printing"/>
<StrRes Name="propPrintPages" Text="Which pages are printed: all, odd or even"/>
<StrRes Name="propProcessAt" Text="When the object takes its value"/>
<StrRes Name="propProcessing" Text="When the object is filled after it was printed"/>
<StrRes Name="propReportOptions" Text="Options of the report"/>
<StrRes Name="propReportVariable" Text="Variables the link sets in the detail report"/>
<StrRes Name="propReprintOnNewPage" Text="Determines if the band is printed again on each new page"/>
<StrRes Name="propResetPageNumbers" Text="Determines if each group starts its page numbers again"/>
<StrRes Name="propRestrictions" Text="Actions the object does not allow in the designer"/>
<StrRes Name="propReverse" Text="Determines if the pages are printed last to first"/>
<StrRes Name="proprfDontCopy" Text="The object cannot be copied"/>
<StrRes Name="proprfDontDelete" Text="The object cannot be deleted"/>
<StrRes Name="proprfDontEdit" Text="The object cannot be opened in its editor"/>
<StrRes Name="proprfDontEditInPreview" Text="The object cannot be edited in the preview"/>
<StrRes Name="proprfDontModify" Text="The object cannot be changed"/>
<StrRes Name="proprfDontMove" Text="The object cannot be moved"/>
<StrRes Name="proprfDontSize" Text="The object cannot be resized"/>
<StrRes Name="propRight" Text="Gap at the right, in pixels"/>
<StrRes Name="propRightAxis" Text="The axis right of the chart"/>
<StrRes Name="propRightMargin" Text="Right margin of the page"/>
<StrRes Name="propRotation" Text="Rotation of the text"/>
<StrRes Name="propRotation.TView3DOptions" Text="Angle the chart is turned about its vertical axis"/>
<StrRes Name="propRowCount" Text="Number of rows the band prints without a dataset"/>
<StrRes Name="propRTLReading" Text="Determines if the text reads from right to left"/>
<StrRes Name="propScaled" Text="Determines if the window is scaled to the screen resolution"/>
<StrRes Name="propSeriesColor" Text="Colour of the series"/>
<StrRes Name="propShape" Text="Kind of the shape"/>
<StrRes Name="propShiftEngine" Text="How the band's objects move when objects above them stretch"/>
<StrRes Name="propShiftMode" Text="How the object shifts when the objects above it stretch"/>
<StrRes Name="propShowChildIfDrillDown" Text="Determines if the child band is shown when the group is collapsed"/>
<StrRes Name="propShowDialog" Text="Determines if the print dialog is shown before printing"/>
<StrRes Name="propShowFooterIfDrillDown" Text="Determines if the footer is shown when the group is collapsed"/>
<StrRes Name="propShowHint" Text="Determines if the hint is shown in the preview window"/>
<StrRes Name="propShowInLegend" Text="Determines if the series is listed in the legend"/>
<StrRes Name="propShowTitleOnPreviousPage" Text="Determines if the report title may share the previous page"/>
<StrRes Name="propSize" Text="Size of the font"/>
<StrRes Name="propStartNewPage" Text="Determines if the band starts a new page"/>
<StrRes Name="propStretched" Text="Determines if the object stretches with its band"/>
<StrRes Name="propStretchMode" Text="How the object stretches"/>
<StrRes Name="propStyle" Text="Style of the object"/>
<StrRes Name="propStyle.TFont" Text="Style of the font"/>
<StrRes Name="propStyle.TrptFrame" Text="Style of the frame lines"/>
<StrRes Name="propStyle.TrptFrameLine" Text="Style of the frame line"/>
<StrRes Name="propSubFoot" Text="Second text under the chart"/>
<StrRes Name="propSubTitle" Text="Second title of the chart"/>
<StrRes Name="propSuppressRepeated" Text="Determines if repeated values are hidden"/>
<StrRes Name="propSwapPageSize" Text="Determines if width and height of the paper are swapped"/>
<StrRes Name="propSymbolWidth" Text="Width of the legend symbols"/>
<StrRes Name="propTabCaption" Text="Caption of the preview tab the link opens"/>
<StrRes Name="propTag" Text="Number the script may use as it likes"/>
<StrRes Name="propTagStr" Text="Text the script may use as it likes"/>
<StrRes Name="propText" Text="Text of the object"/>
<StrRes Name="propThumbnailVisible" Text="Determines if the preview shows page thumbnails"/>
<StrRes Name="propTitle" Text="Title of the chart or of the series"/>
<StrRes Name="propTitleBeforeHeader" Text="Determines if the report title comes before the page header"/>
<StrRes Name="propToNRows" Text="Number of rows the child band fills up to"/>
<StrRes Name="propToNRowsMode" Text="How the child band counts the rows it fills up to"/>
<StrRes Name="propTop" Text="Top coordinate of the object"/>
<StrRes Name="propTop.TrptFillGaps" Text="Gap at the top, in pixels"/>
<StrRes Name="propTopAxis" Text="The axis above the chart"/>
<StrRes Name="propTopMargin" Text="Top margin of the page"/>
<StrRes Name="propTransparent" Text="Determines if one colour of the picture is transparent"/>
<StrRes Name="propTransparentColor" Text="Colour of the picture that is transparent"/>
<StrRes Name="propTruncOutboundText" Text="Determines if text beyond the object's edge is cut off"/>
<StrRes Name="propUncheckStyle" Text="How an unchecked box is drawn"/>
<StrRes Name="propUnderlines" Text="Determines if each line of the text is underlined"/>
<StrRes Name="propUnderlinesTextMode" Text="Which lines of the text are underlined"/>
<StrRes Name="propUseDefaultCharset" Text="Determines if the font takes the system's character set"/>
<StrRes Name="propVAlign" Text="Vertical alignment of the text"/>
<StrRes Name="propValue" Text="Value the link carries"/>
<StrRes Name="propValuesSeparator" Text="Character between several values of the link"/>
<StrRes Name="propVersion" Text="Version of the program that saved the report"/>
<StrRes Name="propVersionBuild" Text="Build number of the report"/>
<StrRes Name="propVersionMajor" Text="Major version of the report"/>
<StrRes Name="propVersionMinor" Text="Minor version of the report"/>
<StrRes Name="propVersionRelease" Text="Release number of the report"/>
<StrRes Name="propVertAxis" Text="Which vertical axis the series uses"/>
<StrRes Name="propView3D" Text="Determines if the chart is drawn in 3D"/>
<StrRes Name="propView3DOptions" Text="Angles, zoom and perspective of the 3D view"/>
<StrRes Name="propView3DWalls" Text="Determines if the walls of the 3D view are drawn"/>
<StrRes Name="propVisibility" Text="Where the object appears: preview, print, export"/>
<StrRes Name="propVisible" Text="Determines if the object is visible"/>
<StrRes Name="propvsExport" Text="The object is exported"/>
<StrRes Name="propvsPreview" Text="The object is shown in the preview"/>
<StrRes Name="propvsPrint" Text="The object is printed"/>
<StrRes Name="propWidth" Text="Width of the object"/>
<StrRes Name="propWidth.TrptFrame" Text="Width of the frame lines"/>
<StrRes Name="propWidth.TrptFrameLine" Text="Width of the frame line"/>
<StrRes Name="propWindowState" Text="Determines if the window opens normal, minimized or maximized"/>
<StrRes Name="propWordBreak" Text="Determines if long words are broken"/>
<StrRes Name="propWordWrap" Text="Determines if the text is wrapped at the object's right edge"/>
<StrRes Name="propWysiwyg" Text="Determines if the text is laid out as it is printed"/>
<StrRes Name="propWysiwyg.TrptMemoView" Text="Determines if the text object lays its text out as the printer does"/>
<StrRes Name="propXValuesDateTime" Text="Determines if the X values are dates and times"/>
<StrRes Name="propYValuesDateTime" Text="Determines if the Y values are dates and times"/>
<StrRes Name="propZoom" Text="Zoom of the view"/>
<StrRes Name="oiProp" Text="Properties"/>
<StrRes Name="oiEvent" Text="Events"/>
<StrRes Name="2000" Text="Object Inspector"/>
</Resources>
)xml");
  // The reference points at the static array, so it stays valid after the call and the long text
  // is not copied for the caller. A new property needs one entry with its plain key, and a second
  // one with a class name only where that class needs other words: propSize has a single form,
  // while propColor has further ones for TFont, TrptFrame, TrptFrameLine and TrptHighlight.
  return table;
}

}  // namespace

// Called from the constructor of the object inspector, so it runs once for every inspector made
// and has to bear being repeated. It must come before the first description is asked for, because
// rptPropertyDescription searches only the shared resources and does not look at the table itself.
void rptAddPropertyDescriptions() {
  // The resources are shared and not owned here; rptPropertyDescription fetches them from the same
  // function, which is how the entries added here reach it.
  TrptResources* table = rptGetResources();
  // The key named here is itself an entry near the end of the table, the caption "Properties".
  // Whoever renames or removes that entry has to change this argument with it, or the key would no
  // longer stand for this table.
  table->AddXMLOnce(QStringLiteral("oiProp"), Table());
}

// Finds the text for a property by trying the most specific key first. For AutoSize on a
// TrptPictureView the first key is propAutoSize.TrptPictureView, which the table has, so the
// answer speaks of the picture view. For Height there is no entry with a class name, so the walk
// passes all the classes and ends at propHeight, "Height of the object". The name is used exactly
// as the inspector shows it, so events such as OnClick and set members such as fsBold are found in
// the same way, through propOnClick and propfsBold.
rtl::String rptPropertyDescription(const rtl::TObject* object, const rtl::String& name) {
  // Fetched once for the whole walk, as one description may take as many lookups as the class has
  // ancestors, plus one. A null object skips the walk and gets the plain wording directly.
  // Otherwise the walk starts at the object's actual class and ends when a class has no parent.
  TrptResources* res = rptGetResources();
  // A class's own wording, or its ancestors' (a report font words its
  // properties as fonts do).
  for (const rtl::TClassInfo* cls = object ? object->ClassType() : nullptr; cls;
       cls = cls->ClassParent()) {
    // Property and class are joined by a dot, so Color on a TrptHighlight asks for
    // propColor.TrptHighlight. The spelling has to match the Name attributes of the table; an
    // entry that names a class wrongly is not reported, and the more general wording is shown in
    // its place.
    const rtl::String qualified =
        QStringLiteral("prop") + name + QLatin1Char('.') + cls->ClassName();
    // The text comes from the shared resources and not from the table above, so it is whatever
    // they hold for the key at the time of the call. Nothing is remembered here, and asking again
    // after the texts have changed gives the new ones.
    const rtl::String text = res->Get(qualified);
    // Get answers an unknown key with the key itself, so a result that differs from the key means
    // an entry was found. The nearest class wins: wording for a descendant hides that of its
    // ancestors. An entry whose text equals its own key would count as missing, and the walk would
    // go on to the parent class.
    if (text != qualified) return text;
  }
  // Reached when no class in the chain has its own wording. There is no test for a missing entry
  // here, so a property without any entry is described by its key: a property called Foo would
  // show "propFoo" in the description panel. Seeing such a text in the inspector means that the
  // table lacks the property.
  return res->Get(QStringLiteral("prop") + name);
}

}  // namespace rpt
