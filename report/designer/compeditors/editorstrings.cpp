/*
 * Holds the English texts as XML and hands them to the shared string table when they are first
 * needed. rptEditorStr runs rptAddEditorStrings before each lookup, so its callers need no set-up.
 * The XML is built once and kept for the life of the process.
 */
#include "report/designer/compeditors/editorstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

const QByteArray& Table() {
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="mvShift" Text="Shift"/>
<StrRes Name="mvShiftOver" Text="Shift When Overlapped"/>
<StrRes Name="mvVisible" Text="Visible"/>
<StrRes Name="mvPrintable" Text="Printable"/>
<StrRes Name="mvFormat" Text="Display Format..."/>
<StrRes Name="mvHyperlink" Text="Hyperlink..."/>
<StrRes Name="mvClear" Text="Clear Contents"/>
<StrRes Name="mvAutoWidth" Text="Auto Width"/>
<StrRes Name="mvWWrap" Text="Word Wrap"/>
<StrRes Name="mvSuppress" Text="Suppress Repeated Values"/>
<StrRes Name="mvHideZ" Text="Hide Zeros"/>
<StrRes Name="mvExpr" Text="Allow Expressions"/>
<StrRes Name="mvHTML" Text="Allow HTML Tags"/>
<StrRes Name="mvStretch" Text="Stretch"/>
<StrRes Name="mvStretchToMax" Text="Stretch to Max Height"/>
<StrRes Name="obCatDraw" Text="Draw"/>
<StrRes Name="obCatOther" Text="Other objects"/>
<StrRes Name="obDiagLine" Text="Diagonal line"/>
<StrRes Name="obRect" Text="Rectangle"/>
<StrRes Name="obRoundRect" Text="Rounded rectangle"/>
<StrRes Name="obEllipse" Text="Ellipse"/>
<StrRes Name="obTrian" Text="Triangle"/>
<StrRes Name="obDiamond" Text="Diamond"/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddEditorStrings() {
  TrptResources* table = rptGetResources();
  // A name without a text comes back as itself, so the first entry tells whether the table was
  // added. Once "mvShift" has a text, from here or from a language table, the XML isn't loaded
  // again and can't overwrite it.
  if (table->Get(QStringLiteral("mvShift")) != QLatin1String("mvShift")) return;
  table->AddXML(Table());
}

rtl::String rptEditorStr(const char* name) {
  rptAddEditorStrings();
  return rptGetResources()->Get(QString::fromLatin1(name));
}

}  // namespace rpt
