/*
 * Adds the designer window's English texts to the shared string table and looks texts up there by
 * name. The adding has to come before the first lookup of one of these names.
 */
#include "report/designer/window/designerstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

const QByteArray& Table() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="dsCode" Text="Code"/>
<StrRes Name="dsData" Text="Data"/>
<StrRes Name="dsPage" Text="Page"/>
<StrRes Name="dsSaveChangesTo" Text="Save changes to "/>
<StrRes Name="dsSavePreviewChanges" Text="Save changes to preview page?"/>
<StrRes Name="dsCantLoad" Text="Couldn't load file"/>
<StrRes Name="dsSaveElsewhere" Text="The report is not saved. Save it under another name?"/>
<StrRes Name="dsRepFilter" Text="Report (*.re3)|*.re3"/>
<StrRes Name="dsReplace" Text="Replace this occurence of '%s'?"/>
<StrRes Name="dsTextNotFound" Text="Text '%s' not found"/>
<StrRes Name="2405" Text="Undo"/>
<StrRes Name="2406" Text="Redo"/>
<StrRes Name="2471" Text="Report (*.re3)|*.re3"/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddDesignerStrings() {
  TrptResources* table = rptGetResources();
  table->AddXMLOnce(QStringLiteral("dsCode"), Table());
}

// Texts with %s are returned unfilled; the caller puts the value in.
rtl::String rptDesignerStr(const char* name) {
  return rptGetResources()->Get(QString::fromLatin1(name));
}

}  // namespace rpt
