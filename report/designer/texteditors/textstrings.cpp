/*
 * Keeps the editors' English texts as one XML document in memory and serves single entries by name
 * from the shared resource table. A lookup through rptTextEditorStr first makes sure that document
 * has been merged into the table, then asks the table itself, so an entry that was replaced there
 * is what the caller gets. The state lives in the shared table, not here, and repeated calls add
 * nothing more.
 */
#include "report/designer/texteditors/textstrings.h"

#include <QByteArray>

#include "report/model/resources.h"

namespace rpt {

namespace {

// The array is a function-local static, built on the first call, and the reference stays valid
// until the program ends.
const QByteArray& Table() {
  // The raw string needs its own xml delimiter: a text such as "Text (no formatting)" contains a
  // closing bracket followed by a quote, which would end a plain raw literal there. The numbered
  // fk entries hold a sample, a semicolon and the format string, as in 1234.50;%2.2f.
  static const QByteArray table(R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="3900" Text="Memo"/>
<StrRes Name="3901" Text="Insert Expression"/>
<StrRes Name="3902" Text="Insert Aggregate"/>
<StrRes Name="3904" Text="Word Wrap"/>
<StrRes Name="3905" Text="Text"/>
<StrRes Name="3906" Text="Format"/>
<StrRes Name="3907" Text="Highlight"/>
<StrRes Name="3300" Text="System Memo"/>
<StrRes Name="3301" Text="Data band"/>
<StrRes Name="3302" Text="DataSet"/>
<StrRes Name="3303" Text="DataField"/>
<StrRes Name="3304" Text="Function"/>
<StrRes Name="3305" Text="Expression"/>
<StrRes Name="3306" Text="Aggregate value"/>
<StrRes Name="3307" Text="System variable"/>
<StrRes Name="3308" Text="Count invisible bands"/>
<StrRes Name="3309" Text="Text"/>
<StrRes Name="3310" Text="Running total"/>
<StrRes Name="agAggregate" Text="Insert Aggregate"/>
<StrRes Name="4400" Text="Expression Editor"/>
<StrRes Name="4401" Text="Expression:"/>
<StrRes Name="4500" Text="Display Format"/>
<StrRes Name="4501" Text="Category"/>
<StrRes Name="4502" Text="Format"/>
<StrRes Name="4503" Text="Format string:"/>
<StrRes Name="4504" Text="Decimal separator:"/>
<StrRes Name="fkText" Text="Text (no formatting)"/>
<StrRes Name="fkNumber" Text="Number"/>
<StrRes Name="fkDateTime" Text="Date/Time"/>
<StrRes Name="fkBoolean" Text="Boolean"/>
<StrRes Name="fkNumber1" Text="1234.5;%g"/>
<StrRes Name="fkNumber2" Text="1234.50;%2.2f"/>
<StrRes Name="fkNumber3" Text="1,234.50;%2.2n"/>
<StrRes Name="fkNumber4" Text="$1,234.50;%2.2m"/>
<StrRes Name="fkDateTime1" Text="11.28.2002;mm.dd.yyyy"/>
<StrRes Name="fkDateTime2" Text="28 nov 2002;dd mmm yyyy"/>
<StrRes Name="fkDateTime3" Text="November 28, 2002;mmmm dd, yyyy"/>
<StrRes Name="fkDateTime4" Text="02:14;hh:mm"/>
<StrRes Name="fkDateTime5" Text="02:14am;hh:mm am/pm"/>
<StrRes Name="fkDateTime6" Text="02:14:00;hh:mm:ss"/>
<StrRes Name="fkDateTime7" Text="02:14am, November 28, 2002;hh:mm am/pm, mmmm dd, yyyy"/>
<StrRes Name="fkBoolean1" Text="0,1;0,1"/>
<StrRes Name="fkBoolean2" Text="No,Yes;No,Yes"/>
<StrRes Name="fkBoolean3" Text="_,x;_,x"/>
<StrRes Name="fkBoolean4" Text="False,True;False,True"/>
<StrRes Name="vt1" Text="[DATE]"/>
<StrRes Name="vt2" Text="[TIME]"/>
<StrRes Name="vt3" Text="[PAGE#]"/>
<StrRes Name="vt4" Text="[TOTALPAGES#]"/>
<StrRes Name="vt5" Text="[PAGE#] of [TOTALPAGES#]"/>
<StrRes Name="vt6" Text="[LINE#]"/>
<StrRes Name="teBadNumberFormat" Text="The number format '%s' is not valid: it needs exactly one number conversion, such as %2.1f, or a pattern such as #,##0.00."/>
<StrRes Name="teBadBooleanFormat" Text="The Boolean format '%s' is not valid: write the texts for False and True separated by a comma, such as No,Yes."/>
<StrRes Name="teEmptyFormat" Text="Enter a format string or choose one from the list."/>
<StrRes Name="teUnbalanced" Text="The expression is not complete: a bracket or a quote is not closed."/>
<StrRes Name="teNeedBand" Text="Choose the data band whose rows are counted."/>
<StrRes Name="teNeedArgument" Text="Choose a dataset and a field, or type an expression."/>
</Resources>
)xml");
  return table;
}

}  // namespace

void rptAddTextEditorStrings() {
  TrptResources* table = rptGetResources();
  // Entry 4500 stands for the whole set. Getting its own name back means that it is absent; any
  // other answer means that the texts, or a table defining 4500, came first, and nothing is added
  // over them.
  if (table->Get(QStringLiteral("4500")) != QLatin1String("4500")) return;
  table->AddXML(Table());
}

rtl::String rptTextEditorStr(const char* name) {
  // Repeated on each lookup, so callers need no set-up call; once the texts are in, it costs one
  // lookup.
  rptAddTextEditorStrings();
  return rptGetResources()->Get(QString::fromLatin1(name));
}

}  // namespace rpt
